#include "gendata/event_data.h"

#include <stdexcept>
#include <vector>

#include "gendata/chara_data.h"
#include "gendata/event_errands.h"
#include "gendata/output_files.h"
#include "platform/codec.h"

namespace {

std::string Num(int n) { return std::to_string(n); }

std::string FullWidthNumber(int value) {
    static const char* const kDigits[] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
    std::string text;
    for (char c : std::to_string(value)) text += kDigits[c - '0'];
    return text;
}

// An errand's words for step `step`: its "(#)" (of "$c1(#)" and "$ar(#)")
// names that step.
std::string ForStep(const char* text, int step) {
    std::string out = text;
    for (size_t at = out.find("(#)"); at != std::string::npos; at = out.find("(#)", at))
        out.replace(at, 3, "(" + Num(step) + ")");
    return out;
}

// Script lines: a message, a message confirmed, any other command.
std::string Ms(const std::string& who, const std::string& text) { return "\\ms(" + who + "," + text + ")\r\n"; }
std::string Say(const std::string& who, const std::string& text) { return Ms(who, text) + "\\wk\r\n"; }
std::string Do(const std::string& command) { return command + "\r\n"; }

// Facility occurrences: those steps run over the facility's screen, where no
// battle can be fought.
bool IsFacilityOccurrence(int occurrence) {
    return (occurrence >= 5 && occurrence <= 10) || (occurrence >= 12 && occurrence <= 17) || occurrence == 19;
}

// Where a step happens: the open land of an area, the first world's
// capital, another town or a dungeon of an area, or the place of the step
// before (an answer to the question there).
enum class Place { Land, Capital, Town, Dungeon, Same };

struct Where {
    Place place;
    int area;        // the area code (1 the capital's, 2 and 3 the first world's next two)
    int occurrence;  // 1 by chance, 4 entering (in a town also after any visit), 6 the inn, 9 the temple
};

Spot SpotOf(const Where& where) {
    if (where.place == Place::Land) return Spot::Open;
    if (where.place == Place::Dungeon) return Spot::Depths;
    return where.occurrence == 6 ? Spot::Inn : where.occurrence == 9 ? Spot::Temple : Spot::Street;
}

bool InTown(const Where& where) { return where.place == Place::Capital || where.place == Place::Town; }

// How a step goes on.
enum class Form {
    Ask,         // the asker tells how the errand stands and asks to go on
    PartySize,   // the asker looks the party over before it asks
    TimeOfDay,   // the time of day told, the day worked into flag 2
    Fight,       // a monster blocks the way: the battle, then the next step
    Measured,    // the asker takes the leader's measure
    Looked,      // the asker looks the leader over: a strong one impresses, a green one is given a herb drink
    Companion,   // the asker comes along while the event runs
    YesNo,       // the answer leads to one of the two steps after
    Clue,        // the asker is not there: the party finds what the errand needs and goes on
    Last,        // the errand done, the reward, the end
};

// What the party gets at the end.
enum class Reward {
    Gold,         // \gt 2: gold
    Item,         // \gt 1: an item of the item table
    Experience,   // \gt 4: experience
    Letter,       // a letter from the asker, and word of another errand (\eset)
    Joins,        // the asker asks to join the party (\pt)
    Offering,     // an item the party may offer (\if_scan, \lo), then experience by level (\gt 5)
    Sung,         // gold, and the relief brings back MP the leader lacks (\st)
    Bell,         // the bell heard (\sestart), and experience
};

struct DesignStep {
    Form form;
    Where where;
    int conditionKind = 0;  // 1 the leader's level, 15 the time of day
    int conditionValue = 0;
    bool asker = true;      // the asker meets the party there (a Clue step: never)
};

// A drawn event: one errand from its first step to its last. Every errand
// is one event and no more: the slots never draw an event twice in a game,
// so an errand that is one event is never offered again as new, by another
// of its kind. The steps leave the place of the first one before the
// errand is done.
struct EventDesign {
    int errand;  // the errand's index in SampleErrands()
    std::vector<DesignStep> steps;
    Reward reward;
    int rewardValue;
    int days = 0;  // a deadline to reach each next step, 0 none
};

constexpr Where kCapitalGate = {Place::Capital, 1, 4};
constexpr Where kCapitalInn = {Place::Capital, 1, 6};
constexpr Where kCapitalTemple = {Place::Capital, 1, 9};
constexpr Where kHomeLand = {Place::Land, 1, 1};
constexpr Where kNearLand = {Place::Land, 2, 1};
constexpr Where kNearTown = {Place::Town, 2, 4};
constexpr Where kNearInn = {Place::Town, 2, 6};
constexpr Where kNearTemple = {Place::Town, 2, 9};
constexpr Where kFarTown = {Place::Town, 3, 4};
constexpr Where kFarInn = {Place::Town, 3, 6};
constexpr Where kFarTemple = {Place::Town, 3, 9};
constexpr Where kNearDungeon = {Place::Dungeon, 2, 4};
constexpr Where kNearDepths = {Place::Dungeon, 2, 1};

// The record whose steps hand a member over to the event and back.
constexpr int kJoinerRecord = 14;
constexpr int kJoinerSteps = 3;

const std::vector<EventDesign>& Designs() {
    static const std::vector<EventDesign> kDesigns = {
        {0, {{Form::Companion, kHomeLand}, {Form::Ask, kNearTown}, {Form::Last, kFarInn}}, Reward::Gold, 80},
        {1, {{Form::Ask, kHomeLand}, {Form::Fight, kNearLand}, {Form::Last, kNearDungeon}}, Reward::Item, 225},
        {2,
         {{Form::Measured, kHomeLand}, {Form::Ask, kNearLand, 15, 0}, {Form::Last, kHomeLand}},
         Reward::Letter,
         8},
        {3, {{Form::Companion, kHomeLand}, {Form::TimeOfDay, kNearInn}, {Form::Last, kNearLand}}, Reward::Offering, 224},
        {4, {{Form::Ask, kHomeLand}, {Form::Measured, kNearTemple}, {Form::Last, kFarTown}}, Reward::Experience, 40},
        {5, {{Form::YesNo, kHomeLand}, {Form::PartySize, kNearDepths}, {Form::Last, kNearLand}}, Reward::Joins, 0},
        {6,
         {{Form::Looked, kHomeLand}, {Form::Ask, kNearDungeon, 1, 3}, {Form::Last, kHomeLand}},
         Reward::Item,
         219},
        {7,
         {{Form::Ask, kCapitalGate}, {Form::Clue, kNearTown, 0, 0, false}, {Form::Last, kCapitalInn}},
         Reward::Item,
         224},
        {8,
         {{Form::Ask, kCapitalGate}, {Form::TimeOfDay, kNearLand}, {Form::Last, kNearDungeon}},
         Reward::Sung,
         120},
        {9,
         {{Form::Ask, kCapitalGate}, {Form::Clue, kNearDungeon, 0, 0, false}, {Form::Last, kCapitalGate}},
         Reward::Experience,
         30},
        {10, {{Form::Ask, kCapitalInn}, {Form::Last, kFarInn, 0, 0, false}}, Reward::Item, 239},
        {11,
         {{Form::Ask, kCapitalInn}, {Form::Clue, kNearInn, 0, 0, false}, {Form::Last, kCapitalInn}},
         Reward::Gold,
         50},
        {12,
         {{Form::Ask, kCapitalTemple}, {Form::Fight, kNearLand}, {Form::Last, kFarTemple, 0, 0, false}},
         Reward::Item,
         234,
         20},
        {13,
         {{Form::Ask, kCapitalTemple},
          {Form::Clue, kNearDepths, 0, 0, false},
          {Form::Last, kCapitalTemple}},
         Reward::Bell,
         50},
    };
    return kDesigns;
}

// One step as planned: what it does, where and on which occasion it waits,
// and what it waits for besides.
struct StepPlan {
    enum Kind { GoOn, Yes, No } kind = GoOn;
    DesignStep design{Form::Ask, kHomeLand};
    const Where& where() const { return design.where; }
    bool Linked() const { return kind == Yes || kind == No; }
};

struct EventPlan {
    const EventDesign* design = nullptr;
    const Errand* errand = nullptr;
    std::vector<StepPlan> steps;
};

EventPlan PlanEvent(int n) {
    EventPlan plan;
    if (n < 0 || n >= static_cast<int>(Designs().size())) return plan;
    plan.design = &Designs()[static_cast<size_t>(n)];
    plan.errand = &SampleErrands()[static_cast<size_t>(plan.design->errand)];
    for (const DesignStep& d : plan.design->steps) {
        plan.steps.push_back({StepPlan::GoOn, d});
        if (d.form == Form::YesNo) {
            plan.steps.push_back({StepPlan::Yes, {Form::Ask, {Place::Same, d.where.area, 18}}});
            plan.steps.push_back({StepPlan::No, {Form::Ask, {Place::Same, d.where.area, 18}}});
        }
    }
    return plan;
}

int LocationKindOf(Place place) {
    switch (place) {
    case Place::Land: return 1;
    case Place::Dungeon: return 2;
    case Place::Same: return 7;
    default: return 3;
    }
}

// The ordinary monsters of the first tiers, for the steps that fight.
const std::vector<int>& WeakMonsters() {
    static const std::vector<int> monsters = [] {
        std::vector<int> list;
        for (int type = 0; type < kCharaTemplateCount; ++type)
            if (CharaMonsterTier(type) >= 1 && CharaMonsterTier(type) <= 2) list.push_back(type);
        return list;
    }();
    return monsters;
}

// The step the event goes on to after step k (0-based) that waits: past a
// yes-or-no question's two answers.
int NextStep(const EventPlan& plan, int k) {
    return plan.steps[static_cast<size_t>(k)].design.form == Form::YesNo ? k + 4 : k + 2;
}

// The words that send the party to step `number`: its place (the inn or
// the temple of a town where the step waits there), and what it waits for;
// the days left when a deadline runs.
std::string GoLine(const EventPlan& plan, int number) {
    const StepPlan& next = plan.steps[static_cast<size_t>(number - 1)];
    static const char* const kTimes[4] = {"夜", "朝", "昼", "夕方"};
    const Spot spot = SpotOf(next.where());
    const std::string place = "$ar(" + Num(number) + ")" +
                              (spot == Spot::Inn ? "の宿屋" : spot == Spot::Temple ? "の神殿" : "");
    const int days = plan.design->days;
    const std::string within = days > 0 ? FullWidthNumber(days) + "日のうちに" : "";
    if (next.design.conditionKind == 1)
        return place + "へは、@n$nm(1)がレベル" + FullWidthNumber(next.design.conditionValue) + "になってから向かおう。";
    if (next.design.conditionKind == 15)
        return place + "へは、@n" + (within.empty() ? "" : within + "、") + kTimes[next.design.conditionValue % 4] +
               "になってから向かおう。";
    return within.empty() ? place + "へ向かおう。" : place + "へ、" + within + "向かおう。";
}

// Whether the asker travels with the party at step k (0-based): an
// earlier step's answer took it along, and it stays while the event runs.
bool CameAlong(const EventPlan& plan, int k) {
    for (int j = 0; j < k; ++j) {
        const StepPlan& before = plan.steps[static_cast<size_t>(j)];
        if (before.kind == StepPlan::GoOn && before.design.form == Form::Companion) return true;
    }
    return false;
}

// Whether the party comes to step k (0-based) from another place: the step
// that waited before it was elsewhere, so it has travelled there.
bool ComesFromElsewhere(const EventPlan& plan, int k) {
    for (int j = k - 1; j >= 0; --j) {
        const StepPlan& before = plan.steps[static_cast<size_t>(j)];
        if (before.Linked()) continue;
        const Where& a = before.where();
        const Where& b = plan.steps[static_cast<size_t>(k)].where();
        return a.place != b.place || a.area != b.area;
    }
    return false;
}

// How the asker meets the party again at a later step, by where it is.
// Together, the two come there; "着いた" only where the party travelled to
// a town from elsewhere.
std::string Arrival(const EventPlan& plan, int k) {
    const int step = k + 1;
    const Where& where = plan.steps[static_cast<size_t>(k)].where();
    const std::string asker = "$c1(" + Num(step) + ")";
    const std::string place = "$ar(" + Num(step) + ")";
    if (CameAlong(plan, k)) {
        switch (SpotOf(where)) {
        case Spot::Open: return asker + "と共に、@n道を進んだ。";
        case Spot::Inn: return asker + "と共に、@n" + place + "の宿屋を訪ねた。";
        case Spot::Temple: return asker + "と共に、@n" + place + "の神殿を訪ねた。";
        case Spot::Street:
            return ComesFromElsewhere(plan, k) ? asker + "と共に、@n" + place + "に着いた。"
                                               : asker + "と共に、@n" + place + "の通りを歩いた。";
        case Spot::Depths:
            return where.occurrence == 4 ? asker + "と共に、@n" + place + "に足を踏み入れた。"
                                         : asker + "と共に、@n" + place + "の奥へ進んだ。";
        }
    }
    switch (SpotOf(where)) {
    case Spot::Open: return "道の途中で、@n" + asker + "が待っていた。";
    case Spot::Inn: return "宿屋の帳場で、@n" + asker + "が待っていた。";
    case Spot::Temple: return "神殿の入口で、@n" + asker + "が待っていた。";
    case Spot::Street:
    case Spot::Depths: return place + "で、@n" + asker + "が待っていた。";
    }
    return "";
}

// The later steps where the asker meets the party, before step k: its words
// there are the errand's next ones.
int AskerTurn(const EventPlan& plan, int k) {
    int turn = 0;
    for (int j = 1; j < k; ++j) {
        const StepPlan& s = plan.steps[static_cast<size_t>(j)];
        if (s.kind == StepPlan::GoOn && s.design.asker && s.design.form != Form::Fight && s.design.form != Form::Last)
            ++turn;
    }
    return turn;
}

const char* Need(const char* text, const char* what) {
    if (!text || !*text) throw std::logic_error(std::string("an errand's event needs its ") + what);
    return text;
}

// The question, the choice and what each answer leads to: step `next`, or
// the end of the event. `extraYes` follows from the yes: it runs after the
// answer is told and before the party goes on. At the first step the errand
// is asked; at a later one whether to go on with it.
std::string Choice(const EventPlan& plan, int k, int next, const std::string& extraYes = "") {
    const Errand& errand = *plan.errand;
    const int step = k + 1;
    const bool first = k == 0;
    std::string s = Ms("6", first ? errand.question : Need(errand.goOn[AskerTurn(plan, k) % 2], "words to go on"));
    s += Do(first ? "\\select(2,引き受ける,take,断る,turn)" : "\\select(2,手を貸す,take,手を引く,turn)");
    s += Do("#Label take") +
         Say("0", std::string(first ? errand.accept : "引き続き、手を貸すことにした。") + "@n" + GoLine(plan, next)) +
         extraYes;
    s += Do("\\ev(" + Num(next) + ")");
    s += Do("#Label turn") +
         Say("0", first ? ForStep(errand.decline, step)
                        : "ここで、手を引くことにした。@n$c1(" + Num(step) + ")は、一人で先へ行った。") +
         Do("\\fn");
    return s;
}

// The step's opening: at the first step what the party sees, who comes and
// what it asks; at a later one the asker meeting the party again and how
// the errand stands.
std::string Opening(const EventPlan& plan, int k) {
    const Errand& errand = *plan.errand;
    const int step = k + 1;
    if (k == 0)
        return Say("0", std::string(errand.sight) + "@n" + ForStep(errand.meeting, step)) + Say("6", errand.request);
    return Say("0", Arrival(plan, k)) + Say("6", Need(errand.progress[AskerTurn(plan, k) % 2], "words of progress"));
}

// Script 1 of step k (0-based) that leads on to step `next`.
std::string GoOnScript(const EventPlan& plan, int k, int next) {
    const StepPlan& planned = plan.steps[static_cast<size_t>(k)];
    const Errand& errand = *plan.errand;
    const int step = k + 1;
    const std::string asker = "$c1(" + Num(step) + ")";
    std::string s;
    switch (planned.design.form) {
    case Form::Ask: return Opening(plan, k) + Choice(plan, k, next);
    case Form::PartySize:
        s = Opening(plan, k);
        s += Do("\\if($party,>=,2,many,alone)");
        s += Do("#Label many") + Say("0", "一行の顔ぶれを見て、@n" + asker + "は、ほっとした様子だった。") + Do("\\goto(ask)");
        s += Do("#Label alone") + Say("0", "一人旅の身だが、@n見過ごすわけにもいかない。");
        s += Do("#Label ask") + Choice(plan, k, next);
        return s;
    case Form::TimeOfDay:
        s = Say("0", "辺りは、@nすっかり$timeの気配だった。");
        s += Do("\\fset($f_2,$day)") + Do("\\fadd($f_2,3)") + Do("\\fmul($f_2,2)") + Do("\\fdiv($f_2,4)") +
             Do("\\fsub($f_2,1)");
        s += Opening(plan, k) + Choice(plan, k, next);
        return s;
    case Form::Fight:
        s = Say("0", asker + "が、行く手を塞いだ！@nここを切り抜けて、@n" + GoLine(plan, next));
        s += Do("\\ef(9,6,1)") + Do("\\bt(" + Num(next) + ",0)");
        return s;
    case Form::Measured:
        s = Opening(plan, k);
        s += Do("\\char_status($f_3,1,18)") + Do("\\if($f_3,>=,10,seasoned,green)");
        s += Do("#Label seasoned") + Say("6", Need(errand.seasoned, "word of a seasoned party")) + Do("\\goto(on)");
        s += Do("#Label green") + Say("6", Need(errand.green, "word of a green party"));
        s += Do("#Label on") + Choice(plan, k, next);
        return s;
    case Form::Looked:
        // The asker looks the leader over, whom the words name: a leader of
        // level 5 or more impresses it, and a pair that stands side by side
        // grows closer; else it gives the leader a herb drink, which brings
        // back HP the leader lacks (the words tell of the drink alone: no
        // command reads whether the leader is hurt).
        s = Opening(plan, k) + Say("0", asker + "は、@n腕前を確かめるように、$nm(1)をじっと見つめた。");
        s += Do("\\if_scan($f_4,18,1,>=,5)") + Do("\\if($f_4,=,1,strong,weak)");
        s += Do("#Label strong") + Say("0", asker + "は、@nその腕前を見込んだようだった。");
        s += Do("\\if($party,>=,2,pair,done)");
        s += Do("#Label pair") + Say("0", "$nm(1)と$nm(2)の@n息の合った立ち姿が、目を引いたらしい。") + Do("\\de(1,2,2)") +
             Do("\\goto(done)");
        s += Do("#Label weak") + Say("0", "頼りなく見えたのか、" + asker + "は、@n$nm(1)に薬湯をふるまってくれた。") +
             Do("\\st(1,10)");
        s += Do("#Label done") + Choice(plan, k, next);
        return s;
    case Form::Companion:
        s = Opening(plan, k);
        s += Choice(plan, k, next, Do("\\np(1)") + Say("0", asker + "が、@nしばらく同行することになった。"));
        return s;
    case Form::YesNo:
        // Answered by the two linked steps after this one.
        return Opening(plan, k) + Ms("6", k == 0 ? errand.question : errand.goOn[AskerTurn(plan, k) % 2]) +
               Do("\\yn(" + Num(step + 1) + "," + Num(step + 2) + ")");
    case Form::Clue: return Say("0", ForStep(Need(errand.clue, "clue"), step) + "@n" + GoLine(plan, next)) + Do("\\ev(" + Num(next) + ")");
    case Form::Last: break;
    }
    throw std::logic_error("a step that waits has no script of its own");
}

// The two linked steps that follow a yes-or-no question asked at step
// `asked` (0-based): yes goes on to step `next`, no ends the event.
std::string YesScript(const EventPlan& plan, int asked, int next) {
    const std::string accept = asked == 0 ? plan.errand->accept : "引き続き、手を貸すことにした。";
    return Say("0", accept + "@n" + GoLine(plan, next)) + Do("\\ev(" + Num(next) + ")");
}
std::string NoScript(const EventPlan& plan, int asked, int step) {
    const std::string decline = asked == 0 ? ForStep(plan.errand->decline, step)
                                           : "ここで、手を引くことにした。@n$c1(" + Num(step) + ")は、一人で先へ行った。";
    return Say("0", decline) + Do("\\fn");
}

// Script 1 of the last step (k, 0-based): the errand done, the asker's
// thanks where it is there, the reward, then the end.
std::string LastScript(const EventPlan& plan, int k) {
    const int step = k + 1;
    const Errand& errand = *plan.errand;
    const DesignStep& d = plan.steps[static_cast<size_t>(k)].design;
    const int v = plan.design->rewardValue;
    std::string s = Say("0", d.asker ? Arrival(plan, k) : ForStep(Need(errand.clue, "clue"), step));
    // The temple's purification sound rings the new bell.
    if (plan.design->reward == Reward::Bell) s += Do("\\sestart(89)");
    s += Say("0", ForStep(errand.done, step));
    if (d.asker) s += Say("6", Need(errand.thanks, "thanks"));
    switch (plan.design->reward) {
    case Reward::Gold: s += Do("\\gt(2," + Num(v) + ")"); break;
    case Reward::Item: s += Do("\\gt(1," + Num(v) + ")"); break;
    case Reward::Experience:
    case Reward::Bell: s += Do("\\gt(4," + Num(v) + ")"); break;
    case Reward::Letter:
        s += Say("0", "$c1(" + Num(step) + ")が、@n礼の手紙を書いてくれた。");
        s += Do("\\lt($c1(" + Num(step) + "),見張り台の影の件では、@n世話になった②。@nまた、顔を見せて③。)");
        s += Say("0", "別の頼み事の噂も、@n聞こえてきた。") + Do("\\eset(" + Num(v) + ")");
        break;
    case Reward::Joins:
        s += Say("0", "$c1(" + Num(step) + ")は、@n旅に加わりたいと言った。") + Do("\\pt(1,0,0)");
        break;
    case Reward::Offering:
        s += Say("0", "祠には、@n旅の者が薬草を供えるならわしがあった。");
        s += Do("\\if_scan($f_5,20,0,=," + Num(v) + ")") + Do("\\if($f_5,=,1,give,keep)");
        s += Do("#Label give") + Say("0", "ならわしに従い、@n持っていた薬草を一つ供えた。") + Do("\\lo(1," + Num(v) + ")") +
             Do("\\goto(end)");
        s += Do("#Label keep") + Say("0", "あいにく、@n薬草は持ち合わせていなかった。") + Do("#Label end");
        s += Do("\\gt(5,10)");
        break;
    case Reward::Sung:
        s += Do("\\gt(2," + Num(v) + ")");
        s += Say("0", "歌の宝を見届けて、@n$nm(1)の心も晴れ晴れとした。") + Do("\\st(1,12)");
        break;
    }
    s += Do("\\fn");
    return s;
}

// The joiner record's steps: a member asks leave to go alone, and comes
// back later (the joining character's commands). Its later steps' cast is
// the member away, who speaks as the cast's first (\ms 6). Drawn only when
// the party has a member besides the hero (start condition 5).
std::string JoinerScript(int k) {
    const std::string goLine = k == 0 ? "$ar(2)へ向かおう。" : "$ar(" + Num(k + 2) + ")へ向かおう。";
    if (k == 0)
        return Do("\\if($party,>=,2,ask,alone)") + Do("#Label alone") + Say("0", "辺りは、@n静まり返っていた。") +
               Do("\\fn") + Do("#Label ask") + Say("2", "少し一人で、@n考えたいことがある②。") +
               Ms("2", "しばらく、@n一人で行かせてもらえないか？") + Do("\\select(2,行かせる,let,引き止める,keep)") + Do("#Label let") +
               Say("0", "$nm(2)は、一人で旅立っていった。@nまた会うために、@n" + goLine) + Do("\\by(2)") + Do("\\ev(2)") +
               Do("#Label keep") + Say("0", "$nm(2)は@n思いとどまった。") + Do("\\fn");
    if (k + 1 < kJoinerSteps)
        return Say("0", "仲間の姿は、まだない。@n" + goLine) + Do("\\re(1)") + Do("\\ev(" + Num(k + 2) + ")");
    return Say("0", "一人で旅立った仲間が、@n戻ってきた。") + Do("\\cb(1)") + Say("6", "待たせた②。") +
           Say("0", "もう一度、@n仲間に迎えるかどうか決めなければ。") + Do("\\pt(1,0,0)") + Do("\\fn");
}

EventRecord JoinerRecord() {
    EventRecord record;
    record.head.randMsg = static_cast<uint16_t>(kJoinerRecord);
    record.head.conditionKind = 5;  // a member besides the hero
    record.head.conditionValue = 0;
    record.head.startChance = 60;
    record.head.stepCount = kJoinerSteps;
    static const Where kPlaces[kJoinerSteps] = {kHomeLand, kNearTown, kNearLand};
    for (int k = 0; k < kJoinerSteps; ++k) {
        EventStepFields& f = record.steps[static_cast<size_t>(k)].fields;
        f.areaNumber = static_cast<uint16_t>(kPlaces[k].area);
        f.locationKind = static_cast<uint8_t>(LocationKindOf(kPlaces[k].place));
        f.occurrence = static_cast<uint8_t>(kPlaces[k].occurrence);
        f.timedFlag = 1;
        if (k > 0) f.actors[0].kind = 13;
        SetEventScripts(&record.steps[static_cast<size_t>(k)], JoinerScript(k), "", false);
    }
    return record;
}

// A record no slot draws: no steps, and a start condition that never holds.
EventRecord UnusedRecord(int n) {
    EventRecord record;
    record.head.randMsg = static_cast<uint16_t>(n);
    record.head.conditionKind = 255;
    record.head.stepCount = 0;
    return record;
}

EventRecord BuildRecord(int n) {
    if (n == kJoinerRecord) return JoinerRecord();
    const EventPlan plan = PlanEvent(n);
    if (!plan.design) return UnusedRecord(n);
    EventRecord record;
    const int steps = static_cast<int>(plan.steps.size());
    record.head.randMsg = static_cast<uint16_t>(n);
    // A drawn event may start by chance on a field step: 3 % to 10 % a step.
    record.head.startChance = static_cast<uint16_t>(30 + (n * 37) % 71);
    record.head.stepCount = static_cast<uint8_t>(steps);
    const std::vector<int>& monsters = WeakMonsters();
    const bool timed = plan.design->days > 0;
    for (int k = 0; k < steps; ++k) {
        const StepPlan& planned = plan.steps[static_cast<size_t>(k)];
        const DesignStep& d = planned.design;
        EventEntry& step = record.steps[static_cast<size_t>(k)];
        EventStepFields& f = step.fields;
        f.areaNumber = static_cast<uint16_t>(d.where.area);
        f.locationKind = static_cast<uint8_t>(LocationKindOf(d.where.place));
        f.occurrence = static_cast<uint8_t>(d.where.occurrence);
        f.conditionKind = static_cast<uint8_t>(d.conditionKind);
        f.conditionValue = d.conditionValue;
        f.deadlineDays = static_cast<uint8_t>(plan.design->days);
        f.timedFlag = timed ? 0 : 1;
        const bool fights = planned.kind == StepPlan::GoOn && d.form == Form::Fight;
        if (fights && (IsFacilityOccurrence(d.where.occurrence) || InTown(d.where)))
            throw std::logic_error("a battle where none can be fought");
        // The cast: the one who asks (at the first step made, later the same
        // one again, kept from the first step), or the monster that blocks
        // the way; nobody where the asker is not.
        EventActorEntry& actor = f.actors[0];
        if (fights) {
            actor.kind = 1;
            actor.a = static_cast<uint16_t>(monsters[static_cast<size_t>(n + k) % monsters.size()]);
            actor.b = static_cast<uint16_t>(1 + n % 20);
        } else if (k == 0) {
            // A townsperson shows the picture of the kind the errand names.
            actor.kind = plan.errand->askerKind;
            actor.a = actor.kind == 1 ? plan.errand->askerPicture
                                      : BuildCharaTemplates()[plan.errand->askerPicture].appearance;
            actor.b = static_cast<uint16_t>(1 + n % 20);
        } else if (d.asker) {
            actor.kind = 12;
            actor.a = 1;
            actor.b = 1;
        }
        std::string first;
        switch (planned.kind) {
        case StepPlan::GoOn:
            first = d.form == Form::Last ? LastScript(plan, k) : GoOnScript(plan, k, NextStep(plan, k));
            break;
        case StepPlan::Yes: first = YesScript(plan, k - 1, k + 3); break;
        case StepPlan::No: first = NoScript(plan, k - 2, k + 1); break;
        }
        // No second script (see event_data.h); a last step may carry the
        // flag alone, as nothing runs it.
        const bool last = k + 1 == steps;
        if (last && n % 2 == 1) {
            SetEventScripts(&step, first, "", true);  // flag, no script
        } else {
            SetEventScripts(&step, first, "", false);
        }
    }
    return record;
}

}  // namespace

bool IsSampleEventDrawn(int n) { return n == kJoinerRecord || (n >= 0 && n < static_cast<int>(Designs().size())); }

// The footprint screen draws its lines as they stand, so they hold plain
// words only (no speech mark, name or break of the message texts), and
// they say what the event is, never how it ended: the footprint is set
// when the first step runs, and the player may have turned the errand down
// there. The stages are the places the party is sent to; the two answers
// of a question are one stage.
EventFootprintText DescribeSampleEvent(int n) {
    EventFootprintText text;
    if (n == kJoinerRecord) {
        text.name = "旅立つ仲間";
        text.lines = {"仲間の一人が、しばらく一人で旅をしたいと言い出す。", "全" + FullWidthNumber(kJoinerSteps) + "段の出来事。"};
        return text;
    }
    const EventPlan plan = PlanEvent(n);
    if (!plan.design) return text;  // never drawn: no name, not listed
    const Errand& errand = *plan.errand;
    text.name = errand.name;
    text.lines.push_back(errand.sight);
    text.lines.push_back(errand.footprint);
    text.lines.push_back("全" + FullWidthNumber(static_cast<int>(plan.design->steps.size())) + "段の出来事。");
    return text;
}

const char* SampleEventRumour(int n, int clause) {
    static const char* const kJoiner[3] = {"仲間と別れて、@n一人で旅をする者がいる", "一人で旅立った者が、@n仲間のもとへ戻ってくる",
                                           "一人で旅立った者を、@n仲間が待っている"};
    if (n == kJoinerRecord) return kJoiner[static_cast<size_t>(clause) % 3];
    const EventPlan plan = PlanEvent(n);
    return plan.design ? plan.errand->rumours[static_cast<size_t>(clause) % 3] : "";
}

bool SampleEventHasAsker(int n) { return n != kJoinerRecord && IsSampleEventDrawn(n); }

std::vector<EventRecord> BuildEventTable() {
    std::vector<EventRecord> table;
    table.reserve(kEventRecordCount);
    for (int n = 0; n < kEventRecordCount; ++n) table.push_back(BuildRecord(n));
    return table;
}

std::vector<uint8_t> EncodeEventDat(const std::vector<EventRecord>& table) {
    ByteWriter out;
    for (const EventRecord& record : table) EncodeEventRecord(record, &out);
    return out.TakeBytes();
}

bool WriteEventData(const std::string& root, std::string* error) {
    return WriteFile(FileUnder(root, kEventTablePath), EncodeEventDat(BuildEventTable()), error);
}
