// Who speaks on the field and how long a line stays.
#include "field/field_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "battle/battle_speech.h"
#include "field/camp_map_effects.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "platform/game_rand.h"
#include "ui/menu_fixture.h"
#include "ui/message_window.h"
#include "ui/speech_marks.h"
#include "worldgen/place_records.h"

namespace {

class FieldLinesTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        std::memset(static_cast<void*>(&gGame), 0, sizeof gGame);
        gGame.inputMode = 1;
        AllocRoster();
        ResetParty();
        SRand(7);
    }
    void TearDown() override {
        ResetParty();
        FreeRoster();
        MenuTest::TearDown();
    }
    CharaRecord* Member(int hp, int insight, uint16_t conditions = 0, bool speaks = true) {
        const int slot = CountPartyMembers();
        const int index = slot + 1;
        RosterEntry* entry = GetRosterEntry(index);
        entry->state = ROSTER_ACTIVE;
        CharaRecord* rec = &entry->chara;
        *rec = CharaRecord{};
        rec->templ.speechKind = speaks ? SPEECH_SPEAKS : 0;
        rec->curStats[STAT_HP] = static_cast<uint16_t>(hp);
        rec->curStats[STAT_INSIGHT] = static_cast<uint16_t>(insight);
        rec->conditions = conditions;
        AddPartyMember(slot, index);
        return rec;
    }
    // Runs the body in a task until it ends; the frames it took. From frame
    // confirmFrom on, Enter is pressed every frame.
    template <typename F>
    int RunInTask(F body, int confirmFrom = 100000) {
        struct Run {
            F* body;
            int done;
        } run{&body, 0};
        SpawnTask([](void* a) { (*static_cast<Run*>(a)->body)(); }, &run,
                  [](void* a) { static_cast<Run*>(a)->done = 1; }, &run);
        int frames = 0;
        while (!run.done && frames < 2000) {
            if (frames >= confirmFrom)
                Release({kVkEnter});
            else
                Idle();
            RunTaskRound();
            ++frames;
        }
        return frames;
    }
};

TEST_F(FieldLinesTest, NobodyAbleMeansNoSpeaker) {
    Member(10, 10, COND_SLEEP);
    Member(20, 20, COND_CHARM);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(PickSturdySpeaker(), -1);
        EXPECT_EQ(PickInsightfulSpeaker(), -1);
        EXPECT_EQ(PickAnySpeaker(), -1);
    }
    EXPECT_EQ(PickMostInsightful(), -1);
}

TEST_F(FieldLinesTest, ParalysedAndDyingMaySpeakButNotStoned) {
    Member(50, 90, COND_STONE);
    Member(10, 30, COND_PARALYSIS);
    Member(20, 40, COND_DYING);
    EXPECT_EQ(PickMostInsightful(), 2);
    for (int i = 0; i < 50; ++i) {
        const int slot = PickSturdySpeaker();
        EXPECT_TRUE(slot == 1 || slot == 2) << slot;
    }
}

TEST_F(FieldLinesTest, HighestValueWinsSeventyPercentFirstOnTies) {
    Member(30, 5);
    Member(30, 5);
    Member(10, 5);
    int counts[3] = {};
    for (int i = 0; i < 3000; ++i) ++counts[PickSturdySpeaker()];
    // 70 % by the rule (slot 0 on the tie), 30 % spread over all three.
    EXPECT_NEAR(counts[0], 2400, 150);
    EXPECT_NEAR(counts[1], 300, 100);
    EXPECT_NEAR(counts[2], 300, 100);
}

TEST_F(FieldLinesTest, TalkersMustSpeak) {
    Member(90, 90, 0, false);
    Member(10, 10);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(PickSturdyTalker(), 1);
        EXPECT_EQ(PickAnyTalker(), 1);
    }
}

// A member who cannot speak babbles five to ten symbols: the line's own
// symbol first when it means something, one of the first eight otherwise;
// leaving the party it shows its crosses as they are. A speaker says the line.
TEST_F(FieldLinesTest, NonSpeakersBabbleSpeakersSayTheLine) {
    Member(10, 10, 0, false);
    Member(10, 10);
    struct Case {
        void (*say)();
        const char* first;  // the babble's first symbol; null: any of the first eight
        const char* exact;  // or the whole line
    } cases[] = {
        {[] { SayFoundChest(0); }, "＄", nullptr},
        {[] { SaySomethingNear(0, 1); }, "↑", nullptr},
        {[] { SayFoundSite(0, 2); }, nullptr, nullptr},  // no symbol of its own
        {[] { SayNoHarm(0); }, nullptr, nullptr},        // its notes are no single symbol
        {[] { SayLeaving(0); }, nullptr, "×××××××"},
        {[] { SayLabyrinthEntrance(1); }, nullptr, "どうやら迷宮の入口らしい！"},
    };
    for (int round = 0; round < 3; ++round) {
        for (const Case& c : cases) {
            struct Run {
                void (*say)();
                int done;
            } run{c.say, 0};
            SpawnTask([](void* r) { static_cast<Run*>(r)->say(); }, &run,
                      [](void* r) { static_cast<Run*>(r)->done = 1; }, &run);
            Frames(3);
            std::string shown = Text(GetMessageTextSprite());
            for (size_t at; (at = shown.find("\r\n")) != std::string::npos;) shown.erase(at, 2);
            SCOPED_TRACE(shown);
            if (c.exact) {
                EXPECT_EQ(shown, c.exact);
            } else {
                ASSERT_EQ(shown.size() % 2, 0u);
                const size_t count = shown.size() / 2;
                EXPECT_GE(count, 5u);
                EXPECT_LE(count, 10u);
                for (size_t i = 0; i < count; ++i) {
                    const std::string symbol = shown.substr(2 * i, 2);
                    const int limit = i == 0 && !c.first ? 8 : kBabbleSymbolCount;
                    EXPECT_NE(std::find(BabbleSymbols, BabbleSymbols + limit, symbol), BabbleSymbols + limit) << i;
                }
                if (c.first) {
                    EXPECT_EQ(shown.substr(0, 2), c.first);
                }
            }
            // At message speed 0 the line waits for its confirmation.
            for (int i = 0; i < 100 && !run.done; ++i) {
                Release({kVkEnter});
                RunTaskRound();
            }
            EXPECT_EQ(run.done, 1);
        }
    }
}

TEST_F(FieldLinesTest, TimedLinesStayByMessageSpeed) {
    Member(10, 10);
    gGame.messageSpeed = 4;
    const int fast = RunInTask([] { SayNoHarm(0); });
    gGame.messageSpeed = 1;
    const int slow = RunInTask([] { SayNoHarm(0); });
    EXPECT_NEAR(fast, 15, 4);
    EXPECT_NEAR(slow, 90, 4);
    gGame.messageSpeed = 0;  // waits for Enter, however long
    const int waited = RunInTask([] { SayNoHarm(0); }, 500);
    EXPECT_GT(waited, 500);
    EXPECT_LT(waited, 510);
}

// At a locked door a random able member who speaks says the key's line in a
// balloon over itself; nobody of that kind, nothing is said.
TEST_F(FieldLinesTest, LockedDoorLinesAreSaidByAnAbleTalker) {
    Member(90, 90, 0, false);
    Member(90, 90, COND_SLEEP);
    Member(10, 10);
    struct Case {
        void (*say)();
        const char* line;
    } cases[] = {
        {[] { SayLockedDoor("銀"); }, "銀の錠が下りている。"},
        {[] { SayDoorOpened("銀"); }, "銀の鍵で扉が開いた！"},
    };
    for (const Case& c : cases) {
        for (int round = 0; round < 4; ++round) {
            struct Run {
                void (*say)();
                int done;
            } run{c.say, 0};
            SpawnTask([](void* r) { static_cast<Run*>(r)->say(); }, &run,
                      [](void* r) { static_cast<Run*>(r)->done = 1; }, &run);
            Frames(3);
            const MessageRequest* shown = GetOpenMessageRequest();
            ASSERT_NE(shown, nullptr) << c.line;
            EXPECT_EQ(shown->anchor, 3) << c.line;  // over party slot 2
            std::string text = Text(GetMessageTextSprite());
            for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 2);
            EXPECT_EQ(text, c.line);
            for (int i = 0; i < 100 && !run.done; ++i) {
                Release({kVkEnter});
                RunTaskRound();
            }
            EXPECT_EQ(run.done, 1);
        }
    }
}

// The locked line drops the keys held in the two modes with the mouse, so
// that the click that met the door does not also dismiss the line; with
// keys only their press stays. Nobody here speaks, so nothing is shown.
TEST_F(FieldLinesTest, LockedDoorDropsAWaitingPressInTheMouseModes) {
    Member(10, 10, 0, false);
    const struct {
        int mode;
        bool kept;
    } rows[] = {{0, false}, {1, true}, {2, false}};
    for (const auto& row : rows) {
        gGame.inputMode = static_cast<uint8_t>(row.mode);
        Hold({kVkEnter});
        SayLockedDoor("銀");
        Idle();  // let go after the line: a press, unless it was dropped
        EXPECT_EQ(IsKeyPressed(kVkEnter), row.kept) << row.mode;
        EXPECT_EQ(GetOpenMessageRequest(), nullptr);
    }
}

// Nobody answered the calling whistle: the battle's own line for it, in a
// balloon over the member that stays until confirmed; for a member who
// cannot speak the hero says it over the first column.
TEST_F(FieldLinesTest, NobodyCameIsTheBattlesLineTheHeroSaysForAMute) {
    RosterEntry* hero = GetRosterEntry(0);
    hero->state = ROSTER_ACTIVE;
    hero->chara = CharaRecord{};
    hero->chara.templ.speechKind = SPEECH_SPEAKS;
    Member(10, 10, 0, false);
    Member(10, 10);
    const struct {
        int member;
        int anchor;
    } rows[] = {{0, 1}, {1, 2}};
    for (const auto& row : rows) {
        struct Run {
            int member;
            int done;
        } run{row.member, 0};
        SpawnTask([](void* r) { SayNobodyCame(static_cast<Run*>(r)->member); }, &run,
                  [](void* r) { static_cast<Run*>(r)->done = 1; }, &run);
        Frames(60);
        ASSERT_EQ(run.done, 0) << row.member;  // waits for the player
        const MessageRequest* shown = GetOpenMessageRequest();
        ASSERT_NE(shown, nullptr) << row.member;
        EXPECT_EQ(shown->anchor, row.anchor) << row.member;
        EXPECT_NE(Text(GetMessageTextSprite()).find("ここでは何も起きないみたい"), std::string::npos) << row.member;
        for (int i = 0; i < 100 && !run.done; ++i) {
            Release({kVkEnter});
            RunTaskRound();
        }
        EXPECT_EQ(run.done, 1) << row.member;
        EXPECT_EQ(gSpeechTaskRunning, 0) << row.member;
    }
}

// A revealed dungeon is told by the word of its own name: a dungeon of kind 0
// is named "…の迷宮" and must not be found as a cave.
TEST(FoundSiteKind, TheLineNamesTheDungeonAsItsNameDoes) {
    static const char* const kSiteWords[5] = {"町", "迷宮", "洞窟", "遺跡", "塔"};
    const struct {
        int dungeonKind;
        int site;
    } kCases[] = {{0, 1}, {1, 3}, {2, 2}, {3, 2}, {4, 4}, {255, 1}};
    for (const auto& c : kCases) {
        const int site = FoundSiteKindOfDungeon(c.dungeonKind);
        EXPECT_EQ(site, c.site) << "dungeon kind " << c.dungeonKind;
        EXPECT_EQ(std::string_view(kSiteWords[site]), DungeonKindWord(c.dungeonKind)) << "dungeon kind " << c.dungeonKind;
    }
}

}  // namespace
