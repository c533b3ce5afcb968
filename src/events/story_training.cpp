/*
 * Drives quest 1 after the trainee has left the party: on each field step the trainee's next
 * letter may go out, the last one naming a tavern town drawn at random, or the trainee is lost
 * once the clock passes the deadline at stage 10. The tavern's return scene rebuilds the trainee
 * at the hero's level and offers it back to the party. All progress lives in gStoryQuest's q1
 * fields, and every entry point first requires the quest running with type 1 and active 2.
 * CloseTraining marks the quest done in both the quest record and the game record.
 */
#include "events/story_training.h"

#include <cstring>
#include <vector>

#include "events/event_records.h"
#include "events/story_quest.h"
#include "field/field_dialogs.h"
#include "field/field_state.h"
#include "gamedata/chara_create.h"
#include "gamedata/game_record.h"
#include "gamedata/item_instances.h"
#include "gamedata/item_lists.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "meta/chronicle.h"
#include "meta/system_data.h"
#include "platform/game_rand.h"
#include "town/chara_profile.h"
#include "town/tavern.h"
#include "ui/facility_rules.h"
#include "ui/message_window.h"
#include "ui/phrase_breaks.h"
#include "ui/speech_marks.h"
#include "ui/text_marks.h"
#include "worldgen/letters.h"
#include "worldgen/place_records.h"

namespace {

constexpr int kTrainingQuestType = 1;
constexpr int kTavernBit = 16;

// Active 2 is the phase set when the trainee leaves the party.
bool TrainingRuns() {
    const StoryQuest& q = gStoryQuest;
    return IsStoryQuestRunning() && q.type == kTrainingQuestType && q.active == 2;
}

int HeroLevel() {
    const CharaRecord* hero = GetRosterChara(kHeroRosterIndex);
    return hero ? hero->templ.level : 0;
}

// Reads a fixed-size char field that may lack a terminator, stopping at the first NUL or at size.
std::string FieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// The personal name when one is set, else the template's name.
std::string NameOf(const CharaRecord* rec) {
    return rec->personalName[0] ? FieldText(rec->personalName, sizeof rec->personalName)
                                : FieldText(rec->templ.name, sizeof rec->templ.name);
}

// The writer's own rendering of text; empty when SpeechTextFor gives none.
std::string Said(const CharaRecord* writer, const std::string& text) {
    const char* said = SpeechTextFor(writer, text.c_str());
    return said ? std::string(said) : std::string();
}

std::string WithMark(std::string text, const char* mark, const std::string& value) {
    // Each search resumes after the inserted value, so a value that itself holds the mark is not
    // replaced again.
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
        text.replace(at, std::strlen(mark), value);
    return text;
}

// A town with a tavern, drawn at random; -1 when none.
int DrawTavernTown() {
    std::vector<int> towns;
    const int count = TotalTownCount();
    for (int t = 0; t < count; ++t) {
        const TownRecord* town = GetTownRecord(t);
        if (town && (static_cast<int32_t>(town->flags) & kTavernBit) != 0) towns.push_back(t);
    }
    if (towns.empty()) return -1;
    // One of the tavern towns chosen by Rand() modulo their count: with three towns and Rand() 7,
    // towns[1].
    return towns[static_cast<size_t>(Rand()) % towns.size()];
}

// The trainee writes to the party's leader; the letter comes in 2-5 days.
int PostTrainingLetter(int member, const std::string& body) {
    const CharaRecord* writer = GetRosterChara(member);
    const CharaRecord* leader = GetPartyChara(0);
    if (!writer || !leader) return -1;
    // Said copies each result into a std::string, so freeing the speech buffer after all three
    // calls leaves addressee, honorific and text intact.
    const std::string addressee = Said(writer, "⑳");
    const std::string honorific = Said(writer, "⑥");
    const std::string text = Said(writer, body);
    FreeSpeechText();
    const int id = CreateLetter(leader->serial, NameOf(writer), addressee, honorific, text);
    // Only a created letter is sent; -1 tells the caller nothing was posted.
    if (id >= 0) SendLetterRandomDelay(id);
    return id;
}

// The quest ends (story stage 1): nothing of it is checked again.
void CloseTraining() {
    gStoryQuest.finished = 1;
    gGame.storyQuestClosed = 1;
}

// The trainee is gone for good, with everything it carried.
void LoseTrainee(int member) {
    // A member with no roster entry is left as it is.
    if (GetRosterEntry(member)) SetRosterGone(member, 1);
}

}  // namespace

std::string TrainingLetterText(int stage, const std::string& town) {
    // The cases are the stages at which the trainee writes; any other stage gives an empty body,
    // and only stage 8's body puts the town in place of ●.
    switch (stage) {
    case 2:
        return "今、名の知れた剣士の元で修行をしている②。\r\nでも、まだまだセントクレイモアーを使いこなすには程遠い④。\r\n"
               "師匠には毎日しかられてばかり②。";
    case 4:
        return "師匠の教えが、ようやく身についてきた②。\r\nセントクレイモアーも、少しは思い通りに振れるようになった④。\r\n"
               "もう少しの辛抱②。";
    case 6:
        return "今は師匠と一緒に旅をしながら、昼も夜も魔物と戦っている②。\r\n"
               "セントクレイモアーの重さにも、だいぶ慣れてきた④。";
    case 8:
        return WithMark("セントクレイモアーを思い通りに扱えるようになってきた。\r\n今、１０日間ほど、●の酒場で用心棒をしている②。\r\n"
                        "近くまで来ていたら、訪ねて③。",
                        "●", town);
    default: return std::string();
    }
}

void CheckTrainingSteps() {
    StoryQuest& q = gStoryQuest;
    if (!TrainingRuns()) return;
    const int stage = q.q1Stage;
    // A letter is due only when the hero's level is above q1HeroLevel, which this function never
    // changes. E.g. q1HeroLevel 12 and hero level 13 at stage 4: the stage-4 letter goes out and
    // the stage becomes 5.
    if ((stage == 2 || stage == 4 || stage == 6 || stage == 8) && HeroLevel() > q.q1HeroLevel) {
        std::string town;
        if (stage == 8) {
            const int drawn = DrawTavernTown();
            if (drawn < 0) return;  // no tavern in this world: the trainee waits on
            q.q1TavernTown = drawn;
            town = std::string(TownName(drawn));
        }
        const int id = PostTrainingLetter(q.q1Member, TrainingLetterText(stage, town));
        // A letter that could not be made leaves the stage unchanged, so the next step tries
        // again, at stage 8 with a fresh town draw.
        if (id < 0) return;
        // Stage 9 waits for this letter to be read, so its id is kept.
        if (stage == 8) q.q1LetterId = id;
        q.q1Stage = stage + 1;
        return;
    }
    // Both are compared unsigned; the trainee is lost once the clock reaches the deadline, at
    // stage 11.
    if (stage == 10 && static_cast<uint32_t>(gGame.clock) >= static_cast<uint32_t>(q.q1Deadline)) {
        q.q1Stage = 11;
        CloseTraining();
        LoseTrainee(q.q1Member);
    }
}

int IsTrainingReturnDue(int townIndex) {
    const StoryQuest& q = gStoryQuest;
    return TrainingRuns() && q.q1Stage == 10 && townIndex >= 0 && q.q1TavernTown == townIndex ? 1 : 0;
}

void PlayTrainingReturnScene() {
    StoryQuest& q = gStoryQuest;
    const int member = q.q1Member;
    CharaRecord* rec = GetRosterChara(member);
    // The due test is made against the stored tavern town, so it fails only when the quest has
    // left stage 10 of its running phase or no tavern town is stored.
    if (!IsTrainingReturnDue(q.q1TavernTown) || !rec) return;
    // Trained: the swordsman's form at the hero's level, its own picture kept.
    RebuildCharaAsType(rec, kTrainedForm, HeroLevel(), REBUILD_KEEP_APPEARANCE);
    AddToLineup(member);
    PlaceAdventurerFigure(member);
    ShowCharaProfile(rec, 0, 0);
    SpeakAndConfirm(nullptr,
                    SpokenLine(rec,
                               "⑳⑥！①④！①、●④。\r\n修行のおかげで、セントクレイモアーを使いこなせるようになったん④。\r\n"
                               "また①を仲間にして③！",
                               NameOf(rec).c_str())
                        .c_str(),
                    nullptr, 3, 0);
    // The profile stays on screen through the recruiting flow, and the trainee stands in the
    // lineup only for that flow.
    const int joins = RecruitCharacterFlow(CONTEXT_TAVERN, 1, 0, rec, nullptr, nullptr);
    CloseCharaProfile();
    RemoveFromLineup(member);
    // The trainee rejoins only when accepted and a party slot is free; a refusal or a full party
    // loses it for good.
    if (joins && CountPartyMembers() < kPartySlotCount) {
        for (int kind = SLOT_SPELL1; kind <= SLOT_SPELL3; ++kind) TakeRosterSlot(member, kind);
        SeedAffinityRow(rec);
        SeedAffinityColumn(member);
        AddPartyMember(CountPartyMembers(), member);
        ClearRosterLocation(member);
        // The sword in hand becomes its trained form.
        const int32_t held = TakeRosterSlot(member, SLOT_WEAPON1);
        // The held weapon goes back to a town; the trained sword is a new stock instance, equipped
        // only when it could be made.
        if (held >= 0) ReturnItemToTown(held);
        const int32_t trained = CreateStockItemInstance(GetItemRowKind(kTrainedSword, 1), kTrainedSword);
        if (trained >= 0) EquipRoster0(member, trained);
        TakeQuestItems(member, kTrainingQuestType);
        MarkZukanSeen(rec->templ.type, rec->templ.appearance);
        ChronicleHighlanderRejoined(member);
    } else {
        LoseTrainee(member);
        q.q1Member = kNoFairyMember;
    }
    // Whatever the answer, the quest closes here.
    CloseTraining();
}
