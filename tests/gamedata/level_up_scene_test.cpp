// The level-up scene run headless: frames of input and tasks over a renderer
// without output, reading back the text log, the sounds and the sprites.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "gamedata/chara.h"
#include "gamedata/equipment.h"
#include "gamedata/item_tables.h"
#include "gamedata/levels.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"
#include "platform/text_log.h"
#include "support/test_support.h"
#include "ui/menu_fixture.h"

namespace {

// The sprite cell the glow is looked up by in Glow(); no other element in state 0 is expected to
// use it.
constexpr int kGlowCell = 46206;

// Runs the level-up task over the menu fixture's in-memory renderer, with roster entry 2 as the
// member in party slot 1 and a text log written to a temporary file.
class LevelUpSceneTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        SetMode(INPUT_KEYS_MOUSE);
        std::memset(static_cast<void*>(&gGame), 0, sizeof gGame);
        // The memset comes after SetMode, so the input mode it wiped out is set again here.
        gGame.inputMode = INPUT_KEYS_MOUSE;
        // The weapon and item tables are allocated empty rather than loaded; only the three spell
        // names the log lines print are filled in.
        AllocRecordTable(&gWeaponTable, kWeaponCount);
        AllocRecordTable(&gItemTable, kItemCount);
        NameSpell(95, "ツムジカゼ");
        NameSpell(94, "ヒノタマ");
        NameSpell(97, "ホノオノウズ");
        AllocRoster();
        ResetParty();
        GetRosterEntry(0)->state = ROSTER_ACTIVE;
        GetRosterEntry(2)->state = ROSTER_ACTIVE;
        AddPartyMember(0, 0);
        AddPartyMember(1, 2);
        member_ = GetRosterChara(2);
        MakeMember(member_);
        // Every shown line goes to this file, and Log() reads it back.
        ASSERT_TRUE(OpenTextLog(logPath_));
        // Frame numbers start again from 0, so the frame numbers in the log count from the start
        // of each test.
        SetCurrentFrame(0);
    }
    void TearDown() override {
        // The log is closed before the fixture and tables are torn down.
        CloseTextLog();
        MenuTest::TearDown();
        ResetParty();
        FreeRoster();
        FreeItemTables();
    }

    // Spell names are stored in the item table records, indexed by the spell number.
    static void NameSpell(int number, const char* name) {
        StoreCp932Field(gItemTable.records[number].name, sizeof gItemTable.records[number].name, name);
    }

    // A level-4 babbler whose every stat grows, who may learn spell 95 and
    // whose spell 94 is ready to become 97.
    static void MakeMember(CharaRecord* rec) {
        // Zeroed first, so every field not set below is 0; this includes the evolution needs, so
        // spell 94 can evolve with no uses at all.
        std::memset(static_cast<void*>(rec), 0, sizeof *rec);
        rec->templ.type = 100;
        rec->templ.level = 4;
        rec->templ.gender = GENDER_FEMALE;
        rec->templ.speechKind = SPEECH_BABBLES;
        StoreCp932Field(rec->personalName, sizeof rec->personalName, "ミーナ");
        const uint8_t growth[8] = {6, 3, 30, 4, 3, 3, 3, 3};
        std::memcpy(rec->templ.growth, growth, sizeof growth);
        for (LeU16& spell : rec->templ.spells) spell = kNoSpell;
        // A template spell is learned into the spell slot of the same index, here slot 1, where
        // the first test expects 95.
        rec->templ.spells[1] = 95;
        // Pairs with spellScroll[0] = 94 below: the spell in slot 0 evolves into 97.
        rec->templ.evolvedSpell[0] = 97;
        rec->templ.evolvedSpell[1] = kNoSpell;
        rec->templ.evolvedSpell[2] = kNoSpell;
        for (LeI32& slot : rec->equip) slot = kEmptySlot;
        for (LeI32& slot : rec->spellScroll) slot = kEmptySlot;
        for (LeI32& slot : rec->tools) slot = kEmptySlot;
        rec->spellScroll[0] = 94;
        for (LeU16& value : rec->baseStats) value = 10;
        // ExpForNextLevel(4) is 1250 (the level test's AddingLevels case), so 1300 is enough for
        // exactly one level.
        rec->exp = 1300;
        rec->expNext = ExpForNextLevel(4);
        RecalcCharaKeepHpMp(rec);
        RestoreCharaFully(rec);
        rec->curStats[STAT_HP] = 3;  // hurt: a level gained in play does not heal
    }

    void Frame() {
        // The game frame advances before the fixture's frame, so each logged line carries the
        // frame it was shown on.
        SetCurrentFrame(++frame_);
        MenuTest::Frame();
    }
    void EnterFrame() {
        // Enter is held for one frame, the confirmation a speed-0 line waits for; the down list is
        // emptied before that frame runs.
        Hold({kVkEnter});
        source_.down.clear();
        Frame();
    }
    // Frames until the request is done (at most `limit`).
    int RunUntilDone(int limit) {
        int n = 0;
        while (!request_.done && n < limit) {
            Frame();
            ++n;
        }
        return n;
    }

    // "<frame> <source>: <text>" lines, split.
    struct Logged {
        uint32_t frame;
        std::string source;
        std::string text;  // UTF-8
    };
    // Splits each line at its first space and its first ": ", so "60 title strip: text" becomes
    // frame 60, source "title strip" and text "text"; bytes after the last newline are never
    // turned into a line.
    std::vector<Logged> Log() {
        std::vector<Logged> lines;
        std::string line;
        for (uint8_t b : ReadFileBytes(logPath_)) {
            if (b != '\n') {
                line.push_back(static_cast<char>(b));
                continue;
            }
            const size_t space = line.find(' ');
            const size_t colon = line.find(": ");
            lines.push_back({static_cast<uint32_t>(std::stoul(line.substr(0, space))),
                             line.substr(space + 1, colon - space - 1), line.substr(colon + 2)});
            line.clear();
        }
        return lines;
    }

    // Walks every renderer element and returns the first one in state 0 with the glow's cell, or
    // nullptr once the scene has removed it.
    const SpriteElement* Glow() const {
        for (ListNode* n = renderer_.Elements().head; n; n = n->next) {
            auto* element = static_cast<const SpriteElement*>(n->payload);
            if (element->state == 0 && element->cell == kGlowCell) return element;
        }
        return nullptr;
    }

    TempDir dir_;
    std::string logPath_ = dir_ / "shown.log";
    uint32_t frame_ = 0;
    CharaRecord* member_ = nullptr;
    // Filled in by each test and handed to StartLevelUpTask; the task sets done when the scene
    // ends.
    LevelUpRequest request_;
};

TEST_F(LevelUpSceneTest, EveryChangeHasItsLineHeldByTheMessageSpeed) {
    gGame.messageSpeed = 4;  // 60 frames a line
    // Seeds drive both the stat gains and the chance of learning the template spell, so the
    // expected lines below hold only for seed 4.
    SRand(4);  // a seed on which spell 95 is learned
    request_.partySlot = 1;
    ASSERT_EQ(StartLevelUpTask(&request_), 1);
    // The first frame starts everything at once: the sound, the glow, the waiting pointer and the
    // first line on the title strip.
    Frame();
    EXPECT_EQ(TakeSounds(), std::vector<int>{86});
    const SpriteElement* glow = Glow();
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->x, 48 + 200 * 1);  // over the member's panel of slot 1
    EXPECT_EQ(glow->y, 712);
    EXPECT_EQ(renderer_.GetElementDepth(glow), 1999);
    EXPECT_TRUE(glow->animating);
    EXPECT_EQ(glow->animation.mode, 3);   // looping
    EXPECT_EQ(glow->animation.delay, 1);  // a cell each frame
    EXPECT_EQ(gPointer.shape, POINTER_WAIT_CLICK);
    ASSERT_EQ(gHudState.titleStrip.size(), 12u);  // "ミーナは、レベルが5に上がった！": 31 bytes
    EXPECT_EQ(gHudState.titleStripHand, nullptr);  // timed lines show no hand

    // Each of the 12 lines lasts 60 frames, so the scene should end within 720 frames, far inside
    // the 2000 allowed.
    const int frames = RunUntilDone(2000);
    EXPECT_EQ(request_.done, 1);
    const std::vector<Logged> log = Log();
    std::vector<std::string> texts;
    for (const Logged& l : log) {
        EXPECT_EQ(l.source, "title strip");
        texts.push_back(l.text);
    }
    // Every kind of line, in its order (the gains are the draws of seed 4).
    const char* const expected[] = {
        "ミーナは、レベルが5に上がった！", "ミーナは、最大生命力が25増えた！",
        "ミーナは、最大魔術力が5増えた！", "ミーナは、知性が144増えた！",
        "ミーナは、力強さが15増えた！",     "ミーナは、魅力が9増えた！",
        "ミーナは、敏捷性が5増えた！",     "ミーナは、器用さが6増えた！",
        "ミーナは、洞察力が5増えた！",     "ミーナは、言葉を覚えた！！",
        "ミーナは、ツムジカゼの呪文を覚えた！", "ミーナは、ホノオノウズを使えるようになった！",
    };
    ASSERT_EQ(texts.size(), std::size(expected));
    for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(texts[i], Cp932ToUtf8(expected[i])) << i;
    // Consecutive lines stand 60 frames apart.
    for (size_t i = 1; i < log.size(); ++i) EXPECT_EQ(log[i].frame - log[i - 1].frame, 60u) << i;
    // With 12 lines this is 720 frames: the scene ends as the last line's time runs out, with no
    // frames before or after.
    EXPECT_EQ(frames, static_cast<int>(60 * log.size()));
    EXPECT_EQ(member_->templ.level, 5);
    EXPECT_EQ(member_->expNext, ExpForNextLevel(5));
    EXPECT_EQ(member_->curStats[STAT_HP], 3);  // not healed
    EXPECT_EQ(member_->templ.speechKind, SPEECH_SPEAKS);
    // Spell 94 in slot 0 became 97, and the learned 95 went into the empty slot 1.
    EXPECT_EQ(member_->spellScroll[0], 97);
    EXPECT_EQ(member_->spellScroll[1], 95);
    // A base of 10 plus the logged gain of 25 makes 35.
    EXPECT_EQ(member_->baseStats[STAT_MAX_HP], 35);
    EXPECT_EQ(member_->baseStats[STAT_HP], 35);  // the base HP follows the maximum
    // Ten plus the logged gain of 144 makes 154.
    EXPECT_EQ(member_->curStats[STAT_INTELLIGENCE], 154);
    EXPECT_EQ(Glow(), nullptr);
    EXPECT_TRUE(gHudState.titleStrip.empty());
    EXPECT_EQ(gPointer.shape, POINTER_NORMAL);
}

// The tall party bar (with the stats) does not move the glow: it stands where
// the member's place is on the normal bar.
TEST_F(LevelUpSceneTest, TheGlowStandsAtItsPlaceWhateverTheBar) {
    // The bar is changed before the scene starts, so the glow is placed while the tall bar is
    // showing.
    SetPartyBarStats();
    request_.partySlot = 1;
    ASSERT_EQ(StartLevelUpTask(&request_), 1);
    Frame();
    const SpriteElement* glow = Glow();
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->x, 248);
    EXPECT_EQ(glow->y, 712);
    // The task is ended and the bar set back so the next test starts from the normal bar.
    KillAllTasks();
    SetPartyBarNormal();
}

TEST_F(LevelUpSceneTest, AtSpeedZeroEachLineWaitsForConfirmation) {
    gGame.messageSpeed = 0;
    SRand(2);
    request_.partySlot = 1;
    ASSERT_EQ(StartLevelUpTask(&request_), 1);
    // 300 frames is five times a timed line's length, yet at speed 0 the first line is still
    // waiting.
    Frames(300);
    ASSERT_EQ(Log().size(), 1u);  // the first line waits
    EXPECT_NE(gHudState.titleStripHand, nullptr);
    EnterFrame();
    // One more frame after the confirmation lets the next line reach the log.
    Frame();
    EXPECT_EQ(Log().size(), 2u);
    // Starts at 1 to count the confirmation already given; 20 caps the loop in case the scene
    // never ends.
    int confirmations = 1;
    while (!request_.done && confirmations < 20) {
        EnterFrame();
        Frame();
        ++confirmations;
    }
    EXPECT_EQ(request_.done, 1);
    // Each confirmation adds one line, and the first line came without one, so the lines logged
    // equal the confirmations plus that first line minus the one the last confirmation closed:
    // equal counts.
    EXPECT_EQ(static_cast<int>(Log().size()), confirmations);
}

TEST_F(LevelUpSceneTest, EndedInTheMiddleItTakesItsPiecesDown) {
    gGame.messageSpeed = 0;
    request_.partySlot = 1;
    ASSERT_EQ(StartLevelUpTask(&request_), 1);
    // At speed 0 the scene is still on its first line after five frames, with the glow up.
    Frames(5);
    ASSERT_NE(Glow(), nullptr);
    // Killing the task mid-scene still marks the request done and removes the glow, the strip and
    // the waiting pointer.
    KillAllTasks();
    EXPECT_EQ(request_.done, 1);
    EXPECT_EQ(Glow(), nullptr);
    EXPECT_TRUE(gHudState.titleStrip.empty());
    EXPECT_EQ(gPointer.shape, POINTER_NORMAL);
}

TEST_F(LevelUpSceneTest, AnEmptySlotEndsAtOnce) {
    // Only slots 0 and 1 were filled in SetUp, so slot 3 has no member.
    request_.partySlot = 3;
    ASSERT_EQ(StartLevelUpTask(&request_), 1);
    Frame();
    EXPECT_EQ(request_.done, 1);
    // An empty slot plays no sound and places no glow.
    EXPECT_TRUE(TakeSounds().empty());
    EXPECT_EQ(Glow(), nullptr);
}

}  // namespace
