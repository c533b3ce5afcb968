#include "gendata/event_data.h"

#include <vector>

#include "gendata/chara_data.h"
#include "gendata/output_files.h"
#include "platform/codec.h"

namespace {

// The record whose steps hand a member over to the event and back.
constexpr int kJoinerRecord = 18;

// Where a scene is met: the open land, a town's streets, its inn, its
// temple, a dungeon's depths.
enum class Spot { Open, Street, Inn, Temple, Depths };

// A scene a step opens with, and the one who asks something of the party
// there: the actor of the step's cast who speaks (actor 1), a character of
// a template (kind 1) or a townsperson of the default names (kinds 2-10,
// a the picture), each one who belongs where the scene is met. Its words
// carry speech marks only where they read as the mark means: ① before a
// particle, ② and ④ ending a sentence, ③ after the verb it asks for.
struct Scene {
    const char* name;      // the footprint's name of the scene
    Spot spot;
    const char* sight;     // what the party comes upon
    uint8_t askerKind;
    uint16_t askerPicture;  // the template (kind 1), or whose picture a townsperson shows (kinds 2-10)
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
    {"立ち往生の荷車", Spot::Open, "街道の脇で、荷車の車輪が外れて立ち往生している。", 1, 278,
     "困り顔の$c1(#)が、一行に声をかけてきた。", "①の荷車を、町まで押すのを手伝って③。大事な荷物が積んである④。",
     "手を貸してもらえないだろうか？", "一行は、荷車を押す手伝いを引き受けた。", "一行は、先を急ぐからと断った。",
     "荷車は、無事に町へ着いた。"},
    {"道端の折れ矢", Spot::Open, "道端に、折れた矢が何本も落ちている。", 1, 266, "矢を拾い集めていた$c1(#)が、顔を上げた。",
     "仲間が、この先で魔物に襲われた②。", "助けに行くのを、手伝ってもらえないか？", "一行は、助けに向かうことにした。",
     "一行は、力になれないと答えた。", "襲われた仲間は、無事に助け出された。"},
    {"見張り台の老騎士", Spot::Open, "古い見張り台の上から、老騎士が手招きしている。", 1, 258,
     "見張り台から降りてきた$c1(#)が、話しかけてきた。", "近ごろ、この辺りで怪しい影を見かける②。",
     "様子を見てきてもらえないだろうか？", "一行は、怪しい影を探ることにした。", "一行は、今は無理だと答えた。",
     "怪しい影の正体は、ただの迷い鹿だった。"},
    {"野の祠", Spot::Open, "野の片隅の古びた祠に、花が供えられている。", 1, 265, "祠の前で祈っていた$c1(#)が、顔を上げた。",
     "この祠の神様に、遠くの村の供え物を届けて③。", "頼まれてはもらえないだろうか？", "一行は、供え物を預かった。",
     "一行は、丁寧に断った。", "供え物は、無事に祠へ届けられた。"},
    {"道しるべの紋章", Spot::Open, "道しるべの石に、見慣れぬ紋章が刻まれている。", 1, 256,
     "紋章を調べていた$c1(#)が、一行に気づいた。", "この紋章の主を、ずっと探している②。", "心当たりを探してもらえないか？",
     "一行は、紋章の主を探すことにした。", "一行は、心当たりはないと答えた。", "紋章の主の行方が、ようやく分かった。"},
    {"子供たちの騒ぎ", Spot::Street, "宿の裏手で、子供たちが何かを囲んで騒いでいる。", 4, 385,
     "子供たちの中から、$c1(#)が駆け寄ってきた。", "迷い込んだ子犬の飼い主を、一緒に探して③！", "手伝ってくれないかな？",
     "一行は、子犬の飼い主を探すことにした。", "一行は、子供たちに手を振って別れた。", "子犬は、飼い主のもとへ帰っていった。"},
    {"吟遊詩人の歌", Spot::Street, "町の広場で、吟遊詩人が古い歌を歌っている。", 1, 281,
     "歌い終えた$c1(#)が、一行に歩み寄ってきた。", "この歌に出てくる古い宝の話を、確かめてみたい②。",
     "一緒に来てもらえないだろうか？", "一行は、歌の宝を確かめに行くことにした。", "一行は、歌の礼だけを言って別れた。",
     "歌の宝の話は、本当だった。"},
    {"石垣の灯り", Spot::Street, "町外れの石垣の陰から、かすかな灯りがもれている。", 7, 384,
     "灯りのそばに座っていた$c1(#)が、一行を呼び止めた。", "①の占いに、あなたがたの行く先が出ている②。",
     "占いの続きを、聞いていかないか？", "一行は、占いの続きを聞くことにした。", "一行は、占いを聞かずに立ち去った。",
     "占いのとおり、道は開けた。"},
    {"宿屋の忘れ物", Spot::Inn, "宿屋の主人が、帳場で古い包みを手に思案している。", 2, 352,
     "帳場の$c1(#)が、一行に気づいて手招きした。", "泊まり客が、この包みを忘れていった②。持ち主に届けて③。",
     "引き受けてもらえないだろうか？", "一行は、包みを預かった。", "一行は、宿屋の主人に断りを言った。",
     "包みは、無事に持ち主の手に渡った。"},
    {"宿屋の娘の首飾り", Spot::Inn, "帳場の奥で、宿屋の娘がすすり泣いている。", 3, 353,
     "涙をぬぐいながら、$c1(#)が一行のもとへやって来た。", "母の形見の首飾りを、なくしてしまった②。", "一緒に探してもらえないかな？",
     "一行は、首飾りを探すことにした。", "一行は、力になれないと謝った。", "首飾りは、無事に娘の手に戻った。"},
    {"神殿の祈り", Spot::Temple, "神殿の奥で、神官が静かに祈りを捧げている。", 6, 384,
     "祈りを終えた$c1(#)が、一行に目を留めた。", "遠くの村に、この祈りの言葉を届けて③。", "頼まれてはもらえないだろうか？",
     "一行は、祈りの言葉を預かった。", "一行は、丁寧に断った。", "祈りの言葉は、無事に村へ届けられた。"},
    {"神殿の鐘", Spot::Temple, "神殿の鐘に、大きなひびが入っている。", 6, 384, "鐘を見上げていた$c1(#)が、ため息をついた。",
     "新しい鐘を鋳るための銀を、探して③。", "力を貸してもらえないだろうか？", "一行は、銀を探すことにした。",
     "一行は、今は無理だと答えた。", "神殿に、新しい鐘の音が響いた。"},
    {"暗がりの声", Spot::Depths, "暗がりの奥から、助けを呼ぶ声が聞こえる。", 1, 266,
     "壁にもたれていた$c1(#)が、弱々しく顔を上げた。", "仲間とはぐれてしまった②。外まで連れ出して③。",
     "手を貸してもらえないか？", "一行は、手を貸すことにした。", "一行は、先を急ぐからと断った。",
     "はぐれた仲間とも、無事に会えた。"},
    {"通路の古文字", Spot::Depths, "通路の壁に、古い文字がびっしりと刻まれている。", 1, 283,
     "壁の前で考え込んでいた$c1(#)が、振り向いた。", "この文字を、最後まで読み解きたい②。", "手伝ってもらえないだろうか？",
     "一行は、文字を読み解く手伝いをすることにした。", "一行は、先を急ぐからと断った。",
     "壁の文字は、古い宝のありかを示していた。"},
};

// The n-th scene (going round) of those met at the spot.
const Scene& SceneAt(Spot spot, int n) {
    std::vector<const Scene*> at;
    for (const Scene& scene : kScenes)
        if (scene.spot == spot) at.push_back(&scene);
    return *at[static_cast<size_t>(n) % at.size()];
}

std::string Num(int n) { return std::to_string(n); }

std::string FullWidthNumber(int value) {
    static const char* const kDigits[] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
    std::string text;
    for (char c : std::to_string(value)) text += kDigits[c - '0'];
    return text;
}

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

// A later step, where the words of the step before send the party.
Where LaterPlace(int n, int k, int world) {
    static const Where kFirstWorld[] = {{Place::Land, 1},    {Place::Capital, 6}, {Place::Town, 4},
                                        {Place::Dungeon, 4}, {Place::Capital, 9}, {Place::Land, 1},
                                        {Place::Town, 6},    {Place::Dungeon, 1}, {Place::Capital, 4}};
    static const Where kBeyond[] = {{Place::Land, 1}, {Place::Town, 4},    {Place::Dungeon, 4}, {Place::Town, 6},
                                    {Place::Land, 1}, {Place::Dungeon, 1}, {Place::Town, 9}};
    const int i = n + 2 * k;
    return world == 0 ? kFirstWorld[static_cast<size_t>(i) % std::size(kFirstWorld)]
                      : kBeyond[static_cast<size_t>(i) % std::size(kBeyond)];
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

Spot SpotOf(const Where& where) {
    if (where.place == Place::Land) return Spot::Open;
    if (where.place == Place::Dungeon) return Spot::Depths;
    return where.occurrence == 6 ? Spot::Inn : where.occurrence == 9 ? Spot::Temple : Spot::Street;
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
    const Scene* scene = nullptr;
    bool Linked() const { return kind == Yes || kind == No; }
};

struct EventPlan {
    int world = 0;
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
            step.scene = asked.scene;
            continue;
        }
        if (k == 0)
            step.where = FirstPlace(n, plan.world);
        else if (keptInTown)
            step.where = {Place::Same, 4};
        else
            step.where = LaterPlace(n, k, plan.world);
        step.area = keptInTown ? out[static_cast<size_t>(k - 1)].area : AreaValueOf(step.where.place, plan.world);
        step.scene = &SceneAt(SpotOf(step.where), n + k);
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
        if (goesOn && town && nextWaits && !plan.timed && n != kJoinerRecord && (n + k) % 3 == 0) {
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
        return place + "へは、$nm(1)がレベル" + FullWidthNumber(next.conditionValue) + "になってから向かおう。";
    if (next.conditionKind == 15)
        return place + "へは、" + (within.empty() ? "" : within + "、") + kTimes[next.conditionValue % 4] +
               "になってから向かおう。";
    return within.empty() ? place + "へ向かおう。" : place + "へ、" + within + "向かおう。";
}

// The question, the choice and what each answer leads to: step `next`, or
// the end of the event. `extraYes` runs before the party goes on.
std::string Choice(const EventPlan& plan, const Scene& scene, int next, const std::string& extraYes = "") {
    std::string s = Ms("6", scene.question);
    s += Do("\\select(2,引き受ける,take,断る,turn)");
    s += Do("#Label take") + extraYes + Say("0", std::string(scene.accept) + "@n" + GoLine(plan, next));
    s += Do("\\ev(" + Num(next) + ")");
    s += Do("#Label turn") + Say("0", scene.decline) + Do("\\fn");
    return s;
}

// The scene's opening: what the party sees, who comes and what it asks.
std::string Opening(const Scene& scene, int step) {
    return Say("0", std::string(scene.sight) + "@n" + ForStep(scene.meeting, step)) + Say("6", scene.request);
}

// Script 1 of step k (0-based) that leads on to step `next`. `fights` says
// a battle can be fought there.
std::string GoOnScript(const EventPlan& plan, int k, int next, bool fights) {
    const StepPlan& planned = plan.steps[static_cast<size_t>(k)];
    const Scene& scene = *planned.scene;
    const int step = k + 1;
    std::string s;
    switch (planned.form) {
    case Form::Ask: return Opening(scene, step) + Choice(plan, scene, next);
    case Form::PartySize:
        s = Opening(scene, step);
        s += Do("\\if($party,>=,2,many,alone)");
        s += Do("#Label many") + Say("2", "皆で力を合わせれば、なんとかなる②。") + Do("\\goto(ask)");
        s += Do("#Label alone") + Say("0", "一人旅の身だが、見過ごすわけにもいかない。");
        s += Do("#Label ask") + Choice(plan, scene, next);
        return s;
    case Form::TimeOfDay:
        s = Say("0", "$time、$ar(" + Num(step) + ")でのことだった。@n" + scene.sight);
        s += Do("\\fset($f_2,$day)") + Do("\\fadd($f_2,3)") + Do("\\fmul($f_2,2)") + Do("\\fdiv($f_2,4)") +
             Do("\\fsub($f_2,1)");
        s += Say("0", ForStep(scene.meeting, step)) + Say("6", scene.request) + Choice(plan, scene, next);
        return s;
    case Form::Fight:
        if (fights) {
            s = Say("0", "$c1(" + Num(step) + ")が、行く手を塞いだ！@nここを切り抜けたら、" + GoLine(plan, next));
            s += Do("\\ef(9,6,1)") + Do("\\bt(" + Num(next) + ",0)");
            return s;
        }
        s = Say("0", scene.sight) + Do("\\sestart(40)") + Say("0", "遠くで、鐘の音が響いた。");
        s += Say("0", ForStep(scene.meeting, step)) + Say("6", scene.request) + Choice(plan, scene, next);
        return s;
    case Form::Measured:
        s = Opening(scene, step);
        s += Do("\\char_status($f_3,1,18)") + Do("\\if($f_3,>=,10,veteran,novice)");
        s += Do("#Label veteran") + Say("6", "腕の立つ方とお見受けしました。") + Do("\\goto(on)");
        s += Do("#Label novice") + Say("6", "まだ旅を始めたばかりのようですね。");
        s += Do("#Label on") + Choice(plan, scene, next);
        return s;
    case Form::Tested:
        s = Opening(scene, step) + Say("0", "まずは、一行の力を試すことになった。");
        s += Do("\\if_scan($f_4,18,0,>=,5)") + Do("\\if($f_4,=,1,strong,weak)");
        s += Do("#Label strong") + Say("0", "一行は、難なく力を示した。");
        s += Do("\\if($party,>=,2,pair,done)");
        s += Do("#Label pair") + Say("0", "$nm(1)と$nm(2)の息も、ぴったりだった。") + Do("\\de(1,2,2)") + Do("\\goto(done)");
        s += Do("#Label weak") + Say("0", "力は及ばなかったが、休むうちに@n$nm(1)の傷が少し癒えた。") + Do("\\st(1,10)");
        s += Do("#Label done") + Choice(plan, scene, next);
        return s;
    case Form::Companion:
        s = Opening(scene, step);
        s += Choice(plan, scene, next,
                    Do("\\np(1)") + Say("0", "$c1(" + Num(step) + ")が、しばらく一行に同行することになった。"));
        return s;
    case Form::YesNo:
        // Answered by the two linked steps after this one.
        return Opening(scene, step) + Ms("6", scene.question) + Do("\\yn(" + Num(step + 1) + "," + Num(step + 2) + ")");
    }
    return s;
}

// The two linked steps that follow a yes-or-no question: yes goes on to
// step `next`, no ends the event.
std::string YesScript(const EventPlan& plan, const Scene& scene, int next) {
    return Say("0", std::string(scene.accept) + "@n" + GoLine(plan, next)) + Do("\\ev(" + Num(next) + ")");
}
std::string NoScript(const Scene& scene) { return Say("0", scene.decline) + Do("\\fn"); }

// Script 1 of the last step (k, 0-based): its scene, its thanks, a reward
// chosen by the record, then the end.
std::string LastScript(int n, const Scene& scene, int k, int steps) {
    const int step = k + 1;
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
std::string ReminderScript(const EventPlan& plan, int next) {
    return Say("0", "ここで聞いた話を思い出した。@n" + GoLine(plan, next));
}

// The joiner record's steps: a member asks leave to go alone, and comes
// back later (the joining character's commands).
std::string JoinerScript(const EventPlan& plan, int k, int steps) {
    if (k == 0)
        return Do("\\if($party,>=,2,ask,alone)") + Do("#Label alone") + Say("0", "辺りは、静まり返っていた。") +
               Do("\\fn") + Do("#Label ask") + Say("2", "少し一人で考えたいことがある②。") +
               Ms("2", "しばらく、一人で行かせてもらえないか？") +
               Do("\\select(2,行かせる,let,引き止める,keep)") + Do("#Label let") +
               Say("0", "$nm(2)は、一人で旅立っていった。@nまた会うために、" + GoLine(plan, 2)) +
               Do("\\by(2)") + Do("\\ev(2)") + Do("#Label keep") + Say("0", "$nm(2)は、思いとどまった。") + Do("\\fn");
    if (k + 1 < steps)
        return Say("0", "仲間の姿は、まだない。@n" + GoLine(plan, k + 2)) + Do("\\re(1)") +
               Do("\\ev(" + Num(k + 2) + ")");
    return Say("0", "一人で旅立った仲間が、戻ってきた。") + Do("\\cb(1)") + Say("7", "待たせた②。") +
           Say("0", "もう一度、一行に迎えるかどうか決めなければ。") + Do("\\pt(2,0,0)") + Do("\\fn");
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
        // The cast: the one who asks, or the monster that blocks the way.
        EventActorEntry& actor = f.actors[0];
        if (n == kJoinerRecord && k > 0) f.actors[1].kind = 13;  // the joining character's place
        if (!planned.Linked()) {
            actor.kind = fights ? 1 : planned.scene->askerKind;
            const int asker = planned.scene->askerPicture;
            const int monster = monsters[static_cast<size_t>(n + k) % monsters.size()];
            actor.a = static_cast<uint16_t>(fights                            ? monster
                                            : planned.scene->askerKind == 1 ? asker
                                                                            : BuildCharaTemplates()[asker].appearance);
            actor.b = static_cast<uint16_t>(1 + n % 20);
        } else {
            // The answer goes on with the question's scene: its asker stays
            // on the stage (the actor kept from the question's step).
            actor.kind = 12;
            actor.a = static_cast<uint16_t>(planned.kind == StepPlan::Yes ? k : k - 1);
            actor.b = 1;
        }
        // A yes-or-no question's answers are the two steps after it.
        const int next = planned.form == Form::YesNo ? k + 4 : k + 2;
        std::string first;
        switch (planned.kind) {
        case StepPlan::GoOn: first = GoOnScript(plan, k, next, fights); break;
        case StepPlan::Yes: first = YesScript(plan, *planned.scene, k + 3); break;
        case StepPlan::No: first = NoScript(*planned.scene); break;
        case StepPlan::Last: first = LastScript(n, *planned.scene, k, steps); break;
        }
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

EventFootprintText DescribeSampleEvent(int n) {
    const EventPlan plan = PlanEvent(n);
    const Scene& scene = *plan.steps.front().scene;
    // The events that open with the same scene are told apart by number.
    int same = 0;
    for (int m = 0; m < n; ++m)
        if (PlanEvent(m).steps.front().scene == &scene) ++same;
    EventFootprintText text;
    text.name = std::string(scene.name) + "　其の" + FullWidthNumber(same + 1);
    text.lines.push_back(scene.sight);
    if (plan.steps.size() > 1) text.lines.push_back(scene.question);
    text.lines.push_back("全" + FullWidthNumber(static_cast<int>(plan.steps.size())) + "段の出来事。");
    text.lines.push_back(plan.steps.back().scene->thanks);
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
