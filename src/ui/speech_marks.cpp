/*
 * Rebuilds a character's spoken line: each two-byte speech mark is replaced by the word of the
 * speaker's style, and a character who does not speak gets random symbols instead. GetSpeechStyle
 * picks the style from the template and age. BuildSpeechText then expands the text with
 * GetSpeechWord, or replaces it with MakeBabbleText, and stores the result in the new[] buffer
 * gSpeechText. It builds the new line first and frees the previous buffer only afterwards. The
 * word tables are indexed by style - 1 and mark - 1, while ⑳ and, when the hero is female, ⑥ are
 * answered outside them.
 */
#include "ui/speech_marks.h"

#include <cstring>
#include <string>
#include <string_view>

#include "gamedata/chara.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"

// Rows are styles 1-13, columns marks ① to ⑲.
const char* const SpeechStyleWords[kSpeechStyleCount][kSpeechWordCount] = {
    {"俺", "ぞ", "くれ", "だ", "ご主人", "", "お婆さん", "やりたいね", "やりたいな", "だな", "おっと", "あっ", "よしっ", "のかな", "か", "", "たか", "やりたいな", "るか"},
    {"僕", "よ", "よ", "だよ", "おじちゃん", "の兄ちゃん", "婆ちゃん", "やろうよ", "やりたいよ", "だね", "ひゃあ", "あっ", "やったぁ", "の", "", "ばいば～い", "た", "やりたいよ", "る"},
    {"わし", "ぞ", "くれぬか", "じゃ", "ご主人", "君", "婆さん", "くれようか", "やりたいの", "じゃな", "ありゃ", "おや", "ほう", "んじゃな", "かい", "達者でな", "たかの", "やりたいの", "るかの"},
    {"私", "", "ください", "です", "ご主人", "さん", "婆さん", "あげましょう", "あげたいですね", "じゃない", "あらら", "あっ", "やった", "んですか", "でしたか", "お気をつけて", "ました", "やりたいね", "りますか"},
    {"私", "", "ください", "です", "ご主人", "さん", "お婆さん", "あげましょう", "あげたいですね", "ですね", "ああっ", "あっ", "おお", "のですか", "でしたか", "お気をつけて", "ましたか", "やりたいですね", "りますか"},
    {"俺", "ぜ", "くれ", "だ", "おやじ", "", "ばばあ", "やろうぜ", "やりたいぜ", "だな", "けっ", "おっ", "おお", "のか", "か", "後悔するぜ", "たか", "やりたいぜ", "るか"},
    {"おいら", "よ", "くれよ", "だ", "おやじさん", "の兄貴", "ばっちゃん", "やろうか", "やりてえな", "だな", "お～っと", "おっと", "よ～し", "のかい", "か", "じゃあな", "たかい", "やりてえな", "るかい"},
    {"わたくし", "わ", "くださいな", "ですわよ", "ご主人さん", "様", "お婆さま", "さしあげましょうよ", "さしあげたいですわ", "ですわね", "あらやだ", "あらまあ", "ほほほっ", "のですわね", "でしたの", "お名残惜しいわ", "ましたか", "やりとうございますわ", "りますか"},
    {"わたし", "よ～", "ほしいの", "なの", "おじさん", "お兄ちゃん", "お婆さん", "あげようよ", "あげたいの", "なの", "あぅ", "あっ", "やった～", "の～", "なの～", "ばいば～い", "た", "やりたいの", "るの"},
    {"あたし", "～", "ちょうだい", "よ～", "おじさまぁ～", "さぁん", "お婆ちゃま", "あげちゃお～う", "あげたぁ～い", "じゃな～い", "いやぁん", "あんっ", "うふっ", "のね", "～", "忘れないで～", "たぁ～", "やりたぁ～い", "る～"},
    {"私", "わ", "ください", "よ", "ご主人", "", "お婆さん", "あげたいわね", "あげたいわ", "ね", "やだ", "あっ", "ふふっ", "のね", "なの", "お元気で", "たの", "やりたいわ", "る"},
    {"あたい", "よ", "よ", "だよ", "おっちゃん", "", "婆ちゃん", "やろうよ", "やりたいよ", "じゃん", "げっ", "あっ", "あっ", "の", "", "べぇ～～～だ", "た", "やりたいよ", "る"},
    {"あたし", "わ", "ください", "よ", "だんなさん", "", "お婆さん", "やりましょう", "やりたいわ", "ね", "ひぇっ", "あっ", "うわあっ", "わけ", "なの", "元気でね", "た", "やりたいわ", "る"},
};

const char* const SisterWords[kSpeechStyleCount] = {
    "", "の姉ちゃん", "さん", "さん", "さん", "", "の姉貴", "様", "お姉ちゃん", "さぁん", "", "", "",
};

const char* const BabbleSymbols[kBabbleSymbolCount] = {
    "○", "△", "□", "☆", "◇", "▽", "！", "？", "↑", "↓", "←", "→", "◎", "×", "＄",
};

char* gSpeechText = nullptr;

namespace {

// The first symbol of babble comes from the first eight only.
constexpr int kBabbleFirstChoices = 8;
constexpr int kBabbleMinLength = 5;
constexpr int kBabbleExtraChoices = 6;  // 5-10 symbols
// A non-speaker given exactly one of these shows it first, so that a single
// meaningful symbol (a chest, a direction) still comes across.
const char* const kBabbleKeptSymbols[] = {"×", "＄", "◎", "↑", "→", "↓", "←"};

constexpr uint8_t kFemale = GENDER_FEMALE;
constexpr uint8_t kHeroFairyFamily = FAMILY_HERO_FAIRY;
constexpr int kGirlAgeBelow = 16;

// Copies the text with its terminator into a fresh new[] buffer and points gSpeechText at it; the
// old buffer must already be freed, as the pointer is simply overwritten.
char* StoreSpeechText(const std::string& text) {
    gSpeechText = new char[text.size() + 1];
    std::memcpy(gSpeechText, text.c_str(), text.size() + 1);
    return gSpeechText;
}

std::string MakeBabbleText(std::string_view text) {
    // Rand() is drawn in a fixed order: the length first, then the first symbol, then one draw for
    // each later symbol. A length draw of 3 gives 3 + 5 = 8 symbols, seven of them after the
    // first.
    const int count = Rand() % kBabbleExtraChoices + kBabbleMinLength;
    // The first symbol is drawn even when a kept one takes its place.
    const char* first = BabbleSymbols[Rand() % kBabbleFirstChoices];
    for (const char* kept : kBabbleKeptSymbols) {
        // Only a text that is exactly one kept symbol matches; a longer text that contains one
        // still starts with the drawn symbol.
        if (text == kept) {
            first = kept;
            break;
        }
    }
    std::string out = first;
    for (int i = 1; i < count; ++i) out += BabbleSymbols[Rand() % kBabbleSymbolCount];
    return out;
}

// Texts that carry marks are two-byte characters from their first byte, so
// they are walked in pairs; an odd length means the text is not such a text
// and it is kept as it is.
std::string ExpandSpeechMarks(int style, std::string_view text) {
    if (text.size() % 2 != 0) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size(); pos += 2) {
        const char* pair = text.data() + pos;
        // A mark without a word is dropped: GetSpeechWord gives null for marks ① to ⑲ of a style
        // outside 1-13. A mark whose word is empty also leaves no trace; for example, style 1's ⑥
        // is "".
        if (IsSpeechMark(pair)) {
            if (const char* word = GetSpeechWord(style, SpeechMarkIndex(pair))) out += word;
        } else {
            out.append(pair, 2);
        }
    }
    return out;
}

char* BuildSpeechText(int style, const char* text) {
    // The text may be the last result itself (the leader's name, say): build
    // the new line before the old buffer goes.
    const std::string_view source = text ? text : "";
    // Any style other than SPEECH_BABBLE goes through the mark expansion, even one outside 1-13.
    std::string line = style == SPEECH_BABBLE ? MakeBabbleText(source) : ExpandSpeechMarks(style, source);
    FreeSpeechText();
    return StoreSpeechText(std::move(line));
}

bool IsWordStyle(int style) { return style >= 1 && style <= kSpeechStyleCount; }

}  // namespace

bool IsSpeechMark(const char* p) {
    const uint8_t lead = static_cast<uint8_t>(p[0]);
    const uint8_t trail = static_cast<uint8_t>(p[1]);
    // The caller must supply two readable bytes at p; ExpandSpeechMarks does this by walking only
    // even-length texts in pairs.
    return lead == kSpeechMarkLead && trail >= kSpeechMarkFirstTrail && trail <= kSpeechMarkLastTrail;
}

// Subtracting one less than the first trail byte makes ① count as 1: trail 0x40 gives 1 and 0x53
// gives 20. The result means something only after IsSpeechMark has accepted p.
int SpeechMarkIndex(const char* p) { return static_cast<uint8_t>(p[1]) - (kSpeechMarkFirstTrail - 1); }

SpeechStyle GetSpeechStyle(const CharaRecord* chara) {
    const CharaTemplate& t = chara->templ;
    if (t.speechKind != SPEECH_SPEAKS) return SPEECH_BABBLE;
    const uint8_t traits = t.traits;
    auto has = [traits](uint8_t bit) { return (traits & bit) != 0; };
    if (t.gender != kFemale) {
        if (t.family == kHeroFairyFamily) return SPEECH_ORE_PLAIN;
        if (has(TRAIT_YOUTH)) return SPEECH_BOKU;
        if (has(TRAIT_ELDER)) return SPEECH_WASHI_ELDER;
        // Without TRAIT_TAKES_WEAKEST a male is polite. With it, TRAIT_SPEECH_80 and
        // TRAIT_SPEECH_10 together make him formal; otherwise TRAIT_FIERCE chooses rough over
        // oira.
        if (!has(TRAIT_TAKES_WEAKEST)) return SPEECH_WATASHI_POLITE;
        if (has(TRAIT_SPEECH_80) && has(TRAIT_SPEECH_10)) return SPEECH_WATASHI_FORMAL;
        return has(TRAIT_FIERCE) ? SPEECH_ORE_ROUGH : SPEECH_OIRA;
    }
    // For females, the elder trait and the hero-fairy family are checked before age, so a
    // 12-year-old elder still speaks as an elder. A 12-year-old who fails those tests and the lady
    // test gets SPEECH_WATASHI_GIRL, but one aged 16 does not.
    if (has(TRAIT_ELDER)) return SPEECH_WASHI_ELDER;
    if (t.family == kHeroFairyFamily) return SPEECH_WATASHI_FEM;
    if (!has(TRAIT_TAKES_WEAKEST) && has(TRAIT_SPEECH_80) && has(TRAIT_TAKES_OTHER_SEX) && !has(TRAIT_SPEECH_10))
        return SPEECH_WATAKUSHI_LADY;
    if (chara->age < kGirlAgeBelow) return SPEECH_WATASHI_GIRL;
    if (has(TRAIT_YOUTH) && has(TRAIT_SPEECH_80)) return SPEECH_ATASHI_COY;
    if (has(TRAIT_SPEECH_10) && has(TRAIT_SPEECH_80) && !has(TRAIT_TAKES_WEAKEST)) return SPEECH_WATASHI_FEM;
    if (has(TRAIT_YOUTH) && !has(TRAIT_SPEECH_80)) return SPEECH_ATAI;
    return has(TRAIT_TAKES_WEAKEST) ? SPEECH_WATASHI_POLITE : SPEECH_ATASHI_PLAIN;
}

const char* GetSpeechWord(int style, int mark) {
    // The female-hero form is checked before the ⑳ and table lookups and only for a word style.
    // The roster is therefore read only for ⑥, and style - 1 stays inside SisterWords.
    if (mark == kPlayerAddressMark && IsWordStyle(style) &&
        GetRosterChara(kHeroRosterIndex)->templ.gender == kFemale)
        return SisterWords[style - 1];
    if (mark == kLeaderNameMark) {
        // The name field may fill all its bytes without a NUL.
        static char leaderName[kCharaNameSize + 1];
        CharaRecord* leader = nullptr;
        TryGetPartyChara(0, &leader);
        const std::string_view name = leader ? Cp932FieldText(leader->personalName, kCharaNameSize) : "";
        // copy writes no terminator, so the NUL is placed by hand right after the name's length.
        name.copy(leaderName, name.size());
        leaderName[name.size()] = '\0';
        return leaderName;
    }
    // Marks 1-19 of a word style read the table; everything else that reaches here, including any
    // mark of SPEECH_BABBLE, gives null.
    if (IsWordStyle(style) && mark >= 1 && mark <= kSpeechWordCount) return SpeechStyleWords[style - 1][mark - 1];
    return nullptr;
}

char* SpeechTextFor(const CharaRecord* speaker, const char* text) {
    return BuildSpeechText(speaker ? GetSpeechStyle(speaker) : SPEECH_ORE_PLAIN, text);
}

char* SpeechTextForMember(int slot, const char* text) {
    CharaRecord* member = nullptr;
    TryGetPartyChara(slot, &member);
    // Even an empty slot frees the previous line, which leaves gSpeechText null.
    if (!member) {
        FreeSpeechText();
        return nullptr;
    }
    return SpeechTextFor(member, text);
}

char* SpeechTextForStyle(int style, const char* text) { return BuildSpeechText(style, text); }

void FreeSpeechText() {
    delete[] gSpeechText;
    gSpeechText = nullptr;
}

int PickRandomSpeakingMember() {
    // Slots of speaking members are collected in slot order, so Rand() % count picks by position.
    // With slots 0 and 2 speaking, a draw of 5 gives 5 % 2 = 1, which is slot 2.
    int speakers[kPartySlotCount];
    int count = 0;
    for (int slot = 0; slot < kPartySlotCount; ++slot) {
        CharaRecord* member = nullptr;
        TryGetPartyChara(slot, &member);
        if (member && member->templ.speechKind == SPEECH_SPEAKS) speakers[count++] = slot;
    }
    if (count == 0) return kNoSpeaker;
    return speakers[Rand() % count];
}
