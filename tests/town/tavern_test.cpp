// The tavern's recruiting and parting as the player goes through them by
// keys: a full party makes room through the dismissal, the member sent away
// takes a table (or leaves by the door when every table is taken), and the
// joining itself: purse, feelings, the chronicle. And the bar's drinks.
#include <cstring>
#include <functional>

#include "camp/departure_walk.h"
#include "gamedata/game_record.h"
#include "meta/chronicle.h"
#include "platform/game_rand.h"
#include "platform/sprite.h"
#include "town/facilities.h"
#include "town/facility_modes.h"
#include "town/facility_visit.h"
#include "town/party_joining.h"
#include "town/tavern.h"
#include "town/tavern_bar.h"
#include "town/town_fixture.h"
#include "ui/message_window.h"
#include "ui/prompt_window.h"
#include "worldgen/world_map.h"

namespace {

constexpr int kRecruit = 20;    // the willing adventurer of the tavern
constexpr int kLeaver = 12;     // the member sent away (party slot 2)
constexpr int kPresentSeed = 1;
constexpr int kTables[kLineupCellCount] = {89, 91, 120, 122, 124, 137, 139, 168, 170, 172};

class TavernTest : public TownTest {
protected:
    void SetUp() override {
        TownTest::SetUp();
        gGame.clock = 400;  // evening: the tavern is open
        gGame.autoSave = 0;
        Member(0, "勇者");
        for (int slot = 1; slot < kPartySlotCount; ++slot) Member(slot, kNames[slot], 5, 100, 10 + slot);
        for (int slot = 0; slot < kPartySlotCount; ++slot) GetPartyChara(slot)->affinity[0] = 100;
        Adventurer(kRecruit, 100);
    }
    void TearDown() override {
        DestroyAdventurerFigures();
        DestroyPartyFigures();
        TownTest::TearDown();
    }

    // An adventurer living in the town, with that affinity toward everyone;
    // above the hero's level, so that the tavern keeps its numbers.
    static CharaRecord* Adventurer(int roster, int affinity) {
        RosterEntry* entry = GetRosterEntry(roster);
        entry->state = ROSTER_ACTIVE;
        entry->subState = 4;
        entry->locationKind = kRosterLocationTown;
        entry->town = 0;
        entry->partyMark = 0;
        CharaRecord& rec = entry->chara;
        rec = CharaRecord{};
        rec.serial = roster + 1;
        rec.templ.type = static_cast<uint16_t>(100 + roster);
        rec.templ.level = 50;
        rec.templ.speechKind = SPEECH_SPEAKS;
        rec.templ.dislikedType = kNoCharaType;
        StoreCp932Field(rec.personalName, kCharaNameSize, "旅人");
        for (int i = 0; i < kStatBlockSize; ++i) rec.baseStats[i] = 100;
        rec.morale = 100;
        for (int i = 0; i < kEquipSlotCount; ++i) rec.equip[i] = kEmptySlot;
        rec.mainWeaponMemo = kEmptySlot;
        for (int i = 0; i < kSpellScrollSlotCount; ++i) rec.spellScroll[i] = kEmptySlot;
        for (int i = 0; i < kToolSlotCount; ++i) rec.tools[i] = kEmptySlot;
        std::memset(rec.affinity, affinity, sizeof rec.affinity);
        RecalcCharaStats(&rec);
        RestoreCharaFully(&rec);
        return &rec;
    }

    void StartTavern() {
        visit_ = FacilityRequest{4600, 1};
        gFacilityMode = 4600;
        StartTavernVisit(&visit_);
        ASSERT_TRUE(RunUntil([] { return MenuShown(); }));
        Frames(3);
    }
    // Frames until the text has been shown `times` times, then the key.
    void AnswerWhenShown(const char* text, int key, int times = 1) {
        ASSERT_TRUE(RunUntil([&] { return CountShown(text) >= times; })) << Cp932ToUtf8(text) << ReadFileText(dir_ / "shown.log");
        Frames(2);
        Press(key);
        Frames(2);
    }
    // Enter now and then, until `done` holds.
    bool ConfirmUntil(const std::function<bool()>& done, int limit = 3000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            if (i % 4 == 3)
                Release({kVkEnter});
            else
                Idle();
            RunTaskRound();
            TakeSounds();
        }
        return done();
    }
    // The tavern's own menu, with no window of another screen open.
    static bool MenuShown() {
        return gMenuWidgets.buttons[9] != nullptr && IsMessageWindowClosed() && !IsPromptWindowOpen();
    }
    static bool InParty(int roster) { return FindPartySlot(roster) != kPartySlotEmpty; }
    static bool IsTable(int cell) {
        for (int t : kTables)
            if (t == cell) return true;
        return false;
    }
    // Recruiting by keys: the call, the offer taken, and in a full party the
    // member of party slot 2 sent away.
    void RecruitMakingRoom() {
        Press(NumKey(2));
        AnswerWhenShown("一緒に冒険に出る者は", kVkEnter);
        AnswerWhenShown("仲間に加えますか？", NumKey(1));
        AnswerWhenShown("誰をパーティーから外しますか？", NumKey(3));
        // The question of the status page (the choosing prompt holds it too).
        AnswerWhenShown("パーティーから外しますか？", NumKey(1), 2);
        ASSERT_TRUE(ConfirmUntil([] { return InParty(kRecruit) && MenuShown(); }));
        Frames(3);
    }
    void Leave() {
        Frames(3);
        Press(NumKey(9));
        ASSERT_TRUE(RunUntil([&] { return visit_.running == 0; }));
    }

    static constexpr const char* kNames[kPartySlotCount] = {"", "アル", "ベル", "カイ", "ドナ"};
    FacilityRequest visit_{};
    ScopedGameRoot root_{dir_.Path()};  // the chronicle notes the joining and the parting
};

TEST_F(TavernTest, AFullPartyMakesRoomAndTheMemberSentAwayTakesATable) {
    StartTavern();
    ASSERT_GE(FindInLineup(kRecruit), 0) << "the willing adventurer stayed away";
    RecruitMakingRoom();

    const uint32_t expected[kPartySlotCount] = {0, 11, 13, 14, kRecruit};
    for (int slot = 0; slot < kPartySlotCount; ++slot) EXPECT_EQ(GetPartyMember(slot), expected[slot]) << slot;
    const int entry = FindInLineup(kLeaver);
    ASSERT_GE(entry, 0);
    EXPECT_TRUE(IsTable(gTavernLineup.cell[entry]));
    EXPECT_EQ(FindInLineup(kRecruit), -1);
    EXPECT_EQ(gTavernLineup.lastParted, kLeaver);
    // The one who left is not offered again in this visit.
    int32_t willing[kLineupSize];
    EXPECT_EQ(ListWillingCandidates(willing), 0);
    // Whoever stood behind the leaver closed up: the figure of party slot 3
    // stands on the cell of slot 3, the newcomer on the last one.
    for (int slot : {2, 3, 4}) {
        int x = 0, y = 0, fx = 0, fy = 0, body = 0, shadow = 0, size = 0;
        ASSERT_NE(*PartyFigureBody(slot), nullptr) << slot;
        (*PartyFigureBody(slot))->GetPosition(&x, &y);
        ASSERT_TRUE(GetFigureCells(static_cast<int>(GetPartyMember(slot)), &body, &shadow, &size));
        FloorCellPoint(PartyFloorCell(slot), size, &fx, &fy);
        EXPECT_EQ(x, fx) << slot;
        EXPECT_EQ(y, fy) << slot;
    }
    Leave();
}

TEST_F(TavernTest, WithEveryTableTakenTheMemberSentAwayGoesOutOfTheDoor) {
    // Seven adventurers who would never join fill the other tables (with a
    // random stream that keeps the willing one in).
    for (int roster = 21; roster <= 27; ++roster) Adventurer(roster, 0);
    SRand(kPresentSeed);
    const int spritesBefore = LiveSpriteCount();
    StartTavern();
    ASSERT_EQ(gTavernLineup.count, kLineupSize);
    ASSERT_GE(FindInLineup(kRecruit), 0);
    RecruitMakingRoom();

    EXPECT_FALSE(InParty(kLeaver));
    EXPECT_EQ(FindInLineup(kLeaver), -1);
    EXPECT_EQ(gTavernLineup.count, kLineupSize - 1);  // the recruit's table is free
    Leave();
    // Nobody's figure is left behind: the walker at the door went with it.
    EXPECT_EQ(LiveSpriteCount(), spritesBefore);
}

TEST_F(TavernTest, APartingMemberTakesATableAndIsNotOfferedAgain) {
    // A member who likes the hero too much refuses first; the parting ends.
    GetPartyChara(2)->affinity[0] = 170;
    StartTavern();
    Press(NumKey(4));
    AnswerWhenShown("誰をパーティーから外しますか？", NumKey(3));
    AnswerWhenShown("パーティーから外しますか？", NumKey(1), 2);
    ASSERT_TRUE(ConfirmUntil([] { return MenuShown(); }));
    Frames(3);
    EXPECT_TRUE(InParty(kLeaver));
    EXPECT_EQ(FindInLineup(kLeaver), -1);

    GetPartyChara(2)->affinity[0] = 100;
    Press(NumKey(4));
    AnswerWhenShown("誰をパーティーから外しますか？", NumKey(3), 2);
    AnswerWhenShown("パーティーから外しますか？", NumKey(1), 4);
    ASSERT_TRUE(ConfirmUntil([] { return !InParty(kLeaver) && MenuShown(); }));
    EXPECT_EQ(CountPartyMembers(), 4);
    EXPECT_EQ(GetPartyMember(2), 13u);
    const int entry = FindInLineup(kLeaver);
    ASSERT_GE(entry, 0);
    EXPECT_TRUE(IsTable(gTavernLineup.cell[entry]));
    int32_t willing[kLineupSize];
    const int n = ListWillingCandidates(willing);
    for (int i = 0; i < n; ++i) EXPECT_NE(willing[i], kLeaver);
    Leave();
}

TEST_F(TavernTest, BackingOutOfTheDismissalOffersTheSameAdventurerAgain) {
    StartTavern();
    ASSERT_GE(FindInLineup(kRecruit), 0);
    Press(NumKey(2));
    AnswerWhenShown("一緒に冒険に出る者は", kVkEnter);
    AnswerWhenShown("仲間に加えますか？", NumKey(1));
    AnswerWhenShown("誰をパーティーから外しますか？", NumKey(9));
    // The offer comes back; declining it ends the recruiting.
    AnswerWhenShown("仲間に加えますか？", NumKey(2), 2);
    ASSERT_TRUE(RunUntil([] { return MenuShown(); }));
    EXPECT_EQ(CountShown("誰をパーティーから外しますか？"), 1);
    EXPECT_EQ(CountPartyMembers(), kPartySlotCount);
    EXPECT_FALSE(InParty(kRecruit));
    EXPECT_GE(FindInLineup(kRecruit), 0);
    Leave();
}

TEST_F(TavernTest, JoiningBringsThePurseAndMovesTheMembersFeelings) {
    // A party of three: slot 1 is of the joiner's kin, slot 2 dislikes its kind.
    ResetParty();
    Member(0, "勇者");
    CharaRecord* kin = Member(1, "アル", 5, 100, 11);
    CharaRecord* foe = Member(2, "ベル", 5, 100, 12);
    CharaRecord* joiner = Adventurer(kRecruit, 100);
    joiner->templ.kinGroup = 4;
    joiner->templ.joinGold = 7;
    joiner->templ.level = 12;
    kin->templ.kinGroup = 4;
    foe->templ.kinGroup = 9;
    foe->templ.dislikedType = joiner->templ.type;
    kin->affinity[0] = 100;
    foe->affinity[0] = 100;
    gParty.gold = 1000;

    JoinParty(kRecruit);
    EXPECT_EQ(GetPartyMember(3), static_cast<uint32_t>(kRecruit));
    EXPECT_EQ(GetRosterEntry(kRecruit)->locationKind, kRosterNone);
    // 7 × 12 = 84 Ｇ, which a dismissal pays back.
    EXPECT_EQ(gParty.gold, 1084u);
    EXPECT_EQ(joiner->wages, 84);
    EXPECT_EQ(kin->affinity[0], 105);
    EXPECT_EQ(foe->affinity[0], 95);
    // A full party or a member already in it: nothing happens.
    JoinParty(kRecruit);
    EXPECT_EQ(CountPartyMembers(), 4);
    EXPECT_EQ(gParty.gold, 1084u);
}

TEST_F(TavernTest, TheStoryQuestUnderWayHasItsLore) {
    const struct {
        int closed;
        int quest;
        bool told;
    } rows[] = {{0, 1, true}, {1, 1, false}, {0, 0, false}, {0, 6, false}};
    for (const auto& row : rows) {
        gGame.storyQuestClosed = row.closed;
        gGame.storyQuestType = static_cast<uint8_t>(row.quest);
        const std::string lore = StageLore();
        EXPECT_EQ(!lore.empty(), row.told) << row.closed << " " << row.quest;
        if (row.told) {
            EXPECT_EQ(lore.rfind("【旅の戦士】\r\n", 0), 0u);
        }
    }
}

// When no patron has anything to tell, the Part's own line holds nothing of
// the moment: the tavern's large window (58 bytes, 29 characters a line)
// wraps it as it stands, "陽気に酒を飲んでいた人々は、おたがいの話をやめ、
// 固く口を閉" and "ざしてしまった。". Before, it was laid out at its
// phrases, "…話をやめ、 / 固く口を閉ざしてしまった。". The draws of the talk
// are tried from seed to seed until the patrons keep quiet.
TEST_F(TavernTest, ThePatronsSilenceIsWrappedByTheWindowAsItStands) {
    for (uint32_t seed = 1; seed <= 64 && !Shown("陽気に酒を"); ++seed) {
        SRand(seed);
        ASSERT_TRUE(RunInTask([] { TavernTalk(); }));
    }
    EXPECT_TRUE(Shown("message: 陽気に酒を飲んでいた人々は、おたがいの話をやめ、固く口を閉 / ざしてしまった。"))
        << ReadFileText(dir_ / "shown.log");
}

// The bar's first two drinks are named after the world and the town, each
// without its last two characters, + "の酒": "アルダ王国" gives
// "アルダの酒", "ベルンハイムの町" "ベルンハイムの酒"; the third is
// "秘蔵の酒". Whole rows of the drinks' list, with their prices at a town
// of level 2: 10, (2 + 2) × 10, (2 + 4) × 20.
TEST_F(TavernTest, TheBarNamesItsDrinksAfterTheWorldAndTheTown) {
    StoreCp932Field(gWorldMap.rec.mapName, sizeof gWorldMap.rec.mapName, "アルダ王国");
    StoreCp932Field(Town()->name, sizeof Town()->name, "ベルンハイムの町");
    Town()->facilityWords[TAVERN_WORD_STOCK] = 3;  // as the month's reset leaves it
    StartTavern();
    Press(NumKey(1));
    ASSERT_TRUE(RunUntil([&] { return Shown("何にするかい？") && MenuShown(); }));
    const std::string log = ReadFileText(dir_ / "shown.log");
    for (const char* row : {"アルダの酒", " 10Ｇ", "ベルンハイムの酒", " 40Ｇ", "秘蔵の酒", "120Ｇ"})
        EXPECT_NE(log.find(" menu: " + Cp932ToUtf8(row) + "\n"), std::string::npos) << Cp932ToUtf8(row) << "\n" << log;
    Frames(2);
    Press(NumKey(9));  // 頼まない
    ASSERT_TRUE(RunUntil([] { return MenuShown(); }));
    Leave();
}

}  // namespace
