// The rule of where a composed text's lines break: at phrase boundaries,
// only where a line would not fit the window's width, so that the window's
// byte wrap adds no break of its own. The expectations are laid out by hand
// from that rule.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "gamedata/chara.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "platform/cp932.h"
#include "platform/word_wrap.h"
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

// Where the costs of the rule decide between two layouts, worked out by hand
// at 40 bytes a line (a line's room costs 30 hundredths × room / 40, none
// for the last line; a break 0 after a full stop, 5 after a comma, 25
// between phrases; 40 more for a line under 40 / 3 bytes).
TEST(PhraseBreaks, TheCostsOfShortLinesAndCommasDecideBetweenLayouts) {
    const struct {
        const char* text;
        const char* laidOut;
    } kCases[] = {
        // A word left alone on the last line: after the full stop at 38 bytes
        // 1.5 + 0, and "急げ！" (6 bytes, a line so short) 40 more: 41.5.
        // After the comma at 14 bytes 19.5 + 5 = 24.5, the rest (30 bytes) a
        // last line of its own; after "山へ" (28) 9 + 25 = 34, "北の" (24)
        // 12 + 25 = 37. Without the cost of a short line the full stop would
        // win at 1.5.
        {"地図を頼りに、一行は北の山へ向かった。急げ！", "地図を頼りに、\r\n一行は北の山へ向かった。急げ！"},
        // A comma three characters after a full stop: after "だった。" (20
        // bytes) 15 + 0 = 15; after "でも、" (26) 10.5 + 5 = 15.5. Were a
        // comma as good a break as a full stop, "でも、" would end the line
        // at 10.5.
        {"宝箱は空っぽだった。でも、まだ先に何かありそうだ。", "宝箱は空っぽだった。\r\nでも、まだ先に何かありそうだ。"},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(Shown(BreakAtPhrases(c.text, 40, WindowWrap::kKeepingClosingMarks)), Shown(c.laidOut))
            << Cp932ToUtf8(c.text);
        EXPECT_EQ(Shown(BreakAtPhrases(c.text, 40, WindowWrap::kBytes)), Shown(c.laidOut)) << Cp932ToUtf8(c.text);
    }
}

// No layout adds a line with nothing on it: where a layout's break falls at
// the end of a line the window fills (a full line, a closing mark hanging
// past it, a phrase the window must cut), the window finds the break there
// and adds none of its own; a text's own empty line stays, the only one
// (the find's "…は、\r\n\r\n…を手に入れた。" is written so).
TEST(PhraseBreaks, NoLayoutAddsAnEmptyLine) {
    const struct {
        const char* text;
        int width;
        WindowWrap wrap;
    } kCases[] = {
        {"ああ、ゆうしゃの剣を授けよう。", 20, WindowWrap::kBytes},                  // a full first line
        {"ああ、ゆうしゃの剣を授けよう。", 20, WindowWrap::kKeepingClosingMarks},
        {"アディミフィナ王国にて、健在。", 22, WindowWrap::kKeepingClosingMarks},  // "、" hangs past 22
        {"アイウエオカキクケコサシスセソ、健在。", 10, WindowWrap::kBytes},          // cut at 10 and 20
        {"Ｌｉｎａは、\r\n\r\n千里眼を手に入れた。", 12, WindowWrap::kKeepingClosingMarks},
        {"Ｌｉｎａは、\r\n\r\n千里眼を手に入れた。", 20, WindowWrap::kBytes},
    };
    auto emptyLines = [](std::string text) {
        while (text.ends_with("\r\n")) text.resize(text.size() - 2);
        int n = 0;
        for (size_t at = text.find("\r\n\r\n"); at != std::string::npos; at = text.find("\r\n\r\n", at + 2)) ++n;
        return n;
    };
    for (const auto& c : kCases) {
        const std::string laidOut = BreakAtPhrases(c.text, c.width, c.wrap);
        const std::string shown =
            c.wrap == WindowWrap::kBytes ? WrapTextString(laidOut, c.width) : WrapTextKeepingClosingMarks(laidOut, c.width);
        EXPECT_EQ(emptyLines(shown), emptyLines(c.text)) << Shown(shown);
    }
    for (const char* text : {"Ｌｉｎａは、\r\n\r\n千里眼を手に入れた。", "ああ、ゆうしゃの剣を授けよう。"}) {
        const std::string laidOut = LaidOutForMessage(text);
        EXPECT_EQ(emptyLines(MessageWindowText(laidOut.c_str(), MESSAGE_SIZE_AUTO)), emptyLines(text)) << Shown(laidOut);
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

// A window of a requested size draws it unpromoted, two lines a page: the
// laid-out text is kept only when that window shows it on no more pages.
// Medium, 40-byte lines: "…に" (32 bytes), "…に" (32), "…。" (16) wrap as
// 40 + 40, one page; at the phrases they take 32, 32 and 16, two pages: the
// text stays as it is. Small, 20-byte lines: three phrases of 16 bytes and
// one of 12 wrap as 20 + 20 + 20, two pages; at the phrases four lines, two
// pages too: laid out. (The page count of the text alone promotes a small or
// medium size of three lines; counted so, the first was laid out onto two
// pages and the second left to the wrap.)
TEST(PhraseBreaks, ARequestedSizeKeepsItsPages) {
    const std::string k7 = "アイウエオカキ", k15 = "アイウエオカキクケコアイウエオ";
    const struct {
        int size;
        std::string text, laidOut;
    } kCases[] = {
        {MESSAGE_SIZE_MEDIUM, k15 + "に" + k15 + "に" + k7 + "。", k15 + "に" + k15 + "に" + k7 + "。"},
        {MESSAGE_SIZE_SMALL, k7 + "に" + k7 + "に" + k7 + "に" + "アイウエオ。",
         k7 + "に\r\n" + k7 + "に\r\n" + k7 + "に\r\n" + "アイウエオ。"},
    };
    for (const auto& c : kCases) {
        const std::string laidOut = LaidOutForMessage(c.text, c.size);
        EXPECT_EQ(Shown(laidOut), Shown(c.laidOut)) << "size " << c.size;
        EXPECT_EQ(CountTextLines(MessageWindowText(laidOut.c_str(), c.size).c_str()), c.size == MESSAGE_SIZE_MEDIUM ? 2 : 4)
            << "size " << c.size;
    }
}

// A phrase longer than a line: the window cuts it, and what follows may go
// on its last row, or start a line of its own. 132 bytes: the large
// window's 58-byte lines. The phrase "アイウ…スに" (88 bytes) fills a row and
// leaves 30 on its last; "タチ…ネ、" is 20, "ハヒ…ヤ。" 24. Behind the cut
// phrase: a room of 8 and a comma, 30 × 8 / 58 + 5 = 9.14; ending its line
// there: a room of 28 and a break between phrases, 30 × 28 / 58 + 25 =
// 39.48; the last line costs nothing either way. Both take three lines (58,
// 50 and 24 bytes; 58, 30 and 44): of two layouts on as many lines, the one
// whose words follow the cut phrase stays.
TEST(PhraseBreaks, WordsMayFollowAPhraseTheWindowMustCut) {
    const std::string cut = "アイウエオカキクケコアイウエオカキクケコアイウエオカキクケコアイウエオカキクケコサシスに";
    const std::string behind = "タチツテトナニヌネ、";
    const std::string next = "ハヒフヘホマミムメモヤ。";
    const std::string laidOut = LaidOutForMessage(cut + behind + next);
    EXPECT_EQ(Shown(laidOut), Shown(cut + behind + "\r\n" + next));
    EXPECT_EQ(MessageWindowSizeFor(laidOut.c_str(), MESSAGE_SIZE_AUTO), MESSAGE_SIZE_LARGE);
    EXPECT_EQ(CountTextLines(MessageWindowText(laidOut.c_str(), MESSAGE_SIZE_AUTO).c_str()), 3);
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

// A line as a speaker says it: laid out at its phrases only when the
// speaker's words or a name went into it; a line that comes out as it was
// given holds nothing of the moment and is left to the window's own wrap
// (this one's, at 20 bytes: "俺も一緒に冒険したい / ぜ！").
TEST(PhraseBreaks, ASpokenLineIsLaidOutOnlyWhenTheMomentWentIntoIt) {
    AllocRoster();
    ResetParty();
    // An elder (manner of speech 3): ① わし, ② ぞ.
    CharaRecord* elder = GetRosterChara(1);
    elder->templ.speechKind = SPEECH_SPEAKS;
    elder->templ.gender = GENDER_MALE;
    elder->templ.traits = TRAIT_ELDER;
    const struct {
        const char* what;
        const CharaRecord* speaker;
        const char* text;
        const char* name;
        const char* shown;
    } kCases[] = {
        {"a fixed line", nullptr, "俺も一緒に冒険したいぜ！", nullptr, "俺も一緒に冒険したいぜ！"},
        {"a fixed line, with a speaker and a name that it has no place for", elder, "俺も一緒に冒険したいぜ！",
         "Ｓｏｒａ", "俺も一緒に冒険したいぜ！"},
        // 56 bytes, the medium window: after the comma at 32 of 40 bytes.
        {"a name", nullptr, "邪悪な影をも凌ぐ熟達した技巧を、●に授けたまえ…。", "Ｓｏｒａ",
         "邪悪な影をも凌ぐ熟達した技巧を、\r\nＳｏｒａに授けたまえ…。"},
        // "わしはこのままでいいぞ。", 24 bytes: the small window's 20; the
        // speaker's word for himself ends a phrase with its particle.
        {"the speaker's words", elder, "①はこのままでいい②。", nullptr, "わしは\r\nこのままでいいぞ。"},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(Shown(SpokenLine(c.speaker, c.text, c.name)), Shown(c.shown)) << c.what;
    }
    ResetParty();
    FreeRoster();
}

}  // namespace
