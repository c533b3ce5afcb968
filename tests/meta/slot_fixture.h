// A game root with a running game whose records fill every part of a save
// slot, for the save and load tests.
#pragma once

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "gamedata/chara.h"
#include "gamedata/item_instances.h"
#include "gamedata/item_lists.h"
#include "gamedata/party.h"
#include "gamedata/rand_msg.h"
#include "gamedata/roster.h"
#include "meta/chronicle.h"
#include "meta/slot_parts.h"
#include "meta_test_fixture.h"
#include "platform/cp932.h"

class SlotTest : public GameRootTest {
protected:
    void SetUp() override {
        GameRootTest::SetUp();
        ResetGame();
    }

    void TearDown() override {
        ResetGame();
        GameRootTest::TearDown();
    }

    // No game: every record empty, every block part at its initial image.
    void ResetGame() {
        FreeRoster();
        ClearPartyRecord();
        ClearItemInstances();
        ClearItemList(&gBag);
        ClearItemList(&gStoredItems);
        ResetHeardLog();
        ResetSlotBlocks();
        gGameZukanBits.bits = nullptr;
        gCurrentWorld = 0;
        gCharaSerialCounter = 0;
    }

    // A game in progress, different for every seed, in every record a slot
    // part carries.
    void FillGame(int seed) {
        auto* head = reinterpret_cast<uint8_t*>(&gGame);
        for (size_t i = 0; i < sizeof gGame; ++i) head[i] = static_cast<uint8_t>(i * 7 + seed * 31 + 1);
        gGame.player = 1;
        gGame.saveSlot = 2;
        gGame.autoSave = 1;
        gGame.year = static_cast<uint16_t>(300 + seed);
        gGame.month = 4;
        gGame.day = static_cast<uint16_t>(1 + seed);
        StoreCp932Field(gGame.eraName, sizeof gGame.eraName, "アル");
        StoreCp932Field(gGame.monthText, sizeof gGame.monthText, "青の月");

        AllocRoster();
        for (int i = 0; i < kRosterCount; ++i) {
            RosterEntry* entry = GetRosterEntry(i);
            entry->state = static_cast<uint8_t>(1 + (i + seed) % 7);
            entry->chara.serial = 1000 * seed + i;
            entry->chara.templ.level = static_cast<uint8_t>(1 + (i + seed) % 40);
        }
        StoreCp932Field(GetRosterChara(0)->personalName, kCharaNameSize, "レオン");
        StoreCp932Field(GetRosterChara(5)->personalName, kCharaNameSize, "ミラ");
        gCharaSerialCounter = static_cast<uint32_t>(500 + seed);

        ResetParty();
        gParty.gold = static_cast<uint32_t>(1234 + seed);
        AddPartyMember(0, 0);
        AddPartyMember(1, 3 + seed % 5);
        RegisterRosterRef(7 + seed % 3);
        BuildGuestCopies();

        ClearItemInstances();
        for (int i = 0; i < 40 + seed; ++i) CreateItemInstance(1 + i % 6, i * 3 + seed, 32, i % 4);
        ClearItemList(&gBag);
        ClearItemList(&gStoredItems);
        for (int i = 0; i < 10 + seed; ++i) AddBagItem(i * 2);
        for (int i = 0; i < 5 + seed; ++i) AddStoredItem(i * 2 + 1);

        zukan_.assign(kZukanByteSize, 0);
        for (size_t i = 0; i < zukan_.size(); ++i) zukan_[i] = static_cast<uint8_t>(i * 11 + seed);
        gGameZukanBits.bits = zukan_.data();

        for (size_t i = 0; i < sizeof gFieldState; ++i)
            reinterpret_cast<uint8_t*>(&gFieldState)[i] = static_cast<uint8_t>(i + seed);
        gCurrentScene = SCENE_FIELD;
        gGameOverFlag = 0;
        gCurrentWorld = seed % kWorldSlotCount;
        char* worldName = reinterpret_cast<char*>(gGame.worldMapSlots[gCurrentWorld] + 25);
        StoreCp932Field(worldName, 21, seed % 2 ? "ガルディア" : "エルシオン");

        ResetHeardLog();
        for (int i = 0; i < 3 + seed; ++i) AddHeardMessage(i, 5 + i % 3, "「北の森で青い火を見たそうだ。」");
    }

    // What every part's writer gives for the running game.
    static std::vector<std::vector<uint8_t>> GameImage() {
        std::vector<std::vector<uint8_t>> image;
        for (const SlotPart& part : kSlotParts) {
            ByteWriter out;
            part.write(&out);
            image.push_back(out.Bytes());
        }
        return image;
    }

    std::string PartOnDisk(int player, int slot, const char* suffix) const {
        std::string path = SlotPartPath(player, slot, suffix);
        path[path.find('\\')] = '/';
        return OnDisk(path);
    }

    std::vector<uint8_t> Part(int player, int slot, const char* suffix) const {
        return ReadFileBytes(PartOnDisk(player, slot, suffix));
    }

    std::vector<std::vector<uint8_t>> SlotOnDisk(int player, int slot) const {
        std::vector<std::vector<uint8_t>> parts;
        for (const SlotPart& part : kSlotParts) parts.push_back(Part(player, slot, part.suffix));
        return parts;
    }

    // The names in the save folder, sorted.
    std::vector<std::string> SaveFolderNames() const {
        std::vector<std::string> names;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(OnDisk("save"), ignored))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::vector<uint8_t> zukan_;
};
