// A lone hero on the overland map of a world the test has built: the
// character templates and item tables loaded from the game root, roster
// entry 0 made from the hero's template as the party's only member, and a
// fresh field state in the field scene, in a game whose goddess has already
// spoken (her call would stop the first step). The test places the party.
#pragma once

#include <gtest/gtest.h>

#include "field/field_state.h"
#include "gamedata/chara.h"
#include "gamedata/game_record.h"
#include "gamedata/item_tables.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "worldgen/world_generator.h"

inline void SetUpLoneHeroOnOverland() {
    EXPECT_EQ(LoadCharaTemplates(), 1) << "the character templates of the game root";
    LoadItemTables();
    AllocRoster();
    ResetParty();
    GetRosterEntry(0)->state = ROSTER_ACTIVE;
    AddPartyMember(0, 0);
    InitCharaFromTemplate(GetRosterChara(0), kHeroCharaType, 0);
    gGame.statusNumbersShown = 1;
    gFieldState = FieldState{};
    gFieldState.fieldKind = FIELD_OVERLAND;
    gCurrentScene = SCENE_FIELD;
}

// Frees the party, the tables and the built world and clears the field
// state. End the tasks that look at them first (HeadlessFrames::Shutdown).
inline void FreeLoneHeroWorld() {
    ResetParty();
    FreeRoster();
    FreeItemTables();
    FreeCharaTemplates();
    FreeGeneratedWorlds();
    gFieldState = FieldState{};
    gCurrentScene = 0;
}
