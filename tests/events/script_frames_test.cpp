// A side event's script played on the field of a world built from a sample
// scenario, on the headless backend with the generated game data: the
// party's member speaks in the balloon over the party bar, the yes and no
// buttons wait for the answer, the reward is said in the prompt window, and
// the scene's battle is fought through the battle's screen; the field comes
// back afterwards. Set VM5_KEEP_FRAMES to a folder to keep the pictures.
#include <gtest/gtest.h>

#include <string>

#include "battle/battle_request.h"
#include "events/event_records.h"
#include "events/script_runner.h"
#include "field/enemy_groups.h"
#include "field/field_state.h"
#include "field/field_task.h"
#include "gamedata/chara_create.h"
#include "gamedata/game_record.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "platform/cp932.h"
#include "platform/task.h"
#include "platform/text_log.h"
#include "support/headless_frames.h"
#include "support/lone_hero.h"
#include "support/test_support.h"
#include "ui/hud_bars.h"
#include "ui/menu_fixture.h"
#include "worldgen/event_table.h"
#include "worldgen/world_fixture.h"
#include "worldgen/world_generator.h"

namespace {

constexpr int kEnter = 13;
constexpr int kKeypad1 = 97;
constexpr int kAct = 'J';

TEST(ScriptFrames, AStagedStepSpeaksAsksRewardsAndFights) {
    TempDir dir;
    const CopiedGameRoot root(dir / "game");
    ASSERT_TRUE(root.Ready());
    FakeMenuInput keys;
    HeadlessFrames frames(dir.Path(), {{12, "script_message.png"}, {40, "script_question.png"},
                                       {70, "script_reward.png"}, {110, "script_battle.png"}},
                          &keys);
    ASSERT_TRUE(frames.Ready());
    ASSERT_TRUE(BuildSampleWorld(Request(0, 2, "0123456789")));
    gGame.messageSpeed = 4;
    gGame.inputMode = 1;
    gGame.autoSave = 0;
    SetUpLoneHeroOnOverland();
    CreateChara(kHeroCharaType, 1, GetRosterChara(0), 30, 0);  // strong enough for the scene's monster
    StoreCp932Field(GetRosterChara(0)->personalName, sizeof GetRosterChara(0)->personalName, "アレン");
    SetTopBarInfo();
    SetPartyBarNormal();
    StartTopBar();
    StartPartyBar();
    StartFieldTask();

    AllocEventTable(&gEventTable, kEventRecordCount);
    EventRecord& record = gEventTable.records[9];
    record.head.stepCount = 2;
    SetEventScripts(&record.steps[0],
                    "\\ms(1,この先に何かいる①。@n確かめるか？)\r\n\\yn(2,0)\r\n\\gt(2,120)\r\n\\bt(2,0)", "", false);
    record.steps[0].fields.actors[0].kind = 1;
    ResetEventRecords();
    SideEventSlot& slot = gSideEventSlots[0];
    slot.eventNumber = 9;
    slot.state = 2;
    slot.cursor.step = 1;
    slot.cursor.occurrence = 1;
    gDirectorBattleChoice = 0;  // the battle is fought, on the player's commands
    const uint32_t gold = gParty.gold;

    struct Job {
        SideEventCast cast{};
        int result = -99;
        int done = 0;
    } job;
    job.cast.actors[0].kind = 1;
    CreateChara(120, 2, &job.cast.actors[0].record, 3, 0);
    ASSERT_EQ(SpawnTask([](void* a) {
                  Job* j = static_cast<Job*>(a);
                  j->result = RunSideEventStep(&j->cast, 0, 1, 0);
              },
                        &job, [](void* a) { static_cast<Job*>(a)->done = 1; }, &job),
              1);
    int enemyGroupsSeen = 0;
    for (uint32_t frame = 1; frame <= 4000 && !job.done; ++frame) {
        SetCurrentFrame(frame);
        keys.down.clear();
        if (frame == 30) keys.down = {kEnter};         // the balloon is read
        if (frame == 55) keys.down = {kKeypad1};       // yes
        if (frame == 85) keys.down = {kEnter};         // the reward is seen
        // The battle: "行動" from its top menu each time it asks, its lines let go.
        if (frame > 110 && frame % 20 == 0) keys.down = {kAct};
        if (frame > 110 && frame % 20 == 10) keys.down = {kEnter};
        PollInput();
        RunTaskRound();
        frames.Present();
        if (GetEnemyGroupCount() > 0) ++enemyGroupsSeen;
    }
    ASSERT_EQ(job.done, 1);
    EXPECT_EQ(job.result, 2);
    EXPECT_EQ(gParty.gold, gold + 120);
    EXPECT_GT(enemyGroupsSeen, 0);           // the scene's group stood while it ran
    EXPECT_EQ(GetEnemyGroupCount(), 0);      // and went with it
    EXPECT_EQ(gCurrentScene, SCENE_FIELD);
    const std::string log = frames.TakeLog();
    EXPECT_TRUE(LogHasLine(log, "message", Cp932ToUtf8("この先に何かいる")));
    EXPECT_TRUE(LogHasLine(log, "menu", Cp932ToUtf8("はい")));
    EXPECT_TRUE(LogHasLine(log, "prompt", Cp932ToUtf8("120Ｇを手にいれた。")));
    EXPECT_TRUE(LogHasLine(log, "title strip", Cp932ToUtf8("倒れた！"))) << log;  // the scene's monster
    frames.Shutdown();
    FreeEventTable(&gEventTable);
    gDirectorBattleChoice = 0;
    FreeLoneHeroWorld();
}

}  // namespace
