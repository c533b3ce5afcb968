#include "gendata/event_data.h"

#include <vector>

#include "gendata/chara_data.h"
#include "gendata/output_files.h"
#include "platform/codec.h"

namespace {

// The record whose steps hand a member over to the event and back.
constexpr int kJoinerRecord = 18;  // three steps over the castle

// A scene a step opens with, and the one who asks something of the party
// there: the actor of the step's cast who speaks (actor 1), a character of
// a template (kind 1) or a townsperson of the default names (kinds 2-10,
// a the picture). Its words carry speech marks only where they read as the
// mark means: ① before a particle, ② and ④ ending a sentence, ③ after the
// verb it asks for.
struct Scene {
    const char* name;      // the footprint's name of the scene
    const char* sight;     // what the party comes upon
    uint8_t askerKind;
    uint16_t askerPicture;  // the template (kind 1) or the picture (kinds 2-10)
    const char* meeting;   // how the asker comes to the party ($c1 names it)
    const char* request;   // what it asks, in its own words
    const char* question;  // the question the party answers
    const char* accept;    // what the party does when it says yes
    const char* decline;   // and when it says no
    const char* thanks;    // the end, at the event's last step
};

// Narrow literals here are Shift-JIS already. "$c1(#)" stands for the
// step's own asker and is given the step's number.
const Scene kScenes[] = {
    {"立ち往生の荷車", "街道の脇で、荷車の車輪が外れて立ち往生している。", 1, 278, "困り顔の$c1(#)が、一行に声をかけてきた。",
     "①の荷車を、町まで押すのを手伝って③。大事な荷物が積んである④。", "手を貸してもらえないだろうか？",
     "一行は、荷車を押す手伝いを引き受けた。", "一行は、先を急ぐからと断った。", "荷車は、無事に町へ着いた。"},
    {"祠の供え花", "古びた祠の前に、花が供えられている。", 6, 384, "祠の前で祈っていた$c1(#)が、顔を上げた。",
     "この祠の神様に、遠くの村の供え物を届けて③。", "頼まれてはもらえないだろうか？",
     "一行は、供え物を預かった。", "一行は、丁寧に断った。", "供え物は、無事に祠へ届けられた。"},
    {"子供たちの騒ぎ", "宿の裏手で、子供たちが何かを囲んで騒いでいる。", 4, 385, "子供たちの中から、$c1(#)が駆け寄ってきた。",
     "迷い込んだ子犬の飼い主を、一緒に探して③！", "手伝ってくれないかな？",
     "一行は、子犬の飼い主を探すことにした。", "一行は、子供たちに手を振って別れた。", "子犬は、飼い主のもとへ帰っていった。"},
    {"紋章の小舟", "川べりに、見慣れぬ紋章の入った小舟がつながれている。", 9, 352, "小舟の持ち主だという$c1(#)が現れた。",
     "この紋章の主を、ずっと探している②。", "心当たりを探してもらえないか？",
     "一行は、紋章の主を探すことにした。", "一行は、心当たりはないと答えた。", "紋章の主の行方が、ようやく分かった。"},
    {"吟遊詩人の歌", "夕暮れの広場で、吟遊詩人が古い歌を歌っている。", 1, 281, "歌い終えた$c1(#)が、一行に歩み寄ってきた。",
     "この歌に出てくる古い宝の話を、確かめてみたい②。", "一緒に来てもらえないだろうか？",
     "一行は、歌の宝を確かめに行くことにした。", "一行は、歌の礼だけを言って別れた。", "歌の宝の話は、本当だった。"},
    {"森の折れ矢", "森の入口に、折れた矢が何本も落ちている。", 1, 266, "矢を拾い集めていた$c1(#)が、顔を上げた。",
     "仲間が、この先で魔物に襲われた②。", "助けに行くのを、手伝ってもらえないか？",
     "一行は、助けに向かうことにした。", "一行は、力になれないと答えた。", "襲われた仲間は、無事に助け出された。"},
    {"見張り台の老騎士", "見張り台の上から、老騎士が手招きしている。", 1, 258, "見張り台から降りてきた$c1(#)が、話しかけてきた。",
     "近ごろ、この辺りで怪しい影を見かける②。", "様子を見てきてもらえないだろうか？",
     "一行は、怪しい影を探ることにした。", "一行は、今は無理だと答えた。", "怪しい影の正体は、ただの迷い鹿だった。"},
    {"石垣の灯り", "崩れた石垣の陰から、かすかな灯りがもれている。", 7, 384, "灯りのそばに座っていた$c1(#)が、一行を呼び止めた。",
     "①の占いに、あなたがたの行く先が出ている②。", "占いの続きを、聞いていかないか？",
     "一行は、占いの続きを聞くことにした。", "一行は、占いを聞かずに立ち去った。", "占いのとおり、道は開けた。"},
};

template <size_t N>
const char* Pick(const char* const (&list)[N], int n) {
    return list[static_cast<size_t>(n) % N];
}

const Scene& SceneOf(int n) { return kScenes[static_cast<size_t>(n) % std::size(kScenes)]; }

std::string Num(int n) { return std::to_string(n); }

// A scene's words for step `step`: its "$c1(#)" names that step's asker.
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

// The occurrence of record n's steps: the first step's own, which the later
// ones take over through occurrence 18. Mostly a chance per step, sometimes
// the moment of entering, the inn, or near a place; a marked cell only for
// an event of one step, since a later step has no marker of its own.
int EventOccurrence(int n) {
    static const int kOne[4] = {1, 3, 4, 6};
    static const int kMany[4] = {1, 4, 2, 6};
    const int i = (n / 3) % 4;
    return StepCount(n) == 1 ? kOne[i] : kMany[i];
}

// Where step k of record n happens (1 on the overland map, 2 in a dungeon,
// 3 in a town), going round the kinds of place where its occurrence can
// come about: a chance in the open land or a dungeon (never in a town,
// whose streets the party walks while it waits for the night), near a land
// or a town on the overland map, entering a dungeon or a town, the inn in
// a town, a marked cell anywhere.
int StepLocationKind(int n, int k) {
    switch (EventOccurrence(n)) {
    case 1: return 1 + (n + k) % 2;
    case 2: return (n + k) % 2 ? 3 : 1;
    case 4: return 2 + (n + k) % 2;
    case 6: return 3;
    default: return 1 + n % 3;
    }
}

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

Form FormOf(int n, int k) {
    static const Form kForms[8] = {Form::Ask,     Form::PartySize, Form::TimeOfDay, Form::Fight,
                                   Form::Measured, Form::Tested,   Form::Companion, Form::YesNo};
    return kForms[static_cast<size_t>(n + k) % 8];
}

// The question, the choice and what each answer leads to: step `next`, or
// the end of the event. `extraYes` runs before the party goes on.
std::string Choice(const Scene& scene, int next, const std::string& extraYes = "") {
    std::string s = Ms("6", scene.question);
    s += Do("\\select(2,引き受ける,take,断る,turn)");
    s += Do("#Label take") + extraYes + Say("0", std::string(scene.accept) + "@n$ar(" + Num(next) + ")へ向かおう。");
    s += Do("\\ev(" + Num(next) + ")");
    s += Do("#Label turn") + Say("0", scene.decline) + Do("\\fn");
    return s;
}

// The scene's opening: what the party sees, who comes and what it asks.
std::string Opening(const Scene& scene, int step) {
    return Say("0", std::string(scene.sight) + "@n" + ForStep(scene.meeting, step)) + Say("6", scene.request);
}

// Script 1 of step k (0-based) of record n that leads on to step `next`.
// `staged` says a battle can be fought there.
std::string GoOnScript(int n, int k, int next, bool staged, Form form) {
    const int step = k + 1;
    const Scene& scene = SceneOf(n + k);
    std::string s;
    switch (form) {
    case Form::Ask: return Opening(scene, step) + Choice(scene, next);
    case Form::PartySize:
        s = Opening(scene, step);
        s += Do("\\if($party,>=,2,many,alone)");
        s += Do("#Label many") + Say("2", "皆で力を合わせれば、なんとかなる②。") + Do("\\goto(ask)");
        s += Do("#Label alone") + Say("0", "一人旅の身だが、見過ごすわけにもいかない。");
        s += Do("#Label ask") + Choice(scene, next);
        return s;
    case Form::TimeOfDay:
        s = Say("0", "$time、$ar(" + Num(step) + ")でのことだった。@n" + scene.sight);
        s += Do("\\fset($f_2,$day)") + Do("\\fadd($f_2,3)") + Do("\\fmul($f_2,2)") + Do("\\fdiv($f_2,4)") +
             Do("\\fsub($f_2,1)");
        s += Say("0", ForStep(scene.meeting, step)) + Say("6", scene.request) + Choice(scene, next);
        return s;
    case Form::Fight:
        if (staged) {
            s = Say("0", "$c1(" + Num(step) + ")が、行く手を塞いだ！");
            s += Do("\\ef(9,6,1)") + Do("\\bt(" + Num(next) + ",0)");
            return s;
        }
        s = Say("0", scene.sight) + Do("\\sestart(40)") + Say("0", "遠くで、鐘の音が響いた。");
        s += Say("0", ForStep(scene.meeting, step)) + Say("6", scene.request) + Choice(scene, next);
        return s;
    case Form::Measured:
        s = Opening(scene, step);
        s += Do("\\char_status($f_3,1,18)") + Do("\\if($f_3,>=,10,veteran,novice)");
        s += Do("#Label veteran") + Say("6", "腕の立つ方とお見受けしました。") + Do("\\goto(on)");
        s += Do("#Label novice") + Say("6", "まだ旅を始めたばかりのようですね。");
        s += Do("#Label on") + Choice(scene, next);
        return s;
    case Form::Tested:
        s = Opening(scene, step) + Say("0", "まずは、一行の力を試すことになった。");
        s += Do("\\if_scan($f_4,18,0,>=,5)") + Do("\\if($f_4,=,1,strong,weak)");
        s += Do("#Label strong") + Say("0", "一行は、難なく力を示した。");
        s += Do("\\if($party,>=,2,pair,done)");
        s += Do("#Label pair") + Say("0", "$nm(1)と$nm(2)の息も、ぴったりだった。") + Do("\\de(1,2,2)") + Do("\\goto(done)");
        s += Do("#Label weak") + Say("0", "力は及ばなかったが、休むうちに@n$nm(1)の傷が少し癒えた。") + Do("\\st(1,10)");
        s += Do("#Label done") + Choice(scene, next);
        return s;
    case Form::Companion:
        s = Opening(scene, step);
        s += Choice(scene, next, Do("\\np(1)") + Say("0", "$c1(" + Num(step) + ")が、しばらく一行に同行することになった。"));
        return s;
    case Form::YesNo:
        // Answered by the two linked steps after this one.
        return Opening(scene, step) + Ms("6", scene.question) + Do("\\yn(" + Num(step + 1) + "," + Num(step + 2) + ")");
    }
    return s;
}

// The two linked steps that follow a yes-or-no question at step `asked`:
// yes goes on to step `next`, no ends the event.
std::string YesScript(int n, int k, int next) {
    const Scene& scene = SceneOf(n + k);
    return Say("0", std::string(scene.accept) + "@n$ar(" + Num(next) + ")へ向かおう。") + Do("\\ev(" + Num(next) + ")");
}
std::string NoScript(int n, int k) { return Say("0", SceneOf(n + k).decline) + Do("\\fn"); }

// Script 1 of the last step (k, 0-based): its scene, its thanks, a reward
// chosen by the record, then the end.
std::string LastScript(int n, int k, int steps) {
    const int step = k + 1;
    const Scene& scene = SceneOf(n + k);
    std::string s = Opening(scene, step);
    s += Say("0", std::string("一行は、力を貸した。@n") + scene.thanks) + Say("6", "本当に助かった②。礼を受け取って③。");
    switch (n % 8) {
    case 0:
        s += Do("\\fset($f_1," + Num(steps) + ")") + Do("\\if($f_1,>=,3,more,less)");
        s += Do("#Label more") + Do("\\gt(2," + Num(50 * steps) + ")") + Do("\\goto(done)");
        s += Do("#Label less") + Do("\\gt(4," + Num(10 + n % 20) + ")") + Do("#Label done");
        break;
    case 1: s += Do("\\gt(1," + Num(10 + n % 100) + ")") + Do("\\gt(5," + Num(1 + n % 4) + ")"); break;
    case 2:
        s += Do("\\gt(0," + Num(1 + n % 150) + ")");
        s += Say("0", "一行は礼の品を受け取り、代わりに路銀を少し分けてやった。") + Do("\\lo(2," + Num(5 + n % 10) + ")");
        break;
    case 3:
        s += Do("\\gt(3," + Num(2 + n % 5) + ")");
        s += Say("0", "ほっとしたのか、$nm(1)の魔力が少し戻った。") + Do("\\st(1,12)");
        break;
    case 4:
        s += Say("0", "$c1(" + Num(step) + ")が、礼の手紙を書いてくれた。");
        s += Do("\\lt($c1(" + Num(step) + "),あの時は世話になった。@nまた会おう。)");
        s += Say("0", "別の頼み事の噂も、聞こえてきた。") + Do("\\eset(" + Num((n * 37) % 300) + ")");
        break;
    case 5:
        s += Say("0", "$c1(" + Num(step) + ")は、一行の旅に加わりたいと言った。") + Do("\\pt(1,0,0)");
        break;
    case 6:
        s += Do("\\if_scan($f_5,20,0,=," + Num(10 + n % 100) + ")") + Do("\\if($f_5,=,1,give,keep)");
        s += Do("#Label give") + Say("0", "一行は、頼まれていた品を$c1(" + Num(step) + ")に渡した。") +
             Do("\\lo(1," + Num(10 + n % 100) + ")") + Do("\\goto(end)");
        s += Do("#Label keep") + Say("0", "頼まれていた品は、手元になかった。") + Do("#Label end");
        break;
    default: s += Do("\\gt(2," + Num(30 * steps) + ")"); break;
    }
    s += Do("\\fn");
    return s;
}

// Said when the party comes back to the place of the step it left while the
// event waits at step `next`: where to go on.
std::string ReminderScript(int next) {
    return Say("0", "ここで聞いた話を思い出した。@n$ar(" + Num(next) + ")で、誰かが待っている。");
}

// The joiner record's steps: a member asks leave to go alone, and comes
// back later (the joining character's commands).
std::string JoinerScript(int k, int steps) {
    if (k == 0)
        return Do("\\if($party,>=,2,ask,alone)") + Do("#Label alone") + Say("0", "辺りは、静まり返っていた。") +
               Do("\\fn") + Do("#Label ask") + Say("2", "少し一人で考えたいことがある②。") +
               Ms("2", "しばらく、一人で行かせてもらえないか？") +
               Do("\\select(2,行かせる,let,引き止める,keep)") + Do("#Label let") +
               Say("0", "$nm(2)は、一人で旅立っていった。@n$ar(2)で、また会えるだろう。") + Do("\\by(2)") + Do("\\ev(2)") +
               Do("#Label keep") + Say("0", "$nm(2)は、思いとどまった。") + Do("\\fn");
    if (k + 1 < steps)
        return Say("0", "仲間の姿は、まだない。@n$nm(1)は、しばらく待つことにした。") + Do("\\re(1)") +
               Do("\\ev(" + Num(k + 2) + ")");
    return Say("0", "一人で旅立った仲間が、戻ってきた。") + Do("\\cb(1)") + Say("7", "待たせた②。") +
           Say("0", "もう一度、一行に迎えるかどうか決めなければ。") + Do("\\pt(2,0,0)") + Do("\\fn");
}

// The steps of record n: what each does (its form, or a linked answer to
// the question before it) and its script.
struct PlannedStep {
    enum Kind { GoOn, Yes, No, Last } kind;
    Form form = Form::Ask;
};

std::vector<PlannedStep> PlanSteps(int n) {
    const int steps = StepCount(n);
    std::vector<PlannedStep> plan;
    while (static_cast<int>(plan.size()) < steps - 1) {
        const int k = static_cast<int>(plan.size());
        Form form = FormOf(n, k);
        // A yes-or-no question takes its two answers' steps, and leaves a
        // step for the end.
        if (form == Form::YesNo && k + 4 > steps) form = Form::Ask;
        plan.push_back({PlannedStep::GoOn, form});
        if (form == Form::YesNo) {
            plan.push_back({PlannedStep::Yes});
            plan.push_back({PlannedStep::No});
        }
    }
    plan.push_back({PlannedStep::Last});
    return plan;
}

EventRecord BuildRecord(int n) {
    EventRecord record;
    const std::vector<PlannedStep> plan = PlanSteps(n);
    const int steps = static_cast<int>(plan.size());
    record.head.randMsg = static_cast<uint16_t>(n);
    record.head.conditionKind = static_cast<uint8_t>(n % 5);
    record.head.conditionValue = (n % 5 >= 3) ? 100 * (1 + n % 10) : 1 + n % 20;
    // Drawn events start now and then on a field step: 2 % to 12 % a step.
    record.head.startChance = static_cast<uint16_t>(20 + (n * 37) % 101);
    // A quarter of the events give the party 10-29 days to reach each next
    // step (timed flag 0); the others wait as long as it takes (flag 1).
    const bool timed = n % 4 == 0;
    const uint8_t deadlineDays = static_cast<uint8_t>(timed ? 10 + n % 20 : 0);
    const uint8_t timedFlag = timed ? 0 : 1;
    const int occurrence = EventOccurrence(n);
    // A later step takes the first one's occurrence: an event at the inn
    // runs over the inn's screen at every step.
    const bool staged = !IsFacilityOccurrence(occurrence);
    const std::vector<int>& monsters = WeakMonsters();
    record.head.stepCount = static_cast<uint8_t>(steps);
    for (int k = 0; k < steps; ++k) {
        const PlannedStep& planned = plan[static_cast<size_t>(k)];
        EventEntry& step = record.steps[static_cast<size_t>(k)];
        EventStepFields& f = step.fields;
        // Mostly a fixed area of the first world; some events leave it to
        // chance within the first world (21) or, after their first step,
        // the second (22).
        int area = 1 + (n + k) % 5;
        if (n % 7 == 3) area = k == 0 ? 21 : 22;
        f.areaNumber = static_cast<uint16_t>(area);
        const bool linked = planned.kind == PlannedStep::Yes || planned.kind == PlannedStep::No;
        // A linked step runs at once at the place of the question before it.
        f.locationKind = static_cast<uint8_t>(linked ? 7 : StepLocationKind(n, k));
        // Later steps are reached from the one before (occurrence 18); the
        // first fires on its own occasion, never 18.
        f.occurrence = static_cast<uint8_t>(k > 0 ? 18 : occurrence);
        // A step now and then waits for the leader's level.
        f.conditionKind = static_cast<uint8_t>(!linked && (n + k) % 4 == 3 ? 1 : 0);
        f.conditionValue = f.conditionKind ? 1 + (n + k) % 6 : 0;
        f.deadlineDays = deadlineDays;
        f.timedFlag = timedFlag;
        static const uint8_t kEffects[] = {0, 1, 2, 4, 5};
        f.effectKind = kEffects[(n + k) % 5];
        f.mask = static_cast<uint16_t>(1u << ((n + k) % 7));
        // The cast: the one who asks, or the monster that blocks the way.
        const bool fights = planned.kind == PlannedStep::GoOn && planned.form == Form::Fight && staged;
        EventActorEntry& actor = f.actors[0];
        if (n == kJoinerRecord && k > 0) f.actors[1].kind = 13;  // the joining character's place
        if (!linked) {
            const Scene& scene = SceneOf(n + k);
            actor.kind = fights ? 1 : scene.askerKind;
            actor.a = static_cast<uint16_t>(fights ? monsters[static_cast<size_t>(n + k) % monsters.size()]
                                                   : scene.askerPicture);
            actor.b = static_cast<uint16_t>(1 + n % 20);
        }
        std::string first;
        switch (planned.kind) {
        case PlannedStep::GoOn: {
            // A yes-or-no question's answers are the two steps after it.
            const int next = planned.form == Form::YesNo ? k + 4 : k + 2;
            first = GoOnScript(n, k, next, staged, planned.form);
            break;
        }
        case PlannedStep::Yes: first = YesScript(n, k - 1, k + 3); break;
        case PlannedStep::No: first = NoScript(n, k - 2); break;
        case PlannedStep::Last: first = LastScript(n, k, steps); break;
        }
        if (n == kJoinerRecord) first = JoinerScript(k, steps);
        // A reminder only where the party comes back on purpose (a place
        // entered, the inn), not at a chance of every step. An empty second
        // script would end the event when it ran: the flag alone stands
        // only on a last step, which nothing follows.
        const bool visit = occurrence == 4 || occurrence == 6;
        const bool last = k + 1 == steps;
        if (!last && !linked && visit && (n + k) % 3 == 0) {
            const int next = planned.form == Form::YesNo ? k + 4 : k + 2;
            SetEventScripts(&step, first, ReminderScript(next), true);
        } else if (last && n % 6 == 3) {
            SetEventScripts(&step, first, "", true);  // flag, no script
        } else {
            SetEventScripts(&step, first, "", false);
        }
    }
    return record;
}

}  // namespace

namespace {

std::string FullWidthNumber(int value) {
    static const char* const kDigits[] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
    std::string text;
    for (char c : std::to_string(value)) text += kDigits[c - '0'];
    return text;
}

}  // namespace

EventFootprintText DescribeSampleEvent(int n) {
    const int steps = StepCount(n);
    const Scene& scene = SceneOf(n);
    EventFootprintText text;
    text.name = std::string(scene.name) + "　其の" + FullWidthNumber(n / 8 + 1);
    text.lines.push_back(scene.sight);
    if (steps > 1) text.lines.push_back(scene.question);
    text.lines.push_back("全" + FullWidthNumber(steps) + "段の出来事。");
    text.lines.push_back(SceneOf(n + steps - 1).thanks);
    return text;
}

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
