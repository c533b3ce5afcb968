#include "gendata/event_data.h"

#include "gendata/output_files.h"
#include "platform/codec.h"

namespace {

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

// Script 1 of step k (0-based) of record n, which has `steps` steps.
std::string FirstScript(int n, int k, int steps) {
    std::string s;
    s += "\\ms(0," + std::string(Pick(kScenes, n + k)) + ")\r\n";
    s += "\\wk\r\n";
    if (k + 1 < steps) {
        s += "\\ms(-1," + std::string(Pick(kRequests, n * 3 + k)) + ")\r\n";
        s += "\\yn(" + std::to_string(k + 2) + ",0)\r\n";
        return s;
    }
    // The last step: a flag counts the steps taken and chooses the farewell.
    s += "\\fset($f_1," + std::to_string(steps) + ")\r\n";
    s += "\\if($f_1,>=,3,more,less)\r\n";
    s += "#Label more\r\n";
    s += "\\gt(2," + std::to_string(50 * steps) + ")\r\n";
    s += "\\goto(done)\r\n";
    s += "#Label less\r\n";
    s += "\\gt(4," + std::to_string(10 + n % 20) + ")\r\n";
    s += "#Label done\r\n";
    s += "\\ms(0," + std::string(Pick(kEndings, n)) + ")\r\n";
    s += "\\wk\r\n";
    s += "\\fn\r\n";
    return s;
}

std::string SecondScript(int n) {
    return "\\ms(0," + std::string(Pick(kLeavings, n)) + ")\r\n\\wk\r\n";
}

EventRecord BuildRecord(int n) {
    EventRecord record;
    const int steps = 1 + n % kEventStepCount;
    record.head.randMsg = static_cast<uint16_t>(n);
    record.head.conditionKind = static_cast<uint8_t>(n % 5);
    record.head.conditionValue = (n % 5 >= 3) ? 100 * (1 + n % 10) : 1 + n % 20;
    record.head.areaValue = static_cast<uint8_t>(1 + n % 23);
    record.head.deadlineDays = static_cast<uint8_t>(n % 4 == 0 ? 10 + n % 20 : 0);
    record.head.timedFlag = n % 4 == 0 ? 1 : 0;
    record.head.stepCount = static_cast<uint8_t>(steps);
    for (int k = 0; k < steps; ++k) {
        EventEntry& step = record.steps[static_cast<size_t>(k)];
        EventStepFields& f = step.fields;
        f.areaNumber = static_cast<uint16_t>(1 + (n + k) % 5);
        f.locationKind = static_cast<uint8_t>(1 + (n + k) % 7);
        // Later steps are reached from the one before (occurrence 18); the
        // first fires on its own occasion, never 18.
        const int occurrence = (n * 7 + 1) % 39;
        f.occurrence = static_cast<uint8_t>(k > 0 ? 18 : (occurrence >= 18 ? occurrence + 1 : occurrence));
        f.conditionKind = static_cast<uint8_t>((n + k) % 7);
        f.conditionValue = (f.conditionKind == 3 || f.conditionKind == 4) ? 200 * (1 + k) : 1 + (n + k) % 30;
        f.deadlineDays = record.head.deadlineDays;
        f.timedFlag = record.head.timedFlag;
        static const uint8_t kEffects[] = {0, 1, 2, 4, 5};
        f.effectKind = kEffects[(n + k) % 5];
        f.mask = static_cast<uint16_t>(1u << ((n + k) % 7));
        for (int a = 0; a < 5; ++a) {
            EventActorEntry& actor = f.actors[a];
            if (a > (n + k) % 3) break;  // one to three actors
            actor.kind = static_cast<uint8_t>(1 + (n + a) % 3);
            actor.a = static_cast<uint16_t>((n * 13 + k * 5 + a * 29) % 400);
            actor.b = static_cast<uint16_t>(1 + (n + a) % 20);
            actor.extra = static_cast<uint8_t>(a);
        }
        const int kind = (n + k) % 6;
        if (kind == 0) SetEventScripts(&step, FirstScript(n, k, steps), SecondScript(n + k), true);
        else if (kind == 3) SetEventScripts(&step, FirstScript(n, k, steps), "", true);  // flag, no script
        else SetEventScripts(&step, FirstScript(n, k, steps), "", false);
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
    const int steps = 1 + n % kEventStepCount;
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
