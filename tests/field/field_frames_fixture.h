// Field frames on the headless backend: a lone hero on the overland map of
// the first sample scenario built from code 0123456789, with its dungeons
// and town maps tiled, the generated pictures from a copy of the game data,
// and the frames given dumped by their numbers. The test places the party
// and starts the field task.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gamedata/game_record.h"
#include "platform/input_manager.h"
#include "platform/renderer.h"
#include "platform/task.h"
#include "platform/text_log.h"
#include "support/headless_frames.h"
#include "support/lone_hero.h"
#include "support/test_support.h"
#include "ui/menu_fixture.h"
#include "worldgen/dungeon_floor.h"
#include "worldgen/town_maps.h"
#include "worldgen/world_fixture.h"
#include "worldgen/world_generator.h"

class LoneHeroFieldFrames : public ::testing::Test {
protected:
    explicit LoneHeroFieldFrames(std::vector<std::pair<uint32_t, std::string>> dumps) : dumps_(std::move(dumps)) {}

    void SetUp() override {
        ASSERT_TRUE(root_.Ready());
        frames_ = std::make_unique<HeadlessFrames>(dir_.Path(), dumps_, &keys_);
        ASSERT_TRUE(frames_->Ready());
        ASSERT_TRUE(BuildSampleWorld(Request(0, 2, "0123456789")));
        TileAllDungeons();  // as a new game's last build step does
        TileAllTownMaps();
        gGame.phase = 0;
        gGame.movementSpeed = 4;
        gGame.messageSpeed = 4;  // the party's field lines pass on by themselves
        gGame.inputMode = 1;
        SetUpLoneHeroOnOverland();
    }
    void TearDown() override {
        // The field ends at its next step; a line a member is saying passes
        // first (a task stopped mid-line would leave what it holds behind).
        gCurrentScene = SCENE_TITLE;
        for (int i = 0; i < 600 && LiveTaskCount() > 0; ++i) Run(1, {});
        if (frames_) frames_->Shutdown();
        FreeLoneHeroWorld();
    }
    // Runs the given frames with the keys held.
    void Run(int frames, std::set<int> held) {
        for (int i = 0; i < frames; ++i) {
            SetCurrentFrame(++frame_);
            keys_.down = held;
            PollInput();
            RunTaskRound();
        }
    }
    uint16_t At(int x, int y) const { return frames_->GetRenderer().Presented().Pixel(x, y); }

    TempDir dir_;
    CopiedGameRoot root_{dir_ / "game"};  // the game writes its chronicle there
    FakeMenuInput keys_;
    std::unique_ptr<HeadlessFrames> frames_;
    uint32_t frame_ = 0;

private:
    std::vector<std::pair<uint32_t, std::string>> dumps_;
};
