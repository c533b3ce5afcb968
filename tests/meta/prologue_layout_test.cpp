// The prologue as its screen shows it: broken into lines of 48 bytes (a
// closing mark kept on its line may hang past them), at phrases where a
// line would not fit, and never inside a name the prologue put in. Before,
// "…海に浮かぶ幻の / 国ノルディア王国。" parted the land's name from its
// "幻の".
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gamedata/roster.h"
#include "meta/opening.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"
#include "worldgen/place_records.h"
#include "worldgen/prologue.h"
#include "worldgen/scenario.h"
#include "worldgen/world_fixture.h"
#include "worldgen/world_generator.h"
#include "worldgen/world_map.h"

namespace {

constexpr int kCodesPerScenario = 12;
constexpr int kDrawsPerWorld = 4;
constexpr char kLongestHero[] = "アレクサンドリアナ";

std::string Lines(std::string text) {
    text = Cp932ToUtf8(text);
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n")) text.replace(at, 2, " / ");
    return text;
}

// The island sentence of a world whose open sea is "トキュル海沿岸" and whose
// name is "アディミフィナ王国": 54 bytes, so two lines. Its phrases are
// "　ここは、" (10 bytes), "トキュル海に" (12) and "浮かぶ幻の国アディミフィナ王国。"
// (32): the land's name with its "幻の国" (or "幻の島") is one name. A break
// after "トキュル海に" (22 bytes) costs 30 × 26 / 48 + 25 = 41.25; after the
// comma (10) 30 × 38 / 48 + 5 and 40 for a line so short, 68.75. Were "幻の"
// no part of the name, a break after it (32 bytes) would cost 10 + 25 = 35
// and win.
TEST(PrologueLayout, TheIslandSentenceKeepsTheLandsNameWithItsPhantomWord) {
    WorldMap map;
    StoreCp932Field(map.rec.mapName, sizeof map.rec.mapName, "アディミフィナ王国");
    StoreCp932Field(map.rec.landNames[3], sizeof map.rec.landNames[3], "トキュル海沿岸");
    PutWorldMapSlot(0, map);
    const struct {
        const char* text;
        const char* shown;
    } kCases[] = {
        {"　ここは、トキュル海に浮かぶ幻の国アディミフィナ王国。", "　ここは、トキュル海に\r\n浮かぶ幻の国アディミフィナ王国。"},
        {"　ここは、トキュル海に浮かぶ幻の島アディミフィナ王国。", "　ここは、トキュル海に\r\n浮かぶ幻の島アディミフィナ王国。"},
    };
    for (const auto& c : kCases) EXPECT_EQ(Lines(PrologueTextAsShown(c.text)), Lines(c.shown));
    FreeGeneratedWorlds();
}

// The castle's, a land's as the geography sentence writes it and the hero's
// names, each holding a place where a phrase could end, so that only its
// being a name keeps it whole. Worked out at 48 bytes a line: a line's room
// costs 30 × room / 48 (none for the last line), a break 5 after a comma,
// 25 between phrases, 45 between a word and the noun it tells of; a line
// under 16 bytes 40 more. (The sea's name needs no case: the island
// sentence starts its line, and "…海に" always ends within it, a better
// break than any inside the name.)
TEST(PrologueLayout, TheNamesItPutsInStayWhole) {
    WorldMap map;
    StoreCp932Field(map.rec.mapName, sizeof map.rec.mapName, "星降る谷のルーン王国");
    StoreCp932Field(map.rec.landNames[3], sizeof map.rec.landNames[3], "トキュル海沿岸");
    StoreCp932Field(map.rec.landNames[5], sizeof map.rec.landNames[5], "ヴァルディス山塊");
    StoreCp932Field(map.rec.landNames[6], sizeof map.rec.landNames[6], "星の湖畔");
    PutWorldMapSlot(0, map);
    char savedCastle[sizeof gWorld.head.castleName];
    std::memcpy(savedCastle, gWorld.head.castleName, sizeof savedCastle);
    StoreCp932Field(gWorld.head.castleName, sizeof gWorld.head.castleName, "星降る谷のルーン城");
    AllocRoster();
    StoreCp932Field(GetRosterChara(0)->personalName, sizeof GetRosterChara(0)->personalName, "みか太郎");
    const struct {
        const char* what;
        const char* text;
        const char* shown;
    } kCases[] = {
        // 90 bytes, the name at bytes 30-48. Whole, it leaves no two lines
        // (after "現した", 30, the rest is 60); after the comma (20) 30 × 28
        // / 48 + 5 = 22.5, then after "尖塔に、" (38) 6.25 + 5: 33.75. A
        // break after "星降る谷の" (40) would cost 5 + 25 = 30 with the rest
        // (50, its "。" hanging) on one line.
        {"the castle's", "　朝霧の切れ間から、姿を現した星降る谷のルーン城の尖塔に、朝陽が銀色の光をさしのべていた。",
         "　朝霧の切れ間から、\r\n姿を現した星降る谷のルーン城の尖塔に、\r\n朝陽が銀色の光をさしのべていた。"},
        // 90 bytes, "星の湖" at 42-48. After "中央に" (42) 3.75 + 25 = 28.75 and
        // the rest (48) on one line; after the comma (36) 7.5 + 5, then
        // after "名は、" (32) 10 + 5: 27.5. A break after "星の" (46) would
        // cost 1.25 + 25 = 26.25 with the rest (44) on one line.
        {"a land's as written", "　北西にヴァルディス山塊の峰を頂き、中央に星の湖を育むこの地の名は、星降る谷のルーン王国。",
         "　北西にヴァルディス山塊の峰を頂き、\r\n中央に星の湖を育むこの地の名は、\r\n星降る谷のルーン王国。"},
        // A line of a scenario's introduction, 82 bytes, the name at 42-50.
        // After "した" (34, before a kanji) 8.75 + 45 = 53.75 and the rest
        // (48) on one line; after the comma (16) 20 + 5, then after "は、"
        // (38) 6.25 + 5: 36.25. A break after "みか" (46) would cost 1.25
        // + 25 = 26.25 with the rest (36) on one line.
        {"the hero's", "長い旅の果てに、伝説の剣を手にした若き勇者みか太郎は、ついに魔王の城へと向かった。",
         "長い旅の果てに、\r\n伝説の剣を手にした若き勇者みか太郎は、\r\nついに魔王の城へと向かった。"},
    };
    for (const auto& c : kCases) EXPECT_EQ(Lines(PrologueTextAsShown(c.text)), Lines(c.shown)) << c.what;
    FreeRoster();
    std::memcpy(gWorld.head.castleName, savedCastle, sizeof savedCastle);
    FreeGeneratedWorlds();
}

// The prologue of every sample scenario, composed for its first world over
// codes of each scenario with the hero's name at its longest (nine
// characters): every line stays within the 48 bytes.
TEST(PrologueLayout, EveryLineOfTheSampleProloguesStaysWithinItsWidth) {
    AllocRoster();
    StoreCp932Field(GetRosterChara(0)->personalName, sizeof GetRosterChara(0)->personalName, kLongestHero);
    GameRand codes(20260);
    int islands = 0;
    for (int scenario = 0; scenario < 3; ++scenario)
        for (int c = 0; c < kCodesPerScenario; ++c) {
            const WorldBuildRequest request = SweepRequest(scenario, 2, codes);
            ASSERT_TRUE(BuildSample(request));
            CopyWorldMapToSlot(0);
            for (int draw = 0; draw < kDrawsPerWorld; ++draw) {
                SRand(static_cast<uint32_t>(7 * draw + c + 1));
                std::string text = ComposePrologueText(gScenario.intro);
                for (size_t at = text.find("★"); at != std::string::npos; at = text.find("★"))
                    text.replace(at, 2, kLongestHero);
                islands += text.find("幻の") != std::string::npos;
                const std::string shown = PrologueTextAsShown(text);
                SCOPED_TRACE("scenario " + std::to_string(scenario) + ": " + Lines(shown));
                for (size_t start = 0, end; start < shown.size(); start = end + 2) {
                    end = shown.find("\r\n", start);
                    if (end == std::string::npos) end = shown.size();
                    std::string line = shown.substr(start, end - start);
                    for (const char* mark : {"。", "、", "！", "？", "」", "』", "）"})
                        if (line.ends_with(mark)) line.resize(line.size() - 2);
                    EXPECT_LE(line.size(), 48u) << Cp932ToUtf8(line);
                }
            }
        }
    EXPECT_GT(islands, 0) << "no island sentence was drawn";
    FreeRoster();
    FreeGeneratedWorlds();
}

}  // namespace
