#include "worldgen/katakana_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "platform/game_rand.h"

namespace {

std::vector<std::string> Characters(const std::string& name) {
    std::vector<std::string> out;
    for (size_t i = 0; i + 1 < name.size(); i += 2) out.push_back(name.substr(i, 2));
    return out;
}

std::set<std::string> Set(const char* text) {
    std::set<std::string> out;
    for (const std::string& c : Characters(text)) out.insert(c);
    return out;
}

const std::string kLong = "ー";
const std::string kN = "ン";

struct ModeCase {
    int mode;
    const char* allowed;           // every character a name of the mode may hold
    const char* lastSyllables;     // what a last-position syllable may be
};

// Thousands of names of every length: the rules hold for each.
TEST(RandomKatakanaNames, KeepTheirRulesInBothModes) {
    const ModeCase cases[] = {
        {0, "クギキガカオエウイゼセスコニドトデテダミマペプビパロレルリラムンーファォィディトゥドヴェシジキャリュ",
         "クギキガカオエウイゼセスコニドトデテダミマペプビパロレルリラムン"},
        {1, "アニナミマビロレルリラムンーファォィディ", "アニナミマラムン"},
    };
    for (const ModeCase& c : cases) {
        const std::set<std::string> allowed = Set(c.allowed);
        const std::set<std::string> lastSyllables = Set(c.lastSyllables);
        const std::set<std::string> soundEnds = Set("ァォィゥェャュ");
        SRand(12345u + static_cast<uint32_t>(c.mode));
        for (int round = 0; round < 400; ++round) {
            for (int n = 1; n <= 9; ++n) {
                const std::string name = MakeRandomKatakanaName(c.mode, n);
                const std::vector<std::string> chars = Characters(name);
                ASSERT_EQ(chars.size(), static_cast<size_t>(n));
                const std::string shown = Cp932ToUtf8(name);
                EXPECT_NE(chars[0], kN) << shown;
                EXPECT_NE(chars[0], kLong) << shown;
                for (size_t i = 0; i < chars.size(); ++i) {
                    EXPECT_TRUE(allowed.count(chars[i])) << "mode " << c.mode << ": " << shown;
                    if (i == 0) continue;
                    // Only a two-character sound (whose second half is a
                    // small kana) may begin with the character before it.
                    if (chars[i] == chars[i - 1]) {
                        EXPECT_TRUE(c.mode == 0 && i + 1 < chars.size() && soundEnds.count(chars[i + 1]))
                            << "doubled: " << shown;
                    }
                    if (chars[i] == kLong) {
                        EXPECT_TRUE(chars[i - 1] != kLong && chars[i - 1] != kN) << shown;
                    }
                    if (chars[i] == kN) {
                        EXPECT_TRUE(chars[i - 1] != std::string("ウ") && chars[i - 1] != std::string("マ")) << shown;
                    }
                }
                if (n == 1) {
                    EXPECT_TRUE(lastSyllables.count(chars[0])) << "a one-character name is a syllable: " << shown;
                }
                const std::string& last = chars.back();
                if (c.mode == 1 && last != kLong && !soundEnds.count(last)) {
                    EXPECT_TRUE(lastSyllables.count(last)) << "mode 1 ends on " << shown;
                }
            }
        }
    }
}

// The names are part of every world a seed code builds: the same stream
// position gives the same name, the two modes differ, and a mode above 1
// counts as mode 0.
TEST(RandomKatakanaNames, AreFixedByTheStreamPosition) {
    SRand(77);
    const std::string a = MakeRandomKatakanaName(1, 7);
    const uint32_t after = gGameRand.State();
    SRand(77);
    EXPECT_EQ(MakeRandomKatakanaName(1, 7), a);
    EXPECT_EQ(gGameRand.State(), after);
    SRand(77);
    const std::string place = MakeRandomKatakanaName(0, 7);
    SRand(77);
    EXPECT_EQ(MakeRandomKatakanaName(5, 7), place);
    EXPECT_EQ(MakeRandomKatakanaName(1, 0), "");
    // Golden names: a change in the draw order changes every world.
    SRand(1);
    EXPECT_EQ(MakeRandomKatakanaName(1, 7), std::string("フィンディラン"));
    EXPECT_EQ(MakeRandomKatakanaName(0, 5), std::string("ペビクデパ"));
}

// A sound is written as drawn, even after its own first character. From
// seed 1002, a place name of three: position 0 draws 3310 (% 100 = 10, no
// sound), row 29718 % 6 = 0 and column 29810 % 16 = 2, allowed: キ; position
// 1 draws 29397 (% 100 = 97 > 75, a sound) and 22138 % 16 = 10: キャ.
TEST(RandomKatakanaNames, ASoundMayFollowItsOwnFirstCharacter) {
    SRand(1002);
    EXPECT_EQ(MakeRandomKatakanaName(0, 3), std::string("キキャ"));
    GameRand probe(1002);
    probe.Skip(5);
    EXPECT_EQ(Rand(), probe.Next());
}

TEST(RandomKatakanaNames, WriteExactlyTheirCharactersAndNoTerminator) {
    char buffer[16];
    std::fill(std::begin(buffer), std::end(buffer), 'x');
    SRand(5);
    BuildRandomKatakanaName(buffer, 1, 3);
    for (int i = 0; i < 6; i += 2) EXPECT_TRUE(IsCp932LeadByte(static_cast<uint8_t>(buffer[i])));
    for (int i = 6; i < 16; ++i) EXPECT_EQ(buffer[i], 'x');
}

}  // namespace
