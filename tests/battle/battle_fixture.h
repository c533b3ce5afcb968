// A battle to test on: the generated character, weapon and item tables in
// memory, an empty roster, party and group list, an open field of 16 x 16
// free cells with every side open, battles run at once, and helpers that
// make party members, opponents and guests and stand them on cells.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "battle/battle_field.h"
#include "battle/battle_figures.h"
#include "battle/battle_grid.h"
#include "battle/battle_kind.h"
#include "battle/battle_pacing.h"
#include "battle/battle_request.h"
#include "battle/battle_state.h"
#include "battle/battle_turns.h"
#include "battle/battle_units.h"
#include "field/enemy_groups.h"
#include "field/field_state.h"
#include "gamedata/chara.h"
#include "gamedata/chara_create.h"
#include "gamedata/conditions.h"
#include "gamedata/equipment.h"
#include "gamedata/game_record.h"
#include "gamedata/item_instances.h"
#include "gamedata/item_tables.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "gendata/chara_data.h"
#include "gendata/item_data.h"
#include "meta/slot_directory.h"
#include "platform/game_rand.h"

class BattleFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const std::vector<CharaTemplate> templates = BuildCharaTemplates();
        AllocCharaTemplates(&gCharaTemplates, kCharaTemplateCount);
        std::copy(templates.begin(), templates.end(), gCharaTemplates);
        const std::vector<ItemRecord> items = BuildItemTable();
        AllocRecordTable(&gItemTable, kItemCount);
        std::copy(items.begin(), items.end(), gItemTable.records.get());
        const std::vector<WeaponRecord> weapons = BuildWeaponTable();
        AllocRecordTable(&gWeaponTable, kWeaponCount);
        std::copy(weapons.begin(), weapons.end(), gWeaponTable.records.get());
    }
    static void TearDownTestSuite() {
        FreeItemTables();
        FreeCharaTemplates();
    }

    void SetUp() override {
        AllocRoster();
        ResetParty();
        ClearEnemyGroups();
        ClearItemInstances();
        gGame = GameRecord{};
        gGame.animationSpeed = 4;
        gFieldState = FieldState{};
        gFieldState.fieldKind = FIELD_TOWN;
        gFieldState.dungeonIndex = -1;
        gCurrentWorld = 0;
        gSlotDirectory[0].difficulty = 2;
        ResetBattleState();
        SetBattleInstant(1);
        SRand(1);
        OpenField();
        // Where items and arms work: a battle outdoors by day.
        SetItemLocationClass(4);
        SetWeaponLocationClass(8);
    }
    void TearDown() override {
        SetBattleInstant(0);
        ResetBattleState();
        ClearEnemyGroups();
        ResetParty();
        FreeRoster();
        ClearItemInstances();
    }

    // Every cell free and open, every side open, nobody standing.
    static void OpenField() {
        ClearBattleField();
        for (int c = 0; c < kGridCells; ++c) SetObstacleCode(c, GRID_OPEN);
        for (int s = 0; s < 4; ++s) SetExitOpen(s, 1);
    }

    // A plain character of the type at the level: no items, no spells, hale.
    static void MakeChara(CharaRecord* rec, int type, int level, int origin) {
        CreateChara(type, origin, rec, level, 0);
        for (auto& slot : rec->equip) slot = kEmptySlot;
        for (int k = 0; k < kSpellScrollSlotCount; ++k) rec->spellScroll[k] = kEmptySlot;
        for (auto& slot : rec->tools) slot = kEmptySlot;
        rec->conditions = 0;
        rec->morale = 100;
        RecalcCharaKeepHpMp(rec);
        RestoreCharaFully(rec);
    }

    // A party member in roster entry `index`, added at the next party slot.
    CharaRecord* Member(int index, int type = 300, int level = 10) {
        RosterEntry* entry = GetRosterEntry(index);
        entry->state = ROSTER_ACTIVE;
        MakeChara(&entry->chara, type, level, 1);
        AddPartyMember(CountPartyMembers(), index);
        return &entry->chara;
    }

    // The current enemy group with members of these types at the level.
    EnemyGroup* Group(std::initializer_list<int> types, int level = 10) {
        EnemyGroup group{};
        group.kind = GROUP_WANDERING;
        group.level = level;
        for (int type : types) {
            CharaRecord rec{};
            MakeChara(&rec, type, level, 2);
            AddEnemyGroupMember(&group, rec);
        }
        gCurrentEnemyGroup = AddEnemyGroupToList(group);
        EnemyGroup* out = nullptr;
        GetEnemyGroup(gCurrentEnemyGroup, &out);
        return out;
    }

    // Fills the slots from the party and the group, everyone off the grid.
    void SetUpUnits(int kind = BATTLE_PARTY_STEPPED) {
        gBattleKind.kind = static_cast<uint8_t>(kind);
        SetupBattleUnits(kind);
        BuildSideSlotLists();
        ClearOccupancy();
    }

    // Stands the unit on the cell (column, row).
    static void Stand(int u, int column, int row, int facing = DIR_NORTH) {
        const int old = Unit(u).cell;
        int occupant = 0;
        if (GetOccupantAt(old, &occupant) && occupant == u) SetOccupant(kNoOccupant, old);
        SetUnitCellAndFacing(u, row * 16 + column, facing);
        SetOccupant(u, row * 16 + column);
    }

    static void SetStat(int u, int index, int value) {
        CharaRecord* rec = UnitChara(u);
        rec->baseStats[index] = rec->effStats[index] = rec->curStats[index] = static_cast<uint16_t>(value);
    }
};
