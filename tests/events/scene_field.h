// The field the scene tests of the events stage their scenes on: the lone
// hero on the overland map of the world of sample scenario 0, messages at
// their quickest, the keys as the controls, no auto-save, and the top and
// party bars shown as the game shows them over the field.
#pragma once

#include "field/field_task.h"
#include "gamedata/game_record.h"
#include "support/lone_hero.h"
#include "ui/hud_bars.h"
#include "worldgen/world_fixture.h"

// Builds the world and puts the hero on it (the test's own changes to the
// hero come after, before the bars show it); false (with the failure added
// to the test) when the world was not built. Free with FreeLoneHeroWorld.
inline bool SetUpSceneField() {
    if (!BuildSampleWorld(Request(0, 2, "0123456789"))) return false;
    gGame.messageSpeed = 4;
    gGame.inputMode = 1;
    gGame.autoSave = 0;
    SetUpLoneHeroOnOverland();
    return true;
}

// The bars over the field, and the field task under them when asked for.
inline void ShowSceneField(bool fieldTask) {
    SetTopBarInfo();
    SetPartyBarNormal();
    StartTopBar();
    StartPartyBar();
    if (fieldTask) StartFieldTask();
}
