/*
 * Builds the prologue text from the current world map and a run of Rand() draws.
 * ComputePrologueStats tallies region kinds and land names, PrologueMorningText writes the castle
 * scene, and then PrologueIsland or PrologueGeography adds one sentence about the land before the
 * scenario's intro is appended. Names come from fixed-size CP932 fields of gWorld and gWorldMap.
 * The string helpers step through CP932 text one character at a time, taking two bytes at each
 * lead byte, so a suffix is never cut in the middle of a character. PrologueNames lists the same
 * names in the forms the sentences print them.
 */
#include "worldgen/prologue.h"

#include "platform/cp932.h"
#include "platform/game_rand.h"
#include "worldgen/game_texts.h"
#include "worldgen/place_records.h"
#include "worldgen/scenario.h"
#include "worldgen/world_map.h"

namespace {

constexpr int kKindCount = 30;
// Region kind left out of the tallies. KindOfType gives kind 2 to capes, open sea and shore, so
// only land kinds compete.
constexpr int kSkippedKind = 2;
constexpr int kPeakKind = 6;
constexpr int kRiverKind = 1;
constexpr int kLakeKind = 3;
// NameRegions writes land-name entry 3 with the word "海沿岸", so SeaStem cuts this entry back to the
// sea's own name.
constexpr int kSeaNameEntry = 3;
const char kLineBreak[] = "\r\n";

std::string_view Castle() { return Cp932FieldText(gWorld.head.castleName, kPlaceNameSize); }
std::string_view MapName() { return Cp932FieldText(gWorldMap.rec.mapName, kWorldNameSize); }
std::string_view LandName(int k) {
    // An index outside the table gives an empty view instead of reading past landNames.
    return k >= 0 && k < kLandNameCount ? Cp932FieldText(gWorldMap.rec.landNames[k], kLandNameSize)
                                        : std::string_view();
}

// The byte length of the text's last character (0 for an empty text).
size_t LastCharLength(std::string_view text) {
    // The scan runs forward from the start because a trail byte can look like a lead byte, so only
    // a forward walk knows where the last character begins. A lead byte with nothing after it
    // counts as one byte. For example, two ASCII bytes followed by one two-byte character give
    // size 4 and last 2, so the result is 2.
    size_t last = 0;
    for (size_t i = 0; i < text.size();) {
        last = i;
        i += IsCp932LeadByte(static_cast<uint8_t>(text[i])) && i + 1 < text.size() ? 2 : 1;
    }
    return text.empty() ? 0 : text.size() - last;
}

std::string_view DropLastChar(std::string_view text) { return text.substr(0, text.size() - LastCharLength(text)); }

bool EndsWithChar(std::string_view text, std::string_view ch) {
    const size_t n = LastCharLength(text);
    // The whole last character is compared, so a trail byte that happens to equal a one-byte
    // character cannot match.
    return n != 0 && text.substr(text.size() - n) == ch;
}

// Band 0 for region columns (or rows) 0-2, 1 for 3-4, 2 for 5 and beyond.
int Band(int i) { return i <= 2 ? 0 : (i <= 4 ? 1 : 2); }

// Counts the regions carrying land name `name` in each of the nine compass cells (3 x 3 bands of
// the region grid). It then tries counts from 9 down to 1 and returns the first cell, in index
// order, holding that count, so ties go north-west first. With no match the result is 0. For
// example, a name whose regions all lie at rx 4, ry 6 gives Band 1 + 3 * Band 2 = cell 7, "南に".
int CompassCell(int name) {
    int counts[9] = {};
    const int per = gWorldMap.rec.regionWidth;
    for (size_t i = 0; i < gWorldMap.regions.size() && per > 0; ++i) {
        if (gWorldMap.regions[i].nameIndex != name) continue;
        const int rx = static_cast<int>(i) % per, ry = static_cast<int>(i) / per;
        ++counts[Band(rx) + 3 * Band(ry)];
    }
    for (int want = 9; want >= 1; --want)
        for (int cell = 0; cell < 9; ++cell)
            if (counts[cell] == want) return cell;
    return 0;
}

const char* CompassWord(int cell) {
    static const char* const kWords[9] = {"北西に", "北に", "北東に", "西に", "中央に",
                                          "東に",   "南西に", "南に", "南東に"};
    // An out-of-range cell falls back to the north-west word.
    return cell >= 0 && cell < 9 ? kWords[cell] : kWords[0];
}

std::string_view Verb(int kind) {
    switch (kind) {
    case kPeakKind: return "の峰を頂き";
    case kRiverKind: return "を育み";
    case kLakeKind: return "を湛える";
    default: return "を横たえる";
    }
}

// A land's name as the geography sentence writes it.
std::string_view AsWritten(std::string_view name) {
    // Strips the trailing character of the area suffixes from AreaSuffix. For example, "…湿地帯"
    // becomes "…湿地" and "…湖畔" becomes "…湖".
    if (EndsWithChar(name, "帯") || EndsWithChar(name, "畔")) name = DropLastChar(name);
    return name;
}

std::string_view GeographyName(int k) { return AsWritten(LandName(k)); }

// The sea's name up to its first "海" (counted in two-byte characters), the
// whole name when it has none.
std::string_view SeaStem(std::string_view sea) {
    for (size_t i = 0; i < sea.size();) {
        // The test is made only at character starts, so the bytes of "海" are never matched across
        // a character boundary. For the entry written with "海沿岸", only the katakana part is
        // returned.
        if (sea.substr(i, 2) == "海") return sea.substr(0, i);
        i += IsCp932LeadByte(static_cast<uint8_t>(sea[i])) ? 2 : 1;
    }
    return sea;
}

}  // namespace

PrologueStats ComputePrologueStats() {
    PrologueStats s;
    int kinds[kKindCount] = {};
    for (const RegionCell& r : gWorldMap.regions)
        if (r.kind != kSkippedKind && r.kind >= 0 && r.kind < kKindCount) ++kinds[r.kind];
    // The first pass clears only the counters that beat the running maximum,
    // so the second finds the runner-up among what is left.
    int max = 0;
    for (int k = 0; k < kKindCount; ++k) {
        // Trace with kinds {0:3, 1:8, 3:5}. The first pass picks kind 0 and clears it, then kind 1
        // and clears it, and skips kind 3. The second pass finds kind 3 (5), so kind1 = 1 and
        // kind2 = 3. With no land regions at all, both stay 0.
        if (kinds[k] > max) {
            s.kind1 = k;
            max = kinds[k];
            kinds[k] = 0;
        }
    }
    max = 0;
    for (int k = 0; k < kKindCount; ++k) {
        if (kinds[k] > max) {
            s.kind2 = k;
            max = kinds[k];
        }
    }
    // Land names are tallied separately for the regions of each chosen kind.
    int names1[kLandNameCount] = {}, names2[kLandNameCount] = {};
    for (const RegionCell& r : gWorldMap.regions) {
        if (r.nameIndex < 0 || r.nameIndex >= kLandNameCount) continue;
        if (r.kind == s.kind1) ++names1[r.nameIndex];
        if (r.kind == s.kind2) ++names2[r.nameIndex];
    }
    max = 0;
    for (int k = 0; k < kLandNameCount; ++k) {
        if (names1[k] > max) {
            s.name1 = k;
            max = names1[k];
        }
    }
    max = 0;
    for (int k = 0; k < kLandNameCount; ++k) {
        if (k == s.name1) continue;
        // Because of ">=", ties go to the highest index. When every count is zero, name2 ends on
        // the last index other than name1.
        if (names2[k] >= max) {
            s.name2 = k;
            max = names2[k];
        }
    }
    s.cell1 = CompassCell(s.name1);
    s.cell2 = CompassCell(s.name2);
    return s;
}

void PrologueMorningText(std::string* text, int* confused) {
    // The draws happen in a fixed order: c, then f only when c is 0, then the tower draw, the
    // meadow draw, the light draw, and the confusion draw only when c is 1. The text therefore
    // depends on the generator state.
    const int c = Rand() % 2;
    bool towerSentence = true;
    if (c == 1) {
        *text += "　";
        *text += "朝霧の切れ間から、姿を現した";
        *text += Castle();
    } else {
        const int f = Rand() % 2;
        *text += f == 0 ? "　ようやく、長く冷たかった夜が明けた。" : "　まるで、深い夢から目覚めるように、";
        if (f == 0) {
            *text += kLineBreak;
            *text += "朝霧の切れ間から、姿を現した";
            *text += Castle();
        } else {
            *text += "朝霧の切れ間から、";
            *text += Castle();
            *text += "は";
            *text += "姿を現した";
            *text += "。";
            // This branch already closes the castle sentence with "。", so the tower clause, which
            // continues a sentence ending in the castle's name, is skipped.
            towerSentence = false;
        }
    }
    if (towerSentence) {
        const int r = Rand() % 2;
        *text += r == 0 ? "の尖塔に、" : "の鐘楼は、";
        *text += r == 0 ? "朝陽が銀色の光をさしのべていた。" : "朝陽をうけ、金色に輝いていた。";
    }
    *text += kLineBreak;
    *text += Rand() % 100 < 50 ? "　" : "　露に湿った草原は、濃い緑の香を、漂わせ、";
    if (Rand() % 100 < 50) {
        *text += "やわらかい朝の陽差しに、";
        *text += Castle();
        *text += "は、静かなたたずまいを見せる。";
        *text += kLineBreak;
        *text += "　";
    }
    *text += "つたのからまる城壁は、この城が建てられてからの長い年月と、城の主人の穏和さを物語っていた。";
    *text += kLineBreak;
    // Only the c == 1 opening, where the castle appears without a night or dream lead-in, goes on
    // to the confused-hero paragraph.
    if (c == 1) {
        *text += kLineBreak;
        *text += "　";
        *text += "馴染み深い光景を前に、★は混乱していた。";
        *text += "何故、こんな所に立っているのだろう？";
        *text += "何をするために、ここに来たのだろう？";
        *text += Rand() % 2 == 0 ? "ただ、何故か昨日までの自分とは違う" : "自分の中に、もう一人別の誰かがいる";
        *text += "ような、そんな不思議な感覚にとらわれていた。";
        *text += kLineBreak;
    }
    *confused = c;
}

// The first clause is continuative. Peak and river verbs are already in that form; others drop
// their last kana, so "を湛える" becomes "を湛え". The second clause is attributive: peak becomes "の峰を頂"
// + "く" and river becomes "を育" + "む", while the rest keep their full form.
void PrologueGeography(std::string* text, const PrologueStats& s) {
    *text += "　";
    *text += CompassWord(s.cell1);
    *text += GeographyName(s.name1);
    const std::string_view verb1 = Verb(s.kind1);
    *text += (s.kind1 == kPeakKind || s.kind1 == kRiverKind) ? verb1 : DropLastChar(verb1);
    *text += "、";
    *text += CompassWord(s.cell2);
    *text += GeographyName(s.name2);
    const std::string_view verb2 = Verb(s.kind2);
    if (s.kind2 == kPeakKind || s.kind2 == kRiverKind) {
        *text += DropLastChar(verb2);
        *text += s.kind2 == kPeakKind ? "く" : "む";
    } else {
        *text += verb2;
    }
    *text += "この地の名は、";
    *text += MapName();
    *text += "。";
}

void PrologueIsland(std::string* text) {
    *text += "　ここは、";
    *text += SeaStem(LandName(kSeaNameEntry));
    *text += "海に浮かぶ幻の";
    *text += Rand() % 2 == 0 ? "島" : "国";
    *text += MapName();
    *text += "。";
}

std::string ComposePrologueText(std::string_view intro) {
    std::string text;
    int confused = 0;
    const PrologueStats stats = ComputePrologueStats();
    PrologueMorningText(&text, &confused);
    text += kLineBreak;
    // Roughly half the draws (50-99) choose the island sentence, and the rest choose the geography
    // sentence.
    if (Rand() % 100 > 49) PrologueIsland(&text);
    else PrologueGeography(&text, stats);
    text += kLineBreak;
    text += kLineBreak;
    // ★ is left in place so the prologue screen can put the hero's name there.
    text += ExpandTextMarks(intro, /*keepHero=*/true);
    return text;
}

// The order is castle, map name and its two "幻の" forms, each land name followed by its shortened
// form, then the sea name. Empty fields add nothing.
std::vector<std::string> PrologueNames(const WorldMapRecord& map, std::string_view castle) {
    std::vector<std::string> names;
    if (!castle.empty()) names.emplace_back(castle);
    const std::string mapName(Cp932FieldText(map.mapName, kWorldNameSize));
    if (!mapName.empty()) {
        names.push_back(mapName);
        // "幻の島" and "幻の国" are the island's name with the map's.
        names.push_back("幻の島" + mapName);
        names.push_back("幻の国" + mapName);
    }
    for (int k = 0; k < kLandNameCount; ++k) {
        const std::string_view land = Cp932FieldText(map.landNames[k], kLandNameSize);
        if (land.empty()) continue;
        names.emplace_back(land);
        // The shortened form is added only when AsWritten changed the name, so no name is listed
        // twice.
        if (AsWritten(land) != land) names.emplace_back(AsWritten(land));
    }
    const std::string_view sea = SeaStem(Cp932FieldText(map.landNames[kSeaNameEntry], kLandNameSize));
    // This matches the sea name the island sentence prints: the stem with "海" appended.
    if (!sea.empty()) names.push_back(std::string(sea) + "海");
    return names;
}

void ComposePrologue(int prologueValue) {
    // Must run while gWorldMap holds world 0, since the stats and names are read from the current
    // map.
    StagePrologueFile(prologueValue, ComposePrologueText(gScenario.intro));
}
