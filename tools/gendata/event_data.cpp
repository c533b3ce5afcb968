#include "gendata/event_data.h"

#include "gendata/output_files.h"
#include "platform/codec.h"

namespace {

// The record whose steps hand a member over to the event and back.
constexpr int kJoinerRecord = 18;  // three steps over the castle

// Narrow literals here are Shift-JIS already.
const char* const kScenes[] = {
    "街道の脇で、旅人が荷車の車輪を直しあぐねている。",
    "古びた祠の前に、花が供えられている。",
    "宿の裏手で、子供たちが何かを囲んで騒いでいる。",
    "川べりに、見慣れぬ紋章の入った小舟がつながれている。",
    "夕暮れの広場で、吟遊詩人が古い歌を歌っている。",
    "森の入口に、折れた矢が何本も落ちている。",
    "見張り台の上から、衛兵が手招きしている。",
    "崩れた石垣の陰から、かすかな灯りがもれている。",
};
const char* const kRequests[] = {
    "「手を貸してはもらえないだろうか」",
    "「この先の話を、聞いてくれるかね」",
    "「あんたたち、腕に覚えはあるかい」",
    "「急いでいるんだ。少しだけ付き合ってくれ」",
    "「ここで会ったのも何かの縁だろう」",
};
const char* const kEndings[] = {
    "礼を言われ、一行は旅を続けた。",
    "小さな謎は解けた。一行は先を急いだ。",
    "騒ぎは静まり、あたりに穏やかさが戻った。",
};
const char* const kLeavings[] = {
    "一行はその場を立ち去った。",
    "何事もなかったかのように、風が吹き抜けた。",
};

// The footprint names of the scenes above, in the same order.
const char* const kSceneNames[] = {
    "立ち往生の荷車", "祠の供え花", "子供たちの騒ぎ", "紋章の小舟",
    "吟遊詩人の歌",   "森の折れ矢", "見張り台の衛兵", "石垣の灯り",
};
static_assert(sizeof kSceneNames == sizeof kScenes);

template <size_t N>
const char* Pick(const char* const (&list)[N], int n) {
    return list[static_cast<size_t>(n) % N];
}

std::string Num(int n) { return std::to_string(n); }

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

// Script 1 of a step k (0-based) of record n that leads on to step `next`
// or lets the party leave (0). The forms go round so that every command of
// the side events' language appears in the table.
std::string GoOnScript(int n, int k, int next, bool staged) {
    const std::string scene = Pick(kScenes, n + k);
    const std::string ask = Pick(kRequests, n * 3 + k);
    std::string s;
    switch ((n + k) % 8) {
    case 0:
        s += "\\ms(0," + scene + ")\r\n\\wk\r\n";
        s += "\\ms($," + ask + ")\r\n\\yn(" + Num(next) + ",0)\r\n";
        break;
    case 1:
        s += "\\ms(1," + ask + ")\r\n\\wk\r\n";
        s += "\\select(2,話を聞く,go,立ち去る,leave)\r\n";
        s += "#Label go\r\n\\ev(" + Num(next) + ")\r\n";
        s += "#Label leave\r\n\\ms(0," + std::string(Pick(kLeavings, n)) + ")\r\n\\wk\r\n\\fn\r\n";
        break;
    case 2:
        s += "\\if($party,>=,2,many,few)\r\n";
        s += "#Label many\r\n\\ms(2,皆で行こう①。)\r\n\\goto(ask)\r\n";
        s += "#Label few\r\n\\ms(1,一人でも行く①。)\r\n";
        s += "#Label ask\r\n\\wk\r\n\\yn(" + Num(next) + ",0)\r\n";
        break;
    case 3:
        s += "\\ms(0,$ar(" + Num(k + 1) + ")で、$time。@n" + scene + ")\r\n\\wk\r\n";
        s += "\\fset($f_2,$day)\r\n\\fadd($f_2,3)\r\n\\fmul($f_2,2)\r\n\\fdiv($f_2,4)\r\n\\fsub($f_2,1)\r\n";
        s += "\\ms(6," + ask + ")\r\n\\yn(" + Num(next) + ",0)\r\n";
        break;
    case 4:
        if (staged) {
            s += "\\ms(6,行かせるわけにはいかない！)\r\n\\wk\r\n";
            s += "\\ef(9,6,1)\r\n\\bt(" + Num(next) + ",0)\r\n";
        } else {
            s += "\\ms(0," + scene + ")\r\n\\sestart(40)\r\n\\wk\r\n\\ev(" + Num(next) + ")\r\n";
        }
        break;
    case 5:
        s += "\\char_status($f_3,1,18)\r\n\\if($f_3,>=,10,veteran,novice)\r\n";
        s += "#Label veteran\r\n\\ms(6,腕の立つ方とお見受けしました。)\r\n\\goto(on)\r\n";
        s += "#Label novice\r\n\\ms(6,まだ旅を始めたばかりのようですね。)\r\n";
        s += "#Label on\r\n\\wk\r\n\\ev(" + Num(next) + ")\r\n";
        break;
    case 6:
        s += "\\ms(0," + scene + "@n$po(" + Num(k + 1) + ")の出来事だった。)\r\n\\wk\r\n";
        s += "\\if_scan($f_4,18,0,>=,5)\r\n\\if($f_4,=,1,strong,weak)\r\n";
        s += "#Label strong\r\n\\de(1,2,2)\r\n\\goto(next)\r\n";
        s += "#Label weak\r\n\\st(1,10)\r\n";
        s += "#Label next\r\n\\yn(" + Num(next) + ",0)\r\n";
        break;
    default:
        s += "\\ms(0," + scene + ")\r\n\\wk\r\n\\np(1)\r\n";
        s += "\\ms(6,しばらく一緒に行かせてください。)\r\n\\wk\r\n\\ev(" + Num(next) + ")\r\n";
        break;
    }
    return s;
}

// Script 1 of the last step: a reward chosen by the record, then the end.
std::string LastScript(int n, int steps) {
    std::string s = "\\ms(0," + std::string(Pick(kEndings, n)) + ")\r\n\\wk\r\n";
    switch (n % 8) {
    case 0:
        s += "\\fset($f_1," + Num(steps) + ")\r\n\\if($f_1,>=,3,more,less)\r\n";
        s += "#Label more\r\n\\gt(2," + Num(50 * steps) + ")\r\n\\goto(done)\r\n";
        s += "#Label less\r\n\\gt(4," + Num(10 + n % 20) + ")\r\n#Label done\r\n";
        break;
    case 1: s += "\\gt(1," + Num(10 + n % 100) + ")\r\n\\gt(5," + Num(1 + n % 4) + ")\r\n"; break;
    case 2: s += "\\gt(0," + Num(1 + n % 150) + ")\r\n\\lo(2," + Num(5 + n % 10) + ")\r\n"; break;
    case 3: s += "\\gt(3," + Num(2 + n % 5) + ")\r\n\\st(1,12)\r\n"; break;
    case 4:
        s += "\\lt($c1(1),あの時は世話になった。@nまた会おう。)\r\n";
        s += "\\eset(" + Num((n * 37) % 300) + ")\r\n";
        break;
    case 5: s += "\\pt(1,0,0)\r\n"; break;
    case 6: s += "\\if_scan($f_5,20,0,=," + Num(10 + n % 100) + ")\r\n\\lo(1," + Num(10 + n % 100) + ")\r\n"; break;
    default: s += "\\gt(2," + Num(30 * steps) + ")\r\n"; break;
    }
    s += "\\fn\r\n";
    return s;
}

// Said when the party comes back to the place of the step it left while the
// event waits at step `next`: where to go on.
std::string ReminderScript(int next) {
    return "\\ms(0,ここで聞いた話を思い出した。@n$ar(" + Num(next) + ")で、誰かが待っている。)\r\n\\wk\r\n";
}

// The joiner record's steps: a member leaves the party and comes back
// later (the joining character's commands).
std::string JoinerScript(int k, int steps) {
    if (k == 0) return "\\ms(2,少し一人で考えたい①。)\r\n\\wk\r\n\\by(2)\r\n\\ev(2)\r\n";
    if (k + 1 < steps) return "\\ms(0,仲間の姿はまだない。)\r\n\\wk\r\n\\re(1)\r\n\\ev(" + Num(k + 2) + ")\r\n";
    return "\\ms(0,仲間が戻ってきた。)\r\n\\cb(1)\r\n\\ms(7,待たせた①。)\r\n\\wk\r\n\\fn\r\n";
}

EventRecord BuildRecord(int n) {
    EventRecord record;
    const int steps = StepCount(n);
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
    record.head.stepCount = static_cast<uint8_t>(steps);
    for (int k = 0; k < steps; ++k) {
        EventEntry& step = record.steps[static_cast<size_t>(k)];
        EventStepFields& f = step.fields;
        // Mostly a fixed area of the first world; some events leave it to
        // chance within the first world (21) or, after their first step,
        // the second (22).
        int area = 1 + (n + k) % 5;
        if (n % 7 == 3) area = k == 0 ? 21 : 22;
        f.areaNumber = static_cast<uint16_t>(area);
        f.locationKind = static_cast<uint8_t>(StepLocationKind(n, k));
        // Later steps are reached from the one before (occurrence 18); the
        // first fires on its own occasion, never 18.
        f.occurrence = static_cast<uint8_t>(k > 0 ? 18 : occurrence);
        // A step now and then waits for the leader's level.
        f.conditionKind = static_cast<uint8_t>((n + k) % 4 == 3 ? 1 : 0);
        f.conditionValue = f.conditionKind ? 1 + (n + k) % 6 : 0;
        f.deadlineDays = deadlineDays;
        f.timedFlag = timedFlag;
        static const uint8_t kEffects[] = {0, 1, 2, 4, 5};
        f.effectKind = kEffects[(n + k) % 5];
        f.mask = static_cast<uint16_t>(1u << ((n + k) % 7));
        for (int a = 0; a < 5; ++a) {
            EventActorEntry& actor = f.actors[a];
            if (n == kJoinerRecord && k > 0 && a == 1) {
                actor.kind = 13;  // the joining character's place
                break;
            }
            if (a > (n + k) % 3) break;  // one to three actors
            actor.kind = static_cast<uint8_t>(1 + (n + a) % 3);
            actor.a = static_cast<uint16_t>((n * 13 + k * 5 + a * 29) % 400);
            actor.b = static_cast<uint16_t>(1 + (n + a) % 20);
            actor.extra = static_cast<uint8_t>(a);
        }
        // A later step takes the first one's occurrence: an event at the inn
        // runs over the inn's screen at every step.
        const bool staged = !IsFacilityOccurrence(occurrence);
        std::string first = k + 1 < steps ? GoOnScript(n, k, k + 2, staged) : LastScript(n, steps);
        if (n == kJoinerRecord) first = JoinerScript(k, steps);
        // A reminder only where the party comes back on purpose (a place
        // entered, the inn), not at a chance of every step. An empty second
        // script would end the event when it ran: the flag alone stands
        // only on a last step, which nothing follows.
        const bool visit = occurrence == 4 || occurrence == 6;
        const bool last = k + 1 == steps;
        if (!last && visit && (n + k) % 3 == 0) SetEventScripts(&step, first, ReminderScript(k + 2), true);
        else if (last && n % 6 == 3) SetEventScripts(&step, first, "", true);  // flag, no script
        else SetEventScripts(&step, first, "", false);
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
    EventFootprintText text;
    text.name = std::string(Pick(kSceneNames, n)) + "　其の" + FullWidthNumber(n / 8 + 1);
    text.lines.push_back(Pick(kScenes, n));
    if (steps > 1) text.lines.push_back(Pick(kRequests, n * 3));
    text.lines.push_back("全" + FullWidthNumber(steps) + "段の出来事。");
    text.lines.push_back(Pick(kEndings, n));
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
