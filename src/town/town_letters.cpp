/*
 * Writes letters from roster characters to the party. After a rest, CheckLettersAfterRest first
 * looks for side events that have just started in a town where an idle, active character is
 * staying, and sends that news. Failing that, SendRandomLetter gives a once-a-day 20% chance of a
 * letter from a character who is fond enough of the party. SendLetterTo picks one of four letter
 * kinds and builds the body from fixed phrase tables or from the running event's rumour line. Post
 * renders the body in the writer's speech, then creates and sends the letter.
 */
#include "town/town_letters.h"

#include <cstring>
#include <vector>

#include "events/event_records.h"
#include "events/event_slot_common.h"
#include "events/event_steps.h"
#include "events/script_runner.h"
#include "events/side_slots.h"
#include "gamedata/game_record.h"
#include "gamedata/party.h"
#include "gamedata/rand_msg.h"
#include "gamedata/roster.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"
#include "town/town_common.h"
#include "ui/list_pager.h"
#include "ui/speech_marks.h"
#include "worldgen/event_table.h"
#include "worldgen/letters.h"
#include "worldgen/place_records.h"

// Day number (clock divided by day length) of the last random-letter check; SendRandomLetter
// compares against it so the chance comes at most once a day.
int gLastLetterDay = -1;

namespace {

// Line index of the random-message record that serves as the rumour text of a kind-0 letter.
constexpr int kRumourLine = 9;
// Lowest GetRosterAffinity value at which a character writes a random letter.
constexpr int kLetterFondness = 140;
// Roster locationKind value for a character staying in a town, given by entry->town.
constexpr int kRosterTownLocation = 3;

// A letter is a heading followed by a body. kHeadings2 goes with the advice bodies (kind 2), and
// kHeadings1 with kinds 1 and 3. The circled marks are filled by SpeechTextFor in Post, and ● is
// replaced by the writer's town name in kind 1 only.
const char* const kHeadings1[3] = {"⑳⑥、久しぶり⑩。\r\n", "⑳⑥、元気⑮？\r\n", "⑳⑥、旅は順調な⑭？\r\n"};
const char* const kHeadings2[3] = {"旅をする上で役立つ情報④。\r\n", "⑳⑥は聞いたことがあ⑲？\r\n",
                                   "⑳⑥は知ってい⑰？\r\n"};
const char* const kBodies1[3] = {
    "①は今、●の酒場で飲んでいる②。近くに寄ったら、会いに来て③。",
    "①は今、●で用心棒をやっている②。力になれることがあったら、訪ねて来て③。",
    "●でのんびりしている②。そろそろ退屈してきたから、また仲間に加えて③。",
};
const char* const kBodies2[3] = {
    "空を飛ぶ魔物には、弓の攻撃が良く効くらしい②。",
    "人型の魔獣には、銀製武器が良く効くらしい②。",
    "アンデットや幽体の魔物には、聖剣がよく効くらしい②。",
};
const char* const kBodies3[3] = {
    "魔物との戦いは単調じゃ勝てない②。弓やブーメランなどで距離攻撃、魔法での援護、時には逃げたり。戦いは計略⑩。",
    "人生は、悩み迷い苦しむ事ばかり④。でも、⑳⑥は一人じゃない②。①に何でも相談して③。",
    "冒険者も何かと物入り⑩。鎧や盾、武器の代金に道具の代金…はぁ…冒険者になれば、財宝見つけてお金もざくざくって思っていたのに…現実はそう甘くない②。",
};

// A slot runs when it holds an event (number not -1), has a nonzero state and is not reserved.
bool SlotRuns(int slot) {
    const SideEventSlot& s = gSideEventSlots[slot];
    return s.eventNumber != -1 && s.state != 0 && s.reserved == 0;
}

std::string NameOf(const CharaRecord* rec) {
    // Uses the personal name when one is set, otherwise the template's name, read as a fixed-size
    // CP932 field.
    const char* name = rec->personalName[0] ? rec->personalName : rec->templ.name;
    return std::string(Cp932FieldText(name, kCharaNameSize));
}

std::string Speech(const CharaRecord* writer, const std::string& text) {
    // A null result from SpeechTextFor gives an empty string; the text is copied into the string
    // before FreeSpeechText releases it.
    const char* said = SpeechTextFor(writer, text.c_str());
    return said ? std::string(said) : std::string();
}

std::string TownNameOf(int town) {
    const TownRecord* t = GetTownRecord(town);
    return t ? std::string(Cp932FieldText(t->name, kPlaceNameSize)) : std::string();
}

// The letter is written and posted.
void Post(int rosterIndex, const std::string& body, int immediate) {
    // No letter is written when the writer or the party leader is missing; the letter is addressed
    // by the leader's serial.
    const CharaRecord* writer = GetRosterChara(rosterIndex);
    const CharaRecord* leader = GetPartyChara(0);
    if (!writer || !leader) return;
    const std::string addressee = Speech(writer, "⑳");
    const std::string honorific = Speech(writer, "⑥");
    const std::string text = Speech(writer, body);
    // Must come after all three Speech calls, whose results are already held in strings.
    FreeSpeechText();
    const int id = CreateLetter(leader->serial, NameOf(writer), addressee, honorific, text);
    // A negative id means the letter was not created, so nothing is sent.
    if (id < 0) return;
    if (immediate)
        SendLetter(id, 0);
    else
        SendLetterRandomDelay(id);
}

// Asks CollectUsableIds for at most 64 ids and widens them to int; the loop is also capped by the
// buffer size.
std::vector<int> OfferableIds() {
    std::vector<uint16_t> ids(64);
    const int n = CollectUsableIds(ids.data(), static_cast<int>(ids.size()));
    std::vector<int> out;
    for (int i = 0; i < n && i < static_cast<int>(ids.size()); ++i) out.push_back(ids[static_cast<size_t>(i)]);
    return out;
}

// FindPartySlot gives kPartySlotCount or more for a character outside the party.
bool InParty(int rosterIndex) { return static_cast<int>(FindPartySlot(rosterIndex)) < kPartySlotCount; }

const char* OccurrencePlaceWord(int occurrence) {
    switch (occurrence) {
    case 5: return "よろず屋";
    case 6:
    case 12:
    case 15:
    case 16: return "宿屋";
    case 7:
    case 13:
    case 14: return "酒場";
    case 8: return "魔術の館";
    case 9: return "神殿";
    case 10: return "小妖精の城";
    default: return "不明";
    }
}

// Occurrence codes 5-10 and 12-17, the place codes OccurrencePlaceWord names; 17 falls to 不明
// there.
bool BusyOccurrence(int o) { return (o >= 5 && o <= 10) || (o >= 12 && o <= 17); }

// Always sent at once. Male and female writers get a busy-place text when the occurrence is one of
// those place codes, and otherwise a text about the town's people; any other writer gets the last
// text. ● becomes the town name and ■ the occurrence's place word.
void SendEventLetter(int slot, int writer, int town) {
    const CharaRecord* rec = GetRosterChara(writer);
    if (!rec) return;
    // The occurrence is read from step 1 of the slot's script.
    const int occurrence = GetStepOccurrence(kSideScriptPolicy, slot, 1);
    std::string body;
    if (rec->templ.gender == GENDER_MALE && BusyOccurrence(occurrence)) {
        body = "⑳⑥、久しぶり⑩。\r\n①は今、●でしばらくゆっくりしている所④。\r\n最近、この町では■の事が噂されているん④。\r\nきっと近いうちに何かがある②。";
    } else if (rec->templ.gender == GENDER_FEMALE && BusyOccurrence(occurrence)) {
        body = "⑳⑥、無事な⑭？\r\n①がいる●でも、時々⑳⑥の話を聞く②。\r\nところで、この町の■に行った事はあ⑲？\r\nこの間からちょっと様子がおかしくて、何か悩みがあるなら話し相手になって⑨。";
    } else if (rec->templ.gender == GENDER_FEMALE) {
        body = "⑳⑥にはこの町、●の人達の事は話してあ⑲？\r\n①がこの町に来た時、皆の様子が変だったの④。\r\n気になる②。";
    } else {
        body = "⑳⑥にはこの町、●の人達の事は話してあ⑲？\r\n①がこの町に来た時、皆の様子が変だったん④。気になる②。";
    }
    ReplaceMark(&body, "●", TownNameOf(town));
    ReplaceMark(&body, "■", OccurrencePlaceWord(occurrence));
    Post(writer, body, 1);
}

}  // namespace

// 255 stands for no slot; otherwise every running slot is equally likely.
int PickRunningSideSlot() {
    std::vector<int> slots;
    for (int slot = 0; slot < kSideEventSlots; ++slot)
        if (SlotRuns(slot)) slots.push_back(slot);
    if (slots.empty()) return 255;
    return slots[static_cast<size_t>(Rand()) % slots.size()];
}

// A null text gives an empty string. A ")" is appended to the source before ExpandSideSlotText
// fills the slot's marks.
std::string ComposeSlotText(int slot, const char* text) {
    std::string out;
    if (!text) return out;
    std::string source(text);
    source += ")";
    ExpandSideSlotText(slot, source, &out);
    return out;
}

std::string SlotRandomLine(int slot, int line) {
    // An out-of-range slot or line, a missing event record or a failed record read each give an
    // empty string.
    if (slot < 0 || slot >= kSideEventSlots || line < 0 || line >= kRandMsgTexts) return {};
    const EventRecord* event = GetEventRecord(gSideEventSlots[slot].eventNumber);
    if (!event) return {};
    // A damaged table may name a record that does not exist: no line then.
    const int number = event->head.randMsg;
    if (number < 0 || number >= kRandMsgCount) return {};
    const RandMsgRecord* record = nullptr;
    if (!GetRandMsgRecord(number, &record) || !record) return {};
    return std::string(Cp932FieldText(record->texts[line], kRandMsgTextSize));
}

// A started-event letter takes precedence; a random letter is tried only when none was sent, so at
// most one letter comes per rest.
int CheckLettersAfterRest() {
    if (CheckStartedSideEventLetters()) return 1;
    return SendRandomLetter();
}

int CheckStartedSideEventLetters() {
    struct Pair {
        int slot;
        int writer;
        int town;
    };
    std::vector<Pair> pairs;
    const std::vector<int> offerable = OfferableIds();
    for (int slot = 0; slot < kSideEventSlots; ++slot) {
        // Each started flag is consumed here whether or not a letter results, so the news is
        // offered only on the first rest after the event starts.
        if (gSideEventStartedFlags[slot] != 1) continue;
        gSideEventStartedFlags[slot] = 0;
        const SideEventSlot& s = gSideEventSlots[slot];
        const int step = s.cursor.step;
        const int kind = GetStepLocationKind(kSideScriptPolicy, slot, step);
        // Only steps whose location kind is 3 to 6 and whose occurrence is nonzero count, and only
        // when the step's area code maps to a town.
        if (kind < 3 || kind > 6 || GetStepOccurrence(kSideScriptPolicy, slot, step) == 0) continue;
        const int town = TownIndexById(GetSideStepAreaCode(step, slot));
        if (town < 0) continue;
        for (int writer : offerable) {
            const RosterEntry* entry = GetRosterEntry(writer);
            // A writer qualifies when outside the party, staying (location kind 3) in that same
            // town and active. Every qualifying slot-and-writer pair goes into one pool.
            if (!entry || InParty(writer) || entry->locationKind != kRosterTownLocation || entry->town != town ||
                entry->state != ROSTER_ACTIVE)
                continue;
            pairs.push_back({slot, writer, town});
        }
    }
    if (pairs.empty()) return 0;
    // One pair is drawn uniformly from the pairs of all slots, so a slot with more eligible
    // writers is more likely to be told.
    const Pair& pick = pairs[static_cast<size_t>(Rand()) % pairs.size()];
    SendEventLetter(pick.slot, pick.writer, pick.town);
    return 1;
}

void ForgetLastLetterDay() { gLastLetterDay = -1; }

int SendRandomLetter() {
    // A day length of 0 falls back to 800; for example, clock 4000 with length 800 is day 5.
    const uint32_t length = gGame.dayLength != 0 ? static_cast<uint32_t>(gGame.dayLength) : 800u;
    const int day = static_cast<int>(static_cast<uint32_t>(gGame.clock) / length);
    // The first call after ForgetLastLetterDay only records the day. Later calls on the same day
    // return 0, and the first call on a new day goes on to the 20% roll.
    if (gLastLetterDay == -1 || gLastLetterDay != day) {
        const bool first = gLastLetterDay == -1;
        gLastLetterDay = day;
        if (first) return 0;
    } else {
        return 0;
    }
    if (Rand() % 100 >= 20) return 0;
    std::vector<int> candidates;
    for (int writer : OfferableIds()) {
        const RosterEntry* entry = GetRosterEntry(writer);
        // Roster indices 2-9 never write random letters. Any other writer must be active, outside
        // the party, and have an affinity of at least kLetterFondness.
        if (!entry || entry->state != ROSTER_ACTIVE || (writer >= 2 && writer <= 9) || InParty(writer)) continue;
        if (GetRosterAffinity(writer, 0) < kLetterFondness) continue;
        candidates.push_back(writer);
    }
    if (candidates.empty()) return 0;
    // Random letters are always sent at once.
    SendLetterTo(candidates[static_cast<size_t>(Rand()) % candidates.size()], 1);
    return 1;
}

int PickLetterKind(int rosterIndex) {
    // Each test draws its own roll. While some side event runs, a rumour comes 30% of the time.
    // Otherwise a character staying in a town writes where it is 30% of the time. Failing both,
    // kind 3 comes 70% of the time and kind 2 the rest.
    if (PickRunningSideSlot() != 255 && Rand() % 100 < 30) return 0;
    const RosterEntry* entry = GetRosterEntry(rosterIndex);
    if (entry && entry->locationKind == kRosterTownLocation && Rand() % 100 < 30) return 1;
    return Rand() % 100 < 70 ? 3 : 2;
}

void SendLetterTo(int rosterIndex, int immediate) {
    const RosterEntry* entry = GetRosterEntry(rosterIndex);
    if (!entry) return;
    const int kind = PickLetterKind(rosterIndex);
    std::string body;
    if (kind == 0) {
        // PickRunningSideSlot is drawn again, so the slot may differ from the one that made kind 0
        // possible; an empty rumour line means no letter at all.
        const int slot = PickRunningSideSlot();
        body = ComposeSlotText(slot, SlotRandomLine(slot, kRumourLine).c_str());
        if (body.empty()) return;
    } else {
        const char* const* headings = kind == 2 ? kHeadings2 : kHeadings1;
        const char* const* bodies = kind == 1 ? kBodies1 : kind == 2 ? kBodies2 : kBodies3;
        body = headings[Rand() % 3];
        body += bodies[Rand() % 3];
        // Only the where-I-am bodies carry ●, which is filled with the writer's own town.
        if (kind == 1) ReplaceMark(&body, "●", TownNameOf(entry->town));
    }
    Post(rosterIndex, body, immediate);
}

int NoteReturnedLetterRead(int letterId) {
    const LetterRecord* letter = FindLetter(letterId);
    // Only letters flagged as returned (1) count; an addressee serial of 0 means the letter
    // belonged to no character.
    if (!letter || letter->returned != 1) return 0;
    const int32_t serial = letter->addresseeSerial;
    if (serial == 0) return 0;  // no character's letter
    const int character = FindRosterIndexBySerial(serial);
    // When the serial maps to a roster entry, nothing is marked if the character is the main actor
    // of any slot with an event and a nonzero state (reserved slots included), or if its state is
    // not 0, TRAVEL, EMPTY or GONE. An unknown serial skips these checks and still marks.
    if (const RosterEntry* entry = character >= 0 ? GetRosterEntry(character) : nullptr) {
        for (int slot = 0; slot < kSideEventSlots; ++slot) {
            const SideEventSlot& s = gSideEventSlots[slot];
            if (s.eventNumber != -1 && s.state != 0 && s.people.mainActor == character) return 0;
        }
        switch (entry->state) {
        case 0:
        case ROSTER_TRAVEL:
        case ROSTER_EMPTY:
        case ROSTER_GONE: break;
        default: return 0;
        }
    }
    // The town adventurers, the heirs, the characters met on the way and
    // the wanderers.
    constexpr int kFirstMarked = 10, kLastMarked = 36;
    // Every entry from 10 to 36 that carries the same character serial gets outOfReach set, so all
    // copies of the character are covered.
    for (int index = kFirstMarked; index <= kLastMarked; ++index) {
        RosterEntry* entry = GetRosterEntry(index);
        if (entry && entry->chara.serial == serial) entry->outOfReach = 1;
    }
    return 1;
}
