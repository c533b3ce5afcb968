// A fake party for the tests of the story quests and their scenes: an empty
// game record (keys and mouse, fast messages, no auto-save), the character
// templates, the weapon and item tables, the roster, the party, the items
// and the event records made anew, the field and the scene cleared, a text
// log of everything shown and a game root of its own for the chronicle and
// the saves. Scenes are played in a task with scripted keys.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "gamedata/chara.h"
#include "gamedata/game_record.h"
#include "support/test_support.h"
#include "ui/menu_fixture.h"

inline constexpr int kVkKeypad0 = 96;

class StoryTest : public MenuTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Roster entry `index` made an active character of that level and kind:
    // it speaks, may use every class, and holds nothing.
    CharaRecord* Chara(int index, int level, int type = 300);
    // Such a character joined to the party in the next free slot; its roster
    // index (the first is the hero).
    int Member(int level, int type = 300);

    // Runs the scene in a task until it ends, letting go of Enter and of the
    // answer key in turn every few frames (no answer key: Enter only). With a
    // second key, every answer after the first is that key. Fails when the
    // scene has not ended within `frames`.
    void PlayScene(std::function<void()> scene, int answerKey = -1, int secondKey = -1, int frames = 5000);

    // Whether the text log holds this CP932 text; the log comes with a
    // failure.
    ::testing::AssertionResult Shown(const std::string& part) const;

    TempDir dir_;
    ScopedGameRoot root_{dir_.Path()};
    std::string logPath_ = dir_ / "shown.log";
    GameRecord savedGame_{};
};
