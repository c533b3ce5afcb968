#include "gendata/scenario_data.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <set>
#include <stdexcept>

#include "events/script_runner.h"
#include "gamedata/new_game_roster.h"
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

// What became of the scenario's first evidence, said once: the last scene
// says it of the evidence by name ("$nm_itm(1)" + subject + fate) as its
// last words, and the ending's text that the scene chooses goes on from
// there without saying it again.
struct EndingFate {
    const char* subject;  // behind the evidence's name: "は、", "の行方は、"
    const char* fate;     // the rest of the sentence, without its "。"
    const char* after;    // the ending text, which follows the scene's fate
};

struct ScenarioSample {
    const char* title;
    uint8_t heroGender;
    uint8_t prologueValue;
    // Prologue text, not an event message: lines end with CR LF (the
    // prologue expands no "@n"), and ★ stands where the hero's name goes.
    const char* intro;
    // The ending's fates: the first when the scenario's first evidence came
    // home, the second when it did not (the ninth line chooses). The
    // scenario's texts are their ending texts, in this order.
    EndingFate fates[2];
    // The preset characters by roster entry: 1, 2-9, 37-40. Entry 1 is the
    // story's foe, of one of the foes' kinds 214-227 and titled by it: the
    // battle knows a foe of those kinds and keeps it on the field until it
    // falls (of another kind it may flee its last battle, whose victory the
    // story tells as its fall). The king and the queen (2, 3) stay at home
    // with the court mage (6), who sends the party on; one royal child (4 or
    // 7) is carried off by the foe; the other royals are absent. Entries
    // 37-40, the ones met on the way in the forms the special quests give,
    // have names of their own behind their kind and a full-width space: a
    // world that names its last dungeon after one of them takes the name
    // behind the space ("死霊戦士　ベイル": "ベイルの塔"), and one without a
    // name would give "死霊戦士の塔".
    PresetSample presets[kScenarioRosterPresetCount];
    int captive;  // the roster entry of the royal child carried off
    // The kind of the one the king sends along to the fourth world, of the
    // hero's own sex: the ending weds only the other sex, and the escort is
    // nobody the story sets up as the hero's spouse, however close the two
    // grow on the way.
    uint16_t escort;
    WorldSample worlds[kScenarioPlaceCount];
    const char* evidence[4];
    const char* lineTitles[kScenarioEventListCount];
};

// The scenario's event lines, all in the first world but the story's
// finale. The ninth line is the adventure's own: the castle gate sends the
// party to the first dungeon of the capital's area, where the foe (roster
// entry 1) broke a seal; the king sends it on, through his mage's spell, to
// the last dungeon of the fourth world, where the foe falls to the hero; back
// at the audience the ending follows. Its steps wait as long as the player
// likes. The other eight are side stories of the first world's second and
// third areas: each opens on its own occasion (one by chance on the land of
// each area, the others on entering a place or a facility of the capital),
// says where its goal lies (in the land it names, or near where the party is
// told), and its goals stay within the first world's levels. Two of them
// give the party a real deadline (fifteen and twenty days): the goal's step
// follows a step that nothing leads to, which the line falls back to when the
// deadline passes; it tells the party and ends the line. A second script is a
// reminder said when the party comes back to the place of the step it left:
// only the castle gate, which stays shut until the news comes, has one, as
// its scene comes only when the party walks up to the gate (a town's
// entering comes at its gate and at every door the party steps out of).
// Between them the lines use every command of the scenario events.

// What the lines of a sample need to know of its places.
struct StoryPlaces {
    int captive = -1;     // the story character the foe carried off (code), -1 none
    int escort = 0;       // the kind of the one the king sends along
    int lastArea = 0;     // the fourth world's group that holds the last dungeon
    int lastDungeon = 0;  // the last dungeon's number in that group
    int warpOut = 0;      // \warp code into the fourth world
    int minion = 0;       // the template of the foe's minion
    int guards[2] = {};   // the templates of the two who guard the foe in its lair
    // The roads the side lines open, by link kind 2-5 (the rock, the wall,
    // the shrine, the bridge of light): -1 where the worlds have none of
    // that kind, else the pair code of the side it is opened from (the
    // world nearer the first, which the layout puts the mountain or the
    // gate on) and of the world beyond it, whose name the words and the
    // chronicle give.
    int road[6] = {-1, -1, -1, -1, -1, -1};
    int beyond[6] = {};  // the world beyond, 1-based
    int near[6] = {};    // the side it is opened from, 1-based
    // What the last scene says of the first evidence, behind its name: when
    // it came home and when it did not (the ending's fates).
    std::string fates[2];
};

constexpr int kNearArea = 2;  // the first world's second area
constexpr int kFarArea = 3;   // and its third
constexpr int kMageType = 261;  // the court mage, roster entry 6
constexpr int kGuardTier = 4;     // the foe's guards: of a tier no group of the first rows brings

struct StepActor {
    uint8_t kind = 0;
    uint16_t a = 0;
    uint8_t extra = 0;  // a template actor's origin (1-4 met in the world, 5 a companion) and its pose
};

struct LineStep {
    uint8_t world;
    uint8_t area;
    uint8_t locationKind;  // 1 its land, 2 a dungeon, 3 its town, 7 the place of the step before
    uint8_t dungeon;       // the area's dungeon (1 its first) for kind 2
    uint8_t occurrence;    // 1 chance, 3 marked cell, 4 entering, 5-9 a facility, 11 camp sleep,
                           // 18 from the step before, 35 gate, 36/37 deepest floor, 38 audience
    std::string script1;
    std::string script2 = "";
    uint8_t days = 0;      // a real deadline to reach the step the script goes on to; 0 none
    StepActor actor = {};  // the first actor, none when its kind is 0
    StepActor actor2 = {};  // the second, who speaks as 7
    StepActor actor3 = {};  // the third, who speaks as 8
    uint8_t conditionKind = 0;
    int32_t conditionValue = 0;
};

LineStep Land(int area, int occurrence, std::string script) {
    return {1, static_cast<uint8_t>(area), 1, 0, static_cast<uint8_t>(occurrence), std::move(script)};
}
// A step of the land that happens only in its own region (occurrence 2,
// "near"): the region whose land $ar names, where the words send the party.
// A chance step of the whole area (occurrence 1) may come about in any land
// of it, and its words name none.
LineStep Near(int area, std::string script) { return Land(area, 2, std::move(script)); }
LineStep Town(int area, int occurrence, std::string script) {
    return {1, static_cast<uint8_t>(area), 3, 0, static_cast<uint8_t>(occurrence), std::move(script)};
}
LineStep Dungeon(int world, int area, int number, int occurrence, std::string script) {
    return {static_cast<uint8_t>(world), static_cast<uint8_t>(area), 2, static_cast<uint8_t>(number),
            static_cast<uint8_t>(occurrence), std::move(script)};
}
// Runs at once after the step before, at its place.
LineStep Linked(std::string script) { return {1, 1, 7, 0, 18, std::move(script)}; }

// Script lines: a message, a message confirmed, any other command.
std::string Ms(int who, const std::string& text) { return "\\ms(" + std::to_string(who) + "," + text + ")\r\n"; }
std::string Say(int who, const std::string& text) { return Ms(who, text) + "\\wk\r\n"; }
std::string Do(const std::string& command) { return command + "\r\n"; }
std::string Ev(int step) { return Do("\\ev(" + std::to_string(step) + ")"); }

// The first world's places by area: 1 the capital's, 2 and 3 the lines'.
// Step numbers in $ar(n) below are the line's own.
// $nm_lnd of a world (1-based).
std::string LandName(int world) { return "$nm_lnd(" + std::to_string(world) + ")"; }

// The words are laid out for the message window: a message of more than ten
// characters has two lines or more, and a line holds at most 29 characters
// with every name (nine or ten characters) at its longest.
std::vector<LineStep> LineSteps(int k, const std::string& title, const StoryPlaces& p) {
    const std::string head = title + "@n";
    switch (k) {
    case 0:  // the scenario's first evidence, at the bottom of the third area's dungeon
        return {
            Town(1, 4,
                 Say(0, head + "城下の町で、人々の噂が耳に入ってきた。") +
                     Say(0, "$nm_itm(1)が、$ar(2)の近くに眠っているという。@n"
                            "$ar(2)へ行けば、詳しい話が聞けるだろう。") +
                     Ev(2)),
            Town(kFarArea, 4,
                 Say(0, "$ar(2)で、$nm_itm(1)の噂を聞いた。@n$nm_itm(1)は、町の近くの$ar(3)にある。@n"
                        "その最も深い階に眠っているという。") +
                     Say(0, "入口が見当たらなければ、@n町の周りを歩いて探すとよい。") + Ev(3)),
            Dungeon(1, kFarArea, 1, 36,
                    Say(0, "$ar(3)の最も深い階で、@n古びた箱を見つけた。") + Do("\\evi_get(1)") +
                        Say(0, "$nm_itm(1)を手に入れた。@n城へ持ち帰れば、王様もお喜びになるだろう。") + Do("\\fn")),
        };
    case 1:  // the third area's town under a shadow from its dungeon
        return {
            Town(kFarArea, 4,
                 Ms(0, head + "$ar(1)は、深い闇に包まれていた。") + Do("\\twn_rin(1,3)") + Do("\\wk") +
                     Say(0, "町の人々によれば、@n闇は町の近くの$ar(2)から流れ出しているという。@n"
                            "闇の源は、その最も深い階にあるらしい。") +
                     Ev(2)),
            Dungeon(1, kFarArea, 1, 37,
                    Say(0, "$ar(2)の最も深い階の扉の前に、@n闇の源が渦巻いていた。@n闇の源を断ち切った。") +
                        Do("\\twn_rvl(1,3)") + Say(0, "$ar(1)に、@nようやく光が戻った。") + Do("\\fn")),
        };
    case 2: {  // a remedy to bring within fifteen days; the town's thanks open the rock's road
        LineStep inn = Town(1, 6,
                            Say(0, head + "宿屋の主人が、$nm(1)を呼び止めた。") +
                                Say(0, "「$ar(3)へ、この薬を届けてほしいのです。@n"
                                       "十五日のうちに届かなければ、手遅れになります。@n$ar(3)は、$ar(2)の近くの町です」") +
                                Do("\\fset($e___1,5)") + Do("\\fadd(101,$e___1)") + Do("\\fset($g___2,$day)") + Ev(3));
        inn.days = 15;
        const bool rock = p.road[2] >= 0;
        std::string thanks =
            Say(0, "十五日のうちに、@n$ar(3)へ薬を届けることができた。@n" +
                       std::string(rock ? "町の人々は、礼にと山道の大岩をどけてくれた。" : "町の人々は、心ばかりの礼を差し出した。")) +
            Do("\\gt(2,200)") + Do("\\if($e___1,=,10,even,odd)") + Do("#Label even");
        if (rock)
            thanks += Do("\\eap_mnt(" + std::to_string(p.road[2]) + ")") +
                      Say(0, "山道の先は、@n" + LandName(p.beyond[2]) + "へ続いている。");
        else
            thanks += Say(0, "薬を待っていた人も、@n床を離れられるようになった。");
        thanks += Do("#Label odd") + Do("\\fn");
        return {
            inn,
            // Reached only when the fifteen days pass.
            Land(kNearArea, 1,
                 Say(0, "道の途中で、$ar(3)から来た旅人に出会った。@n「薬を待っていた人は、十五日を待たずに……」@n"
                        "約束の十五日は過ぎ、薬は間に合わなかったのだ。") +
                     Do("\\fn")),
            Town(kNearArea, 4, thanks),
        };
    }
    case 3: {  // the old shrine, whose road leads beyond where the worlds have one
        const bool shrine = p.road[4] >= 0;
        std::string found = Say(0, "$ar(2)の草むらの中に、苔むした祠を見つけた。@n" +
                           std::string(shrine ? "祠を清めると、遠くで地鳴りがした。" : "祠を清めると、やわらかな光が辺りを包んだ。"));
        if (shrine)
            found += Do("\\eap_shr(" + std::to_string(p.road[4]) + ")") +
                     Say(0, "祠の先に、@n" + LandName(p.beyond[4]) + "への道が開けた。") +
                     Say(0, "祠の道が開かれたという知らせが、@n$nm_cslに届いた。");
        else
            found += Do("\\gt(4,30)") + Say(0, "祠の守りが、@n旅の支えとなった。");
        return {
            Town(1, 9,
                 Say(0, head + "神殿の神官が、古い祠の話をしてくれた。") +
                     Say(0, "「$ar(2)の草むらに、忘れられた祠があります。@n" +
                                std::string(shrine ? "祠を清めれば、閉ざされた古い道が開けるでしょう」"
                                                   : "祠を清めれば、きっと旅の守りとなるでしょう」")) +
                     Ev(2)),
            Near(kNearArea, found + Do("\\fn")),
        };
    }
    case 4: {  // the writing on a dungeon's wall: where the shrine lies, and the wall between two worlds
        const bool wall = p.road[3] >= 0;
        std::string read = Say(0, "魔術の館の主が、@n$ar(1)の壁の文字を読み解いてくれた。");
        if (wall)
            read += Say(0, "「祠のありかと、@n遠い地を隔てる古い壁のことが記されている。@n古い壁は、もう崩れ落ちたはずだ」") +
                    Do("\\ap_ev(4,2)") + Do("\\eap_brc(" + std::to_string(p.road[3]) + ")") +
                    Say(0, "古い壁が崩れ、@n" + LandName(p.near[3]) + "と" + LandName(p.beyond[3]) + "が通じたのだ。");
        else
            read += Say(0, "「祠のありかが、記されている。@n祠を清めれば、旅の守りとなるだろう」") + Do("\\ap_ev(4,2)");
        return {
            Dungeon(1, kFarArea, 1, 4,
                    Say(0, head + "$ar(1)の入口の壁に、@n古い文字が刻まれている。@n"
                                  "都の魔術の館の主なら、読み解けるかもしれない。") +
                        Ev(2)),
            Town(1, 8, read + Do("\\fn")),
        };
    }
    case 5: {  // the bridge of light, within twenty days
        const bool bridge = p.road[5] >= 0;
        LineStep sky = Land(kNearArea, 1,
                            Say(0, head + "ふと見上げた空に、光の橋の幻が見えた。") +
                                Say(0, "言い伝えによれば、二十日のうちに、@n"
                                       "$ar(3)の宿屋に泊まれば、@n橋の秘密が夢に現れるという。@n$ar(3)は、$ar(2)の近くの町だ。") +
                                Ev(3));
        sky.days = 20;
        std::string dream = Say(0, "$ar(3)の宿屋で眠った夜、光の橋の夢を見た。@n夢の中で、天を貫く光の柱も見えた。") +
                            Do("\\ac_ev(4,2)");
        if (bridge)
            dream += Do("\\eap_brg(" + std::to_string(p.road[5]) + ")") +
                     Say(0, "目覚めると、@n遠い空に光の橋が架かっていた。") +
                     Say(0, "光の橋は、@n" + LandName(p.beyond[5]) + "へ続いている。");
        else
            dream += Say(0, "目覚めると、@n光の柱のありかが心に残っていた。");
        return {
            sky,
            // Reached only when the twenty days pass.
            Land(kNearArea, 1,
                 Say(0, "空を見上げても、光の橋の幻はもう見えなかった。@n言い伝えの二十日は、過ぎてしまったのだ。") +
                     Do("\\fn")),
            Town(kNearArea, 12, dream + Do("\\fn")),
        };
    }
    case 6: {  // the foe's minion, seen at dawn
        LineStep dawn = Near(kFarArea,
                             Say(0, "夜明けの$ar(2)で、@n$nm_chr(8)の手下の影を見つけた。@n"
                                    "影は、$ar(3)へ逃げ込んでいった。") +
                                 Ev(3));
        dawn.conditionKind = 15;  // in the morning
        dawn.conditionValue = 1;
        LineStep lair = Dungeon(1, kFarArea, 1, 3,
                                Say(0, "$ar(3)の中で、@n$nm_chr(8)の手下が待っていた。") + Do("\\bt(4,3)"));
        lair.actor = {1, static_cast<uint16_t>(p.minion)};
        return {
            Town(1, 7,
                 Say(0, head + "酒場の客が、$nm_chr(8)の噂をしていた。") +
                     Say(0, "「$nm_chr(8)の手下が、@n$ar(2)の辺りをうろついているそうだ。@n"
                            "夜明けの頃に、そいつの影を見た者がいる」") +
                     Ev(2)),
            dawn,
            lair,
            Linked(Say(0, "$nm_chr(8)の手下を倒した。@n手下は、$nm_dun(4)の名を口にして消えていった。") + Do("\\fn")),
        };
    }
    case 7:  // the pillar of light
        return {
            Town(1, 5,
                 Say(0, head + "よろず屋の主人が、不思議な話をしてくれた。") +
                     Say(0, "「$ar(2)に、@n天を貫く光の柱が立つことがあるそうです。@n"
                            "光の柱は、遠い国境へ人を運ぶとか」") +
                     Ev(2)),
            Near(kFarArea,
                 Say(0, "$ar(2)で、@n天を貫く光の柱に包み込まれた。") + Do("\\warp(0)") +
                     Say(0, "光が消えると、@nそこは$nm_lnd(1)の国境近くだった。") + Do("\\fn")),
        };
    default: {  // the adventure's own line, which leads to the ending
        const bool captive = p.captive >= 0;
        const std::string taken = captive ? "$nm_chr(" + std::to_string(p.captive) + ")" : "";
        LineStep gate =
            Town(1, 35,
                 Say(0, head + "城門の衛兵が、$nm(1)を呼び止めた。") +
                     Say(0, "「$nm_chr(8)という者が、@n$ar(2)の封印を破ったらしい。@n" +
                                std::string(captive ? taken + "様も、さらわれたのだ。@n" : "") +
                                "王様は、$ar(2)の知らせを待っておられる。@nそれを確かめてくるまで、ここは通せん」") +
                     Say(0, "$ar(2)は、@n城下の町の近くにあるという。") + Ev(2));
        gate.script2 = Say(0, "「$ar(2)の様子を確かめてくるまで、@nここは通せん」");
        LineStep first =
            Dungeon(1, 1, 1, 4,
                    Say(0, "$ar(2)に足を踏み入れると、@n入口の封印が破られていた。@n壁には、$nm_chr(8)の名が刻まれている。") +
                        Say(0, "破られた封印を、結び直した。@n城へ戻り、王様に知らせよう。") + Do("\\ms_ev(3)") +
                        Ev(3));
        // The king and the queen receive the party together; the court's
        // mage is the story character of roster entry 6 (actor kind 16), so
        // that the ending gives each of them a card of their own. The king
        // says where the mage waits as the mage says where the lair lies:
        // the direction from the capital and the land, which the party has
        // not walked yet (its name is not on the map before).
        const StepActor king{14, 0};
        const StepActor queen{15, 0};
        LineStep audience =
            Town(1, 38,
                 Say(6, "よくぞ戻った。@n封印を破った$nm_chr(8)の居場所が分かった。@n$nm_lnd(4)の$nm_dun(4)だ。") +
                     Say(6, std::string(captive ? taken + "も、そこに囚われているに違いない。@n" : "") +
                                "どうか、$nm_chr(8)を討ち果たしてほしい。@n"
                                "$c1(4)が、都から見て$dr_ar(4)の方角、@n$ar(4)で待っている。") +
                     Say(6, "$nm_lnd(4)へは、@nその者が送ってくれよう。") +
                     Say(6, "$nm_lnd(4)は、この国よりも危うい地と聞く。@nわが国の$c3(3)を、供につけよう。") +
                     Ms(8, "どうか、@nお供をお許しいただけましょうか。") + Do("\\pt(3,7,8)"));
        audience.actor = king;
        audience.actor2 = queen;
        // The king's warrior, near the hero's level, asks to go along as a
        // companion; the answer leads on to the vow (7) or to the king's
        // word (8), each at once and in the audience.
        audience.actor3 = {1, static_cast<uint16_t>(p.escort), 5};
        LineStep vow =
            Linked(Say(5, "この命に代えても、@nお守りいたします。") + Say(7, "どうか、@nご無事で。") + Ev(4));
        LineStep alone = Linked(Say(6, "そうか。@nならば、道中くれぐれも気をつけるがよい。") +
                                Say(7, "どうか、@nお気をつけて。") + Ev(4));
        vow.actor = alone.actor = king;
        vow.actor2 = alone.actor2 = queen;
        // The mage tells the way once the spell has chosen where the party
        // comes down (\warp sets it there at once; the map follows after
        // the script): the direction from that cell and the land the lair
        // stands in, which the game reads from the world of this code.
        LineStep mage = Land(1, 3,
                             Say(6, "王様から話は聞いている。@n$nm_lnd(4)へ、術で送り届けよう。") +
                                 Ms(6, "支度はよいか？") +
                                 Do("\\select(2,行く,go,まだだ,wait)") + Do("#Label go") +
                                 Say(6, "よかろう。@n行く先のことを、よく聞くがよい。") +
                                 Do("\\warp(" + std::to_string(p.warpOut) + ")") +
                                 Say(6, "$nm_dun(4)は、降り立つ地から見て@n$dr_dun(4)の方角、$rg_dun(4)にある。") +
                                 Say(6, "入口は、森や霧に隠れているかもしれぬ。@n近くを歩けば、きっと見つかろう。") +
                                 Say(0, "まばゆい光が、@n辺りを包み込んだ。") +
                                 Say(0, "光が消えると、@nそこは$nm_lnd(4)だった。") + Ev(5) + Do("#Label wait") +
                                 Say(6, "支度ができたら、@nまたここへ来るがよい。") + Ev(4));
        mage.actor = {16, 0};
        LineStep lair = Dungeon(4, p.lastArea, p.lastDungeon, 4,
                                Do("\\prm_set(8,6,3)") + Do("\\prm_set(2,6,5)") + Do("\\prm_set(7,6,6)") +
                                    Say(0, "$ar(5)に足を踏み入れると、@n闇の奥から$nm_chr(8)が姿を現した。") +
                                    Say(6, "封印を結び直したのは、貴様か。@nだが、もう遅い。ここで朽ち果てるがいい！") +
                                    Say(0, "結び直した封印の力が、$nm_chr(8)を縛っている。@n今なら、倒せるかもしれない！") +
                                    Do("\\bt(6,5)"));
        // The foe (roster entry 1) stands there as its kind makes it, of
        // level 1 with its own HP and MP: the scene's strip shows them from
        // the first frame, and the fight goes on with them. The seal binds,
        // before a word is said, what the strip does not show: its strength,
        // agility and dexterity, to what a party of the first levels can
        // fight (a foe that could never strike, and a wounded hero on the
        // party's own orders, who does not strike either, would fight for
        // ever). A blow meets the foe's kind with twice its agility and
        // level: the seal leaves it agility 2, which dodges as 6 would in
        // anyone else; its own blows aim with dexterity and level, 8 in all.
        lair.actor = {22, 0};
        // Two kinds of a higher tier guard the foe, made near the hero's
        // level (a pose of an opponent who is no marked target: the fight
        // goes on to the last of them).
        lair.actor2 = {1, static_cast<uint16_t>(p.guards[0]), 3};
        lair.actor3 = {1, static_cast<uint16_t>(p.guards[1]), 3};
        LineStep home = Town(1, 38,
                             Say(6, "よくぞ、@n$nm_chr(8)を討ち果たしてくれた。") +
                                 Say(0, "王様は、@n旅からの帰還を心から喜ばれた。") +
                                 (captive ? Say(6, "$nm_chr(8)の去った今、@n" + taken + "も、きっと無事に戻ってこよう。") : "") +
                                 Say(7, "$nm(1)様のおかげで、@nこの国に光が戻りました。") +
                                 Say(0, "こうして、旅は終わりを迎えた。@n$nm_lnd(1)に平和が戻ったのだ。") +
                                 Do("\\ch_prm(12,9)") + Do("\\evi_chk(1)") + Do("\\if($f_8,=,1,held,lost)") +
                                 Do("#Label held") + Say(0, "$nm_itm(1)" + p.fates[0]) + Do("\\epi_msg(1)") +
                                 Do("\\fn") + Do("#Label lost") + Do("\\evi_los(1)") +
                                 Say(0, "$nm_itm(1)" + p.fates[1]) + Do("\\epi_msg(2)") + Do("\\fn"));
        home.actor = king;
        home.actor2 = queen;
        return {
            gate,
            first,
            audience,
            mage,
            lair,
            // Won, the battle saw the foe fall (its kind never leaves the
            // field); whoever struck the last blow and however hard the
            // fight was, no command can tell.
            Linked(Say(0, "$nm_chr(8)は、@n膝をつき、崩れ落ちた。") + Do("\\ch_prm(8,3)") +
                   Say(0, "$nm_chr(8)は、$ar(5)で滅び去った。@n城へ帰り、王様に知らせよう。") + Do("\\warp(0)") +
                   Say(0, "まばゆい光に包まれ、@n$nm_lnd(1)へ戻った。") + Ev(9)),
            vow,
            alone,
            home,
        };
    }
    }
}

std::vector<SinaGroup> EventLine(int k, const char* title, const StoryPlaces& places) {
    static_assert(kScenarioEventListCount == 9);
    SinaGroup event;
    event.startChance = static_cast<uint16_t>(100 + 50 * k);
    for (const LineStep& line : LineSteps(k, title, places)) {
        SinaEventEntry step;
        step.fields.worldNumber = line.world;
        step.fields.areaNumber = line.area;
        step.fields.locationKind = line.locationKind;
        step.fields.dungeonNumber = line.dungeon;
        step.fields.occurrence = line.occurrence;
        step.fields.conditionKind = line.conditionKind;
        step.fields.conditionValue = line.conditionValue;
        // The timed flag is 0 for a step with a deadline; every other step
        // waits for the party as long as it takes.
        step.fields.deadlineDays = line.days;
        step.fields.timedFlag = line.days > 0 ? 0 : 1;
        // The cast up to its first empty actor.
        const StepActor cast[] = {line.actor, line.actor2, line.actor3};
        for (int i = 0; i < 3 && cast[i].kind != 0; ++i) {
            step.fields.actors[i].kind = cast[i].kind;
            step.fields.actors[i].a = cast[i].a;
            step.fields.actors[i].extra = cast[i].extra;
        }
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

// The three samples. The links form a tree: every world is reached from
// world 0 through its partners. World 3 is the special world of the first
// and the third, its site holding a town; in the second, world 2 is, its
// site holding its last dungeon and the pair of joined dungeons before it.
// The last dungeon of world 3, where the story's foe falls, lies off any
// special site, where the story's walk can reach it. A mark
// stands for a random name: ①-④ in a kingdom's name for seven characters,
// which "王国" follows on the map. A second name, the world's name, ends in
// a word of two characters (大陸, 群島, ...), which the game-over text leaves
// out ("ヴェルモラン　”リュミエ”は、"); a random name in its place would have
// no room left for the word. The first world is an archipelago: the
// prologue may call it an island or a country ("幻の島", "幻の国").
const ScenarioSample& SampleAt(int n) {
    static const ScenarioSample kSamples[kSampleScenarioCount] = {
        {
            "妖精王国の継承", 0, 0,
            "こうして勇者★の旅が始まった。\r\n失われた王家の護符を求めて。",
            {{"は、", "再び王の手に戻った", "妖精の王国は、新しい時代を迎える。"},
             {"の行方は、", "今も分からない", "それでも人々は、勇者の名を語り継いだ。"}},
            {{218, "魔女王ヴェルダ", 7, 1}, {240, nullptr, 7, 0}, {239, nullptr, 7, 0}, {238, nullptr, 5, 0},
             {238, nullptr, 0, 0}, {kMageType, "魔術師アルダン", 7, 0}, {385, nullptr, 0, 0}, {385, nullptr, 0, 0},
             {238, nullptr, 0, 0}, {243, "剣聖　ガルド", 2, 0}, {244, "精霊使い　リュシア", 3, 0},
             {245, "死霊戦士　ガロン", 4, 0}, {380, nullptr, 0, 0}},
            4,
            258,  // 歴戦の騎士
            {
                {"①", "ティルナノーグ群島", 1, 0, {1, 4, 0}, 0, -1,
                 {{1, {{0, 3, 40}}}, {3, {{1, 3, 30}, {3, 4, 40}}}, {5, {{2, 4, 40}}}, {7, {{4, 3, 30}}}}},
                {"アルヴァ", "シエナ群島", 1, 0, {1, 0, 0}, 0, -1,
                 {{4, {{0, 3, 40, 2}}}, {6, {{1, 3, 30}}, true}, {8, {{3, 4, 40}}}}},
                {"北①", "ノルディア大陸", 0, 1, {4, 0, 3}, 0, -1,
                 {{9, {{0, 4, 40}}},
                  {10, {{0, 3, 30, 0, 12}}},
                  {11, {{4, 3, 40}}},
                  {12, {{1, 3, 30}}},
                  {13, {{0, 5, 40, 0, 0, 1}}}}},
                {"④", "アヴァロン群島", 0, 1, {0, 0, 3}, 1, 1,
                 {{14, {{3, 4, 40}}}, {16, {{1, 3, 30}}}, {18, {{0, 5, 40}, {2, 4, 30}}}}},
            },
            {"王家の護符", "古い地図", "銀の鍵", nullptr},
            {"護符の噂", "闇に沈む町", "宿屋の薬", "忘れられた祠", "壁の古文字", "光の橋", "夜明けの影", "光の柱",
             "封印の章"},
        },
        {
            "星降る谷の誓い", 1, 1,
            "星の降る夜、★は旅立ちを決めた。\r\n谷に眠る約束を果たすために。",
            {{"は、", "谷の祭壇に納められた", "谷の祭壇は、星降る夜ごとに静かに輝いている。"},
             {"の行方は、", "誰も知らない", "それでも谷の人々は、誓いを忘れなかった。"}},
            {{215, "暗黒騎士ザイン", 7, 1}, {240, "ラザール王", 7, 0}, {239, nullptr, 7, 0}, {238, nullptr, 0, 0},
             {238, nullptr, 0, 0}, {kMageType, "魔術師ユリウス", 7, 0}, {385, nullptr, 5, 0}, {385, nullptr, 0, 0},
             {238, nullptr, 0, 0}, {243, "剣聖　ロラン", 2, 0}, {244, "精霊使いミラ", 3, 0}, {380, nullptr, 0, 0},
             {245, "死霊戦士　ベイル", 4, 0}},
            7,
            34,  // 女戦士
            {
                {"エルシア", "リュミエ群島", 1, 0, {2, 0, 0}, 0, -1,
                 {{1, {{0, 3, 30}}}, {3, {{3, 3, 30, 0, 2}}}, {5, {{1, 4, 40}}}}},
                {"②", "フォルナ群島", 1, 0, {2, 5, 0}, 0, -1, {{4, {{4, 3, 30}}}, {6, {{0, 3, 40}}, true}, {8, {{2, 4, 30}}}}},
                {"ノルド", "ノルド雪原", 0, 0, {0, 5, 1}, 2, 2,
                 {{9, {{0, 3, 40}}}, {10, {{1, 3, 30}}}, {11, {{3, 4, 40}}}, {12, {{0, 4, 40}, {3, 3, 30}, {2, 3, 30}}}}},
                {"星の谷", "ステラ高原", 0, 1, {0, 0, 1}, 0, -1,
                 {{13, {{0, 3, 40}}}, {15, {{4, 3, 30}}}, {17, {{1, 4, 40}}}, {19, {{0, 4, 40}, {2, 5, 40}}}}},
            },
            {"星の涙", "長老の手紙", nullptr, nullptr},
            {"星の涙の噂", "谷の町の闇", "十五日の薬", "草むらの祠", "壁の文字", "光の橋の夢", "夜明け", "天を貫く柱", "誓いの旅"},
        },
        {
            "砂海の王冠", 0, 2,
            "砂の海に沈んだ王冠の伝説。\r\n若者★は真実を求めて旅に出る。",
            {{"は、", "再び輝きを取り戻した", "砂の海に、新しい王国の歌が響く。"},
             {"は、", "今も砂の海の底に眠っている", "若者の旅は、歌となって語り継がれた。"}},
            {{217, "死霊王ザルガ", 7, 1}, {240, nullptr, 7, 0}, {239, nullptr, 7, 0}, {238, "サラ姫", 5, 0},
             {238, nullptr, 0, 0}, {kMageType, "魔術師ハーキム", 7, 0}, {385, nullptr, 0, 0}, {385, nullptr, 0, 0},
             {238, nullptr, 0, 0}, {243, "剣聖　アズール", 2, 0}, {244, "精霊使い　ナディア", 3, 0},
             {245, "死霊戦士　カシム", 4, 0}, {380, nullptr, 0, 0}},
            4,
            258,  // 歴戦の騎士
            {
                {"③", "サハリア群島", 0, 0, {3, 0, 5}, 0, -1,
                 {{1, {{0, 3, 30}, {1, 3, 30}}},
                  {3, {{3, 4, 40}}},
                  {5, {{2, 3, 30}, {0, 3, 30, 0, 3}}},
                  {7, {{4, 4, 40}}},
                  {9, {{1, 3, 30}}}}},
                {"ザハラ", "ザハラ砂海", 0, 0, {3, 2, 0}, 0, -1,
                 {{4, {{0, 3, 40}}},
                  {6, {{1, 3, 30}, {3, 3, 30}}},
                  {8, {{2, 4, 40}}, true},
                  {10, {{4, 3, 30}}},
                  {12, {{0, 4, 40}}}}},
                {"オアシス", "ラクーナ湖畔", 0, 0, {0, 2, 0}, 0, -1, {{11, {{1, 3, 30}}}, {13, {{0, 4, 40}}}, {15, {{3, 3, 40}}}}},
                {"蜃気楼", "ミラージュ砂漠", 0, 1, {5, 0, 0}, 1, 1,
                 {{14, {{0, 3, 40}}},
                  {16, {{2, 3, 30}}},
                  {18, {{1, 4, 40}, {4, 3, 30}}},
                  {20, {{3, 3, 30}}},
                  {22, {{0, 5, 40, 2}}}}},
            },
            {"砂の王冠", "太陽の石", "月の石", "古代の碑文"},
            {"王冠の噂", "闇に閉ざされた町", "薬の使い", "砂の祠", "古代の文字", "幻の橋", "夜明けの手下", "光の柱の話", "王冠の行方"},
        },
    };
    return kSamples[n];
}

// The story character code (\ch_prm, $nm_chr, actor kinds 14-26) of a
// roster entry.
int StoryCodeOf(int entry) {
    for (int code = 0; code <= 12; ++code)
        if (StoryRosterIndex(code) == entry) return code;
    throw std::logic_error("roster entry " + std::to_string(entry) + " is no story character");
}

// The \warp code of the pair (a, b) of world indexes.
int WarpCode(int a, int b) { return 3 * a + (b < a ? b : b - 1); }

StoryPlaces PlacesOf(const ScenarioSample& sample) {
    StoryPlaces p;
    p.captive = StoryCodeOf(sample.captive);
    p.escort = sample.escort;
    // The last dungeon: the last of the fourth world's last group.
    const WorldSample& fourth = sample.worlds[kScenarioPlaceCount - 1];
    p.lastArea = static_cast<int>(fourth.groups.size());
    p.lastDungeon = static_cast<int>(fourth.groups.back().dungeons.size());
    // Into the fourth world beside its link to a partner, written on either side.
    constexpr int w = kScenarioPlaceCount - 1;
    int partner = -1;
    for (int t = 0; t < w && partner < 0; ++t) {
        const int mine = t;                   // world 3's entry toward t
        const int theirs = w - 1;             // world t's entry toward world 3, the last
        if (fourth.linkKinds[mine] != 0 || sample.worlds[t].linkKinds[theirs] != 0) partner = t;
    }
    if (partner < 0) throw std::logic_error("the fourth world has no link");
    p.warpOut = WarpCode(w, partner);
    // The foe's minion: an ordinary monster of the third area's level.
    const int level = sample.worlds[0].groups[kFarArea - 1].level;
    for (int type = 0; type < kCharaTemplateCount && p.minion == 0; ++type)
        if (CharaMonsterTier(type) == level) p.minion = type;
    if (p.minion == 0) throw std::logic_error("no monster for the foe's minion");
    // The foe's guards: the first two kinds of their tier.
    for (int type = 0, n = 0; type < kCharaTemplateCount && n < 2; ++type)
        if (CharaMonsterTier(type) == kGuardTier) p.guards[n++] = type;
    if (p.guards[1] == 0) throw std::logic_error("no monsters to guard the foe");
    for (int i = 0; i < 2; ++i)
        p.fates[i] = std::string(sample.fates[i].subject) + "@n" + sample.fates[i].fate + "。";
    // The roads: each pair of worlds once, as the layout takes them (in
    // world order, the first world whose entry names the other).
    bool handled[kScenarioPlaceCount][kScenarioPlaceCount] = {};
    for (int a = 0; a < kScenarioPlaceCount; ++a)
        for (int e = 0, b = 0; e < 3; ++e, ++b) {
            if (b == a) ++b;
            const int kind = sample.worlds[a].linkKinds[e];
            if (kind < 1 || kind > 5 || handled[a][b]) continue;
            handled[a][b] = handled[b][a] = true;
            if (kind == 1 || p.road[kind] >= 0) continue;
            p.road[kind] = WarpCode(a, b);
            p.near[kind] = a + 1;
            p.beyond[kind] = b + 1;
        }
    return p;
}

}  // namespace

Scenario BuildSampleScenario(int n) {
    const ScenarioSample& sample = SampleAt(n);
    Scenario s;
    PutField(s.title, sizeof s.title, sample.title);
    s.heroGender = sample.heroGender;
    s.prologueValue = sample.prologueValue;
    s.intro = sample.intro;
    for (const EndingFate& f : sample.fates) s.texts.push_back(f.after);
    static constexpr int kPresetEntries[kScenarioRosterPresetCount] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 37, 38, 39, 40};
    for (int i = 0; i < kScenarioRosterPresetCount; ++i) {
        const PresetSample& p = sample.presets[i];
        SinaRosterPreset& r = s.roster[ScenarioCharaOfEntry(kPresetEntries[i])];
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
    const StoryPlaces places = PlacesOf(sample);
    for (int k = 0; k < kScenarioEventListCount; ++k)
        s.events.lists[k] = EventLine(k, sample.lineTitles[k], places);
    for (const char* name : sample.evidence) {
        if (!name) break;
        SinaEvidence e{};
        PutField(e.name, sizeof e.name, name);
        s.events.evidence.push_back(e);
    }
    return s;
}

std::vector<EncounterRow> BuildSampleEncounterTable(int variant, int world, bool capitalArea) {
    // The ordinary monsters by tier.
    std::vector<int> byTier[kEncounterLevels + 1];
    for (int type = 0; type < kCharaTemplateCount; ++type) {
        const int tier = CharaMonsterTier(type);
        if (tier >= 1 && tier <= kEncounterLevels) byTier[tier].push_back(type);
    }
    // The monsters of tiers top - below .. top (23 at most), taken round from an offset.
    auto pick = [&](int top, int below, int k) {
        top = std::min(top, kEncounterLevels);
        std::vector<int> pool;
        for (int t = std::max(1, top - below); t <= top; ++t)
            pool.insert(pool.end(), byTier[t].begin(), byTier[t].end());
        if (pool.empty()) throw std::logic_error("no ordinary monsters to fill an encounter table");
        return static_cast<uint16_t>(pool[static_cast<size_t>(k) % pool.size()]);
    };
    std::vector<EncounterRow> rows(kEncounterRowCount);
    for (int c = 0; c < kEncounterClasses; ++c)
        for (int level = 1; level <= kEncounterLevels; ++level) {
            EncounterRow& row = rows[static_cast<size_t>(c * kEncounterLevels + level - 1)];
            const int k = variant * 7 + c * 3 + level;
            // A group's level runs up to two above the hero's at the normal
            // difficulty and up to three at the hard one, so a row's plain
            // kinds (what every difficulty draws) are of its level less
            // three at most: a hero of level n meets none above tier n. Rows
            // 1-4, what a new hero meets, bring the weakest kinds, which
            // never grow past level 1; in the capital's area, where the
            // story starts, the kinds stay at half the row's level for longer.
            const int tier = std::max(1, capitalArea ? std::min(level / 2, level - 3) : level - 3);
            const int below = tier == 1 ? 0 : 1;
            for (int i = 0; i < 3; ++i) row.candidates[i] = {LeU16(pick(tier, below, k + i)), ENCOUNTER_ANY};
            // The harder difficulties add kinds one tier up: the fourth
            // (normal and hard, by night only in some rows) and the fifth
            // (hard only, once only in some higher rows). The farther worlds'
            // rows 1-3, a new hero's at the normal difficulty, have a fourth
            // kind of their own there: the party sent there at the first
            // levels meets more than the first world's. Row 4, where the hard
            // difficulty brings a new hero too, and the fifth of the first
            // rows stay of the weakest.
            const int fourth = tier > 1 ? tier + 1 : world > 0 && level <= 3 ? 2 : 1;
            row.candidates[3] = {LeU16(pick(fourth, tier > 1 ? 1 : 0, k + 5)),
                                 static_cast<uint8_t>((c + level) % 3 == 0 ? ENCOUNTER_NIGHT : ENCOUNTER_ANY)};
            row.candidates[4] = {LeU16(pick(tier > 1 ? tier + 1 : 1, 0, k + 11)),
                                 static_cast<uint8_t>(level >= 8 && c % 4 == 1 ? ENCOUNTER_ONCE : ENCOUNTER_ANY)};
        }
    return rows;
}

bool IsCapitalAreaTable(const std::string& name) {
    // The first world's first place: "EncSS_01.dat".
    return name.size() > 8 && name.compare(5, 3, "_01") == 0;
}

int EncounterTableWorld(const std::string& name) {
    // "EncSS_PP.dat": place PP is world (PP - 1) / 5's.
    if (name.size() < 8 || name[5] != '_' || !std::isdigit(static_cast<unsigned char>(name[6])) ||
        !std::isdigit(static_cast<unsigned char>(name[7])))
        return 0;
    const int place = (name[6] - '0') * 10 + (name[7] - '0');
    return place >= 1 ? (place - 1) / 5 : 0;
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
        const std::vector<EncounterRow> rows = BuildSampleEncounterTable(static_cast<int>(i), EncounterTableWorld(tables[i]), IsCapitalAreaTable(tables[i]));
        std::vector<uint8_t> bytes(rows.size() * sizeof(EncounterRow));
        std::memcpy(bytes.data(), rows.data(), bytes.size());
        if (!WriteFile(root + "/Data/" + tables[i], bytes, error)) return false;
    }
    return true;
}
