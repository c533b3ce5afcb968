/*
 * Test fixture for story scenes. SetUp swaps the global game record for a default one and rebuilds
 * the templates, tables, roster, party, items and event records; TearDown frees them and restores
 * the saved record. Chara and Member build characters on that roster. PlayScene runs a scene as a
 * task, feeding scripted keys one frame at a time. Shown searches the text log the scenes write
 * to.
 */
#include "story_fixture.h"

#include <cstdint>

#include "events/event_records.h"
#include "events/story_triggers.h"
#include "field/field_state.h"
#include "gamedata/item_lists.h"
#include "gamedata/item_tables.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "meta/slot_directory.h"
#include "platform/cp932.h"
#include "platform/task.h"
#include "platform/text_log.h"

void StoryTest::SetUp() {
    MenuTest::SetUp();
    ASSERT_TRUE(OpenTextLog(logPath_));
    // The real record is kept here so TearDown can put it back after each test.
    savedGame_ = gGame;
    gGame = GameRecord{};
    gGame.inputMode = 1;
    gGame.messageSpeed = 4;
    gGame.autoSave = 0;
    ClearSlotDirEntry(0, 0);
    AllocCharaTemplates(&gCharaTemplates, kCharaTemplateCount);
    AllocRecordTable(&gWeaponTable, 500);
    AllocRecordTable(&gItemTable, 400);
    FreeRoster();
    AllocRoster();
    ResetParty();
    ResetItemWorld();
    ResetEventRecords();
    gStoryScenePending = 0;
    gStoryChestPending = 0;
    gPendingStoryScene.kind = STORY_SCENE_NONE;
    gFieldState = FieldState{};
    gCurrentScene = SCENE_FIELD;
}

void StoryTest::TearDown() {
    // Tasks are killed first: a scene that PlayScene gave up on still points at its job and at the
    // state freed below.
    KillAllTasks();
    CloseTextLog();
    ResetParty();
    FreeRoster();
    ResetItemWorld();
    FreeCharaTemplates();
    ResetEventRecords();
    gStoryScenePending = 0;
    gStoryChestPending = 0;
    gGame = savedGame_;
    MenuTest::TearDown();
}

CharaRecord* StoryTest::Chara(int index, int level, int type) {
    RosterEntry* entry = GetRosterEntry(index);
    entry->state = ROSTER_ACTIVE;
    CharaRecord* rec = &entry->chara;
    *rec = CharaRecord{};
    rec->templ.type = static_cast<uint16_t>(type);
    rec->templ.level = static_cast<uint8_t>(level);
    rec->templ.speechKind = SPEECH_SPEAKS;
    // Every bit set, so no class refuses this character.
    rec->templ.equipMask = 0xFFFFFFFFu;
    for (auto& s : rec->equip) s = -1;
    for (auto& s : rec->spellScroll) s = -1;
    for (auto& s : rec->tools) s = -1;
    rec->mainWeaponMemo = -1;
    return rec;
}

int StoryTest::Member(int level, int type) {
    // The next roster index is the current party count, so roster index and party slot match; the
    // first call gives 0, the hero.
    const int index = CountPartyMembers();
    Chara(index, level, type);
    AddPartyMember(index, index);
    return index;
}

void StoryTest::PlayScene(std::function<void()> scene, int answerKey, int secondKey, int frames) {
    struct Job {
        std::function<void()> body;
        int done = 0;
    } job{std::move(scene)};
    ASSERT_EQ(SpawnTask([](void* a) { static_cast<Job*>(a)->body(); }, &job,
                        [](void* a) { static_cast<Job*>(a)->done = 1; }, &job),
              1);
    int answers = 0;
    for (int frame = 0; frame < frames && !job.done; ++frame) {
        SetCurrentFrame(static_cast<uint32_t>(frame));
        // With answer key A and second key B: Enter is released on frames 2, 8, 14 and so on; A on
        // frame 5, then B on frames 11, 17 and later ones.
        if (frame % 6 == 2) Release({kVkEnter});
        else if (frame % 6 == 5 && answerKey >= 0) Release({secondKey >= 0 && answers++ > 0 ? secondKey : answerKey});
        else Idle();
        RunTaskRound();
    }
    ASSERT_EQ(job.done, 1) << "the scene did not end";
}

::testing::AssertionResult StoryTest::Shown(const std::string& part) const {
    const std::string log = ReadFileText(logPath_);
    // The part is CP932 and the log is searched as UTF-8, so the part is converted first.
    if (log.find(Cp932ToUtf8(part)) != std::string::npos)
        return ::testing::AssertionSuccess() << "\"" << Cp932ToUtf8(part) << "\" is in the log";
    return ::testing::AssertionFailure() << "not in the log:\n" << log;
}
