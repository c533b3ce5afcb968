// The prologue of every sample scenario, composed for its first world over
// codes of each scenario, with the hero's name at its longest (nine
// characters), as the prologue shows it: no line breaks inside a name the
// prologue put in (the castle's, the land's, which the island sentence calls
// "幻の島" or "幻の国" + the name, the lands' as the geography sentence
// writes them, the sea's, the hero's), and every line stays within the
// prologue's 48 bytes (a closing mark kept on its line may hang past them).
// Before, "…海に浮かぶ幻の / 国ノルディア王国。" parted the land's name from
// its "幻の".
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

std::string Field(const char* field, size_t size) { return std::string(Cp932FieldText(field, size)); }

// The names of the moment the prologue of the world 0 map puts in, written
// out from the sentences' parts: the castle, the map with and without its
// "幻の島" and "幻の国", every land as written (a last "帯" or "畔" left
// out), the sea up to its "海" with that "海".
std::vector<std::string> NamesOfTheMoment(const WorldMapRecord& map) {
    std::vector<std::string> names = {Field(gWorld.head.castleName, kPlaceNameSize), kLongestHero};
    const std::string land = Field(map.mapName, kWorldNameSize);
    names.push_back("幻の島" + land);
    names.push_back("幻の国" + land);
    for (int k = 0; k < kLandNameCount; ++k) {
        std::string name = Field(map.landNames[k], kLandNameSize);
        if (name.ends_with("帯") || name.ends_with("畔")) name.resize(name.size() - 2);
        if (!name.empty()) names.push_back(name);
    }
    std::string sea = Field(map.landNames[3], kLandNameSize);
    for (size_t i = 0; i < sea.size(); i += IsCp932LeadByte(static_cast<uint8_t>(sea[i])) ? 2 : 1)
        if (sea.compare(i, 2, "海") == 0) {
            sea.resize(i);
            break;
        }
    if (!sea.empty()) names.push_back(sea + "海");
    return names;
}

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

std::string Lines(std::string text) {
    text = Cp932ToUtf8(text);
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n")) text.replace(at, 2, " / ");
    return text;
}

TEST(PrologueLayout, NoLineBreaksInsideANameOfTheMoment) {
    AllocRoster();
    StoreCp932Field(GetRosterChara(0)->personalName, sizeof GetRosterChara(0)->personalName, kLongestHero);
    GameRand codes(20260);
    int islands = 0;
    for (int scenario = 0; scenario < 3; ++scenario)
        for (int c = 0; c < kCodesPerScenario; ++c) {
            const WorldBuildRequest request = SweepRequest(scenario, 2, codes);
            ASSERT_TRUE(BuildSample(request));
            CopyWorldMapToSlot(0);
            const std::vector<std::string> names = NamesOfTheMoment(WorldMapSlotRecord(0));
            for (int draw = 0; draw < kDrawsPerWorld; ++draw) {
                SRand(static_cast<uint32_t>(7 * draw + c + 1));
                std::string text = ComposePrologueText(gScenario.intro);
                for (size_t at = text.find("★"); at != std::string::npos; at = text.find("★"))
                    text.replace(at, 2, kLongestHero);
                islands += text.find("幻の") != std::string::npos;
                const std::string shown = PrologueTextAsShown(text);
                SCOPED_TRACE("scenario " + std::to_string(scenario) + ": " + Lines(shown));
                for (const std::string& name : names)
                    EXPECT_EQ(Count(shown, name), Count(text, name)) << "a break inside " << Cp932ToUtf8(name);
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
