// Character creation: a template number becomes a complete record with its
// level, starting spells, gender and picture variant, personal name, ages and
// birthday and rolled stats; a roster adventurer also gets its affinities
// toward the roster.
//
// Every roll draws from the one game stream, and during the seeded build of
// a new game the order of the draws below is part of what a seed code
// means: change none of it.
#pragma once

#include <cstdint>

#include "gamedata/chara.h"

// Origin of a creation: decides the affinity seeding and the stat growth
// adjustments.
enum CharaOrigin : int {
    ORIGIN_OTHER = 0,
    ORIGIN_ROSTER = 1,    // a roster adventurer
    ORIGIN_CREATURE = 2,  // met in the world
};

inline constexpr int kNoRosterSkip = 0xFFFF;  // GenerateUniqueName: skip no entry
// Tries of GenerateUniqueName before it keeps the last name made.
inline constexpr int kUniqueNameTries = 64;

// Builds rec from template `type`. level 0 lets the template, or else the
// hero's level, decide. With keep set an existing record is rebuilt as the
// new kind in place: serial, items, affinities, ages, birthday and morale
// stay, and every stat is rolled anew. Returns 1.
int CreateChara(int type, int origin, CharaRecord* rec, int level, int keep);
// What RebuildCharaAsType keeps beyond what creation keeps in place.
enum RebuildKeep : int {
    REBUILD_KEEP_GENDER = 0x01,      // the gender byte
    REBUILD_KEEP_APPEARANCE = 0x02,  // the picture
};
// A character changes into another kind at a level (0: its own): the record
// is rebuilt in place as `type` (serial, items, affinities, ages, birthday
// and morale stay; every stat is rolled anew and it is healed), keeps its
// personal name unless that was cleared, and what `keep` names. The level is
// the one asked for even when the kind's template carries a level of its
// own. 0 (nothing changed) for a type outside the templates.
int RebuildCharaAsType(CharaRecord* rec, int type, int level, int keep);
// Every roll of creation, in its fixed order.
void RollCharaAttributes(int type, int origin, CharaRecord* rec, int level, int keep);

// A level near the hero's (roster entry 0); a hero below level 1 counts as 1.
uint8_t RollLevelNearHero();
// Spell 1 always, spells 2 and 3 each by a SpellGrantRoll.
void GrantTemplateSpells(CharaRecord* rec);
// 20, 30 or 40 % by the gender byte (1: not resolved yet) and the type.
int SpellGrantRoll(int gender, int type);
// 1 (random) becomes female on 30 %, else male; any other value stays.
uint8_t ResolveGender(int gender);
// By the trait bits: elders 40-79, youths 15-19, others 18-37.
uint8_t RollAge(int traits);
// Whether the status screen knows the age: always for gender byte 1, else
// on an even draw.
uint8_t RollAgeKnown(int gender);
// The kind's picture variant for its type and gender (draws for some types).
uint16_t RollAppearanceVariant(int type, int gender, uint16_t appearance);
// The pictures RollAppearanceVariant may give the kind of `type` for a
// female (female set) or anyone else: their number (0 for a kind without
// variants, which keeps its template's picture), written into out.
int AppearanceVariantsOf(int type, bool female, uint16_t out[2]);
// Whether the picture is one of those the variants give some kind.
bool IsAppearanceVariant(int appearance);

// Names the record anew until no roster entry other than skipIndex (and the
// entry that holds rec itself) carries the same personal name and no part of
// it reads as an everyday word (PersonNameReadsAsWord). Each try
// starts from the kind name; after kUniqueNameTries the last name stays.
void GenerateUniqueName(CharaRecord* rec, int skipIndex);
// Writes a made-up name into the 19-byte field `name` by pattern 0-3 and
// answers the number of characters written. Pattern 0 appends a full-width
// space and syllables to the name already there (nothing when it has 8 or
// more characters); 1-3 replace it.
int BuildPersonName(int pattern, char* name, int genderArg);
// Whether a part of a personal name (a kind name, the syllables behind its
// space, the parts between "・") reads as an everyday word, not a name
// ("ハイランダー　キー"): the name makers draw such a name again.
bool PersonNameReadsAsWord(const char* name);
// The race word of the generic kinds 324-341; null for other types.
const char* GetGenericRaceName(int type);

// The eight rolled stats at the record's level, into the base block.
void RollBaseStats(CharaRecord* rec, int origin);
// The gain that lifts stat `kind` (StatKind) to a rolled target for level L.
// A level of 0 gives a random term of 0 without drawing.
uint16_t RollStatGain(int kind, int origin, const CharaRecord* rec, int level);

// A roster adventurer's affinities toward every live roster entry (state
// neither 0 nor empty): 60 toward a disliked type, else 110 where the
// genders attract, 100 where not.
void SeedAffinityRow(CharaRecord* rec);
// Every live entry's affinity toward entry k by the same rule, and k's toward
// itself 0. 0 (nothing done) when k is not live, else 1.
int SeedAffinityColumn(int k);
