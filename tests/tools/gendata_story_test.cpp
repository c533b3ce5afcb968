// The words of the sample scenarios and the side events, read as a player
// meets them in a game built from each sample: every message expands whole
// (no '$' or '@' left), names no place twice ("の町の町"), carries speech
// marks only where they read as they mean, and asks its question before
// every choice, with each answer leading to words of its own; every line
// opens saying where to go, its goals lie within the levels the story leads
// through and are told with their land or as near, a deadline that passes
// is told and ends its line, the chance openings are spread over the areas,
// the king and the mage say where the mage and the lair are by a direction
// that reads true and the land, the story's foe falls at the last dungeon,
// and the last scene tells the fate that the ending goes on from. The royal titles match
// the kinds of the royal presets, and every world's name ends in the word
// the game-over text leaves out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "events/event_records.h"
#include "events/event_placement.h"
#include "events/event_steps.h"
#include "events/script_language.h"
#include "events/script_runner.h"
#include "field/field_state.h"
#include "field/overland_moves.h"
#include "gamedata/chara.h"
#include "gamedata/chara_create.h"
#include "gamedata/equipment.h"
#include "gamedata/new_game_roster.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "gendata/chara_data.h"
#include "gendata/event_data.h"
#include "gendata/scenario_data.h"
#include "meta/ending.h"
#include "meta/opening.h"
#include "platform/cp932.h"
#include "script_reading.h"
#include "support/test_support.h"
#include "world/game_dump.h"
#include "world/world_dump.h"
#include "worldgen/dungeon_records.h"
#include "worldgen/event_table.h"
#include "worldgen/game_tables.h"
#include "worldgen/game_texts.h"
#include "worldgen/new_game_steps.h"
#include "worldgen/place_records.h"
#include "worldgen/scenario.h"
#include "worldgen/world_map.h"

namespace {

constexpr int kStoryLine = kScenarioEventListCount - 1;
constexpr const char* kCode = "2468013579";

// --- Reading a script ------------------------------------------------------------

// A message of a script: its speaker (\ms) and its text.
struct Message {
    int line = 0;
    int who = 0;
    std::string text;
};

ScriptLines LinesOf(const std::string& script, const ScriptPolicy& policy) {
    ScriptLines lines;
    lines.Load(script, policy);
    return lines;
}

// The \ms (and \lt) of line i, when it is one.
bool MessageAt(const ScriptLines& lines, int i, const ScriptPolicy& policy, Message* out) {
    const ScriptCommand c = lines.Command(i);
    if (c != CMD_MS && c != CMD_LT) return false;
    const std::string& line = lines.Line(i);
    ScriptMessageArgs args;
    const std::string_view after = std::string_view(line).substr(3);  // behind "\\ms" or "\\lt"
    const int parsed = c == CMD_MS ? ParseMessageArgs(after, policy, &args, nullptr)
                                   : ParseLetterArgs(after, policy, &args, nullptr);
    if (!parsed) return false;
    // The text runs to the ')' that closes the line.
    std::string_view text = args.message;
    if (text.ends_with(")")) text.remove_suffix(1);
    *out = {i, c == CMD_MS ? static_cast<int>(args.who) : 6, std::string(text)};
    return true;
}

// --- Speech marks ------------------------------------------------------------------

bool StartsWithAny(std::string_view text, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (text.starts_with(w)) return true;
    return false;
}

// Every speech mark of a message stands where it reads as it means, and
// only in a speaker's words: ① (the speaker's "I") before a particle, ②
// (the ending particle), ③ (the request) and ④ (the copula) at the end of
// a sentence. Narration has none. Empty when all read; else what does not.
std::string MarkFault(const Message& m) {
    const std::string& t = m.text;
    for (size_t i = 0; i < t.size(); i += IsCp932LeadByte(static_cast<uint8_t>(t[i])) ? 2 : 1) {
        const auto b0 = static_cast<uint8_t>(t[i]);
        const auto b1 = i + 1 < t.size() ? static_cast<uint8_t>(t[i + 1]) : 0;
        if (b0 != 0x87 || b1 < 0x40 || b1 > 0x53) continue;
        const int mark = b1 - 0x3F;
        const std::string_view after = std::string_view(t).substr(i + 2);
        if (m.who == 0) return "a speech mark in narration";
        bool reads = false;
        if (mark == 1) reads = StartsWithAny(after, {"は", "が", "も", "の", "に", "を", "と", "へ", "で", "達"});
        if (mark >= 2 && mark <= 4) reads = after.empty() || StartsWithAny(after, {"。", "！", "？", "」", "@n", "）"});
        // ⑲ ends a question on the stem of a verb in る (乗⑲: 乗るか, 乗りますか).
        if (mark == 19) reads = StartsWithAny(after, {"？"});
        if (!reads) return "mark " + std::to_string(mark) + " before \"" + std::string(after.substr(0, 6)) + "\"";
    }
    return "";
}

// --- Expanded words --------------------------------------------------------------

// A place word written once more after a name that ends in it.
const char* const kDoubledWords[] = {"の町の町", "の町町", "王国王国", "国王国", "の迷宮の迷宮",
                                     "の洞窟の洞窟", "の遺跡の遺跡", "の塔の塔", "城城"};

std::string WordFault(const std::string& expanded) {
    if (HasWord(expanded, "$")) return "a $ mark left";
    if (HasWord(expanded, "@")) return "an @ mark left";
    for (const char* word : kDoubledWords)
        if (HasWord(expanded, word)) return std::string("a doubled place word ") + word;
    return "";
}

// The word a name calls its person by: its kind's last word ("歴戦の騎士
// ドゥン": 騎士; "店主の娘": 娘), or the whole name when it has no kind.
std::string CalledBy(const std::string& name) {
    const size_t space = name.find("　");
    const std::string kind = name.substr(0, space);
    size_t last = 0;
    for (size_t i = 0; i + 1 < kind.size(); i += IsCp932LeadByte(static_cast<uint8_t>(kind[i])) ? 2 : 1)
        if (kind.compare(i, 2, "の") == 0) last = i + 2;
    return kind.substr(last);
}

// A person the words name by a variable ($c1-$c5, $nm_chr) is called in the
// message by that name or by its kind whole ("吟遊詩人が … 吟遊詩人　プフィ
// オが"), never by another word for it ("わが騎士、歴戦の騎士　ドゥン", "宿屋の
// 娘が … 店主の娘が"). `expand` gives the name a variable stands for.
template <typename Expand>
std::string NameFault(const std::string& raw, const std::string& expanded, Expand expand) {
    // The townsfolk's names by their trade, and the other word for it.
    static const char* const kAlso[][2] = {{"店主", "主人"}};
    for (const char* variable : {"$c1(", "$c2(", "$c3(", "$c4(", "$c5(", "$nm_chr("}) {
        for (size_t at = raw.find(variable); at != std::string::npos; at = raw.find(variable, at + 1)) {
            const size_t close = raw.find(')', at);
            if (close == std::string::npos) break;
            const std::string name = expand(raw.substr(at, close + 1 - at) + ")");
            if (name.empty()) continue;
            std::string rest = expanded;
            for (const std::string& whole : {name, name.substr(0, name.find("　"))})
                for (size_t n = rest.find(whole); n != std::string::npos; n = rest.find(whole)) rest.erase(n, whole.size());
            std::vector<std::string> words{CalledBy(name)};
            for (const auto& also : kAlso)
                if (words[0] == also[0]) words.push_back(also[1]);
            for (const std::string& word : words)
                if (!word.empty() && HasWord(rest, word))
                    return "calls " + Cp932ToUtf8(name) + " " + Cp932ToUtf8(word) + " besides";
        }
    }
    return "";
}

// The choices of a script: a question ("？") said, and not yet closed,
// just before each; after it, each answer's way says the answer before
// anything follows from it, and before it leads on or ends (a yes-or-no
// question's answers are steps: each of them a linked step that speaks
// first).
template <typename LinkedSpeaks>
void ExpectChoicesAsked(const ScriptLines& lines, const ScriptPolicy& policy, const std::string& where,
                        LinkedSpeaks linkedSpeaks) {
    for (int i = 0; i < lines.Count(); ++i) {
        const ScriptCommand c = lines.Command(i);
        if (c != CMD_YN && c != CMD_SELECT) continue;
        Message question;
        ASSERT_TRUE(i > 0 && MessageAt(lines, i - 1, policy, &question)) << where << ": no question before line " << i;
        EXPECT_TRUE(question.text.ends_with("？")) << where << ": \"" << Cp932ToUtf8(question.text) << "\" asks nothing";
        ScriptCommandArgs a;
        ASSERT_TRUE(ParseScriptCommandArgs(policy, 0, c, lines.Line(i), &a)) << where;
        if (c == CMD_YN) {
            for (int k = 0; k < 2; ++k)
                EXPECT_TRUE(linkedSpeaks(static_cast<int>(a.value[k]))) << where << ": answer " << k + 1;
            continue;
        }
        // The answer is told first, then what follows from it (a companion
        // who comes along, \np).
        for (int k = 1; k <= a.value[0]; ++k) {
            const int at = FindScriptLabel(lines, a.text[2 * k]);
            ASSERT_GT(at, 0) << where << ": no label " << a.text[2 * k];
            Message said;
            EXPECT_TRUE(at + 1 < lines.Count() && MessageAt(lines, at + 1, policy, &said))
                << where << ": the answer " << Cp932ToUtf8(a.text[2 * k - 1]) << " is not told first: "
                << (at + 1 < lines.Count() ? lines.Line(at + 1) : std::string("nothing"));
        }
    }
}

// --- The built game ------------------------------------------------------------

struct Cell {
    int x = 0;
    int y = 0;
};

// A game of a sample scenario built on a copy of the generated data (made
// once for the test binary).
class BuiltSample {
protected:
    void Build(int scenario, int difficulty = 2, const char* code = kCode) {
        static TempDir dir;
        static const bool copied = CopyGeneratedGameRoot(dir.Path() + "/game");
        ASSERT_TRUE(copied);
        root_ = std::make_unique<ScopedGameRoot>(dir.Path() + "/game");
        LoadGameTables();
        WorldBuildRequest request;
        request.scenario = scenario;
        request.difficulty = difficulty;
        ASSERT_TRUE(ParseSeedCode(code, request.seeds));
        std::string error;
        ASSERT_TRUE(BuildRequestedNewGame(request, &error)) << error;
    }
    void Free() {
        FreeWorldData();
        FreeGameTables();
        root_.reset();
    }

    std::unique_ptr<ScopedGameRoot> root_;
};

class SampleStories : public BuiltSample, public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { Build(GetParam()); }
    void TearDown() override { Free(); }

    static const SinaEventEntry& StepOf(int line, int s) {
        return gScenarioSummary.lists[line][0].steps[static_cast<size_t>(s - 1)];
    }
    static int StepCount(int line) { return static_cast<int>(gScenarioSummary.lists[line][0].steps.size()); }
    static bool IsLinked(const SinaStepFields& f) {
        return f.locationKind == 7 && f.occurrence == 18 && f.conditionKind == 0;
    }

    // Whether the party, set down by the \warp of the story line's step
    // `step` into world `world`, walks to a cell beside the 2 x 2 block at
    // (x, y) on that world's map.
    static bool WalksFromWarpTo(int step, int world, int x, int y) {
        const std::string& script = StepOf(kStoryLine, step).script1;
        const size_t at = script.find("\\warp(");
        if (at == std::string::npos) return false;
        const int code = std::atoi(script.c_str() + at + 6);
        const int a = code / 3, b = code % 3 < a ? code % 3 : code % 3 + 1;
        Cell from;
        if (a != world || !FindWorldLinkPosition(b + 1, a + 1, 1, &from.x, &from.y)) return false;
        const int was = gCurrentWorld;
        CopyWorldMapFromSlot(world);
        gCurrentWorld = world;
        const int w = gWorldMap.rec.width, h = gWorldMap.rec.height;
        std::vector<char> seen(static_cast<size_t>(w) * h, 0);
        std::vector<Cell> open{from};
        seen[static_cast<size_t>(from.y) * w + from.x] = 1;
        bool reached = false;
        for (size_t i = 0; i < open.size() && !reached; ++i) {
            const Cell c = open[i];
            reached = c.x >= x - 1 && c.x <= x + 2 && c.y >= y - 1 && c.y <= y + 2;
            static constexpr int kDx[4] = {-1, 0, 1, 0}, kDy[4] = {0, -1, 0, 1};
            for (int d = 0; d < 4; ++d) {
                const Cell n{c.x + kDx[d], c.y + kDy[d]};
                if (n.x < 0 || n.y < 0 || n.x >= w || n.y >= h || seen[static_cast<size_t>(n.y) * w + n.x]) continue;
                if (!IsOverlandCellPassable(n.x, n.y)) continue;
                seen[static_cast<size_t>(n.y) * w + n.x] = 1;
                open.push_back(n);
            }
        }
        CopyWorldMapFromSlot(was);
        gCurrentWorld = was;
        return reached;
    }

};

// Every message of the nine lines, expanded in the game's own words.
TEST_P(SampleStories, TheLinesReadWhole) {
    for (int k = 0; k < kScenarioEventListCount; ++k) {
        for (int s = 1; s <= StepCount(k); ++s) {
            const SinaEventEntry& step = StepOf(k, s);
            for (const std::string* script : {&step.script1, &step.script2}) {
                const std::string where = "line " + std::to_string(k) + " step " + std::to_string(s);
                const ScriptLines lines = LinesOf(*script, kEventScriptPolicy);
                for (int i = 0; i < lines.Count(); ++i) {
                    Message m;
                    if (!MessageAt(lines, i, kEventScriptPolicy, &m)) continue;
                    std::string out;
                    EXPECT_EQ(ExpandEventSlotText(k, s, m.text + ")", &out), 1) << where << ": " << Cp932ToUtf8(m.text);
                    EXPECT_EQ(WordFault(out), "") << where << ": " << Cp932ToUtf8(out);
                    EXPECT_EQ(MarkFault(m), "") << where << ": " << Cp932ToUtf8(m.text);
                    EXPECT_EQ(NameFault(m.text, out,
                                        [&](const std::string& v) {
                                            std::string name;
                                            ExpandEventSlotText(k, s, v, &name);
                                            return name;
                                        }),
                              "")
                        << where << ": " << Cp932ToUtf8(out);
                }
                ExpectChoicesAsked(lines, kEventScriptPolicy, where, [&](int n) {
                    return n >= 1 && n <= StepCount(k) && IsLinked(StepOf(k, n).fields) &&
                           LinesOf(StepOf(k, n).script1, kEventScriptPolicy).Command(0) == CMD_MS;
                });
            }
        }
    }
}

// Where the lines send the party, and how they tell it.
TEST_P(SampleStories, EveryLineSaysWhereItGoesAndStaysWithinReach) {
    int highest = 0;
    for (const SinaPlaceMember& m : gScenario.places[0].members) highest = std::max(highest, static_cast<int>(m.level));
    std::set<int> chanceAreas;
    for (int k = 0; k < kScenarioEventListCount; ++k) {
        SCOPED_TRACE("line " + std::to_string(k));
        const SinaStepFields& opening = StepOf(k, 1).fields;
        // The opening names a place.
        EXPECT_NE(StepOf(k, 1).script1.find("$ar("), std::string::npos);
        // One opening by chance at most in each area.
        if (opening.occurrence == 1 || opening.occurrence == 2) {
            const int area = opening.worldNumber * 5 + opening.areaNumber - 5;
            EXPECT_TRUE(chanceAreas.insert(area).second) << "a second chance opening in area " << area;
        }
        for (int s = 1; s <= StepCount(k); ++s) {
            const SinaStepFields& f = StepOf(k, s).fields;
            const std::string place = "$ar(" + std::to_string(s) + ")";
            // A step in the depths says so only where it happens there.
            const std::string& own = StepOf(k, s).script1;
            if (own.find(place + "の最も深い階で") != std::string::npos || own.find(place + "の奥で") != std::string::npos) {
                EXPECT_TRUE(f.occurrence == 36 || f.occurrence == 37) << "step " << s << " is not in the depths";
            }
            const bool capital = f.worldNumber == 1 && f.areaNumber == 1 && f.locationKind == 3;
            if ((f.locationKind != 2 && f.locationKind != 3) || capital || k == kStoryLine) continue;
            // A town or a dungeon of the first world the story leads through
            // (not the in-town dungeon's level).
            EXPECT_EQ(f.worldNumber, 1) << "step " << s;
            if (f.locationKind == 2) {
                const DungeonRecord* d = GetDungeonRecord(DungeonIndexById(f.worldNumber, f.areaNumber, f.dungeonNumber));
                ASSERT_NE(d, nullptr) << "step " << s;
                EXPECT_EQ(d->place, kOnWorldMap) << "step " << s << " lies inside a town";
                EXPECT_LE(static_cast<int>(d->level), highest) << "step " << s;
            } else {
                const TownRecord* t = GetTownRecord(TownIndexById(f.worldNumber * 5 + f.areaNumber - 5));
                ASSERT_NE(t, nullptr) << "step " << s;
                EXPECT_LE(static_cast<int>(t->level), highest) << "step " << s;
            }
            // Where it is first named (unless the party is there already),
            // the text tells its land or that it lies near.
            for (int t = 1; t <= StepCount(k); ++t) {
                const std::string& text = StepOf(k, t).script1;
                if (text.find(place) == std::string::npos) continue;
                if (t == s) break;
                bool land = text.find("近く") != std::string::npos || text.find("この辺り") != std::string::npos;
                for (int m = 1; m <= StepCount(k); ++m) {
                    const SinaStepFields& g = StepOf(k, m).fields;
                    land = land || (g.locationKind == 1 && g.worldNumber == f.worldNumber && g.areaNumber == f.areaNumber &&
                                    text.find("$ar(" + std::to_string(m) + ")") != std::string::npos);
                }
                EXPECT_TRUE(land) << "step " << t << " sends the party to step " << s << "'s place without a land";
                break;
            }
        }
    }
}

// A step of the land that says the party is in its land ($ar of its own
// step) happens only in that land's region (occurrence 2); one that comes by
// chance anywhere in the area (occurrence 1) may come in any land of it and
// names none of its own.
TEST_P(SampleStories, AStepOfTheLandNamesItsLandOnlyWhereItHappensThere) {
    for (int k = 0; k < kScenarioEventListCount; ++k) {
        for (int s = 1; s <= StepCount(k); ++s) {
            const SinaStepFields& f = StepOf(k, s).fields;
            if (f.locationKind != 1) continue;
            const bool named = StepOf(k, s).script1.find("$ar(" + std::to_string(s) + ")") != std::string::npos;
            if (named) {
                EXPECT_EQ(f.occurrence, 2) << "line " << k << " step " << s;
            }
        }
    }
}

// A real deadline: said in its text; when it passes the line falls back to
// a step nothing leads to, which tells that the days have passed and ends
// the line.
TEST_P(SampleStories, ADeadlineThatPassesIsToldAndEndsItsLine) {
    int deadlines = 0;
    for (int k = 0; k < kScenarioEventListCount; ++k) {
        for (int s = 1; s <= StepCount(k); ++s) {
            const SinaEventEntry& step = StepOf(k, s);
            if (step.fields.timedFlag != 0) continue;
            ++deadlines;
            SCOPED_TRACE("line " + std::to_string(k) + " step " + std::to_string(s));
            EXPECT_NE(step.script1.find("日のうちに"), std::string::npos);
            const std::vector<int> next = StepsLedTo(LinesOf(step.script1, kEventScriptPolicy), kEventScriptPolicy);
            ASSERT_EQ(next.size(), 1u);
            const int notice = next[0] - 1;
            ASSERT_GT(notice, s);
            for (int t = 1; t <= StepCount(k); ++t) {
                const std::vector<int> led = StepsLedTo(LinesOf(StepOf(k, t).script1, kEventScriptPolicy), kEventScriptPolicy);
                EXPECT_EQ(std::count(led.begin(), led.end(), notice), 0) << "step " << t << " leads to the notice";
            }
            const SinaEventEntry& told = StepOf(k, notice);
            EXPECT_NE(told.script1.find("過ぎ"), std::string::npos) << Cp932ToUtf8(told.script1);
            const ScriptLines lines = LinesOf(told.script1, kEventScriptPolicy);
            EXPECT_EQ(lines.Command(lines.Count() - 1), CMD_FN);
            // Nothing leads to the notice: its place is found through the
            // step after it, the one the deadline was set for.
            EXPECT_EQ(FindStepPredecessor(kEventScriptPolicy, k, notice, {notice}), 0);
            EXPECT_FALSE(BuildStepPath(kEventScriptPolicy, k, notice).empty());
        }
    }
    EXPECT_EQ(deadlines, 2);
}

// The ninth line: the foe of roster entry 1 waits at the last dungeon,
// where the party fights it and the fate of its card says it fell.
TEST_P(SampleStories, TheStorysFoeFallsAtTheLastDungeon) {
    bool fought = false;
    for (int s = 1; s <= StepCount(kStoryLine); ++s) {
        const SinaEventEntry& step = StepOf(kStoryLine, s);
        if (step.fields.actors[0].kind != 22) continue;
        const SinaStepFields& f = step.fields;
        if (f.locationKind != 2) continue;
        EXPECT_EQ(DungeonIndexById(f.worldNumber, f.areaNumber, f.dungeonNumber), TotalDungeonCount() - 1);
        EXPECT_NE(step.script1.find("\\bt("), std::string::npos);
        fought = true;
    }
    EXPECT_TRUE(fought);
    // The mage's spell sets the party down beside a link of the fourth
    // world, from where it walks to the last dungeon's entrance (a hidden
    // one shows itself to a party beside it); the spell after the battle
    // sets it down in the first world, from where it walks to the capital.
    const DungeonRecord* lair = GetDungeonRecord(TotalDungeonCount() - 1);
    ASSERT_NE(lair, nullptr);
    EXPECT_TRUE(WalksFromWarpTo(4, kScenarioPlaceCount - 1, lair->x, lair->y));
    const TownRecord* capital = GetTownRecord(TownIndexById(1));
    ASSERT_NE(capital, nullptr);
    EXPECT_TRUE(WalksFromWarpTo(6, 0, capital->x, capital->y));
    // The foe and the king who receives the party live at the start.
    EXPECT_EQ(GetRosterEntry(1)->state, ROSTER_ACTIVE);
    EXPECT_EQ(GetRosterEntry(2)->state, ROSTER_ACTIVE);
    EXPECT_EQ(GetRosterEntry(2)->subState, 4);
}

// The foe is a character of its kind's level (1 or more) and numbers, and
// the seal binds some of them (\prm_set on the scene's first member) before
// the foe is shown: no \prm_set of its lair comes after the first line said
// there. Each number a fight reads is above zero as the seal leaves it: its
// HP, its strength, and the agility and dexterity without which it never
// dodges and never strikes (a foe that cannot strike and a wounded hero on
// the party's own orders, who does not strike either, would fight for ever).
TEST_P(SampleStories, TheSealLeavesTheFoeEveryNumberAFightReads) {
    const CharaRecord* foe = GetRosterChara(1);
    ASSERT_NE(foe, nullptr);
    EXPECT_GE(static_cast<int>(foe->templ.level), 1);
    bool fought = false;
    for (int s = 1; s <= StepCount(kStoryLine); ++s) {
        const SinaEventEntry& step = StepOf(kStoryLine, s);
        if (step.fields.actors[0].kind != 22 || step.script1.find("\\bt(") == std::string::npos) continue;
        fought = true;
        static constexpr StatIndex kSet[7] = {STAT_MAX_HP, STAT_MAX_MP, STAT_INTELLIGENCE, STAT_STRENGTH,
                                              STAT_CHARM,  STAT_AGILITY, STAT_DEXTERITY};
        int number[7];
        for (int what = 0; what < 7; ++what) number[what] = foe->baseStats[kSet[what]];
        const ScriptLines lines = LinesOf(step.script1, kEventScriptPolicy);
        bool spoken = false;
        for (int i = 0; i < lines.Count(); ++i) {
            spoken = spoken || lines.Command(i) == CMD_MS;
            if (lines.Command(i) != CMD_PRM_SET) continue;
            EXPECT_FALSE(spoken) << "the seal after the foe was shown: " << lines.Line(i);
            int value = 0, who = 0, what = 0;
            ASSERT_EQ(std::sscanf(lines.Line(i).c_str(), "\\prm_set(%d,%d,%d)", &value, &who, &what), 3);
            EXPECT_EQ(who, 6) << "the scene's first member, the foe";
            if (what >= 0 && what < 7) number[what] = value;
        }
        for (int what : {0, 3, 5, 6}) EXPECT_GT(number[what], 0) << "number " << what << " of step " << s;
    }
    EXPECT_TRUE(fought);
}

// The foe stands its ground: its last battle is won only when it has
// fallen, so that the words after the victory (its fall, the king's thanks,
// its card) tell what happened. The battle keeps a foe on the field when it
// is of roster entry 1's kinds 214-227 (the game's own test knows it); its
// kind carries no flag that takes it off the field all the same (hit and
// run, leaving at once), and neither guard of its lair is a pack whose kin
// it is (a pack's kin leave when the pack falls).
TEST_P(SampleStories, TheStorysFoeIsOfAKindTheBattleKeepsOnTheField) {
    const CharaRecord* foe = GetRosterChara(1);
    ASSERT_NE(foe, nullptr);
    const int type = foe->templ.type;
    EXPECT_TRUE(type >= 214 && type <= 227) << type;
    EXPECT_EQ(IsEntry1Type(foe), 1) << type;
    EXPECT_EQ(foe->templ.flags & (CHARA_FLAG_HIT_AND_RUN | CHARA_FLAG_LEAVES), 0) << type;
    int guards = 0;
    for (int s = 1; s <= StepCount(kStoryLine); ++s) {
        const SinaEventEntry& step = StepOf(kStoryLine, s);
        if (step.fields.actors[0].kind != 22 || step.script1.find("\\bt(") == std::string::npos) continue;
        for (const SinaActorEntry& actor : step.fields.actors) {
            if (actor.kind != 1) continue;
            const CharaTemplate* guard = GetCharaTemplate(actor.a);
            ASSERT_NE(guard, nullptr) << actor.a;
            ++guards;
            if (!(guard->flags & CHARA_FLAG_PACK)) continue;
            for (uint16_t kin : guard->followerTypes) EXPECT_NE(kin, type) << "guard " << actor.a;
        }
    }
    EXPECT_EQ(guards, 2);
}

// The last scene and the ending tell one fate of the scenario's first
// evidence, and tell it once: the scene's last words before each \epi_msg
// say what became of it, by name, and the ending text they choose (as the
// game reads it from the game's own texts) goes on from there, naming it no
// more and holding no sentence the scene said. The way where the evidence
// came home and the way where it is lost (\evi_los) choose texts of their
// own.
TEST_P(SampleStories, TheLastSceneAndTheEndingTellOneFate) {
    std::string evidence;
    ASSERT_EQ(ExpandEventSlotText(kStoryLine, 1, "$nm_itm(1))", &evidence), 1);
    ASSERT_FALSE(evidence.empty());
    auto sentencesOf = [](const std::string& text) {
        std::vector<std::string> out;
        size_t start = 0;
        for (size_t i = 0; i < text.size(); i += IsCp932LeadByte(static_cast<uint8_t>(text[i])) ? 2 : 1) {
            const std::string c = text.substr(i, 2);
            if (c != "。" && c != "！" && c != "？") continue;
            out.push_back(text.substr(start, i + 2 - start));
            start = i + 2;
        }
        return out;
    };
    std::set<int> chosenHeld, chosenLost;
    for (int s = 1; s <= StepCount(kStoryLine); ++s) {
        const ScriptLines lines = LinesOf(StepOf(kStoryLine, s).script1, kEventScriptPolicy);
        std::vector<std::string> scene;  // every sentence the step says
        std::string last;                // its last words before the line at hand
        bool lost = false;               // the evidence lost on the way to it
        for (int i = 0; i < lines.Count(); ++i) {
            Message m;
            if (MessageAt(lines, i, kEventScriptPolicy, &m)) {
                ASSERT_EQ(ExpandEventSlotText(kStoryLine, s, m.text + ")", &last), 1);
                for (size_t at = last.find("\r\n"); at != std::string::npos; at = last.find("\r\n")) last.erase(at, 2);
                for (const std::string& sentence : sentencesOf(last)) scene.push_back(sentence);
                continue;
            }
            if (lines.Command(i) == CMD_LABEL) lost = false;
            if (lines.Command(i) == CMD_EVI_LOS) lost = true;
            if (lines.Command(i) != CMD_EPI_MSG) continue;
            ScriptCommandArgs a;
            ASSERT_TRUE(ParseScriptCommandArgs(kEventScriptPolicy, 0, CMD_EPI_MSG, lines.Line(i), &a));
            std::string text;
            ASSERT_TRUE(ReadWholeScenarioText(static_cast<int>(a.value[0]) - 1, &text)) << a.value[0];
            text = text.substr(0, text.find('\0'));
            EXPECT_NE(last.find(evidence), std::string::npos)
                << "step " << s << " chooses ending text " << a.value[0] << " after \"" << Cp932ToUtf8(last)
                << "\", which tells no fate of " << Cp932ToUtf8(evidence);
            EXPECT_EQ(text.find(evidence), std::string::npos)
                << "ending text " << a.value[0] << " tells the fate again: " << Cp932ToUtf8(text);
            for (const std::string& sentence : scene)
                EXPECT_EQ(text.find(sentence), std::string::npos)
                    << "ending text " << a.value[0] << " says again \"" << Cp932ToUtf8(sentence) << "\" of step " << s;
            (lost ? chosenLost : chosenHeld).insert(static_cast<int>(a.value[0]));
        }
    }
    ASSERT_EQ(chosenHeld.size(), 1u);
    ASSERT_EQ(chosenLost.size(), 1u);
    EXPECT_NE(*chosenHeld.begin(), *chosenLost.begin());
}

// The one the king sends along is no one the story sets up as the hero's
// spouse: however close the escort and the hero grow on the way (the
// affinity both ways at its highest), the ending weds them never. The hero
// is of the sex the scenario is written for, as the player whom the title
// lets play it.
TEST_P(SampleStories, TheEscortIsNeverMadeTheHerosSpouse) {
    GetRosterChara(kHeroRosterIndex)->templ.gender = gScenario.heroGender == 1 ? GENDER_FEMALE : GENDER_MALE;
    int escorts = 0;
    for (int s = 1; s <= StepCount(kStoryLine); ++s) {
        const SinaEventEntry& step = StepOf(kStoryLine, s);
        const size_t at = step.script1.find("\\pt(");
        if (at == std::string::npos) continue;
        const int n = std::atoi(step.script1.c_str() + at + 4);
        ASSERT_TRUE(n >= 1 && n <= 5) << "step " << s;
        const auto& actor = step.fields.actors[n - 1];
        ASSERT_EQ(actor.kind, 1) << "step " << s;
        // The escort joins as the audience's \pt takes it in.
        CharaRecord escort{};
        CreateChara(actor.a, ORIGIN_ROSTER, &escort, 0, 0);
        SeedAffinityRow(&escort);
        const int entry = FindRecyclableRosterSlot();
        ClearRosterEntry(entry);
        CreateRosterEntry(entry, &escort);
        SeedAffinityColumn(entry);
        AddPartyMember(CountPartyMembers(), entry);
        GetRosterEntry(entry)->state = ROSTER_ACTIVE;
        AdjustRosterAffinity(entry, kHeroRosterIndex, 200);
        AdjustRosterAffinity(kHeroRosterIndex, entry, 200);
        WorkOutFates();
        EXPECT_NE(gEndingFates.spouse[kHeroRosterIndex], entry)
            << "the hero weds " << Cp932ToUtf8(Cp932FieldText(escort.personalName, kCharaNameSize)) << ", the escort";
        ++escorts;
    }
    EXPECT_EQ(escorts, 1);
}

// --- The way to the lair --------------------------------------------------------

// The 16 compass words, longest first, so that "東南東" is read as one word
// and not as "東" and "南" as well.
std::vector<std::string> DirectionsNamed(const std::string& text) {
    static const char* const kWords[] = {"東南東", "南南東", "南南西", "西南西", "東北東", "北北東", "北北西", "西北西",
                                         "南東",   "南西",   "北東",   "北西",   "東",     "南",     "西",     "北"};
    std::vector<std::string> named;
    for (size_t i = 0; i < text.size();) {
        bool hit = false;
        for (const char* w : kWords)
            if (text.compare(i, std::strlen(w), w) == 0) {
                named.emplace_back(w);
                i += std::strlen(w);
                hit = true;
                break;
            }
        if (!hit) i += IsCp932LeadByte(static_cast<uint8_t>(text[i])) ? 2 : 1;
    }
    return named;
}

// A game of every sample built from many codes (the codes of two games that
// were played, 星降る谷の誓い and 砂海の王冠 at the hard difficulty, among
// them).
struct LairCase {
    int scenario;
    int difficulty;
    std::string code;
};

std::vector<LairCase> LairCases() {
    std::vector<LairCase> cases;
#ifdef VM5_SANITIZE_BUILD
    constexpr int kCodesPerSample = 2;
#else
    constexpr int kCodesPerSample = 12;
#endif
    for (int n = 0; n < kSampleScenarioCount; ++n)
        for (int k = 0; k < kCodesPerSample; ++k) {
            // Every two-digit seed one higher from code to code.
            char code[11];
            std::snprintf(code, sizeof code, "%02d%02d%02d%02d%02d", (31 + 7 * k) % 100, (41 + 7 * k) % 100,
                          (59 + 7 * k + n) % 100, (26 + 7 * k) % 100, (53 + 7 * k) % 100);
            cases.push_back({n, 2 + (k % 2), code});
        }
    cases.push_back({1, 3, "2645751311"});
    // 砂海の王冠 at the hard difficulty, where a player looked for the mage
    // far from where he stood.
    cases.push_back({2, 3, "6093471825"});
    return cases;
}

class ManyCodes : public BuiltSample, public ::testing::Test {
protected:
    void TearDown() override { Free(); }
    void BuildCase(const LairCase& c) { Build(c.scenario, c.difficulty, c.code.c_str()); }
};

// Whether a compass word reads true of the way from one cell to another
// (y grows southward): the word's own bearing lies within 14.1 degrees of
// the true one. The game draws the lines between its 16 words at the slopes
// 1/4, 2/3, 3/2 and 4 (14.0, 33.7, 56.3 and 76.0 degrees from an axis), so
// no word it gives is farther than 14.04 degrees from the way it names; a
// word of the wrong quarter or two words off is far outside.
bool ReadsTrue(const std::string& word, int dx, int dy) {
    static const char* const kClockwiseFromEast[16] = {"東", "東南東", "南東", "南南東", "南", "南南西", "南西", "西南西",
                                                        "西", "西北西", "北西", "北北西", "北", "北北東", "北東", "東北東"};
    int k = 0;
    while (k < 16 && word != kClockwiseFromEast[k]) ++k;
    if (k == 16 || (dx == 0 && dy == 0)) return false;
    const double pi = std::acos(-1.0);
    const double truth = std::atan2(static_cast<double>(dy), static_cast<double>(dx)) * 180.0 / pi;
    double off = std::fmod(std::abs(truth - 22.5 * k), 360.0);
    if (off > 180.0) off = 360.0 - off;
    return off <= 14.1;
}

// Codes whose positions and words are worked out by hand with the temple's
// rule: dx and dy from the first cell to the second, start from 南 (dy >= 0)
// or 北, move one word toward the east or west side for each of ay < 4ax,
// 2ay < 3ax and 3ay < 2ax, and take 東 or 西 when 4ay < ax.
struct HandCase {
    LairCase game;
    Cell from;
    Cell to;
    const char* word;
};

// From the cell where the mage's spell sets the party down to the lair.
const HandCase kLairByHand[] = {
    // dx 47, dy 18: 18 < 188, 36 < 141, 54 < 94: 南 less three, 東南東; 72 < 47 fails.
    {{1, 3, "2645751311"}, {0, 27}, {47, 45}, "東南東"},
    // dx -12, dy 17: 17 < 48, 34 < 36, 51 < 24 fails: 南 and two toward the west, 南西.
    {{2, 3, "6093471825"}, {36, 15}, {24, 32}, "南西"},
    // dx 32, dy 5: 4 x 5 = 20 < 32: 東.
    {{0, 2, "3141592653"}, {1, 26}, {33, 31}, "東"},
    // dx -10, dy -46: none of 46 < 40, 92 < 30, 138 < 20 holds: 北.
    {{0, 3, "5262804774"}, {78, 54}, {68, 8}, "北"},
    // dx 63, dy -42: 42 < 252, 84 < 189, 126 < 126 fails (on the line): 北 less two, 北東.
    {{0, 3, "3832043680"}, {1, 54}, {64, 12}, "北東"},
    // dx 12, dy 3: all three hold, 東南東; 4 x 3 < 12 fails (on the line): not 東.
    {{1, 3, "5646953026"}, {0, 41}, {12, 44}, "東南東"},
};

bool SameGame(const LairCase& a, const LairCase& b) {
    return a.scenario == b.scenario && a.difficulty == b.difficulty && a.code == b.code;
}

// The games of `cases` and of the hand-worked ones, each once.
template <size_t N>
std::vector<LairCase> WithHandCases(std::vector<LairCase> cases, const HandCase (&byHand)[N]) {
    for (const HandCase& h : byHand)
        if (std::none_of(cases.begin(), cases.end(), [&](const LairCase& c) { return SameGame(c, h.game); }))
            cases.push_back(h.game);
    return cases;
}

// When game c is one worked out by hand: its two cells are those the case
// was worked from, and the words say its word after `before` (1 checked).
template <size_t N>
int CheckByHand(const HandCase (&byHand)[N], const LairCase& c, Cell from, Cell to, const std::string& words,
                const std::string& before) {
    for (const HandCase& h : byHand) {
        if (!SameGame(h.game, c)) continue;
        EXPECT_EQ(from.x, h.from.x);
        EXPECT_EQ(from.y, h.from.y);
        EXPECT_EQ(to.x, h.to.x);
        EXPECT_EQ(to.y, h.to.y);
        EXPECT_TRUE(HasWord(words, before + h.word + "の方角")) << Cp932ToUtf8(words);
        return 1;
    }
    return 0;
}

// The words that send the party to the last dungeon say where it lies as a
// person would: its name, the direction from the cell where the mage's
// spell sets the party down, and the land its entrance stands in (the land
// name of its region on the fourth world's map), and no other direction.
// The mage speaks in the first world; his words are read as the game
// shows them, with the party where it stands at each line of his script.
TEST_F(ManyCodes, TheMageNamesTheLairsDirectionFromTheArrivalAndItsLand) {
    int byHand = 0;
    for (const LairCase& c : WithHandCases(LairCases(), kLairByHand)) {
        SCOPED_TRACE("scenario " + std::to_string(c.scenario) + " code " + c.code + " difficulty " +
                     std::to_string(c.difficulty));
        BuildCase(c);
        if (HasFailure()) return;
        const int lairWorld = kScenarioPlaceCount - 1;
        const int lair = TotalDungeonCount() - 1;
        const DungeonRecord* d = GetDungeonRecord(lair);
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(static_cast<int>(d->world), lairWorld);
        // The land of the lair's entrance, read from the fourth world's map.
        const WorldMap map = WorldMapSlot(lairWorld);
        const int region = d->x / 10 + d->y / 10 * map.rec.regionWidth;
        ASSERT_LT(static_cast<size_t>(region), map.regions.size());
        const int nameIndex = map.regions[static_cast<size_t>(region)].nameIndex;
        ASSERT_TRUE(nameIndex >= 0 && nameIndex < kLandNameCount);
        const std::string land(Cp932FieldText(map.rec.landNames[nameIndex], kLandNameSize));
        ASSERT_FALSE(land.empty());
        const std::string lairName(Cp932FieldText(d->name, sizeof d->name));

        // The step whose spell sends the party into the lair's world.
        const auto& steps = gScenarioSummary.lists[kStoryLine][0].steps;
        int mage = 0;
        for (size_t s = 0; s < steps.size() && mage == 0; ++s) {
            const size_t at = steps[s].script1.find("\\warp(");
            if (at != std::string::npos && std::atoi(steps[s].script1.c_str() + at + 6) / 3 == lairWorld)
                mage = static_cast<int>(s) + 1;
        }
        ASSERT_GT(mage, 0);
        const EventStepMarker& marker = gEventSlots[kStoryLine].markers[mage - 1];
        gFieldState.overlandX = marker.x;
        gFieldState.overlandY = marker.y;
        Cell arrival;
        std::string words;
        const ScriptLines lines = LinesOf(steps[static_cast<size_t>(mage - 1)].script1, kEventScriptPolicy);
        for (int i = 0; i < lines.Count(); ++i) {
            if (lines.Command(i) == CMD_WARP) {
                const int code = std::atoi(lines.Line(i).c_str() + 6);
                const int a = code / 3, b = code % 3 < a ? code % 3 : code % 3 + 1;
                ASSERT_TRUE(FindWorldLinkPosition(b + 1, a + 1, 1, &arrival.x, &arrival.y));
                gFieldState.overlandX = arrival.x;
                gFieldState.overlandY = arrival.y;
            }
            Message m;
            if (!MessageAt(lines, i, kEventScriptPolicy, &m)) continue;
            std::string out;
            ASSERT_EQ(ExpandEventSlotText(kStoryLine, mage, m.text + ")", &out), 1);
            words += out;
        }
        const std::vector<std::string> named = DirectionsNamed(words);
        EXPECT_NE(words.find(lairName), std::string::npos) << Cp932ToUtf8(words);
        EXPECT_TRUE(named.size() == 1 && ReadsTrue(named[0], d->x - arrival.x, d->y - arrival.y))
            << "the lair lies from (" << arrival.x << ", " << arrival.y << ") to (" << d->x << ", " << d->y
            << "): " << Cp932ToUtf8(words);
        EXPECT_NE(words.find(land), std::string::npos) << Cp932ToUtf8(land) << " in " << Cp932ToUtf8(words);
        byHand += CheckByHand(kLairByHand, c, arrival, {d->x, d->y}, words, "見て\r\n");
        Free();
        if (HasFailure()) return;
    }
    EXPECT_EQ(byHand, static_cast<int>(std::size(kLairByHand)));
}

// The words that send the party to the mage say where he waits as his own
// words say where the lair lies: the direction from the capital, where the
// king who tells it receives the party, and the land the mage stands in (the
// land name of his marked cell's region), before the party has walked that
// land and seen its name on the map. Every message of the adventure's line
// outside the mage's own step that names him or his place says both; the
// direction is read against the capital's cell (the town of the first area
// of the first world) and the mage's cell, and for a few codes worked out by
// hand. The variable tells nothing of a step without a cell on the land.
const HandCase kMageByHand[] = {
    // The game that was played. dx -4, dy -4: 4 < 16 and 8 < 12 hold, 12 < 8
    // fails: 北 and two toward the west, 北西.
    {{2, 3, "6093471825"}, {15, 50}, {11, 46}, "北西"},
    // dx -7, dy 7: 7 < 28 and 14 < 21 hold, 21 < 14 fails: 南 and two toward the west, 南西.
    {{2, 3, "2626087282"}, {10, 68}, {3, 75}, "南西"},
    // dx -7, dy -2: 2 < 28, 4 < 21, 6 < 14: 北 and three toward the west, 西北西; 8 < 7 fails.
    {{1, 2, "7284263416"}, {13, 33}, {6, 31}, "西北西"},
    // On the lines, where the stricter test fails and the word stays nearer
    // 北 or 南. dx 1, dy 4: 4 < 4 fails, and so do the others: 南.
    {{1, 2, "4686681262"}, {12, 24}, {13, 28}, "南"},
    // dx 4, dy -6: 6 < 16 holds, 12 < 12 fails: 北北東.
    {{0, 3, "1058802018"}, {13, 12}, {17, 6}, "北北東"},
    // dx -18, dy -12: 12 < 72 and 24 < 54 hold, 36 < 36 fails: 北西.
    {{0, 2, "5543153523"}, {48, 22}, {30, 10}, "北西"},
    // dx 8, dy -2: all three hold, 東北東; 8 < 8 fails: not 東.
    {{1, 3, "4905175349"}, {11, 7}, {19, 5}, "東北東"},
};

TEST_F(ManyCodes, TheKingSaysWhereTheMageWaitsFromTheCapitalAndItsLand) {
    int byHand = 0;
    for (const LairCase& c : WithHandCases(LairCases(), kMageByHand)) {
        SCOPED_TRACE("scenario " + std::to_string(c.scenario) + " code " + c.code + " difficulty " +
                     std::to_string(c.difficulty));
        BuildCase(c);
        if (HasFailure()) return;
        const auto& steps = gScenarioSummary.lists[kStoryLine][0].steps;
        // The mage's step: the one whose spell sends the party on.
        int mage = 0;
        for (size_t s = 0; s < steps.size() && mage == 0; ++s)
            if (steps[s].script1.find("\\warp(") != std::string::npos && steps[s].fields.occurrence == 3)
                mage = static_cast<int>(s) + 1;
        ASSERT_GT(mage, 0);
        const EventStepMarker& marker = gEventSlots[kStoryLine].markers[mage - 1];
        const TownRecord* capital = GetTownRecord(TownIndexById(1));
        ASSERT_NE(capital, nullptr);
        const WorldMap map = WorldMapSlot(0);
        const int region = marker.x / 10 + marker.y / 10 * map.rec.regionWidth;
        ASSERT_LT(static_cast<size_t>(region), map.regions.size());
        const int nameIndex = map.regions[static_cast<size_t>(region)].nameIndex;
        ASSERT_TRUE(nameIndex >= 0 && nameIndex < kLandNameCount);
        const std::string land(Cp932FieldText(map.rec.landNames[nameIndex], kLandNameSize));
        ASSERT_FALSE(land.empty());
        const std::string him = "$c1(" + std::to_string(mage) + ")", there = "$ar(" + std::to_string(mage) + ")";
        int sent = 0;
        for (size_t s = 0; s < steps.size(); ++s) {
            if (static_cast<int>(s) + 1 == mage) continue;
            const ScriptLines lines = LinesOf(steps[s].script1, kEventScriptPolicy);
            for (int i = 0; i < lines.Count(); ++i) {
                Message m;
                if (!MessageAt(lines, i, kEventScriptPolicy, &m)) continue;
                if (m.text.find(him) == std::string::npos && m.text.find(there) == std::string::npos) continue;
                ++sent;
                std::string words;
                ASSERT_EQ(ExpandEventSlotText(kStoryLine, static_cast<int>(s) + 1, m.text + ")", &words), 1);
                const std::vector<std::string> named = DirectionsNamed(words);
                EXPECT_TRUE(named.size() == 1 && HasWord(words, "都から見て" + named[0]) &&
                            ReadsTrue(named[0], marker.x - capital->x, marker.y - capital->y))
                    << "the mage waits from (" << capital->x << ", " << capital->y << ") to (" << marker.x << ", "
                    << marker.y << "): " << Cp932ToUtf8(words);
                EXPECT_NE(words.find(land), std::string::npos) << Cp932ToUtf8(land) << " in " << Cp932ToUtf8(words);
                byHand += CheckByHand(kMageByHand, c, {capital->x, capital->y}, {marker.x, marker.y}, words, "都から見て");
            }
        }
        EXPECT_GT(sent, 0) << "nothing sends the party to the mage";
        // Of a step in a town or a dungeon, the variable tells nothing.
        for (int s = 1; s <= static_cast<int>(steps.size()); ++s) {
            if (steps[static_cast<size_t>(s - 1)].fields.locationKind == 1) continue;
            std::string out;
            EXPECT_EQ(ExpandEventSlotText(kStoryLine, mage, "$dr_ar(" + std::to_string(s) + "))", &out), 1);
            EXPECT_EQ(out, "") << "step " << s;
        }
        Free();
        if (HasFailure()) return;
    }
    EXPECT_EQ(byHand, static_cast<int>(std::size(kMageByHand)));
}

// The direction of the last dungeon is told only of an entrance on the world
// map: a lair inside a town has no cell of its own there (its land is the
// town's), and a word from its cell inside the town would send the party
// astray. Worked out by hand for the first code: the party set down at
// (1, 26), the lair at (33, 31): dx 32, dy 5, 4 x 5 < 32: 東.
TEST_F(ManyCodes, TheLairsDirectionIsToldOnlyOfAnEntranceOnTheMap) {
    BuildCase({0, 2, "3141592653"});
    if (HasFailure()) return;
    DungeonRecord* d = GetDungeonRecord(TotalDungeonCount() - 1);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(static_cast<int>(d->x), 33);
    ASSERT_EQ(static_cast<int>(d->y), 31);
    ASSERT_EQ(static_cast<int>(d->place), kOnWorldMap);
    gFieldState.overlandX = 1;
    gFieldState.overlandY = 26;
    std::string out;
    ASSERT_EQ(ExpandEventSlotText(kStoryLine, 4, "$dr_dun(4))", &out), 1);
    EXPECT_EQ(out, "東");
    // The lair moved into a town of its world: no direction, and the
    // town's land.
    const int lairWorld = kScenarioPlaceCount - 1;
    const int town = FirstTownOf(lairWorld);
    const TownRecord* holder = GetTownRecord(town);
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(static_cast<int>(holder->x), static_cast<int>(d->x));
    d->place = town;
    const WorldMap map = WorldMapSlot(lairWorld);
    const size_t region = static_cast<size_t>(holder->x / 10 + holder->y / 10 * map.rec.regionWidth);
    ASSERT_LT(region, map.regions.size());
    const std::string land(Cp932FieldText(map.rec.landNames[map.regions[region].nameIndex], kLandNameSize));
    ASSERT_EQ(ExpandEventSlotText(kStoryLine, 4, "$dr_dun(4)/$rg_dun(4))", &out), 1);
    EXPECT_EQ(out, "/" + land);
}

// Everyday words that read as no name: the names the issue met (a lair
// "コンマの迷宮", "ハイランダー　キー", "ハイランダー　オー") and others of
// the kind the syllables can spell.
const char* const kWordsThatAreNoNames[] = {
    "コンマ", "キー",   "オー",   "ドコ",   "ダイス", "ミルク", "ビーム", "ルール", "コーラ", "コード",
    "パン",   "セミ",   "ミニ",   "ランド", "クニ",   "キン",   "ドリル", "パンダ", "テスト", "トマト",
    "カレー", "ガム",   "ペン",   "トラ",   "クマ",   "イカ",   "カニ",   "スキー", "マスク", "ゼロ",
};
bool IsNoName(std::string_view katakana) {
    for (const char* w : kWordsThatAreNoNames)
        if (katakana == w) return true;
    return false;
}

// The leading katakana of a place's name (the generated part before "の町",
// "の迷宮", "山地", "湖畔" ...).
std::string_view LeadingKatakana(std::string_view name) {
    size_t i = 0;
    while (i + 1 < name.size()) {
        const auto b0 = static_cast<uint8_t>(name[i]), b1 = static_cast<uint8_t>(name[i + 1]);
        if (!(b0 == 0x83 && b1 <= 0x96) && !(b0 == 0x81 && b1 == 0x5B)) break;
        i += 2;
    }
    return name.substr(0, i);
}

// Generated names read as names. Over the games of many codes: every
// character of the roster who speaks has a name of its own, not only its
// kind's ("精霊使い", "死霊戦士", "剣聖" beside "剣聖ガルド"; the hero is
// named by the player); and no made-up name (a roster name's parts, a town's,
// a dungeon's, a land's) is an everyday word.
TEST_F(ManyCodes, GeneratedNamesReadAsNames) {
    int names = 0;
    for (const LairCase& c : LairCases()) {
        SCOPED_TRACE("scenario " + std::to_string(c.scenario) + " code " + c.code + " difficulty " +
                     std::to_string(c.difficulty));
        BuildCase(c);
        if (HasFailure()) return;
        for (int i = 1; i < kRosterCount; ++i) {
            const RosterEntry* e = GetRosterEntry(i);
            if (!e || e->state == 0 || e->state == ROSTER_EMPTY) continue;
            const CharaRecord& rec = e->chara;
            const std::string own(Cp932FieldText(rec.personalName, sizeof rec.personalName));
            const std::string kind(Cp932FieldText(rec.templ.name, sizeof rec.templ.name));
            if (rec.templ.speechKind == SPEECH_SPEAKS) {
                EXPECT_NE(own, kind) << "roster entry " << i << " is named only by its kind " << Cp932ToUtf8(kind);
            }
            for (const std::string& name : {own, std::string(Cp932FieldText(e->trueName, sizeof e->trueName))}) {
                size_t from = 0;
                for (size_t at = 0; at <= name.size();) {
                    const bool end = at == name.size();
                    if (end || name.compare(at, 2, "　") == 0 || name.compare(at, 2, "・") == 0) {
                        ++names;
                        EXPECT_FALSE(IsNoName(std::string_view(name).substr(from, at - from))) << Cp932ToUtf8(name);
                        if (end) break;
                        from = at += 2;
                        continue;
                    }
                    at += IsCp932LeadByte(static_cast<uint8_t>(name[at])) ? 2 : 1;
                }
            }
        }
        for (int t = 0; t < TotalTownCount(); ++t) {
            const TownRecord* town = GetTownRecord(t);
            const std::string_view name = Cp932FieldText(town->name, sizeof town->name);
            ++names;
            EXPECT_FALSE(IsNoName(LeadingKatakana(name))) << Cp932ToUtf8(name);
        }
        for (int d = 0; d < TotalDungeonCount(); ++d) {
            const DungeonRecord* dungeon = GetDungeonRecord(d);
            const std::string_view name = Cp932FieldText(dungeon->name, sizeof dungeon->name);
            ++names;
            EXPECT_FALSE(IsNoName(LeadingKatakana(name))) << Cp932ToUtf8(name);
            // A made-up name, or for a lair named after a character of the
            // roster that character's own name: never its kind ("死霊戦士の
            // 塔") nor a name cut short ("死霊戦士ガロの迷宮").
            EXPECT_TRUE(!LeadingKatakana(name).empty() && name.substr(LeadingKatakana(name).size()).starts_with("の"))
                << Cp932ToUtf8(name);
        }
        for (int w = 0; w < kScenarioPlaceCount; ++w) {
            const WorldMapRecord& map = WorldMapSlotRecord(w);
            for (const auto& land : map.landNames) {
                const std::string_view name = Cp932FieldText(land, kLandNameSize);
                if (name.empty()) continue;
                ++names;
                EXPECT_FALSE(IsNoName(LeadingKatakana(name))) << Cp932ToUtf8(name);
            }
        }
        Free();
        if (HasFailure()) return;
    }
    EXPECT_GT(names, 1000);
}

class SideEventWords : public BuiltSample, public ::testing::Test {
protected:
    void SetUp() override { Build(0); }
    void TearDown() override { Free(); }
};

// The side events, each placed in a slot of a game in turn.
TEST_F(SideEventWords, EverySideEventReadsWhole) {
    for (int n = 0; n < kEventRecordCount; ++n) {
        const EventRecord* record = GetEventRecord(n);
        ASSERT_NE(record, nullptr);
        SideEventSlot& slot = gSideEventSlots[0];
        slot.eventNumber = n;
        SetUpSideEvent(0);
        const int steps = record->head.stepCount;
        for (int s = 1; s <= steps; ++s) {
            const EventEntry& step = record->steps[static_cast<size_t>(s - 1)];
            for (const std::string* script : {&step.script1, &step.script2}) {
                const std::string where = "event " + std::to_string(n) + " step " + std::to_string(s);
                const ScriptLines lines = LinesOf(*script, kSideScriptPolicy);
                slot.cursor.step = s;
                for (int i = 0; i < lines.Count(); ++i) {
                    Message m;
                    if (!MessageAt(lines, i, kSideScriptPolicy, &m)) continue;
                    std::string out;
                    EXPECT_EQ(ExpandSideSlotText(0, m.text + ")", &out), 1) << where << ": " << Cp932ToUtf8(m.text);
                    EXPECT_EQ(WordFault(out), "") << where << ": " << Cp932ToUtf8(out);
                    EXPECT_EQ(MarkFault(m), "") << where << ": " << Cp932ToUtf8(m.text);
                    EXPECT_EQ(NameFault(m.text, out,
                                        [&](const std::string& v) {
                                            std::string name;
                                            ExpandSideSlotText(0, v, &name);
                                            return name;
                                        }),
                              "")
                        << where << ": " << Cp932ToUtf8(out);
                    // $po names an occasion, not a place.
                    EXPECT_EQ(m.text.find("$po("), std::string::npos) << where;
                }
                ExpectChoicesAsked(lines, kSideScriptPolicy, where, [&](int next) {
                    if (next < 1 || next > steps) return false;
                    const EventEntry& e = record->steps[static_cast<size_t>(next - 1)];
                    return e.fields.locationKind == 7 && e.fields.occurrence == 18 && e.fields.conditionKind == 0 &&
                           LinesOf(e.script1, kSideScriptPolicy).Command(0) == CMD_MS;
                });
                if (HasFailure()) return;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleStories, ::testing::Range(0, kSampleScenarioCount),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Scenario" + std::to_string(info.param);
                         });

// The royal presets: each entry's kind is the one its title names (the
// roster builds entries 2-9 from the scenario's characters 0, 1, 3, 4, 2,
// 5, 6, 7).
TEST(SamplePresets, EveryRoyalHasTheKindOfItsTitle) {
    const std::vector<CharaTemplate> templates = BuildCharaTemplates();
    struct Title {
        int entry;
        const char* kind;  // the kind's name, or nullptr for a prince: a male kind
    };
    const Title titles[] = {{2, "ダーナの王"}, {3, "ダーナの王妃"}, {4, "ダーナの姫"}, {5, "ダーナの姫"},
                            {9, "ダーナの姫"}, {7, nullptr},        {8, nullptr}};
    for (int n = 0; n < kSampleScenarioCount; ++n) {
        const Scenario sample = BuildSampleScenario(n);
        for (const Title& t : titles) {
            const SinaRosterPreset& p = sample.roster[ScenarioCharaOfEntry(t.entry)];
            if (p.placement == 0) continue;
            const CharaTemplate& kind = templates[p.type];
            if (t.kind)
                EXPECT_EQ(Cp932FieldText(kind.name, sizeof kind.name), t.kind) << "scenario " << n << " entry " << t.entry;
            else
                EXPECT_EQ(kind.gender, GENDER_MALE) << "scenario " << n << " entry " << t.entry;
        }
        // Entry 6 is the court mage, named by the scenario (a royal's name
        // would end in 王妃); the ninth line's mage step brings him on.
        const SinaRosterPreset& mage = sample.roster[ScenarioCharaOfEntry(6)];
        EXPECT_NE(mage.placement, 0) << "scenario " << n;
        EXPECT_EQ(Cp932FieldText(templates[mage.type].name, sizeof templates[mage.type].name), "魔術師") << n;
        EXPECT_EQ(mage.nameGiven, 1) << "scenario " << n;
    }
}

// A name the scenario gives a character may carry a title in front
// ("剣聖ガルド"); the end card shows the character's kind below the name, so
// the title is that kind's own: no "魔女ヴェルダ" over "精霊使い", no
// "黒騎士ザイン" (黒騎士 is a kind of its own) over "死霊戦士".
TEST(SamplePresets, AGivenNamesTitleIsItsOwnKind) {
    const std::vector<CharaTemplate> templates = BuildCharaTemplates();
    int titled = 0;
    for (int n = 0; n < kSampleScenarioCount; ++n) {
        const Scenario sample = BuildSampleScenario(n);
        for (const SinaRosterPreset& p : sample.roster) {
            if (p.placement == 0 || !p.nameGiven) continue;
            const std::string name(Cp932FieldText(p.name, sizeof p.name));
            // The longest kind name the given name begins with.
            std::string title;
            for (const CharaTemplate& t : templates) {
                const std::string kind(Cp932FieldText(t.name, sizeof t.name));
                if (kind.size() > title.size() && kind.size() < name.size() && name.starts_with(kind)) title = kind;
            }
            if (title.empty()) continue;
            ++titled;
            const std::string kind(Cp932FieldText(templates[p.type].name, sizeof templates[p.type].name));
            EXPECT_EQ(title, kind) << "scenario " << n << ": " << Cp932ToUtf8(name) << " over the card's "
                                   << Cp932ToUtf8(kind);
        }
    }
    EXPECT_GT(titled, 0);
}

// Whoever speaks to the party in the ninth line is a story character of the
// roster, whom the ending gives a card: the king (actor kind 14), the queen
// (15) and the court mage (16), or a character made for the step who joins
// the party there as a companion (kind 1, origin 5, offered by \pt), whom
// the ending counts among the party's. Others made for a step (the foe's
// guards) never speak.
TEST(SamplePresets, TheNinthLinesSpeakersAreStoryCharacters) {
    int joiners = 0;
    for (int n = 0; n < kSampleScenarioCount; ++n) {
        const Scenario sample = BuildSampleScenario(n);
        for (const SinaEventEntry& step : sample.events.lists[8].front().steps)
            for (int i = 0; i < static_cast<int>(std::size(step.fields.actors)); ++i) {
                const auto& actor = step.fields.actors[i];
                if (actor.kind == 0 || (actor.kind >= 14 && actor.kind <= 26)) continue;
                const bool speaks = step.script1.find("\\ms(" + std::to_string(6 + i) + ",") != std::string::npos ||
                                    step.script2.find("\\ms(" + std::to_string(6 + i) + ",") != std::string::npos;
                const bool joins = step.script1.find("\\pt(" + std::to_string(1 + i) + ",") != std::string::npos;
                EXPECT_EQ(actor.kind, 1) << "scenario " << n << " actor " << i;
                if (joins) {
                    EXPECT_EQ(actor.extra, 5) << "scenario " << n << " actor " << i;
                    ++joiners;
                }
                EXPECT_TRUE(!speaks || joins) << "scenario " << n << " actor " << i << " speaks but is nobody's";
            }
    }
    EXPECT_EQ(joiners, kSampleScenarioCount) << "the king's knight joins in every sample";
}

// The ending gives a card to every story character of roster entries 1-9
// who is placed in the game; each of them meets the party in a line (an
// actor of a step: kind 14 + its story code) or is named to it ($nm_chr), so
// that no card speaks of somebody the player never heard of.
TEST(SamplePresets, EveryStoryCharacterWithACardIsMetOrNamedInTheLines) {
    for (int n = 0; n < kSampleScenarioCount; ++n) {
        const Scenario sample = BuildSampleScenario(n);
        for (int code = 0; code <= 8; ++code) {
            const int entry = StoryRosterIndex(code);
            const SinaRosterPreset& p = sample.roster[ScenarioCharaOfEntry(entry)];
            if (p.placement == 0) continue;
            const std::string named = "$nm_chr(" + std::to_string(code) + ")";
            bool met = false;
            for (const auto& line : sample.events.lists)
                for (const SinaGroup& group : line)
                    for (const SinaEventEntry& step : group.steps) {
                        for (const auto& actor : step.fields.actors) met = met || actor.kind == 14 + code;
                        met = met || step.script1.find(named) != std::string::npos;
                    }
            EXPECT_TRUE(met) << "scenario " << n << " roster entry " << entry;
        }
    }
}

// Every world has names of its own, a kingdom's and a land's: a world left
// without one would carry the first world's, and the king would send the
// party to the kingdom it stands in. The land's name, the second name of its
// map, ends in a word of two characters, which the game-over text leaves out.
TEST(SampleWorldNames, EveryWorldHasItsOwnNamesAndTheGameOverTextKeepsThem) {
    static const char* const kWords[] = {"大陸", "群島", "雪原", "砂海", "砂漠", "高原", "湖畔"};
    for (int n = 0; n < kSampleScenarioCount; ++n) {
        const Scenario sample = BuildSampleScenario(n);
        std::set<std::string> names, seconds;
        for (int w = 0; w < kScenarioPlaceCount; ++w) {
            const SinaPlaceHead& head = sample.places[w].head;
            const std::string name(Cp932FieldText(head.name, sizeof head.name));
            const std::string second(Cp932FieldText(head.secondName, sizeof head.secondName));
            EXPECT_FALSE(name.empty()) << "scenario " << n << " world " << w;
            EXPECT_TRUE(names.insert(name).second) << "scenario " << n << " world " << w << ": " << Cp932ToUtf8(name);
            EXPECT_TRUE(seconds.insert(second).second) << "scenario " << n << " world " << w << ": " << Cp932ToUtf8(second);
            const bool worded = std::any_of(std::begin(kWords), std::end(kWords),
                                            [&](const char* word) { return second.ends_with(word); });
            ASSERT_TRUE(worded) << "scenario " << n << " world " << w << ": " << Cp932ToUtf8(second);
            const std::string bare = second.substr(0, second.size() - 4);
            const std::string text = GameOverText(second.c_str(), second.size());
            EXPECT_NE(text.find("”" + bare + "”は、"), std::string::npos) << Cp932ToUtf8(text);
        }
    }
}

// The prologue draws whether the first world is an island or a country
// ("海に浮かぶ幻の島" or "幻の国"): its land is an archipelago, which both
// words fit.
TEST(SampleWorldNames, TheFirstWorldMayBeCalledAnIslandOrACountry) {
    for (int n = 0; n < kSampleScenarioCount; ++n) {
        const SinaPlaceHead& head = BuildSampleScenario(n).places[0].head;
        const std::string second(Cp932FieldText(head.secondName, sizeof head.secondName));
        EXPECT_TRUE(second.ends_with("群島") || second.ends_with("諸島") || second.ends_with("列島"))
            << "scenario " << n << ": " << Cp932ToUtf8(second);
    }
}

}  // namespace
