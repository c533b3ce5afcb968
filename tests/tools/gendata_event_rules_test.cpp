// The rules the generated events keep, read from the data as the game
// places it: the 300 side events of Data/Event.dat, each put into a slot of
// a game built from every sample scenario at a few codes, and the nine event
// lines of each sample. A side step that keeps the party in town does so
// only while the step after it waits in that town; no shutting of a town
// or a facility the event itself goes to; every step in the world of its
// event, at a place that has what its occasion needs, the first where
// every player of that world comes, the later ones named by the words that
// send the party there, with the waits and the deadlines those words tell;
// askers and scenes that belong where they are met, and an asker who speaks
// as the one it shows; a reminder that never stands before the step it
// points to, and only on an occasion the party comes to once; no speaker
// missing from its stage, and the asker of a question still there for its
// answer; words for a party only to a party, and none of a wound, of spent
// magic, of a blow or of a long journey that no script can see.
//
// Each rule is a row of kRules: its name, whether it reads the side events,
// the scenario lines or both, and its check of one step. A new rule is a
// new row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "events/event_conditions.h"
#include "events/event_placement.h"
#include "events/event_queries.h"
#include "events/event_records.h"
#include "events/event_steps.h"
#include "events/script_language.h"
#include "events/side_slots.h"
#include "gamedata/item_tables.h"
#include "gamedata/party.h"
#include "gamedata/rand_msg.h"
#include "gendata/scenario_data.h"
#include "platform/cp932.h"
#include "script_reading.h"
#include "support/test_support.h"
#include "world/game_dump.h"
#include "world/world_dump.h"
#include "worldgen/event_table.h"
#include "worldgen/game_tables.h"
#include "worldgen/new_game_steps.h"
#include "worldgen/place_records.h"
#include "worldgen/scenario.h"

namespace {

#ifdef VM5_SANITIZE_BUILD
const char* const kCodes[] = {"1618033988"};
#else
const char* const kCodes[] = {"1618033988", "7182818284", "9988776655", "5772156649", "2468013579"};
#endif

// --- Reading words ------------------------------------------------------------------

std::string FullWidth(int value) {
    static const char* const kDigits[] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
    std::string text;
    for (char c : std::to_string(value)) text += kDigits[c - '0'];
    return text;
}

// --- The steps as the rules read them -------------------------------------------------

struct RuleStep {
    int number = 0;
    ScriptStep own;            // the step's own fields and scripts
    int area = -1;             // the area code it waits in (-1: no place)
    int placeKind = 0;         // its location kind, a linked step's resolved
    int occurrence = 0;        // its occasion, a linked step's resolved
    int dungeon = -1;          // the dungeon of a dungeon step
    bool linked = false;       // runs at once after the step before
    std::vector<int> leadsTo;  // the steps its first script goes on to
    std::vector<int> answers;  // the two steps of its yes-or-no question
    std::vector<int> ledFrom;  // the steps whose first script goes on to it
    std::string words;         // its two scripts
};

struct RuleEvent {
    std::string name;
    bool side = false;
    int randMsg = -1;  // a side event's record of rumours
    const EventRecord* record = nullptr;  // a side event's record
    std::vector<RuleStep> steps;
    const RuleStep& Step(int n) const { return steps[static_cast<size_t>(n - 1)]; }
    bool Has(int n) const { return n >= 1 && n <= static_cast<int>(steps.size()); }
};

// The steps of the event in slot `slot` of the policy's system, as placed.
RuleEvent ReadEvent(const ScriptPolicy& policy, int slot, const std::string& name) {
    RuleEvent event;
    event.name = name;
    event.side = policy.kind == SCRIPT_SIDE;
    if (event.side)
        if (const EventRecord* record = GetEventRecord(gSideEventSlots[slot].eventNumber)) {
            event.randMsg = record->head.randMsg;
            event.record = record;
        }
    const int count = ScriptStepCount(policy, slot);
    for (int n = 1; n <= count; ++n) {
        RuleStep step;
        step.number = n;
        GetScriptStep(policy, slot, n, &step.own);
        step.linked = IsLinkedStep(step.own);
        step.placeKind = GetStepLocationKind(policy, slot, n);
        step.occurrence = GetStepOccurrence(policy, slot, n);
        if (event.side) {
            step.area = GetSideStepAreaCode(n, slot);
            step.dungeon = step.placeKind == 2 ? GetSideStepDungeon(n, slot) : -1;
        } else {
            const int place = step.own.locationKind == 7 ? ResolveStepPlaceStep(policy, slot, n) : n;
            ScriptStep at;
            if (place >= 1 && GetScriptStep(policy, slot, place, &at)) step.area = at.area;
        }
        ScriptLines lines;
        lines.Load(*step.own.script1, policy);
        step.leadsTo = StepsLedTo(lines, policy);
        step.answers = StepsLedTo(lines, policy, true);
        step.words = *step.own.script1 + *step.own.script2;
        event.steps.push_back(std::move(step));
    }
    for (RuleStep& from : event.steps)
        for (int to : from.leadsTo)
            if (event.Has(to)) event.steps[static_cast<size_t>(to - 1)].ledFrom.push_back(from.number);
    return event;
}

// --- What places are ---------------------------------------------------------------------

bool IsTownKind(int kind) { return kind >= 3 && kind <= 6; }
int WorldOf(int area) { return area >= 1 ? (area - 1) / 5 : -1; }
const TownRecord* TownOf(const RuleStep& s) {
    return IsTownKind(s.placeKind) ? GetTownRecord(TownIndexById(s.area)) : nullptr;
}
bool IsCapital(const RuleStep& s) {
    const TownRecord* town = TownOf(s);
    return town && town->type == 1;
}
// The facility bit (0 inn, 1 general store, 2 magic house, 3 tavern, 4
// temple, 5 castle, 6 private house) an occasion takes place at; -1 none.
int FacilityOf(int occurrence) {
    switch (occurrence) {
    case 6: case 12: case 15: case 16: case 17: return 0;
    case 5: return 1;
    case 8: return 2;
    case 7: case 13: case 14: return 3;
    case 9: return 4;
    case 10: case 35: case 38: return 5;
    case 19: return 6;
    default: return -1;
    }
}

// The steps that wait after this one: those its script goes on to, passing
// through the linked steps that run at once.
std::vector<int> WaitingAfter(const RuleEvent& e, const RuleStep& s) {
    std::vector<int> out, open = s.leadsTo;
    for (size_t i = 0; i < open.size() && i < 64; ++i) {
        const int n = open[i];
        if (!e.Has(n) || n == s.number) continue;
        if (!e.Step(n).linked) {
            out.push_back(n);
            continue;
        }
        for (int m : e.Step(n).leadsTo) open.push_back(m);
    }
    return out;
}

// The words that send the party to a step: the scripts of the steps that
// go on to it.
std::string WordsBefore(const RuleEvent& e, const RuleStep& s) {
    std::string words;
    for (int n : s.ledFrom) words += e.Step(n).words;
    return words;
}

// --- The rules ---------------------------------------------------------------------------

using RuleCheck = std::string (*)(const RuleEvent&, const RuleStep&);
struct Rule {
    const char* name;
    bool sideEvents;
    bool scenarioLines;
    RuleCheck check;
};

// Effect 4 keeps the party in whatever town it stands in while the effect
// lasts: only a step in a town may have it, with every step after it
// waiting in that same town, on an occasion the town offers, for nothing
// but the time of day, and no deadline to send the event back.
std::string KeepsInTownOnlyBeforeItsTown(const RuleEvent& e, const RuleStep& s) {
    if (s.own.effectKind != 4) return "";
    if (!IsTownKind(s.placeKind)) return "keeps the party in town though it happens outside";
    if (s.own.timedFlag == 0) return "keeps the party in town with a deadline";
    for (int n : WaitingAfter(e, s)) {
        const RuleStep& next = e.Step(n);
        if (next.area != s.area || !IsTownKind(next.placeKind))
            return "keeps the party in town while step " + std::to_string(n) + " waits elsewhere";
        if (!PlaceAcceptsStep(next.area, next.placeKind, next.occurrence))
            return "keeps the party in a town where step " + std::to_string(n) + "'s occasion cannot come";
        if (next.own.conditionKind != 0 && next.own.conditionKind != 15)
            return "keeps the party in town while step " + std::to_string(n) + " waits for its condition";
    }
    return "";
}

// Effect 1 refuses the way into the towns of its mask: never the capital
// (the story's castle), nor a town a step of the event waits in.
std::string ShutsNoTownItGoesTo(const RuleEvent& e, const RuleStep& s) {
    if (s.own.effectKind != 1) return "";
    for (int i = 0; i < 8; ++i) {
        if (!(s.own.effectMask & (2 << i))) continue;
        const int id = EventMaskTownId(i);
        if (id == 1) return "shuts the capital";
        for (const RuleStep& other : e.steps)
            if (IsTownKind(other.placeKind) && other.area == id)
                return "shuts the town step " + std::to_string(other.number) + " waits in";
    }
    return "";
}

// Effect 5 closes facilities of the step's town: never the castle of the
// capital, nor a facility a step after it needs there.
std::string ClosesNoFacilityItNeeds(const RuleEvent& e, const RuleStep& s) {
    if (s.own.effectKind != 5 || !IsTownKind(s.placeKind)) return "";
    if (IsCapital(s) && (s.own.effectMask & (2 << 5))) return "closes the capital's castle";
    for (int n : WaitingAfter(e, s)) {
        const RuleStep& next = e.Step(n);
        const int facility = FacilityOf(next.occurrence);
        if (next.area == s.area && facility >= 0 && (s.own.effectMask & (2 << facility)))
            return "closes the facility step " + std::to_string(n) + " waits at";
    }
    return "";
}

// Every step waits in the world of the event's first step (a first draw's
// event in the first world), at a place there.
std::string StaysInItsWorld(const RuleEvent& e, const RuleStep& s) {
    if (s.area < 1) return "has no place";
    const int world = WorldOf(e.Step(1).area);
    if (WorldOf(s.area) != world)
        return "waits in world " + std::to_string(WorldOf(s.area)) + ", its event in world " + std::to_string(world);
    const int value = e.Step(1).own.area;
    if (s.number == 1 && ((value >= 1 && value <= 5) || value == 21) && world != 0)
        return "a first draw's event outside the first world";
    return "";
}

// The place has what the step's occasion needs: the facility in a town, a
// chosen dungeon in a dungeon.
std::string PlaceServesTheOccasion(const RuleEvent&, const RuleStep& s) {
    if (s.area < 1) return "";
    if (!PlaceAcceptsStep(s.area, s.placeKind, s.occurrence))
        return "waits in area " + std::to_string(s.area) + " for occasion " + std::to_string(s.occurrence) +
               " that it does not offer";
    if (s.placeKind == 2) {
        const DungeonRecord* d = GetDungeonRecord(s.dungeon);
        if (!d || static_cast<int>(d->placeNumber) != s.area) return "has no dungeon of its area";
    }
    return "";
}

// Nothing tells where the first step waits: it waits where every player of
// its world comes, the capital or the open land.
std::string FirstStepWhereEveryoneComes(const RuleEvent&, const RuleStep& s) {
    if (s.number != 1 || s.placeKind == 1 || IsCapital(s)) return "";
    return "waits for its first step at place kind " + std::to_string(s.placeKind) + " in area " +
           std::to_string(s.area);
}

// A later step is named ($ar) by the words that send the party there,
// with the facility it waits at, unless it waits at the place the party
// stands in.
std::string NamedByTheWordsBefore(const RuleEvent& e, const RuleStep& s) {
    if (s.number == 1 || s.linked || s.own.locationKind == 7 || s.ledFrom.empty()) return "";
    const std::string words = WordsBefore(e, s);
    if (!HasWord(words, "$ar(" + std::to_string(s.number) + ")")) return "the words before it do not name its place";
    static const char* const kFacilities[7] = {"宿屋", "よろず屋", "魔術の館", "酒場", "神殿", "城", "民家"};
    const int facility = FacilityOf(s.occurrence);
    if (IsTownKind(s.placeKind) && facility >= 0 && !HasWord(words, kFacilities[facility]))
        return std::string("the words before it do not name its ") + Cp932ToUtf8(kFacilities[facility]);
    return "";
}

// A step waits for nothing that the words sending the party there leave
// unsaid: the leader's level, the time of day, the gold.
std::string WaitsOnlyForWhatIsSaid(const RuleEvent& e, const RuleStep& s) {
    const int kind = s.own.conditionKind, value = s.own.conditionValue;
    if (kind == 0 || s.linked) return "";
    const std::string words = WordsBefore(e, s);
    if (words.empty()) return "waits for condition " + std::to_string(kind) + " with no words before it";
    switch (kind) {
    case 1:
    case 2:
        if (HasWord(words, "レベル") && HasWord(words, FullWidth(value))) return "";
        return "waits for the leader's level " + std::to_string(value) + " unsaid";
    case 3:
    case 4:
        if (HasWord(words, FullWidth(value) + "Ｇ")) return "";
        return "waits for " + std::to_string(value) + " gold unsaid";
    case 15: {
        static const char* const kTimes[4][2] = {{"夜", "夜"}, {"朝", "夜明け"}, {"昼", "昼"}, {"夕", "夕"}};
        if (value >= 0 && value < 4 && (HasWord(words, kTimes[value][0]) || HasWord(words, kTimes[value][1])))
            return "";
        return "waits for time of day " + std::to_string(value) + " unsaid";
    }
    default: return "waits for condition " + std::to_string(kind) + ", which no words can tell";
    }
}

// A deadline to reach the next step is told where it is set.
std::string DeadlineIsTold(const RuleEvent& e, const RuleStep& s) {
    if (s.own.timedFlag != 0 || s.own.deadlineDays == 0 || WaitingAfter(e, s).empty()) return "";
    // A question's deadline runs from its answers, which tell it.
    bool answered = true;
    for (int n : s.leadsTo) answered = answered && e.Has(n) && e.Step(n).linked;
    if (answered) return "";
    if (HasWord(s.words, FullWidth(s.own.deadlineDays) + "日のうちに")) return "";
    return "a deadline of " + std::to_string(s.own.deadlineDays) + " days unsaid";
}

// The one who asks belongs where the party meets it: a priest at the
// temple, the innkeeper's family, the tavern's folk and the fortune teller
// in a town, the fairy queen in her castle.
std::string AskerBelongsThere(const RuleEvent&, const RuleStep& s) {
    if (s.linked) return "";
    const int kind = s.own.actors[0].kind;
    const bool town = IsTownKind(s.placeKind);
    bool fits = true;
    if (kind == 6) fits = town && s.occurrence == 9;
    if (kind == 2 || kind == 3 || kind == 4 || kind == 7 || kind == 9 || kind == 10) fits = town;
    if (kind == 8) fits = town && s.occurrence == 10;
    if (fits) return "";
    return "asker of kind " + std::to_string(kind) + " at place kind " + std::to_string(s.placeKind) +
           ", occasion " + std::to_string(s.occurrence);
}

// What the words show of a place belongs to the place the step is met at.
std::string SceneFitsThePlace(const RuleEvent&, const RuleStep& s) {
    struct Sign {
        const char* word;
        // 1 land, 2 dungeon, 3 town, 4 a spot of a town's streets, else a
        // facility occasion's bit + 10
        int place;
    };
    static const Sign kSigns[] = {
        {"街道", 1},     {"道端", 1},         {"森の入口", 1},   {"川べり", 1},       {"見張り台", 1},
        {"野の", 1},     {"通路", 2},         {"暗がり", 2},     {"広場", 4},         {"宿の裏手", 4},
        {"町外れ", 4},   {"城下の町で", 3},   {"帳場", 10},      {"宿屋の主人が", 10}, {"宿屋の娘", 10},
        {"神殿の", 14},  {"酒場の客が", 13}, {"よろず屋の主人が", 11}, {"魔術の館の主が", 12},
    };
    const std::string& words = *s.own.script1;
    for (const Sign& sign : kSigns) {
        if (!HasWord(words, sign.word)) continue;
        // A spot of the streets is where the party stands only on a step
        // it walks to: entering (4) comes at the town's gate and at the door
        // of every facility.
        const bool fits = sign.place == 4   ? IsTownKind(s.placeKind) && s.occurrence != 4
                          : sign.place < 10 ? (sign.place == 3 ? IsTownKind(s.placeKind) : s.placeKind == sign.place)
                                            : IsTownKind(s.placeKind) && FacilityOf(s.occurrence) == sign.place - 10;
        if (!fits)
            return std::string("tells of \"") + Cp932ToUtf8(sign.word) + "\" at place kind " +
                   std::to_string(s.placeKind) + ", occasion " + std::to_string(s.occurrence);
    }
    return "";
}

// A step's second script runs when the party comes back to its place while
// the event waits further on; a step after it at the same place on the
// same occasion would never be reached, the reminder answering first.
std::string ReminderLeavesTheWayOpen(const RuleEvent& e, const RuleStep& s) {
    if (!s.own.secondScript || s.own.script2->empty()) return "";
    for (int n : WaitingAfter(e, s)) {
        const RuleStep& next = e.Step(n);
        if (next.area == s.area && next.placeKind == s.placeKind && next.occurrence == s.occurrence)
            return "its reminder answers before step " + std::to_string(n);
    }
    return "";
}

// A step's second script plays each time its occasion comes again while
// the event waits further on, so it stands only on an occasion the party
// comes to once, of its own accord: a marked cell (3; a line's crossings,
// towns from above, chests and doors, 22-34, 36, 37) or the castle gate
// (35). Never on entering (4), which a town raises at the gate and at the
// door of every facility the party steps out of, and a dungeon at every
// floor; never at a facility or one of its services, whose entry event
// ends the visit or takes the service's place; nor on a chance of the land,
// a night at camp, a talk or a fall, which come again and again.
std::string ARemindersOccasionComesOnce(const RuleEvent&, const RuleStep& s) {
    if (!s.own.secondScript || s.own.script2->empty()) return "";
    const int o = s.occurrence;
    if (o == 3 || (o >= 22 && o <= 37)) return "";
    return "its reminder plays each time occasion " + std::to_string(o) + " comes again" +
           (o == 4 ? " (at every door of its town)" : FacilityOf(o) >= 0 ? " (and ends the facility's visit)" : "");
}

// A member of the cast who speaks (\ms 6-10) stands on the step's stage.
std::string SpeakersAreOnStage(const RuleEvent&, const RuleStep& s) {
    for (const std::string* script : {s.own.script1, s.own.script2}) {
        for (size_t at = script->find("\\ms("); at != std::string::npos; at = script->find("\\ms(", at + 1)) {
            const int who = std::atoi(script->c_str() + at + 4);
            if (who < 6 || who > 10) continue;
            const int kind = s.own.actors[who - 6].kind;
            if (kind == 0 || kind == 255) return "actor " + std::to_string(who - 5) + " speaks without a place in the cast";
        }
    }
    return "";
}

// An answer to a yes-or-no question goes on with the question's scene:
// the one who asked stays on the stage (and on the strip of the cast), as
// the actor the question's step keeps (or the one it brought back itself).
std::string AskerStaysForTheAnswer(const RuleEvent& e, const RuleStep& s) {
    for (int n : s.answers) {
        if (!e.Has(n) || !e.Step(n).linked) continue;
        const EventActorEntry& asker = s.own.actors[0];
        if (asker.kind == 0 || asker.kind == 255) continue;
        const int a = asker.kind == 12 ? asker.a : s.number, b = asker.kind == 12 ? asker.b : 1;
        const EventActorEntry& kept = e.Step(n).own.actors[0];
        if (kept.kind != 12 || kept.a != a || kept.b != b)
            return "its asker leaves the stage for the answer, step " + std::to_string(n);
    }
    return "";
}

// --- Words that follow on ------------------------------------------------------------------

// The texts of a script's messages (\ms), in order.
std::vector<std::string> MessagesOf(const std::string& script) {
    std::vector<std::string> out;
    for (size_t at = script.find("\\ms("); at != std::string::npos; at = script.find("\\ms(", at + 1)) {
        const size_t comma = script.find(',', at), end = script.find("\r\n", at);
        if (comma < end) out.push_back(script.substr(comma + 1, end - comma - 1));
    }
    return out;
}

bool Fights(const RuleStep& s) { return HasWord(*s.own.script1, "\\bt("); }

// A side event is one errand, asked by one person: its first step brings
// the asker on (no fight), and every later step that brings someone of the
// event onto its stage brings that one back (the actor the first step
// keeps), unless a monster blocks the way there; the joining character of
// an event is the member who went away.
std::string OneAskerCarriesTheErrand(const RuleEvent&, const RuleStep& s) {
    if (s.number == 1) return Fights(s) ? "the first step opens with a fight" : "";
    if (s.linked || Fights(s)) return "";
    const EventActorEntry& actor = s.own.actors[0];
    if (actor.kind == 0 || actor.kind == 255 || actor.kind == 13) return "";
    if (actor.kind == 12 && actor.a == 1 && actor.b == 1) return "";
    return "brings on another person (actor kind " + std::to_string(actor.kind) + ") than the first step's asker";
}

// A message with the step numbers of its actors' names left out.
std::string WithoutSteps(std::string text) {
    for (size_t at = text.find("$c"); at != std::string::npos; at = text.find("$c", at + 1)) {
        const size_t open = at + 3, close = text.find(')', open);
        if (open < text.size() && text[open] == '(' && close != std::string::npos) text.replace(open, close - open + 1, "(#)");
    }
    return text;
}

// The opening of an event, the first step's message that brings its asker
// on, is told once, whoever a later step's asker is.
std::string TheOpeningIsToldOnce(const RuleEvent& e, const RuleStep& s) {
    if (s.number == 1) return "";
    std::string opening;
    for (const std::string& said : MessagesOf(*e.Step(1).own.script1))
        if (opening.empty() && HasWord(said, "$c1(")) opening = WithoutSteps(said);
    if (opening.empty()) return "";
    for (const std::string& said : MessagesOf(s.words))
        if (WithoutSteps(said) == opening) return "tells the opening of step 1 again";
    return "";
}

// A step of the land that says the party is in its land ($ar of its own
// step) happens only in that land's region (occurrence 2); one that comes by
// chance anywhere in the area (occurrence 1) may come in any land of it.
std::string NamesItsLandOnlyWhereItHappens(const RuleEvent&, const RuleStep& s) {
    if (s.placeKind != 1 || s.linked || s.occurrence == 2 || s.occurrence == 3) return "";
    if (HasWord(*s.own.script1, "$ar(" + std::to_string(s.number) + ")"))
        return "names its own land while it comes anywhere in the area";
    return "";
}

// A side step may come at any point of the journey: its words tell nothing
// of how far the story has gone.
std::string HoldsAtAnyPointOfTheJourney(const RuleEvent&, const RuleStep& s) {
    static const char* const kStages[] = {"始めたばかり", "旅立ったばかり", "駆け出し", "旅の終わり"};
    for (const char* word : kStages)
        if (HasWord(s.words, word)) return std::string("tells of the journey's stage: ") + Cp932ToUtf8(word);
    return "";
}

// The words that send the party on name the kind of place it goes to: a
// town where they say so.
std::string GoesWhereTheWordsSay(const RuleEvent& e, const RuleStep& s) {
    static const char* const kToTown[] = {"町まで", "町へ向か", "町へ運"};
    for (const RuleStep& from : e.steps) {
        const std::vector<int> after = WaitingAfter(e, from);
        if (std::find(after.begin(), after.end(), s.number) == after.end()) continue;
        for (const char* word : kToTown)
            if (HasWord(*from.own.script1, word) && !IsTownKind(s.placeKind))
                return "step " + std::to_string(from.number) + " says \"" + Cp932ToUtf8(word) + "\", and it waits at place kind " +
                       std::to_string(s.placeKind);
    }
    return "";
}

// The speech marks follow words they fit: the sentence particle (②: ぞ,
// よ, わ ...) a verb or an adjective, the copula (④: だ, です, なの ...) a
// noun, never a verb's or an adjective's ending ("積んであるです").
std::string MarksFollowWordsTheyFit(const RuleEvent&, const RuleStep& s) {
    for (const std::string& said : MessagesOf(s.words)) {
        for (size_t i = 0, prev = 0; i + 1 < said.size(); prev = i, i += IsCp932LeadByte(static_cast<uint8_t>(said[i])) ? 2 : 1) {
            const auto b0 = static_cast<uint8_t>(said[i]), b1 = static_cast<uint8_t>(said[i + 1]);
            if (i == 0 || b0 != 0x87 || (b1 != 0x41 && b1 != 0x43)) continue;
            const std::string before = said.substr(prev, i - prev);
            const bool kana = before.size() == 2 && static_cast<uint8_t>(before[0]) == 0x82 &&
                              static_cast<uint8_t>(before[1]) >= 0x9F;
            static const char* const kEndings[] = {"う", "く", "ぐ", "す", "つ", "ぬ", "ぶ", "む", "る", "た", "い", "だ"};
            const bool ending = std::any_of(std::begin(kEndings), std::end(kEndings),
                                            [&](const char* k) { return before == k; });
            if (b1 == 0x43 && ending) return "④ after \"" + Cp932ToUtf8(before) + "\" in " + Cp932ToUtf8(said);
            if (b1 == 0x41 && !kana) return "② after \"" + Cp932ToUtf8(before) + "\" in " + Cp932ToUtf8(said);
        }
    }
    return "";
}

// Two-character words of kanji or katakana in a text.
std::set<std::string> WordsOf(const std::string& text) {
    std::set<std::string> words;
    auto isWord = [](const std::string& c) {
        const auto b0 = static_cast<uint8_t>(c[0]), b1 = static_cast<uint8_t>(c[1]);
        return b0 >= 0x88 || (b0 == 0x83 && b1 <= 0x96);  // kanji, katakana
    };
    for (size_t i = 0; i + 3 < text.size(); i += IsCp932LeadByte(static_cast<uint8_t>(text[i])) ? 2 : 1) {
        if (!IsCp932LeadByte(static_cast<uint8_t>(text[i])) || !IsCp932LeadByte(static_cast<uint8_t>(text[i + 2]))) continue;
        const std::string a = text.substr(i, 2), b = text.substr(i + 2, 2);
        if (isWord(a) && isWord(b)) words.insert(a + b);
    }
    return words;
}

// A side event's rumours (its record of random messages) tell of its
// errand: every line shares a word with the event's first step, and the
// story lines say where it begins and who asks.
std::string RumoursTellOfTheErrand(const RuleEvent& e, const RuleStep& s) {
    if (s.number != 1 || e.randMsg < 0) return "";
    const RandMsgRecord* record = nullptr;
    if (!GetRandMsgRecord(e.randMsg, &record) || !record) return "has no rumours";
    const std::set<std::string> own = WordsOf(*s.own.script1);
    for (int line = 0; line < kRandMsgTexts; ++line) {
        std::string text(Cp932FieldText(record->texts[line], kRandMsgTextSize));
        if (line >= 5 && line <= 7) text = text.substr(std::min(text.size(), text.find("】") + 2));
        const std::set<std::string> words = WordsOf(text);
        if (std::none_of(words.begin(), words.end(), [&](const std::string& w) { return own.count(w) != 0; }))
            return "rumour " + std::to_string(line) + " tells of something else: " + Cp932ToUtf8(text);
    }
    const EventActorEntry& asker = s.own.actors[0];
    if (!HasWord(record->texts[6], "$ar(1)")) return "the story lines do not say where it begins";
    if (asker.kind >= 1 && asker.kind <= 11 && !HasWord(record->texts[7], "$c1(1)"))
        return "the story lines do not say who asks";
    return "";
}

// A road a line opens is one the worlds have: the link of the command's
// kind between its two worlds (the mountain's or the gate's on the side
// that holds it), and the world the chronicle says it leads to ("×への道")
// lies beyond, farther from the first world than the side it is opened
// from.
std::string OpensARoadTheWorldsHave(const RuleEvent&, const RuleStep& s) {
    static const struct {
        const char* command;
        int kind;
    } kRoads[] = {{"\\eap_mnt(", 2}, {"\\eap_brc(", 3}, {"\\eap_shr(", 4}, {"\\eap_brg(", 5}};
    // Each world's distance from the first over the links.
    int distance[kWorldCount] = {0, -1, -1, -1};
    for (int round = 0; round < kWorldCount; ++round)
        for (int w = 0; w < kWorldCount; ++w)
            for (const WorldLink& link : gWorldPlan.worlds[w].links)
                if (distance[w] >= 0 && link.partner >= 1 && link.partner <= kWorldCount &&
                    distance[link.partner - 1] < 0)
                    distance[link.partner - 1] = distance[w] + 1;
    for (const auto& road : kRoads) {
        const std::string& script = *s.own.script1;
        const size_t at = script.find(road.command);
        if (at == std::string::npos) continue;
        const int code = std::atoi(script.c_str() + at + std::strlen(road.command));
        const int a = code / 3, b = code % 3 < a ? code % 3 : code % 3 + 1;
        if (a < 0 || a >= kWorldCount || b < 0 || b >= kWorldCount) return "opens a road of no pair of worlds";
        bool found = false;
        for (const WorldLink& link : gWorldPlan.worlds[a].links)
            found = found || (link.partner == b + 1 && link.kind == road.kind &&
                              (road.kind > 3 || link.originMark != 0));
        if (!found)
            return "opens a road of kind " + std::to_string(road.kind) + " from world " + std::to_string(a) +
                   " to world " + std::to_string(b) + " that the worlds do not have";
        if (distance[b] <= distance[a])
            return "says the road of kind " + std::to_string(road.kind) + " leads to world " + std::to_string(b) +
                   ", which is no farther than world " + std::to_string(a);
    }
    return "";
}

// --- Words that say what happens ---------------------------------------------------------

// The lines of a script said by the one who asks (\ms 6), in order.
std::vector<std::string> AskerLinesOf(const std::string& script) {
    std::vector<std::string> out;
    for (size_t at = script.find("\\ms(6,"); at != std::string::npos; at = script.find("\\ms(6,", at + 1)) {
        const size_t end = script.find("\r\n", at);
        out.push_back(script.substr(at + 6, end - at - 7));
    }
    return out;
}

bool IsSpeechMarkAt(const std::string& text, size_t i) {
    return i + 1 < text.size() && static_cast<uint8_t>(text[i]) == 0x87 && static_cast<uint8_t>(text[i + 1]) >= 0x40 &&
           static_cast<uint8_t>(text[i + 1]) <= 0x53;
}

// A trial the words announce is one the script fights: a look or a scan
// of the party is no trial.
std::string ATrialToldIsFought(const RuleEvent&, const RuleStep& s) {
    static const char* const kTrials[] = {"試す", "試し", "試され"};
    for (const std::string& said : MessagesOf(s.words))
        for (const char* word : kTrials)
            if (HasWord(said, word) && !Fights(s)) return "tells of a trial it never fights: " + Cp932ToUtf8(said);
    return "";
}

// The party arrives ("着いた") at a step's place only from elsewhere: every
// step that sends it there waits at another place.
std::string ArrivesOnlyFromElsewhere(const RuleEvent& e, const RuleStep& s) {
    if (!HasWord(*s.own.script1, "に着いた")) return "";
    for (int n : s.ledFrom) {
        const RuleStep& from = e.Step(n);
        if (from.area == s.area && from.placeKind == s.placeKind)
            return "says the party arrived where step " + std::to_string(n) + " already had it";
    }
    return "";
}

// The choices answer the question: where the party takes an errand or
// turns it down (引き受ける / 断る, 手を貸す / 手を引く, はい / いいえ), the
// words before the choice ask it for something (③, or where the asker says
// no mark, a plain form of asking).
std::string TheChoicesAnswerTheQuestion(const RuleEvent&, const RuleStep& s) {
    const std::string& script = *s.own.script1;
    static const char* const kTakes[] = {"\\select(2,引き受ける", "\\select(2,手を貸す", "\\yn("};
    for (const char* take : kTakes) {
        const size_t at = script.find(take);
        if (at == std::string::npos) continue;
        const size_t ms = script.rfind("\\ms(", at);
        if (ms == std::string::npos) return "offers a choice with no question";
        const std::string question = script.substr(ms, at - ms);
        static const char* const kPlainAsking[] = {"てほしい", "てもらいたい", "てもらえない"};
        const bool asks = HasWord(question, "\x87\x42") ||
                          std::any_of(std::begin(kPlainAsking), std::end(kPlainAsking),
                                      [&](const char* word) { return HasWord(question, word); });
        if (!asks) return "offers to take up what nobody asks: " + Cp932ToUtf8(question);
    }
    return "";
}

// A message of a script and who says it (\ms: 0 narration, 1-5 a member,
// -1 the main actor, 6-10 one of the cast).
struct Said {
    int who = 0;
    std::string text;
};
std::vector<Said> SaidIn(const std::string& script) {
    std::vector<Said> out;
    for (size_t at = script.find("\\ms("); at != std::string::npos; at = script.find("\\ms(", at + 1)) {
        const size_t comma = script.find(',', at), end = script.find("\r\n", at);
        if (comma >= end) continue;
        const std::string who = script.substr(at + 4, comma - at - 4);
        out.push_back({who.find('$') != std::string::npos ? -1 : std::atoi(who.c_str()), script.substr(comma + 1, end - comma - 1)});
    }
    return out;
}

// The words about the party: the narration, the members' own words, and
// whatever names a member, whoever says it. One of the cast who speaks of
// itself ("この傷では") tells what its story set.
bool TellsOfTheParty(const Said& said) { return (said.who >= -1 && said.who <= 5) || HasWord(said.text, "$nm("); }

// No command of the language reads how much HP or MP a member lacks, so
// the words about the party say what was done, and nothing that only a
// wound or spent magic would make true (a wound tended, magic come back):
// the member may have neither.
std::string WordsTellNoWoundUnseen(const RuleEvent&, const RuleStep& s) {
    static const char* const kUnseen[] = {"傷の手当て", "傷を癒", "傷が癒", "魔力が", "体力が"};
    for (const Said& said : SaidIn(s.words)) {
        if (!TellsOfTheParty(said)) continue;
        for (const char* word : kUnseen)
            if (HasWord(said.text, word)) return "tells of what a member may not lack: " + Cp932ToUtf8(said.text);
    }
    return "";
}

// No command tells who struck a blow in a battle, the last one least of
// all: the words credit no one they name with one ("$nm(1)の刃に倒れた"),
// they tell how the fight ended.
std::string WordsCreditNoBlowUnseen(const RuleEvent&, const RuleStep& s) {
    static const char* const kBlows[] = {"刃に", "剣に", "一撃", "とどめ", "討ち取", "斬り"};
    for (const Said& said : SaidIn(s.words)) {
        if (!HasWord(said.text, "$nm(") && !HasWord(said.text, "$c")) continue;
        for (const char* word : kBlows)
            if (HasWord(said.text, word)) return "credits a blow no script can see: " + Cp932ToUtf8(said.text);
    }
    return "";
}

// Nor does any command tell how a fight went: a battle won may have cost
// nobody a point. The words say how it ended, never how hard it was ("激し
// い戦いの末").
std::string WordsTellNoHardFightUnseen(const RuleEvent&, const RuleStep& s) {
    static const char* const kHard[] = {"激しい戦い", "激戦", "激闘", "死闘", "苦戦", "苦闘", "接戦", "辛くも"};
    for (const std::string& said : MessagesOf(s.words))
        for (const char* word : kHard)
            if (HasWord(said, word)) return "tells how hard a fight was, which no script can see: " + Cp932ToUtf8(said);
    return "";
}

// Nor how long the journey was: a story may end within days of its start,
// its hero still at the first level. The words that close it claim no long
// road behind it ("長い旅は終わりを迎えた").
std::string WordsClaimNoLongJourney(const RuleEvent&, const RuleStep& s) {
    static const char* const kLong[] = {"長い旅", "長旅", "長き旅", "長い道のり", "長い年月", "幾多の", "数々の"};
    for (const std::string& said : MessagesOf(s.words))
        for (const char* word : kLong)
            if (HasWord(said, word)) return "tells of a long journey, which it may not have been: " + Cp932ToUtf8(said);
    return "";
}

// A look is at someone: the words that tell of one say whom it is at
// ("…を、じっと見つめた").
std::string ALookSaysWhom(const RuleEvent&, const RuleStep& s) {
    static const char* const kLooks[] = {"見つめ", "見据え", "にらみつけ"};
    static const char* const kHow[] = {"、", "じっと", "静かに", "、"};
    for (const std::string& said : MessagesOf(s.words))
        for (const char* look : kLooks)
            for (size_t at = said.find(look); at != std::string::npos; at = said.find(look, at + 1)) {
                std::string before = said.substr(0, at);
                for (const char* how : kHow)
                    if (before.ends_with(how)) before.resize(before.size() - std::strlen(how));
                if (!before.ends_with("を")) return "tells of a look at nobody: " + Cp932ToUtf8(said);
            }
    return "";
}

// Where something came to its end is told with で ("$ar(5)で滅び去った"),
// never with に, which reads as where it went.
std::string AnEndsPlaceTakesDe(const RuleEvent&, const RuleStep& s) {
    static const char* const kPlaces[] = {"$ar(", "$nm_dun(", "$nm_lnd(", "$nm_are(", "$nm_csl"};
    static const char* const kEnds[] = {"に滅び", "に倒れ", "に果て", "に散っ", "に息絶え", "に力尽き"};
    for (const std::string& said : MessagesOf(s.words))
        for (const char* place : kPlaces)
            for (size_t at = said.find(place); at != std::string::npos; at = said.find(place, at + 1)) {
                const size_t after = place[std::strlen(place) - 1] == '(' ? said.find(')', at) + 1 : at + std::strlen(place);
                if (after == 0) continue;
                for (const char* end : kEnds)
                    if (said.compare(after, std::strlen(end), end) == 0)
                        return "tells of an end at a place with に: " + Cp932ToUtf8(said);
            }
    return "";
}

// An errand is not done where it was asked: some step of the event waits
// at another place than its first, and it has more than that one step.
std::string LeavesTheFirstPlace(const RuleEvent& e, const RuleStep& s) {
    if (s.number != 1) return "";
    for (const RuleStep& other : e.steps)
        if (!other.linked && (other.area != s.area || other.placeKind != s.placeKind)) return "";
    return "is done at the place it was asked, with nothing to do elsewhere";
}

// A reward shows something worth having at every difficulty for a hero of
// level 1: gold and experience above nothing (experience is halved at the
// hard difficulty, a level's experience is (level + 1)² × v / 5), never gold
// drawn at random (which may come to nothing), a thing that the tables hold.
std::string ARewardGivesSomething(const RuleEvent&, const RuleStep& s) {
    for (size_t at = s.words.find("\\gt("); at != std::string::npos; at = s.words.find("\\gt(", at + 1)) {
        const int kind = std::atoi(s.words.c_str() + at + 4);
        const int value = std::atoi(s.words.c_str() + s.words.find(',', at) + 1);
        bool worth = true;
        switch (kind) {
        case 0: {
            WeaponRecord w;
            worth = GetWeaponRecord(&w, value) && w.name[0] != '\0';
            break;
        }
        case 1: {
            ItemRecord i;
            worth = GetItemRecord(&i, value) && i.name[0] != '\0';
            break;
        }
        case 2: worth = value >= 1; break;
        case 3: worth = false; break;
        case 4: worth = value / 2 >= 1; break;
        case 5: worth = (2 * 2 * value / 5) / 2 >= 1; break;
        default: worth = false;
        }
        if (!worth) return "gives nothing worth having: " + s.words.substr(at, s.words.find("\r\n", at) - at);
    }
    return "";
}

// The lines of a script that a party of `members` can come to: from the
// first line on, through every jump, where a test of "$party" goes the way
// that party makes it go and any other test either way.
std::vector<bool> LinesReachedBy(const ScriptLines& lines, const ScriptPolicy& policy, int members) {
    std::vector<bool> reached(static_cast<size_t>(lines.Count()), false);
    std::vector<int> open{0};
    while (!open.empty()) {
        const int n = open.back();
        open.pop_back();
        if (n < 0 || n >= lines.Count() || reached[static_cast<size_t>(n)]) continue;
        reached[static_cast<size_t>(n)] = true;
        const ScriptCommand c = lines.Command(n);
        ScriptCommandArgs a;
        const bool parsed = ParseScriptCommandArgs(policy, 0, c, lines.Line(n), &a) != 0;
        // A label not found goes on with the next line, as the runner does.
        auto to = [&](const std::string& label) {
            const int at = FindScriptLabel(lines, label);
            open.push_back(at > 0 ? at : n + 1);
        };
        if (c == CMD_EV || c == CMD_FN) continue;
        if (c == CMD_GOTO && parsed) {
            to(a.text[0]);
        } else if (c == CMD_IF && parsed) {
            const bool left = a.text[0].starts_with("$party"), right = a.text[2].starts_with("$party");
            if (left || right) {
                const bool holds = CompareScriptValues(left ? members : a.value[0], static_cast<int>(a.value[1]),
                                                       right ? members : a.value[2]);
                to(a.text[holds ? 3 : 4]);
            } else {
                to(a.text[3]);
                to(a.text[4]);
            }
        } else if (c == CMD_SELECT && parsed && a.count > 1) {
            for (int i = 2; i < a.count; i += 2) to(a.text[i]);
        } else {
            open.push_back(n + 1);
        }
    }
    return reached;
}

// Words that speak of a party (一行, 皆さま, 力を合わせ, …, a second member's
// name), and the commands that need a second member (a pair's affinity, a
// member who leaves): said and done only where the party has more than its
// hero, after a "$party" test that a lone hero does not pass. Words for a
// hero alone (一人旅) only where he is. The rumours of an event are told to
// any party, so they hold no such words at all.
const char* const kPartyWords[] = {"一行", "力を合わせ", "皆さま", "皆さん", "皆で", "お前たち", "あなたがた", "あなた方",
                                   "二人で", "$nm(2", "$nm(3", "$nm(4", "$nm(5"};
const char* const kLoneWords[] = {"一人旅"};

std::string PartyWordIn(std::string_view text) {
    for (const char* word : kPartyWords)
        if (HasWord(text, word)) return word;
    return "";
}

std::string PartyWordsOnlyToAParty(const RuleEvent& e, const RuleStep& s) {
    const ScriptPolicy& policy = e.side ? kSideScriptPolicy : kEventScriptPolicy;
    for (const std::string* script : {s.own.script1, s.own.script2}) {
        ScriptLines lines;
        if (!lines.Load(*script, policy)) continue;
        const std::vector<bool> alone = LinesReachedBy(lines, policy, 1);
        std::vector<bool> party(alone.size(), false);
        for (int members = 2; members <= kPartySlotCount; ++members) {
            const std::vector<bool> reached = LinesReachedBy(lines, policy, members);
            for (size_t i = 0; i < party.size(); ++i) party[i] = party[i] || reached[i];
        }
        for (int i = 0; i < lines.Count(); ++i) {
            const std::string& line = lines.Line(i);
            const ScriptCommand c = lines.Command(i);
            if (alone[static_cast<size_t>(i)]) {
                if (c == CMD_MS || c == CMD_LT) {
                    const std::string word = PartyWordIn(line);
                    if (!word.empty()) return "says \"" + Cp932ToUtf8(word) + "\" to a hero who may be alone: " + Cp932ToUtf8(line);
                }
                ScriptCommandArgs a;
                if ((c == CMD_DE || c == CMD_BY) && ParseScriptCommandArgs(policy, 0, c, line, &a) &&
                    ((a.value[0] >= 2 && a.value[0] <= 5) || (c == CMD_DE && a.value[1] >= 2 && a.value[1] <= 5)))
                    return "needs a second member where the hero may be alone: " + line;
            }
            if (party[static_cast<size_t>(i)] && (c == CMD_MS || c == CMD_LT))
                for (const char* word : kLoneWords)
                    if (HasWord(line, word))
                        return "says \"" + Cp932ToUtf8(word) + "\" to a party: " + Cp932ToUtf8(line);
        }
    }
    if (s.number == 1 && e.randMsg >= 0) {
        const RandMsgRecord* record = nullptr;
        if (GetRandMsgRecord(e.randMsg, &record) && record)
            for (int line = 0; line < kRandMsgTexts; ++line) {
                const std::string text(Cp932FieldText(record->texts[line], kRandMsgTextSize));
                const std::string word = PartyWordIn(text);
                if (!word.empty()) return "its rumours speak of a party (\"" + Cp932ToUtf8(word) + "\"): " + Cp932ToUtf8(text);
            }
    }
    return "";
}

// The one who asks speaks as the one it shows. A townsperson (actor kinds
// 2-10) is made from the townsfolk's kind, of either sex and in its own
// manner, whatever picture it shows: one whose picture is of a kind of one
// sex (a boy, a girl, an old man) would speak its speech marks now as a
// boy, now as a lady. Such an asker's words hold no mark: they end in plain
// forms every manner shares.
std::string TheAskerSpeaksAsItShows(const RuleEvent& e, const RuleStep& s) {
    if (!e.side || s.number != 1) return "";
    const EventActorEntry& asker = s.own.actors[0];
    if (asker.kind < 2 || asker.kind > 10) return "";
    int shown = -1;
    for (int type = 0; shown < 0 && type < kCharaTemplateCount; ++type)
        if (GetCharaTemplate(type)->appearance == asker.a && GetCharaTemplate(type)->speechKind == SPEECH_SPEAKS)
            shown = type;
    if (shown < 0 || GetCharaTemplate(shown)->gender == GENDER_RANDOM) return "";
    for (const RuleStep& step : e.steps)
        for (const std::string& said : AskerLinesOf(*step.own.script1))
            for (size_t i = 0; i < said.size(); i += IsCp932LeadByte(static_cast<uint8_t>(said[i])) ? 2 : 1)
                if (IsSpeechMarkAt(said, i))
                    return "shows kind " + std::to_string(shown) + " of one sex, is made of either, and says a mark " +
                           "of the manner it is made with: " + Cp932ToUtf8(said);
    return "";
}

// An event whose steps take a member away (\by) needs one besides the
// hero: its start condition keeps a lone hero from drawing it, who would
// use it up on nothing.
std::string ALoneHeroDrawsNoEventForAParty(const RuleEvent& e, const RuleStep& s) {
    if (!e.record || s.number != 1) return "";
    bool takesAMember = false;
    for (const RuleStep& step : e.steps) takesAMember = takesAMember || HasWord(step.words, "\\by(");
    if (!takesAMember) return "";
    const PartyRecord party = gParty;
    for (int m = 1; m < kPartySlotCount; ++m) gParty.members[m] = kPartySlotEmpty;
    const bool drawn = CountPartyMembers() == 1 && EventStartConditionHolds(*e.record);
    gParty = party;
    return drawn ? "a lone hero draws it, and it takes a member away" : "";
}

// The one who asks keeps one manner of speech: each sentence it says ends
// in a speech mark or in a plain form every manner shares (…た, …ない,
// …たい, …る), never in one manner's own ending (ですね, くれないかな,
// もらえないだろうか, ぜ).
std::string OneMannerOfSpeech(const RuleEvent& e, const RuleStep& s) {
    if (!e.side) return "";
    static const char* const kPlain[] = {"た", "い", "る", "う", "く", "す", "つ", "ぬ", "ぶ", "む", "ぐ"};
    static const char* const kOwn[] = {"でしょう", "ましょう", "だろう", "です", "ます"};
    for (const std::string& said : AskerLinesOf(*s.own.script1)) {
        std::string text = said;
        for (size_t at = text.find("@n"); at != std::string::npos; at = text.find("@n")) text.erase(at, 2);
        size_t start = 0;
        for (size_t i = 0; i < text.size(); i += IsCp932LeadByte(static_cast<uint8_t>(text[i])) ? 2 : 1) {
            const std::string c = text.substr(i, 2);
            const bool stop = c == "。" || c == "！" || c == "？";
            const bool last = i + 2 >= text.size();
            if (!stop && !last) continue;
            const size_t end = stop ? i : text.size();
            if (end >= start + 2) {
                const std::string sentence = text.substr(start, end - start);
                const std::string before = text.substr(end - 2, 2);
                const bool mark = IsSpeechMarkAt(text, end - 2);
                const bool plain = std::any_of(std::begin(kPlain), std::end(kPlain), [&](const char* k) { return before == k; });
                const bool own = std::any_of(std::begin(kOwn), std::end(kOwn), [&](const char* k) { return HasWord(sentence, k); });
                if ((!mark && !plain) || own) return "the asker speaks in a manner of its own: " + Cp932ToUtf8(said);
            }
            start = i + 2;
        }
    }
    return "";
}

const Rule kRules[] = {
    {"effect 4 only before a step in the same town", true, true, KeepsInTownOnlyBeforeItsTown},
    {"effect 1 shuts no town the event or the story needs", true, true, ShutsNoTownItGoesTo},
    {"effect 5 closes no facility a later step needs", true, true, ClosesNoFacilityItNeeds},
    {"every step in the world of its event", true, false, StaysInItsWorld},
    {"every place offers its step's occasion", true, false, PlaceServesTheOccasion},
    {"the first step where every player of its world comes", true, false, FirstStepWhereEveryoneComes},
    {"a later step named by the words that send the party", true, false, NamedByTheWordsBefore},
    {"no wait the words do not tell", true, true, WaitsOnlyForWhatIsSaid},
    {"a deadline told where it is set", true, false, DeadlineIsTold},
    {"the asker belongs at its place", true, true, AskerBelongsThere},
    {"scenes fit their place", true, true, SceneFitsThePlace},
    {"a reminder never stands before its next step", true, true, ReminderLeavesTheWayOpen},
    {"a reminder only on an occasion the party comes to once", true, true, ARemindersOccasionComesOnce},
    {"every speaker of the cast on stage", true, true, SpeakersAreOnStage},
    {"the asker stays on stage for the answer", true, true, AskerStaysForTheAnswer},
    {"one asker carries a side event's errand", true, false, OneAskerCarriesTheErrand},
    {"the opening is told once", true, false, TheOpeningIsToldOnce},
    {"a step of the land names its own land only where it happens", true, true, NamesItsLandOnlyWhereItHappens},
    {"words that hold at any point of the journey", true, false, HoldsAtAnyPointOfTheJourney},
    {"the party goes where the words say", true, true, GoesWhereTheWordsSay},
    {"speech marks follow words they fit", true, true, MarksFollowWordsTheyFit},
    {"the rumours tell of the errand", true, false, RumoursTellOfTheErrand},
    {"a road opened is one the worlds have, toward the land beyond", false, true, OpensARoadTheWorldsHave},
    {"a trial told is fought", true, true, ATrialToldIsFought},
    {"the party arrives only from elsewhere", true, true, ArrivesOnlyFromElsewhere},
    {"the choices answer the question", true, false, TheChoicesAnswerTheQuestion},
    {"words tell of no wound or spent magic they cannot see", true, true, WordsTellNoWoundUnseen},
    {"words credit no one with a blow they cannot see", true, true, WordsCreditNoBlowUnseen},
    {"words tell nothing of how hard a fight was", true, true, WordsTellNoHardFightUnseen},
    {"words claim no long journey", true, true, WordsClaimNoLongJourney},
    {"a look says whom it is at", true, true, ALookSaysWhom},
    {"an end at a place is told with de", true, true, AnEndsPlaceTakesDe},
    {"an errand leaves the place it was asked", true, false, LeavesTheFirstPlace},
    {"a reward gives something", true, true, ARewardGivesSomething},
    {"words for a party only to a party", true, true, PartyWordsOnlyToAParty},
    {"a lone hero draws no event that takes a member away", true, false, ALoneHeroDrawsNoEventForAParty},
    {"the one who asks keeps one manner of speech", true, false, OneMannerOfSpeech},
    {"the one who asks speaks as the one it shows", true, false, TheAskerSpeaksAsItShows},
};

// The rules of the words read every line they should, and let the true
// ones be: each with a line that breaks it and one that keeps it.
TEST(WordRules, ReadEveryLineTheyShould) {
    struct Case {
        RuleCheck check;
        const char* script;
        bool fault;
    };
    const Case cases[] = {
        {WordsTellNoWoundUnseen, "\\ms(0,$c1(2)は、@n手持ちの薬草で、傷の手当てをしてくれた。)\r\n", true},
        {WordsTellNoWoundUnseen, "\\ms(6,$nm(1)の魔力が、@n戻ってきた②。)\r\n", true},
        {WordsTellNoWoundUnseen, "\\ms(0,$c1(2)は、@n$nm(1)に薬湯をふるまってくれた。)\r\n", false},
        {WordsTellNoWoundUnseen, "\\ms(6,傷が癒えるまで、@n①の代わりに探して③。)\r\n", false},
        {WordsCreditNoBlowUnseen, "\\ms(0,$nm_chr(8)は、@n$nm(1)の正義の刃に倒れた。)\r\n", true},
        {WordsCreditNoBlowUnseen, "\\ms(0,$nm_chr(8)は、@n膝をつき、崩れ落ちた。)\r\n", false},
        {WordsTellNoHardFightUnseen, "\\ms(0,激しい戦いの末、@n$nm_chr(8)は、ついに膝をついた。)\r\n", true},
        {WordsTellNoHardFightUnseen, "\\ms(0,$nm_chr(8)は、@n膝をつき、崩れ落ちた。)\r\n", false},
        {WordsClaimNoLongJourney, "\\ms(0,長い旅は終わりを迎えた。@n$nm_lnd(1)に平和が戻ったのだ。)\r\n", true},
        {WordsClaimNoLongJourney, "\\ms(0,こうして、旅は終わりを迎えた。@n$nm_lnd(1)に平和が戻ったのだ。)\r\n", false},
        {ALookSaysWhom, "\\ms(0,$c1(2)は、@n腕前を確かめるように、じっと見つめた。)\r\n", true},
        {ALookSaysWhom, "\\ms(0,$c1(2)は、@n腕前を確かめるように、$nm(1)をじっと見つめた。)\r\n", false},
        {AnEndsPlaceTakesDe, "\\ms(0,$nm_chr(8)は、$ar(5)に滅び去った。)\r\n", true},
        {AnEndsPlaceTakesDe, "\\ms(0,$nm_chr(8)は、$ar(5)で滅び去った。@n$ar(1)に帰ろう。)\r\n", false},
    };
    for (const Case& c : cases) {
        RuleStep step;
        step.words = c.script;
        EXPECT_EQ(!c.check(RuleEvent{}, step).empty(), c.fault) << Cp932ToUtf8(c.script);
    }
}

// --- The games ---------------------------------------------------------------------------

class EventRules : public ::testing::TestWithParam<int> {
protected:
    void TearDown() override {
        FreeWorldData();
        FreeGameTables();
        root_.reset();
    }

    void Build(const char* code) {
        static TempDir dir;
        static const bool copied = CopyGeneratedGameRoot(dir.Path() + "/game");
        ASSERT_TRUE(copied);
        if (!root_) root_ = std::make_unique<ScopedGameRoot>(dir.Path() + "/game");
        FreeWorldData();
        FreeGameTables();
        LoadGameTables();
        WorldBuildRequest request;
        request.scenario = GetParam();
        request.difficulty = 2;
        ASSERT_TRUE(ParseSeedCode(code, request.seeds));
        std::string error;
        ASSERT_TRUE(BuildRequestedNewGame(request, &error)) << error;
    }

    // Every rule over the event; the faults said, a few of each rule.
    void Check(const RuleEvent& event, const std::string& where) {
        for (const Rule& rule : kRules) {
            if (event.side ? !rule.sideEvents : !rule.scenarioLines) continue;
            for (const RuleStep& step : event.steps) {
                const std::string fault = rule.check(event, step);
                if (fault.empty()) continue;
                if (++faults_[rule.name] <= 5)
                    ADD_FAILURE() << rule.name << ": " << where << " " << event.name << " step " << step.number << " "
                                  << fault;
            }
        }
    }

    void Summarise() {
        for (const auto& [rule, count] : faults_) ADD_FAILURE() << rule << ": " << count << " steps in all";
    }

    std::unique_ptr<ScopedGameRoot> root_;
    std::map<std::string, int> faults_;
};

TEST_P(EventRules, EveryLineAndEverySideEventKeepsThem) {
    for (const char* code : kCodes) {
        Build(code);
        if (HasFatalFailure()) return;
        const std::string where = "scenario " + std::to_string(GetParam()) + " code " + code;
        for (int k = 0; k < kScenarioEventListCount; ++k)
            Check(ReadEvent(kEventScriptPolicy, k, "line " + std::to_string(k)), where);
        for (int n = 0; n < kEventRecordCount; ++n) {
            ClearSideEventSlot(0);
            gSideEventSlots[0].eventNumber = n;
            SetUpSideEvent(0);
            Check(ReadEvent(kSideScriptPolicy, 0, "event " + std::to_string(n)), where);
        }
        ClearSideEventSlot(0);
    }
    Summarise();
}

INSTANTIATE_TEST_SUITE_P(Samples, EventRules, ::testing::Range(0, kSampleScenarioCount),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Scenario" + std::to_string(info.param);
                         });

}  // namespace
