#include "ui/phrase_breaks.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gamedata/chara.h"
#include "platform/cp932.h"
#include "platform/word_wrap.h"
#include "ui/speech_marks.h"
#include "ui/text_marks.h"

namespace {

// Narrow literals are Shift-JIS: every character below is two bytes.
constexpr std::string_view kClosingMarks = "。、！？」』）";
constexpr std::string_view kEllipses = "…‥";
constexpr std::string_view kLengthMarks = "ー～";
constexpr std::string_view kOpeningBrackets = "「『（";
// The particles (and verb and adjective endings) after which a phrase ends
// when a word of another script follows: を に は が の で と も へ や て く
// ば ら か ぞ ぜ よ ね わ な た る う ず. A kana that ends a word's stem (り, き,
// い, し, ち: 渡り歩く, 導き手) is not among them. The endings of a word that
// tells of the noun after it (な た る う: 邪悪な影, 冒険に出る者) part them
// less willingly.
constexpr std::string_view kParticles = "をにはがのでともへやてくばらかぞぜよねわなたるうず";
constexpr std::string_view kAdnominalEndings = "なたるう";
constexpr std::string_view kNo = "の";
constexpr std::string_view kComma = "、";
constexpr std::string_view kWo = "を";
// The case particles that end a phrase after a word of kanji or katakana
// even when kana follow (私は|まだ, デーマーキが|やられる), unless another
// particle joins them (には, とも, への, にて). After kanji が, に and と may be
// a verb's own kana (受け継がれ, 死にそう, 落とし穴); で never ends a phrase
// so (セーブで|きない).
constexpr std::string_view kCaseParticles = "はをがにもへと";
constexpr std::string_view kKanjiCaseParticles = "はをもへ";
constexpr std::string_view kJoiningParticles = "はものて";

struct Char {
    size_t at;
    size_t bytes;
};

bool Among(std::string_view set, std::string_view ch) {
    if (ch.size() != 2) return false;
    for (size_t i = 0; i + 1 < set.size(); i += 2)
        if (set.substr(i, 2) == ch) return true;
    return false;
}

uint16_t Code(std::string_view ch) {
    return ch.size() == 2 ? static_cast<uint16_t>(static_cast<uint8_t>(ch[0]) << 8 | static_cast<uint8_t>(ch[1])) : 0;
}

bool IsKatakanaLetter(std::string_view ch) {
    const uint16_t c = Code(ch);
    return c >= 0x8340 && c <= 0x8396;
}

bool IsHiragana(std::string_view ch) {
    const uint16_t c = Code(ch);
    return c >= 0x829F && c <= 0x82F1;
}

bool IsKanji(std::string_view ch) {
    const uint16_t c = Code(ch);
    return c >= 0x889F || c == 0x8158;  // 々 repeats the kanji before it
}

bool IsFullWidthLetterOrDigit(std::string_view ch) {
    const uint16_t c = Code(ch);
    return c >= 0x824F && c <= 0x829A && !IsHiragana(ch);
}

bool IsAsciiLetterOrDigit(std::string_view ch) {
    if (ch.size() != 1) return false;
    const char c = ch[0];
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A word a phrase may start with after a particle.
bool StartsWord(std::string_view ch) {
    return IsKanji(ch) || IsKatakanaLetter(ch) || IsFullWidthLetterOrDigit(ch) || IsAsciiLetterOrDigit(ch) ||
           Among(kOpeningBrackets, ch);
}

bool ClosesOrTrails(std::string_view ch) {
    return Among(kClosingMarks, ch) || Among(kEllipses, ch) || Among(kLengthMarks, ch);
}

std::vector<Char> Characters(std::string_view line) {
    std::vector<Char> chars;
    for (size_t i = 0; i < line.size();) {
        const size_t bytes =
            IsCp932LeadByte(static_cast<uint8_t>(line[i])) && i + 1 < line.size() && static_cast<uint8_t>(line[i + 1]) >= 0x40
                ? 2
                : 1;
        chars.push_back({i, bytes});
        i += bytes;
    }
    return chars;
}

// How well a break after a phrase reads: worst in a place's name, poor
// between a particle and the kana after it or between a word and the noun it
// tells of, good between phrases, better after a comma, best after the end of
// a sentence.
enum BreakQuality { BREAK_WEAK, BREAK_KANA, BREAK_PHRASE, BREAK_COMMA, BREAK_CLOSED };

// What a line's ending costs, in hundredths of a line (what a line with
// nothing on it costs in its unused room, see LineCost).
int QualityCost(BreakQuality q) {
    switch (q) {
    case BREAK_WEAK: return 70;
    case BREAK_KANA: return 45;
    case BREAK_PHRASE: return 25;
    case BREAK_COMMA: return 5;
    case BREAK_CLOSED: return 0;
    }
    return 0;
}
// A line shorter than a third of a line: a word or two left alone.
constexpr int kShortLineCost = 40;
// A phrase longer than a line, which the window's wrap must cut.
constexpr int kCutPhraseCost = 1000;
// The unused room of a line costs this many hundredths for all of it.
constexpr int kRoomCost = 30;

struct Phrase {
    std::string_view text;
    BreakQuality end = BREAK_PHRASE;
};

// The line cut into its phrases.
std::vector<Phrase> Phrases(std::string_view line, const std::vector<std::string_view>& names) {
    const std::vector<Char> chars = Characters(line);
    auto ch = [&](size_t i) { return line.substr(chars[i].at, chars[i].bytes); };
    const size_t n = chars.size();
    // The quality of a phrase starting at each character (none: -1).
    std::vector<int> starts(n, -1);
    std::vector<bool> inside(n, false);
    for (size_t i = 1; i < n; ++i) {
        const std::string_view a = ch(i - 1), b = ch(i);
        if ((Among(kClosingMarks, a) || Among(kEllipses, a)) && !ClosesOrTrails(b)) {
            starts[i] = a == kComma ? BREAK_COMMA : BREAK_CLOSED;
        } else if (Among(kParticles, a) && StartsWord(b)) {
            // A katakana word and its の name a place with the word after
            // them: a break there is the last choice.
            const bool katakanaNo =
                a == kNo && i >= 2 && (IsKatakanaLetter(ch(i - 2)) || Among(kLengthMarks, ch(i - 2)));
            starts[i] = katakanaNo ? BREAK_WEAK : Among(kAdnominalEndings, a) && IsKanji(b) ? BREAK_KANA : BREAK_PHRASE;
        } else if (Among(kCaseParticles, a) && i >= 2 && IsHiragana(b) && !Among(kJoiningParticles, b)) {
            // を is a particle wherever it stands (ことを|する).
            const std::string_view word = ch(i - 2);
            if ((IsKanji(word) && Among(kKanjiCaseParticles, a)) || IsKatakanaLetter(word) ||
                Among(kLengthMarks, word) || a == kWo)
                starts[i] = BREAK_KANA;
        }
    }
    for (std::string_view name : names) {
        if (name.empty()) continue;
        for (size_t i = 0; i < n; ++i) {
            if (line.substr(chars[i].at, name.size()) != name) continue;
            size_t end = i;
            while (end < n && chars[end].at < chars[i].at + name.size()) ++end;
            if (end < n && chars[end].at != chars[i].at + name.size()) continue;  // ends inside a character
            for (size_t k = i + 1; k < end; ++k) inside[k] = true;
            if (i > 0 && Among(kParticles, ch(i - 1))) starts[i] = std::max(starts[i], int{BREAK_PHRASE});
            if (end + 1 < n && Among(kParticles, ch(end)) && !ClosesOrTrails(ch(end + 1)))
                starts[end + 1] = std::max(starts[end + 1], int{StartsWord(ch(end + 1)) ? BREAK_PHRASE : BREAK_KANA});
        }
    }
    std::vector<Phrase> phrases;
    size_t from = 0;
    for (size_t i = 1; i <= n; ++i) {
        if (i < n && (starts[i] < 0 || inside[i])) continue;
        const size_t at = i < n ? chars[i].at : line.size();
        phrases.push_back({line.substr(from, at - from), i < n ? static_cast<BreakQuality>(starts[i]) : BREAK_CLOSED});
        from = at;
    }
    return phrases;
}

std::string Wrapped(std::string_view text, int width, WindowWrap wrap) {
    return wrap == WindowWrap::kBytes ? WrapTextString(text, width) : WrapTextKeepingClosingMarks(text, width);
}

std::string_view WithoutTrailingBreaks(std::string_view text) {
    while (text.ends_with("\r\n")) text.remove_suffix(2);
    return text;
}

// What of a line the window still has on its last line after wrapping it.
std::string LastShownLine(std::string_view line, int width, WindowWrap wrap) {
    const std::string wrapped = Wrapped(line, width, wrap);
    if (wrapped.ends_with("\r\n")) return "";  // a full line: the next character starts a new one
    const size_t at = wrapped.rfind("\r\n");
    return at == std::string::npos ? wrapped : wrapped.substr(at + 2);
}

bool Fits(std::string_view line, int width, WindowWrap wrap) {
    return WithoutTrailingBreaks(Wrapped(line, width, wrap)).find("\r\n") == std::string::npos;
}

// The cost of a line of the phrases [from, to) of the line, the window's
// own wrap included; negative when they cannot make one line.
// With cutEndsLine, a phrase the window must cut ends its line.
double LineCost(const std::vector<Phrase>& phrases, size_t from, size_t to, int width, WindowWrap wrap,
                bool cutEndsLine) {
    const char* begin = phrases[from].text.data();
    const std::string_view first = phrases[from].text;
    const std::string_view all(begin, static_cast<size_t>(phrases[to - 1].text.data() + phrases[to - 1].text.size() - begin));
    double cost = 0;
    size_t shown = all.size();  // what the window shows on the line's last row
    if (!Fits(all, width, wrap)) {
        // Only a phrase too long for a line may go on one anyway: the window
        // cuts it, and what follows it must fit behind its last row.
        if (Fits(first, width, wrap) || (cutEndsLine && to - from > 1)) return -1;
        const std::string rest = LastShownLine(first, width, wrap) + std::string(all.substr(first.size()));
        if (to - from > 1 && !Fits(rest, width, wrap)) return -1;
        shown = rest.size();
        cost += kCutPhraseCost;
    }
    if (3 * shown < static_cast<size_t>(width)) cost += kShortLineCost;
    if (to == phrases.size()) return cost;
    const int room = std::max(0, width - static_cast<int>(shown));
    return cost + static_cast<double>(kRoomCost) * room / width + QualityCost(phrases[to - 1].end);
}

// The line broken where its lines cost least together: the room they leave,
// the quality of each break, a last line left nearly empty.
std::string BreakLine(std::string_view line, int width, WindowWrap wrap, const std::vector<std::string_view>& names,
                      bool cutEndsLine) {
    if (Fits(line, width, wrap)) return std::string(line);
    const std::vector<Phrase> phrases = Phrases(line, names);
    const size_t n = phrases.size();
    // best[i]: the cheapest way to lay out the first i phrases, the last of
    // them ending a line; from[i]: where that line starts.
    std::vector<double> best(n + 1, -1);
    std::vector<size_t> from(n + 1, 0);
    best[0] = 0;
    for (size_t i = 1; i <= n; ++i)
        for (size_t j = 0; j < i; ++j) {
            if (best[j] < 0) continue;
            const double cost = LineCost(phrases, j, i, width, wrap, cutEndsLine);
            if (cost < 0) continue;
            if (best[i] < 0 || best[j] + cost < best[i]) {
                best[i] = best[j] + cost;
                from[i] = j;
            }
        }
    std::vector<size_t> ends;
    for (size_t i = n; i > 0; i = from[i]) ends.push_back(i);
    std::string out;
    size_t start = 0;
    for (auto it = ends.rbegin(); it != ends.rend(); ++it) {
        for (size_t k = start; k < *it; ++k) out += phrases[k].text;
        if (*it != n) out += "\r\n";
        start = *it;
    }
    return out;
}

size_t CountBreaks(std::string_view text) {
    text = WithoutTrailingBreaks(text);
    size_t n = 0;
    for (size_t at = text.find("\r\n"); at != std::string_view::npos; at = text.find("\r\n", at + 2)) ++n;
    return n;
}

bool WindowAddsBreaks(const std::string& text, int size) {
    return CountBreaks(MessageWindowText(text.c_str(), size)) != CountBreaks(text);
}

std::string Break(std::string_view text, int width, WindowWrap wrap, const std::vector<std::string_view>& names,
                  bool cutEndsLine) {
    text = text.substr(0, text.find('\0'));
    if (width <= 0) return std::string(text);
    std::string out;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find("\r\n", start);
        out += BreakLine(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start),
                         width, wrap, names, cutEndsLine);
        if (end == std::string_view::npos) break;
        out += "\r\n";
        start = end + 2;
    }
    return out;
}

}  // namespace

std::string BreakAtPhrases(std::string_view text, int width, WindowWrap wrap,
                           const std::vector<std::string_view>& names) {
    return Break(text, width, wrap, names, false);
}

std::string LaidOutForMessage(std::string_view text, int size, const std::vector<std::string_view>& names) {
    const std::string whole(text.substr(0, text.find('\0')));
    if (!WindowAddsBreaks(whole, size)) return whole;
    // The window chooses its size from the text as it is given; the layout
    // only moves that window's breaks to phrases. A layout the window would
    // draw at another size (its breaks lengthen the text and may add a
    // line), or on more pages, is not taken: the window then wraps the text
    // itself.
    const int drawn = MessageWindowSizeFor(whole.c_str(), size);
    const int width = MessageWindowWrapBytes(whole.c_str(), size);
    const int pages = MessageWindowPageCount(whole.c_str(), size);
    std::string best;
    int bestLines = 0;
    for (bool cutEndsLine : {false, true}) {
        std::string laidOut = Break(whole, width, WindowWrap::kKeepingClosingMarks, names, cutEndsLine);
        if (MessageWindowSizeFor(laidOut.c_str(), size) != drawn || MessageWindowPageCount(laidOut.c_str(), size) > pages)
            continue;
        // The fewer lines. Whether the window must still cut a phrase is
        // the same for both: both lay out the same phrases at the same
        // width, and only a phrase longer than a line goes on a line it
        // does not fit.
        const int lines = CountTextLines(MessageWindowText(laidOut.c_str(), size).c_str());
        if (best.empty() || lines < bestLines) {
            best = std::move(laidOut);
            bestLines = lines;
        }
    }
    return best.empty() ? whole : best;
}

std::string SpeakerSelfWord(const CharaRecord* speaker) {
    if (!speaker) return {};
    const char* word = GetSpeechWord(GetSpeechStyle(speaker), kFirstPersonMark);
    return word ? word : "";
}

std::string SpokenLine(const CharaRecord* speaker, std::string_view text, const char* name) {
    // The name may be the shared speech buffer that SpeechTextFor replaces.
    const std::string nameCopy = name ? name : "";
    const std::string source(text.substr(0, text.find('\0')));
    std::string line = source;
    if (speaker) {
        const char* spoken = SpeechTextFor(speaker, source.c_str());
        line = spoken ? spoken : "";
        FreeSpeechText();
    }
    if (name) {
        char* heap = NewHeapText(line);
        ReplaceMarkInText(std::strlen(heap), &heap, "●", nameCopy.c_str());
        line = heap;
        delete[] heap;
    }
    // A line that holds nothing of the moment is shown as the window wraps it.
    if (line == source) return line;
    const std::string speakerName = speaker ? std::string(Cp932FieldText(speaker->personalName, kCharaNameSize)) : "";
    return LaidOutForMessage(line, MESSAGE_SIZE_AUTO,
                             {speakerName, nameCopy, GetSpeechWord(1, kLeaderNameMark), SpeakerSelfWord(speaker)});
}
