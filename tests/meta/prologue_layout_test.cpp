// The prologue as its screen shows it: broken into lines of 48 bytes (a
// closing mark kept on its line may hang past them), at phrases where a
// line would not fit, and never inside a name the prologue put in. Before,
// "…海に浮かぶ幻の / 国ノルディア王国。" parted the land's name from its
// "幻の".
#include <gtest/gtest.h>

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
