// A side event's script played on the field of a world built from a sample
// scenario, on the headless backend with the generated game data: the
// party's member speaks in the balloon over the party bar, the yes and no
// buttons wait for the answer, the reward is said in the prompt window, and
// the scene's battle is fought through the battle's screen; the field comes
// back afterwards; a visual effect plays between the scene's units and a
// knocked-out actor lies down; the asker of a question stays on the cast's
// strip while its answer goes on with the scene; the audience's join
// question leaves the party's stats to be read, and the first town's
// stranger is in sight while he speaks; the top bar after a spell to
// another world and home again names where the party stands, and a scene's
// narration stands in the middle or at the top, by who stands under them.
// Set VM5_KEEP_FRAMES to a folder to keep the pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "battle/battle_figures.h"
#include "battle/battle_grid.h"
#include "battle/battle_request.h"
#include "battle/battle_state.h"
#include "battle/battle_visuals.h"
#include "events/event_placement.h"
#include "events/event_records.h"
#include "events/event_slots.h"
#include "events/event_steps.h"
#include "events/script_runner.h"
#include "events/story_quest.h"
#include "events/side_slots.h"
#include "field/enemy_groups.h"
#include "field/field_state.h"
#include "field/field_task.h"
#include "gamedata/chara_create.h"
#include "gamedata/chara_pictures.h"
#include "gamedata/conditions.h"
#include "gamedata/game_record.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"
#include "platform/sprite.h"
#include "platform/task.h"
#include "platform/text_log.h"
#include "support/headless_frames.h"
#include "support/lone_hero.h"
#include "support/test_support.h"
#include "ui/hud_bars.h"
#include "ui/message_window.h"
#include "ui/prompt_window.h"
#include "ui/menu_fixture.h"
#include "worldgen/event_table.h"
#include "worldgen/scenario.h"
#include "scene_field.h"
#include "worldgen/world_fixture.h"
#include "worldgen/world_generator.h"
#include "worldgen/world_map.h"

namespace {

constexpr int kEnter = 13;
constexpr int kKeypad1 = 97;
constexpr int kAct = 'J';

// The frame, a game root of its own and the field a scene test stages on.
struct SceneFrames {
    TempDir dir;
    CopiedGameRoot root{dir / "game"};
    FakeMenuInput keys;
    HeadlessFrames frames{dir.Path(), {}, &keys};
    bool Ready() { return root.Ready() && frames.Ready() && SetUpSceneField(); }
};

// A rectangle of the screen: a figure's picture, a window's frame.
struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    bool Meets(const Box& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
};

Box BoxOf(const Sprite* sprite) {
    Box b;
    if (!sprite) return b;
    sprite->GetPosition(&b.x, &b.y);
    sprite->GetPictureSize(&b.w, &b.h);
    return b;
}

// Where a unit of the scene stands drawn: its body's picture.
Box FigureOf(int unit) {
    Sprite* body = nullptr;
    GetUnitSprites(unit, &body, nullptr);
    return BoxOf(body);
}

TEST(ScriptFrames, AStagedStepSpeaksAsksRewardsAndFights) {
    TempDir dir;
    const CopiedGameRoot root(dir / "game");
    ASSERT_TRUE(root.Ready());
    FakeMenuInput keys;
    HeadlessFrames frames(dir.Path(), {{12, "script_message.png"}, {40, "script_question.png"},
                                       {70, "script_reward.png"}, {110, "script_battle.png"}},
                          &keys);
    ASSERT_TRUE(frames.Ready());
    ASSERT_TRUE(SetUpSceneField());
    CreateChara(kHeroCharaType, 1, GetRosterChara(0), 30, 0);  // strong enough for the scene's monster
    StoreCp932Field(GetRosterChara(0)->personalName, sizeof GetRosterChara(0)->personalName, "アレン");
    ShowSceneField(true);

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


// The scene of a step with one monster in its cast and a party of two whose
// second member is the step's main actor. \ef(45,6,2) plays effect 45
// (action code 0: sound effect 52, cell 3292 at the offset point of the
// second unit) on the main actor's unit, unit 1;
// \ef(1,2,6) (action code 176: sound effect 30, a projectile of cell 3216
// from the first unit to the second) flies from the main actor to the
// monster (unit 5), the main actor turned toward it meanwhile and back
// afterwards; \st(6,14) and \st(2,14) lay the monster and the second
// member down in the collapsed pose.
TEST(ScriptFrames, AnEffectPlaysBetweenTheScenesUnitsAndAKnockedOutActorLiesDown) {
    SceneFrames scene;
    ASSERT_TRUE(scene.Ready());
    FakeMenuInput& keys = scene.keys;
    HeadlessFrames& frames = scene.frames;
    gGame.animationSpeed = 1;  // the slowest pictures: every effect lasts a few frames
    GetRosterEntry(1)->state = ROSTER_ACTIVE;
    InitCharaFromTemplate(GetRosterChara(1), kHeroCharaType, 0);
    AddPartyMember(1, 1);
    ShowSceneField(true);

    AllocEventTable(&gEventTable, kEventRecordCount);
    EventRecord& record = gEventTable.records[9];
    record.head.stepCount = 1;
    SetEventScripts(&record.steps[0],
                    "\\ms(0,見よ)\r\n\\wk\r\n\\ef(45,6,2)\r\n\\ef(1,2,6)\r\n\\st(6,14)\r\n\\st(2,14)\r\n\\ms(0,倒れた)\r\n\\wk",
                    "", false);
    record.steps[0].fields.actors[0].kind = 1;
    ResetEventRecords();
    SideEventSlot& slot = gSideEventSlots[0];
    slot.eventNumber = 9;
    slot.state = 2;
    slot.cursor.step = 1;
    slot.cursor.occurrence = 1;
    slot.people.mainActor = 1;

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
    constexpr int kMainUnit = 1, kMonsterUnit = 5;
    int glowX = 0, glowY = 0, mainX = 0, mainY = 0;
    UnitOffsetPoint(kMainUnit, &mainX, &mainY);
    int glowsOnMain = 0, glowsElsewhere = 0, shots = 0, shotsTurned = 0;
    std::vector<uint16_t> standing, lying;
    std::vector<int> sounds;
    int facingBefore = -1, facingAfter = -1;
    int knockedOutAt = 0;
    for (uint32_t frame = 1; frame <= 3000 && !job.done; ++frame) {
        SetCurrentFrame(frame);
        keys.down.clear();
        // The first line is read at frame 55; once the monster is down, the
        // second line a little later.
        if (frame == 55 || (knockedOutAt > 0 && frame > static_cast<uint32_t>(knockedOutAt) + 20 && frame % 20 == 0))
            keys.down = {kEnter};
        PollInput();
        RunTaskRound();
        frames.Present();
        if (frame == 50) {
            standing = frames.PresentedFrame();
            facingBefore = Unit(kMainUnit).facing;
            UnitOffsetPoint(kMainUnit, &mainX, &mainY);
        }
        if (knockedOutAt == 0 && (GetRosterChara(1)->conditions & COND_DEAD) != 0) knockedOutAt = static_cast<int>(frame);
        if (knockedOutAt > 0 && lying.empty() && frame == static_cast<uint32_t>(knockedOutAt) + 10) {
            lying = frames.PresentedFrame();
            facingAfter = Unit(kMainUnit).facing;
            Sprite* body = nullptr;
            Sprite* overlay = nullptr;
            for (const int unit : {kMonsterUnit, kMainUnit}) {
                GetUnitSprites(unit, &body, &overlay);
                int32_t image = -1;
                ASSERT_TRUE(body && body->Element());
                ASSERT_TRUE(GetCharaFieldImage(UnitChara(unit), &image, 1));
                EXPECT_EQ(body->Element()->cell, AddPose12Offset(image)) << "the collapsed pose of unit " << unit;
            }
        }
        for (int handle = 1; handle <= 512; ++handle) {
            SoundChannelState state{};
            if (frames.Sound().GetChannelState(handle, &state)) sounds.push_back(state.soundId);
        }
        for (ListNode* n = frames.GetRenderer().Elements().head; n; n = n->next) {
            const auto* e = static_cast<const SpriteElement*>(n->payload);
            if (e->cell == 3292) {
                glowX = e->x;
                glowY = e->y;
                (glowX == mainX && glowY == mainY ? glowsOnMain : glowsElsewhere)++;
            }
            if (e->cell >= 3216 && e->cell <= 3219) {
                ++shots;
                int toward = -1;
                FacingTowardUnit(kMainUnit, kMonsterUnit, &toward);
                if (Unit(kMainUnit).facing == toward && e->cell == 3216 + toward) ++shotsTurned;
            }
        }
    }
    ASSERT_EQ(job.done, 1);
    EXPECT_EQ(job.result, 1);
    EXPECT_GT(glowsOnMain, 0) << "the glow over the main actor's unit";
    EXPECT_EQ(glowsElsewhere, 0) << "last seen at " << glowX << "," << glowY << ", the main actor at " << mainX
                                 << "," << mainY;
    EXPECT_GT(shots, 0);
    EXPECT_EQ(shotsTurned, shots) << "the shot flies the way its thrower faces, toward the monster";
    EXPECT_EQ(facingAfter, facingBefore) << "turned back when the effect is over";
    // Both sounds were started.
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), 52 + 18), sounds.end()) << "sound effect 52";
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), 30 + 18), sounds.end()) << "sound effect 30";
    // The monster's figure on the frame changed: it lies on its cell.
    ASSERT_FALSE(standing.empty());
    ASSERT_FALSE(lying.empty());
    int cx = 0, cy = 0;
    UnitEffectPoint(kMonsterUnit, &cx, &cy);
    EXPECT_GT(FrameDifferences(standing, lying, cx - 48, cy - 80, 96, 112), 50);
    frames.Shutdown();
    FreeEventTable(&gEventTable);
    FreeLoneHeroWorld();
}

// The first generated side event whose question is asked on the staged
// scene, answered yes through the slot's own task: the linked step that
// answers goes on with the question's scene, and the one who asked is still
// on the cast's strip at the top of the screen, as while it asked.
TEST(ScriptFrames, TheAskerStaysOnTheStripForTheAnswer) {
    SceneFrames scene;
    ASSERT_TRUE(scene.Ready());
    FakeMenuInput& keys = scene.keys;
    HeadlessFrames& frames = scene.frames;
    CreateChara(kHeroCharaType, 1, GetRosterChara(0), 30, 0);
    ShowSceneField(true);
    AllocEventTable(&gEventTable, kEventRecordCount);
    ASSERT_EQ(ReadEventTable(&gEventTable, kEventRecordCount), 1);
    ResetEventRecords();
    int event = -1, question = 0;
    for (int n = 0; n < kEventRecordCount && event < 0; ++n) {
        const EventRecord& r = gEventTable.records[static_cast<size_t>(n)];
        for (int k = 0; k + 1 < r.head.stepCount && event < 0; ++k) {
            const EventStepFields& f = r.steps[static_cast<size_t>(k)].fields;
            if (r.steps[static_cast<size_t>(k)].script1.find("\\yn(") == std::string::npos || f.locationKind == 7 ||
                (f.occurrence != 1 && f.occurrence != 4))
                continue;
            event = n;
            question = k + 1;
        }
    }
    ASSERT_GE(event, 0) << "no question asked on a staged scene";
    SideEventSlot& slot = gSideEventSlots[0];
    slot.eventNumber = event;
    SetUpSideEvent(0);
    RecordSideStep(0, question);
    slot.state = 2;
    StartSideEventSlotTasks();
    slot.request = 4;

    std::vector<uint16_t> asking, answering;
    int answerFrom = 0;
    // Until the answer has sent the party on (its script over, the scene
    // gone, nothing left waiting on the screen).
    for (uint32_t frame = 1; frame <= 2000 && slot.cursor.step <= question + 1; ++frame) {
        SetCurrentFrame(frame);
        keys.down.clear();
        if (frame % 40 == 0) keys.down = {kEnter};     // each line read
        if (frame % 40 == 20) keys.down = {kKeypad1};  // and yes to the question
        PollInput();
        RunTaskRound();
        frames.Present();
        if (slot.cursor.step == question) asking = frames.PresentedFrame();
        if (slot.cursor.step == question + 1 && answerFrom == 0) answerFrom = static_cast<int>(frame);
        if (answerFrom > 0 && frame == static_cast<uint32_t>(answerFrom) + 10) answering = frames.PresentedFrame();
    }
    ASSERT_FALSE(asking.empty());
    ASSERT_FALSE(answering.empty()) << "the answer never came";
    EXPECT_GT(slot.cursor.step, question + 1) << "the answer did not go on";
    // The first panel of the strip: the asker's face, name and numbers.
    EXPECT_EQ(FrameDifferences(asking, answering, 20, 4, 190, 112), 0);
    frames.Shutdown();
    FreeEventTable(&gEventTable);
    FreeLoneHeroWorld();
}

// The king's knight asks to go along in the audience (a scenario step of
// occurrence 38, run over the castle, whose entry shows the party bar with
// its stats): the join question stands in the middle of the screen, as the
// step's other questions do there, and leaves the stats panel's rows (攻撃力
// at y 608, 防御力 at 626) to be read while it is asked.
TEST(ScriptFrames, TheAudiencesJoinQuestionLeavesThePartyStatsToBeRead) {
    SceneFrames scene;
    ASSERT_TRUE(scene.Ready());
    FakeMenuInput& keys = scene.keys;
    HeadlessFrames& frames = scene.frames;
    CreateChara(kHeroCharaType, 1, GetRosterChara(0), 12, 0);
    SetTopBarInfo();
    SetPartyBarStats();
    StartTopBar();
    StartPartyBar();
    gCurrentScene = SCENE_SUBSCREEN;

    const auto savedLine = gScenarioSummary.lists[0];
    const EventSlot savedSlot = gEventSlots[0];
    SinaGroup group;
    group.steps.resize(1);
    SinaEventEntry& audience = group.steps[0];
    audience.fields.occurrence = 38;
    audience.script1 = std::string("\\ms(1,どうか、@nお供をお許しいただけましょうか。)\r\n\\pt(1,2,3)") + '\0';
    gScenarioSummary.lists[0].assign(1, group);
    EventSlot& slot = gEventSlots[0];
    slot.state = 1;
    slot.cursor.step = 1;
    slot.cursor.occurrence = 38;
    slot.cursor.world = 1;
    slot.cursor.area = 1;

    struct Job {
        SideEventCast cast{};
        int result = -99;
        int done = 0;
    } job;
    job.cast.actors[0].kind = 1;
    CreateChara(kHeroCharaType, 1, &job.cast.actors[0].record, 12, 0);
    ASSERT_EQ(SpawnTask([](void* a) {
                  Job* j = static_cast<Job*>(a);
                  j->result = RunEventStep(1, 0, &j->cast, 0);
              },
                        &job, [](void* a) { static_cast<Job*>(a)->done = 1; }, &job),
              1);
    // The question is asked at once, over the knight's words.
    std::vector<uint16_t> asking, after;
    int promptKind = -1;
    uint32_t doneAt = 0;
    for (uint32_t frame = 1; frame <= 600 && (doneAt == 0 || frame < doneAt + 10); ++frame) {
        SetCurrentFrame(frame);
        keys.down.clear();
        if (frame == 60) keys.down = {kKeypad1 + 1};  // "いいえ"
        PollInput();
        RunTaskRound();
        frames.Present();
        if (frame == 50 && IsPromptWindowOpen()) {
            asking = frames.PresentedFrame();
            GetPromptWindowText(&promptKind);
        }
        if (job.done && doneAt == 0) doneAt = frame;
    }
    after = frames.PresentedFrame();
    ASSERT_EQ(job.done, 1);
    EXPECT_EQ(job.result, 3);  // declined
    ASSERT_FALSE(asking.empty()) << "the question was not open at frame 50";
    EXPECT_EQ(promptKind, 0) << "the middle line";
    // The first member's stats column, its first three rows, as they read
    // once the question has gone.
    EXPECT_EQ(FrameDifferences(asking, after, 24, 600, 176, 56), 0);
    frames.Shutdown();
    gScenarioSummary.lists[0] = savedLine;
    gEventSlots[0] = savedSlot;
    FreeLoneHeroWorld();
}

// The stranger of the first town offers his gift on the stage of the
// town's field, where the scene's deployment puts him, anywhere on the half
// the party faces. His words and his answer stand where he does not: none
// of his figure is under their window, facing which way the party may.
// In the middle of the stage, where the window once always stood, he
// stands in some of these scenes.
TEST(ScriptFrames, TheStrangerStandsInSightWhileHeSpeaks) {
    SceneFrames scene;
    ASSERT_TRUE(scene.Ready());
    FakeMenuInput& keys = scene.keys;
    HeadlessFrames& frames = scene.frames;
    ShowSceneField(false);
    int underTheMiddle = 0;
    uint32_t frame = 0;
    for (int facing = 0; facing < 4; ++facing) {
        for (int seed = 1; seed <= 2; ++seed) {
            SCOPED_TRACE("facing " + std::to_string(facing) + ", seed " + std::to_string(seed));
            ResetStoryQuest();
            gFieldState.fieldKind = FIELD_TOWN;
            gFieldState.townIndex = 0;
            gFieldState.townX = gStoryQuest.giverX;
            gFieldState.townY = gStoryQuest.giverY;
            gFieldState.townFacing = static_cast<uint8_t>(facing);
            gCurrentScene = SCENE_FIELD;
            SRand(static_cast<uint32_t>(seed * 7 + facing));
            int done = 0;
            ASSERT_EQ(SpawnTask([](void*) { RunGiftScene(); }, nullptr, [](void* a) { *static_cast<int*>(a) = 1; },
                                &done),
                      1);
            int offer = 0, answer = 0;
            for (int n = 0; n < 400 && !done; ++n) {
                SetCurrentFrame(++frame);
                keys.down.clear();
                if (n == 30) keys.down = {kKeypad1 + 8};  // "なし"
                if (n > 30 && n % 20 == 0) keys.down = {kEnter};
                PollInput();
                RunTaskRound();
                frames.Present();
                Sprite* body = nullptr;
                Sprite* overlay = nullptr;
                GetUnitSprites(kFirstOpponentUnit, &body, &overlay);
                const Sprite* window = GetMessageFrameSprite();
                if (!body || !window) continue;
                (n < 30 ? offer : answer)++;
                const Box figure = BoxOf(body), shownWindow = BoxOf(window);
                EXPECT_FALSE(figure.Meets(shownWindow))
                    << "the stranger at " << figure.x << "," << figure.y << " " << figure.w << "x" << figure.h
                    << ", the window at " << shownWindow.x << "," << shownWindow.y;
                MessagePos middle{}, tail{};
                ASSERT_TRUE(GetMessageLayout(3, GetMessageSizeInUse(), 0, &middle, &tail));
                underTheMiddle += figure.Meets({middle.x, middle.y, shownWindow.w, shownWindow.h});
            }
            EXPECT_EQ(done, 1);
            EXPECT_GT(offer, 0);
            EXPECT_GT(answer, 0);
        }
    }
    EXPECT_GT(underTheMiddle, 0) << "the stranger never stood where the middle window stands";
    frames.Shutdown();
    FreeLoneHeroWorld();
}

// A scenario step's spell (\warp) sets the party down on another world's
// map, the mage's way: the script goes on with its line there, and the
// scene gives way to the field. The top bar that comes back names the new
// kingdom and the land under the party there from its first frame: its
// world and place read as the settled bar's do, on the screen and in the
// log, where the first bar back named the old kingdom and the land at the
// new cell's place on the old map. Both ways: out to another world, and the
// spell home again (a pair whose world is the first, request 200).
TEST(ScriptFrames, TheTopBarAfterASpellToAnotherWorldNamesWhereThePartyStands) {
    SceneFrames scene;
    ASSERT_TRUE(scene.Ready());
    FakeMenuInput& keys = scene.keys;
    HeadlessFrames& frames = scene.frames;
    ShowSceneField(true);
    ASSERT_EQ(gCurrentWorld, 0);
    struct Spell {
        int code = -1, world = -1, toward = -1, x = 0, y = 0;
    };
    // The first pair whose party lands on the first world (home), or on
    // another, and whose world has the link it lands by.
    const auto spellOf = [](bool home) {
        Spell s;
        for (int k = 0; k < 12 && s.code < 0; ++k)
            if (WorldPair(k, &s.world, &s.toward) && (s.world == 0) == home &&
                FindWorldLinkPosition(s.toward + 1, s.world + 1, 1, &s.x, &s.y))
                s.code = k;
        return s;
    };
    const Spell spells[] = {spellOf(false), spellOf(true)};
    ASSERT_GE(spells[0].code, 0) << "no world of the sample links to another";
    ASSERT_GE(spells[1].code, 0) << "the first world of the sample links to no other";
    ASSERT_EQ(spells[1].world, 0);

    const auto savedLine = gScenarioSummary.lists[0];
    std::vector<EventSlot> savedSlots(gEventSlots, gEventSlots + kEventSlotCount);
    SinaGroup group;
    group.steps.resize(3);
    const char* const words[] = {"見知らぬ国だった。", "懐かしい故郷だった。"};
    for (int n = 0; n < 2; ++n) {
        group.steps[n].fields.occurrence = 1;  // on the land: a staged scene
        group.steps[n].script1 = "\\warp(" + std::to_string(spells[n].code) + ")\r\n\\ms(0,光が消えると、@nそこは" +
                                 words[n] + ")\r\n\\wk\r\n\\ev(" + std::to_string(n + 2) + ")" + '\0';
    }
    group.steps[2].script1 = std::string("\\fn") + '\0';
    gScenarioSummary.lists[0].assign(1, group);
    for (EventSlot& s : gEventSlots) s.state = 0;
    EventSlot& slot = gEventSlots[0];
    gEventSlotsStop = 0;
    StartEventSlotTasks();

    struct Shown {
        int from = 0, to = 0;
        std::string world;
    } shown[2];
    uint32_t frame = 0;
    for (int n = 0; n < 2; ++n) {
        const Spell& spell = spells[n];
        SCOPED_TRACE("\\warp(" + std::to_string(spell.code) + ") from world " + std::to_string(gCurrentWorld));
        ASSERT_NE(gCurrentWorld, spell.world);
        const std::string oldWorld(Cp932FieldText(gWorldMap.rec.mapName, kWorldNameSize));
        slot.state = 1;
        slot.cursor.step = n + 1;
        slot.cursor.occurrence = 1;
        slot.cursor.world = 1;
        slot.cursor.area = 1;
        slot.request = 4;
        slot.go = 1;

        // The first frame the bar's line is back after the scene, and one of
        // the field standing still a while later.
        std::vector<uint16_t> firstBack, settled;
        bool staged = false, barGone = false;
        uint32_t backAt = 0;
        for (int f = 0; f < 600 && settled.empty(); ++f) {
            SetCurrentFrame(++frame);
            keys.down.clear();
            if (frame % 30 == 0) keys.down = {kEnter};
            PollInput();
            RunTaskRound();
            frames.Present();
            if (gCurrentScene == SCENE_BATTLE) staged = true;
            if (staged && !GetTopBarText(0)) barGone = true;  // the cast's strip instead
            if (barGone && backAt == 0 && GetTopBarText(0)) {
                backAt = frame;
                firstBack = frames.PresentedFrame();
            }
            if (backAt != 0 && frame == backAt + 60) settled = frames.PresentedFrame();
        }
        ASSERT_TRUE(staged) << "the step was not staged";
        ASSERT_FALSE(settled.empty()) << "the field did not come back";
        EXPECT_EQ(gCurrentWorld, spell.world);
        EXPECT_EQ(gFieldState.fieldKind, FIELD_OVERLAND);
        EXPECT_EQ(gFieldState.overlandX, spell.x);
        EXPECT_EQ(gFieldState.overlandY, spell.y);
        EXPECT_EQ(slot.cursor.step, n + 2);
        // The world and the place: the bar's left half, left of the date.
        EXPECT_EQ(FrameDifferences(firstBack, settled, 0, 0, 520, 32), 0);
        const std::string newWorld =
            Cp932ToUtf8(std::string(Cp932FieldText(gWorldMap.rec.mapName, kWorldNameSize)));
        ASSERT_NE(newWorld, Cp932ToUtf8(oldWorld));
        shown[n] = {static_cast<int>(backAt), static_cast<int>(frame), newWorld};
    }
    // Every bar the log holds from the first back to the end of each spell.
    const std::string log = frames.TakeLog();
    for (const Shown& spell : shown) {
        int barsAfter = 0;
        std::istringstream lines(log);
        for (std::string line; std::getline(lines, line);) {
            const int at = std::atoi(line.c_str());
            if (at < spell.from || at > spell.to) continue;
            const size_t bar = line.find(" top bar: ");
            if (bar == std::string::npos) continue;
            ++barsAfter;
            EXPECT_EQ(line.compare(bar + 10, spell.world.size(), spell.world), 0) << line;
        }
        EXPECT_GT(barsAfter, 0) << spell.world << "\n" << log;
    }
    frames.Shutdown();
    gScenarioSummary.lists[0] = savedLine;
    std::copy(savedSlots.begin(), savedSlots.end(), gEventSlots);
    gCurrentWorld = 0;
    FreeLoneHeroWorld();
}

// The opening words of a side event on the land (the ranger's crest
// errand's), over its scene: the party stands on the half it came from, by
// its formation, and the asker anywhere on the other half. While the words
// are up, the hero's and the asker's figures show on the screen as they did
// the frame before, whichever way the party came. A party that came from
// the east or the west stands across the middle rows, under the middle of
// the stage, where the words' window stood over it.
TEST(ScriptFrames, TheOpeningWordsOnTheLandLeaveTheHeroAndTheAskerInSight) {
    SceneFrames scene;
    ASSERT_TRUE(scene.Ready());
    FakeMenuInput& keys = scene.keys;
    HeadlessFrames& frames = scene.frames;
    ShowSceneField(false);
    AllocEventTable(&gEventTable, kEventRecordCount);
    EventRecord& record = gEventTable.records[9];
    record.head.stepCount = 1;
    SetEventScripts(&record.steps[0],
                    "\\ms(0,道しるべの石に、見慣れぬ紋章が刻まれている。@n"
                    "紋章を調べていたレンジャー　ゼースが、手を止めた。)\r\n\\wk",
                    "", false);
    record.steps[0].fields.actors[0].kind = 1;
    ResetEventRecords();
    constexpr int kRanger = 256;
    int underTheMiddle = 0;
    uint32_t frame = 0;
    for (int facing = 0; facing < 4; ++facing) {
        for (int seed = 1; seed <= 2; ++seed) {
            SCOPED_TRACE("facing " + std::to_string(facing) + ", seed " + std::to_string(seed));
            SideEventSlot& slot = gSideEventSlots[0];
            slot.eventNumber = 9;
            slot.state = 2;
            slot.cursor.step = 1;
            slot.cursor.occurrence = 1;
            gFieldState.fieldKind = FIELD_OVERLAND;
            gFieldState.overlandFacing = static_cast<uint8_t>(facing);
            gCurrentScene = SCENE_FIELD;
            SRand(static_cast<uint32_t>(seed * 5 + facing));
            struct Job {
                SideEventCast cast{};
                int done = 0;
            } job;
            job.cast.actors[0].kind = 1;
            CreateChara(kRanger, 2, &job.cast.actors[0].record, 3, 0);
            ASSERT_EQ(SpawnTask([](void* a) {
                          Job* j = static_cast<Job*>(a);
                          RunSideEventStep(&j->cast, 0, 1, 0);
                      },
                                &job, [](void* a) { static_cast<Job*>(a)->done = 1; }, &job),
                      1);
            std::vector<uint16_t> before, during;
            Box hero, asker;
            for (int n = 0; n < 300 && !job.done; ++n) {
                SetCurrentFrame(++frame);
                keys.down.clear();
                if (n == 30) keys.down = {kEnter};
                PollInput();
                RunTaskRound();
                frames.Present();
                if (!during.empty()) continue;
                if (!GetMessageFrameSprite()) {
                    hero = FigureOf(0);
                    asker = FigureOf(kFirstOpponentUnit);
                    if (hero.w > 0 && asker.w > 0) before = frames.PresentedFrame();
                } else if (!before.empty()) {
                    during = frames.PresentedFrame();
                    MessagePos middle{};
                    Box window;
                    ASSERT_TRUE(GetMessageFrameRect(3, GetMessageSizeInUse(), 0, &middle, &window.w, &window.h));
                    window.x = middle.x;
                    window.y = middle.y;
                    underTheMiddle += hero.Meets(window) || asker.Meets(window);
                }
            }
            ASSERT_EQ(job.done, 1);
            ASSERT_FALSE(during.empty()) << "no frame showed the scene before its words";
            EXPECT_EQ(FrameDifferences(before, during, hero.x, hero.y, hero.w, hero.h), 0) << "the hero";
            EXPECT_EQ(FrameDifferences(before, during, asker.x, asker.y, asker.w, asker.h), 0) << "the asker";
        }
    }
    EXPECT_GT(underTheMiddle, 0) << "nobody stood where the middle window stands";
    frames.Shutdown();
    FreeEventTable(&gEventTable);
    FreeLoneHeroWorld();
}

// Narration over a scene stands in the middle of the stage, as it always
// did, save where that hides somebody on the stage and the top of the stage
// hides nobody: then at the top. Between the lines of one scene the hero
// and the asker are set down where the case wants them, clear of both
// places, under one of them, or under each, and the next line's window
// stands in the middle or at the top accordingly.
TEST(ScriptFrames, NarrationOverASceneGoesToTheTopOnlyToLeaveSomebodyInSight) {
    SceneFrames scene;
    ASSERT_TRUE(scene.Ready());
    FakeMenuInput& keys = scene.keys;
    HeadlessFrames& frames = scene.frames;
    ShowSceneField(false);
    enum Place { kClear, kUnderTheMiddle, kUnderTheTop };
    struct Case {
        const char* what;
        Place hero, asker;
        int layout;  // 3 the middle, 7 the top
    };
    const Case cases[] = {
        {"nobody under either place", kClear, kClear, 3},
        {"the asker under the top alone", kClear, kUnderTheTop, 3},
        {"the hero under the middle, nobody under the top", kUnderTheMiddle, kClear, 7},
        {"the hero under the middle, the asker under the top", kUnderTheMiddle, kUnderTheTop, 3},
    };
    constexpr int kCases = static_cast<int>(std::size(cases));
    // Each case's narration, of two lines: the window's size, and so where
    // each place stands, is the same for all.
    const std::string first = "道しるべの石に、見慣れぬ紋章が刻まれている。";
    const std::string second = "紋章を調べていたレンジャー　ゼースが、手を止めた。";
    std::string script = "\\ms(6,この紋章は……。)\r\n\\wk";
    for (int k = 0; k < kCases; ++k) script += "\r\n\\ms(0," + first + "@n" + second + ")\r\n\\wk";
    const int size = MessageWindowSizeFor((first + "\r\n" + second).c_str(), MESSAGE_SIZE_AUTO);

    AllocEventTable(&gEventTable, kEventRecordCount);
    EventRecord& record = gEventTable.records[9];
    record.head.stepCount = 1;
    SetEventScripts(&record.steps[0], script.c_str(), "", false);
    record.steps[0].fields.actors[0].kind = 1;
    ResetEventRecords();
    SideEventSlot& slot = gSideEventSlots[0];
    slot.eventNumber = 9;
    slot.state = 2;
    slot.cursor.step = 1;
    slot.cursor.occurrence = 1;  // on the land: a staged scene
    gFieldState.fieldKind = FIELD_OVERLAND;
    gCurrentScene = SCENE_FIELD;
    struct Job {
        SideEventCast cast{};
        int done = 0;
    } job;
    job.cast.actors[0].kind = 1;
    CreateChara(256, 2, &job.cast.actors[0].record, 3, 0);  // the ranger
    ASSERT_EQ(SpawnTask([](void* a) {
                  Job* j = static_cast<Job*>(a);
                  RunSideEventStep(&j->cast, 0, 1, 0);
              },
                        &job, [](void* a) { static_cast<Job*>(a)->done = 1; }, &job),
              1);

    const auto windowAt = [size](int layout) {
        Box b;
        MessagePos corner{};
        EXPECT_TRUE(GetMessageFrameRect(layout, size, 0, &corner, &b.w, &b.h));
        b.x = corner.x;
        b.y = corner.y;
        return b;
    };
    const Box middle = windowAt(3), top = windowAt(7);
    const auto placeOf = [&](const Box& figure) -> int {
        const bool m = figure.Meets(middle), t = figure.Meets(top);
        return m && t ? -1 : m ? kUnderTheMiddle : t ? kUnderTheTop : kClear;
    };
    // The first cell of the grid (but `taken`) where the unit's figure
    // stands as the place asks.
    const auto setDown = [&](int unit, Place place, int taken) {
        for (int cell = 0; cell < kBattleGridCellCount; ++cell) {
            if (cell == taken) continue;
            SetUnitCellAndFacing(unit, cell, Unit(unit).facing);
            ShowUnitSprite(unit);
            if (placeOf(FigureOf(unit)) == place) return cell;
        }
        return -1;
    };

    int opened = 0, openAt = -1;
    bool wasOpen = false;
    for (int n = 0; n < 1200 && !job.done; ++n) {
        SetCurrentFrame(static_cast<uint32_t>(n + 1));
        keys.down.clear();
        if (openAt >= 0 && n == openAt + 10) keys.down = {kEnter};
        PollInput();
        RunTaskRound();
        frames.Present();
        const Sprite* window = GetMessageFrameSprite();
        if (window && !wasOpen) {
            ++opened;
            openAt = n;
        }
        wasOpen = window != nullptr;
        if (!window || n != openAt + 5) continue;
        // The line before each case's: the figures are set down for it. From
        // the second window on, a case's narration.
        const int shown = opened - 2;
        if (shown >= 0 && shown < kCases) {
            const Case& c = cases[shown];
            SCOPED_TRACE(c.what);
            EXPECT_EQ(placeOf(FigureOf(0)), c.hero) << "the hero moved";
            EXPECT_EQ(placeOf(FigureOf(kFirstOpponentUnit)), c.asker) << "the asker moved";
            EXPECT_EQ(GetMessageSizeInUse(), size);
            MessagePos expected{};
            ASSERT_TRUE(GetMessageLayout(c.layout, size, 0, &expected, nullptr));
            int x = 0, y = 0;
            window->GetPosition(&x, &y);
            EXPECT_EQ(x, expected.x);
            EXPECT_EQ(y, expected.y) << "the window belongs " << (c.layout == 3 ? "in the middle" : "at the top");
        }
        const int next = opened - 1;
        if (next < kCases) {
            SCOPED_TRACE(cases[next].what);
            const int heroCell = setDown(0, cases[next].hero, -1);
            ASSERT_GE(heroCell, 0) << "no cell for the hero";
            ASSERT_GE(setDown(kFirstOpponentUnit, cases[next].asker, heroCell), 0) << "no cell for the asker";
        }
    }
    EXPECT_EQ(job.done, 1);
    EXPECT_EQ(opened, kCases + 1);
    frames.Shutdown();
    FreeEventTable(&gEventTable);
    FreeLoneHeroWorld();
}

}  // namespace
