// A new game of the first sample scenario, built from a fixed code with the
// generated data and pictures in a copied game root, its field task running
// over a headless renderer: what the field and camp benchmarks measure on.
#pragma once

#include <memory>
#include <string>

#include "field/field_state.h"
#include "field/field_task.h"
#include "gamedata/game_record.h"
#include "meta/new_game.h"
#include "meta/system_data.h"
#include "platform/headless/headless_backend.h"
#include "platform/image_tables.h"
#include "platform/renderer.h"
#include "platform/sprite.h"
#include "platform/task.h"
#include "support/test_support.h"
#include "world/world_dump.h"
#include "worldgen/game_tables.h"
#include "worldgen/place_records.h"

// A built game on the field, its view shown; null when something is missing.
struct FieldScene {
    TempDir dir;
    HeadlessBackend backend{HeadlessOptions{}};
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<ScopedGameRoot> root;

    bool Open(std::string* error) {
        if (!CopyGeneratedGameRoot(dir.Path())) return *error = "no generated game data", false;
        root = std::make_unique<ScopedGameRoot>(dir.Path());
        if (!backend.Open()) return *error = "no headless output", false;
        renderer = std::make_unique<Renderer>(&backend.GetVideo());
        ImageTables tables;
        if (!LoadImageTables(&tables)) return *error = "no image tables", false;
        renderer->SetImageTables(std::move(tables));
        SetSpriteRenderer(renderer.get());
        LoadGameTables();
        ResetGameRecordDefaults();
        uint8_t seeds[5];
        ParseSeedCode("0123456789", seeds);
        StartNewGameBuild(0, 2, seeds);
        while (gNewGameBuildStep != 0) RunNewGameBuildStep();
        if (!gNewGameBuildDone) return *error = "the build failed", false;
        ResetTasks();
        gGame.statusNumbersShown = 1;  // past the goddess's call at the first step
        gCurrentScene = gFieldState.fieldKind;
        StartFieldTask();
        Frames(8);
        return true;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) RunTaskRound();
    }
    void IntoFirstTown() {
        const TownRecord* town = GetTownRecord(FirstTownOf(gCurrentWorld));
        if (!town) return;
        gFieldState.fieldKind = FIELD_TOWN;
        gCurrentScene = FIELD_TOWN;
        gFieldState.townIndex = FirstTownOf(gCurrentWorld);
        gFieldState.townX = town->entranceX;
        gFieldState.townY = town->entranceY - 6;
        Frames(8);
    }
    ~FieldScene() {
        gCurrentScene = SCENE_TITLE;
        Frames(3);
        KillAllTasks();
        ResetTasks();
        ReleaseSpriteRenderer();
        if (renderer) renderer->Shutdown();
        FreeGameTables();
    }
};
