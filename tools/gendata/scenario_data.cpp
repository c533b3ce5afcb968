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

struct ScenarioSample {
    const char* title;
    uint8_t heroGender;
    uint8_t prologueValue;
    // Prologue text, not an event message: lines end with CR LF (the
    // prologue expands no "@n"), and ★ stands where the hero's name goes.
    const char* intro;
    // The ending's texts: the first when the scenario's first evidence came
    // home, the second when it did not (the ninth line chooses).
    std::vector<const char*> texts;
    PresetSample presets[kScenarioRosterPresetCount];
    WorldSample worlds[kScenarioPlaceCount];
    const char* evidence[4];
    const char* lineTitles[kScenarioEventListCount];
};

// The scenario's event lines, one event of three steps each, all in the
// first world so that a game can be played from its first event to its
// ending. The ninth line is the adventure's own: it opens at the capital's
// castle gate, sends the party to the first dungeon of the capital's area
// and ends at the audience with the king, where the ending follows; its
// steps wait as long as the player likes. The others are side stories of
// areas 1 to 3 (the capital's area has only the first line's beginning and
// end): some begin by chance in an area (a tenth of the steps there), others
// on entering a town or a dungeon, at camp (sleep, talk with a companion);
// two of them give the party a real deadline to reach their next step
// (fifteen and twenty days), after which they wait at their first step once
// more and end when that passes too. A second script is a reminder said
// when the party comes back to the place of the step it left, where the
// place itself calls for one (a town still under its shadow, the gate that
// stays shut until the news comes); the capital, entered again and again,
// has none. Between them the lines use every command of the scenario events.
struct LineStep {
    uint8_t area;          // of the first world; 1 is the capital's
    uint8_t locationKind;  // 0 anywhere in the area, 1 its land, 2 a dungeon, 3 its town
    uint8_t dungeon;       // the area's dungeon (1 its first) for kind 2
    uint8_t occurrence;    // 1 chance, 4 entering, 11 camp sleep, 20 camp talk, 35 gate, 38 audience
    uint8_t days;          // a real deadline to reach the next step; 0 none
    std::string script1;
    std::string script2;   // empty: none
};

std::vector<LineStep> LineSteps(int k, const std::string& title) {
    const std::string opening = "\\ms(0," + title + "@n";
    switch (k) {
    case 0:  // the scenario's first evidence, found in the second area's dungeon
        return {
            {1, 3, 0, 4, 0,
             opening + "人々の噂が耳に入ってきた。)\r\n\\wk\r\n"
                       "\\ms(0,$nm_itm(1)が、$ar(2)の奥に眠っているという。)\r\n\\wk\r\n\\ev(2)\r\n",
             ""},
            {2, 2, 1, 4, 0,
             "\\ms(0,$ar(2)の奥で、一行は古びた箱を見つけた。)\r\n\\wk\r\n\\evi_get(1)\r\n"
             "\\ms(0,$nm_itm(1)を手に入れた。@n城下の町へ持ち帰ろう。)\r\n\\wk\r\n\\ev(3)\r\n",
             ""},
            {1, 3, 0, 4, 0,
             "\\evi_chk(1)\r\n\\if($f_8,=,1,held,lost)\r\n#Label held\r\n"
             "\\ms(0,$nm_itm(1)は、王家へ返される日を待っている。)\r\n\\wk\r\n\\goto(end)\r\n#Label lost\r\n"
             "\\evi_los(1)\r\n\\ms(0,$nm_itm(1)の行方は、誰にも分からない。)\r\n\\wk\r\n#Label end\r\n"
             "\\ms(0,ひとつの物語が幕を閉じた。)\r\n\\wk\r\n\\fn\r\n",
             ""},
        };
    case 1:  // the third area's town under a shadow
        return {
            {3, 1, 0, 1, 0, opening + "$ar(2)の町から、助けを求める声が届いた。)\r\n\\wk\r\n\\ev(2)\r\n", ""},
            {3, 3, 0, 4, 0,
             "\\twn_rin(1,3)\r\n\\ms(0,$ar(2)の町は、深い闇に包まれていた。@n闇は$ar(3)から流れ出しているらしい。)\r\n"
             "\\wk\r\n\\ev(3)\r\n",
             "\\ms(0,$ar(2)の町は、今も闇に包まれている。@n$ar(3)へ急がなければ。)\r\n\\wk\r\n"},
            {3, 2, 1, 4, 0,
             "\\ms(0,$ar(3)の奥で、闇の源を断ち切った。)\r\n\\wk\r\n\\twn_rvl(1,3)\r\n"
             "\\ms(0,$ar(2)の町に光が戻った。)\r\n\\wk\r\n\\fn\r\n",
             ""},
        };
    case 2:  // a remedy to bring within fifteen days
        return {
            {2, 1, 0, 1, 15,
             opening + "旅の商人が一行を呼び止めた。)\r\n\\wk\r\n"
                       "\\ms(0,「$ar(2)の町へ、この薬を届けてほしい。@n十五日のうちに届かなければ、手遅れになる」)\r\n\\wk\r\n"
                       "\\fset($e___1,5)\r\n\\fadd(101,$e___1)\r\n\\fset($g___2,$day)\r\n\\ev(2)\r\n",
             ""},
            {2, 3, 0, 4, 0,
             "\\ms(0,薬は間に合った。@n町の人々は、礼にと山道の大岩をどけてくれた。)\r\n\\wk\r\n\\gt(2,200)\r\n"
             "\\if($e___1,=,10,even,odd)\r\n#Label even\r\n\\eap_mnt(0)\r\n#Label odd\r\n\\ev(3)\r\n",
             ""},
            {2, 1, 0, 1, 0, "\\ms(0,山道を越えてゆく旅人の姿が見えた。)\r\n\\wk\r\n\\fn\r\n", ""},
        };
    case 3:  // the old shrine's road
        return {
            {3, 3, 0, 4, 0, opening + "$ar(1)の町で、古い祠の話を聞いた。)\r\n\\wk\r\n\\ev(2)\r\n", ""},
            {3, 1, 0, 1, 0, "\\ms(0,草むらの中に、苔むした祠を見つけた。@n都へ知らせよう。)\r\n\\wk\r\n\\ev(3)\r\n", ""},
            {1, 3, 0, 4, 0,
             "\\ms(0,$nm_csl に知らせが届いた。)\r\n\\wk\r\n\\eap_shr(3)\r\n"
             "\\ms(0,祠の道が開かれたという。)\r\n\\wk\r\n\\fn\r\n",
             ""},
        };
    case 4:  // the writing on a dungeon's wall
        return {
            {3, 2, 1, 4, 0, opening + "迷宮の壁に、古い文字が刻まれている。)\r\n\\wk\r\n\\ev(2)\r\n", ""},
            {2, 3, 0, 4, 0,
             "\\ms(0,町の学者が、壁の文字を読み解いた。@n「祠の道と、壁の向こうの道のことだ」)\r\n\\wk\r\n"
             "\\ap_ev(4,3)\r\n\\eap_brc(4)\r\n\\ev(3)\r\n",
             ""},
            {2, 1, 0, 1, 0, "\\ms(0,崩れた壁の跡を、一行は通り抜けた。)\r\n\\wk\r\n\\fn\r\n", ""},
        };
    case 5:  // the bridge of light, within twenty days
        return {
            {3, 1, 0, 1, 20,
             opening + "夜空に、光の橋の幻が見えた。)\r\n\\wk\r\n"
                       "\\ms(0,二十日のうちに$ar(2)で眠れば、@n橋の秘密が夢に現れるという。)\r\n\\wk\r\n\\ev(2)\r\n",
             ""},
            {2, 1, 0, 11, 0,
             "\\ms(0,眠りの中で、光の橋の夢を見た。)\r\n\\wk\r\n\\ac_ev(1,3)\r\n\\eap_brg(5)\r\n\\ev(3)\r\n", ""},
            {2, 1, 0, 1, 0, "\\ms(0,目覚めた後も、光の橋の輝きが心に残っていた。)\r\n\\wk\r\n\\fn\r\n", ""},
        };
    case 6:  // what a companion remembers, told at camp
        return {
            {2, 1, 0, 1, 0, opening + "$nm_chr(8)の噂を聞いた。)\r\n\\wk\r\n\\ev(2)\r\n", ""},
            {2, 0, 0, 20, 0,
             "\\ms($,$nm_chr(8)のことなら、聞いたことがある。@n$ar(3)の奥で、何かが動いたそうだ。)\r\n\\wk\r\n"
             "\\ms(0,$nm($)の話を胸に、一行は先を急いだ。)\r\n\\wk\r\n\\ev(3)\r\n",
             ""},
            {3, 2, 1, 4, 0, "\\prm_set(300,6,0)\r\n\\ms(0,$ar(3)の奥で、巨大な影が動いた。@n影は$nm_dun(1)の方角へ消えていった。)\r\n"
                            "\\wk\r\n\\fn\r\n", ""},
        };
    case 7:  // the pillar of light
        return {
            {3, 1, 0, 1, 0, opening + "不思議な光の柱の噂を聞いた。)\r\n\\wk\r\n\\ev(2)\r\n", ""},
            {2, 2, 1, 4, 0, "\\ms(0,迷宮の奥に、光の柱の絵が描かれていた。)\r\n\\wk\r\n\\ev(3)\r\n", ""},
            {2, 1, 0, 1, 0,
             "\\ms(0,突然、光の柱が一行を包み込んだ。)\r\n\\wk\r\n\\warp(0)\r\n"
             "\\ms(0,光が消えると、一行は見知らぬ土地に立っていた。)\r\n\\wk\r\n\\fn\r\n",
             ""},
        };
    default:  // the adventure's own line, which leads to the ending
        return {
            {1, 3, 0, 35, 0,
             "\\ms(0,城門の衛兵が、一行を呼び止めた。)\r\n\\wk\r\n"
             "\\ms(0,「王様は、$ar(2)に巣くう影のことで@n心を痛めておられる。@nその知らせを持ち帰るまで、ここは通せん」)\r\n\\wk\r\n"
             "\\ev(2)\r\n",
             "\\ms(0,「$ar(2)の知らせを持ち帰るまで、@nここは通せん」)\r\n\\wk\r\n"},
            {1, 2, 1, 4, 0,
             opening + "$ar(2)の奥で、破られた古い封印を見つけた。)\r\n\\wk\r\n"
                       "\\ms(0,一行は力を合わせ、封印を結び直した。@n城へ戻り、王様に知らせよう。)\r\n\\wk\r\n\\ms_ev(3)\r\n"
                       "\\ev(3)\r\n",
             ""},
            {1, 3, 0, 38, 0,
             "\\ms(0,王様は、一行の帰還を心から喜ばれた。)\r\n\\wk\r\n\\evi_chk(1)\r\n\\if($f_8,=,1,held,lost)\r\n"
             "#Label held\r\n\\ms(0,$nm_itm(1)は、王家の宝物庫へ納められた。)\r\n\\wk\r\n\\epi_msg(1)\r\n\\goto(end)\r\n"
             "#Label lost\r\n\\epi_msg(2)\r\n#Label end\r\n\\ch_prm(12,9)\r\n"
             "\\ms(0,長い旅は終わりを迎えた。@nダーナの地に平和が戻ったのだ。)\r\n\\wk\r\n\\fn\r\n",
             ""},
        };
    }
}

std::vector<SinaGroup> EventLine(int k, const char* title) {
    static_assert(kScenarioEventListCount == 9);
    SinaGroup event;
    event.startChance = static_cast<uint16_t>(100 + 50 * k);
    for (const LineStep& line : LineSteps(k, title)) {
        SinaEventEntry step;
        step.fields.worldNumber = 1;
        step.fields.areaNumber = line.area;
        step.fields.locationKind = line.locationKind;
        step.fields.dungeonNumber = line.dungeon;
        step.fields.occurrence = line.occurrence;
        // The timed flag is 0 for a step with a deadline; every other step
        // waits for the party as long as it takes.
        step.fields.deadlineDays = line.days;
        step.fields.timedFlag = line.days > 0 ? 0 : 1;
        step.script1 = line.script1;
        if (!line.script2.empty()) {
            step.fields.secondScript = 1;
            step.script2 = line.script2;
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
            {"王家の護符は、再び王の手に戻った。\r\n妖精の王国は、新しい時代を迎える。",
             "王家の護符の行方は、今も分からない。\r\nそれでも人々は、勇者の名を語り継いだ。"},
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
            {"星の涙は谷の祭壇に納められ、\r\n星降る夜ごとに、静かに輝いている。",
             "星の涙の行方は、誰も知らない。\r\nそれでも谷の人々は、誓いを忘れなかった。"},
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
            {"砂の王冠は、再び輝きを取り戻した。\r\n砂の海に、新しい王国の歌が響く。",
             "砂の王冠は、今も砂の海の底に眠っている。\r\n若者の旅は、歌となって語り継がれた。"},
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
    for (int k = 0; k < kScenarioEventListCount; ++k) s.events.lists[k] = EventLine(k, sample.lineTitles[k]);
    for (const char* name : sample.evidence) {
        if (!name) break;
        SinaEvidence e{};
        PutField(e.name, sizeof e.name, name);
        s.events.evidence.push_back(e);
    }
    return s;
}

std::vector<EncounterRow> BuildSampleEncounterTable(int variant, bool capitalArea) {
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
            // Rows 1-3 are what a new hero meets anywhere (a group's level
            // runs up to two above the hero's): the weakest kind alone,
            // which never grows past level 1, for every candidate a normal
            // game draws. In the capital's area, where the story starts,
            // the kinds stay half a row's level for longer.
            const int tier = level <= 3 ? 1 : capitalArea ? level / 2 : level;
            const int spread = level <= 3 ? 0 : 1;
            for (int i = 0; i < 3; ++i) row.candidates[i] = {LeU16(pick(tier, spread, k + i)), ENCOUNTER_ANY};
            // Harder rows add a night-only candidate and, now and then, a rare
            // once-only one of a higher tier.
            row.candidates[3] = {LeU16(pick(level <= 3 ? 1 : tier + 1, spread, k + 5)),
                                 static_cast<uint8_t>((c + level) % 3 == 0 ? ENCOUNTER_NIGHT : ENCOUNTER_ANY)};
            row.candidates[4] = {LeU16(pick(std::min(level + 3, kEncounterLevels), 0, k + 11)),
                                 static_cast<uint8_t>(level >= 8 && c % 4 == 1 ? ENCOUNTER_ONCE : ENCOUNTER_ANY)};
        }
    return rows;
}

bool IsCapitalAreaTable(const std::string& name) {
    // The first world's first place: "EncSS_01.dat".
    return name.size() > 8 && name.compare(5, 3, "_01") == 0;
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
        const std::vector<EncounterRow> rows = BuildSampleEncounterTable(static_cast<int>(i), IsCapitalAreaTable(tables[i]));
        std::vector<uint8_t> bytes(rows.size() * sizeof(EncounterRow));
        std::memcpy(bytes.data(), rows.data(), bytes.size());
        if (!WriteFile(root + "/Data/" + tables[i], bytes, error)) return false;
    }
    return true;
}
