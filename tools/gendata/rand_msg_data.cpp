#include "gendata/rand_msg_data.h"

#include <stdexcept>
#include <string_view>

#include "gendata/event_data.h"
#include "gendata/output_files.h"
#include "platform/codec.h"
#include "platform/cp932.h"

namespace {

// Narrow literals here are Shift-JIS already. Record n tells of side
// event n's errand (gendata/event_data.h), in the words laid out for the
// windows that show them: the tavern's large message window (29 characters
// a line), the journal of rumours heard (the speaker, then 20 a line), the
// message window of a meeting on the road, a letter (20 a line).

// Who first told the story lines, the journal's speaker of each.
const char* const kPeople[] = {
    "宿屋の主人", "旅の商人", "酒場の常連", "年老いた猟師", "町の衛兵", "吟遊詩人", "薬草売りの娘", "渡し守",
    "鍛冶屋の親方", "巡礼の僧",   "羊飼いの少年", "占い師の婆さま",
};
// How a patron begins an ordinary rumour.
const char* const kOpenings[] = {
    "ここだけの話だがね、", "聞いた話では、", "あんたにだけ教えるが、", "まだ誰にも言っていないんだが、", "旅の人から聞いたんだが、",
};

template <size_t N>
const char* Pick(const char* const (&list)[N], int n) {
    return list[static_cast<size_t>(n) % N];
}

void Store(char* field, std::string_view text) {
    if (text.size() >= kRandMsgTextSize)
        throw std::length_error("random message too long for its field: " + Cp932ToUtf8(text));
    StoreCp932Field(field, kRandMsgTextSize, text);
}

RandMsgRecord BuildRecord(int n) {
    RandMsgRecord record{};
    record.sourceId = static_cast<uint8_t>(n % 256);
    // An event no slot draws is never told of.
    if (!IsSampleEventDrawn(n)) return record;
    auto clause = [n](int c) { return std::string(SampleEventRumour(n, c)); };
    // Five ordinary rumours, one of them picked at random.
    for (int k = 0; k < 5; ++k)
        Store(record.texts[k], std::string(Pick(kOpenings, n + k)) + "@n" + clause(n + k) + "らしい②。");
    // Three story lines told in turn, each with its teller for the journal:
    // what is afoot, where, and who asks.
    const std::string teller = std::string("【") + Pick(kPeople, n) + "】@n";
    Store(record.texts[5], teller + clause(0) + "らしい②。");
    Store(record.texts[6], teller + clause(1) + "らしい②。@n場所は、$ar(1)④。");
    Store(record.texts[7], teller + clause(2) + "らしい②。" + (SampleEventHasAsker(n) ? "@n頼み手は、$c1(1)④。" : ""));
    // Met on the road, and in a letter.
    Store(record.texts[8], clause(1) + "らしい②。");
    Store(record.texts[9], "風の便りに聞いた話です。@n" + clause(0) + "らしい。");
    return record;
}

}  // namespace

std::vector<RandMsgRecord> BuildRandMsgTable() {
    std::vector<RandMsgRecord> table;
    table.reserve(kRandMsgCount);
    for (int n = 0; n < kRandMsgCount; ++n) table.push_back(BuildRecord(n));
    return table;
}

std::vector<uint8_t> EncodeRandMsgDat(const std::vector<RandMsgRecord>& table) {
    ByteWriter out;
    for (const RandMsgRecord& record : table) out.WriteRecord(record);
    return out.Bytes();
}

bool WriteRandMsgData(const std::string& root, std::string* error) {
    return WriteFile(FileUnder(root, kRandMsgPath), EncodeRandMsgDat(BuildRandMsgTable()), error);
}
