// A story scene's cast staged on the field of a world built from a sample
// scenario, on the headless backend with the generated game data: the
// actors stand on the battle grid beside the party, speak in their own
// balloons, and the field comes back whole when the stage ends; the goddess
// speaks over the party alone and her light falls on the hero. Set
// VM5_KEEP_FRAMES to a folder to keep the pictures.
#include "events/story_stage.h"

#include "events/battle_story_hooks.h"
#include "events/blessing_light.h"
#include "events/event_records.h"
#include "events/story_quest.h"
#include "events/story_quests.h"
#include "events/story_scenes.h"
#include "events/story_triggers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "battle/battle_state.h"
#include "battle/battle_units.h"
#include "battle/battle_figures.h"
#include "battle/battle_visuals.h"
#include "field/enemy_groups.h"
#include "field/field_task.h"
#include "field/field_state.h"
#include "gamedata/chara_create.h"
#include "gamedata/game_record.h"
#include "gamedata/item_instances.h"
#include "gamedata/item_lists.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "meta/system_data.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"
#include "platform/task.h"
#include "platform/text_log.h"
#include "support/headless_frames.h"
#include "support/lone_hero.h"
#include "support/test_support.h"
#include "ui/facility_rules.h"
#include "ui/hud_bars.h"
#include "ui/message_window.h"
#include "ui/menu_fixture.h"
#include "scene_field.h"
#include "worldgen/world_fixture.h"
#include "worldgen/world_generator.h"
#include "worldgen/world_map.h"

namespace {

constexpr int kEnter = 13;

class StoryStageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.Ready());
        ASSERT_TRUE(frames_.Ready());
        ASSERT_TRUE(SetUpSceneField());
        ResetEventRecords();
        gBag.ids.clear();
        StoreCp932Field(GetRosterChara(0)->personalName, sizeof GetRosterChara(0)->personalName, "アレン");
        ShowSceneField(false);
    }
    void TearDown() override {
        frames_.Shutdown();
        ResetEventRecords();
        gBag.ids.clear();
        gStoryScenePending = 0;
        ClearEnemyGroups();
        FreeLoneHeroWorld();
    }

    // Runs the scene in a task, pressing Enter now and then, until it ends.
    // keys: pressed one after another before act, on the frames act would be.
    // onFrame runs before each frame.
    void Play(std::function<void()> scene, uint32_t frames = 3000, int act = 0, std::vector<int> keys = {},
              std::function<void()> onFrame = nullptr) {
        struct Job {
            std::function<void()> body;
            int done = 0;
        } job{std::move(scene)};
        ASSERT_EQ(SpawnTask([](void* a) { static_cast<Job*>(a)->body(); }, &job,
                            [](void* a) { static_cast<Job*>(a)->done = 1; }, &job),
                  1);
        for (uint32_t frame = 1; frame <= frames && !job.done; ++frame) {
            SetCurrentFrame(++frame_);
            keys_.down.clear();
            if (frame % 20 == 0) keys_.down = {kEnter};
            if (act && frame % 20 == 10) {
                keys_.down = {keys.empty() ? act : keys.front()};  // a battle's "行動"
                if (!keys.empty()) keys.erase(keys.begin());
            }
            if (onFrame) onFrame();
            PollInput();
            RunTaskRound();
            frames_.Present();
        }
        ASSERT_EQ(job.done, 1) << "the scene did not end";
    }

    TempDir dir_;
    CopiedGameRoot root_{dir_ / "game"};
    FakeMenuInput keys_;
    HeadlessFrames frames_{dir_.Path(), {{12, "story_stage.png"}, {50, "story_spirits.png"}}, &keys_};
    uint32_t frame_ = 0;
};

TEST_F(StoryStageTest, AnActorStandsBesideThePartySpeaksAndTheFieldComesBackWhole) {
    const int groupsBefore = GetEnemyGroupCount();
    gCurrentEnemyGroup = 7;  // whatever the field was meeting stays its own
    struct Seen {
        int handle = 0, scene = 0, director = 0, actorType = -1, heroUnitChara = 0, opponents = 0;
        int castCell = -1;
    } seen;
    Play([&seen] {
        seen.handle = StageStoryActor(110, -1);
        WaitFrames(3);
        seen.scene = gCurrentScene;
        seen.director = IsFieldSceneDirectorRunning();
        seen.actorType = UnitChara(kFirstOpponentUnit) ? UnitChara(kFirstOpponentUnit)->templ.type : -1;
        seen.heroUnitChara = UnitChara(0) == GetRosterChara(0);
        seen.opponents = StoryStageActor(1) && StoryStageActor(2) == nullptr;
        seen.castCell = StoryStageRequest()->cast[0].cell;
        SayOnStage(1, "愚かな者よ！ここに何用じゃ。");
        EndStoryStage(seen.handle);
    });
    EXPECT_NE(seen.handle, 0);
    EXPECT_EQ(seen.scene, SCENE_BATTLE);
    EXPECT_EQ(seen.director, 1);
    EXPECT_EQ(seen.actorType, 110);
    EXPECT_EQ(seen.heroUnitChara, 1);
    EXPECT_EQ(seen.opponents, 1);
    EXPECT_GE(seen.castCell, 0);  // the director told where the actor stands

    // The field is back: no director, no cast, the scene and the group met
    // as they were.
    EXPECT_FALSE(IsFieldSceneDirectorRunning());
    EXPECT_FALSE(IsStoryStageStanding());
    EXPECT_EQ(StoryStageActor(1), nullptr);
    EXPECT_EQ(GetEnemyGroupCount(), groupsBefore);
    EXPECT_EQ(gCurrentScene, SCENE_FIELD);
    EXPECT_EQ(gCurrentEnemyGroup, 7);
    const std::string log = frames_.TakeLog();
    EXPECT_TRUE(LogHasLine(log, "message", Cp932ToUtf8("愚かな者よ"))) << log;
}

TEST_F(StoryStageTest, ACastKeepsItsEmptyPlacesAndARosterActorIsACopy) {
    GetRosterEntry(3)->state = ROSTER_ACTIVE;
    CreateChara(230, 1, GetRosterChara(3), 5, 0);
    struct Seen {
        int types[5] = {-1, -1, -1, -1, -1};
        int firstHandle = 0, secondHandle = 0, staleEnd = 0;
        bool copy = false;
        int rosterType = -1;
    } seen;
    Play([&seen] {
        const int spirits[3] = {231, -1, 233};
        seen.firstHandle = StageStoryCast(spirits, 3);
        WaitFrames(2);
        for (int place = 1; place <= 5; ++place)
            seen.types[place - 1] = StoryStageActor(place) ? StoryStageActor(place)->templ.type : -1;
        // Staging again ends the stage standing; its old handle ends nothing.
        seen.secondHandle = StageStoryActor(-1, 3);
        WaitFrames(2);
        EndStoryStage(seen.firstHandle);
        seen.staleEnd = IsStoryStageStanding();
        seen.copy = StoryStageActor(1) != GetRosterChara(3);
        seen.rosterType = StoryStageActor(1) ? StoryStageActor(1)->templ.type : -1;
        EndStoryStage(seen.secondHandle);
    });
    EXPECT_EQ(seen.types[0], 231);
    EXPECT_EQ(seen.types[1], -1);
    EXPECT_EQ(seen.types[2], 233);
    EXPECT_EQ(seen.types[3], -1);
    EXPECT_NE(seen.secondHandle, seen.firstHandle);
    EXPECT_EQ(seen.staleEnd, 1);
    EXPECT_TRUE(seen.copy);
    EXPECT_EQ(seen.rosterType, 230);
    EXPECT_FALSE(IsStoryStageStanding());
    EXPECT_EQ(GetEnemyGroupCount(), 0);
}

TEST_F(StoryStageTest, TheThreeSpiritsStandOnTheStageAndTheirSummonerBecomesAnElementalist) {
    GetRosterEntry(1)->state = ROSTER_ACTIVE;
    CreateChara(300, 1, GetRosterChara(1), 9, 0);
    StoreCp932Field(GetRosterChara(1)->personalName, sizeof GetRosterChara(1)->personalName, "ミリア");
    AddPartyMember(1, 1);
    ApplyGiftChoice(2, 1);
    gStoryQuest.q2Member = 1;
    const int spirits[3] = {232, 230, 231};
    for (int k = 0; k < 3; ++k) gStoryQuest.q2Spirits[k] = spirits[k];
    gStoryScenePending = 0;
    CheckAfterBattleStoryScenes();
    ASSERT_EQ(GetPendingStoryScene(), 1);
    int standing = 0;
    Play([&standing] {
        struct Watch {
            int* standing;
            int done = 0;
        } watch{&standing};
        // Counts the spirits on the stage while the scene speaks.
        SpawnTask(
            [](void* a) {
                Watch* w = static_cast<Watch*>(a);
                for (int frame = 0; frame < 400 && !w->done; ++frame) {
                    int n = 0;
                    for (int u = kFirstOpponentUnit; u < kFirstOpponentUnit + 3; ++u)
                        n += !IsUnitSlotEmpty(u) && UnitChara(u) && UnitChara(u)->templ.type >= 230 &&
                             UnitChara(u)->templ.type <= 233;
                    if (n > *w->standing) *w->standing = n;
                    WaitFrames(1);
                }
            },
            &watch, nullptr, nullptr);
        RunPendingStoryScene(0, nullptr);
        watch.done = 1;
        WaitFrames(1);
    });
    EXPECT_EQ(standing, 3);
    const CharaRecord* rec = GetRosterChara(1);
    EXPECT_EQ(rec->templ.type, 244);
    EXPECT_EQ(rec->templ.level, 9);
    EXPECT_EQ(GetRosterSpellSlot1(1), 59);  // wind, fire, water: their gifts in that order
    EXPECT_EQ(GetRosterSpellSlot2(1), 57);
    EXPECT_EQ(GetRosterSpellSlot3(1), 58);
    EXPECT_EQ(gGame.storyQuestClosed, 1);
    EXPECT_FALSE(IsStoryStageStanding());
    const std::string log = frames_.TakeLog();
    EXPECT_TRUE(LogHasLine(log, "top strip", Cp932ToUtf8("シルフ"))) << log;
    EXPECT_TRUE(LogHasLine(log, "message", Cp932ToUtf8("気まぐれな風の心")));
    EXPECT_TRUE(LogHasLine(log, "message", Cp932ToUtf8("……感じる"))) << log;
}

TEST_F(StoryStageTest, TheStonesAwakenTheDragonOnTheMountainsAndTheDarkFangMakesItAHellDragon) {
    GetRosterEntry(1)->state = ROSTER_ACTIVE;
    CreateChara(228, 1, GetRosterChara(1), 7, 0);
    GetRosterChara(1)->templ.speechKind = SPEECH_SPEAKS;  // a puppy that has learnt to speak
    AddPartyMember(1, 1);
    ApplyGiftChoice(4, 1);
    gStoryQuest.q4Member = 1;
    gStoryQuest.q4DragonStones[5] = 1;
    std::vector<int32_t> stones;
    for (int k = 0; k < 8; ++k) {
        stones.push_back(CreateStockItemInstance(6, 263 + k));
        AddBagItem(stones.back());
    }
    int mountX = -1, mountY = -1, plainX = -1, plainY = -1;
    for (int y = 0; y < gWorldMap.rec.height; ++y)
        for (int x = 0; x < gWorldMap.rec.width; ++x) {
            if (mountX < 0 && IsWorldTerrain31(x, y)) mountX = x, mountY = y;
            if (plainX < 0 && IsWorldPlain(x, y)) plainX = x, plainY = y;
        }
    ASSERT_GE(mountX, 0);
    ASSERT_GE(plainX, 0);
    gFieldState.overlandX = plainX;
    gFieldState.overlandY = plainY;
    EXPECT_FALSE(IsDragonAwakeningDue());  // not on the mountains
    gFieldState.overlandX = mountX;
    gFieldState.overlandY = mountY;
    EXPECT_TRUE(IsDragonAwakeningDue());
    RemoveBagItem(stones[7]);
    EXPECT_FALSE(IsDragonAwakeningDue());  // all eight or nothing
    AddBagItem(stones[7]);
    AddBagItem(CreateStockItemInstance(GetItemRowKind(480, 1), 480));  // the dark fang

    gStoryScenePending = 0;
    CheckFieldStoryScenes();
    ASSERT_EQ(gPendingStoryScene.kind, STORY_SCENE_DRAGON);
    Play([] { RunPendingStoryScene(0, nullptr); });
    EXPECT_EQ(GetRosterChara(1)->templ.type, 381);
    EXPECT_EQ(GetRosterChara(1)->templ.level, 7);
    EXPECT_EQ(BeginBagList(), 1);  // the stones are gone, the fang stays
    EXPECT_EQ(gGame.storyQuestClosed, 1);
    const std::string log = frames_.TakeLog();
    EXPECT_TRUE(LogHasLine(log, "message", Cp932ToUtf8("暗黒の牙から"))) << log;
}

// The beast with its chain in the party, wild enough to break out at the next
// step: the hero at heroLevel, the beast at beastLevel.
void SetUpWildBeast(int heroLevel, int beastLevel) {
    CreateChara(kHeroCharaType, 1, GetRosterChara(0), heroLevel, 0);
    GetRosterEntry(1)->state = ROSTER_ACTIVE;
    CreateChara(263, 1, GetRosterChara(1), beastLevel, 0);
    StoreCp932Field(GetRosterChara(1)->personalName, sizeof GetRosterChara(1)->personalName, "ギン");
    AddPartyMember(1, 1);
    ApplyGiftChoice(6, 1);
    EquipRoster4(1, CreateStockItemInstance(GetItemRowKind(479, 1), 479));  // the chain
    gStoryQuest.q6Member = 1;
    gStoryQuest.q6Wildness = 101;
    gStoryScenePending = 0;
    CheckFieldStoryScenes();
}

TEST_F(StoryStageTest, TheWildBeastKilledInItsBattleComesBackInItsOldForm) {
    // A hero far above the beast: its first blow takes the Fenrir from full
    // hit points to none, never through a fifth of them.
    SetUpWildBeast(40, 3);
    ASSERT_EQ(GetPendingStoryScene(), 1);
    ASSERT_EQ(gPendingStoryScene.kind, STORY_SCENE_BEAST);
    const int32_t chain = GetRosterEquip4(1);
    ASSERT_GE(chain, 0);
    Play([] { RunPendingStoryScene(0, nullptr); }, 20000, 'J');
    EXPECT_EQ(gGameOverFlag, 0);
    EXPECT_EQ(gStoryQuest.q6Member, kNoQuestMember);
    EXPECT_EQ(gStoryQuest.finished, 1);
    EXPECT_EQ(gGame.storyQuestClosed, 1);
    EXPECT_EQ(GetEnemyGroupCount(), 0);
    // The record kept aside before the change comes back, name and all; the
    // chain stays broken.
    EXPECT_NE(FindPartySlot(1), kPartySlotEmpty);
    EXPECT_EQ(GetRosterChara(1)->templ.type, 263);
    EXPECT_EQ(GetRosterChara(1)->templ.level, 3);
    EXPECT_EQ(Cp932FieldText(GetRosterChara(1)->personalName, kCharaNameSize), "ギン");
    EXPECT_LT(GetRosterEquip4(1), 0);
    EXPECT_EQ(GetItemState(chain), 0);
    const std::string log = frames_.TakeLog();
    EXPECT_TRUE(LogHasLine(log, "message", Cp932ToUtf8("懐柔の鎖は砕け散った"))) << log;
    EXPECT_TRUE(LogHasLine(log, "title strip", Cp932ToUtf8("フェンリルは倒れた！"))) << log;
    EXPECT_FALSE(LogHasLine(log, "message", Cp932ToUtf8("すまない"))) << log;
}

TEST_F(StoryStageTest, TheWildBeastBroughtBelowAFifthOfItsHitPointsIsCalmedAndRejoinsInItsTrueForm) {
    SetUpWildBeast(60, 20);
    struct SeenBits {
        uint8_t bits[kZukanSeenBytes] = {};
        uint8_t* const saved = gZukanSeenBits;
        SeenBits() { gZukanSeenBits = bits; }
        ~SeenBits() { gZukanSeenBits = saved; }
    } seenBits;
    const uint32_t clockBefore = gGame.clock;
    // The party only defends ("全体命令", "防御", then "行動"): the wound is
    // the test's own, one hit point below a fifth of the Fenrir's maximum, so
    // that nothing of the party's can kill it before the turn's end calms it.
    struct Seen {
        int wounded = 0, max = 0;
    } seen;
    Play([] { RunPendingStoryScene(0, nullptr); }, 20000, 'J', {'K', 'K'}, [&seen] {
        if (seen.wounded || !IsBeastQuestRunning() || IsUnitSlotEmpty(kFirstOpponentUnit)) return;
        CharaRecord* beast = UnitChara(kFirstOpponentUnit);
        if (!beast || beast->templ.type != 382) return;
        seen.max = beast->curStats[STAT_MAX_HP];
        beast->curStats[STAT_HP] = static_cast<uint16_t>((seen.max - 1) / 5);
        seen.wounded = 1;
    });
    ASSERT_EQ(seen.wounded, 1);
    ASSERT_GT(seen.max, 5);
    EXPECT_EQ(gGameOverFlag, 0);
    // Calmed: it comes back in its true form, the Fenrir, at its level and
    // under the kind's name instead of the one the tamed beast bore; the
    // form has been seen.
    ASSERT_NE(FindPartySlot(1), kPartySlotEmpty);
    const CharaRecord* beast = GetRosterChara(1);
    EXPECT_EQ(beast->templ.type, 382);
    EXPECT_EQ(beast->templ.level, 20);
    EXPECT_EQ(Cp932FieldText(beast->personalName, kCharaNameSize), "フェンリル");
    EXPECT_TRUE(IsBeastForm(1));
    EXPECT_EQ(IsZukanSeen(382, 374), 1);
    EXPECT_LT(GetRosterEquip4(1), 0);
    // The quest is over; the group it was fought as is gone and the clock
    // moved on by the battle's turns.
    EXPECT_EQ(gStoryQuest.q6Member, kNoQuestMember);
    EXPECT_EQ(gStoryQuest.finished, 1);
    EXPECT_EQ(gGame.storyQuestClosed, 1);
    EXPECT_EQ(GetBeastQuestTarget(), 0);
    EXPECT_EQ(IsBeastQuestRunning(), 0);
    EXPECT_EQ(GetEnemyGroupCount(), 0);
    EXPECT_GT(static_cast<uint32_t>(gGame.clock), clockBefore);
    const std::string log = frames_.TakeLog();
    EXPECT_TRUE(LogHasLine(log, "message", Cp932ToUtf8("私は…そうか……"))) << log;
    EXPECT_FALSE(LogHasLine(log, "title strip", Cp932ToUtf8("フェンリルは倒れた！"))) << log;
}

// --- The goddess and her light ----------------------------------------------------------

constexpr int kKeypad1 = 97;
constexpr int kKeypad9 = 105;
constexpr int kBlessingButtonCell = 2900;  // the key-hint button of choice 1

// What the screen showed of the light, frame by frame.
struct LightSeen {
    struct Sparkle {
        int x, y;
        uint32_t first, last;
    };
    std::vector<Sparkle> sparkles;  // in the order they appeared
    uint32_t shineFirst = 0, shineLast = 0, glowFirst = 0, glowLast = 0;
    int shineX = -1, shineY = -1, glowX = -1, glowY = -1;
    uint32_t fadeFirst = 0;   // the first frame of the fade to white
    uint32_t backFirst = 0;   // the first frame of the fade back
    uint32_t whiteFrame = 0;  // the first frame shown all white
    bool plainAfter = false;  // no fade at the end

    void Look(const Renderer& renderer, uint32_t frame, const std::vector<uint16_t>& shown) {
        std::vector<std::pair<int, int>> standing;
        for (ListNode* n = renderer.Elements().head; n; n = n->next) {
            const auto* e = static_cast<const SpriteElement*>(n->payload);
            if (e->state != 0) continue;
            if (e->cell == kBlessingShineCell) {
                if (!shineFirst) shineFirst = frame, shineX = e->x, shineY = e->y;
                shineLast = frame;
            } else if (e->cell == kBlessingGlowCell) {
                if (!glowFirst) glowFirst = frame, glowX = e->x, glowY = e->y;
                glowLast = frame;
            } else if (e->cell == kBlessingSparkleCell) {
                standing.push_back({e->x, e->y});
            }
        }
        // A sparkle is new when none stood there the frame before.
        for (const auto& [x, y] : standing) {
            Sparkle* known = nullptr;
            for (Sparkle& s : sparkles)
                if (s.x == x && s.y == y && s.last + 1 == frame) known = &s;
            if (known)
                known->last = frame;
            else
                sparkles.push_back({x, y, frame, frame});
        }
        const int routine = renderer.FadeActive() ? renderer.Fade().routine : FADE_NONE;
        if (routine == FADE_TO_WHITE && !fadeFirst) fadeFirst = frame;
        if (routine == FADE_FROM_WHITE && !backFirst) backFirst = frame;
        if (!whiteFrame && !shown.empty() &&
            std::all_of(shown.begin(), shown.end(), [](uint16_t p) { return p == 0xFFFF; }))
            whiteFrame = frame;
        plainAfter = !renderer.FadeActive();
    }
};

class GoddessTest : public StoryStageTest {
protected:
    // Runs the body in a task and looks at every frame; `keyFor` answers the
    // key held down on a frame (0 none).
    void Watch(std::function<void()> body, std::function<int(uint32_t)> keyFor, LightSeen* seen,
               uint32_t frames = 3000) {
        struct Job {
            std::function<void()> body;
            int done = 0;
        } job{std::move(body)};
        ASSERT_EQ(SpawnTask([](void* a) { static_cast<Job*>(a)->body(); }, &job,
                            [](void* a) { static_cast<Job*>(a)->done = 1; }, &job),
                  1);
        for (uint32_t frame = 1; frame <= frames && !job.done; ++frame) {
            SetCurrentFrame(++frame_);
            keys_.down.clear();
            if (const int key = keyFor(frame)) keys_.down = {key};
            PollInput();
            RunTaskRound();
            frames_.Present();
            seen->Look(frames_.GetRenderer(), frame, frames_.PresentedFrame());
        }
        ASSERT_EQ(job.done, 1) << "the scene did not end";
    }
    bool BlessingsOffered() {
        for (ListNode* n = frames_.GetRenderer().Elements().head; n; n = n->next)
            if (static_cast<const SpriteElement*>(n->payload)->cell == kBlessingButtonCell) return true;
        return false;
    }
};

// The prayer names the hero: "…肉体を、" and "Ｓｏｒａに授けたまえ…。" fill
// 42 bytes of the window's 40, and its wrap put "Ｓｏｒ / ａに授けたまえ". The
// line breaks after the comma instead, and the window adds no break.
TEST_F(GoddessTest, ThePrayerBreaksAfterItsCommaWhateverTheHerosName) {
    StoreCp932Field(GetRosterChara(0)->personalName, sizeof GetRosterChara(0)->personalName, "Ｓｏｒａ");
    std::string prayer, shown;
    LightSeen seen;
    bool chosen = false;
    Watch([] { PlayGoddessScene(); },
          [&](uint32_t frame) {
              if (const MessageRequest* open = GetOpenMessageRequest();
                  open && open->text && std::string(open->text).find("授けたまえ") != std::string::npos) {
                  prayer = open->text;
                  shown = MessageWindowText(open->text, open->size);
              }
              if (!chosen && BlessingsOffered()) {
                  chosen = true;
                  return kKeypad1;  // 剛健
              }
              return frame % 20 == 0 ? kEnter : 0;
          },
          &seen);
    EXPECT_EQ(Cp932ToUtf8(prayer), Cp932ToUtf8("邪悪な影をも打ち倒す剛健な肉体を、\r\nＳｏｒａに授けたまえ…。"));
    EXPECT_EQ(Cp932ToUtf8(shown), Cp932ToUtf8(prayer));
}

// Seeded with 1 the stream begins 41, 18467, 6334, 26500, 19169, 15724, 11478,
// 29358, 26962, 24464, 5705, 28145, 23281, 16827, 9961, 491. The first
// sparkle comes at once from the first two: (41 % 864, 18467 % 320 + 150).
// Then each frame draws its chance: 6334, 26500, 19169 and 15724 are no
// multiples of 3, 11478 is, so five frames on the next sparkle takes 29358
// and 26962: (846, 232); 24464, 5705, 28145 and 23281 fail, 16827 passes,
// and five frames later the third stands at (9961 % 864, 491 % 320 + 150).
TEST_F(GoddessTest, TheLightFallsInTheOrderOfItsDraws) {
    int heroX = 0, heroY = 0;
    LightSeen seen;
    Watch(
        [&heroX, &heroY] {
            const int stage = StageStoryActor(-1, -1);
            WaitFrames(2);
            UnitEffectPoint(0, &heroX, &heroY);
            SRand(1);
            RunBlessingLight();
            FadeBackFromWhite();
            EndStoryStage(stage);
        },
        [](uint32_t) { return 0; }, &seen);

    // The shine on the hero for 35 frames, then the sparkles.
    EXPECT_EQ(seen.shineX, heroX);
    EXPECT_EQ(seen.shineY, heroY);
    EXPECT_EQ(seen.shineLast - seen.shineFirst + 1, 35u);
    ASSERT_EQ(seen.sparkles.size(), 32u);
    const uint32_t start = seen.sparkles[0].first;
    EXPECT_EQ(start, seen.shineLast + 1);
    const struct {
        int x, y;
        uint32_t after;
    } expected[] = {{41, 377, 0}, {846, 232, 5}, {457, 321, 10}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(seen.sparkles[i].x, expected[i].x) << i;
        EXPECT_EQ(seen.sparkles[i].y, expected[i].y) << i;
        EXPECT_EQ(seen.sparkles[i].first - start, expected[i].after) << i;
    }
    uint32_t lastGone = 0;
    for (const auto& s : seen.sparkles) {
        EXPECT_EQ(s.last - s.first + 1, 32u) << s.x << "," << s.y;
        EXPECT_GE(s.y, 150);
        EXPECT_LT(s.y, 470);
        EXPECT_LT(s.x, 864);
        lastGone = std::max(lastGone, s.last);
    }
    // When the last is gone the hero glows for 32 frames, then the screen
    // turns white (16 frames of two levels) and comes back.
    EXPECT_EQ(seen.glowFirst, lastGone + 1);
    EXPECT_EQ(seen.glowX, heroX);
    EXPECT_EQ(seen.glowLast - seen.glowFirst + 1, 32u);
    EXPECT_EQ(seen.fadeFirst, seen.glowLast + 1);
    EXPECT_EQ(seen.backFirst, seen.fadeFirst + 16);
    EXPECT_EQ(seen.whiteFrame, seen.backFirst);
    EXPECT_TRUE(seen.plainAfter);
}

// A key finishes the fade to white at once; without one it takes its 16
// frames.
TEST_F(GoddessTest, AKeyFinishesTheFadeToWhiteAtOnce) {
    LightSeen seen;
    uint32_t pressedAt = 0;
    Watch(
        [] {
            const int stage = StageStoryActor(-1, -1);
            WaitFrames(2);
            RunBlessingLight();
            FadeBackFromWhite();
            EndStoryStage(stage);
        },
        [&seen, &pressedAt](uint32_t frame) {
            if (seen.fadeFirst && !pressedAt) pressedAt = frame;
            return frame == pressedAt ? kEnter : 0;
        },
        &seen);
    ASSERT_NE(seen.fadeFirst, 0u);
    ASSERT_NE(seen.backFirst, 0u);
    // Down on one frame, let go on the next: the fade back begins then.
    EXPECT_LE(seen.backFirst, pressedAt + 2);
    EXPECT_EQ(seen.whiteFrame, seen.backFirst);
    EXPECT_TRUE(seen.plainAfter);
}

// The goddess speaks over the party standing on the field of its place. A
// blessing draws its eight values first; the light's draws follow them, and
// the closing line comes once the screen is back. "なし" brings no light.
TEST_F(GoddessTest, SheSpeaksOverThePartyAndHerLightFallsOnlyForABlessing) {
    const int heroType = GetRosterChara(0)->templ.type;
    for (const int key : {kKeypad1, kKeypad9}) {
        SCOPED_TRACE(key);
        gGame.statusNumbersShown = 0;
        LightSeen seen;
        struct {
            int staged = 0, scene = 0, heroStands = 0;
        } during;
        uint32_t chosenAt = 0;
        Watch([] { PlayGoddessScene(); },
              [&](uint32_t frame) {
                  if (!during.staged && GetOpenMessageRequest()) {
                      during.staged = IsStoryStageStanding();
                      during.scene = gCurrentScene;
                      Sprite* body = nullptr;
                      GetUnitSprites(0, &body, nullptr);
                      during.heroStands = UnitChara(0) == GetRosterChara(0) && body && body->Element();
                  }
                  if (!chosenAt && BlessingsOffered()) {
                      chosenAt = frame;
                      SRand(1);
                      return key;
                  }
                  return frame % 20 == 0 ? kEnter : 0;
              },
              &seen);
        EXPECT_EQ(during.staged, 1);
        EXPECT_EQ(during.scene, SCENE_BATTLE);
        EXPECT_EQ(during.heroStands, 1);
        EXPECT_FALSE(IsStoryStageStanding());
        EXPECT_EQ(gCurrentScene, SCENE_FIELD);
        EXPECT_EQ(gGame.statusNumbersShown, 1);
        EXPECT_TRUE(seen.plainAfter);
        if (key == kKeypad9) {
            EXPECT_EQ(seen.shineFirst, 0u);
            EXPECT_TRUE(seen.sparkles.empty());
            EXPECT_EQ(seen.fadeFirst, 0u);
            continue;
        }
        // The eight parities of 41 ... 29358 went to the blessing (剛健:
        // 8+4+1, 1+1, 2, 7, 2+1, 3, 3, 2); the light starts at 26962.
        const uint8_t row[8] = {13, 2, 2, 7, 3, 3, 3, 2};
        EXPECT_EQ(std::memcmp(row, GetRosterChara(0)->templ.growth, sizeof row), 0);
        EXPECT_EQ(GetRosterChara(0)->templ.type, heroType);
        ASSERT_EQ(seen.sparkles.size(), 32u);
        EXPECT_EQ(seen.sparkles[0].x, 26962 % 864);
        EXPECT_EQ(seen.sparkles[0].y, 24464 % 320 + 150);
        EXPECT_NE(seen.whiteFrame, 0u);
    }
    const std::string log = frames_.TakeLog();
    EXPECT_TRUE(LogHasLine(log, "message", Cp932ToUtf8("まずは城へとお向かい下さい"))) << log;
}

}  // namespace
