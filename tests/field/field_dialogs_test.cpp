// The field's shared dialogs: the joining question and the dismissal that
// makes room, the full bag, the notices and the letter dialog, run in a task
// over the headless menu frame.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "field/field_dialogs.h"
#include "field/field_state.h"
#include "field/treasure.h"
#include "gamedata/chara.h"
#include "gamedata/item_instances.h"
#include "gamedata/item_lists.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "platform/cp932.h"
#include "platform/task.h"
#include "platform/text_log.h"
#include "support/test_support.h"
#include "town/chara_profile.h"
#include "ui/menu_fixture.h"
#include "ui/message_window.h"
#include "ui/prompt_window.h"
#include "worldgen/letters.h"

namespace {

// Keypad 1, 2 and 9.
constexpr int kKey1 = 97;
constexpr int kKey2 = 98;
constexpr int kKey9 = 105;

// Each test runs with a fresh roster, party, item world and letter set, and with a text log in its
// own temporary directory; every text check in these tests reads that log, so the log must be open
// before any dialog runs.
class FieldDialogsTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        SetMode(1);  // keys only: nothing reads the mouse
        gGame.messageSpeed = 4;
        FreeRoster();
        AllocRoster();
        ResetParty();
        ResetItemWorld();
        ResetLetters();
        gCurrentScene = FIELD_OVERLAND;
        EXPECT_TRUE(OpenTextLog(dir_ / "log.txt"));
    }
    void TearDown() override {
        CloseTextLog();
        // Ends any task still alive before the roster and party it may use are freed.
        KillAllTasks();
        CloseCharaProfile();
        ResetParty();
        FreeRoster();
        ResetItemWorld();
        ResetLetters();
        MenuTest::TearDown();
    }
    // Marks roster entries 0 to count-1 active and puts each one into party slot i, so the party
    // should be empty first, as after ResetParty.
    void PartyOf(int count) {
        for (int i = 0; i < count; ++i) {
            GetRosterEntry(i)->state = ROSTER_ACTIVE;
            AddPartyMember(i, i);
        }
    }
    // The needle is converted from CP932 to UTF-8 before the search, so the log is matched as
    // UTF-8 text.
    bool Shown(const std::string& cp932) const {
        return ReadFileText(dir_ / "log.txt").find(Cp932ToUtf8(cp932)) != std::string::npos;
    }

    // Runs the body in a task; `input` plays each frame's input (by the frame
    // number) until the body ends.
    void Run(std::function<void()> body, std::function<void(int)> input, int limit = 3000) {
        // Lives on Run's stack; the task's finish callback sets done, which ends the frame loop.
        struct State {
            std::function<void()>* body;
            int done;
        } state{&body, 0};
        // The first callback runs the body inside the task and the second fires when the task
        // ends.
        ASSERT_TRUE(SpawnTask([](void* a) { (*static_cast<State*>(a)->body)(); }, &state,
                              [](void* a) { static_cast<State*>(a)->done = 1; }, &state));
        // Each frame's input is set before the task round, so a wait in the body sees that frame's
        // keys; with the default limit of 3000 a dialog that never closes fails the final
        // assertion.
        for (int frame = 0; frame < limit && !state.done; ++frame) {
            input(frame);
            RunTaskRound();
        }
        ASSERT_EQ(state.done, 1) << "the dialog never ended";
    }
    // Enter every few frames.
    void Confirming(int frame) {
        // Enter is released on frames 4, 9, 14 and so on, with idle frames between, so each
        // release counts as a separate press.
        if (frame % 5 == 4)
            Release({kVkEnter});
        else
            Idle();
    }

    TempDir dir_;
};

TEST_F(FieldDialogsTest, TheQuestionAnswersByThePartysRoom) {
    struct Case {
        int members;
        int key;
        int answer;
        int flowResult;
    } cases[] = {
        {2, kKey1, RECRUIT_ROOM, 1},
        {2, kKey2, RECRUIT_DECLINED, 0},
        {5, kKey2, RECRUIT_DECLINED, 0},
        {5, kKey1, RECRUIT_FULL, -1},
    };
    for (const Case& c : cases) {
        ResetParty();
        PartyOf(c.members);
        int answer = 0;
        // The key goes down only on frame 3; every other frame is idle.
        auto press = [&](int frame) { frame == 3 ? Release({c.key}) : Idle(); };
        Run([&] { answer = AskRecruit(0); }, press);
        EXPECT_EQ(answer, c.answer) << c.members << " " << c.key;
        EXPECT_FALSE(IsPromptWindowOpen());
        // A yes into a full party is RECRUIT_FULL, which leads to the dismissal, so the flow is
        // not run for that case.
        if (c.flowResult < 0) continue;
        int result = -1;
        // With the same key, the flow returns 1 when a party with room says yes and 0 when the
        // player declines.
        Run([&] { result = RecruitCharacterFlow(221, 0, 1, nullptr, nullptr, nullptr); }, press);
        EXPECT_EQ(result, c.flowResult) << c.members << " " << c.key;
    }
    EXPECT_TRUE(Shown("仲間に加えますか？"));
}

// A yes into a full party opens the dismissal; backing out of it brings
// the character's line, its card and the question back.
TEST_F(FieldDialogsTest, BackingOutOfTheDismissalAsksAgainWithTheLineReopened) {
    PartyOf(5);
    CharaRecord joining{};
    joining.templ.speechKind = SPEECH_SPEAKS;
    std::memcpy(joining.personalName, "\x83\x41\x83\x8B", 4);  // アル
    static const char kLine[] = "一緒に行きたい！";
    MessageRequest said{};
    int saidDone = 0;
    int result = -1, questions = 0;
    bool reopened = false, cardBack = false;
    bool wasOpen = false;
    int answered = 0;
    // The prompts in turn: the joining question (yes), the dismissal's
    // choice of member (取消), the joining question again (no).
    const int keys[] = {kKey1, kKey9, kKey2};
    // A question counts when the prompt window opens on a frame after one where it was closed; at
    // the third opening the shown message and the card are checked.
    auto input = [&](int) {
        const bool open = IsPromptWindowOpen() != 0;
        if (open && !wasOpen) {
            ++questions;
            if (questions == 3) {
                const MessageRequest* shown = GetOpenMessageRequest();
                reopened = shown && shown->text && std::string(shown->text) == kLine;
                cardBack = IsCharaProfileShown() != 0;
            }
        }
        wasOpen = open;
        // Each question is answered once, with keys[questions - 1], and only the first three
        // questions get a key.
        if (open && answered < questions && questions <= 3) {
            Release({keys[questions - 1]});
            answered = questions;
        } else {
            Idle();
        }
    };
    Run(
        [&] {
            // The line is kept open by its wait mode, so it stays on screen while the flow asks
            // its questions.
            InitMessageRequest(&said, 5, 1, 0, kLine, MESSAGE_WAIT_KEEP_OPEN, 0, 1, &saidDone);
            ShowMessage(&said);
            ShowCharaProfile(&joining, 0, 0);
            result = RecruitCharacterFlow(221, 0, 0, &joining, nullptr, nullptr);
            // Clearing keepOpen after the flow lets the kept line close, which allows the task to
            // finish.
            said.keepOpen = 0;
        },
        input);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(questions, 3);
    EXPECT_TRUE(reopened);
    EXPECT_TRUE(cardBack);
    // The dismissal was cancelled, so the party still has five members and nobody joined.
    EXPECT_EQ(CountPartyMembers(), 5);
    EXPECT_EQ(gCurrentScene, FIELD_OVERLAND);
}

TEST_F(FieldDialogsTest, OnlyABagOfNinetyNineAsksForASort) {
    struct Case {
        int items;
        int result;
        bool asked;
    } cases[] = {{98, 1, false}, {99, 0, true}};
    for (const Case& c : cases) {
        ResetItemWorld();
        // The case with 98 items stays below the full count, so no sort is offered and the result
        // is 1.
        for (int i = 0; i < c.items; ++i) AddBagItem(CreateItemInstance(ITEM_KIND_ITEM, 5, ITEM_STATE_ITEM, 0));
        CloseTextLog();
        ASSERT_TRUE(OpenTextLog(dir_ / "log.txt"));
        StartTextLog();
        gCurrentScene = FIELD_DUNGEON;
        int result = -1;
        // The notice is confirmed; the sort's question is declined (9 いいえ).
        auto decline = [&](int f) {
            // Key 9 is pressed only while the sort question is the prompt's text, on frames 4, 9
            // and so on; every other frame confirms the notice.
            const char* text = IsPromptWindowOpen() ? GetPromptWindowText(nullptr) : nullptr;
            if (text && std::string(text) == "所持品を整理しますか？" && f % 5 == 4)
                Release({kKey9});
            else
                Confirming(f);
        };
        Run([&] { result = ResolveFullPossessions(221, 0); }, decline);
        EXPECT_EQ(result, c.result) << c.items;
        EXPECT_EQ(Shown("所持品を整理しますか？"), c.asked) << c.items;
        // Declining hides nothing: the scene is the field's throughout.
        EXPECT_EQ(gCurrentScene, FIELD_DUNGEON) << c.items;
        // The bag still holds every item it was given.
        EXPECT_EQ(BeginBagList(), c.items);
    }
}

TEST_F(FieldDialogsTest, ContextCodesNameTheScreenToHide) {
    struct Case {
        int code;
        ContextScreen screen;
    } cases[] = {
        {1, CONTEXT_BATTLE_VIEW}, {106, CONTEXT_BATTLE_VIEW}, {5, CONTEXT_SHOP},     {17, CONTEXT_INN},
        {14, CONTEXT_TAVERN},     {8, CONTEXT_MAGIC_HOUSE},   {9, CONTEXT_TEMPLE},   {219, CONTEXT_CASTLE},
        {19, CONTEXT_HOUSE},      {221, CONTEXT_FIELD_VIEW},  {0, CONTEXT_NONE},     {18, CONTEXT_NONE},
        {-1, CONTEXT_NONE},
    };
    // Codes that are not mapped, such as 0, 18 and -1, give CONTEXT_NONE.
    for (const Case& c : cases) EXPECT_EQ(GetContextScreen(c.code), c.screen) << c.code;
}

TEST_F(FieldDialogsTest, ANoticeStaysUntilConfirmed) {
    struct Case {
        void (*start)(NoticeRecord*);
        const char* text;
    } cases[] = {{StartEnterNotice, "今は入ることができません。"},
                 {StartLeaveNotice, "今は外に出ることができません。"},
                 {ShowDoorShutNotice, "扉は固く閉ざされている。"}};
    for (const Case& c : cases) {
        NoticeRecord notice;
        c.start(&notice);
        EXPECT_EQ(notice.running, 1);
        // After 30 idle frames the notice is still running, which shows that only a confirmation
        // ends it.
        Frames(30);
        EXPECT_EQ(notice.running, 1) << "it went without a confirmation";
        // Enter is pressed for up to 20 rounds, stopping as soon as the notice ends.
        for (int i = 0; i < 20 && notice.running; ++i) {
            Release({kVkEnter});
            RunTaskRound();
        }
        EXPECT_EQ(notice.running, 0);
        EXPECT_TRUE(Shown(c.text));
    }
    // Codes 0 and 4 give no blocked-notice text.
    EXPECT_EQ(BlockedNoticeText(0), nullptr);
    EXPECT_EQ(BlockedNoticeText(4), nullptr);
}

TEST_F(FieldDialogsTest, TheLetterDialogMarksAKeptLetterRead) {
    struct Case {
        uint8_t returned;
        bool senderLine;
    } cases[] = {{0, true}, {1, false}};
    for (const Case& c : cases) {
        ResetLetters();
        CloseTextLog();
        ASSERT_TRUE(OpenTextLog(dir_ / "log.txt"));
        StartTextLog();
        // A negative id means the letter was not created.
        const int id = CreateLetter(0, "セラ", "アル", "様", "元気ですか。");
        ASSERT_GE(id, 0);
        // The returned flag decides the sender line: 0 shows "セラより" and 1 leaves it out.
        FindLetter(id)->returned = c.returned;
        KeepLetter(id);
        // A kept letter starts unread (flag 0); -1 stands for a letter with no flag at all.
        ASSERT_EQ(GetKeptLetterFlag(id) ? static_cast<int>(*GetKeptLetterFlag(id)) : -1, 0);
        // Key 9 on frame 10 closes the dialog, and the letter is then marked read.
        Run([&] { ShowLetterDialog(id); }, [&](int frame) { frame == 10 ? Release({kKey9}) : Idle(); });
        EXPECT_EQ(static_cast<int>(*GetKeptLetterFlag(id)), 1);
        EXPECT_TRUE(Shown("元気ですか。"));
        EXPECT_TRUE(Shown("アル様へ"));
        EXPECT_EQ(Shown("セラより"), c.senderLine);
    }
}

}  // namespace
