/*
 * Turns a character template into a filled record. CreateChara clears the record or keeps it, and
 * RollCharaAttributes then draws level, spells, gender, picture variant, name, age, birthday and
 * base stats in a fixed order. After that come the experience thresholds, stat recalculation and a
 * full restore, and roster adventurers also get an affinity row. RebuildCharaAsType runs
 * CreateChara in keep mode to change a record's kind, saving its name and, if asked, its gender
 * and picture. The name helpers build names by pattern and retry against the roster and a word
 * check. Every draw shown comes from Rand, so adding, removing or reordering a call shifts every
 * later result.
 */
#include "gamedata/chara_create.h"

#include <cstring>
#include <initializer_list>
#include <string_view>

#include "gamedata/equipment.h"
#include "gamedata/game_record.h"
#include "gamedata/levels.h"
#include "gamedata/roster.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"
#include "worldgen/katakana_names.h"

namespace {

// Morale given to a freshly created record; a kept record keeps its own.
constexpr uint8_t kStartMorale = 100;
// Stored in place of the template value whenever the agility stat is fixed.
constexpr uint16_t kFixedAgility = 999;
constexpr int kNameChars = 9;  // two-byte characters a personal name holds

// AffinityToward checks the disliked type first, then attraction by gender, and falls back to
// neutral.
constexpr uint8_t kAffinityDisliked = 60;
constexpr uint8_t kAffinityNeutral = 100;
constexpr uint8_t kAffinityAttracted = 110;

// Both separators are two bytes: PutChar copies their first two bytes, and PersonNameReadsAsWord
// compares two bytes of text against them.
const char kFullWidthSpace[] = "　";
const char kNameDot[] = "・";

// The race words of the generic kinds 324-341, in type order.
constexpr int kFirstGenericType = 324;
constexpr int kLastGenericType = 341;
// Indexed by type minus kFirstGenericType, so the array needs exactly one entry for each type from
// 324 to 341; GetGenericRaceName guards the range.
const char* const kRaceNames[kLastGenericType - kFirstGenericType + 1] = {
    "アルセイド",    "エルフ",     "シャーマン", "ドリアード",     "ピクシー",       "グラム",
    "エルフ",        "ドワーフ",   "ラナンシー", "ワルキューレ",   "タルウィスティグ", "ソルジャー",
    "アウロニアデス", "シルバーウルフ", "クルラコーン", "マーメイド", "ぺリング",       "ペリング",
};

// Rand() % modulus, or 0 without a draw for a modulus of 0 or less.
int Draw(int modulus) { return modulus > 0 ? Rand() % modulus : 0; }

// Linear search; an empty list gives false.
bool OneOf(int value, std::initializer_list<int> values) {
    for (int v : values)
        if (v == value) return true;
    return false;
}

// The female-variant kinds whose stat growth is adjusted.
bool IsDanaGrowthType(int type) { return OneOf(type, {213, 238, 239, 241, 242, 268, 353, 383, 386}); }

// Picture variants: by gender for the first six types, whatever the gender
// for the rest. A variant without a draw has the same picture on both sides.
struct GenderVariant {
    // RollAppearanceVariant and AppearanceVariantsOf stop at the first row with a matching type,
    // and they search this table before the plain one.
    int type;
    int femaleDrawn, femaleOther;  // female: r = 1, r = 0
    int maleDrawn, maleOther;      // not female: r = 1, r = 0
};
// When a side's two pictures are equal, no draw is made for that side: a male of type 256 always
// gets 318, while a female draws between 256 and 334.
constexpr GenderVariant kGenderVariants[] = {
    {213, 2, 317, 1, 316},     {256, 256, 334, 318, 318}, {276, 276, 276, 319, 319},
    {277, 277, 277, 320, 320}, {278, 278, 386, 321, 385}, {32, 32, 333, 31, 332},
};
struct PlainVariant {
    int type;
    int drawn, other;  // r = 1, r = 0
};
// A type found here costs exactly one draw: Rand() % 2 == 1 picks drawn, anything else picks
// other, so type 7 becomes 3 or 337.
constexpr PlainVariant kPlainVariants[] = {
    {7, 3, 337},     {83, 8, 331},    {88, 10, 336},   {123, 4, 327},   {124, 35, 335},
    {142, 50, 339},  {149, 9, 338},   {151, 62, 330},  {190, 47, 326},  {254, 254, 341},
    {271, 271, 329}, {283, 283, 328}, {259, 259, 340}, {109, 11, 379},  {267, 267, 380},
    {250, 250, 381}, {263, 263, 382}, {54, 7, 383},    {279, 279, 384},
};

void CopyKindNameToPersonalName(CharaRecord* rec) {
    // Both fields are bounded by their own sizes through the CP932 field helpers.
    StoreCp932Field(rec->personalName, sizeof rec->personalName, Cp932FieldText(rec->templ.name, sizeof rec->templ.name));
}

// Writes a two-byte character at character position `at` of a name field.
void PutChar(char* name, int at, const char* character) {
    // There is no bounds check; every call in BuildPersonName keeps `at` below kNameChars.
    name[2 * at] = character[0];
    name[2 * at + 1] = character[1];
}

bool NameTakenInRoster(const CharaRecord* rec, int skipIndex) {
    const std::string_view name = Cp932FieldText(rec->personalName, sizeof rec->personalName);
    // An empty personal name never counts as taken.
    if (name.empty()) return false;
    for (int j = 0; j < kRosterCount; ++j) {
        if (j == skipIndex) continue;
        const CharaRecord* other = GetRosterChara(j);
        // The record itself may already sit in the roster.
        if (other == rec) continue;
        if (Cp932FieldText(other->personalName, sizeof other->personalName) == name) return true;
    }
    return false;
}

// State 0 and ROSTER_EMPTY both mean the slot holds no character.
bool IsLiveRosterEntry(const RosterEntry* entry) { return entry->state != 0 && entry->state != ROSTER_EMPTY; }

// Whether a character of gender `self` is drawn to one of gender `other`.
bool Attracts(int self, int other) {
    // A male is drawn only to a female, a female to any gender but female, and any other gender
    // only to a female.
    if (self == GENDER_MALE) return other == GENDER_FEMALE;
    if (self == GENDER_FEMALE) return other != GENDER_FEMALE;
    return other == GENDER_FEMALE;
}

uint8_t AffinityToward(const CharaRecord* self, const CharaRecord* other) {
    // The disliked-type check wins over gender, so a disliked type of an attractive gender still
    // gets 60.
    if (other->templ.type == self->templ.dislikedType) return kAffinityDisliked;
    return Attracts(self->templ.gender, other->templ.gender) ? kAffinityAttracted : kAffinityNeutral;
}

}  // namespace

int CreateChara(int type, int origin, CharaRecord* rec, int level, int keep) {
    // Without keep the whole record is zeroed, so every field not set below starts at 0; with
    // keep, every field the rolls leave alone survives.
    if (!keep) std::memset(static_cast<void*>(rec), 0, sizeof *rec);
    RollCharaAttributes(type, origin, rec, level, keep);
    // The template may override the requested level, so experience is derived from the level
    // actually stored.
    const int resolved = rec->templ.level;
    rec->expNext = ExpForNextLevel(resolved);
    // Experience starts at the previous level's threshold: level 5 starts at ExpForNextLevel(4)
    // and needs ExpForNextLevel(5). At level 1, exp keeps its cleared or kept value.
    if (resolved > 1) rec->exp = ExpForNextLevel(resolved - 1);
    RecalcCharaStats(rec);
    RestoreCharaFully(rec);
    // Only roster adventurers seed affinities here, toward every live roster entry.
    if (origin == ORIGIN_ROSTER) SeedAffinityRow(rec);
    return 1;
}

int RebuildCharaAsType(CharaRecord* rec, int type, int level, int keep) {
    // Null and out-of-range types are rejected before the record is touched.
    if (!rec || type < 0 || type >= kCharaTemplateCount) return 0;
    const int wanted = level > 0 ? level : rec->templ.level;
    const uint8_t gender = rec->templ.gender;
    const uint16_t appearance = rec->templ.appearance;
    char name[kCharaNameSize];
    // The name is saved because keep mode rewrites the personal name with the kind name when the
    // new kind has no random name.
    std::memcpy(name, rec->personalName, sizeof name);
    CreateChara(type, ORIGIN_OTHER, rec, wanted, 1);
    // When the template forces a level of its own, the level is reset to 0, RaiseCharaToLevel is
    // given the wanted level, and the experience is set for the wanted level.
    if (rec->templ.level != wanted && wanted > 0) {
        rec->templ.level = 0;
        RaiseCharaToLevel(ORIGIN_OTHER, rec, wanted, 1);
        rec->expNext = ExpForNextLevel(wanted);
        rec->exp = wanted > 1 ? ExpForNextLevel(wanted - 1) : 0;
    }
    // An empty saved name leaves whatever name creation wrote.
    if (name[0] != 0) std::memcpy(rec->personalName, name, sizeof name);
    if (keep & REBUILD_KEEP_GENDER) rec->templ.gender = gender;
    if (keep & REBUILD_KEEP_APPEARANCE) rec->templ.appearance = appearance;
    // Stats are recalculated again after the level change and the restored gender and appearance.
    RecalcCharaStats(rec);
    return 1;
}

void RollCharaAttributes(int type, int origin, CharaRecord* rec, int level, int keep) {
    InitCharaFromTemplate(rec, type, keep);
    CharaTemplate& templ = rec->templ;
    // A template's own level always wins; the argument is taken as a byte.
    const uint8_t asked = static_cast<uint8_t>(level);
    // A template level of 0 takes the requested level, or a draw near the hero's level when 0 was
    // requested. The request is cut to a byte, so 300 becomes 44.
    if (templ.level == 0) templ.level = asked != 0 ? asked : RollLevelNearHero();
    // Spells are granted before gender is resolved, so SpellGrantRoll sees the raw gender byte,
    // and GENDER_RANDOM lowers its odds.
    GrantTemplateSpells(rec);
    templ.gender = ResolveGender(templ.gender);
    // The picture variant is drawn with the gender already resolved.
    templ.appearance = RollAppearanceVariant(templ.type, templ.gender, templ.appearance);

    // A fresh record, or a kept one whose new kind has no random name, takes the kind name as its
    // personal name. Generic kinds then swap the template's kind name for their race word. A fresh
    // random-named kind outside the generic range gets a generated unique name, and a kept
    // random-named record keeps its name.
    if (!keep || !templ.randomName) {
        CopyKindNameToPersonalName(rec);
        if (const char* race = GetGenericRaceName(templ.type))
            StoreCp932Field(templ.name, sizeof templ.name, race);
        else if (!keep && templ.randomName)
            GenerateUniqueName(rec, kNoRosterSkip);
    }

    if (!keep) {
        // Ages, birthday and morale are rolled only for a fresh record.
        rec->startAge = rec->age = RollAge(templ.traits);
        rec->ageKnown = RollAgeKnown(templ.gender);
        // The year length is drawn in two 16-bit halves. For a year of 100000, high is 0-1 and low
        // is 0-34464, so the largest birth time is the year length itself.
        const uint32_t year = static_cast<uint32_t>(gGame.monthsPerYear) * gGame.daysPerMonth * gGame.dayLength;
        const int high = Rand() % static_cast<int>(year / 65536 + 1);
        const int low = Rand() % static_cast<int>(year % 65536 + 1);
        rec->birthTime = static_cast<int32_t>(static_cast<uint32_t>(high) * 65536u + static_cast<uint32_t>(low));
        rec->morale = kStartMorale;
    } else {
        // Clearing the kept base block makes RollStatGain's current values 0, so each gain equals
        // its full target.
        for (LeU16& value : rec->baseStats) value = 0;
    }
    RollBaseStats(rec, origin);
}

uint8_t RollLevelNearHero() {
    int hero = GetRosterChara(kHeroRosterIndex)->templ.level;
    if (hero < 1) hero = 1;  // it divides below
    // Heroes at level 1-2 drop by up to level minus 1, at 3-7 by up to 2, at 8-12 by up to 1, and
    // above that not at all. Hero 5 gives 3, 4 or 5, and the result never goes below 1.
    int spread;
    if (hero <= 2)
        spread = hero;
    else if (hero <= 7)
        spread = 3;
    else if (hero <= 12)
        spread = 2;
    else
        spread = 1;  // no spread, but the draw is made all the same
    return static_cast<uint8_t>(hero - Rand() % spread);
}

void GrantTemplateSpells(CharaRecord* rec) {
    const CharaTemplate& templ = rec->templ;
    // The first spell needs no roll. The second and third draw only when their slot holds a spell,
    // because && skips the roll otherwise.
    if (templ.spells[0] != kNoSpell) rec->spellScroll[0] = static_cast<int32_t>(templ.spells[0]);
    if (templ.spells[1] != kNoSpell && SpellGrantRoll(templ.gender, templ.type))
        rec->spellScroll[1] = static_cast<int32_t>(templ.spells[1]);
    if (templ.spells[2] != kNoSpell && SpellGrantRoll(templ.gender, templ.type))
        rec->spellScroll[2] = static_cast<int32_t>(templ.spells[2]);
}

int SpellGrantRoll(int gender, int type) {
    const int a = gender == GENDER_RANDOM ? 10 : 20;
    const int b = OneOf(type, {213, 247, 248, 268, 352, 353}) ? 10 : 20;
    // a and b add up the chance that the draw lands in the top a+b of 0-99. A random gender with a
    // listed type gives 20 %, and a fixed gender with an unlisted type gives 40 %.
    return Rand() % 100 >= 100 - a - b ? 1 : 0;
}

uint8_t ResolveGender(int gender) {
    if (gender != GENDER_RANDOM) return static_cast<uint8_t>(gender);
    // A draw is made only for a random gender: 0-29 gives female, 30-99 male.
    return Rand() % 100 < 30 ? GENDER_FEMALE : GENDER_MALE;
}

uint8_t RollAge(int traits) {
    // Elder is tested before youth, so a record with both bits is aged as an elder.
    if (traits & TRAIT_ELDER) return static_cast<uint8_t>(40 + Rand() % 40);
    if (traits & TRAIT_YOUTH) return static_cast<uint8_t>(15 + Rand() % 5);
    return static_cast<uint8_t>(18 + Rand() % 20);
}

uint8_t RollAgeKnown(int gender) {
    // A random gender byte makes no draw.
    if (gender == GENDER_RANDOM) return 1;
    return Rand() % 100 >= 50 ? 1 : 0;
}

uint16_t RollAppearanceVariant(int type, int gender, uint16_t appearance) {
    const bool female = gender == GENDER_FEMALE;
    for (const GenderVariant& v : kGenderVariants) {
        if (v.type != type) continue;
        const int drawn = female ? v.femaleDrawn : v.maleDrawn;
        const int other = female ? v.femaleOther : v.maleOther;
        if (drawn == other) return static_cast<uint16_t>(drawn);
        return static_cast<uint16_t>(Rand() % 2 == 1 ? drawn : other);
    }
    for (const PlainVariant& v : kPlainVariants)
        if (v.type == type) return static_cast<uint16_t>(Rand() % 2 == 1 ? v.drawn : v.other);
    // Types in neither table keep the appearance passed in.
    return appearance;
}

// Mirrors RollAppearanceVariant without drawing. out gets both candidates even when they are
// equal, and out is left untouched for a kind without variants.
int AppearanceVariantsOf(int type, bool female, uint16_t out[2]) {
    for (const GenderVariant& v : kGenderVariants) {
        if (v.type != type) continue;
        const int drawn = female ? v.femaleDrawn : v.maleDrawn;
        const int other = female ? v.femaleOther : v.maleOther;
        out[0] = static_cast<uint16_t>(drawn);
        out[1] = static_cast<uint16_t>(other);
        return drawn == other ? 1 : 2;
    }
    for (const PlainVariant& v : kPlainVariants) {
        if (v.type != type) continue;
        out[0] = static_cast<uint16_t>(v.drawn);
        out[1] = static_cast<uint16_t>(v.other);
        return 2;
    }
    return 0;
}

bool IsAppearanceVariant(int appearance) {
    // Matches pictures, not types, across all rows: picture 256 counts because it is type 256's
    // female drawn picture.
    for (const GenderVariant& v : kGenderVariants)
        if (OneOf(appearance, {v.femaleDrawn, v.femaleOther, v.maleDrawn, v.maleOther})) return true;
    for (const PlainVariant& v : kPlainVariants)
        if (OneOf(appearance, {v.drawn, v.other})) return true;
    return false;
}

void GenerateUniqueName(CharaRecord* rec, int skipIndex) {
    // Only the four listed types draw a pattern from 1 to 3, once before the loop. Every other
    // type uses pattern 0, which appends to the kind name.
    const int pattern = OneOf(rec->templ.type, {213, 268, 352, 353}) ? Rand() % 3 + 1 : 0;
    // Pattern 0 only appends to the name it is given, so every try starts
    // from the kind name again; a clash that never goes away (a roster full
    // of one name) ends with the last name made.
    for (int tries = 0; tries < kUniqueNameTries; ++tries) {
        CopyKindNameToPersonalName(rec);
        BuildPersonName(pattern, rec->personalName, rec->templ.gender);
        // A name is kept only when no other roster entry has it and no part of it reads as a word.
        if (!NameTakenInRoster(rec, skipIndex) && !PersonNameReadsAsWord(rec->personalName)) return;
    }
}

bool PersonNameReadsAsWord(const char* name) {
    const std::string_view text = Cp932FieldText(name, kCharaNameSize);
    size_t start = 0;
    // i runs up to text.size() inclusive so the last part is tested. A lead byte advances i by
    // two, so a trail byte is never taken for the start of a separator.
    for (size_t i = 0; i <= text.size();) {
        const bool end = i == text.size();
        const bool cut = !end && (text.compare(i, 2, kFullWidthSpace) == 0 || text.compare(i, 2, kNameDot) == 0);
        if (end || cut) {
            if (i > start && ReadsAsCommonWord(text.substr(start, i - start))) return true;
            if (end) break;
            start = i + 2;
            i += 2;
            continue;
        }
        i += IsCp932LeadByte(static_cast<uint8_t>(text[i])) ? 2 : 1;
    }
    return false;
}

int BuildPersonName(int pattern, char* name, int genderArg) {
    // Mode 1 is used for a female, and for a random gender on a 30 % draw; every other gender uses
    // 0 without a draw.
    int mode = 0;
    if (genderArg == GENDER_FEMALE)
        mode = 1;
    else if (genderArg == GENDER_RANDOM)
        mode = Rand() % 100 < 30 ? 1 : 0;
    const size_t field = kCharaNameSize;
    if (pattern == 0) {
        const size_t length = Cp932FieldText(name, field).size();
        // n is the character count rounded up: a 7-byte name gives n 4, the space goes at position
        // 4, 4 syllables follow, and 5 is returned. A name of 8 or more characters is left alone
        // and 0 is returned.
        const int n = static_cast<int>((length + 1) / 2);
        if (n + 1 >= kNameChars) return 0;
        // Zeroes everything past the current text, including the pad byte of an odd-length name.
        std::memset(name + length, 0, field - length);
        PutChar(name, n, kFullWidthSpace);
        const int count = kNameChars - (n + 1);
        BuildRandomKatakanaName(name + 2 * (n + 1), mode, count);
        return 1 + count;
    }
    // Unknown patterns write nothing and return 0.
    if (pattern < 1 || pattern > 3) return 0;
    std::memset(name, 0, field);
    if (pattern == 1) {
        // Pattern 1 gives 3 to 6 syllables.
        const int count = Rand() % 4 + 3;
        BuildRandomKatakanaName(name, mode, count);
        return count;
    }
    // Patterns 2 and 3: a given name of place syllables, a dot, then the
    // rest (pattern 3 with a second dot).
    const int first = pattern == 2 ? Rand() % 3 + 2 : Rand() % 2 + 2;
    BuildRandomKatakanaName(name, 0, first);
    PutChar(name, first, kNameDot);
    int at = first + 1;
    const int second = (pattern == 2 ? 6 : 4) - first + Rand() % 2;
    BuildRandomKatakanaName(name + 2 * at, mode, second);
    at += second;
    if (pattern == 3) {
        PutChar(name, at, kNameDot);
        ++at;
        const int third = 8 - at;
        BuildRandomKatakanaName(name + 2 * at, mode, third);
        at += third;
    }
    return at;
}

const char* GetGenericRaceName(int type) {
    if (type < kFirstGenericType || type > kLastGenericType) return nullptr;
    return kRaceNames[type - kFirstGenericType];
}

void RollBaseStats(CharaRecord* rec, int origin) {
    const CharaTemplate& templ = rec->templ;
    for (int kind = 0; kind < kStatKindCount; ++kind) {
        uint16_t value;
        // Fixed stats take the template value, except agility, which is always 999; all others
        // roll a gain at the template level.
        if (templ.fixedStat[kind])
            value = kind == STAT_KIND_AGILITY ? kFixedAgility : static_cast<uint16_t>(templ.statValue[kind]);
        else
            value = RollStatGain(kind, origin, rec, templ.level);
        // Creation fills the HP and MP; the maxima follow below.
        const int index = kind == STAT_KIND_MAX_HP   ? STAT_HP
                          : kind == STAT_KIND_MAX_MP ? STAT_MP
                                                     : StatKindToIndex(kind);
        rec->baseStats[index] = value;
    }
    // The maxima copy the rolled HP and MP, and attack and defence both start at strength.
    rec->baseStats[STAT_MAX_HP] = static_cast<uint16_t>(rec->baseStats[STAT_HP]);
    rec->baseStats[STAT_MAX_MP] = static_cast<uint16_t>(rec->baseStats[STAT_MP]);
    rec->baseStats[STAT_ATTACK] = static_cast<uint16_t>(rec->baseStats[STAT_STRENGTH]);
    rec->baseStats[STAT_DEFENCE] = static_cast<uint16_t>(rec->baseStats[STAT_STRENGTH]);
}

uint16_t RollStatGain(int kind, int origin, const CharaRecord* rec, int level) {
    const CharaTemplate& templ = rec->templ;
    const int g = templ.growth[kind];
    const int current = rec->baseStats[StatKindToIndex(kind)];
    const int type = templ.type;
    const bool female = templ.gender == GENDER_FEMALE;
    // The roll is Draw(level) + level × growth: level 5 with growth 3 gives 15 plus 0-4.
    auto roll = [&](int growth) { return Draw(level) + level * growth; };

    int target;
    // Max HP adds 4; max MP with growth 0 is 0 without a draw.
    if (kind == STAT_KIND_MAX_HP)
        target = roll(g) + 4;
    else if (kind == STAT_KIND_MAX_MP)
        target = g == 0 ? 0 : roll(g);
    else
        target = roll(g);

    // The origin adjustments replace the target by a fresh roll.
    if (kind == STAT_KIND_STRENGTH && origin != ORIGIN_OTHER && g > 0) {
        // Listed female kinds grow strength one less than their growth, every other kind one more.
        target = roll(female && IsDanaGrowthType(type) ? g - 1 : g + 1);
    } else if (kind == STAT_KIND_CHARM && origin != ORIGIN_OTHER) {
        if (type == kHeroCharaType || type == kHeroineCharaType)
            target = roll(g + 1);
        else if (female && OneOf(type, {238, 239, 386}))
            target = roll(g + 3);
        else if (female && OneOf(type, {213, 268, 353, 241, 242}))
            target = roll(g + 2);
    } else if (kind == STAT_KIND_DEXTERITY && origin == ORIGIN_ROSTER && female && IsDanaGrowthType(type)) {
        target = roll(g + 1);
    }
    // Returns the gain over the current base value, never negative: a target of 18 over a current
    // 20 gives 0.
    return static_cast<uint16_t>(target > current ? target - current : 0);
}

void SeedAffinityRow(CharaRecord* rec) {
    for (int j = 0; j < kRosterCount; ++j) {
        const RosterEntry* entry = GetRosterEntry(j);
        // Only slots of live entries are written; the rest keep what they held. Slot j matches
        // roster index j.
        if (IsLiveRosterEntry(entry)) rec->affinity[j] = AffinityToward(rec, &entry->chara);
    }
}

int SeedAffinityColumn(int k) {
    if (k < 0 || k >= kRosterCount) return 0;
    RosterEntry* target = GetRosterEntry(k);
    if (!IsLiveRosterEntry(target)) return 0;
    // Entry k's affinity toward itself is set to 0, not computed.
    target->chara.affinity[k] = 0;
    for (int j = 0; j < kRosterCount; ++j) {
        if (j == k) continue;
        RosterEntry* entry = GetRosterEntry(j);
        // Each other live entry's affinity toward k follows the same rule as SeedAffinityRow.
        if (IsLiveRosterEntry(entry)) entry->chara.affinity[k] = AffinityToward(&entry->chara, &target->chara);
    }
    return 1;
}
