// The rules the generated events keep, read from the data as the game
// places it: the 300 side events of Data/Event.dat, each put into a slot of
// a game built from every sample scenario at a few codes, and the nine event
// lines of each sample. A side step that keeps the party in town does so
// only while the step after it waits in that town; no shutting of a town
// or a facility the event itself goes to; every step in the world of its
// event, at a place that has what its occasion needs, the first where
// every player of that world comes, the later ones named by the words that
// send the party there, with the waits and the deadlines those words tell;
// askers and scenes that belong where they are met; a reminder that never
// stands before the step it points to; no speaker missing from its stage,
// and the asker of a question still there for its answer.
//
// Each rule is a row of kRules: its name, whether it reads the side events,
// the scenario lines or both, and its check of one step. A new rule is a
// new row.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "events/event_placement.h"
#include "events/event_queries.h"
#include "events/event_records.h"
#include "events/event_steps.h"
#include "events/script_language.h"
#include "events/side_slots.h"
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
    std::vector<RuleStep> steps;
    const RuleStep& Step(int n) const { return steps[static_cast<size_t>(n - 1)]; }
    bool Has(int n) const { return n >= 1 && n <= static_cast<int>(steps.size()); }
};

// The steps of the event in slot `slot` of the policy's system, as placed.
RuleEvent ReadEvent(const ScriptPolicy& policy, int slot, const std::string& name) {
    RuleEvent event;
    event.name = name;
    event.side = policy.kind == SCRIPT_SIDE;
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
        int place;  // 1 land, 2 dungeon, 3 town, else a facility occasion's bit + 10
    };
    static const Sign kSigns[] = {
        {"街道", 1},     {"道端", 1},         {"森の入口", 1},   {"川べり", 1},       {"見張り台", 1},
        {"野の", 1},     {"通路", 2},         {"暗がり", 2},     {"広場", 3},         {"宿の裏手", 3},
        {"町外れ", 3},   {"城下の町で", 3},   {"帳場", 10},      {"宿屋の主人が", 10}, {"宿屋の娘", 10},
        {"神殿の", 14},  {"酒場の客が", 13}, {"よろず屋の主人が", 11}, {"魔術の館の主が", 12},
    };
    const std::string& words = *s.own.script1;
    for (const Sign& sign : kSigns) {
        if (!HasWord(words, sign.word)) continue;
        const bool fits = sign.place < 10 ? (sign.place == 3 ? IsTownKind(s.placeKind) : s.placeKind == sign.place)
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
// the actor the question's step keeps.
std::string AskerStaysForTheAnswer(const RuleEvent& e, const RuleStep& s) {
    for (int n : s.answers) {
        if (!e.Has(n) || !e.Step(n).linked) continue;
        const int kind = s.own.actors[0].kind;
        if (kind == 0 || kind == 255) continue;
        const EventActorEntry& kept = e.Step(n).own.actors[0];
        if (kept.kind != 12 || kept.a != s.number || kept.b != 1)
            return "its asker leaves the stage for the answer, step " + std::to_string(n);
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
    {"every speaker of the cast on stage", true, true, SpeakersAreOnStage},
    {"the asker stays on stage for the answer", true, true, AskerStaysForTheAnswer},
};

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
