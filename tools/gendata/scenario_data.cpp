#include "gendata/scenario_data.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <set>
#include <stdexcept>

#include "gendata/chara_data.h"
#include "gendata/output_files.h"
#include "platform/cp932.h"
#include "worldgen/encounter_table.h"

namespace {

void PutField(char* field, size_t width, std::string_view text) {
    if (text.size() >= width) throw std::length_error("text too long for its field: " + Cp932ToUtf8(text));
    StoreCp932Field(field, width, text);
}

// A scenario item entry: present, is-item, number.
std::array<uint8_t, kFloorDataSize> ItemEntry(bool isItem, int number) {
    return {1, static_cast<uint8_t>(isItem ? 1 : 0), static_cast<uint8_t>(number & 0xFF),
            static_cast<uint8_t>(number >> 8), 0, 0, 0, 0};
}

// One dungeon of a group: kind code, floors, floor size, time mode.
struct DungeonSample {
    uint8_t kind;
    uint8_t floors;
    uint8_t size;
    uint8_t timeMode = 0;
    uint8_t inTownPlace = 0;  // the place number of the town that holds it, 0 none
    uint8_t labyrinth = 0;    // 1: its last floors are kept for the labyrinth
};

struct GroupSample {
    uint8_t level;
    std::vector<DungeonSample> dungeons;
    bool fairyTown = false;
};

struct WorldSample {
    const char* name;
    const char* secondName;
    int sizeGroupFlag;
    int namesCharacter;
    uint8_t linkKinds[3];  // towards the other three worlds in increasing order
    uint8_t specialKind;
    int8_t specialSite;
    std::vector<GroupSample> groups;
};

struct PresetSample {
    uint16_t type;
    const char* name;  // nullptr: the build names the character
    uint8_t placement;
    uint8_t secondCode;
};

struct StepSample {
    uint8_t world;
    uint8_t area;
    uint8_t locationKind;
    uint8_t occurrence;
    const char* script1;
    const char* script2;  // nullptr: none
};

struct ScenarioSample {
    const char* title;
    uint8_t heroGender;
    uint8_t prologueValue;
    // Prologue text, not an event message: lines end with CR LF (the
    // prologue expands no "@n"), and ★ stands where the hero's name goes.
    const char* intro;
    std::vector<const char*> texts;
    PresetSample presets[kScenarioRosterPresetCount];
    WorldSample worlds[kScenarioPlaceCount];
    const char* evidence[4];
    const char* lineTitles[kScenarioEventListCount];
};

// The scenario's event lines: each line one event of three steps. The first
// step greets at the line's place, the second sends the party on, the last
// ends the line (slot 8's ends the adventure). Besides, each line uses some
// of the scenario's own commands, so that the samples use all of them.
std::string LineMiddle(int k, int world, int area) {
    const std::string w = std::to_string(world), a = std::to_string(area);
    switch (k) {
    case 0: return "\\evi_get(1)\r\n\\ms(0,$nm_itm(1)を手に入れた。)\r\n\\wk\r\n";
    case 1: return "\\twn_rin(" + w + "," + a + ")\r\n\\ms(0,$nm_lnd(" + w + ")の町の様子が変わった。)\r\n\\wk\r\n";
    case 2: return "\\fset($e___1,5)\r\n\\fadd(101,$e___1)\r\n\\fset($g___2,$day)\r\n";
    case 6: return "\\prm_set(300,6,0)\r\n\\ms(0,$nm_chr(8)の噂を聞いた。)\r\n\\wk\r\n";
    case 8: return "\\ms_ev(3)\r\n";
    default: return "";
    }
}

std::string LineEnd(int k, int world, int area) {
    const std::string w = std::to_string(world), a = std::to_string(area);
    switch (k) {
    case 0:
        return "\\evi_chk(1)\r\n\\if($f_8,=,1,held,lost)\r\n#Label held\r\n\\epi_msg(1)\r\n"
               "\\goto(end)\r\n#Label lost\r\n\\evi_los(1)\r\n\\epi_msg(2)\r\n#Label end\r\n";
    case 1: return "\\twn_rvl(" + w + "," + a + ")\r\n";
    case 2: return "\\if($e___1,=,10,even,odd)\r\n#Label even\r\n\\eap_mnt(0)\r\n#Label odd\r\n";
    case 3: return "\\ms(0,$nm_csl に知らせが届いた。)\r\n\\wk\r\n\\eap_shr(3)\r\n";
    case 4: return "\\ap_ev(1,3)\r\n\\eap_brc(4)\r\n";
    case 5: return "\\ac_ev(1,3)\r\n\\eap_brg(5)\r\n";
    case 6: return "\\ms(0,$nm_dun(1)の奥で何かが動いた。)\r\n\\wk\r\n";
    case 7: return "\\ms(0,光に包まれ、一行は旅立ちの地へ戻された。)\r\n\\wk\r\n\\warp(0)\r\n";
    case 8: return "\\ch_prm(12,9)\r\n";
    default: return "";
    }
}

std::vector<SinaGroup> EventLine(int k, const char* title, int worldCount) {
    const uint8_t world = static_cast<uint8_t>(k % worldCount + 1);
    const uint8_t area = static_cast<uint8_t>(k % 3 + 1);
    std::string first = "\\ms(0,";
    first += title;
    first += "@n人々の噂が耳に入ってきた。)\r\n\\wk\r\n\\ev(2)\r\n";
    const std::string second = "\\fset($f_1,1)\r\n" + LineMiddle(k, world, area) +
                               "\\ms(0,噂の真相を確かめるため@n次の場所へ向かおう。)\r\n\\wk\r\n\\ev(3)\r\n";
    const std::string last =
        LineEnd(k, world, area) +
        (k == kScenarioEventListCount - 1 ? "\\ms(0,長い旅は終わりを迎えた。@nダーナの地に平和が戻ったのだ。)\r\n\\wk\r\n\\fn\r\n"
                                          : "\\ms(0,ひとつの物語が幕を閉じた。)\r\n\\wk\r\n\\fn\r\n");
    // Every line happens in the first world, so that a game can be played
    // from its first event to the ending: line 0 opens when the party first
    // enters the first town, line 8 (the ending's) at the castle gate;
    // the others come by chance in an area (a tenth of the steps there).
    StepSample steps[3] = {
        {1, static_cast<uint8_t>(k % 4 + 1), 1, 1, nullptr, nullptr},
        {1, static_cast<uint8_t>((k + 1) % 4 + 1), 1, 1, nullptr, "\\ms(0,一行は先を急いだ。)\r\n\\wk\r\n"},
        {1, static_cast<uint8_t>((k + 2) % 4 + 1), 1, 1, nullptr, nullptr},
    };
    if (k == 0) {
        steps[0] = {1, 1, 3, 4, nullptr, nullptr};
        steps[2] = {1, 1, 3, 4, nullptr, nullptr};
    }
    if (k == kScenarioEventListCount - 1) {
        steps[0] = {1, 1, 3, 35, nullptr, nullptr};
        steps[1].occurrence = 4;
        steps[1].locationKind = 3;
        steps[1].area = 1;
    }
    const std::string scripts[3] = {first, second, last};
    static_assert(kScenarioEventListCount == 9);
    SinaGroup event;
    event.startChance = static_cast<uint16_t>(100 + 50 * k);
    for (int s = 0; s < 3; ++s) {
        SinaEventEntry step;
        step.fields.worldNumber = steps[s].world;
        step.fields.areaNumber = steps[s].area;
        step.fields.locationKind = steps[s].locationKind;
        step.fields.occurrence = steps[s].occurrence;
        step.script1 = scripts[s];
        if (steps[s].script2) {
            step.fields.secondScript = 1;
            step.script2 = steps[s].script2;
        }
        event.steps.push_back(step);
    }
    return {event};
}

}  // namespace

namespace {

std::string EncounterFileName(int scenario, int place) {
    char name[32];
    std::snprintf(name, sizeof name, "Enc%02d_%02d.dat", scenario, place);
    return name;
}

// The three samples. World 3 is the special world of each; the links form a
// tree: every world is reached from world 0 through its partners. A mark
// stands for a random name: ①-④ in a kingdom's name for seven characters,
// which "王国" follows on the map, ⑤-⑧ in a second name for nine; either
// way the name leaves room for one more character at most, so that the
// names fit their 20 bytes.
const ScenarioSample& SampleAt(int n) {
    static const ScenarioSample kSamples[kSampleScenarioCount] = {
        {
            "妖精王国の継承", 0, 0,
            "こうして若き勇者★の旅が始まった。\r\n失われた王家の護符を求めて。",
            {"王は静かに語り始めた。", "北の地より不穏な知らせが届いた。", "小妖精たちが勇者を迎えた。"},
            {{240, nullptr, 1, 0}, {239, nullptr, 1, 0}, {238, nullptr, 5, 0}, {238, nullptr, 6, 0},
             {239, nullptr, 0, 0}, {247, nullptr, 7, 0}, {247, nullptr, 0, 0}, {238, nullptr, 5, 0},
             {249, "リーフィ", 7, 1}, {243, "剣聖ガルド", 2, 0}, {244, nullptr, 3, 0}, {245, nullptr, 4, 0},
             {380, nullptr, 0, 0}},
            {
                {"①", "⑤", 1, 0, {1, 4, 0}, 0, -1,
                 {{1, {{0, 3, 40}}}, {3, {{1, 3, 30}, {3, 4, 40}}}, {5, {{2, 4, 40}}}, {7, {{4, 3, 30}}}}},
                {"アルヴァ", "シエナ", 1, 0, {1, 0, 0}, 0, -1,
                 {{4, {{0, 3, 40, 2}}}, {6, {{1, 3, 30}}, true}, {8, {{3, 4, 40}}}}},
                {"北①", "⑥", 0, 1, {4, 0, 3}, 0, -1,
                 {{9, {{0, 4, 40}}},
                  {10, {{0, 3, 30, 0, 12}}},
                  {11, {{4, 3, 40}}},
                  {12, {{1, 3, 30}}},
                  {13, {{0, 5, 40, 0, 0, 1}}}}},
                {"", "", 0, 1, {0, 0, 3}, 1, 3,
                 {{14, {{3, 4, 40}}}, {16, {{1, 3, 30}}}, {18, {{0, 5, 40}, {2, 4, 30}}}}},
            },
            {"王家の護符", "古い地図", "銀の鍵", nullptr},
            {"第一の章", "第二の章", "第三の章", "第四の章", "旅人の章", "魔術師の章", "妖精の章", "星の章",
             "終わりの章"},
        },
        {
            "星降る谷の誓い", 1, 1,
            "星の降る夜、★は旅立ちを決めた。\r\n谷に眠る約束を果たすために。",
            {"谷の長老は星を見上げた。", "夜空に赤い星が昇った。"},
            {{240, "ラザール王", 1, 0}, {239, nullptr, 2, 0}, {238, nullptr, 5, 0}, {238, nullptr, 0, 0},
             {239, nullptr, 6, 0}, {247, nullptr, 7, 0}, {247, nullptr, 9, 0}, {238, nullptr, 0, 0},
             {249, nullptr, 7, 1}, {243, nullptr, 2, 0}, {244, "精霊使いミラ", 3, 0}, {380, nullptr, 0, 0},
             {245, nullptr, 4, 0}},
            {
                {"エルシア", "リュミエ", 1, 0, {2, 0, 0}, 0, -1,
                 {{1, {{0, 3, 30}}}, {3, {{3, 3, 30, 0, 2}}}, {5, {{1, 4, 40}}}}},
                {"②", "⑥", 1, 0, {2, 5, 0}, 0, -1, {{4, {{4, 3, 30}}}, {6, {{0, 3, 40}}, true}, {8, {{2, 4, 30}}}}},
                {"ノルド", "⑦", 0, 0, {0, 5, 1}, 0, -1,
                 {{9, {{0, 3, 40}}}, {10, {{1, 3, 30}}}, {11, {{3, 4, 40}}}, {12, {{2, 3, 30}}}}},
                {"星の谷", "", 0, 1, {0, 0, 1}, 2, 2,
                 {{13, {{0, 3, 40}}}, {15, {{4, 3, 30}}}, {17, {{1, 4, 40}}}, {19, {{0, 4, 40}, {3, 3, 30}, {2, 5, 40}}}}},
            },
            {"星の涙", "長老の手紙", nullptr, nullptr},
            {"旅立ち", "谷の秘密", "星の塔", "赤い星", "約束", "長老の願い", "夜明け", "流れ星", "誓いの果て"},
        },
        {
            "砂海の王冠", 0, 2,
            "砂の海に沈んだ王冠の伝説。\r\n若者★はその真実を求めて旅に出る。",
            {"砂漠の民は王冠の歌を歌う。", "砂嵐の向こうに塔が見えた。", "古い碑文にはこう記されていた。",
             "王冠は再び輝きを取り戻した。"},
            {{240, nullptr, 1, 0}, {239, nullptr, 1, 0}, {238, "サラ姫", 5, 0}, {238, nullptr, 6, 0},
             {239, nullptr, 0, 0}, {247, nullptr, 7, 0}, {247, nullptr, 0, 0}, {238, nullptr, 5, 0},
             {249, nullptr, 7, 1}, {243, nullptr, 2, 0}, {244, nullptr, 3, 0}, {245, "黒騎士", 4, 0},
             {380, nullptr, 0, 0}},
            {
                {"③", "⑤", 0, 0, {3, 0, 5}, 0, -1,
                 {{1, {{0, 3, 30}, {1, 3, 30}}},
                  {3, {{3, 4, 40}}},
                  {5, {{2, 3, 30}, {0, 3, 30, 0, 3}}},
                  {7, {{4, 4, 40}}},
                  {9, {{1, 3, 30}}}}},
                {"ザハラ", "⑧", 0, 0, {3, 2, 0}, 0, -1,
                 {{4, {{0, 3, 40}}},
                  {6, {{1, 3, 30}, {3, 3, 30}}},
                  {8, {{2, 4, 40}}, true},
                  {10, {{4, 3, 30}}},
                  {12, {{0, 4, 40}}}}},
                {"オアシス", "", 0, 0, {0, 2, 0}, 0, -1, {{11, {{1, 3, 30}}}, {13, {{0, 4, 40}}}, {15, {{3, 3, 40}}}}},
                {"蜃気楼の国", "⑥", 0, 1, {5, 0, 0}, 1, 1,
                 {{14, {{0, 3, 40}}},
                  {16, {{2, 3, 30}}},
                  {18, {{1, 4, 40}, {4, 3, 30}}},
                  {20, {{3, 3, 30}}},
                  {22, {{0, 5, 40, 2}}}}},
            },
            {"砂の王冠", "太陽の石", "月の石", "古代の碑文"},
            {"砂の民", "オアシスの噂", "塔の影", "蜃気楼", "古代王", "砂嵐", "碑文", "月の夜", "王冠の帰還"},
        },
    };
    return kSamples[n];
}

}  // namespace

Scenario BuildSampleScenario(int n) {
    const ScenarioSample& sample = SampleAt(n);
    Scenario s;
    PutField(s.title, sizeof s.title, sample.title);
    s.heroGender = sample.heroGender;
    s.prologueValue = sample.prologueValue;
    s.intro = sample.intro;
    for (const char* text : sample.texts) s.texts.emplace_back(text);
    for (int i = 0; i < kScenarioRosterPresetCount; ++i) {
        const PresetSample& p = sample.presets[i];
        SinaRosterPreset& r = s.roster[i];
        r.type = p.type;
        r.nameGiven = p.name ? 1 : 0;
        if (p.name) PutField(r.name, sizeof r.name, p.name);
        r.placement = p.placement;
        r.secondCode = p.secondCode;
    }
    for (int w = 0; w < kScenarioPlaceCount; ++w) {
        const WorldSample& ws = sample.worlds[w];
        SinaPlace& place = s.places[w];
        PutField(place.head.name, sizeof place.head.name, ws.name);
        PutField(place.head.secondName, sizeof place.head.secondName, ws.secondName);
        place.head.sizeGroupFlag = ws.sizeGroupFlag;
        place.head.namesCharacterFlag = ws.namesCharacter;
        int partner = 0;
        for (int e = 0; e < 3; ++e, ++partner) {
            if (partner == w) ++partner;
            place.head.links[2 * e] = static_cast<uint8_t>(partner + 1);
            place.head.links[2 * e + 1] = ws.linkKinds[e];
        }
        place.head.specialKind = ws.specialKind;
        place.head.specialSite = ws.specialSite;
        for (size_t g = 0; g < ws.groups.size(); ++g) {
            const GroupSample& gs = ws.groups[g];
            SinaPlaceMember m;
            m.level = gs.level;
            PutField(m.encounterFile, sizeof m.encounterFile,
                     EncounterFileName(n, w * 5 + static_cast<int>(g) + 1));
            // Scenario items: each town holds a scroll or item and a weapon,
            // and each group's first dungeon an item at its bottom.
            const int placeNumber = w * 5 + static_cast<int>(g);
            for (const DungeonSample& ds : gs.dungeons) {
                SinaDungeonDef d;
                if (&ds == &gs.dungeons.front()) d.floors.push_back(ItemEntry(true, 150 + placeNumber));
                d.kind = ds.kind;
                d.floorCount = ds.floors;
                d.floorSize = ds.size;
                d.timeMode = ds.timeMode;
                d.inTown = ds.inTownPlace ? 1 : 0;
                d.townPlace = ds.inTownPlace;
                d.value = ds.labyrinth;
                m.dungeons.push_back(d);
            }
            SinaTownDef town;
            town.kind = gs.fairyTown ? 1 : 0;
            town.entries.push_back(ItemEntry(true, 100 + placeNumber));
            town.entries.push_back(ItemEntry(false, 20 + placeNumber));
            m.towns.push_back(town);
            place.members.push_back(m);
        }
    }
    s.events.ints[0] = 1;
    const int worlds = kScenarioPlaceCount;
    for (int k = 0; k < kScenarioEventListCount; ++k) s.events.lists[k] = EventLine(k, sample.lineTitles[k], worlds);
    for (const char* name : sample.evidence) {
        if (!name) break;
        SinaEvidence e{};
        PutField(e.name, sizeof e.name, name);
        s.events.evidence.push_back(e);
    }
    return s;
}

std::vector<EncounterRow> BuildSampleEncounterTable(int variant) {
    // The ordinary monsters by tier.
    std::vector<int> byTier[kEncounterLevels + 1];
    for (int type = 0; type < kCharaTemplateCount; ++type) {
        const int tier = CharaMonsterTier(type);
        if (tier >= 1 && tier <= kEncounterLevels) byTier[tier].push_back(type);
    }
    // The monsters of tiers lo..hi, taken round from an offset.
    auto pick = [&](int level, int spread, int k) {
        std::vector<int> pool;
        for (int width = spread; pool.empty() && width <= kEncounterLevels; ++width)
            for (int t = std::max(1, level - width); t <= std::min(kEncounterLevels, level + width); ++t)
                pool.insert(pool.end(), byTier[t].begin(), byTier[t].end());
        if (pool.empty()) throw std::logic_error("no ordinary monsters to fill an encounter table");
        return static_cast<uint16_t>(pool[static_cast<size_t>(k) % pool.size()]);
    };
    std::vector<EncounterRow> rows(kEncounterRowCount);
    for (int c = 0; c < kEncounterClasses; ++c)
        for (int level = 1; level <= kEncounterLevels; ++level) {
            EncounterRow& row = rows[static_cast<size_t>(c * kEncounterLevels + level - 1)];
            const int k = variant * 7 + c * 3 + level;
            for (int i = 0; i < 3; ++i) row.candidates[i] = {LeU16(pick(level, 1, k + i)), ENCOUNTER_ANY};
            // Harder rows add a night-only candidate and, now and then, a rare
            // once-only one of a higher tier.
            row.candidates[3] = {LeU16(pick(level + 1, 1, k + 5)),
                                 static_cast<uint8_t>((c + level) % 3 == 0 ? ENCOUNTER_NIGHT : ENCOUNTER_ANY)};
            row.candidates[4] = {LeU16(pick(std::min(level + 3, kEncounterLevels), 0, k + 11)),
                                 static_cast<uint8_t>(level >= 8 && c % 4 == 1 ? ENCOUNTER_ONCE : ENCOUNTER_ANY)};
        }
    return rows;
}

std::vector<std::string> SampleEncounterFileNames() {
    std::set<std::string> names;
    for (int n = 0; n < kSampleScenarioCount; ++n) {
        const Scenario s = BuildSampleScenario(n);
        for (const SinaPlace& place : s.places)
            for (const SinaPlaceMember& m : place.members)
                names.insert(std::string(Cp932FieldText(m.encounterFile, sizeof m.encounterFile)));
    }
    return {names.begin(), names.end()};
}

bool WriteScenarioData(const std::string& root, std::string* error) {
    for (int n = 0; n < kSampleScenarioCount; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "/Data/Sina%02d.dat", n);
        if (!WriteFile(root + name, EncodeScenario(BuildSampleScenario(n)), error)) return false;
    }
    const std::vector<std::string> tables = SampleEncounterFileNames();
    for (size_t i = 0; i < tables.size(); ++i) {
        const std::vector<EncounterRow> rows = BuildSampleEncounterTable(static_cast<int>(i));
        std::vector<uint8_t> bytes(rows.size() * sizeof(EncounterRow));
        std::memcpy(bytes.data(), rows.data(), bytes.size());
        if (!WriteFile(root + "/Data/" + tables[i], bytes, error)) return false;
    }
    return true;
}
