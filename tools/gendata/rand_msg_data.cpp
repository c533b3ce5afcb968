#include "gendata/rand_msg_data.h"

#include <stdexcept>
#include <string_view>

#include "gendata/output_files.h"
#include "platform/codec.h"
#include "platform/cp932.h"

namespace {

// Narrow literals here are Shift-JIS already.
const char* const kPeople[] = {
    "宿屋の主人", "旅の商人", "酒場の常連", "年老いた猟師", "町の衛兵", "吟遊詩人", "薬草売りの娘", "渡し守",
    "鍛冶屋の親方", "巡礼の僧",   "羊飼いの少年", "占い師の婆さま",
};
const char* const kPlaces[] = {
    "北の森", "古い砦", "東の峠", "湖のほとり", "南の街道", "廃れた鉱山", "西の丘", "霧の谷",
    "港町",   "荒れ野", "川沿いの村", "山あいの祠", "大橋のたもと",
};
const char* const kThings[] = {
    "見慣れぬ旗を掲げた一団", "夜ごとに灯る青い火", "鎖につながれた獣", "古い地図を持った男", "黒い馬車",
    "迷子の子供",             "銀の鈴の音",         "崩れかけた石碑",     "大きな足跡",         "空から落ちた星",
    "名も知れぬ剣士",         "歌う人形",
};
const char* const kHappenings[] = {
    "が現れたそうだ", "を見たという者がいる", "の話でもちきりだ", "が噂になっている", "のことで皆が怯えている",
    "を追って人が集まっている", "の騒ぎがあったらしい",
};
const char* const kStoryOpenings[] = {
    "ここだけの話だがね、", "聞いた話では、", "あんたにだけ教えるが、", "まだ誰にも言っていないんだが、",
};
const char* const kStoryTurns[] = {
    "どうやら裏で糸を引く者がいるらしい。", "あれはただの噂では済まないかもしれない。",
    "領主さまも手を焼いているそうだ。",     "近いうちに大きな騒ぎになるだろうよ。",
    "助けを求める声が届いているとか。",     "行ってみる値打ちはありそうだ。",
};
const char* const kFacilityLines[] = {
    "いらっしゃい。今日は", "ようこそ旅の方。このところ", "お疲れさま。ちょうど", "おや、珍しい顔だね。近ごろ",
};

// The record's number in full-width digits.
std::string WideNumber(int n) {
    static const char* const kDigits[10] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
    std::string text;
    const std::string plain = std::to_string(n);
    for (char c : plain) text += kDigits[c - '0'];
    return text;
}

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
    const std::string place = Pick(kPlaces, n);
    const std::string thing = Pick(kThings, n * 7 + 3);
    for (int k = 0; k < 5; ++k) {
        const std::string text = std::string("「") + Pick(kPeople, n + k * 5) + "の話では、" + Pick(kPlaces, n + k * 3) +
                                 "で" + thing + Pick(kHappenings, n + k) + "。」";
        Store(record.texts[k], text);
    }
    const std::string subject = place + "の" + thing;
    Store(record.texts[5], std::string("「") + Pick(kStoryOpenings, n) + subject + "の件、知っているかい？」");
    Store(record.texts[6], std::string("「") + subject + "のことだが、" + Pick(kStoryTurns, n) + "」");
    Store(record.texts[7], std::string("「") + Pick(kStoryTurns, n + 3) + "　" + place + "へ行くなら、第" +
                               WideNumber(n + 1) + "の道しるべを探すといい。」");
    Store(record.texts[8], std::string("「旅の方、") + place + "へ向かうなら気をつけなされ。" + thing +
                               "の話は本当じゃよ。」");
    Store(record.texts[9], std::string("「") + Pick(kFacilityLines, n) + thing + "の話ばかりでね。」");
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
