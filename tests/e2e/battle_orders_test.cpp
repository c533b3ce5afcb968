// A battle of the real game binary commanded by hand: a game saved with the
// hero holding a healing spell and a herb is loaded from the title, the
// party walks until a wandering group meets it (an adventurer who asks to
// come along is left), and at the battle's menus
// the hero is ordered, with the keypad, to cast the spell and then to use
// the herb. Both acts reach the text log and the battle ends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/game_process.h"
#include "field/field_state.h"
#include "field/overland_moves.h"
#include "gamedata/chara.h"
#include "gamedata/item_instances.h"
#include "gamedata/roster.h"
#include "meta/new_game_setup.h"
#include "meta/player_records.h"
#include "platform/cp932.h"
#include "support/test_support.h"
#include "world/game_dump.h"
#include "world/world_dump.h"
#include "worldgen/game_tables.h"
#include "worldgen/new_game_steps.h"
#include "worldgen/world_map.h"

namespace {

constexpr int kScenario = 0;
constexpr int kDifficulty = 2;
constexpr const char* kCode = "0123456789";
constexpr int kHealSpell = 181;  // 治癒: one of us, by MP
constexpr int kHerb = 224;       // 薬草: one of us

// A cell to walk over: passable and none of the cells that lead somewhere.
bool IsPlainPassable(int x, int y) {
    int index = 0;
    return IsOverlandCellPassable(x, y) && !FindTownAt(x, y, &index) && !FindDungeonEntranceAt(x, y, &index) &&
           !FindFinalDungeonLinkAt(x, y, &index) && !FindInnerWorldLinkAt(x, y, &index);
}

// The frame of the first log line from `from` on that holds `text`; -1 none.
int FrameOf(const std::string& log, const std::string& text, size_t from = 0, size_t* at = nullptr) {
    const size_t found = log.find(text, from);
    if (found == std::string::npos) return -1;
    if (at) *at = found;
    const size_t line = log.rfind('\n', found);
    return std::atoi(log.c_str() + (line == std::string::npos ? 0 : line + 1));
}

class BattleOrdersTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = dir_ / "game";
        lock_ = dir_ / "lock";
        ASSERT_TRUE(CopyGeneratedGameRoot(root_));
        ScopedGameRoot scoped(root_);
        LoadGameTables();
        WorldBuildRequest request;
        request.scenario = kScenario;
        request.difficulty = kDifficulty;
        ASSERT_TRUE(ParseSeedCode(kCode, request.seeds));
        gPlayers[0] = PlayerRecord{};
        StoreCp932Field(gPlayers[0].name, sizeof gPlayers[0].name, "アレン");
        gPlayers[0].gender = kPlayerMale;
        std::string error;
        ASSERT_TRUE(BuildRequestedNewGame(request, &error)) << error;
        ASSERT_EQ(gCurrentWorld, 0);
        BeginNewGameSlot(0, 0, request.seeds, kDifficulty, 0);

        // The hero knows the healing spell, carries a herb, has MP enough,
        // is a little hurt, and is quick and strong enough to act first and
        // see the battle through.
        CharaRecord* hero = GetRosterChara(0);
        hero->spellScroll[0] = kHealSpell;
        ItemRecord herb{};
        ASSERT_TRUE(GetItemRecord(&herb, kHerb));
        hero->tools[0] = CreateItemInstance(ITEM_KIND_ITEM, kHerb, ITEM_STATE_ITEM, herb.uses);
        const struct {
            int stat, value;
        } stats[] = {{STAT_MAX_HP, 900}, {STAT_MAX_MP, 60}, {STAT_ATTACK, 300}, {STAT_DEFENCE, 300},
                     {STAT_AGILITY, 900}, {STAT_DEXTERITY, 300}};
        for (LeU16* block : {hero->baseStats, hero->effStats, hero->curStats})
            for (const auto& s : stats) block[s.stat] = static_cast<uint16_t>(s.value);
        hero->curStats[STAT_MP] = 60;
        hero->curStats[STAT_HP] = 800;

        // The party stands between two plain cells to walk back and forth.
        bool placed = false;
        for (int y = 2; y + 2 < gWorldMap.rec.height && !placed; ++y)
            for (int x = 2; x + 2 < gWorldMap.rec.width && !placed; ++x)
                if (IsPlainPassable(x - 1, y) && IsPlainPassable(x, y) && IsPlainPassable(x + 1, y)) {
                    gFieldState.overlandX = x;
                    gFieldState.overlandY = y;
                    placed = true;
                }
        ASSERT_TRUE(placed);
        // Saved as the game saves, with no scene request pending.
        gGameMode = MODE_NONE;
        ASSERT_TRUE(RecordNewGameSlot(0, 0));
        heroName_ = Cp932ToUtf8(std::string(Cp932FieldText(hero->personalName, kCharaNameSize)));
    }
    void TearDown() override {
        FreeWorldData();
        FreeGameTables();
        // The player named here is this test's own.
        for (PlayerRecord& player : gPlayers) player = PlayerRecord{};
    }

    // Runs the script; the exit status, the text log in *log.
    int RunGame(const std::string& script, int frames, std::string* log) {
        const std::string input = dir_ / ("input" + std::to_string(runs_) + ".txt");
        const std::string logPath = dir_ / ("log" + std::to_string(runs_) + ".txt");
        WriteFileBytes(input, std::vector<uint8_t>(script.begin(), script.end()));
        GameProcess run = Start({"--headless", "--root", root_, "--lock-dir", lock_, "--no-events", "--input", input,
                                 "--text-log", logPath, "--frames", std::to_string(frames)},
                                dir_ / ("out" + std::to_string(runs_) + ".txt"));
        ++runs_;
        EXPECT_GT(run.pid, 0);
        const int status = Wait(&run, 300);
        const std::vector<uint8_t> bytes = ReadFileBytes(logPath);
        log->assign(bytes.begin(), bytes.end());
        EXPECT_EQ(status, 0) << run.output;
        return status;
    }

    TempDir dir_;
    std::string root_;
    std::string lock_;
    std::string heroName_;
    int runs_ = 0;
};

// Presses of the keys `gap` frames apart from *frame on, as script lines.
std::string Presses(int* frame, std::initializer_list<const char*> keys, int gap) {
    std::string script;
    for (const char* key : keys) {
        script += std::to_string(*frame) + " press " + key + "\n";
        *frame += gap;
    }
    return script;
}

TEST_F(BattleOrdersTest, TheHeroCastsASpellAndUsesAnItemByTheKeypad) {
    // The title: skip the opening, プレイヤー選択, the player, slot 1; the
    // prologue is skipped too. Then back and forth until a battle asks.
    int frame = 10;
    std::string load = Presses(&frame, {"Enter", "Num1", "Num1", "Num1", "Enter", "Enter", "Enter"}, 30);
    std::string walk;
    for (int i = 0; i < 150; ++i) walk += Presses(&frame, {i % 2 ? "Num4" : "Num6", "Enter"}, 16);
    // An adventurer met on the walk asks "どうしますか？" too, over its own
    // rows: it is left (9, 去る), so that the hero stays alone, and the walk
    // goes on from a little later, until a battle's top menu asks.
    const std::string ask = " title strip: " + Cp932ToUtf8("どうしますか？");
    std::string log;
    int menu = -1, talked = 0;
    for (int left = 0; menu < 0; ++left) {
        ASSERT_LT(left, 4) << "only adventurers on the walk\n" << log;
        ASSERT_EQ(RunGame(load + walk, frame + 60, &log), 0);
        // The first question after the talks already left.
        int asked = -1;
        for (size_t at = log.find(ask); at != std::string::npos && asked <= talked; at = log.find(ask, at + 1))
            asked = FrameOf(log, ask, at);
        ASSERT_GT(asked, talked) << "no battle on the walk\n" << log;
        if (log.find("\n" + std::to_string(asked) + " battle: " + Cp932ToUtf8("去る") + "\n") == std::string::npos) {
            menu = asked;
            break;
        }
        std::string next;
        bool leaves = false;
        std::istringstream in(walk);
        for (std::string line; std::getline(in, line);) {
            const int at = std::atoi(line.c_str());
            if (at >= asked && !leaves) {
                next += std::to_string(asked + 4) + " press Num9\n";
                leaves = true;
            }
            if (at < asked || at >= asked + 40) next += line + "\n";
        }
        walk = next;
        talked = asked;
    }

    // The same run up to the menu, then the orders: 個別命令, the hero, 魔法,
    // its first row, 唱える (no prompt: the hero is the only member to heal),
    // 行動; 再指令 while its turn runs (the quickest, it acts first); then
    // 個別命令, the hero, 道具, the first row, 使う, 行動.
    std::string script;
    {
        std::istringstream in(load + walk);
        std::string line;
        while (std::getline(in, line))
            if (std::atoi(line.c_str()) < menu) script += line + "\n";
    }
    int at = menu + 4;
    script += Presses(&at, {"Num3", "Num1", "Num4"}, 8);
    at += 10;  // the use screen comes up
    script += Presses(&at, {"Num1", "Num0"}, 8);
    at += 10;
    script += Presses(&at, {"Num1"}, 12);
    script += Presses(&at, {"Num0"}, 400);  // the turn under way ends, the menus come back
    script += Presses(&at, {"Num3", "Num1", "Num8"}, 8);
    at += 10;
    script += Presses(&at, {"Num1", "Num0"}, 8);
    at += 10;
    script += Presses(&at, {"Num1"}, 60);
    for (int i = 0; i < 120; ++i) script += Presses(&at, {"Enter"}, 20);
    std::string fought;
    ASSERT_EQ(RunGame(script, at + 60, &fought), 0);
    // The spell, then its healing; the herb, then its healing.
    size_t cast = 0, used = 0;
    const int castFrame = FrameOf(fought, Cp932ToUtf8("治癒を唱えた"), 0, &cast);
    ASSERT_GT(castFrame, menu) << fought;
    EXPECT_NE(fought.rfind(heroName_, cast), std::string::npos);
    const int useFrame = FrameOf(fought, Cp932ToUtf8("薬草を飲んだ"), cast, &used);
    ASSERT_GT(useFrame, castFrame) << fought;
    EXPECT_GT(FrameOf(fought, Cp932ToUtf8("回復"), cast), castFrame) << fought;
    EXPECT_GT(FrameOf(fought, Cp932ToUtf8("回復"), used), useFrame) << fought;
    // The battle is won: the field comes back.
    EXPECT_NE(fought.find(" field: ", used), std::string::npos) << fought;
}

}  // namespace
