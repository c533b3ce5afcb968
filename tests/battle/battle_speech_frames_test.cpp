// The members' talk and the farewell on the screen, with the generated
// pictures and fonts: a scene staged by the director on a built world, a
// member's protest in its balloon over the party bar, then the ring about a
// fallen member with its lines. Set VM5_KEEP_FRAMES to a folder to keep the
// pictures.
#include <gtest/gtest.h>

#include <string>

#include "battle/battle_reactions.h"
#include "battle/battle_request.h"
#include "battle/battle_state.h"
#include "battle/battle_units.h"
#include "battle/farewell_scene.h"
#include "battle/scene_director.h"
#include "field/enemy_groups.h"
#include "field/field_state.h"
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
#include "worldgen/world_fixture.h"

namespace {

constexpr int kEnter = 13;

void Speaker(int index, int type, const char* name) {
    CharaRecord* rec = GetRosterChara(index);
    CreateChara(type, 1, rec, 12, 0);
    rec->templ.speechKind = SPEECH_SPEAKS;
    StoreCp932Field(rec->personalName, sizeof rec->personalName, name);
    GetRosterEntry(index)->state = ROSTER_ACTIVE;
    AddPartyMember(CountPartyMembers(), index);
}

TEST(BattleSpeechFrames, AProtestInItsBalloonAndTheFarewellRing) {
    TempDir dir;
    const CopiedGameRoot root(dir / "game");
    ASSERT_TRUE(root.Ready());
    FakeMenuInput keys;
    HeadlessFrames frames(dir.Path(), {{30, "speech_balloon.png"}, {140, "farewell_ring.png"}}, &keys);
    ASSERT_TRUE(frames.Ready());
    ASSERT_TRUE(BuildSampleWorld(Request(0, 2, "0123456789")));
    gGame.messageSpeed = 4;
    gGame.battleMessageSpeed = 4;
    gGame.inputMode = 1;
    SetUpLoneHeroOnOverland();
    CreateChara(kHeroCharaType, 1, GetRosterChara(0), 30, 0);
    StoreCp932Field(GetRosterChara(0)->personalName, sizeof GetRosterChara(0)->personalName, "アレン");
    Speaker(1, 301, "リナ");
    Speaker(2, 302, "ボルド");
    EnemyGroup group{};
    group.kind = GROUP_WANDERING;
    CharaRecord monster{};
    CreateChara(120, 2, &monster, 3, 0);
    AddEnemyGroupMember(&group, monster);
    gCurrentEnemyGroup = AddEnemyGroupToList(group);
    SetTopBarParty();
    SetPartyBarNormal();
    StartTopBar();
    StartPartyBar();

    FieldSceneRequest scene{};
    for (FieldSceneCast& c : scene.cast) c = {-1, -1, -1, 0};
    scene.cast[0] = {1, 0, -1, 0};
    scene.commandWord = DIRECTOR_POSE;
    scene.battleKind = -1;
    gCurrentScene = SCENE_BATTLE;
    ResetBattleState();
    StartFieldSceneDirector(&scene);

    struct Job {
        BattleRequest request{};
        int stage = 0;  // 1 after the protest, 2 after the farewell
    } job;
    job.request.kind = BATTLE_PARTY_STEPPED;
    job.request.result = RESULT_VICTORY;
    ASSERT_EQ(SpawnTask(
                  [](void* a) {
                      Job* j = static_cast<Job*>(a);
                      WaitFrames(20);
                      ProtestFriendlyHit(1);
                      j->stage = 1;
                      WaitFrames(kSpeechTimeout + 40);
                      // Member 2 fell; member 1 held it dear.
                      AddFallenUnit(2, UnitChara(2));
                      AddMournedUnit(2, UnitChara(2));
                      MarkUnitGone(2);
                      GetRosterChara(1)->affinity[2] = 200;
                      PlayFarewellScene(&j->request);
                      j->stage = 2;
                  },
                  &job, nullptr, nullptr),
              1);
    for (uint32_t frame = 1; frame <= 1500 && job.stage < 2; ++frame) {
        SetCurrentFrame(frame);
        keys.down.clear();
        if (frame > 150 && frame % 20 == 0) keys.down = {kEnter};
        PollInput();
        RunTaskRound();
        frames.Present();
    }
    EXPECT_EQ(job.stage, 2);
    EXPECT_EQ(GetRosterMorale(1), 50);
    const std::string log = frames.TakeLog();
    // The protest in the speaker's words (a narrow balloon wraps it), then
    // one of the exchanges of a hero and one companion.
    EXPECT_TRUE(LogHasLine(log, "message", Cp932ToUtf8("は敵じゃな"))) << log;
    const char* const pairLines[] = {"悲しむ暇はない", "こたえて", "しっかり弔って", "時を戻したい", "先へ進もう"};
    int exchanges = 0;
    for (const char* part : pairLines) exchanges += LogHasLine(log, "message", Cp932ToUtf8(part)) ? 1 : 0;
    EXPECT_EQ(exchanges, 1) << log;
    StopFieldSceneDirector();
    frames.Shutdown();
    ClearEnemyGroups();
    FreeLoneHeroWorld();
}

}  // namespace
