// The camp over a small world: the menu toolkit's headless frame, a world
// with a town and a dungeon, a calendar, zeroed item tables the tests fill,
// and party members made by hand. The camp's task runs as the field starts
// it; the tests press keys (keys only by default) and run frames.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "camp/camp_menu.h"
#include "field/field_state.h"
#include "gamedata/chara.h"
#include "gamedata/equipment.h"
#include "gamedata/game_record.h"
#include "gamedata/item_instances.h"
#include "gamedata/item_lists.h"
#include "gamedata/item_tables.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"
#include "platform/text_log.h"
#include "support/test_support.h"
#include "support/test_world.h"
#include "ui/list_pages.h"
#include "ui/menu_fixture.h"

// Virtual keys of the keypad: Num0 + n.
inline constexpr int kVkNum0 = 96;
inline int NumKey(int n) { return kVkNum0 + n; }

class CampTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        gListPages = ListPageSprites{};
        std::memset(static_cast<void*>(&gGame), 0, sizeof gGame);
        gGame.inputMode = INPUT_KEYS;
        gGame.messageSpeed = 0;
        SRand(2024);
        FreeItemWorld();
        AllocRecordTable(&gWeaponTable, kWeaponCount);
        AllocRecordTable(&gItemTable, kItemCount);
        AllocRoster();
        ResetParty();
        SetUpTestWorld({.name = "テスト王国", .towns = {"ミドルの町"}, .dungeons = {"北の迷宮"}, .mapSize = 40});
        InitCalendar("テスト王国");
        gFieldState = FieldState{};
        gFieldState.fieldKind = FIELD_OVERLAND;
        gFieldState.overlandX = 10;
        gFieldState.overlandY = 10;
        gCurrentScene = SCENE_SUBSCREEN;
        SetWeaponLocationClass(7);
        SetItemLocationClass(3);
        ASSERT_TRUE(OpenTextLog(dir_ / "shown.log"));
    }
    void TearDown() override {
        LeaveTheScreens();
        CloseTextLog();
        MenuTest::TearDown();
        FreeItemWorld();
        FreeItemTables();
        ResetParty();
        FreeRoster();
        FreeGeneratedWorlds();
        gFieldState = FieldState{};
    }

    // Backs out of every screen a test leaves open (the back key, and Enter
    // for a window that waits for it) until their tasks have ended: killed
    // mid-way, a task abandons what its stack holds, and the leak would be
    // the next test's.
    void LeaveTheScreens() {
        for (int i = 0; i < 600 && LiveTaskCount() > 0; ++i) {
            if (i % 4 == 0) Release({i % 8 == 0 ? NumKey(9) : kVkEnter});
            else Idle();
            RunTaskRound();
            TakeSounds();
        }
        if (LiveTaskCount() > 0) ADD_FAILURE() << LiveTaskCount() << " task(s) outlive the test";
    }

    // Party slot `slot` takes roster entry `slot` (or `roster`): a humanoid
    // of that level, every stat `stat`, nothing worn, able to use every
    // weapon type, spells and scrolls.
    CharaRecord* Member(int slot, const char* name, int level = 5, int stat = 100, int roster = -1) {
        if (roster < 0) roster = slot;
        RosterEntry* entry = GetRosterEntry(roster);
        entry->state = ROSTER_ACTIVE;
        CharaRecord& rec = entry->chara;
        rec = CharaRecord{};
        rec.serial = roster + 1;
        rec.templ.type = static_cast<uint16_t>(10 + slot);
        rec.templ.level = static_cast<uint8_t>(level);
        rec.templ.equipMask = 0xFFFFFFFFu;
        rec.templ.speechKind = SPEECH_SPEAKS;
        rec.templ.dislikedType = kNoCharaType;
        StoreCp932Field(rec.personalName, kCharaNameSize, name);
        rec.morale = 100;
        for (int i = 0; i < kStatBlockSize; ++i) rec.baseStats[i] = static_cast<uint16_t>(stat);
        for (int i = 0; i < kEquipSlotCount; ++i) rec.equip[i] = kEmptySlot;
        rec.mainWeaponMemo = kEmptySlot;
        for (int i = 0; i < kSpellScrollSlotCount; ++i) rec.spellScroll[i] = kEmptySlot;
        for (int i = 0; i < kToolSlotCount; ++i) rec.tools[i] = kEmptySlot;
        RecalcCharaStats(&rec);
        RestoreCharaFully(&rec);
        AddPartyMember(slot, roster);
        return &rec;
    }

    // A new Weapon.dat record (numbers from 1 up) and an instance of it.
    int32_t NewWeapon(int type, int attack, int defence = 0, const char* name = "剣") {
        const int number = ++lastWeapon_;
        WeaponRecord& r = gWeaponTable.records[number];
        r.number = static_cast<uint16_t>(number);
        StoreCp932Field(r.name, sizeof r.name, name);
        r.type = static_cast<uint8_t>(type);
        r.attack = static_cast<uint8_t>(attack);
        r.defence = static_cast<uint8_t>(defence);
        r.spell = 0xFFFF;
        r.discard = 1;
        const int kind = type == WEAPON_TYPE_ARMOUR    ? ITEM_KIND_ARMOUR
                         : type == WEAPON_TYPE_SHIELD ? ITEM_KIND_SHIELD
                         : type == WEAPON_TYPE_GEAR   ? ITEM_KIND_GEAR
                                                      : ITEM_KIND_WEAPON;
        return CreateItemInstance(kind, number, ITEM_STATE_EQUIPMENT, 0);
    }
    // The item.dat record of that number, named, usable anywhere, with a
    // use verb and discardable; the test sets the rest.
    static ItemRecord& ItemDef(int number, const char* name) {
        ItemRecord& r = gItemTable.records[number];
        r.number = static_cast<uint16_t>(number);
        StoreCp932Field(r.name, sizeof r.name, name);
        r.useVerb = 3;
        r.discard = 1;
        return r;
    }

    // The camp as the field starts it.
    void StartTheCamp() {
        request_ = ScreenRequest{};
        request_.itemCode = -1;
        request_.running = 1;
        StartCamp(&request_);
        Frames(3);
    }
    bool CampRunning() const { return request_.running != 0; }

    // A key pressed and let go, then one frame of the tasks.
    void Press(int vk) {
        Release({vk});
        RunTaskRound();
    }
    // Frames until `done` holds (at most `limit`); sounds are let go each
    // frame, as a device would finish them.
    bool RunUntil(const std::function<bool()>& done, int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Idle();
            RunTaskRound();
            TakeSounds();
        }
        return done();
    }
    // Whether the text log shows the text (CP932) since the test began.
    bool Shown(const char* text) {
        return ReadFileText(dir_ / "shown.log").find(Cp932ToUtf8(text)) != std::string::npos;
    }
    // Across the log's marks of a window's line breaks: a line breaks where
    // its names and words make it, not where a test looks.
    int CountShown(const char* text) {
        std::string log = ReadFileText(dir_ / "shown.log");
        for (size_t at; (at = log.find(" / ")) != std::string::npos;) log.erase(at, 3);
        const std::string needle = Cp932ToUtf8(text);
        int n = 0;
        for (size_t at = log.find(needle); at != std::string::npos; at = log.find(needle, at + 1)) ++n;
        return n;
    }
    bool MenuShown() const { return gMenuWidgets.buttons[9] != nullptr; }

    TempDir dir_;
    ScreenRequest request_{};
    int lastWeapon_ = 0;
};
