// The rule of where a composed text's lines break: at phrase boundaries,
// only where a line would not fit the window's width, so that the window's
// byte wrap adds no break of its own. The expectations are laid out by hand
// from that rule.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/cp932.h"
#include "ui/message_window.h"
#include "ui/phrase_breaks.h"

namespace {

std::string Shown(const std::string& cp932) {
    std::string text = Cp932ToUtf8(cp932);
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n")) text.replace(at, 2, " / ");
    return text;
}

TEST(PhraseBreaks, LinesBreakAtPhrasesOnlyWhereTheyWouldNotFit) {
    const struct {
        const char* text;
        int width;
        WindowWrap wrap;
        std::initializer_list<std::string_view> names;
        const char* laidOut;
    } kCases[] = {
        // A line that fits keeps its one line.
        {"ゆうしゃの旅が始まった。", 48, WindowWrap::kBytes, {}, "ゆうしゃの旅が始まった。"},
        // A recruit's balloon of 20 bytes: the wrap would leave "ぜ！" alone.
        {"俺も一緒に冒険したいぜ！", 20, WindowWrap::kKeepingClosingMarks, {}, "俺も一緒に\r\n冒険したいぜ！"},
        // A katakana word's の holds to the word after it: a place's name
        // stays whole ("パ / ームスキウの迷宮" was the wrap's) ...
        {"パームスキウの迷宮を発見したぞ！", 20, WindowWrap::kKeepingClosingMarks, {},
         "パームスキウの迷宮を\r\n発見したぞ！"},
        // ... unless the lines cost less so: a break between phrases at 10 of
        // 30 bytes costs 30 × 20 / 30 + 25 = 45, at the の (24 bytes) 6 + 70
        // and 40 for the short last line; at 18 of 20 bytes 3 + 70 = 73, at 4
        // of 20 with a third line 24 + 25 + 40 for a line so short + 25.
        {"古い地図にパームスキウの迷宮跡。", 30, WindowWrap::kBytes, {}, "古い地図に\r\nパームスキウの迷宮跡。"},
        {"私はパームスキウの迷宮を発見した", 20, WindowWrap::kKeepingClosingMarks, {}, "私はパームスキウの\r\n迷宮を発見した"},
        {"パームスキウの迷宮を", 16, WindowWrap::kKeepingClosingMarks, {}, "パームスキウの\r\n迷宮を"},
        // After the comma; the card's width holds "、" hanging.
        {"アディミフィナ王国にて、健在。", 26, WindowWrap::kKeepingClosingMarks, {}, "アディミフィナ王国にて、\r\n健在。"},
        // After the comma at 32 of 40 bytes (6 + 5) rather than the particle
        // at 36 (3 + 25) ...
        {"邪悪な影をも凌ぐ熟達した技巧を、アに授けたまえ…。", 40, WindowWrap::kKeepingClosingMarks, {},
         "邪悪な影をも凌ぐ熟達した技巧を、\r\nアに授けたまえ…。"},
        // ... but a full line (0 + 25) rather than the comma at 6 of 20 bytes
        // and two more lines (21 + 5 + 40 for a line so short + 9 + 25).
        {"ああ、ゆうしゃの剣を授けよう。", 20, WindowWrap::kKeepingClosingMarks, {}, "ああ、ゆうしゃの剣を\r\n授けよう。"},
        // A name given is never broken, and starts a phrase after a particle.
        {"剣をみか太郎に授けよう。", 12, WindowWrap::kBytes, {"みか太郎"}, "剣を\r\nみか太郎に\r\n授けよう。"},
        {"剣をみか太郎に授けよう。", 12, WindowWrap::kBytes, {}, "剣をみか\r\n太郎に\r\n授けよう。"},
        // The particle after a name, or after the speaker's word for itself,
        // ends a phrase even before kana.
        {"わしはこのままでいいぞ。", 20, WindowWrap::kKeepingClosingMarks, {"わし"}, "わしは\r\nこのままでいいぞ。"},
        {"老騎士　デーマーキがやられるなんて…。", 20, WindowWrap::kKeepingClosingMarks, {"老騎士　デーマーキ"},
         "老騎士　デーマーキが\r\nやられるなんて…。"},
        // The text's own breaks stay and start the count again.
        {"城下の町で、\r\n人々の噂が耳に入ってきた。", 20, WindowWrap::kKeepingClosingMarks, {},
         "城下の町で、\r\n人々の噂が耳に\r\n入ってきた。"},
        // A phrase longer than a line is left to the window's wrap.
        {"アイウエオカキクケコ", 10, WindowWrap::kBytes, {}, "アイウエオカキクケコ"},
        // The window that does not keep closing marks: the phrase with its
        // "、" is longer than a line, so the wrap must cut it.
        {"アディミフィナ王国にて、健在。", 22, WindowWrap::kBytes, {}, "アディミフィナ王国にて、健在。"},
        // Numbers and single-byte text count a byte a character.
        {"宿代は120Ｇだ。泊まっていくかい？", 20, WindowWrap::kBytes, {}, "宿代は120Ｇだ。\r\n泊まっていくかい？"},
    };
    for (const auto& c : kCases) {
        const std::string laidOut = BreakAtPhrases(c.text, c.width, c.wrap, c.names);
        EXPECT_EQ(Shown(laidOut), Shown(c.laidOut)) << Cp932ToUtf8(c.text) << " at " << c.width;
    }
}

// The message window's size grows with the text: the text is laid out for
// the width the window then draws with, and the window adds no break.
TEST(PhraseBreaks, AMessageIsLaidOutForTheWindowThatShowsIt) {
    const struct {
        const char* text;
        const char* laidOut;
    } kCases[] = {
        // 56 bytes: the medium window's 40-byte lines; its wrap made
        // "…技巧を、Ｓｏｒａ / に授けたまえ…。".
        {"邪悪な影をも凌ぐ熟達した技巧を、Ｓｏｒａに授けたまえ…。",
         "邪悪な影をも凌ぐ熟達した技巧を、\r\nＳｏｒａに授けたまえ…。"},
        // 24 bytes: the small window's 20-byte lines.
        {"俺も一緒に冒険したいぜ！", "俺も一緒に\r\n冒険したいぜ！"},
        // What the window shows whole stays as it is.
        {"助かったぞ。", "助かったぞ。"},
        {"城下の町で、\r\n人々の噂が耳に入ってきた。", "城下の町で、\r\n人々の噂が耳に入ってきた。"},
    };
    for (const auto& c : kCases) {
        const std::string laidOut = LaidOutForMessage(c.text);
        EXPECT_EQ(Shown(laidOut), Shown(c.laidOut)) << Cp932ToUtf8(c.text);
        EXPECT_EQ(Shown(MessageWindowText(laidOut.c_str(), MESSAGE_SIZE_AUTO)), Shown(laidOut)) << Cp932ToUtf8(c.text);
    }
}

// The window keeps the size its rule chooses from the text as given: 30
// bytes are 40 or fewer, so the small window, and its 20-byte wrap gives two
// lines, so no promotion. Every layout at 20 bytes needs a third line
// ("何だ！" / "このばばあうさん臭いぜ！", 24 bytes, which the window would cut),
// and the window would then draw the medium size: the text stays as it is,
// for the small window's own wrap. Before, it was laid out for the medium
// window.
TEST(PhraseBreaks, AMessageKeepsTheSizeItsRuleChoosesFromTheText) {
    const char* text = "何だ！このばばあうさん臭いぜ！";
    const std::string laidOut = LaidOutForMessage(text);
    EXPECT_EQ(Shown(laidOut), Shown(text));
    EXPECT_EQ(MessageWindowSizeFor(laidOut.c_str(), MESSAGE_SIZE_AUTO), MESSAGE_SIZE_SMALL);
}

}  // namespace
