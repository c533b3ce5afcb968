// The whole new-game build through its per-frame driver: the game it leaves,
// its independence from whatever else draws random numbers between frames,
// which seeds matter, the step-4 frames, a scenario that cannot be read,
// freeing, the texts written beside the slot, golden dumps and a sweep of
// codes that must all end.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "field/field_state.h"
#include "gamedata/dungeon_keys.h"
#include "gamedata/game_record.h"
#include "gamedata/item_instances.h"
#include "gamedata/roster.h"
#include "events/event_records.h"
#include "meta/new_game.h"
#include "meta/new_game_setup.h"
#include "meta/player_records.h"
#include "meta/slot_part_codecs.h"
#include "meta/system_data.h"
#include "platform/codec.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"
#include "support/test_support.h"
#include "world/game_dump.h"
#include "worldgen/dungeon_generator.h"
#include "worldgen/game_tables.h"
#include "worldgen/game_texts.h"
#include "worldgen/letters.h"
#include "worldgen/new_game_steps.h"
#include "worldgen/place_records.h"
#include "worldgen/scenario.h"
#include "worldgen/town_maps.h"
#include "worldgen/event_table.h"
#include "worldgen/world_fixture.h"
#include "worldgen/world_map.h"

namespace {

#ifdef VM5_SANITIZE_BUILD
constexpr int kSweepCodes = 2;
#else
constexpr int kSweepCodes = 200;
#endif

// One copy of the generated Data folder for the whole binary: the build reads
// its scenarios and tables and writes its texts under save/. It lies in
// memory when the machine has a memory file system: the sweep builds
// thousands of games, and each flushes a dozen texts to disk (the benchmark
// measures the build on disk).
class NewGameBuild : public testing::Test {
protected:
    static void SetUpTestSuite() {
        std::error_code error;
        if (std::filesystem::is_directory("/dev/shm", error) && access("/dev/shm", W_OK) == 0)
            setenv("VM5_TEST_TMP", "/dev/shm", 1);
        dir_ = new TempDir;
        std::filesystem::copy(VM5_GENERATED_DATA, *dir_ / "Data", std::filesystem::copy_options::recursive, error);
        ASSERT_FALSE(error) << error.message();
        root_ = new ScopedGameRoot(dir_->Path());
        LoadGameTables();
    }
    static void TearDownTestSuite() {
        FreeGameTables();
        delete root_;
        delete dir_;
    }
    static std::string Build(const WorldBuildRequest& r) {
        std::string error;
        EXPECT_TRUE(BuildRequestedNewGame(r, &error)) << error;
        return DumpNewGame(r);
    }
    static TempDir* dir_;
    static ScopedGameRoot* root_;
};
TempDir* NewGameBuild::dir_ = nullptr;
ScopedGameRoot* NewGameBuild::root_ = nullptr;

// The dump without the lines that name the code itself.
std::string WithoutCode(const std::string& dump) {
    std::istringstream in(dump);
    std::string line, out;
    while (std::getline(in, line))
        if (line.rfind("scenario ", 0) != 0 && line.rfind("seeds ", 0) != 0) out += line + "\n";
    return out;
}

TEST_F(NewGameBuild, FramePacingAndOtherDrawsBetweenStepsChangeNothing) {
    const WorldBuildRequest r = Request(1, 2, "5566778899");
    const std::string tight = Build(r);
    // The same build one step per frame, with other tasks drawing from the
    // game's stream between the frames and a different stream to begin with.
    ResetGameRecordDefaults();
    gGame.player = 0;
    gGame.saveSlot = 0;
    SRand(12345);
    StartNewGameBuild(r.scenario, r.difficulty, r.seeds);
    int frames = 0;
    while (gNewGameBuildStep != 0 && frames < 100000) {
        for (int k = 0; k < frames % 7; ++k) Rand();
        RunNewGameBuildStep();
        ++frames;
    }
    ASSERT_EQ(gNewGameBuildDone, 1);
    EXPECT_EQ(DumpNewGame(r), tight);
}

TEST_F(NewGameBuild, SeedsOneAndThreeAreNotReadButSeedTwoIs) {
    const std::string base = WithoutCode(Build(Request(0, 2, "1020304050")));
    EXPECT_EQ(WithoutCode(Build(Request(0, 2, "9920994050"))), base);
    EXPECT_NE(WithoutCode(Build(Request(0, 2, "1021304050"))), base);
}

TEST_F(NewGameBuild, StepFourBuildsOneDungeonPerFrameAndTheGameStandsOnTheField) {
    const WorldBuildRequest r = Request(2, 1, "3141592653");
    ResetGameRecordDefaults();
    StartNewGameBuild(r.scenario, r.difficulty, r.seeds);
    int step4Frames = 0;
    std::vector<int> steps;
    while (gNewGameBuildStep != 0) {
        const int step = gNewGameBuildStep;
        steps.push_back(step);
        if (step == 4) {
            const int before = DungeonBuildCounter();
            ++step4Frames;
            RunNewGameBuildStep();
            EXPECT_LE(DungeonBuildCounter() - before, 1);
        } else {
            RunNewGameBuildStep();
        }
        ASSERT_LT(steps.size(), 100000u);
    }
    ASSERT_EQ(gNewGameBuildDone, 1) << NewGameBuildError();
    // Every regular dungeon built, then one more call that reports it.
    const int regular = JoiningDungeonIndex();
    EXPECT_EQ(DungeonBuildCounter(), regular + 1);  // step 5 built the joining one
    EXPECT_GE(step4Frames, regular + 1);
    EXPECT_EQ(step4Frames, NewGameStepCalls(4));
    for (int s : {1, 2, 3, 5, 6, 7, 8, 9}) EXPECT_EQ(NewGameStepCalls(s), 1) << s;
    // Steps in order, each once but 4.
    for (size_t i = 1; i < steps.size(); ++i) EXPECT_TRUE(steps[i] == steps[i - 1] + 1 || (steps[i] == 4 && steps[i - 1] == 4));
    EXPECT_EQ(gCurrentScene, SCENE_FIELD);
    EXPECT_EQ(gFieldState.fieldKind, FIELD_OVERLAND);
    EXPECT_EQ(gFieldState.overlandX, gGame.startX);
    EXPECT_EQ(gFieldState.overlandY, gGame.startY);
    // World 0's tiled map is the current one, and the current world is 0.
    EXPECT_EQ(gCurrentWorld, 0);
    const WorldMap slot0 = WorldMapSlot(0);
    ASSERT_EQ(slot0.cells.size(), gWorldMap.cells.size());
    bool tiled = false;
    for (size_t i = 0; i < slot0.cells.size(); ++i) {
        ASSERT_EQ(slot0.cells[i].tile, gWorldMap.cells[i].tile) << i;
        tiled = tiled || gWorldMap.cells[i].tile != 0;
    }
    EXPECT_TRUE(tiled);
}

TEST_F(NewGameBuild, AScenarioThatCannotBeReadStopsTheBuildAndFreesIt) {
    // A game built before: the failed build must leave nothing of it.
    Build(Request(0, 1, "0123456789"));
    ASSERT_FALSE(gWorld.dungeons.empty());
    ResetGameRecordDefaults();
    const uint8_t seeds[5] = {1, 2, 3, 4, 5};
    StartNewGameBuild(42, 2, seeds);
    StderrCapture err;
    RunNewGameBuildStep();
    const std::string said = err.Take();
    EXPECT_EQ(gNewGameBuildStep, 0);
    EXPECT_EQ(gNewGameBuildDone, 0);
    EXPECT_EQ(NewGameBuildFailed(), 1);
    EXPECT_NE(NewGameBuildError().find("Sina42"), std::string::npos) << NewGameBuildError();
    EXPECT_NE(said.find("vm5: the new game cannot be built: "), std::string::npos) << said;
    EXPECT_TRUE(gWorld.dungeons.empty());
    EXPECT_TRUE(gWorldMap.cells.empty());
    EXPECT_TRUE(gScenario.texts.empty());
    // Nothing more happens on the next frames.
    RunNewGameBuildStep();
    EXPECT_EQ(gNewGameBuildStep, 0);
    // A damaged scenario file is refused the same way.
    const std::string path = *dir_ / "Data/Sina43.dat";
    std::vector<uint8_t> bytes = ReadFileBytes(*dir_ / "Data/Sina00.dat");
    bytes.resize(bytes.size() / 2);
    WriteFileBytes(path, bytes);
    StartNewGameBuild(43, 2, seeds);
    StderrCapture err2;
    RunNewGameBuildStep();
    EXPECT_EQ(NewGameBuildFailed(), 1);
    EXPECT_FALSE(err2.Take().empty());
}

TEST_F(NewGameBuild, FreeingTheWorldTwiceFreesNothingTheSecondTime) {
    Build(Request(1, 3, "2468013579"));
    const int letter = CreateLetter(1, "a", "b", "c", "d");
    ASSERT_GT(KeyCount(), 0);
    FreeWorldData();
    EXPECT_TRUE(gWorld.dungeons.empty());
    EXPECT_EQ(KeyCount(), 0);
    EXPECT_EQ(LockCount(), 0);
    EXPECT_EQ(CountItemInstances(), 0);
    EXPECT_EQ(gRoster.entries, nullptr);
    EXPECT_TRUE(gWorld.bodies.empty());
    EXPECT_TRUE(gWorld.towns.empty());
    EXPECT_TRUE(gWorldMap.cells.empty());
    EXPECT_EQ(FindLetter(letter), nullptr);
    FreeWorldData();
    EXPECT_TRUE(gWorld.dungeons.empty());
    EXPECT_EQ(WorldMapSlot(0).cells.size(), 0u);
}

// Every mark the scenario texts may hold.
const char* const kMarks[] = {"○１", "○２", "○３", "○４", "□１", "□２", "□３", "□４", "■", "△", "▽", "▲", "▼",
                              "①",   "②",   "③",   "④",   "⑤",   "⑥",   "⑦",   "⑧", "⑨", "⑩", "⑪", "⑫", "⑬"};

bool HasMarkAtCharacter(const std::string& text, const char* mark) {
    for (size_t i = 0; i < text.size();) {
        if (text.compare(i, std::strlen(mark), mark) == 0) return true;
        i += IsCp932LeadByte(static_cast<uint8_t>(text[i])) ? 2 : 1;
    }
    return false;
}

TEST_F(NewGameBuild, TheTextsBesideTheSlotAreWholeAndExpanded) {
    for (int scenario = 0; scenario < 3; ++scenario) {
        SCOPED_TRACE(scenario);
        Build(Request(scenario, 2, "1122334455"));
        ASSERT_EQ(WritePendingGameTexts(), 1);  // no slot is saved here
        ASSERT_FALSE(gScenario.texts.empty());
        for (size_t i = 0; i < gScenario.texts.size(); ++i) {
            const std::vector<uint8_t> bytes = ReadFileBytes(*dir_ / ("save/" + ScenarioTextPath(static_cast<int>(i)).substr(5)));
            ASSERT_GE(bytes.size(), 5u);
            ByteReader in(bytes);
            EXPECT_EQ(static_cast<size_t>(in.ReadI32()), bytes.size() - 4);  // length = text + NUL
            const std::string text(bytes.begin() + 4, bytes.end() - 1);
            EXPECT_EQ(bytes.back(), 0);
            for (const char* mark : kMarks) EXPECT_FALSE(HasMarkAtCharacter(text, mark)) << i << " " << mark;
            EXPECT_FALSE(HasMarkAtCharacter(text, "★")) << i;
        }
        int value = -1, length = 0;
        ASSERT_EQ(ReadPrologueValue(&value), 1);
        EXPECT_EQ(value, gScenario.prologueValue);
        EXPECT_GE(value, 0);
        EXPECT_LE(value, 2);
        ASSERT_EQ(ReadPrologueLength(&length), 1);
        std::string prologue;
        ASSERT_EQ(ReadPrologueText(length, &prologue), 1);
        EXPECT_EQ(prologue.find('\0'), prologue.size() - 1);
        for (const char* mark : kMarks) EXPECT_FALSE(HasMarkAtCharacter(prologue, mark)) << mark;
        // The intro's lines end with CR LF; an event message's "@n" would
        // show as it is.
        EXPECT_FALSE(HasMarkAtCharacter(prologue, "@"));
        EXPECT_TRUE(HasMarkAtCharacter(gScenario.intro, "★"));  // every sample names its hero
        EXPECT_TRUE(HasMarkAtCharacter(prologue, "★"));
        EXPECT_NE(prologue.find(std::string(Cp932FieldText(gWorld.head.castleName, kPlaceNameSize))), std::string::npos);
    }
}

// The events a new game begins with, and the size of the parts that save
// them.
void ExpectNewGameEvents() {
    for (int slot = 0; slot < kSideEventSlots; ++slot) {
        const SideEventSlot& s = gSideEventSlots[slot];
        ASSERT_GE(s.eventNumber, 0) << "slot " << slot;
        ASSERT_LE(s.eventNumber, 192) << "slot " << slot;
        for (int other = 0; other < slot; ++other) EXPECT_NE(gSideEventSlots[other].eventNumber, s.eventNumber);
        const int area = GetEventRecord(s.eventNumber)->steps[0].fields.areaNumber;
        EXPECT_TRUE((area >= 1 && area <= 5) || area == 21) << "event " << s.eventNumber << " area " << area;
        EXPECT_EQ(s.state, 0);
        EXPECT_EQ(s.drawCredit, slot == 0 ? 1 : 0);
    }
    for (const EventSlot& s : gEventSlots) {
        EXPECT_EQ(s.state, 1);
        EXPECT_EQ(s.cursor.step, 1);
    }
    const struct {
        void (*write)(ByteWriter*);
        size_t size;
    } parts[] = {{WritePart01, 79349}, {WritePart18, 607}, {WritePart27, 258473}};
    for (const auto& part : parts) {
        ByteWriter out;
        part.write(&out);
        EXPECT_EQ(out.TakeBytes().size(), part.size);
    }
}

// Every character the build names (the player names the hero) has a name
// of two letters or more, also behind its kind name and a space: never
// "グラシュティグ　ム".
void ExpectNoNameOfOneLetter() {
    const std::string_view space = "　";
    for (int i = 1; i < kRosterCount; ++i) {
        const RosterEntry* entry = GetRosterEntry(i);
        if (!entry || entry->state == ROSTER_EMPTY) continue;
        const CharaRecord* rec = GetRosterChara(i);
        const std::string_view name = Cp932FieldText(rec->personalName, sizeof rec->personalName);
        std::string_view own = name;
        for (size_t at = 0; at < name.size(); at += IsCp932LeadByte(static_cast<uint8_t>(name[at])) ? 2 : 1)
            if (name.compare(at, space.size(), space) == 0) own = name.substr(at + space.size());
        EXPECT_GE(own.size(), 4u) << "entry " << i << " " << Cp932ToUtf8(name);
    }
}

TEST_F(NewGameBuild, ANewGameDrawsItsSideEventsAndStartsItsNineLines) {
    Build(Request(0, 2, "0123456789"));
    ExpectNewGameEvents();
    // The story quest's giver stands on a street of the first town.
    EXPECT_EQ(gStoryQuest.giver.templ.type, 287);
    EXPECT_EQ(ReadTownCellSafe(0, gStoryQuest.giverX, gStoryQuest.giverY), 1);
}

// The lines of a dump that name the court a player meets first: the royal
// entries 2-9 of the roster and the cast of the ninth line's audience, where
// the king offers his knight.
std::string Court(const std::string& dump) {
    std::istringstream in(dump);
    std::string line, out, section;
    bool audienceSlot = false;
    while (std::getline(in, line)) {
        if (line.rfind("== ", 0) == 0) section = line;
        if (line.rfind("slot ", 0) == 0) audienceSlot = line.rfind("slot 8 ", 0) == 0;
        int entry = -1;
        if (section == "== roster" && std::sscanf(line.c_str(), "%d:", &entry) == 1 && entry >= 2 && entry <= 9)
            out += line + "\n";
        if (section == "== scenario events" && audienceSlot && line.rfind("  step 3 ", 0) == 0) out += line + "\n";
    }
    return out;
}

// The first line where two dumps part, for a message shorter than either.
std::string FirstDifference(const std::string& a, const std::string& b) {
    std::istringstream ia(a), ib(b);
    std::string la, lb;
    for (int n = 1;; ++n) {
        const bool moreA = static_cast<bool>(std::getline(ia, la)), moreB = static_cast<bool>(std::getline(ib, lb));
        if (!moreA && !moreB) return "";
        if (!moreA || !moreB || la != lb) return "line " + std::to_string(n) + ":\n  " + la + "\n  " + lb;
    }
}

// A game with no player behind it (vm5-world, vm5-battle, the command line
// before any player is made) is the game a player of the sex the scenario
// is written for makes on the same code, up to the hero's name: the title
// offers the scenario to no one else, and the hero's sex moves the roster's
// draws. The player here takes the name the hero goes by without one, so
// the two dumps must be the same byte for byte.
TEST_F(NewGameBuild, AGameWithNoPlayerIsThatOfAPlayerOfTheScenariosSex) {
    // Scenarios 0 and 2 are written for a hero, 1 for a heroine.
    const struct {
        WorldBuildRequest request;
        uint8_t gender;
    } cases[] = {
        {Request(0, 3, "3816259047"), kPlayerMale},
        {Request(1, 2, "1357924680"), kPlayerFemale},
        {Request(2, 2, "4242424242"), kPlayerMale},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(RequestText(c.request));
        // The title offers the scenario to players of that sex only.
        bool offered = false, offeredToOther = false;
        for (const ScenarioListEntry& entry : ListScenarios(c.gender)) offered |= entry.number == c.request.scenario;
        for (const ScenarioListEntry& entry : ListScenarios(c.gender == kPlayerMale ? kPlayerFemale : kPlayerMale))
            offeredToOther |= entry.number == c.request.scenario;
        EXPECT_TRUE(offered);
        EXPECT_FALSE(offeredToOther);
        gPlayers[0] = PlayerRecord{};
        StoreCp932Field(gPlayers[0].name, sizeof gPlayers[0].name, "ダーナの勇者");
        gPlayers[0].gender = c.gender;
        const std::string played = Build(c.request);
        EXPECT_EQ(GetRosterChara(kHeroRosterIndex)->templ.type,
                  c.gender == kPlayerMale ? kHeroCharaType : kHeroineCharaType);
        gPlayers[0] = PlayerRecord{};
        const std::string tool = Build(c.request);
        EXPECT_EQ(Court(tool), Court(played));
        EXPECT_TRUE(tool == played) << FirstDifference(tool, played);
    }
    gPlayers[0] = PlayerRecord{};
}

// --- Golden dumps ---------------------------------------------------------------------------
//
// Whole new games of a few codes per sample scenario, kept in
// tests/worldgen/golden/newgame_*. A change that alters a new game must
// update them on purpose: run with VM5_REGENERATE_GOLDEN=1 and review.

TEST_F(NewGameBuild, MatchesTheGoldenDumps) {
    for (const GoldenCode& g : kGoldenCodes) {
        const std::string path = std::string(VM5_GOLDEN_DIR) + "/newgame_sina" + std::to_string(g.scenario) + "_d" +
                                 std::to_string(g.difficulty) + "_" + g.code + ".txt";
        SCOPED_TRACE(path);
        ExpectGoldenText(path, Build(Request(g.scenario, g.difficulty, g.code)));
    }
}

// --- Every code ends ------------------------------------------------------------------------

class NewGameSweep : public NewGameBuild, public testing::WithParamInterface<SweepCase> {};

TEST_P(NewGameSweep, EveryCodeBuildsAWholeGame) {
    const SweepCase c = GetParam();
    GameRand codes(static_cast<uint32_t>(9100 + c.scenario * 10 + c.difficulty));
    for (int n = 0; n < kSweepCodes; ++n) {
        const WorldBuildRequest r = SweepRequest(c.scenario, c.difficulty, codes);
        SCOPED_TRACE(RequestText(r));
        std::string error;
        ASSERT_TRUE(BuildRequestedNewGame(r, &error)) << error;
        // Step 4 ran once per attempt and once to report; every regular
        // dungeon has its floors.
        EXPECT_GE(NewGameStepCalls(4), JoiningDungeonIndex() + 1);
        for (int d = 0; d <= JoiningDungeonIndex(); ++d)
            ASSERT_FALSE(GetDungeonBody(d)->floors.empty()) << "dungeon " << d;
        // Step 7 made the roster, a key laid for every locked door and the
        // items.
        ASSERT_NE(gRoster.entries, nullptr);
        ASSERT_EQ(KeyCount(), static_cast<int>(gWorld.head.keyCount));
        for (int k = 0; k < KeyCount(); ++k) ASSERT_EQ(GetKeyRecord(k)->placed, 1) << "key " << k;
        EXPECT_GT(CountItemInstances(), KeyCount());
        ASSERT_EQ(gCurrentScene, SCENE_FIELD);
        ExpectNewGameEvents();
        ExpectNoNameOfOneLetter();
    }
}

INSTANTIATE_TEST_SUITE_P(SampleScenarios, NewGameSweep, ::testing::ValuesIn(kEverySweepCase), SweepCaseName);

}  // namespace
