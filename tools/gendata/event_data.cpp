#include "gendata/event_data.h"

#include <vector>

#include "gendata/chara_data.h"
#include "gendata/event_errands.h"
#include "gendata/output_files.h"
#include "platform/codec.h"

namespace {

// The record whose steps hand a member over to the event and back.
constexpr int kJoinerRecord = 18;

// The n-th errand (going round) of those whose first step is met at the
// spot.
const Errand& ErrandAt(Spot spot, int n) {
    std::vector<const Errand*> at;
    for (const Errand& errand : SampleErrands())
        if (errand.spot == spot) at.push_back(&errand);
    return *at[static_cast<size_t>(n) % at.size()];
}

std::string Num(int n) { return std::to_string(n); }

std::string FullWidthNumber(int value) {
    static const char* const kDigits[] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
    std::string text;
    for (char c : std::to_string(value)) text += kDigits[c - '0'];
    return text;
}

// An errand's words for step `step`: its "$c1(#)" names that step's asker.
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

int StepCount(int n) { return 1 + n % kEventStepCount; }

// The world a record's steps happen in. The slots draw their first events,
// and slot 0 all of its own, from records 0-192: most of those belong to
// the first world, where every game begins; slot 1 draws from 193-263 and
// slot 2 from 264-299 once the hero has grown, so those belong to the
// worlds beyond.
int EventWorld(int n) {
    if (n == kJoinerRecord) return 0;
    if (n < 193) return n % 5 < 3 ? 0 : 1 + n % 3;
    if (n < 264) return 1 + n % 2;
    return 2 + n % 2;
}

// Where a step happens: the open land of an area of the event's world, the
// first world's capital, a town or a dungeon of the world, or the place of
// the step before (the town the party may not leave meanwhile).
enum class Place { Land, Capital, Town, Dungeon, Same };

struct Where {
    Place place;
    int occurrence;  // 1 by chance, 3 a marked cell, 4 entering (in a town also after any visit), 6 the inn, 9 the temple
};

Spot SpotOf(const Where& where) {
    if (where.place == Place::Land) return Spot::Open;
    if (where.place == Place::Dungeon) return Spot::Depths;
    return where.occurrence == 6 ? Spot::Inn : where.occurrence == 9 ? Spot::Temple : Spot::Street;
}

// The first step: nothing has told the party where to go yet, so it waits
// where every player of its world comes. In the first world the capital
// (its inn, its temple, its streets) or the open land; beyond it the open
// land. An event of one step may wait on a marked cell of the capital's
// land instead, where its asker stands in sight.
Where FirstPlace(int n, int world) {
    const Where land = {Place::Land, StepCount(n) == 1 && n % 2 == 1 ? 3 : 1};
    if (world != 0) return land;
    switch ((n / 3) % 4) {
    case 0: return land;
    case 1: return {Place::Capital, 6};
    case 2: return {Place::Capital, 4};
    default: return {Place::Capital, 9};
    }
}

// A later step, where the errand sends the party: the first of the round
// from the step's turn whose spot the errand goes to.
Where LaterPlace(int n, int k, int world, unsigned spots) {
    static const Where kFirstWorld[] = {{Place::Land, 1},    {Place::Capital, 6}, {Place::Town, 4},
                                        {Place::Dungeon, 4}, {Place::Capital, 9}, {Place::Land, 1},
                                        {Place::Town, 6},    {Place::Dungeon, 1}, {Place::Capital, 4}};
    static const Where kBeyond[] = {{Place::Land, 1}, {Place::Town, 4},    {Place::Dungeon, 4}, {Place::Town, 6},
                                    {Place::Land, 1}, {Place::Dungeon, 1}, {Place::Town, 9}};
    const Where* round = world == 0 ? kFirstWorld : kBeyond;
    const size_t size = world == 0 ? std::size(kFirstWorld) : std::size(kBeyond);
    for (size_t i = 0; i < size; ++i) {
        const Where& where = round[(static_cast<size_t>(n + 2 * k) + i) % size];
        if (spots & SpotBit(SpotOf(where))) return where;
    }
    return round[0];
}

int LocationKindOf(Place place) {
    switch (place) {
    case Place::Land: return 1;
    case Place::Dungeon: return 2;
    case Place::Same: return 7;
    default: return 3;
    }
}

// The area value: the capital's own; any area of the world for the rest.
int AreaValueOf(Place place, int world) { return place == Place::Capital ? 1 : 21 + world; }

// The ordinary monsters of the first tiers, for the steps that fight.
const std::vector<int>& WeakMonsters() {
    static const std::vector<int> monsters = [] {
        std::vector<int> list;
        for (int type = 0; type < kCharaTemplateCount; ++type)
            if (CharaMonsterTier(type) >= 1 && CharaMonsterTier(type) <= 3) list.push_back(type);
        return list;
    }();
    return monsters;
}

// How step k (0-based, the step is k + 1) of record n goes on. The forms go
// round so that every command of the side events' language appears in the
// table.
enum class Form {
    Ask,           // the asker's question and the party's answer
    PartySize,     // the party weighs its numbers before the question
    TimeOfDay,     // the time of day told, the day worked into flag 2
    Fight,         // a monster blocks the way (a sound and the question where no battle can be)
    Measured,      // the asker takes the hero's measure
    Tested,        // a trial of strength before the question
    Companion,     // the asker comes along while the event runs
    YesNo,         // the answer leads to one of the two steps after
};

// The first step brings on the one who asks: it never opens with a fight.
Form FormOf(int n, int k) {
    static const Form kForms[8] = {Form::Ask,     Form::PartySize, Form::TimeOfDay, Form::Fight,
                                   Form::Measured, Form::Tested,   Form::Companion, Form::YesNo};
    const Form form = kForms[static_cast<size_t>(n + k) % 8];
    return k == 0 && form == Form::Fight ? Form::Ask : form;
}

// One step as planned: what it does (its form, or a linked answer to the
// question before it), where and on which occasion it waits, what it waits
// for besides, and what it does to the towns while the event waits for the
// step after it.
struct StepPlan {
    enum Kind { GoOn, Yes, No, Last } kind = GoOn;
    Form form = Form::Ask;
    Where where = {Place::Land, 1};
    int area = 0;  // the step's area value
    int conditionKind = 0;
    int conditionValue = 0;
    int effect = 0;
    int mask = 0;
    bool Linked() const { return kind == Yes || kind == No; }
};

// An event: one errand from its first step to its last.
struct EventPlan {
    int world = 0;
    const Errand* errand = nullptr;
    bool timed = false;  // a deadline to reach each next step
    int days = 0;
    std::vector<StepPlan> steps;
};

// The facility bits effect 5 may close: the general store, the magic house
// and a private house, never a place a step of the side events waits at
// (the inn, the temple), the tavern's recruits or the story's castle.
constexpr int kClosableFacilities[3] = {2 << 1, 2 << 2, 2 << 6};

EventPlan PlanEvent(int n) {
    EventPlan plan;
    plan.world = EventWorld(n);
    plan.errand = &ErrandAt(SpotOf(FirstPlace(n, plan.world)), n);
    // A quarter of the events give the party 10-29 days to reach each next
    // step (timed flag 0); the others wait as long as it takes (flag 1).
    plan.timed = n % 4 == 0;
    plan.days = plan.timed ? 10 + n % 20 : 0;
    const int steps = StepCount(n);
    std::vector<StepPlan>& out = plan.steps;
    while (static_cast<int>(out.size()) < steps - 1) {
        const int k = static_cast<int>(out.size());
        Form form = FormOf(n, k);
        // A yes-or-no question takes its two answers' steps, and leaves a
        // step for the end.
        if (form == Form::YesNo && k + 4 > steps) form = Form::Ask;
        out.push_back({StepPlan::GoOn, form});
        if (form == Form::YesNo) {
            out.push_back({StepPlan::Yes});
            out.push_back({StepPlan::No});
        }
    }
    out.push_back({StepPlan::Last});
    bool keptInTown = false;  // the step before keeps the party in its town
    for (int k = 0; k < steps; ++k) {
        StepPlan& step = out[static_cast<size_t>(k)];
        if (step.Linked()) {
            // The answer runs at once, at the question's place.
            const StepPlan& asked = out[static_cast<size_t>(k - (step.kind == StepPlan::Yes ? 1 : 2))];
            step.where = {Place::Same, 18};
            step.area = asked.area;
            continue;
        }
        if (k == 0)
            step.where = FirstPlace(n, plan.world);
        else if (keptInTown)
            step.where = {Place::Same, 4};
        else
            step.where = LaterPlace(n, k, plan.world, plan.errand->later);
        step.area = keptInTown ? out[static_cast<size_t>(k - 1)].area : AreaValueOf(step.where.place, plan.world);
        keptInTown = false;
        // A later step now and then waits for the leader's level (never
        // against a deadline) or for a time of day; the words that send the
        // party there say so.
        if (k > 0 && step.where.place != Place::Same) {
            if (!plan.timed && (n + k) % 5 == 3) {
                step.conditionKind = 1;
                step.conditionValue = 2 + (n + k) % 4 + 3 * plan.world;
            } else if ((n + k) % 7 == 5) {
                step.conditionKind = 15;
                step.conditionValue = (n + k) % 4;
            }
        }
        // The towns while the event waits for the next step: kept in this
        // one only when the next step waits here too (and nothing can send
        // the event back), a shop shut, prices doubled.
        const bool question = step.kind == StepPlan::GoOn && step.form == Form::YesNo;
        const bool goesOn = step.kind == StepPlan::GoOn && !question;
        const bool nextWaits = k + 1 < steps && !out[static_cast<size_t>(k + 1)].Linked();
        const bool town = step.where.place == Place::Capital || step.where.place == Place::Town;
        const bool streets = (plan.errand->later & SpotBit(Spot::Street)) != 0;
        if (goesOn && town && nextWaits && streets && !plan.timed && n != kJoinerRecord && (n + k) % 3 == 0) {
            step.effect = 4;
            keptInTown = true;
        } else if (goesOn && town && (n + k) % 4 == 1) {
            step.effect = 5;
            step.mask = kClosableFacilities[static_cast<size_t>(n + k) % 3];
        } else if (step.kind != StepPlan::Last && (n + k) % 5 == 2) {
            step.effect = 2;
            step.mask = 2 << ((n + k) % 8);
        }
    }
    return plan;
}

// The words that send the party to step `number`: its place (the inn or
// the temple of a town where the step waits there), and what it waits for;
// the days left when a deadline runs.
std::string GoLine(const EventPlan& plan, int number) {
    const StepPlan& next = plan.steps[static_cast<size_t>(number - 1)];
    if (next.where.place == Place::Same)
        return "用が済むまで、この町を離れるわけにはいかない。@n町の店や宿を訪ねて、様子を見よう。";
    static const char* const kTimes[4] = {"夜", "朝", "昼", "夕方"};
    const Spot spot = SpotOf(next.where);
    const std::string place = "$ar(" + Num(number) + ")" +
                              (spot == Spot::Inn ? "の宿屋" : spot == Spot::Temple ? "の神殿" : "");
    const std::string within = plan.timed ? FullWidthNumber(plan.days) + "日のうちに" : "";
    if (next.conditionKind == 1)
        return place + "へは、@n$nm(1)がレベル" + FullWidthNumber(next.conditionValue) + "になってから向かおう。";
    if (next.conditionKind == 15)
        return place + "へは、@n" + (within.empty() ? "" : within + "、") + kTimes[next.conditionValue % 4] +
               "になってから向かおう。";
    return within.empty() ? place + "へ向かおう。" : place + "へ、" + within + "向かおう。";
}

// How the asker meets the party again at a later step, by where it is;
// `together` when it came along from the step before.
std::string Arrival(const Where& where, int step, bool together) {
    const std::string asker = "$c1(" + Num(step) + ")";
    const std::string place = "$ar(" + Num(step) + ")";
    if (together) {
        switch (SpotOf(where)) {
        case Spot::Open: return asker + "と共に、@n道を進んだ。";
        case Spot::Inn: return asker + "と共に、@n宿屋に着いた。";
        case Spot::Temple: return asker + "と共に、@n神殿に着いた。";
        case Spot::Street:
        case Spot::Depths: return asker + "と共に、@n" + place + "に着いた。";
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

// Whether the asker came along from the step before step k (0-based): that
// step's answer took it into the party.
bool CameAlong(const EventPlan& plan, int k) {
    if (k < 1) return false;
    const StepPlan& before = plan.steps[static_cast<size_t>(k - 1)];
    return before.kind == StepPlan::GoOn && before.form == Form::Companion;
}

// The asker's words on how the errand stands at later step `turn`: the
// errand's own, and between them words any errand may have.
std::string Progress(const Errand& errand, int turn) {
    static const char* const kAny[4] = {"手がかりは、@n少しずつ集まってきた②。", "ここまで来れば、@nあと一息④。",
                                        "あなたがたのおかげで、@nずいぶん先へ進めた②。", "ここでの用は、@nもう済んだ②。"};
    return turn % 2 == 0 ? errand.progress[static_cast<size_t>(turn / 2) % 3] : kAny[static_cast<size_t>(turn / 2) % 4];
}

// The question, the choice and what each answer leads to: step `next`, or
// the end of the event. `extraYes` runs before the party goes on. At the
// first step the errand is asked; at a later one whether to go on with it.
std::string Choice(const EventPlan& plan, int k, int next, const std::string& extraYes = "") {
    const Errand& errand = *plan.errand;
    const int step = k + 1;
    const bool first = k == 0;
    std::string s = Ms("6", first ? errand.question : "もう少し、@n手を貸してもらえないだろうか？");
    s += Do(first ? "\\select(2,引き受ける,take,断る,turn)" : "\\select(2,手を貸す,take,手を引く,turn)");
    s += Do("#Label take") + extraYes +
         Say("0", std::string(first ? errand.accept : "一行は、引き続き手を貸すことにした。") + "@n" + GoLine(plan, next));
    s += Do("\\ev(" + Num(next) + ")");
    s += Do("#Label turn") +
         Say("0", first ? ForStep(errand.decline, step) : "一行は、ここで手を引いた。@n$c1(" + Num(step) + ")は、一人で先へ行った。") +
         Do("\\fn");
    return s;
}

// The step's opening: at the first step what the party sees, who comes and
// what it asks; at a later one the asker meeting the party again and how
// the errand stands. `turn` counts the later steps.
std::string Opening(const EventPlan& plan, int k, int turn) {
    const Errand& errand = *plan.errand;
    const int step = k + 1;
    const StepPlan& planned = plan.steps[static_cast<size_t>(k)];
    if (k == 0)
        return Say("0", std::string(errand.sight) + "@n" + ForStep(errand.meeting, step)) + Say("6", errand.request);
    return Say("0", Arrival(planned.where, step, CameAlong(plan, k))) + Say("6", Progress(errand, turn));
}

// Script 1 of step k (0-based) that leads on to step `next`. `fights` says
// a battle can be fought there.
std::string GoOnScript(const EventPlan& plan, int k, int next, int turn, bool fights) {
    const StepPlan& planned = plan.steps[static_cast<size_t>(k)];
    const int step = k + 1;
    std::string s;
    switch (planned.form) {
    case Form::Ask: return Opening(plan, k, turn) + Choice(plan, k, next);
    case Form::PartySize:
        s = Opening(plan, k, turn);
        s += Do("\\if($party,>=,2,many,alone)");
        s += Do("#Label many") + Say("2", "皆で力を合わせれば、@nなんとかなる②。") + Do("\\goto(ask)");
        s += Do("#Label alone") + Say("0", "一人旅の身だが、@n見過ごすわけにもいかない。");
        s += Do("#Label ask") + Choice(plan, k, next);
        return s;
    case Form::TimeOfDay:
        s = Say("0", "辺りは、@nすっかり$timeの気配だった。");
        s += Do("\\fset($f_2,$day)") + Do("\\fadd($f_2,3)") + Do("\\fmul($f_2,2)") + Do("\\fdiv($f_2,4)") +
             Do("\\fsub($f_2,1)");
        s += Opening(plan, k, turn) + Choice(plan, k, next);
        return s;
    case Form::Fight:
        if (fights) {
            s = Say("0", "$c1(" + Num(step) + ")が、行く手を塞いだ！@nここを切り抜けて、@n" + GoLine(plan, next));
            s += Do("\\ef(9,6,1)") + Do("\\bt(" + Num(next) + ",0)");
            return s;
        }
        s = Do("\\sestart(40)") + Say("0", "遠くで、@n鐘の音が響いた。");
        s += Opening(plan, k, turn) + Choice(plan, k, next);
        return s;
    case Form::Measured:
        s = Opening(plan, k, turn);
        s += Do("\\char_status($f_3,1,18)") + Do("\\if($f_3,>=,10,veteran,novice)");
        s += Do("#Label veteran") + Say("6", "見たところ、@n腕の立つ方々のようですね。") + Do("\\goto(on)");
        s += Do("#Label novice") + Say("6", "見たところ、@nまだ腕を磨いている途中のようですね。");
        s += Do("#Label on") + Choice(plan, k, next);
        return s;
    case Form::Tested:
        s = Opening(plan, k, turn) + Say("0", "まずは、@n一行の力を試すことになった。");
        s += Do("\\if_scan($f_4,18,0,>=,5)") + Do("\\if($f_4,=,1,strong,weak)");
        s += Do("#Label strong") + Say("0", "一行は、@n難なく力を示した。");
        s += Do("\\if($party,>=,2,pair,done)");
        s += Do("#Label pair") + Say("0", "$nm(1)と$nm(2)の@n息がぴったり合った。") + Do("\\de(1,2,2)") +
             Do("\\goto(done)");
        s += Do("#Label weak") + Say("0", "力は及ばなかったが、@n休むうちに$nm(1)の傷が少し癒えた。") + Do("\\st(1,10)");
        s += Do("#Label done") + Choice(plan, k, next);
        return s;
    case Form::Companion:
        s = Opening(plan, k, turn);
        s += Choice(plan, k, next,
                    Do("\\np(1)") + Say("0", "$c1(" + Num(step) + ")が、@nしばらく一行に同行することになった。"));
        return s;
    case Form::YesNo:
        // Answered by the two linked steps after this one.
        return Opening(plan, k, turn) + Ms("6", k == 0 ? plan.errand->question : "もう少し、@n手を貸してもらえないだろうか？") +
               Do("\\yn(" + Num(step + 1) + "," + Num(step + 2) + ")");
    }
    return s;
}

// The two linked steps that follow a yes-or-no question asked at step
// `asked` (0-based): yes goes on to step `next`, no ends the event.
std::string YesScript(const EventPlan& plan, int asked, int next) {
    const std::string accept = asked == 0 ? plan.errand->accept : "一行は、引き続き手を貸すことにした。";
    return Say("0", accept + "@n" + GoLine(plan, next)) + Do("\\ev(" + Num(next) + ")");
}
std::string NoScript(const EventPlan& plan, int asked, int step) {
    const std::string decline = asked == 0 ? ForStep(plan.errand->decline, step)
                                           : "一行は、ここで手を引いた。@n$c1(" + Num(step) + ")は、一人で先へ行った。";
    return Say("0", decline) + Do("\\fn");
}

// Script 1 of the last step (k, 0-based): the errand done, the asker's
// thanks, a reward chosen by the record, then the end.
std::string LastScript(int n, const EventPlan& plan, int k, int turn, int steps) {
    const int step = k + 1;
    const Errand& errand = *plan.errand;
    std::string s;
    if (k == 0)
        s = Opening(plan, k, turn) + Say("0", "一行は、力を貸した。");
    else
        s = Say("0", Arrival(plan.steps[static_cast<size_t>(k)].where, step, CameAlong(plan, k)));
    s += Say("0", ForStep(errand.done, step)) + Say("6", "本当に助かった②。@n礼を受け取って③。");
    switch (n % 8) {
    case 0:
        s += Do("\\fset($f_1," + Num(steps) + ")") + Do("\\if($f_1,>=,3,more,less)");
        s += Do("#Label more") + Do("\\gt(2," + Num(50 * steps) + ")") + Do("\\goto(done)");
        s += Do("#Label less") + Do("\\gt(4," + Num(10 + n % 20) + ")") + Do("#Label done");
        break;
    case 1: s += Do("\\gt(1," + Num(10 + n % 100) + ")") + Do("\\gt(5," + Num(1 + n % 4) + ")"); break;
    case 2:
        s += Do("\\gt(0," + Num(1 + n % 150) + ")");
        s += Say("0", "一行は礼の品を受け取り、@n代わりに路銀を少し分けてやった。") + Do("\\lo(2," + Num(5 + n % 10) + ")");
        break;
    case 3:
        s += Do("\\gt(3," + Num(2 + n % 5) + ")");
        s += Say("0", "ほっとしたのか、@n$nm(1)の魔力が少し戻った。") + Do("\\st(1,12)");
        break;
    case 4:
        s += Say("0", "$c1(" + Num(step) + ")が、@n礼の手紙を書いてくれた。");
        s += Do("\\lt($c1(" + Num(step) + "),あの時は世話になった。@nまた会おう。)");
        s += Say("0", "別の頼み事の噂も、@n聞こえてきた。") + Do("\\eset(" + Num((n * 37) % 300) + ")");
        break;
    case 5:
        s += Say("0", "$c1(" + Num(step) + ")は、@n一行の旅に加わりたいと言った。") + Do("\\pt(1,0,0)");
        break;
    case 6:
        s += Say("6", "ところで、旅の品を一つ、@n分けてもらえないだろうか？");
        s += Do("\\if_scan($f_5,20,0,=," + Num(10 + n % 100) + ")") + Do("\\if($f_5,=,1,give,keep)");
        s += Do("#Label give") + Say("0", "一行は、@nちょうど持っていた品を$c1(" + Num(step) + ")に分けてやった。") +
             Do("\\lo(1," + Num(10 + n % 100) + ")") + Do("\\goto(end)");
        s += Do("#Label keep") + Say("0", "あいにく、@nその品は持ち合わせていなかった。") + Do("#Label end");
        break;
    default: s += Do("\\gt(2," + Num(30 * steps) + ")"); break;
    }
    s += Do("\\fn");
    return s;
}

// Said when the party comes back to the place of the step it left while the
// event waits at step `next`: where to go on.
std::string ReminderScript(const EventPlan& plan, int next) {
    return Say("0", "ここで聞いた話を思い出した。@n" + GoLine(plan, next));
}

// The joiner record's steps: a member asks leave to go alone, and comes
// back later (the joining character's commands). Its later steps' cast is
// the member away, who speaks as the cast's first (\ms 6).
std::string JoinerScript(const EventPlan& plan, int k, int steps) {
    if (k == 0)
        return Do("\\if($party,>=,2,ask,alone)") + Do("#Label alone") + Say("0", "辺りは、@n静まり返っていた。") +
               Do("\\fn") + Do("#Label ask") + Say("2", "少し一人で、@n考えたいことがある②。") +
               Ms("2", "しばらく、@n一人で行かせてもらえないか？") +
               Do("\\select(2,行かせる,let,引き止める,keep)") + Do("#Label let") +
               Say("0", "$nm(2)は、一人で旅立っていった。@nまた会うために、@n" + GoLine(plan, 2)) +
               Do("\\by(2)") + Do("\\ev(2)") + Do("#Label keep") + Say("0", "$nm(2)は@n思いとどまった。") + Do("\\fn");
    if (k + 1 < steps)
        return Say("0", "仲間の姿は、まだない。@n" + GoLine(plan, k + 2)) + Do("\\re(1)") +
               Do("\\ev(" + Num(k + 2) + ")");
    return Say("0", "一人で旅立った仲間が、@n戻ってきた。") + Do("\\cb(1)") + Say("6", "待たせた②。") +
           Say("0", "もう一度、@n一行に迎えるかどうか決めなければ。") + Do("\\pt(1,0,0)") + Do("\\fn");
}

EventRecord BuildRecord(int n) {
    EventRecord record;
    const EventPlan plan = PlanEvent(n);
    const int steps = static_cast<int>(plan.steps.size());
    record.head.randMsg = static_cast<uint16_t>(n);
    record.head.conditionKind = static_cast<uint8_t>(n % 5);
    record.head.conditionValue = (n % 5 >= 3) ? 100 * (1 + n % 10) : 1 + n % 20;
    // Drawn events start now and then on a field step: 2 % to 12 % a step.
    record.head.startChance = static_cast<uint16_t>(20 + (n * 37) % 101);
    const std::vector<int>& monsters = WeakMonsters();
    record.head.stepCount = static_cast<uint8_t>(steps);
    int turn = 0;  // the later steps that are not answers, in turn
    for (int k = 0; k < steps; ++k) {
        const StepPlan& planned = plan.steps[static_cast<size_t>(k)];
        EventEntry& step = record.steps[static_cast<size_t>(k)];
        EventStepFields& f = step.fields;
        f.areaNumber = static_cast<uint16_t>(planned.area);
        f.locationKind = static_cast<uint8_t>(LocationKindOf(planned.where.place));
        // Every step waits on its own occasion; a linked step (18) runs at
        // once after the one before.
        f.occurrence = static_cast<uint8_t>(planned.where.occurrence);
        f.conditionKind = static_cast<uint8_t>(planned.conditionKind);
        f.conditionValue = planned.conditionValue;
        f.deadlineDays = static_cast<uint8_t>(plan.days);
        f.timedFlag = plan.timed ? 0 : 1;
        f.effectKind = static_cast<uint8_t>(planned.effect);
        f.mask = static_cast<uint16_t>(planned.mask);
        // Over a facility's screen no battle can be fought, nor among a
        // town's houses.
        const bool staged = !IsFacilityOccurrence(planned.where.occurrence);
        const bool fights = planned.kind == StepPlan::GoOn && planned.form == Form::Fight && staged &&
                            (planned.where.place == Place::Land || planned.where.place == Place::Dungeon);
        // The cast: the one who asks (at the first step made, later the same
        // one again, kept from the first step), or the monster that blocks
        // the way. The joiner record's is the member away, after the first.
        EventActorEntry& actor = f.actors[0];
        if (n == kJoinerRecord) {
            if (k > 0) actor.kind = 13;
        } else if (fights) {
            actor.kind = 1;
            actor.a = static_cast<uint16_t>(monsters[static_cast<size_t>(n + k) % monsters.size()]);
            actor.b = static_cast<uint16_t>(1 + n % 20);
        } else if (k == 0) {
            // A townsperson shows the picture of the kind the errand names.
            actor.kind = plan.errand->askerKind;
            actor.a = actor.kind == 1 ? plan.errand->askerPicture
                                      : BuildCharaTemplates()[plan.errand->askerPicture].appearance;
            actor.b = static_cast<uint16_t>(1 + n % 20);
        } else {
            actor.kind = 12;
            actor.a = 1;
            actor.b = 1;
        }
        // A yes-or-no question's answers are the two steps after it.
        const int next = planned.form == Form::YesNo ? k + 4 : k + 2;
        // The question the linked answers follow.
        const int asked = planned.kind == StepPlan::Yes ? k - 1 : k - 2;
        std::string first;
        switch (planned.kind) {
        case StepPlan::GoOn: first = GoOnScript(plan, k, next, turn, fights); break;
        case StepPlan::Yes: first = YesScript(plan, asked, k + 3); break;
        case StepPlan::No: first = NoScript(plan, asked, k + 1); break;
        case StepPlan::Last: first = LastScript(n, plan, k, turn, steps); break;
        }
        if (k > 0 && !planned.Linked()) ++turn;
        if (n == kJoinerRecord) first = JoinerScript(plan, k, steps);
        // A reminder only where the party comes back on purpose (a town's
        // streets or facilities, a dungeon's entrance), not at a chance of
        // every step, and only where the next step waits at another place or
        // on another occasion: there the reminder would answer first, each
        // time. An empty second script would end the event when it ran: the
        // flag alone stands only on a last step, which nothing follows.
        const bool visit = planned.where.occurrence == 4 || planned.where.occurrence == 6 ||
                           planned.where.occurrence == 9;
        const bool last = k + 1 == steps;
        bool remind = !last && !planned.Linked() && visit && (n + k) % 3 == 0 && n != kJoinerRecord;
        if (remind) {
            const StepPlan& after = plan.steps[static_cast<size_t>(next - 1)];
            remind = after.where.place != Place::Same &&
                     (LocationKindOf(after.where.place) != LocationKindOf(planned.where.place) ||
                      after.where.occurrence != planned.where.occurrence);
        }
        if (remind) {
            SetEventScripts(&step, first, ReminderScript(plan, next), true);
        } else if (last && n % 6 == 3) {
            SetEventScripts(&step, first, "", true);  // flag, no script
        } else {
            SetEventScripts(&step, first, "", false);
        }
    }
    return record;
}

}  // namespace

// A line of the errand's words as the footprints show it: one line, no
// marks of the message texts.
std::string OneLine(const char* text) {
    std::string line = ForStep(text, 1);
    for (size_t at = line.find("@n"); at != std::string::npos; at = line.find("@n")) line.erase(at, 2);
    return line;
}

EventFootprintText DescribeSampleEvent(int n) {
    const EventPlan plan = PlanEvent(n);
    EventFootprintText text;
    if (n == kJoinerRecord) {
        text.name = "旅立つ仲間";
        text.lines = {"仲間の一人が、一人で旅立ちたいと言い出した。",
                      "全" + FullWidthNumber(static_cast<int>(plan.steps.size())) + "段の出来事。",
                      "一人で旅立った仲間が、戻ってきた。"};
        return text;
    }
    const Errand& errand = *plan.errand;
    // The events of the same errand are told apart by number.
    int same = 0;
    for (int m = 0; m < n; ++m)
        if (m != kJoinerRecord && PlanEvent(m).errand == &errand) ++same;
    text.name = std::string(errand.name) + "　其の" + FullWidthNumber(same + 1);
    text.lines.push_back(errand.sight);
    if (plan.steps.size() > 1) text.lines.push_back(OneLine(errand.question));
    text.lines.push_back("全" + FullWidthNumber(static_cast<int>(plan.steps.size())) + "段の出来事。");
    std::string done = errand.done;
    text.lines.push_back(done.substr(0, done.find("@n")));
    return text;
}

const char* SampleEventRumour(int n, int clause) {
    static const char* const kJoiner[3] = {"仲間と別れて、@n一人で旅をする者がいる", "一人で旅立った者が、@n仲間のもとへ戻ってくる",
                                           "一人で旅立った者を、@n仲間が待っている"};
    if (n == kJoinerRecord) return kJoiner[static_cast<size_t>(clause) % 3];
    return PlanEvent(n).errand->rumours[static_cast<size_t>(clause) % 3];
}

bool SampleEventHasAsker(int n) { return n != kJoinerRecord; }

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
