/*
 * Builds the character template table that is written to Data/Chara.dat. The kinds come from two
 * tables: kFixedKinds sit at the type numbers the rules know, and kMonsters are numbered onto the
 * numbers left free, with each summoner placed just before its creature. MakeTemplate turns a
 * kind's family, role, tier, features and element into every template field. GetCatalogue builds
 * all templates once, then applies fixed per-type details, pictures and followers in that order,
 * and caches the result together with each monster's tier. The public functions copy, encode,
 * query or write from that cache.
 */
#include "gendata/chara_data.h"

#include <algorithm>
#include <initializer_list>
#include <map>

#include "gendata/kind_pictures.h"
#include "gendata/output_files.h"
#include "platform/cp932.h"

namespace {

// What a kind is to the game: it decides speech, traits, level and rewards.
enum Role : uint8_t {
    // MakeTemplate tests ROLE_MONSTER for babbling, monster traits, monster growth, no hands and
    // chests. It tests ROLE_FOE for level 1 and a sure chest, and ROLE_ADVENTURER for a name of
    // its own and a join price. ROLE_PERSON and ROLE_ALLY have no test of their own, so they take
    // the non-monster defaults.
    ROLE_MONSTER,     // met in wandering groups; never talks
    ROLE_ADVENTURER,  // may join the party
    ROLE_PERSON,      // story figures and folk
    ROLE_FOE,         // the story's enemies 214-227: level 1
    ROLE_ALLY,        // summoned spirits
};

// Each feature is one bit of a 64-bit mask, so a kind lists any number of them ORed together.
// F_CHARM_PROOF at bit 32 only fits because the enum's base type and Kind::features are 64 bits
// wide. Where several bits feed one template field (gender, immunity, battle trait, kin group),
// the first in MakeTemplate's test order wins.
enum Feature : uint64_t {
    // A pack kind gets CHARA_FLAG_PACK. AssignFollowers then gives it its own kind and a weaker
    // kin as followers, and a pack monster also takes TRAIT_TAKES_WEAKEST.
    F_PACK = 1ull << 0,
    F_SPLITS = 1ull << 1,
    F_CALLS_HELP = 1ull << 2,
    F_HP_REGEN = 1ull << 3,
    F_MP_REGEN = 1ull << 4,
    F_HIT_RUN = 1ull << 5,
    F_LEAVES = 1ull << 6,
    F_COPIES = 1ull << 7,
    F_FLIES = 1ull << 8,
    F_BREATH = 1ull << 9,
    F_POISON = 1ull << 10,    // close blows poison; immune to poison
    F_PARALYZE = 1ull << 11,
    F_DRUNK = 1ull << 12,
    // Any one of F_CASTER, F_HEALER and F_CHARMER makes a kind count as magic in MakeTemplate: it
    // gets raised MP and intelligence weights and, if it has hands, equip bit 23.
    F_CASTER = 1ull << 13,
    F_HEALER = 1ull << 14,
    F_CHARMER = 1ull << 15,
    // For a monster, pursuing raises battleFlags from 0x01 to 0x03 and adds TRAIT_TAKES_WEAKEST.
    F_PURSUES = 1ull << 16,
    F_FIERCE = 1ull << 17,
    F_SUMMONER = 1ull << 18,  // the next kind of the list is the creature it calls
    // Gender is tested in the order female, any sex, male. A kind with none of the three is male
    // unless it is a monster, which stays GENDER_UNSET.
    F_FEMALE = 1ull << 19,
    F_MALE = 1ull << 20,
    F_ANY_SEX = 1ull << 21,
    F_RANDOM_NAME = 1ull << 22,
    // Babbling sets SPEECH_BABBLES on a non-monster and keeps an adventurer from getting a name of
    // its own.
    F_BABBLES = 1ull << 23,
    F_ELDER = 1ull << 24,
    F_YOUTH = 1ull << 25,
    F_SCOUT = 1ull << 26,      // kin group 1: senses traps and warps
    F_FAR_SIGHT = 1ull << 27,  // kin group 2: widens the dungeon view
    F_STRIKE = 1ull << 28,     // a special strike (battle traits 2-5)
    F_LEADER = 1ull << 29,     // pack leader (battle trait 7)
    F_SLEEPLESS = 1ull << 30,  // kin group 8
    F_SEALER = 1ull << 31,     // kin group 7
    F_CHARM_PROOF = 1ull << 32,  // kin group 3
};

// One row of the kind tables. MakeTemplate reads every field except type, which its caller passes
// in separately.
struct Kind {
    uint16_t type;  // ignored in the monster list: numbers are handed out there
    const char* name;
    // Indexes kFamilyWeights and decides the gear mask, fire weakness, the resistance of
    // element-less kinds and key carrying.
    uint8_t family;
    Role role;
    uint8_t tier;  // 1-23 for monsters, up to 30 for the story's foes
    // Any OR of Feature bits; 0 leaves a kind with only its family's and tier's defaults.
    uint64_t features;
    uint8_t element;  // Element of its magic and its kin, 0 none
};

// Growth weights per family, in StatKind order: HP, MP, intelligence,
// strength, charm, agility, dexterity, insight. A weight of 0 gives growth
// 0 (a mindless kind's intelligence, a kind without magic's MP).
const uint8_t kFamilyWeights[kCreatureFamilyCount][kStatKindCount] = {
    {4, 1, 3, 3, 3, 3, 3, 3},  // humanoid
    {3, 3, 4, 2, 4, 4, 3, 4},  // fairy
    {4, 0, 0, 2, 0, 1, 0, 1},  // jam
    {3, 0, 0, 3, 0, 4, 2, 2},  // insect
    {5, 0, 1, 4, 1, 2, 2, 1},  // lower creatures
    {4, 0, 1, 4, 1, 5, 2, 4},  // beast
    {5, 2, 2, 5, 1, 4, 2, 3},  // magic beast
    {6, 0, 0, 5, 0, 1, 2, 1},  // inorganic
    {5, 1, 1, 4, 0, 2, 2, 1},  // undead
    {3, 4, 4, 1, 1, 4, 1, 4},  // spirit
    {5, 1, 0, 3, 1, 1, 1, 1},  // plant
    {5, 4, 4, 5, 3, 4, 3, 4},  // demon
    {6, 3, 4, 6, 2, 3, 3, 4},  // dragon
    {4, 2, 3, 3, 4, 3, 3, 3},  // hero fairy
    {3, 2, 4, 2, 5, 2, 3, 3},  // royal
    {2, 3, 4, 1, 5, 5, 4, 4},  // small fairy
    {3, 1, 2, 2, 2, 2, 2, 2},  // unset
};

// Weapon-type bits (WeaponType) a family may use.
uint32_t Bits(std::initializer_list<int> types) {
    // Each listed number t sets bit 1 << t. A duplicate changes nothing, and an empty list gives
    // 0.
    uint32_t mask = 0;
    for (int t : types) mask |= 1u << t;
    return mask;
}
// Every bit below WEAPON_TYPE_COUNT: for a count n, (1 << n) - 1 sets bits 0 to n-1.
const uint32_t kAllGear = (1u << WEAPON_TYPE_COUNT) - 1;
const uint32_t kFairyGear = Bits({WEAPON_TYPE_KNUCKLE, WEAPON_TYPE_DAGGER, WEAPON_TYPE_SWORD, WEAPON_TYPE_SPEAR,
                                  WEAPON_TYPE_ROD, WEAPON_TYPE_STAFF, WEAPON_TYPE_BOOMERANG, WEAPON_TYPE_NEEDLE,
                                  WEAPON_TYPE_BLOWPIPE, WEAPON_TYPE_SLING, WEAPON_TYPE_BOW, WEAPON_TYPE_WHIP,
                                  WEAPON_TYPE_ARMOUR, WEAPON_TYPE_SHIELD, WEAPON_TYPE_GEAR});
// A subset of the fairy list: it leaves out sword, spear, staff, boomerang, bow, whip and shield.
const uint32_t kSmallFairyGear = Bits({WEAPON_TYPE_KNUCKLE, WEAPON_TYPE_DAGGER, WEAPON_TYPE_ROD, WEAPON_TYPE_NEEDLE,
                                       WEAPON_TYPE_BLOWPIPE, WEAPON_TYPE_SLING, WEAPON_TYPE_ARMOUR, WEAPON_TYPE_GEAR});
// Claws and gear only. There is no dagger bit, so MakeTemplate never gives these families bit 24.
const uint32_t kBeastGear = Bits({WEAPON_TYPE_CLAW, WEAPON_TYPE_GEAR});

// The weapon types a family may hold. MakeTemplate uses this only for kinds with hands; for other
// monsters it stores 0 instead.
uint32_t EquipMaskFor(uint8_t family) {
    switch (family) {
        case FAMILY_HUMANOID:
        case FAMILY_HERO_FAIRY:
        case FAMILY_ROYAL:
        case FAMILY_UNDEAD:
        case FAMILY_DEMON:
        case FAMILY_LOWER:
            return kAllGear;
        case FAMILY_FAIRY:
            return kFairyGear;
        case FAMILY_SMALL_FAIRY:
            return kSmallFairyGear;
        case FAMILY_BEAST:
        case FAMILY_MAGIC_BEAST:
        case FAMILY_DRAGON:
            return kBeastGear;
        // Families the switch does not name, and any out-of-range value, get the gear bit alone.
        default:
            return Bits({WEAPON_TYPE_GEAR});
    }
}

// item.dat spell numbers, grouped by what they do: the three spells of a run
// (a run of five ends in two scrolls, which no spell slot holds). A spell
// evolves into the next one of its run.
struct SpellRun {
    // Inclusive bounds; SpellOf never returns a number past last.
    uint16_t first, last;
};
// Each run spans three consecutive item.dat numbers, first to last.
const SpellRun kFireBolt = {0, 2}, kFireStorm = {5, 7}, kLightningBolt = {8, 10}, kLightningStorm = {13, 15},
               kColdBlade = {16, 18}, kColdStorm = {21, 23}, kLethalBlade = {24, 26}, kLethalStorm = {29, 31},
               kSeal = {69, 71}, kCharm = {77, 79}, kPanic = {80, 82}, kSleep = {83, 85}, kParalysis = {86, 88},
               kHealOne = {181, 183}, kHealAll = {186, 188};
// The list MakeTemplate searches to find the run a chosen spell belongs to. A spell whose run is
// not listed here would get no evolution.
const SpellRun kSpellRuns[] = {kFireBolt,  kFireStorm, kLightningBolt, kLightningStorm, kColdBlade,
                               kColdStorm, kLethalBlade, kLethalStorm, kSeal,          kCharm,
                               kPanic,     kSleep,     kParalysis,     kHealOne,       kHealAll};

// The spell of the run that suits the tier: the first up to tier 7, the
// second up to 15, then the third.
uint16_t SpellOf(SpellRun run, int tier) {
    // The step is one per eight tiers, clamped to the run. Worked through for kFireBolt {0, 2}:
    // tier 7 gives 0, tier 10 gives 1, tier 16 gives 2, and tier 30 gives step 3, which the min
    // holds at 2. A negative tier counts as 0.
    int step = std::max(0, tier) / 8;
    return static_cast<uint16_t>(std::min<int>(run.first + step, run.last));
}

// The single-target run of an element. Any element other than fire, cold and lightning, including
// 0, falls to the lethal run.
SpellRun BoltOf(uint8_t element) {
    switch (element) {
        case ELEMENT_FIRE: return kFireBolt;
        case ELEMENT_COLD: return kColdBlade;
        case ELEMENT_LIGHTNING: return kLightningBolt;
        default: return kLethalBlade;
    }
}

// The group run of an element, with the same fallback to the lethal run as BoltOf.
SpellRun StormOf(uint8_t element) {
    switch (element) {
        case ELEMENT_FIRE: return kFireStorm;
        case ELEMENT_COLD: return kColdStorm;
        case ELEMENT_LIGHTNING: return kLightningStorm;
        default: return kLethalStorm;
    }
}

// The type number picks one of four status runs, so kinds of one family vary. MakeTemplate asks
// for type and type + 1 to get two different runs. E.g. type 261: 261 % 4 = 1 gives paralysis, and
// 262 gives panic.
SpellRun StatusOf(int type) {
    const SpellRun runs[] = {kSleep, kParalysis, kPanic, kSeal};
    return runs[type % 4];
}

// Growth of non-monsters: about weight × (6 + tier) / 6, with the +3 rounding to nearest, clamped
// to 1..30. E.g. weight 4 at tier 10 gives (4·16 + 3) / 6 = 67 / 6 = 11. Weight 6 at tier 30 gives
// 36, which is held to 30.
uint8_t Grow(int weight, int tier) {
    if (weight == 0) return 0;
    return static_cast<uint8_t>(std::clamp((weight * (6 + tier) + 3) / 6, 1, 30));
}

// A monster is met at about the hero's level whatever its tier, so it grows
// on the hero's scale: the goddess's blessings give the hero 7 or 8 a level
// in the stats it is blessed with and 2 to 4 in the others. The weakest
// kinds grow less than a hero, the strongest several times as much.
uint8_t MonsterGrow(int weight, int tier) {
    // The same shape on a scale of 2 + tier. Weight 4 at tier 1 gives (4·3 + 3) / 6 = 2, and
    // weight 6 at tier 23 gives (6·25 + 3) / 6 = 25. The floor of 1 keeps any nonzero weight
    // growing at least a little.
    if (weight == 0) return 0;
    return static_cast<uint8_t>(std::clamp((weight * (2 + tier) + 3) / 6, 1, 30));
}

// Speech bits for persons, varied by type so that every manner of speech
// occurs (0x20 and 0x40 also set the starting age and are given on purpose).
const uint8_t kSpeechTraits[] = {
    0,
    TRAIT_TAKES_WEAKEST,
    TRAIT_TAKES_WEAKEST | TRAIT_FIERCE,
    TRAIT_SPEECH_80 | TRAIT_SPEECH_10,
    TRAIT_SPEECH_80 | TRAIT_TAKES_OTHER_SEX,
    TRAIT_TAKES_WEAKEST | TRAIT_SPEECH_10 | TRAIT_SPEECH_80,
};

// Derives one template from a kind: type is the template's number, and the kind supplies
// everything else. The template starts zeroed, so any field not set here (kinGroup, keyFlag,
// joinGold for most kinds) stays 0. ApplyFixedDetails and the later passes overwrite some fields
// for named types.
CharaTemplate MakeTemplate(uint16_t type, const Kind& kind) {
    const uint64_t f = kind.features;
    const bool monster = kind.role == ROLE_MONSTER;
    CharaTemplate t{};
    t.type = type;
    StoreCp932Field(t.name, sizeof t.name, kind.name);
    // An adventurer who joins and speaks has a name of its own besides its
    // kind's: the end cards show both, and "スプリガン / スプリガン" tells
    // the player nothing of who travelled along.
    const bool joinsAndSpeaks = kind.role == ROLE_ADVENTURER && !(f & F_BABBLES);
    // E.g. スプリガン (124) is an adventurer without F_BABBLES, so it gets randomName 1 even without
    // F_RANDOM_NAME. グリフォン (144) babbles, so it gets none.
    t.randomName = (f & F_RANDOM_NAME) || joinsAndSpeaks ? 1 : 0;
    // The appearance starts equal to the type. ApplyFixedDetails moves some kinds to other
    // pictures afterwards.
    t.appearance = type;
    // E.g. ダーナ (213, F_ANY_SEX) is random. ノーム (233) is an ally with no sex feature, so it is
    // male. ジャム is a monster with none, so it stays unset.
    t.gender = (f & F_FEMALE)    ? GENDER_FEMALE
               : (f & F_ANY_SEX) ? GENDER_RANDOM
               : (f & F_MALE)    ? GENDER_MALE
               : monster         ? GENDER_UNSET
                                 : GENDER_MALE;
    // No followers yet. AssignFollowers fills them from the finished catalogue, and the kinds it
    // skips keep kNoCharaType.
    t.followerTypes[0] = t.followerTypes[1] = kNoCharaType;
    t.family = kind.family;

    // Eight features map one to one onto the flag bits. Summoning is kept apart in secondFlags.
    uint8_t flags = 0;
    if (f & F_SPLITS) flags |= CHARA_FLAG_SPLITS;
    if (f & F_PACK) flags |= CHARA_FLAG_PACK;
    if (f & F_CALLS_HELP) flags |= CHARA_FLAG_CALLS_HELP;
    if (f & F_HP_REGEN) flags |= CHARA_FLAG_HP_REGEN;
    if (f & F_MP_REGEN) flags |= CHARA_FLAG_MP_REGEN;
    if (f & F_HIT_RUN) flags |= CHARA_FLAG_HIT_AND_RUN;
    if (f & F_LEAVES) flags |= CHARA_FLAG_LEAVES;
    if (f & F_COPIES) flags |= CHARA_FLAG_COPIES_LOOK;
    t.flags = flags;
    // AssignFollowers reads this flag to give the kind the next type number as its follower.
    t.secondFlags = (f & F_SUMMONER) ? CHARA_FLAG2_CALLS_CREATURE : 0;
    // A kind gets one immunity only: paralysis wins over poison, and poison over drunk. A kind
    // with both F_PARALYZE and F_POISON would be immune to paralysis alone.
    t.immunity = (f & F_PARALYZE) ? IMMUNITY_PARALYSIS
                 : (f & F_POISON) ? IMMUNITY_POISON
                 : (f & F_DRUNK)  ? IMMUNITY_DRUNK
                                  : IMMUNITY_NONE;
    // Breath beats strike, and strike beats leader. A striker's trait spreads over 2..5 by type:
    // モンク (257) gets 2 + 257 % 4 = 3.
    t.battleTrait = (f & F_BREATH)   ? 1
                    : (f & F_STRIKE) ? static_cast<uint8_t>(2 + type % 4)
                    : (f & F_LEADER) ? 7
                                     : 0;

    // Resistances: its own element, and fire and cold against each other.
    t.resistKind = kind.element;
    // E.g. メロウ (cold) resists cold and is weak to fire. A lightning kind resists lightning and has
    // no element weakness.
    t.weakKind = kind.element == ELEMENT_FIRE ? ELEMENT_COLD : kind.element == ELEMENT_COLD ? ELEMENT_FIRE : 0;
    // Undead and plants without an element are weak to fire instead of having no weakness.
    if (!kind.element && (kind.family == FAMILY_UNDEAD || kind.family == FAMILY_PLANT)) t.weakKind = ELEMENT_FIRE;
    if (!kind.element && (kind.family == FAMILY_INORGANIC || kind.family == FAMILY_SPIRIT)) t.resistKind = 10;
    // The type-based resistance and weakness start empty. ApplyFixedDetails sets them for the few
    // kinds that have one.
    t.resistType = t.weakType = kNoCharaType;

    // Every monster babbles, whatever its features. Other kinds speak unless they have F_BABBLES.
    t.speechKind = (monster || (f & F_BABBLES)) ? SPEECH_BABBLES : SPEECH_SPEAKS;
    uint8_t traits = 0;
    if (monster) {
        traits = TRAIT_MONSTER;
        if (f & (F_PACK | F_PURSUES)) traits |= TRAIT_TAKES_WEAKEST;
    } else {
        // The type cycles persons through the six entries; sizeof gives the entry count because
        // the entries are single bytes. E.g. type 237: 237 % 6 = 3 gives TRAIT_SPEECH_80 |
        // TRAIT_SPEECH_10.
        traits = kSpeechTraits[type % (sizeof kSpeechTraits)];
    }
    // These three are ORed in after the base traits, so they reach monsters and persons alike.
    // Setting TRAIT_FIERCE again on an entry that already has it changes nothing.
    if (f & F_FIERCE) traits |= TRAIT_FIERCE;
    if (f & F_ELDER) traits |= TRAIT_ELDER;
    if (f & F_YOUTH) traits |= TRAIT_YOUTH;
    t.traits = traits;
    t.battleFlags = monster ? ((f & F_PURSUES) ? 0x03 : 0x01) : 0;
    t.moveKind = (f & F_FLIES) ? 1 : 0;
    // A story's foe speaks, so it never catches up with the hero: it keeps
    // its kind's level, 1, as the parties of the first levels that meet it
    // in the samples (their seal binds what it fights with beyond its HP
    // and MP).
    t.level = kind.role == ROLE_FOE || (monster && kind.tier == 1) ? 1 : 0;

    // Caster, healer and charmer are treated alike for growth and for equip bit 23.
    const bool magic = (f & (F_CASTER | F_HEALER | F_CHARMER)) != 0;
    for (int k = 0; k < kStatKindCount; ++k) {
        int weight = kFamilyWeights[kind.family][k];
        // A magic kind gets an MP weight of at least 4: a humanoid's 1 becomes max(1, 3) + 1 = 4,
        // and a spirit's 4 becomes 5.
        if (magic && k == STAT_KIND_MAX_MP) weight = std::max(weight, 3) + 1;
        // Intelligence rises by 2, capped at 6. ダークジャム's family weight of 0 becomes 2, and a
        // dragon's 4 becomes 6.
        if (magic && k == STAT_KIND_INTELLIGENCE) weight = std::min(weight + 2, 6);
        // A monster without magic has no MP growth at all. Non-monsters keep their family's MP
        // weight.
        if (!magic && k == STAT_KIND_MAX_MP && monster) weight = 0;
        // Only the role picks the formula. The same weight and tier give a monster less than a
        // person, because the scale is 2 + tier against 6 + tier.
        t.growth[k] = monster ? MonsterGrow(weight, kind.tier) : Grow(weight, kind.tier);
    }

    // Spells: the kind's own magic first, then what its tier adds.
    uint16_t spells[3] = {kNoSpell, kNoSpell, kNoSpell};
    // n counts the filled slots. Healer and charmer spells take the first places, so a kind with
    // both leaves a caster only one slot.
    int n = 0;
    if (f & F_HEALER) spells[n++] = SpellOf(kHealOne, kind.tier);
    if (f & F_CHARMER) spells[n++] = SpellOf(kCharm, kind.tier);
    if (f & F_CASTER) {
        if (n < 3) spells[n++] = SpellOf(BoltOf(kind.element), kind.tier);
        // The second caster spell is a storm from tier 8, otherwise a status spell. E.g. 魔術師 (261,
        // tier 10, fire) gets bolt 0 + 10/8 = 1 and storm 5 + 1 = 6. A tier-6 caster gets its bolt
        // and the status run StatusOf(type) picks.
        if (n < 3) spells[n++] = kind.tier >= 8 ? SpellOf(StormOf(kind.element), kind.tier)
                                                : SpellOf(StatusOf(type), kind.tier);
        // From tier 14 the third slot takes a status spell from the run after StatusOf(type). E.g.
        // ジン (251, tier 14, lightning) gets bolt 9 and storm 14, and StatusOf(252) is sleep, so
        // its third spell is 83 + 1 = 84.
        if (n < 3 && kind.tier >= 14) spells[n++] = SpellOf(StatusOf(type + 1), kind.tier);
    } else if ((f & F_HEALER) && n < 3 && kind.tier >= 8) {
        // A healer without F_CASTER adds the group heal from tier 8. E.g. ティターニア (274, tier 14,
        // healer and charmer) gets heal 182, charm 78, then heal-all 187.
        spells[n++] = SpellOf(kHealAll, kind.tier);
    }
    // Slots left unfilled keep kNoSpell.
    for (int k = 0; k < 3; ++k) t.spells[k] = spells[k];

    // Of the monsters only the humanoid ones carry gear.
    const bool handless = monster && kind.family != FAMILY_HUMANOID && kind.family != FAMILY_LOWER;
    // E.g. a wolf monster (beast) gets no gear at all, while the beast adventurer 銀狼 gets
    // kBeastGear. A goblin monster (lower creature) may hold every weapon type.
    t.equipMask = handless ? 0 : EquipMaskFor(kind.family);
    // Above the weapon types: bit 23 lets a character keep and cast spells,
    // bit 24 carry scrolls and tools. Those who know magic may cast it; all
    // who carry gear with hands may carry scrolls and tools.
    if (!handless) {
        // Kinds without hands get neither bit, even if they cast: a casting beast monster has
        // spells but an equipMask of 0.
        if (magic || spells[0] != kNoSpell) t.equipMask |= 1u << 23;
        // The dagger bit stands for hands here. kAllGear and both fairy lists have it; the beast
        // list and the gear-only default do not.
        if (t.equipMask & Bits({WEAPON_TYPE_DAGGER})) t.equipMask |= 1u << 24;
    }

    // The first matching rule wins. リッチ (caster, sleepless, cold) lands in group 5 for its
    // element, not in group 8. A kind matching no rule keeps kinGroup 0 from the zeroed template.
    if (f & F_SCOUT) t.kinGroup = 1;
    else if (f & F_FAR_SIGHT) t.kinGroup = 2;
    else if (f & F_CHARM_PROOF) t.kinGroup = 3;
    else if (kind.element >= ELEMENT_FIRE && kind.element <= ELEMENT_LIGHTNING)
        t.kinGroup = static_cast<uint8_t>(3 + kind.element);  // 4 fire, 5 cold, 6 lightning
    else if (f & F_SEALER) t.kinGroup = 7;
    else if (f & F_SLEEPLESS) t.kinGroup = 8;
    // No kind dislikes another by default; ApplyFixedDetails sets the few grudges.
    t.dislikedType = kNoCharaType;

    // One step per five tiers: tier 1 gives 1, tier 10 gives 3 and tier 30 gives 7.
    t.expFactor = static_cast<uint8_t>(1 + kind.tier / 5);
    // Gold grows with the opponent's level as the square and more, gear's
    // price as the square: kinds from tier 2 on take the group's level, and
    // a factor of 1 + tier / 4 pays a piece of the party's level in some ten
    // to twenty battles. The weakest kinds stay at level 1, where the award
    // draws modulo twice the factor: 4 lets some ten battles on the first
    // roads (groups of one to three of them) pay for the cheapest piece a
    // shop always keeps (50 gold).
    const int goldBase = monster && kind.tier <= 1 ? 4 : 1 + kind.tier / 4;
    // Humanoids double it, so 盗賊 (tier 2) gets (1 + 2/4) × 2 = 2.
    t.goldFactor = static_cast<uint8_t>(goldBase * (kind.family == FAMILY_HUMANOID ? 2 : 1));
    if (monster) {
        // Only these families drop keys, and only from tier 3: a tier-2 スケルトン carries none, while
        // a tier-4 ゾンビ兵 does.
        const bool carriesKeys = kind.family == FAMILY_LOWER || kind.family == FAMILY_UNDEAD ||
                                 kind.family == FAMILY_INORGANIC || kind.family == FAMILY_DEMON ||
                                 kind.family == FAMILY_HUMANOID || kind.family == FAMILY_FAIRY;
        t.keyFlag = carriesKeys && kind.tier >= 3 ? 1 : 0;
        // Every monster may leave a chest. The chance rises by 2 a tier, from 7 at tier 1 to the
        // cap of 50, which tier 23 reaches (5 + 46 = 51).
        t.chestFlag = 1;
        t.chestChance = static_cast<uint8_t>(std::min(5 + kind.tier * 2, 50));
    }
    // Foes always leave a chest. This comes after the monster branch, which foes never enter.
    if (kind.role == ROLE_FOE) {
        t.chestFlag = 1;
        t.chestChance = 100;
    }
    // Only kinds with a spell get an action chance: tier 10 gives 45, and tier 23 and above hit
    // the cap of 70. Kinds without spells get 0.
    t.actionChance = spells[0] != kNoSpell ? static_cast<uint8_t>(std::min(25 + kind.tier * 2, 70)) : 0;

    // Golems and the like think nothing: a fixed intelligence of 1.
    if (kind.family == FAMILY_INORGANIC) {
        // The fixed flag and its value go together; ApplyFixedDetails uses the same pair for the
        // treasure creature's agility.
        t.fixedStat[STAT_KIND_INTELLIGENCE] = 1;
        t.statValue[STAT_KIND_INTELLIGENCE] = 1;
    }
    // The join price rises one step per two tiers: tier 6 gives 4, and tier 12 gives 7.
    if (kind.role == ROLE_ADVENTURER) t.joinGold = static_cast<uint8_t>(1 + kind.tier / 2);

    // Spells of persons evolve into the next of their run with use.
    for (int k = 0; k < kSpellSlotCount; ++k) {
        // Every slot starts without an evolution. Monster slots and empty slots stay that way.
        t.evolvedSpell[k] = kNoSpell;
        if (monster || spells[k] == kNoSpell) continue;
        for (const SpellRun& run : kSpellRuns) {
            // Only a spell below its run's last number evolves, so the third spell of a run is
            // final. E.g. 魔術師's spells 1 and 6 evolve to 2 and 7.
            if (spells[k] < run.first || spells[k] >= run.last) continue;
            t.evolvedSpell[k] = static_cast<uint16_t>(spells[k] + 1);
            // Three costs per slot, at 3k, 3k+1 and 3k+2. For 魔術師 (tier 10), slot 0 needs 20, 70
            // and 50, and slot 1 needs 35, 80 and 60.
            t.evolveNeed[3 * k] = static_cast<uint16_t>(20 + 15 * k);
            t.evolveNeed[3 * k + 1] = static_cast<uint16_t>(30 + 4 * kind.tier + 10 * k);
            t.evolveNeed[3 * k + 2] = static_cast<uint16_t>(20 + 3 * kind.tier + 10 * k);
        }
    }
    return t;
}

// clang-format off
// The kinds the rules know by number.
const Kind kFixedKinds[] = {
    // Town adventurers.
    {7,   "ケットシー",       FAMILY_FAIRY,       ROLE_ADVENTURER, 8,  F_MALE | F_FAR_SIGHT, 0},
    {25,  "グラスティグ",     FAMILY_FAIRY,       ROLE_ADVENTURER, 8,  F_FEMALE | F_HEALER, 0},
    {27,  "ブラウニー",       FAMILY_SMALL_FAIRY, ROLE_ADVENTURER, 6,  F_MALE | F_SCOUT, 0},
    {32,  "剣の舞手",         FAMILY_HUMANOID,    ROLE_ADVENTURER, 9,  F_ANY_SEX | F_RANDOM_NAME, 0},
    {35,  "トロウ",           FAMILY_FAIRY,       ROLE_ADVENTURER, 9,  F_MALE | F_FIERCE, 0},
    {54,  "ノッカー",         FAMILY_FAIRY,       ROLE_ADVENTURER, 8,  F_MALE | F_FAR_SIGHT, 0},
    {83,  "レプラコーン",     FAMILY_FAIRY,       ROLE_ADVENTURER, 7,  F_MALE | F_SCOUT, 0},
    {88,  "シルキー",         FAMILY_FAIRY,       ROLE_ADVENTURER, 8,  F_FEMALE | F_HEALER, 0},
    {109, "メロウ",           FAMILY_FAIRY,       ROLE_ADVENTURER, 9,  F_FEMALE | F_CASTER, ELEMENT_COLD},
    {119, "ボガート",         FAMILY_FAIRY,       ROLE_ADVENTURER, 7,  F_MALE | F_FIERCE, 0},
    {123, "グリーンマン",     FAMILY_FAIRY,       ROLE_ADVENTURER, 9,  F_MALE | F_HEALER | F_HP_REGEN, 0},
    {124, "スプリガン",       FAMILY_FAIRY,       ROLE_ADVENTURER, 10, F_MALE | F_FAR_SIGHT | F_STRIKE, 0},
    {125, "セルキー",         FAMILY_FAIRY,       ROLE_ADVENTURER, 8,  F_FEMALE, 0},
    {129, "バンシー",         FAMILY_FAIRY,       ROLE_ADVENTURER, 9,  F_FEMALE | F_CASTER, 0},
    {132, "コボルト",         FAMILY_FAIRY,       ROLE_ADVENTURER, 7,  F_MALE | F_FAR_SIGHT, 0},
    {149, "フェアリー",       FAMILY_SMALL_FAIRY, ROLE_ADVENTURER, 6,  F_FEMALE | F_HEALER | F_FLIES, 0},
    {164, "ハイランダー",     FAMILY_HUMANOID,    ROLE_ADVENTURER, 10, F_MALE | F_FIERCE, 0},
    {197, "ケルピー",         FAMILY_MAGIC_BEAST, ROLE_ADVENTURER, 10, F_MALE | F_CASTER, ELEMENT_COLD},
    {206, "ドヴェルグ",       FAMILY_FAIRY,       ROLE_ADVENTURER, 10, F_MALE | F_FAR_SIGHT, 0},
    {213, "ダーナ",           FAMILY_FAIRY,       ROLE_ADVENTURER, 8,  F_ANY_SEX | F_RANDOM_NAME, 0},
    {255, "ローレライ",       FAMILY_FAIRY,       ROLE_ADVENTURER, 9,  F_FEMALE | F_CHARMER, 0},
    {256, "レンジャー",       FAMILY_HUMANOID,    ROLE_ADVENTURER, 9,  F_ANY_SEX | F_RANDOM_NAME | F_SCOUT, 0},
    {257, "モンク",           FAMILY_HUMANOID,    ROLE_ADVENTURER, 10, F_MALE | F_STRIKE, 0},
    {258, "歴戦の騎士",       FAMILY_HUMANOID,    ROLE_ADVENTURER, 11, F_MALE | F_ELDER | F_RANDOM_NAME, 0},
    {261, "魔術師",           FAMILY_HUMANOID,    ROLE_ADVENTURER, 10, F_MALE | F_CASTER | F_RANDOM_NAME, ELEMENT_FIRE},
    {265, "クレリック",       FAMILY_HUMANOID,    ROLE_ADVENTURER, 9,  F_FEMALE | F_HEALER | F_RANDOM_NAME, 0},
    {266, "傭兵",             FAMILY_HUMANOID,    ROLE_ADVENTURER, 10, F_MALE | F_FIERCE | F_RANDOM_NAME, 0},
    {275, "魔女",             FAMILY_HUMANOID,    ROLE_ADVENTURER, 10, F_FEMALE | F_CASTER | F_RANDOM_NAME, ELEMENT_COLD},
    {276, "シーフ",           FAMILY_HUMANOID,    ROLE_ADVENTURER, 8,  F_ANY_SEX | F_SCOUT | F_RANDOM_NAME, 0},
    {278, "旅商人",           FAMILY_HUMANOID,    ROLE_ADVENTURER, 7,  F_ANY_SEX | F_RANDOM_NAME, 0},
    {281, "吟遊詩人",         FAMILY_HUMANOID,    ROLE_ADVENTURER, 8,  F_MALE | F_RANDOM_NAME, 0},
    {283, "占星術師",         FAMILY_HUMANOID,    ROLE_ADVENTURER, 10, F_FEMALE | F_ELDER | F_CASTER, ELEMENT_LIGHTNING},

    // Other one-of-a-kind adventurers, met on the way.
    {34,  "女戦士",           FAMILY_HUMANOID,    ROLE_ADVENTURER, 11, F_FEMALE | F_FIERCE | F_RANDOM_NAME, 0},
    {40,  "白竜",             FAMILY_DRAGON,      ROLE_ADVENTURER, 15, F_FEMALE | F_BREATH | F_FLIES, ELEMENT_COLD},
    {72,  "流浪の剣士",       FAMILY_HUMANOID,    ROLE_ADVENTURER, 12, F_MALE | F_STRIKE, 0},
    {77,  "古竜",             FAMILY_DRAGON,      ROLE_ADVENTURER, 20, F_MALE | F_ELDER | F_BREATH | F_FLIES, ELEMENT_FIRE},
    {87,  "赤竜",             FAMILY_DRAGON,      ROLE_ADVENTURER, 16, F_MALE | F_BREATH | F_FLIES, ELEMENT_FIRE},
    {107, "魔法剣士",         FAMILY_HUMANOID,    ROLE_ADVENTURER, 12, F_FEMALE | F_CASTER, ELEMENT_LIGHTNING},
    {142, "ナイトメア",       FAMILY_MAGIC_BEAST, ROLE_ADVENTURER, 12, F_FEMALE | F_BABBLES | F_CASTER, 0},
    {144, "グリフォン",       FAMILY_MAGIC_BEAST, ROLE_ADVENTURER, 13, F_MALE | F_BABBLES | F_FLIES, 0},
    {151, "ファルコン",       FAMILY_BEAST,       ROLE_ADVENTURER, 6,  F_MALE | F_BABBLES | F_FLIES | F_FAR_SIGHT, 0},
    {153, "緑竜",             FAMILY_DRAGON,      ROLE_ADVENTURER, 14, F_FEMALE | F_BREATH | F_POISON, 0},
    {156, "黄竜",             FAMILY_DRAGON,      ROLE_ADVENTURER, 14, F_MALE | F_BREATH, ELEMENT_LIGHTNING},
    {160, "青竜",             FAMILY_DRAGON,      ROLE_ADVENTURER, 15, F_FEMALE | F_BREATH | F_FLIES, ELEMENT_COLD},
    {185, "エント",           FAMILY_PLANT,       ROLE_ADVENTURER, 13, F_MALE | F_ELDER | F_HP_REGEN, 0},
    {190, "ラナンシー",       FAMILY_FAIRY,       ROLE_ADVENTURER, 11, F_FEMALE | F_CHARMER, 0},
    {228, "ドラゴンパピー",   FAMILY_DRAGON,      ROLE_ADVENTURER, 5,  F_MALE | F_YOUTH | F_BABBLES | F_BREATH, ELEMENT_FIRE},
    {250, "ハイエルフ",       FAMILY_FAIRY,       ROLE_ADVENTURER, 12, F_FEMALE | F_HEALER | F_CASTER, 0},
    {251, "ジン",             FAMILY_SPIRIT,      ROLE_ADVENTURER, 14, F_MALE | F_CASTER | F_FLIES, ELEMENT_LIGHTNING},
    {252, "ユニコーン",       FAMILY_MAGIC_BEAST, ROLE_ADVENTURER, 12, F_FEMALE | F_BABBLES | F_HEALER, 0},
    {253, "ダンピール",       FAMILY_UNDEAD,      ROLE_ADVENTURER, 12, F_FEMALE | F_HP_REGEN, 0},
    {254, "ハーピー",         FAMILY_MAGIC_BEAST, ROLE_ADVENTURER, 9,  F_FEMALE | F_FLIES | F_HIT_RUN, 0},
    {259, "サイクロプス",     FAMILY_LOWER,       ROLE_ADVENTURER, 14, F_MALE | F_FIERCE, 0},
    {260, "ラミア",           FAMILY_MAGIC_BEAST, ROLE_ADVENTURER, 12, F_FEMALE | F_CHARMER | F_POISON, 0},
    {262, "トリトン",         FAMILY_FAIRY,       ROLE_ADVENTURER, 12, F_MALE | F_CASTER, ELEMENT_COLD},
    {263, "銀狼",             FAMILY_BEAST,       ROLE_ADVENTURER, 11, F_MALE | F_BABBLES | F_LEADER, 0},
    {264, "ニンフ",           FAMILY_FAIRY,       ROLE_ADVENTURER, 9,  F_FEMALE | F_HEALER, 0},
    {267, "ダークエルフ",     FAMILY_FAIRY,       ROLE_ADVENTURER, 12, F_FEMALE | F_CASTER, 0},
    {269, "湖の乙女",         FAMILY_FAIRY,       ROLE_ADVENTURER, 13, F_FEMALE | F_HEALER | F_CASTER, ELEMENT_COLD},
    {270, "ジャイアント",     FAMILY_LOWER,       ROLE_ADVENTURER, 15, F_MALE | F_FIERCE, 0},
    {271, "ウッドエルフ",     FAMILY_FAIRY,       ROLE_ADVENTURER, 10, F_MALE | F_SCOUT, 0},
    {273, "スプライト",       FAMILY_SMALL_FAIRY, ROLE_ADVENTURER, 7,  F_FEMALE | F_FLIES | F_CASTER, ELEMENT_LIGHTNING},
    {274, "ティターニア",     FAMILY_FAIRY,       ROLE_ADVENTURER, 14, F_FEMALE | F_HEALER | F_CHARMER, 0},
    {277, "墓守",             FAMILY_HUMANOID,    ROLE_ADVENTURER, 10, F_ANY_SEX | F_SLEEPLESS, 0},
    {279, "予言者",           FAMILY_HUMANOID,    ROLE_ADVENTURER, 12, F_MALE | F_ELDER | F_CASTER, 0},
    {280, "踊り子",           FAMILY_HUMANOID,    ROLE_ADVENTURER, 8,  F_FEMALE | F_YOUTH, 0},
    {282, "隠者",             FAMILY_HUMANOID,    ROLE_ADVENTURER, 13, F_MALE | F_ELDER | F_HEALER, 0},
    {284, "プーカ",           FAMILY_FAIRY,       ROLE_ADVENTURER, 10, F_MALE, 0},
    {286, "妖狐",             FAMILY_MAGIC_BEAST, ROLE_ADVENTURER, 11, F_FEMALE | F_CASTER, ELEMENT_FIRE},
    {289, "イエティ",         FAMILY_MAGIC_BEAST, ROLE_ADVENTURER, 13, F_MALE | F_BABBLES, ELEMENT_COLD},
    {345, "狼憑きダーナ",     FAMILY_FAIRY,       ROLE_ADVENTURER, 10, F_MALE, 0},

    // The changed forms of 286, 284 and 345.
    {342, "妖狐の化身",       FAMILY_FAIRY,       ROLE_ADVENTURER, 11, F_FEMALE | F_CHARMER, ELEMENT_FIRE},
    {343, "黒馬のプーカ",     FAMILY_MAGIC_BEAST, ROLE_ADVENTURER, 12, F_MALE | F_BABBLES, 0},
    {344, "ウェアウルフ",     FAMILY_MAGIC_BEAST, ROLE_ADVENTURER, 13, F_MALE | F_BABBLES | F_HP_REGEN | F_FIERCE, 0},

    // The generic kinds: the template name is the person's own, the kind
    // shows a race word instead.
    {324, "リーシャ",         FAMILY_FAIRY,       ROLE_ADVENTURER, 9,  F_FEMALE | F_HEALER, 0},
    {325, "ローレン",         FAMILY_FAIRY,       ROLE_ADVENTURER, 9,  F_MALE | F_SCOUT, 0},
    {326, "オグマ",           FAMILY_HUMANOID,    ROLE_ADVENTURER, 10, F_MALE | F_ELDER | F_CASTER, ELEMENT_LIGHTNING},
    {327, "アイビー",         FAMILY_FAIRY,       ROLE_ADVENTURER, 9,  F_FEMALE | F_HEALER, 0},
    {328, "ティンク",         FAMILY_SMALL_FAIRY, ROLE_ADVENTURER, 7,  F_FEMALE | F_FLIES | F_CASTER, ELEMENT_FIRE},
    {329, "ボルグ",           FAMILY_HUMANOID,    ROLE_ADVENTURER, 10, F_MALE | F_FIERCE, 0},
    {330, "エリス",           FAMILY_FAIRY,       ROLE_ADVENTURER, 10, F_FEMALE | F_CASTER, ELEMENT_COLD},
    {331, "ガンツ",           FAMILY_FAIRY,       ROLE_ADVENTURER, 10, F_MALE | F_FAR_SIGHT, 0},
    {332, "ミーア",           FAMILY_FAIRY,       ROLE_ADVENTURER, 11, F_FEMALE | F_CHARMER, 0},
    {333, "ヒルデ",           FAMILY_HUMANOID,    ROLE_ADVENTURER, 12, F_FEMALE | F_FLIES | F_STRIKE, 0},
    {334, "リネット",         FAMILY_FAIRY,       ROLE_ADVENTURER, 10, F_FEMALE | F_CASTER, 0},
    {335, "ジーク",           FAMILY_HUMANOID,    ROLE_ADVENTURER, 10, F_MALE | F_FIERCE, 0},
    {336, "ネレイス",         FAMILY_FAIRY,       ROLE_ADVENTURER, 9,  F_FEMALE | F_HEALER, ELEMENT_COLD},
    {337, "フェン",           FAMILY_BEAST,       ROLE_ADVENTURER, 10, F_MALE | F_BABBLES | F_LEADER, 0},
    {338, "パディ",           FAMILY_FAIRY,       ROLE_ADVENTURER, 8,  F_MALE | F_DRUNK, 0},
    {339, "マリーナ",         FAMILY_FAIRY,       ROLE_ADVENTURER, 9,  F_FEMALE | F_CHARMER, ELEMENT_COLD},
    {340, "ペール",           FAMILY_FAIRY,       ROLE_ADVENTURER, 8,  F_MALE | F_SCOUT, 0},
    {341, "ペック",           FAMILY_FAIRY,       ROLE_ADVENTURER, 8,  F_FEMALE | F_SCOUT, 0},

    // The player character and the Dana folk.
    {237, "ダーナの勇者",     FAMILY_HERO_FAIRY,  ROLE_PERSON,     10, F_MALE, 0},
    {383, "ダーナの勇者",     FAMILY_HERO_FAIRY,  ROLE_PERSON,     10, F_FEMALE, 0},
    {238, "ダーナの姫",       FAMILY_ROYAL,       ROLE_PERSON,     8,  F_FEMALE | F_YOUTH | F_RANDOM_NAME | F_HEALER, 0},
    {239, "ダーナの王妃",     FAMILY_ROYAL,       ROLE_PERSON,     9,  F_FEMALE | F_RANDOM_NAME | F_CHARMER, 0},
    {240, "ダーナの王",       FAMILY_ROYAL,       ROLE_PERSON,     12, F_MALE | F_ELDER | F_RANDOM_NAME, 0},
    {241, "ダーナの奥方",     FAMILY_FAIRY,       ROLE_PERSON,     8,  F_FEMALE | F_RANDOM_NAME, 0},
    {242, "ダーナの侍女",     FAMILY_FAIRY,       ROLE_PERSON,     7,  F_FEMALE | F_RANDOM_NAME | F_HEALER, 0},
    {247, "ダーナの戦士",     FAMILY_FAIRY,       ROLE_PERSON,     10, F_ANY_SEX | F_RANDOM_NAME | F_FIERCE, 0},
    {248, "ダーナの術士",     FAMILY_FAIRY,       ROLE_PERSON,     10, F_ANY_SEX | F_RANDOM_NAME | F_CASTER, ELEMENT_FIRE},
    {268, "ダーナの淑女",     FAMILY_FAIRY,       ROLE_PERSON,     8,  F_FEMALE | F_RANDOM_NAME, 0},
    {352, "ダーナの町人",     FAMILY_FAIRY,       ROLE_PERSON,     5,  F_ANY_SEX | F_RANDOM_NAME, 0},
    {353, "ダーナの少女",     FAMILY_FAIRY,       ROLE_PERSON,     6,  F_FEMALE | F_YOUTH | F_RANDOM_NAME, 0},
    {384, "ダーナの老人",     FAMILY_FAIRY,       ROLE_PERSON,     9,  F_MALE | F_ELDER | F_RANDOM_NAME | F_HEALER, 0},
    {385, "ダーナの少年",     FAMILY_FAIRY,       ROLE_PERSON,     6,  F_MALE | F_YOUTH | F_RANDOM_NAME, 0},
    {386, "ダーナの歌姫",     FAMILY_FAIRY,       ROLE_PERSON,     8,  F_FEMALE | F_RANDOM_NAME | F_CHARMER, 0},

    // Forms the special quests give a party member.
    {243, "剣聖",             FAMILY_HUMANOID,    ROLE_PERSON,     14, F_MALE | F_STRIKE, 0},
    {244, "精霊使い",         FAMILY_HUMANOID,    ROLE_PERSON,     13, F_ANY_SEX | F_CASTER, 0},
    {245, "死霊戦士",         FAMILY_UNDEAD,      ROLE_PERSON,     14, F_MALE | F_SLEEPLESS | F_POISON, 0},
    {246, "竜王",             FAMILY_DRAGON,      ROLE_PERSON,     20, F_MALE | F_BREATH | F_FLIES, ELEMENT_FIRE},
    {249, "小妖精",           FAMILY_SMALL_FAIRY, ROLE_PERSON,     8,  F_FEMALE | F_FLIES | F_HEALER, 0},
    {380, "死霊の乙女",       FAMILY_UNDEAD,      ROLE_PERSON,     14, F_FEMALE | F_SLEEPLESS | F_CASTER, 0},
    {381, "若き黒竜",         FAMILY_DRAGON,      ROLE_PERSON,     16, F_MALE | F_BREATH | F_FLIES | F_FIERCE, 0},
    {382, "フェンリル",       FAMILY_MAGIC_BEAST, ROLE_PERSON,     18, F_MALE | F_FIERCE | F_LEADER, ELEMENT_COLD},

    // Story figures.
    {110, "スフィンクス",     FAMILY_MAGIC_BEAST, ROLE_PERSON,     18, F_ELDER | F_FLIES | F_CASTER, 0},
    {136, "渡し守",           FAMILY_UNDEAD,      ROLE_PERSON,     20, F_MALE | F_ELDER | F_SLEEPLESS, 0},
    {287, "賢者",             FAMILY_HUMANOID,    ROLE_PERSON,     25, F_MALE | F_ELDER | F_HEALER | F_CASTER, 0},

    // The spirits a summoning calls: fire, water, wind, earth.
    {230, "サラマンダー",     FAMILY_SPIRIT,      ROLE_ALLY,       12, F_CASTER, ELEMENT_FIRE},
    {231, "ウンディーネ",     FAMILY_SPIRIT,      ROLE_ALLY,       12, F_CASTER | F_HEALER | F_FEMALE, ELEMENT_COLD},
    {232, "シルフ",           FAMILY_SPIRIT,      ROLE_ALLY,       12, F_CASTER | F_FLIES | F_FEMALE, ELEMENT_LIGHTNING},
    {233, "ノーム",           FAMILY_SPIRIT,      ROLE_ALLY,       12, F_STRIKE | F_SLEEPLESS, 0},

    // The story's foes: the scenario's roster character 1 is one of them.
    {214, "魔王",             FAMILY_DEMON,       ROLE_FOE,        30, F_CASTER | F_MP_REGEN | F_FIERCE | F_CHARM_PROOF, 0},
    {215, "暗黒騎士",         FAMILY_UNDEAD,      ROLE_FOE,        24, F_STRIKE | F_FIERCE | F_SLEEPLESS, 0},
    {216, "邪竜",             FAMILY_DRAGON,      ROLE_FOE,        28, F_BREATH | F_FLIES | F_FIERCE, ELEMENT_FIRE},
    {217, "死霊王",           FAMILY_UNDEAD,      ROLE_FOE,        27, F_CASTER | F_SLEEPLESS, 0},
    {218, "魔女王",           FAMILY_HUMANOID,    ROLE_FOE,        25, F_FEMALE | F_CASTER | F_SEALER, ELEMENT_COLD},
    {219, "堕天使",           FAMILY_DEMON,       ROLE_FOE,        26, F_CASTER | F_FLIES, ELEMENT_LIGHTNING},
    {220, "冥府の王",         FAMILY_UNDEAD,      ROLE_FOE,        29, F_CASTER | F_HP_REGEN, 0},
    {221, "妖魔公",           FAMILY_FAIRY,       ROLE_FOE,        24, F_CASTER | F_CHARMER, 0},
    {222, "魔神",             FAMILY_DEMON,       ROLE_FOE,        30, F_FIERCE | F_STRIKE | F_HP_REGEN, ELEMENT_FIRE},
    {223, "暗黒司祭",         FAMILY_HUMANOID,    ROLE_FOE,        22, F_CASTER | F_HEALER | F_SEALER, 0},
    {224, "吸血鬼王",         FAMILY_UNDEAD,      ROLE_FOE,        26, F_HP_REGEN | F_CHARMER | F_FLIES, 0},
    {225, "邪神官",           FAMILY_HUMANOID,    ROLE_FOE,        23, F_CASTER | F_SEALER, ELEMENT_LIGHTNING},
    {226, "鬼神",             FAMILY_DEMON,       ROLE_FOE,        28, F_FIERCE | F_STRIKE, 0},
    {227, "影の女王",         FAMILY_SPIRIT,      ROLE_FOE,        25, F_FEMALE | F_CASTER | F_MP_REGEN, ELEMENT_COLD},

    // Monsters the rules know by number.
    {44,  "ゴールドジャム",   FAMILY_JAM,         ROLE_MONSTER,    10, F_LEAVES, 0},
    {120, "シャドウ",         FAMILY_SPIRIT,      ROLE_MONSTER,    12, F_COPIES, 0},
    {202, "ドッペルゲンガー", FAMILY_DEMON,       ROLE_MONSTER,    14, F_COPIES | F_CASTER, 0},
    {298, "ミミック",         FAMILY_INORGANIC,   ROLE_MONSTER,    8,  F_PARALYZE | F_FIERCE, 0},
    {140, "暗黒竜",           FAMILY_DRAGON,      ROLE_MONSTER,    23, F_BREATH | F_FLIES | F_FIERCE | F_CASTER, 0},
    // The dragons whose defeat a young dragon's quest counts.
    {62,  "ワイバーン",       FAMILY_DRAGON,      ROLE_MONSTER,    10, F_FLIES | F_POISON, 0},
    {82,  "ドレイク",         FAMILY_DRAGON,      ROLE_MONSTER,    12, F_BREATH, ELEMENT_FIRE},
    {86,  "サンドドラゴン",   FAMILY_DRAGON,      ROLE_MONSTER,    13, F_BREATH | F_PURSUES, 0},
    {89,  "アイスドラゴン",   FAMILY_DRAGON,      ROLE_MONSTER,    15, F_BREATH, ELEMENT_COLD},
    {157, "ファイアドラゴン", FAMILY_DRAGON,      ROLE_MONSTER,    18, F_BREATH | F_FLIES, ELEMENT_FIRE},
    {159, "ストームドラゴン", FAMILY_DRAGON,      ROLE_MONSTER,    20, F_BREATH | F_FLIES, ELEMENT_LIGHTNING},
    {205, "ボーンドラゴン",   FAMILY_DRAGON,      ROLE_MONSTER,    19, F_BREATH | F_SLEEPLESS, 0},
};

// The ordinary monsters, in the order they take the free numbers. A summoner
// is followed by the creature it calls, which gets the next number.
const Kind kMonsters[] = {
    {0, "ジャム",             FAMILY_JAM,         ROLE_MONSTER, 1,  F_SPLITS, 0},
    {0, "グリーンジャム",     FAMILY_JAM,         ROLE_MONSTER, 2,  F_SPLITS | F_POISON, 0},
    {0, "ブルージャム",       FAMILY_JAM,         ROLE_MONSTER, 4,  F_SPLITS, ELEMENT_COLD},
    {0, "ヘドロジャム",       FAMILY_JAM,         ROLE_MONSTER, 5,  F_SPLITS | F_POISON, 0},
    {0, "レッドジャム",       FAMILY_JAM,         ROLE_MONSTER, 6,  F_SPLITS, ELEMENT_FIRE},
    {0, "イエロージャム",     FAMILY_JAM,         ROLE_MONSTER, 8,  F_SPLITS, ELEMENT_LIGHTNING},
    {0, "ポイズンジャム",     FAMILY_JAM,         ROLE_MONSTER, 9,  F_SPLITS | F_POISON, 0},
    {0, "シルバージャム",     FAMILY_JAM,         ROLE_MONSTER, 10, F_SPLITS | F_LEAVES, 0},
    {0, "アシッドジャム",     FAMILY_JAM,         ROLE_MONSTER, 11, F_SPLITS, 0},
    {0, "メタルジャム",       FAMILY_JAM,         ROLE_MONSTER, 13, F_SPLITS | F_SLEEPLESS, 0},
    {0, "ビッグジャム",       FAMILY_JAM,         ROLE_MONSTER, 15, F_SPLITS | F_HP_REGEN, 0},
    {0, "ブラックジャム",     FAMILY_JAM,         ROLE_MONSTER, 16, F_SPLITS | F_PARALYZE, 0},
    {0, "キングジャム",       FAMILY_JAM,         ROLE_MONSTER, 18, F_SPLITS | F_CALLS_HELP, 0},
    {0, "クリスタルジャム",   FAMILY_JAM,         ROLE_MONSTER, 19, F_SPLITS, ELEMENT_COLD},
    {0, "ダークジャム",       FAMILY_JAM,         ROLE_MONSTER, 21, F_SPLITS | F_CASTER, 0},

    {0, "大蟻",               FAMILY_INSECT,      ROLE_MONSTER, 1,  F_PACK, 0},
    {0, "大蚊",               FAMILY_INSECT,      ROLE_MONSTER, 1,  F_FLIES | F_POISON, 0},
    {0, "人食い蛭",           FAMILY_INSECT,      ROLE_MONSTER, 2,  F_PARALYZE, 0},
    {0, "大蛍",               FAMILY_INSECT,      ROLE_MONSTER, 2,  F_FLIES, ELEMENT_LIGHTNING},
    {0, "大ムカデ",           FAMILY_INSECT,      ROLE_MONSTER, 3,  F_POISON, 0},
    {0, "キラービー",         FAMILY_INSECT,      ROLE_MONSTER, 3,  F_PACK | F_FLIES | F_POISON | F_CALLS_HELP, 0},
    {0, "大蜘蛛",             FAMILY_INSECT,      ROLE_MONSTER, 4,  F_POISON, 0},
    {0, "大トンボ",           FAMILY_INSECT,      ROLE_MONSTER, 4,  F_FLIES | F_HIT_RUN, 0},
    {0, "兵隊蟻",             FAMILY_INSECT,      ROLE_MONSTER, 5,  F_PACK | F_PURSUES, 0},
    {0, "大サソリ",           FAMILY_INSECT,      ROLE_MONSTER, 6,  F_POISON, 0},
    {0, "吸血蛾",             FAMILY_INSECT,      ROLE_MONSTER, 6,  F_FLIES | F_PARALYZE, 0},
    {0, "砂漠蟻",             FAMILY_INSECT,      ROLE_MONSTER, 7,  F_PACK | F_PURSUES, 0},
    {0, "毒蜘蛛",             FAMILY_INSECT,      ROLE_MONSTER, 8,  F_POISON | F_HIT_RUN, 0},
    {0, "鎧虫",               FAMILY_INSECT,      ROLE_MONSTER, 8,  F_SLEEPLESS, 0},
    {0, "大カマキリ",         FAMILY_INSECT,      ROLE_MONSTER, 9,  F_FIERCE | F_STRIKE, 0},
    {0, "大甲虫",             FAMILY_INSECT,      ROLE_MONSTER, 11, 0, 0},
    {0, "デスビートル",       FAMILY_INSECT,      ROLE_MONSTER, 12, F_FIERCE, 0},
    {0, "女王蜂",             FAMILY_INSECT,      ROLE_MONSTER, 14, F_FLIES | F_POISON | F_SUMMONER, 0},
    {0, "働き蜂",             FAMILY_INSECT,      ROLE_MONSTER, 6,  F_FLIES | F_POISON | F_PACK, 0},
    {0, "死の蠍",             FAMILY_INSECT,      ROLE_MONSTER, 17, F_PARALYZE | F_FIERCE, 0},
    {0, "蟲の女王",           FAMILY_INSECT,      ROLE_MONSTER, 20, F_POISON | F_CALLS_HELP | F_LEADER, 0},

    {0, "ゴブリン",           FAMILY_LOWER,       ROLE_MONSTER, 1,  F_PACK | F_CALLS_HELP, 0},
    {0, "コボルド",           FAMILY_LOWER,       ROLE_MONSTER, 1,  F_PACK, 0},
    {0, "ゴブリン弓兵",       FAMILY_LOWER,       ROLE_MONSTER, 2,  F_HIT_RUN, 0},
    {0, "ホブゴブリン",       FAMILY_LOWER,       ROLE_MONSTER, 3,  F_PACK, 0},
    {0, "ゴブリン呪術師",     FAMILY_LOWER,       ROLE_MONSTER, 4,  F_CASTER | F_SUMMONER, ELEMENT_FIRE},
    {0, "ゴブリン兵",         FAMILY_LOWER,       ROLE_MONSTER, 3,  F_PACK, 0},
    {0, "ノール",             FAMILY_LOWER,       ROLE_MONSTER, 4,  F_PACK | F_PURSUES, 0},
    {0, "ゴブリン騎兵",       FAMILY_LOWER,       ROLE_MONSTER, 5,  F_HIT_RUN, 0},
    {0, "オーク",             FAMILY_LOWER,       ROLE_MONSTER, 5,  F_PACK, 0},
    {0, "サハギン",           FAMILY_LOWER,       ROLE_MONSTER, 6,  F_PACK, ELEMENT_COLD},
    {0, "リザードマン",       FAMILY_LOWER,       ROLE_MONSTER, 6,  F_STRIKE, 0},
    {0, "ワーム",             FAMILY_LOWER,       ROLE_MONSTER, 7,  F_POISON, 0},
    {0, "オーク戦士",         FAMILY_LOWER,       ROLE_MONSTER, 7,  F_FIERCE, 0},
    {0, "バグベア",           FAMILY_LOWER,       ROLE_MONSTER, 7,  F_HIT_RUN, 0},
    {0, "ゴブリンロード",     FAMILY_LOWER,       ROLE_MONSTER, 8,  F_LEADER | F_CALLS_HELP, 0},
    {0, "ローパー",           FAMILY_LOWER,       ROLE_MONSTER, 8,  F_PARALYZE, 0},
    {0, "オーガ",             FAMILY_LOWER,       ROLE_MONSTER, 9,  F_FIERCE, 0},
    {0, "キャリオンワーム",   FAMILY_LOWER,       ROLE_MONSTER, 9,  F_PARALYZE, 0},
    {0, "ストーンイーター",   FAMILY_LOWER,       ROLE_MONSTER, 10, F_SLEEPLESS, 0},
    {0, "トロール",           FAMILY_LOWER,       ROLE_MONSTER, 11, F_HP_REGEN, 0},
    {0, "サハギンロード",     FAMILY_LOWER,       ROLE_MONSTER, 11, F_LEADER, ELEMENT_COLD},
    {0, "オークロード",       FAMILY_LOWER,       ROLE_MONSTER, 12, F_LEADER | F_CALLS_HELP, 0},
    {0, "リザードロード",     FAMILY_LOWER,       ROLE_MONSTER, 12, F_LEADER | F_STRIKE, 0},
    {0, "ミノタウロス",       FAMILY_LOWER,       ROLE_MONSTER, 13, F_FIERCE | F_PURSUES, 0},
    {0, "洞窟トロール",       FAMILY_LOWER,       ROLE_MONSTER, 13, F_HP_REGEN | F_FAR_SIGHT, 0},
    {0, "ヒルジャイアント",   FAMILY_LOWER,       ROLE_MONSTER, 14, F_FIERCE, 0},
    {0, "サンドワーム",       FAMILY_LOWER,       ROLE_MONSTER, 15, F_PARALYZE | F_PURSUES, 0},
    {0, "オーガ魔術師",       FAMILY_LOWER,       ROLE_MONSTER, 14, F_CASTER, ELEMENT_LIGHTNING},
    {0, "オーガロード",       FAMILY_LOWER,       ROLE_MONSTER, 16, F_LEADER | F_FIERCE, 0},
    {0, "トロールキング",     FAMILY_LOWER,       ROLE_MONSTER, 18, F_HP_REGEN | F_LEADER, 0},
    {0, "霜の巨人",           FAMILY_LOWER,       ROLE_MONSTER, 19, F_FIERCE, ELEMENT_COLD},
    {0, "炎の巨人",           FAMILY_LOWER,       ROLE_MONSTER, 21, F_FIERCE, ELEMENT_FIRE},
    {0, "嵐の巨人",           FAMILY_LOWER,       ROLE_MONSTER, 22, F_FIERCE | F_CASTER, ELEMENT_LIGHTNING},

    {0, "野犬",               FAMILY_BEAST,       ROLE_MONSTER, 1,  F_PACK | F_PURSUES, 0},
    {0, "大蛙",               FAMILY_BEAST,       ROLE_MONSTER, 1,  0, 0},
    {0, "大鼠",               FAMILY_BEAST,       ROLE_MONSTER, 1,  F_PACK | F_POISON, 0},
    {0, "大蝙蝠",             FAMILY_BEAST,       ROLE_MONSTER, 2,  F_FLIES | F_HIT_RUN, 0},
    {0, "狂犬",               FAMILY_BEAST,       ROLE_MONSTER, 2,  F_PACK | F_FIERCE, 0},
    {0, "大鴉",               FAMILY_BEAST,       ROLE_MONSTER, 2,  F_FLIES, 0},
    {0, "岩山羊",             FAMILY_BEAST,       ROLE_MONSTER, 2,  F_LEAVES, 0},
    {0, "狼",                 FAMILY_BEAST,       ROLE_MONSTER, 3,  F_PACK | F_PURSUES, 0},
    {0, "山猫",               FAMILY_BEAST,       ROLE_MONSTER, 3,  F_HIT_RUN, 0},
    {0, "大蟹",               FAMILY_BEAST,       ROLE_MONSTER, 3,  0, ELEMENT_COLD},
    {0, "毒蛇",               FAMILY_BEAST,       ROLE_MONSTER, 4,  F_POISON, 0},
    {0, "大猪",               FAMILY_BEAST,       ROLE_MONSTER, 5,  F_FIERCE, 0},
    {0, "熊",                 FAMILY_BEAST,       ROLE_MONSTER, 6,  F_FIERCE, 0},
    {0, "大蜥蜴",             FAMILY_BEAST,       ROLE_MONSTER, 6,  0, 0},
    {0, "砂漠狼",             FAMILY_BEAST,       ROLE_MONSTER, 6,  F_PACK | F_PURSUES, 0},
    {0, "大蛇",               FAMILY_BEAST,       ROLE_MONSTER, 7,  F_PARALYZE, 0},
    {0, "大鷲",               FAMILY_BEAST,       ROLE_MONSTER, 7,  F_FLIES | F_PURSUES, 0},
    {0, "豹",                 FAMILY_BEAST,       ROLE_MONSTER, 8,  F_HIT_RUN, 0},
    {0, "鰐",                 FAMILY_BEAST,       ROLE_MONSTER, 9,  F_FIERCE, 0},
    {0, "ダイアウルフ",       FAMILY_BEAST,       ROLE_MONSTER, 10, F_PACK | F_PURSUES | F_LEADER, 0},
    {0, "大熊",               FAMILY_BEAST,       ROLE_MONSTER, 11, F_FIERCE, 0},
    {0, "虎",                 FAMILY_BEAST,       ROLE_MONSTER, 12, F_PURSUES, 0},
    {0, "洞窟熊",             FAMILY_BEAST,       ROLE_MONSTER, 13, F_FIERCE | F_FAR_SIGHT, 0},
    {0, "白熊",               FAMILY_BEAST,       ROLE_MONSTER, 14, F_FIERCE, ELEMENT_COLD},
    {0, "剣歯虎",             FAMILY_BEAST,       ROLE_MONSTER, 15, F_PURSUES | F_STRIKE, 0},
    {0, "大海蛇",             FAMILY_BEAST,       ROLE_MONSTER, 16, F_PARALYZE, ELEMENT_COLD},

    {0, "火蜥蜴",             FAMILY_MAGIC_BEAST, ROLE_MONSTER, 7,  F_BREATH, ELEMENT_FIRE},
    {0, "ブラックドッグ",     FAMILY_MAGIC_BEAST, ROLE_MONSTER, 7,  F_PURSUES | F_PACK, 0},
    {0, "ワーラット",         FAMILY_MAGIC_BEAST, ROLE_MONSTER, 5,  F_PACK | F_POISON, 0},
    {0, "闇鴉",               FAMILY_MAGIC_BEAST, ROLE_MONSTER, 8,  F_FLIES | F_CASTER, 0},
    {0, "ヘルハウンド",       FAMILY_MAGIC_BEAST, ROLE_MONSTER, 9,  F_PACK | F_BREATH | F_PURSUES, ELEMENT_FIRE},
    {0, "ヒポグリフ",         FAMILY_MAGIC_BEAST, ROLE_MONSTER, 9,  F_FLIES, 0},
    {0, "魔猿",               FAMILY_MAGIC_BEAST, ROLE_MONSTER, 9,  F_PACK | F_CALLS_HELP, 0},
    {0, "コカトリス",         FAMILY_MAGIC_BEAST, ROLE_MONSTER, 10, F_PARALYZE, 0},
    {0, "氷狼",               FAMILY_MAGIC_BEAST, ROLE_MONSTER, 11, F_PACK | F_PURSUES, ELEMENT_COLD},
    {0, "雷獣",               FAMILY_MAGIC_BEAST, ROLE_MONSTER, 12, F_HIT_RUN, ELEMENT_LIGHTNING},
    {0, "セイレーン",         FAMILY_MAGIC_BEAST, ROLE_MONSTER, 12, F_FLIES | F_CHARMER, 0},
    {0, "オルトロス",         FAMILY_MAGIC_BEAST, ROLE_MONSTER, 13, F_BREATH | F_PURSUES, ELEMENT_FIRE},
    {0, "カトブレパス",       FAMILY_MAGIC_BEAST, ROLE_MONSTER, 13, F_BREATH | F_POISON, 0},
    {0, "バジリスク",         FAMILY_MAGIC_BEAST, ROLE_MONSTER, 14, F_PARALYZE | F_CASTER, 0},
    {0, "ペリュトン",         FAMILY_MAGIC_BEAST, ROLE_MONSTER, 14, F_FLIES | F_PURSUES, 0},
    {0, "マンティコア",       FAMILY_MAGIC_BEAST, ROLE_MONSTER, 15, F_POISON | F_FIERCE, 0},
    {0, "魔狼",               FAMILY_MAGIC_BEAST, ROLE_MONSTER, 16, F_PACK | F_PURSUES | F_LEADER, 0},
    {0, "ロック鳥",           FAMILY_MAGIC_BEAST, ROLE_MONSTER, 16, F_FLIES | F_STRIKE, 0},
    {0, "キマイラ",           FAMILY_MAGIC_BEAST, ROLE_MONSTER, 17, F_BREATH, ELEMENT_FIRE},
    {0, "ヒドラ",             FAMILY_MAGIC_BEAST, ROLE_MONSTER, 18, F_HP_REGEN | F_POISON, 0},
    {0, "バンダースナッチ",   FAMILY_MAGIC_BEAST, ROLE_MONSTER, 18, F_PURSUES | F_FIERCE, 0},
    {0, "ケルベロス",         FAMILY_MAGIC_BEAST, ROLE_MONSTER, 19, F_BREATH | F_LEADER, ELEMENT_FIRE},
    {0, "スレイプニル",       FAMILY_MAGIC_BEAST, ROLE_MONSTER, 20, F_FLIES | F_LEAVES, ELEMENT_LIGHTNING},
    {0, "クラーケン",         FAMILY_MAGIC_BEAST, ROLE_MONSTER, 21, F_PARALYZE | F_STRIKE, ELEMENT_COLD},
    {0, "ジャバウォック",     FAMILY_MAGIC_BEAST, ROLE_MONSTER, 22, F_BREATH | F_FIERCE, 0},

    {0, "さまよう剣",         FAMILY_INORGANIC,   ROLE_MONSTER, 4,  F_FLIES | F_SLEEPLESS, 0},
    {0, "魔法人形",           FAMILY_INORGANIC,   ROLE_MONSTER, 5,  F_SLEEPLESS, 0},
    {0, "クレイゴーレム",     FAMILY_INORGANIC,   ROLE_MONSTER, 6,  F_SLEEPLESS, 0},
    {0, "呪いの人形",         FAMILY_INORGANIC,   ROLE_MONSTER, 6,  F_CASTER | F_SLEEPLESS, 0},
    {0, "動く石像",           FAMILY_INORGANIC,   ROLE_MONSTER, 7,  F_SLEEPLESS, 0},
    {0, "リビングアーマー",   FAMILY_INORGANIC,   ROLE_MONSTER, 8,  F_SLEEPLESS | F_STRIKE, 0},
    {0, "ガーゴイル",         FAMILY_INORGANIC,   ROLE_MONSTER, 9,  F_FLIES | F_HIT_RUN, 0},
    {0, "ストーンゴーレム",   FAMILY_INORGANIC,   ROLE_MONSTER, 10, F_SLEEPLESS, 0},
    {0, "水晶兵",             FAMILY_INORGANIC,   ROLE_MONSTER, 12, F_SLEEPLESS, ELEMENT_LIGHTNING},
    {0, "ブロンズゴーレム",   FAMILY_INORGANIC,   ROLE_MONSTER, 13, F_SLEEPLESS, 0},
    {0, "アイスゴーレム",     FAMILY_INORGANIC,   ROLE_MONSTER, 14, 0, ELEMENT_COLD},
    {0, "アイアンゴーレム",   FAMILY_INORGANIC,   ROLE_MONSTER, 16, F_SLEEPLESS | F_FIERCE, 0},
    {0, "マグマゴーレム",     FAMILY_INORGANIC,   ROLE_MONSTER, 17, 0, ELEMENT_FIRE},
    {0, "鋼鉄の巨人",         FAMILY_INORGANIC,   ROLE_MONSTER, 19, F_SLEEPLESS | F_STRIKE, 0},
    {0, "魔導機兵",           FAMILY_INORGANIC,   ROLE_MONSTER, 20, F_CASTER, ELEMENT_LIGHTNING},
    {0, "ミスリルゴーレム",   FAMILY_INORGANIC,   ROLE_MONSTER, 22, F_SLEEPLESS | F_FIERCE, 0},

    {0, "スケルトン",         FAMILY_UNDEAD,      ROLE_MONSTER, 2,  F_SLEEPLESS | F_PACK, 0},
    {0, "ゾンビ",             FAMILY_UNDEAD,      ROLE_MONSTER, 2,  F_SLEEPLESS | F_POISON, 0},
    {0, "腐乱犬",             FAMILY_UNDEAD,      ROLE_MONSTER, 3,  F_SLEEPLESS | F_PURSUES | F_PACK, 0},
    {0, "ゾンビ兵",           FAMILY_UNDEAD,      ROLE_MONSTER, 4,  F_SLEEPLESS | F_PACK, 0},
    {0, "グール",             FAMILY_UNDEAD,      ROLE_MONSTER, 5,  F_SLEEPLESS | F_PARALYZE, 0},
    {0, "屍鬼",               FAMILY_UNDEAD,      ROLE_MONSTER, 6,  F_SLEEPLESS | F_FIERCE, 0},
    {0, "スケルトン弓兵",     FAMILY_UNDEAD,      ROLE_MONSTER, 7,  F_SLEEPLESS | F_HIT_RUN, 0},
    {0, "マミー",             FAMILY_UNDEAD,      ROLE_MONSTER, 8,  F_SLEEPLESS | F_POISON, 0},
    {0, "ワイト",             FAMILY_UNDEAD,      ROLE_MONSTER, 9,  F_SLEEPLESS | F_PARALYZE, 0},
    {0, "スケルトンナイト",   FAMILY_UNDEAD,      ROLE_MONSTER, 10, F_SLEEPLESS | F_STRIKE, 0},
    {0, "ドラウグル",         FAMILY_UNDEAD,      ROLE_MONSTER, 11, F_SLEEPLESS | F_FIERCE, 0},
    {0, "ボーンナイト",       FAMILY_UNDEAD,      ROLE_MONSTER, 12, F_SLEEPLESS | F_LEADER, 0},
    {0, "スカルメイジ",       FAMILY_UNDEAD,      ROLE_MONSTER, 12, F_CASTER | F_SLEEPLESS, ELEMENT_COLD},
    {0, "レヴナント",         FAMILY_UNDEAD,      ROLE_MONSTER, 13, F_SLEEPLESS | F_PURSUES | F_HP_REGEN, 0},
    {0, "ネクロマンサー",     FAMILY_UNDEAD,      ROLE_MONSTER, 14, F_CASTER | F_SUMMONER | F_SLEEPLESS, 0},
    {0, "骸骨兵",             FAMILY_UNDEAD,      ROLE_MONSTER, 6,  F_SLEEPLESS | F_PACK, 0},
    {0, "デュラハン",         FAMILY_UNDEAD,      ROLE_MONSTER, 14, F_SLEEPLESS | F_STRIKE, 0},
    {0, "ボーンゴーレム",     FAMILY_UNDEAD,      ROLE_MONSTER, 15, F_SLEEPLESS, 0},
    {0, "死霊騎士",           FAMILY_UNDEAD,      ROLE_MONSTER, 15, F_SLEEPLESS | F_FIERCE, 0},
    {0, "ヴァンパイア",       FAMILY_UNDEAD,      ROLE_MONSTER, 16, F_HP_REGEN | F_CHARMER | F_FLIES, 0},
    {0, "リッチ",             FAMILY_UNDEAD,      ROLE_MONSTER, 18, F_CASTER | F_MP_REGEN | F_SLEEPLESS, ELEMENT_COLD},
    {0, "死霊の王",           FAMILY_UNDEAD,      ROLE_MONSTER, 22, F_CASTER | F_LEADER | F_SLEEPLESS, 0},

    {0, "鬼火",               FAMILY_SPIRIT,      ROLE_MONSTER, 2,  F_FLIES | F_LEAVES, ELEMENT_FIRE},
    {0, "ウィルオウィスプ",   FAMILY_SPIRIT,      ROLE_MONSTER, 3,  F_FLIES | F_HIT_RUN, ELEMENT_LIGHTNING},
    {0, "ゴースト",           FAMILY_SPIRIT,      ROLE_MONSTER, 4,  F_FLIES, 0},
    {0, "影法師",             FAMILY_SPIRIT,      ROLE_MONSTER, 5,  F_HIT_RUN, 0},
    {0, "ポルターガイスト",   FAMILY_SPIRIT,      ROLE_MONSTER, 6,  F_FLIES | F_CASTER, 0},
    {0, "ファントム",         FAMILY_SPIRIT,      ROLE_MONSTER, 7,  F_FLIES | F_PARALYZE, 0},
    {0, "泣き女",             FAMILY_SPIRIT,      ROLE_MONSTER, 8,  F_CASTER, 0},
    {0, "レイス",             FAMILY_SPIRIT,      ROLE_MONSTER, 9,  F_FLIES | F_PARALYZE, 0},
    {0, "シェイド",           FAMILY_SPIRIT,      ROLE_MONSTER, 9,  F_HIT_RUN | F_CASTER, 0},
    {0, "怨霊",               FAMILY_SPIRIT,      ROLE_MONSTER, 10, F_FLIES | F_PURSUES, 0},
    {0, "スペクター",         FAMILY_SPIRIT,      ROLE_MONSTER, 11, F_FLIES | F_CASTER, 0},
    {0, "氷霊",               FAMILY_SPIRIT,      ROLE_MONSTER, 11, F_FLIES | F_CASTER, ELEMENT_COLD},
    {0, "亡霊騎士",           FAMILY_SPIRIT,      ROLE_MONSTER, 13, F_STRIKE, 0},
    {0, "雷霊",               FAMILY_SPIRIT,      ROLE_MONSTER, 13, F_FLIES | F_CASTER, ELEMENT_LIGHTNING},
    {0, "悪霊",               FAMILY_SPIRIT,      ROLE_MONSTER, 15, F_FLIES | F_CASTER | F_CHARMER, 0},
    {0, "死神",               FAMILY_SPIRIT,      ROLE_MONSTER, 20, F_FLIES | F_CASTER | F_FIERCE, 0},

    {0, "毒茸",               FAMILY_PLANT,       ROLE_MONSTER, 1,  F_POISON, 0},
    {0, "棘の茂み",           FAMILY_PLANT,       ROLE_MONSTER, 2,  0, 0},
    {0, "人食い草",           FAMILY_PLANT,       ROLE_MONSTER, 3,  F_PARALYZE, 0},
    {0, "動く蔦",             FAMILY_PLANT,       ROLE_MONSTER, 4,  F_PARALYZE | F_PACK, 0},
    {0, "毒花",               FAMILY_PLANT,       ROLE_MONSTER, 4,  F_POISON | F_CASTER, 0},
    {0, "大茸",               FAMILY_PLANT,       ROLE_MONSTER, 5,  F_HP_REGEN, 0},
    {0, "マンドラゴラ",       FAMILY_PLANT,       ROLE_MONSTER, 6,  F_CASTER | F_LEAVES, 0},
    {0, "ウッドマン",         FAMILY_PLANT,       ROLE_MONSTER, 7,  F_HP_REGEN, 0},
    {0, "食人花",             FAMILY_PLANT,       ROLE_MONSTER, 8,  F_PARALYZE, 0},
    {0, "トレント",           FAMILY_PLANT,       ROLE_MONSTER, 10, F_HP_REGEN | F_STRIKE, 0},
    {0, "吸血樹",             FAMILY_PLANT,       ROLE_MONSTER, 11, F_HP_REGEN, 0},
    {0, "アルラウネ",         FAMILY_PLANT,       ROLE_MONSTER, 12, F_CHARMER, 0},
    {0, "妖花",               FAMILY_PLANT,       ROLE_MONSTER, 14, F_CASTER | F_POISON, 0},
    {0, "森の古木",           FAMILY_PLANT,       ROLE_MONSTER, 16, F_HP_REGEN | F_LEADER, 0},

    {0, "小鬼",               FAMILY_DEMON,       ROLE_MONSTER, 2,  F_PACK | F_HIT_RUN, 0},
    {0, "インプ",             FAMILY_DEMON,       ROLE_MONSTER, 3,  F_FLIES | F_CASTER, ELEMENT_FIRE},
    {0, "ホムンクルス",       FAMILY_DEMON,       ROLE_MONSTER, 6,  F_CASTER, 0},
    {0, "レッサーデーモン",   FAMILY_DEMON,       ROLE_MONSTER, 9,  F_CHARM_PROOF, 0},
    {0, "夢魔",               FAMILY_DEMON,       ROLE_MONSTER, 10, F_CASTER | F_FLIES, 0},
    {0, "デビル",             FAMILY_DEMON,       ROLE_MONSTER, 11, F_FLIES | F_CHARM_PROOF, ELEMENT_FIRE},
    {0, "サキュバス",         FAMILY_DEMON,       ROLE_MONSTER, 12, F_CHARMER | F_FLIES | F_CHARM_PROOF, 0},
    {0, "インキュバス",       FAMILY_DEMON,       ROLE_MONSTER, 12, F_CHARMER | F_FLIES | F_CHARM_PROOF, 0},
    {0, "デーモン",           FAMILY_DEMON,       ROLE_MONSTER, 14, F_CASTER | F_CHARM_PROOF, 0},
    {0, "悪魔騎士",           FAMILY_DEMON,       ROLE_MONSTER, 16, F_STRIKE | F_FIERCE, 0},
    {0, "ヘルナイト",         FAMILY_DEMON,       ROLE_MONSTER, 17, F_STRIKE, ELEMENT_FIRE},
    {0, "炎の魔人",           FAMILY_DEMON,       ROLE_MONSTER, 17, F_CASTER | F_BREATH, ELEMENT_FIRE},
    {0, "氷の魔人",           FAMILY_DEMON,       ROLE_MONSTER, 17, F_CASTER | F_BREATH, ELEMENT_COLD},
    {0, "雷の魔人",           FAMILY_DEMON,       ROLE_MONSTER, 18, F_CASTER, ELEMENT_LIGHTNING},
    {0, "バフォメット",       FAMILY_DEMON,       ROLE_MONSTER, 18, F_CASTER | F_MP_REGEN, 0},
    {0, "グレーターデーモン", FAMILY_DEMON,       ROLE_MONSTER, 20, F_CASTER | F_CALLS_HELP | F_CHARM_PROOF, 0},
    {0, "影の魔人",           FAMILY_DEMON,       ROLE_MONSTER, 20, F_HIT_RUN | F_CASTER, 0},
    {0, "魔界の門番",         FAMILY_DEMON,       ROLE_MONSTER, 21, F_FIERCE | F_STRIKE, 0},
    {0, "アークデーモン",     FAMILY_DEMON,       ROLE_MONSTER, 23, F_CASTER | F_MP_REGEN | F_LEADER, ELEMENT_FIRE},

    {0, "取り替え子",         FAMILY_FAIRY,       ROLE_MONSTER, 3,  F_LEAVES, 0},
    {0, "グレムリン",         FAMILY_FAIRY,       ROLE_MONSTER, 4,  F_PACK | F_HIT_RUN, ELEMENT_LIGHTNING},
    {0, "フーア",             FAMILY_FAIRY,       ROLE_MONSTER, 4,  F_CASTER, 0},
    {0, "ボガン",             FAMILY_FAIRY,       ROLE_MONSTER, 5,  F_PACK, 0},
    {0, "レッドキャップ",     FAMILY_FAIRY,       ROLE_MONSTER, 5,  F_FIERCE | F_PURSUES, 0},
    {0, "意地悪な妖精",       FAMILY_FAIRY,       ROLE_MONSTER, 6,  F_FLIES | F_CASTER | F_HIT_RUN, 0},
    {0, "ダークフェアリー",   FAMILY_FAIRY,       ROLE_MONSTER, 6,  F_FLIES | F_CASTER, 0},
    {0, "ブギーマン",         FAMILY_FAIRY,       ROLE_MONSTER, 7,  F_HIT_RUN, 0},
    {0, "フィア・ジャルグ",   FAMILY_FAIRY,       ROLE_MONSTER, 8,  F_CASTER | F_CHARMER, 0},
    {0, "ハグ",               FAMILY_FAIRY,       ROLE_MONSTER, 8,  F_CASTER | F_SUMMONER | F_SEALER, 0},
    {0, "使い魔",             FAMILY_FAIRY,       ROLE_MONSTER, 4,  F_FLIES, 0},
    {0, "ドゥエルガル",       FAMILY_FAIRY,       ROLE_MONSTER, 9,  F_FAR_SIGHT, 0},
    {0, "夜の妖精",           FAMILY_FAIRY,       ROLE_MONSTER, 9,  F_FLIES | F_CASTER, 0},
    {0, "バーゲスト",         FAMILY_FAIRY,       ROLE_MONSTER, 11, F_PURSUES, 0},
    {0, "フォモール",         FAMILY_FAIRY,       ROLE_MONSTER, 12, F_FIERCE, 0},
    {0, "スルーア",           FAMILY_FAIRY,       ROLE_MONSTER, 14, F_FLIES | F_PACK | F_PURSUES, 0},
    {0, "ナックラヴィー",     FAMILY_FAIRY,       ROLE_MONSTER, 15, F_POISON | F_FIERCE, 0},

    {0, "盗賊",               FAMILY_HUMANOID,    ROLE_MONSTER, 2,  F_HIT_RUN, 0},
    {0, "山賊",               FAMILY_HUMANOID,    ROLE_MONSTER, 3,  F_PACK, 0},
    {0, "追い剥ぎ",           FAMILY_HUMANOID,    ROLE_MONSTER, 4,  F_PURSUES, 0},
    {0, "邪教徒",             FAMILY_HUMANOID,    ROLE_MONSTER, 5,  F_CASTER, 0},
    {0, "密猟者",             FAMILY_HUMANOID,    ROLE_MONSTER, 5,  F_HIT_RUN, 0},
    {0, "海賊",               FAMILY_HUMANOID,    ROLE_MONSTER, 6,  F_PACK, 0},
    {0, "弓兵",               FAMILY_HUMANOID,    ROLE_MONSTER, 6,  F_HIT_RUN, 0},
    {0, "傭兵崩れ",           FAMILY_HUMANOID,    ROLE_MONSTER, 7,  F_FIERCE, 0},
    {0, "闇商人",             FAMILY_HUMANOID,    ROLE_MONSTER, 8,  F_LEAVES, 0},
    {0, "邪術士",             FAMILY_HUMANOID,    ROLE_MONSTER, 8,  F_CASTER | F_SEALER, ELEMENT_FIRE},
    {0, "山賊頭",             FAMILY_HUMANOID,    ROLE_MONSTER, 9,  F_LEADER | F_CALLS_HELP, 0},
    {0, "魔女狩り",           FAMILY_HUMANOID,    ROLE_MONSTER, 9,  F_PURSUES | F_SEALER, 0},
    {0, "盗賊頭",             FAMILY_HUMANOID,    ROLE_MONSTER, 10, F_LEADER | F_HIT_RUN, 0},
    {0, "狂戦士",             FAMILY_HUMANOID,    ROLE_MONSTER, 11, F_FIERCE | F_STRIKE, 0},
    {0, "黒魔術師",           FAMILY_HUMANOID,    ROLE_MONSTER, 12, F_CASTER | F_SEALER, ELEMENT_LIGHTNING},
    {0, "暗殺者",             FAMILY_HUMANOID,    ROLE_MONSTER, 13, F_HIT_RUN | F_POISON | F_PURSUES, 0},
    {0, "魔剣士",             FAMILY_HUMANOID,    ROLE_MONSTER, 16, F_STRIKE | F_CASTER, ELEMENT_COLD},
    {0, "黒騎士",             FAMILY_HUMANOID,    ROLE_MONSTER, 17, F_FIERCE | F_LEADER, 0},
    {0, "闇の司祭",           FAMILY_HUMANOID,    ROLE_MONSTER, 18, F_CASTER | F_HEALER | F_SUMMONER, 0},
    {0, "闇の従者",           FAMILY_HUMANOID,    ROLE_MONSTER, 10, F_PACK, 0},

    {0, "幼竜",               FAMILY_DRAGON,      ROLE_MONSTER, 5,  F_BREATH, ELEMENT_FIRE},
    {0, "翼竜",               FAMILY_DRAGON,      ROLE_MONSTER, 8,  F_FLIES | F_PURSUES, 0},
    {0, "地竜",               FAMILY_DRAGON,      ROLE_MONSTER, 12, F_FIERCE, 0},
    {0, "毒竜",               FAMILY_DRAGON,      ROLE_MONSTER, 14, F_BREATH | F_POISON, 0},
    {0, "海竜",               FAMILY_DRAGON,      ROLE_MONSTER, 16, F_BREATH, ELEMENT_COLD},
    {0, "リンドヴルム",       FAMILY_DRAGON,      ROLE_MONSTER, 17, F_BREATH | F_POISON | F_FIERCE, 0},
    {0, "溶岩竜",             FAMILY_DRAGON,      ROLE_MONSTER, 21, F_BREATH, ELEMENT_FIRE},
    {0, "双頭竜",             FAMILY_DRAGON,      ROLE_MONSTER, 22, F_BREATH | F_FIERCE | F_LEADER, ELEMENT_LIGHTNING},
};
// clang-format on

// The built templates, and the tier of every ordinary monster (0 for the rest).
struct Catalogue {
    // Indexed by type. Every number from 0 to kCharaTemplateCount-1 has an entry, zeroed where no
    // kind was placed.
    std::vector<CharaTemplate> templates;
    // Nonzero only for the monsters GetCatalogue records. AssignFollowers and CharaMonsterTier use
    // it to tell them from every other kind.
    std::vector<uint8_t> monsterTier;
};

// Adjustments the table cannot say.
void ApplyFixedDetails(std::vector<CharaTemplate>& t) {
    // Fixed pictures: the changed forms and the beast's true form.
    t[342].appearance = 387;
    // t is indexed directly by type number with no bounds check, so it must hold at least 390
    // entries.
    t[343].appearance = 388;
    t[344].appearance = 389;
    t[382].appearance = 374;
    // Kinds with picture variants start from their first picture.
    const std::pair<uint16_t, uint16_t> firstPictures[] = {
        {213, 1}, {32, 31}, {7, 3},   {83, 8},   {88, 10}, {123, 4}, {124, 35},
        {142, 50}, {149, 9}, {151, 62}, {190, 47}, {109, 11}, {54, 7},
    };
    // These replace MakeTemplate's appearance = type; e.g. type 213 starts at picture 1.
    for (const auto& [type, picture] : firstPictures) t[type].appearance = picture;

    // The treasure creature: a fixed agility makes it all but uncatchable,
    // and beating it always leaves a chest and much gold.
    CharaTemplate& gold = t[44];
    gold.fixedStat[STAT_KIND_AGILITY] = 1;
    gold.statValue[STAT_KIND_AGILITY] = 200;
    gold.chestFlag = 1;
    gold.chestChance = 100;
    // These overwrite what MakeTemplate derived for a tier-10 jam: goldFactor 3 becomes 40,
    // expFactor 3 becomes 8, and chestChance 25 becomes 100.
    gold.goldFactor = 40;
    gold.expFactor = 8;
    gold.keyFlag = 0;

    // The spirits' moods: earth resists lightning; wind and fire flicker.
    t[233].resistKind = ELEMENT_LIGHTNING;
    t[233].kinGroup = 8;

    // The wolf-folk fear silver; the changed wolf fears the hunter's kind.
    t[344].weakKind = 4;
    t[345].weakKind = 4;
    // These pairs tie kinds together by type number. 銀狼 (263) is weak to the changed wolf 344, the
    // dragon pup 228 is weak to the dark dragon 140, and 140 resists 228 in turn; each pair comes
    // with kind value 12.
    t[263].weakKind = 12;
    t[263].weakType = 344;
    t[228].weakKind = 12;
    t[228].weakType = 140;
    t[140].resistKind = 12;
    t[140].resistType = 228;

    // Old grudges between adventurers.
    const std::pair<uint16_t, uint16_t> dislikes[] = {
        {7, 263}, {263, 7}, {250, 267}, {267, 250}, {88, 119}, {34, 266}, {255, 109}, {190, 332},
    };
    // A later pair for the same type would replace an earlier one. Each type appears only once as
    // the first member, so 7 and 263 dislike each other both ways, as do 250 and 267.
    for (const auto& [who, whom] : dislikes) t[who].dislikedType = whom;

    // The story's foes live long and show no age.
    for (int type = 214; type <= 227; ++type) t[type].traits |= TRAIT_ELDER;

    // Story figures keep their own level whoever meets them.
    t[110].level = 18;
    // Each level equals the kind's tier in kFixedKinds; MakeTemplate had left these persons at
    // level 0.
    t[136].level = 20;
    t[287].level = 25;
}

// Followers: a pack brings its own kind and a weaker kin; others sometimes a
// weaker kin of their family; a summoner the creature it calls.
void AssignFollowers(std::vector<CharaTemplate>& t, const std::vector<uint8_t>& tier) {
    // Only types with a nonzero tier are grouped: the monsters GetCatalogue recorded. All other
    // kinds keep kNoCharaType followers and are never picked as a weaker kin.
    std::map<int, std::vector<int>> byFamily;
    for (int type = 0; type < kCharaTemplateCount; ++type)
        if (tier[type]) byFamily[t[type].family].push_back(type);
    for (auto& [family, types] : byFamily) {
        // Types are pushed in ascending order, so the stable sort keeps type order within one
        // tier. That order decides which kin counts as the nearest weaker one.
        std::stable_sort(types.begin(), types.end(), [&](int a, int b) { return tier[a] < tier[b]; });
        for (size_t i = 0; i < types.size(); ++i) {
            CharaTemplate& kind = t[types[i]];
            // A weaker kin: of a lower tier, so that the weakest kinds come alone.
            int weaker = -1;
            // Walks back from i to the nearest entry of strictly lower tier. E.g. with tiers [1,
            // 1, 2] in a family, the two tier-1 kinds find none, and the tier-2 kind takes the
            // second tier-1 kind.
            for (size_t j = i; j-- > 0 && weaker < 0;)
                if (tier[types[j]] < tier[types[i]]) weaker = types[j];
            // A summoner's follower is the next type number, which GetCatalogue reserved for the
            // creature listed after it in kMonsters. Summoners get no weaker kin.
            if (kind.secondFlags & CHARA_FLAG2_CALLS_CREATURE) {
                kind.followerTypes[0] = static_cast<uint16_t>(kind.type + 1);
            } else if (kind.flags & CHARA_FLAG_PACK) {
                // A pack brings more of itself, plus the weaker kin in the second slot when there
                // is one.
                kind.followerTypes[0] = kind.type;
                if (weaker >= 0) kind.followerTypes[1] = static_cast<uint16_t>(weaker);
            } else if (weaker >= 0 && kind.type % 3 != 0) {
                // Other kinds get a weaker kin only when type % 3 is not 0, so a type divisible by
                // 3 always comes alone.
                kind.followerTypes[0] = static_cast<uint16_t>(weaker);
            }
        }
    }
}

// Builds the whole catalogue on the first call and returns the same object afterwards. By the
// language's rule, a function-local static's initialiser runs once, even when first calls happen
// at the same time.
const Catalogue& GetCatalogue() {
    static const Catalogue catalogue = [] {
        Catalogue c;
        // Every type starts as a zeroed template, so numbers that no kind takes are encoded as
        // zero records.
        c.templates.assign(kCharaTemplateCount, CharaTemplate{});
        c.monsterTier.assign(kCharaTemplateCount, 0);
        // Marks the numbers already used, so that the monster numbering below skips them.
        std::vector<bool> taken(kCharaTemplateCount, false);
        // Fixed monsters get a tier, except kZukanBit401Type and 298, so those two stay out of
        // AssignFollowers and answer 0 from CharaMonsterTier.
        for (const Kind& kind : kFixedKinds) {
            c.templates[kind.type] = MakeTemplate(kind.type, kind);
            taken[kind.type] = true;
            // The party's shadow and the chest monster are made by their own rules.
            if (kind.role == ROLE_MONSTER && kind.type != kZukanBit401Type && kind.type != 298)
                c.monsterTier[kind.type] = kind.tier;
        }
        // The ordinary monsters: summoners and their creatures first, on two
        // free numbers in a row, then the others on the free numbers left.
        const size_t count = sizeof kMonsters / sizeof kMonsters[0];
        // numberOf[i] is the type given to kMonsters[i], or -1 until one is assigned.
        std::vector<int> numberOf(count, -1);
        // Summoners go first, so each finds two adjacent free numbers before the single numbers
        // are spent; the summoner needs a row after it for its creature.
        for (size_t i = 0; i + 1 < count; ++i) {
            if (!(kMonsters[i].features & F_SUMMONER)) continue;
            int n = 1;  // type 0 stays for the weakest kind: a zeroed table row names it
            while (taken[n] || taken[n + 1]) ++n;
            // Each summoner searches from 1 for the first free pair. 1 and 2 are not fixed types,
            // so 女王蜂, the first summoner, takes 1 and 働き蜂 takes 2.
            numberOf[i] = n;
            numberOf[i + 1] = n + 1;
            taken[n] = taken[n + 1] = true;
        }
        // next only moves forward, so the other monsters take the lowest free numbers in table
        // order; ジャム, the first row, takes 0.
        int next = 0;
        for (size_t i = 0; i < count; ++i) {
            if (numberOf[i] < 0) {
                while (next < kCharaTemplateCount && taken[next]) ++next;
                // Once the numbers run out, the loop stops. Every row from here on is left without
                // a template or tier, including summoners and creatures already numbered.
                if (next >= kCharaTemplateCount) break;
                numberOf[i] = next;
                taken[next] = true;
            }
            // Summoners and their creatures reach this point with their reserved numbers, and are
            // built in table order like the rest.
            const uint16_t type = static_cast<uint16_t>(numberOf[i]);
            c.templates[type] = MakeTemplate(type, kMonsters[i]);
            c.monsterTier[type] = kMonsters[i].tier;
        }
        // The order matters. Fixed details overwrite MakeTemplate's fields, pictures come next,
        // and followers come last because they read the finished flags and the tier list.
        ApplyFixedDetails(c.templates);
        AssignKindPictures(c.templates);
        AssignFollowers(c.templates, c.monsterTier);
        return c;
    }();
    return catalogue;
}

}  // namespace

// Returns a copy, so callers may change it without touching the cached catalogue.
std::vector<CharaTemplate> BuildCharaTemplates() { return GetCatalogue().templates; }

// Writes one record per template in vector order. With BuildCharaTemplates' vector, a record's
// position is its type number.
std::vector<uint8_t> EncodeCharaDat(const std::vector<CharaTemplate>& templates) {
    ByteWriter writer;
    for (const CharaTemplate& templ : templates) writer.WriteRecord(templ);
    return writer.Bytes();
}

// An out-of-range type answers 0, the same as a non-monster.
int CharaMonsterTier(int type) {
    if (type < 0 || type >= kCharaTemplateCount) return 0;
    return GetCatalogue().monsterTier[type];
}

// Takes a copy of the cached templates and writes them to Data/Chara.dat under root. The result
// and any error text come from WriteFile.
bool WriteCharaData(const std::string& root, std::string* error) {
    return WriteFile(root + "/Data/Chara.dat", EncodeCharaDat(BuildCharaTemplates()), error);
}
