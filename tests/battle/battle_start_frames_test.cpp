// The party at a battle's start, on the screen with the generated pictures:
// recruits of every look their kind may show stand where the battle deploys
// them beside and in front of the hero, and every member still shows a good
// part of its own figure (a recruit twice a man's height once hid the hero
// but for a few pixels). Set VM5_KEEP_FRAMES to a folder to keep the
// pictures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battle_figures.h"
#include "battle/battle_grid.h"
#include "battle/battle_kind.h"
#include "battle/battle_request.h"
#include "battle/battle_state.h"
#include "battle/battle_units.h"
#include "battle/scene_director.h"
#include "field/enemy_groups.h"
#include "field/field_state.h"
#include "gamedata/chara_create.h"
#include "gamedata/game_record.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "platform/task.h"
#include "platform/text_log.h"
#include "support/headless_frames.h"
#include "support/lone_hero.h"
#include "support/test_support.h"
#include "ui/menu_fixture.h"
#include "worldgen/world_fixture.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kDana = 213;  // the town adventurer of every town, in the pictures of its sex

struct StartCase {
    const char* what;
    int type;        // the recruits' kind
    bool female;     // and sex
    int picture[2];  // the pictures creation gave the two
    int kind;        // the battle's kind
    int facing;      // the party's facing on the map
};

class BattleStartFrames : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.Ready());
        ASSERT_TRUE(frames_.Ready());
        ASSERT_TRUE(BuildSampleWorld(Request(2, 2, "7928537392")));
        gGame.animationSpeed = 4;
        SetUpLoneHeroOnOverland();
        CreateChara(kHeroCharaType, 1, GetRosterChara(0), 3, 0);
        EnemyGroup group{};
        group.kind = GROUP_WANDERING;
        CharaRecord monster{};
        CreateChara(0, 2, &monster, 1, 0);
        AddEnemyGroupMember(&group, monster);
        gCurrentEnemyGroup = AddEnemyGroupToList(group);
    }
    void TearDown() override {
        StopFieldSceneDirector();
        Run(2);
        frames_.Shutdown();
        ClearEnemyGroups();
        FreeLoneHeroWorld();
    }

    // The two recruits join, with the tavern's tactics (the default
    // formation, where the battle lines the party up side by side), and the
    // battle's scene starts.
    void Recruit(const StartCase& c) {
        for (int i = 0; i < 2; ++i) {
            const int entry = 10 + i;
            RosterEntry* e = GetRosterEntry(entry);
            e->state = ROSTER_ACTIVE;
            e->tactics.mode = kDefaultTacticsMode;
            e->tactics.value1 = kDefaultTacticsValue;
            e->tactics.value2 = kDefaultTacticsValue;
            GetRosterEntry(0)->tactics = e->tactics;
            CharaRecord* rec = GetRosterChara(entry);
            CreateChara(c.type, 1, rec, 3, 0);
            rec->templ.gender = c.female ? GENDER_FEMALE : GENDER_MALE;
            rec->templ.appearance = static_cast<uint16_t>(c.picture[i]);
            AddPartyMember(CountPartyMembers(), entry);
        }
        for (FieldSceneCast& cast : scene_.cast) cast = {-1, -1, -1, 0};
        scene_.commandWord = DIRECTOR_POSE;
        scene_.battleKind = -1;
        gCurrentScene = SCENE_BATTLE;
        ResetBattleState();
        StartFieldSceneDirector(&scene_);
        Run(30);
    }

    void Run(int n) {
        for (int i = 0; i < n; ++i) {
            SetCurrentFrame(++frame_);
            PollInput();
            RunTaskRound();
            frames_.Present();
        }
    }
    // The units deployed as a battle of that kind deploys them, and shown:
    // all of them, or only `only` (-1: none).
    std::vector<uint16_t> Deployed(const StartCase& c, int only) {
        gBattleKind.kind = static_cast<uint8_t>(c.kind);
        GetBattleLocation().partyFacing = c.facing;
        SRand(5);
        DeployAllUnits();
        for (int u = 0; u < kBattleUnitCount; ++u) {
            HideUnitSprites(u);
            if (!IsUnitSlotEmpty(u) && (only == -2 || u == only)) ShowUnitSprite(u);
        }
        SortUnitSpriteDepth();
        Run(2);
        return frames_.PresentedFrame();
    }

    TempDir dir_;
    CopiedGameRoot root_{dir_ / "game"};
    FakeMenuInput keys_;
    HeadlessFrames frames_{dir_.Path(), {{34, "battle_start.png"}}, &keys_};
    FieldSceneRequest scene_{};
    uint32_t frame_ = 0;
};

// In every case each party member shows at least a quarter of its own
// figure: of the pixels where it differs from the empty field when it
// stands alone, the whole party's picture shows its own.
TEST_F(BattleStartFrames, EveryPartyMemberShowsItsOwnFigure) {
    const StartCase cases[] = {
        {"two Dana women in their second picture, the party facing west: a column", kDana, true, {317, 317},
         BATTLE_PARTY_STEPPED, DIR_WEST},
        {"two Dana women, the party facing east", kDana, true, {2, 317}, BATTLE_PARTY_STEPPED, DIR_EAST},
        {"two Dana women, the party facing north: a row", kDana, true, {317, 2}, BATTLE_PARTY_STEPPED, DIR_NORTH},
        {"two Dana women, the party caught in the middle", kDana, true, {317, 317}, BATTLE_GROUP_STEPPED, DIR_WEST},
        {"two Dana men, facing west", kDana, false, {316, 1}, BATTLE_PARTY_STEPPED, DIR_WEST},
        {"two fairies of the Lhiannan kind in their first picture", 190, true, {47, 47}, BATTLE_PARTY_STEPPED,
         DIR_WEST},
    };
    bool started = false;
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (started) {
            // The next case begins with a new scene.
            StopFieldSceneDirector();
            Run(2);
            ResetParty();
            GetRosterEntry(0)->state = ROSTER_ACTIVE;
            AddPartyMember(0, 0);
        }
        started = true;
        Recruit(c);
        ASSERT_EQ(CountPartyMembers(), 3);
        const std::vector<uint16_t> empty = Deployed(c, -1);
        const std::vector<uint16_t> all = Deployed(c, -2);
        for (int member = 0; member < 3; ++member) {
            const std::vector<uint16_t> alone = Deployed(c, member);
            int own = 0, shown = 0;
            for (size_t i = 128 * kWidth; i < 608 * kWidth; ++i) {
                if (alone[i] == empty[i]) continue;
                ++own;
                shown += all[i] == alone[i];
            }
            ASSERT_GT(own, 0) << "member " << member << " stands on the screen";
            EXPECT_GE(shown * 4, own) << "member " << member << " shows " << shown << " of its " << own << " pixels";
        }
    }
}

}  // namespace
