// A fixture for the meta tests: every test runs in a fresh game root, with the
// globals the save code reads and writes put back to a known state.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "field/field_state.h"
#include "gamedata/game_record.h"
#include "meta/player_records.h"
#include "meta/save_slots.h"
#include "meta/slot_commit.h"
#include "meta/slot_directory.h"
#include "meta/system_data.h"
#include "platform/task.h"
#include "support/test_support.h"

// Something at every name a folder standing at `path` (a path on disk)
// would be moved aside under: that folder then stays where it is.
inline void TakeEveryFolderAsideName(const std::string& path) {
    for (int n = 1; n <= kFolderAsideNames; ++n) std::filesystem::create_directories(FolderAsideName(path, n) + "/y");
}
// Removes what TakeEveryFolderAsideName put there.
inline void FreeEveryFolderAsideName(const std::string& path) {
    for (int n = 1; n <= kFolderAsideNames; ++n) std::filesystem::remove_all(FolderAsideName(path, n));
}

class GameRootTest : public ::testing::Test {
protected:
    void SetUp() override {
        KillAllTasks();
        ResetTasks();
        ClearShutdownMark();
        std::memset(&gGame, 0, sizeof gGame);
        std::memset(&gFieldState, 0, sizeof gFieldState);
        std::memset(gSlotDirectory, 0, sizeof gSlotDirectory);
        std::memset(gPlayers, 0, sizeof gPlayers);
        ForgetPlayerFiles();
        FreeSeenBits();
    }

    // What the records' reads found, and the files held for a run, are of
    // the game root read: a fresh root has none.
    static void ForgetPlayerFiles() {
        for (int p = 0; p < kPlayerCount; ++p) LoadPlayerRecord(p);
        std::memset(gPlayers, 0, sizeof gPlayers);
    }

    void TearDown() override {
        KillAllTasks();
        ResetTasks();
        ClearShutdownMark();
        FreeSeenBits();
    }

    static void FreeSeenBits() {
        delete[] gZukanSeenBits;
        delete[] gEventSeenBits;
        gZukanSeenBits = nullptr;
        gEventSeenBits = nullptr;
    }

    // The file-system path of a file under the game root ("save/vel10000c").
    std::string OnDisk(const std::string& relative) const { return dir_ / relative; }

    // Writes a file under the game root, making its folder first.
    void PutFile(const std::string& relative, const std::vector<uint8_t>& bytes) const {
        std::filesystem::create_directories(std::filesystem::path(OnDisk(relative)).parent_path());
        WriteFileBytes(OnDisk(relative), bytes);
    }

    TempDir dir_;
    ScopedGameRoot root_{dir_.Path()};
};
