// A small world for the equipment and condition rules: zeroed weapon and item
// tables, an empty instance list, effects applying everywhere the fixture's
// items say (location class 3 accepts effect place 1), and a bare record.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "battle/battle_kind.h"
#include "gamedata/chara.h"
#include "gamedata/equipment.h"
#include "gamedata/game_record.h"
#include "gamedata/item_instances.h"
#include "gamedata/item_lists.h"
#include "gamedata/item_tables.h"
#include "gamedata/roster.h"
#include "meta/player_records.h"
#include "platform/game_rand.h"

struct TestEffect {
    int code;
    int value;
};

struct TestWeapon {
    int type = WEAPON_TYPE_SWORD;
    int attack = 0;
    int defence = 0;
    int level = 0;
    int requirement = 0;
    int effectPlace = 1;  // applies at location class 3
    std::initializer_list<TestEffect> effects = {};
    int element = 0;
    int material = 0;
};

class EquipmentWorld : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(static_cast<void*>(&gGame), 0, sizeof gGame);
        std::memset(static_cast<void*>(gPlayers), 0, sizeof gPlayers);
        gBattleKind = {};
        FreeItemWorld();
        AllocRecordTable(&gWeaponTable, kWeaponCount);
        AllocRecordTable(&gItemTable, kItemCount);
        SetWeaponLocationClass(3);
        SRand(12345);
    }
    void TearDown() override {
        FreeItemWorld();
        FreeItemTables();
        FreeRoster();
        gBattleKind = {};
    }

    // A new weapon record (numbers from 1 up) and an instance of it.
    int32_t Item(const TestWeapon& w) {
        const int number = ++lastNumber_;
        WeaponRecord& r = gWeaponTable.records[number];
        r.number = static_cast<uint16_t>(number);
        r.type = static_cast<uint8_t>(w.type);
        r.attack = static_cast<uint8_t>(w.attack);
        r.defence = static_cast<uint8_t>(w.defence);
        r.level = static_cast<uint8_t>(w.level);
        r.statRequirement = static_cast<uint8_t>(w.requirement);
        r.effectPlace = static_cast<uint8_t>(w.effectPlace);
        r.element = static_cast<uint8_t>(w.element);
        r.material = static_cast<uint8_t>(w.material);
        r.spell = 0xFFFF;
        int i = 0;
        for (const TestEffect& e : w.effects) {
            r.effects[i].code = static_cast<uint8_t>(e.code);
            r.effects[i++].value = static_cast<uint16_t>(e.value);
        }
        const int kind = w.type == WEAPON_TYPE_ARMOUR    ? ITEM_KIND_ARMOUR
                         : w.type == WEAPON_TYPE_SHIELD ? ITEM_KIND_SHIELD
                         : w.type == WEAPON_TYPE_GEAR   ? ITEM_KIND_GEAR
                                                        : ITEM_KIND_WEAPON;
        return CreateItemInstance(kind, number, ITEM_STATE_EQUIPMENT, 0);
    }
    WeaponRecord& RecordOf(int32_t id) { return gWeaponTable.records[GetItemNumber(id)]; }

public:
    // An item.dat spell with that spell effect, for built-in spells.
    static int Spell(int number, int effect) {
        gItemTable.records[number].number = static_cast<uint16_t>(number);
        gItemTable.records[number].effect = static_cast<uint8_t>(effect);
        return number;
    }

    // A humanoid of that level, every base stat `stat`, nothing worn.
    static CharaRecord Chara(int level, int stat = 100) {
        CharaRecord rec{};
        rec.templ.level = static_cast<uint8_t>(level);
        rec.templ.equipMask = 0xFFFFFFFFu;
        for (int i = 0; i < kStatBlockSize; ++i) rec.baseStats[i] = static_cast<uint16_t>(stat);
        for (int i = 0; i < kEquipSlotCount; ++i) rec.equip[i] = kEmptySlot;
        rec.mainWeaponMemo = kEmptySlot;
        for (int i = 0; i < kSpellScrollSlotCount; ++i) rec.spellScroll[i] = kEmptySlot;
        for (int i = 0; i < kToolSlotCount; ++i) rec.tools[i] = kEmptySlot;
        RecalcCharaStats(&rec);
        RestoreCharaFully(&rec);
        return rec;
    }

private:
    int lastNumber_ = 0;
};

// How many draws the shared stream made since it stood at `before`; -1 when
// more than `limit`.
inline int DrawsSince(uint32_t before, int limit = 64) {
    GameRand copy(before);
    for (int n = 0; n <= limit; ++n) {
        if (copy.State() == gGameRand.State()) return n;
        copy.Next();
    }
    return -1;
}
