// The letters part (07c) and the story quest part (18c) of a save slot,
// whatever their bytes: a part that loads, played on (a letter written by an
// event script, the quest's counters counted), saved again, loads again.
// The input's first byte picks the part; the rest are patches to the bytes a
// game of ours writes, six bytes each: a 16-bit offset and the 32-bit value
// written there (a part of counted size grows to take it), so that an empty
// input is a good part, every change starts from one, and the values the
// readers compare against reach the part as they are.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "events/event_records.h"
#include "events/script_runner.h"
#include "events/story_quests.h"
#include "events/story_triggers.h"
#include "events/training_letters.h"
#include "field/enemy_groups.h"
#include "field/field_state.h"
#include "gamedata/chara.h"
#include "gamedata/game_record.h"
#include "gamedata/item_lists.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "meta/slot_parts.h"
#include "platform/codec.h"
#include "platform/cp932.h"
#include "fuzz_platform.h"
#include "platform/input_manager.h"
#include "platform/sprite.h"
#include "platform/task.h"
#include "worldgen/event_table.h"
#include "worldgen/letters.h"

namespace {

constexpr int kFrameLimit = 2000;
constexpr int kEventNumber = 4;
// An event script's letter from the first party member. Its words are plain
// ASCII: clang keeps the sources' text in UTF-8, which the script's reader
// does not take for the game's two-byte text.
constexpr char kLetterScript[] = "\\lt($nm(1),Farewell@nuntil we meet again)";

const SlotPart& PartOf(const char* suffix) {
    for (const SlotPart& part : kSlotParts)
        if (std::strcmp(part.suffix, suffix) == 0) return part;
    std::abort();
}

std::vector<uint8_t> Written(const SlotPart& part) {
    ByteWriter out;
    part.write(&out);
    return out.TakeBytes();
}

// As a load reads a part: every byte taken, none missing.
bool Loads(const SlotPart& part, const std::vector<uint8_t>& bytes, SlotStaging* staging, std::string* why) {
    if (part.fixedSize && bytes.size() != part.fixedSize) return false;
    ByteReader in(bytes);
    return part.read(&in, staging, why) && in.Ok() && in.AtEnd();
}

// A party of one speaking hero, on the overland map, with a side event
// whose first step is an inn's (not staged) and carries the script.
void SetUpGame() {
    KillAllTasks();
    ResetTasks();
    gGame = GameRecord{};
    gGame.inputMode = 1;
    gGame.messageSpeed = 4;
    gGame.dayLength = 800;
    gGame.daysPerMonth = 20;
    gGame.monthsPerYear = 12;
    gGame.saveSlot = -1;  // no slot: nothing is written beside one
    gGame.clock = 1234;
    AllocRoster();
    ResetParty();
    ResetItemWorld();
    ClearEnemyGroups();
    ResetEventRecords();
    ClearScriptFlags();
    gPendingSideEvent = -1;
    gFieldState = FieldState{};
    gFieldState.fieldKind = FIELD_OVERLAND;
    gCurrentScene = SCENE_FIELD;
    for (int m = 0; m < 2; ++m) {
        RosterEntry* entry = GetRosterEntry(m);
        entry->state = ROSTER_ACTIVE;
        CharaRecord* rec = &entry->chara;
        rec->serial = 10 + m;
        rec->exp = 5000;
        rec->templ.level = static_cast<uint8_t>(3 + m);
        rec->templ.speechKind = SPEECH_SPEAKS;
        rec->curStats[STAT_MAX_HP] = rec->curStats[STAT_HP] = 80;
        for (auto& s : rec->equip) s = kEmptySlot;
        for (auto& s : rec->spellScroll) s = kEmptySlot;
        for (auto& s : rec->tools) s = kEmptySlot;
        StoreCp932Field(rec->personalName, kCharaNameSize, "A");
        AddPartyMember(m, m);
    }
    EventRecord& record = gEventTable.records[kEventNumber];
    record = EventRecord{};
    record.head.stepCount = 3;
    SetEventScripts(&record.steps[0], kLetterScript, kLetterScript, true);
    SideEventSlot& side = gSideEventSlots[0];
    side.eventNumber = kEventNumber;
    side.state = 2;
    side.cursor.step = 1;
    side.cursor.occurrence = 6;  // the inn: played over its screen
    side.previous.step = 1;
    side.people.mainActor = 0;
}

// The script's step in a task; the player lets go of Enter and of the
// letter's "閉じる" key in turn.
void RunLetterScript() {
    struct Job {
        SideEventCast cast{};
        int done = 0;
    } job;
    auto body = [](void* a) { RunSideEventStep(&static_cast<Job*>(a)->cast, 0, 1, 0); };
    if (!SpawnTask(body, &job, [](void* a) { static_cast<Job*>(a)->done = 1; }, &job)) std::abort();
    static const int kKeys[2] = {13, 105};
    FakeInput& input = ThePlatform().input;
    for (int frame = 0; frame < kFrameLimit && !job.done; ++frame) {
        input.down.clear();
        if (frame % 4 == 1) input.down.insert(kKeys[(frame / 4) % 2]);
        PollInput();
        RunTaskRound();
    }
    if (!job.done) {
        std::fprintf(stderr, "the letter's script did not end within %d frames\n", kFrameLimit);
        std::abort();
    }
    KillAllTasks();
    ResetTasks();
}

// What play does with the loaded quest: its counters counted, its checks
// asked, its stages moved on.
void PlayTheQuest() {
    for (int round = 0; round < 2; ++round) {
        for (int category = 20; category <= 23; ++category) CountElementAction(category);
        CountPoisonQuestTurn();
        CountBeastBattle(1);
    }
    IsPoisonSmokeDue();
    IsBeastBreakOutDue();
    AdvanceTrainingStage(gStoryQuest.q1Member);
    OnTrainingLetterRead(gStoryQuest.q1LetterId);
}

// The good parts a game of ours writes: a book of a few letters, kept, on
// their way and arrived; the spirits' quest under way.
std::vector<uint8_t> BaseLetters() {
    SetUpGame();
    ResetLetters();
    gLetterBook = LetterBook{};
    for (int i = 0; i < 3; ++i) CreateLetter(2000 + i, "レオン", "ミラ", "様", "北の森で待っています。");
    KeepLetter(0);
    SendLetter(1, 800);
    MarkLetterArrived(2);
    return Written(PartOf("07c"));
}

std::vector<uint8_t> BaseQuest() {
    ResetStoryQuestRecord();
    gStoryQuest.active = 1;
    gStoryQuest.type = 2;
    return Written(PartOf("18c"));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ThePlatform();
    AllocCharaTemplates(&gCharaTemplates, kCharaTemplateCount);
    AllocRecordTable(&gWeaponTable, 500);
    AllocRecordTable(&gItemTable, 400);
    AllocEventTable(&gEventTable, kEventRecordCount);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 8192) return 0;
    static const std::vector<uint8_t> kLetters = BaseLetters();
    static const std::vector<uint8_t> kQuest = BaseQuest();
    const bool letters = size == 0 || (data[0] & 1) == 0;
    const SlotPart& part = PartOf(letters ? "07c" : "18c");
    std::vector<uint8_t> bytes = letters ? kLetters : kQuest;
    for (size_t at = 1; at + 6 <= size; at += 6) {
        const size_t offset = data[at] | static_cast<size_t>(data[at + 1]) << 8;
        if (part.fixedSize && offset + 4 > part.fixedSize) continue;
        if (offset + 4 > bytes.size()) bytes.resize(offset + 4, 0);
        std::memcpy(bytes.data() + offset, data + at + 2, 4);
    }

    // The staging holds every part of a slot (megabytes): made once, and
    // the two parts' own fields emptied for each load.
    static const std::unique_ptr<SlotStaging> staging = std::make_unique<SlotStaging>();
    staging->letters = LetterBook{};
    staging->quest = StoryQuest{};
    SetUpGame();
    std::string why;
    if (!Loads(part, bytes, staging.get(), &why)) return 0;
    part.commit(staging.get());
    if (letters)
        RunLetterScript();
    else
        PlayTheQuest();

    const std::vector<uint8_t> saved = Written(part);
    staging->letters = LetterBook{};
    staging->quest = StoryQuest{};
    why.clear();
    if (!Loads(part, saved, staging.get(), &why)) {
        std::fprintf(stderr, "part %s loaded, was played and saved, and its load then refuses it: %s\n", part.suffix,
                     why.c_str());
        std::abort();
    }
    return 0;
}
