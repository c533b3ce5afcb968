#include "gamedata/new_game_roster.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "gamedata/chara_create.h"
#include "gamedata/game_record.h"
#include "gamedata/heirs.h"
#include "gamedata/levels.h"
#include "meta/player_records.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"
#include "worldgen/encounter_table.h"
#include "worldgen/katakana_names.h"
#include "worldgen/land_mass.h"
#include "worldgen/place_records.h"
#include "worldgen/scenario.h"

const RosterKindRow kTownAdventurerTable[kTownAdventurerKinds] = {
    {7, 1},   {25, 1},  {27, 0},  {32, 0},  {35, 6},  {54, 7},  {83, 0},  {88, 1},
    {109, 3}, {119, 6}, {123, 1}, {124, 7}, {125, 3}, {129, 2}, {132, 7}, {149, 0},
    {164, 6}, {197, 3}, {206, 7}, {255, 3}, {256, 9}, {257, 9}, {258, 9}, {261, 2},
    {265, 9}, {266, 9}, {275, 4}, {276, 9}, {278, 9}, {281, 9}, {283, 0}, {213, 9},
};

const RosterKindRow kWandererTable[kWandererKinds] = {
    {324, 1}, {325, 0}, {326, 0}, {327, 1}, {328, 0}, {329, 9},
};

namespace {

constexpr int kEntry1 = 1;
constexpr int kFirstRoyal = 2, kLastRoyal = 9;
constexpr int kFirstTownAdventurer = 10, kLastTownAdventurer = 22;
constexpr int kFirstHeir = 23, kLastHeir = 26;
constexpr int kFirstWanderer = 35, kLastWanderer = 36;
constexpr int kFirstScenarioEntry = 37, kLastScenarioEntry = 40;
constexpr int kLastPlacedEntry = 34;  // PlaceTownAdventurers looks up to here

constexpr int kDanaType = 213;  // the town adventurer index 31
constexpr int kDanaIndex = 31;
constexpr uint8_t kPlaceClassTown = 9;
constexpr uint8_t kScenarioAge = 250;
constexpr uint8_t kStartMorale = 100;
constexpr int kHeroMaleGender = GENDER_MALE;
constexpr uint8_t kHeaderAlways = 255;

// Bounds of the loops that the data could keep going for ever. No build
// that ends comes near them.
constexpr int kTownAdventurerPasses = 256;
constexpr int kDrawBound = 1 << 16;

// Entry 1 and 37-40: scenario characters 8 and 9-12; entries 2-9: the
// royal family, scenario characters 0, 1, 3, 4, 2, 5, 6, 7.
constexpr int kRoyalScenarioChara[kLastRoyal - kFirstRoyal + 1] = {0, 1, 3, 4, 2, 5, 6, 7};

// A royal entry's title after its syllables, and the entry whose first
// character it must not share (-1 none).
struct RoyalName {
    const char* title;
    int unlike;
};
const RoyalName kRoyalNames[kLastRoyal - kFirstRoyal + 1] = {
    {"王", -1}, {"王妃", -1}, {"姫", -1}, {"姫", 4}, {"王妃", 3}, {"王子", -1}, {"王子", 7}, {"姫", -1},
};

// The disguise of a waiting newcomer: a male's picture by a draw, else a
// fixed one. The male's pair is the one character creation gives the
// disguise kind (213) by the same kind of draw, and read the same way: 1 on
// an odd draw, 316 on an even one.
constexpr uint16_t kDisguiseMaleDrawn = 1, kDisguiseMaleOther = 316;
constexpr uint16_t kDisguiseEntry5 = 317, kDisguiseFemale = 2;
constexpr int kDisguiseEntry = 5;

bool IsRoyal(int entry) { return entry >= kFirstRoyal && entry <= kLastRoyal; }

bool OneOf(int value, std::initializer_list<int> values) {
    for (int v : values)
        if (v == value) return true;
    return false;
}

const SinaRosterPreset* Preset(int entry) {
    const int k = ScenarioCharaOfEntry(entry);
    return k >= 0 ? &gScenario.roster[k] : nullptr;
}

int PlacementCode(int entry) {
    const SinaRosterPreset* preset = Preset(entry);
    return preset ? preset->placement : 0;
}

// The scenario's name, when it gives one, cut to the 19-byte field at a
// character boundary (its own field is 21 bytes).
bool CopyScenarioName(int entry, char* field) {
    const SinaRosterPreset* preset = Preset(entry);
    if (!preset || preset->nameGiven != 1) return false;
    StoreCp932Field(field, kCharaNameSize, Cp932FieldText(preset->name, sizeof preset->name));
    return true;
}

uint32_t YearLength() {
    return static_cast<uint32_t>(gGame.monthsPerYear) * gGame.daysPerMonth * gGame.dayLength;
}

// The birthday draws of the hero and the town adventurers: the high half,
// then the low half of a time within the year.
int32_t RollBirthTime() {
    const uint32_t year = YearLength();
    const uint32_t high = static_cast<uint32_t>(Rand()) % (year / 65536 + 1);
    const uint32_t low = static_cast<uint32_t>(Rand()) % (year % 65536 + 1);
    return static_cast<int32_t>(high * 65536u + low);
}

void SetKindName(CharaRecord* rec) {
    StoreCp932Field(rec->personalName, kCharaNameSize, Cp932FieldText(rec->templ.name, sizeof rec->templ.name));
}

struct TailHeader {
    int origin;          // CharaOrigin of the stat rolls
    uint8_t kind;        // RosterOrigin, header byte 0
    uint8_t partyMark;
    bool always255;
    bool active;         // state 4 / 4
};

// The common tail of every group: morale, the experience of the next level,
// the base stats rolled (their draws are part of the stream even though the
// level raise below rolls every stat anew), the header, the default tactics,
// then the level raised from `start` to the character's level.
void FinishEntry(int entry, const TailHeader& header, int start, int target) {
    RosterEntry* e = GetRosterEntry(entry);
    CharaRecord* rec = &e->chara;
    rec->morale = kStartMorale;
    rec->expNext = ExpForNextLevel(rec->templ.level);
    RollBaseStats(rec, header.origin);
    e->origin = header.kind;
    e->partyMark = header.partyMark;
    if (header.always255) e->always255 = kHeaderAlways;
    if (header.active) {
        e->state = ROSTER_ACTIVE;
        e->subState = kRosterCauseActive;
    }
    e->tactics.mode = kDefaultTacticsMode;
    e->tactics.value1 = kDefaultTacticsValue;
    e->tactics.value2 = kDefaultTacticsValue;
    rec->templ.level = static_cast<uint8_t>(start);
    RaiseCharaToLevel(header.origin, rec, target, 1);
}

void FinishEntry(int entry, const TailHeader& header) {
    FinishEntry(entry, header, 0, GetRosterChara(entry)->templ.level);
}

// Header bytes 33-36 from a place class: where the character is found.
void SetLocationFromClass(RosterEntry* e, uint8_t placeClass) {
    if (placeClass <= 4 || placeClass == 6)
        e->locationKind = kRosterLocationRoad;
    else if (placeClass == 7)
        e->locationKind = kRosterLocationPlace;
    else if (placeClass == kPlaceClassTown)
        e->locationKind = kRosterLocationTown;
    e->town = kRosterNone;
    e->destination = placeClass;
    e->placeClass = placeClass;
}

// Ages, age knowledge and birthday of the town adventurers, wanderers and heirs.
void RollResidentAges(CharaRecord* rec) {
    rec->startAge = rec->age = RollAge(rec->templ.traits);
    rec->ageKnown = RollAgeKnown(rec->templ.gender);
    rec->birthTime = RollBirthTime();
}

constexpr TailHeader kResidentTail{ORIGIN_ROSTER, ROSTER_ORIGIN_RESIDENT, 0, true, true};

// The scenario characters of entry 1 and 37-40, which wait for their story.
void SetUpStoryCharacter(int entry, uint8_t headerKind, bool fromLevel1) {
    if (PlacementCode(entry) == 0) {
        SetRosterStateFromScenario(entry);
        return;
    }
    CharaRecord* rec = GetRosterChara(entry);
    InitCharaFromTemplate(rec, Preset(entry)->type, 0);
    NameScenarioCharacter(entry);
    rec->startAge = rec->age = kScenarioAge;
    rec->ageKnown = 0;
    rec->birthTime = -1;
    rec->conditions = 0;
    for (int k = 0; k < kSpellSlotCount; ++k) rec->spellScroll[k] = static_cast<int32_t>(rec->templ.spells[k]);
    const int templateLevel = rec->templ.level;
    if (fromLevel1) rec->templ.level = 1;
    const TailHeader header{ORIGIN_CREATURE, headerKind, 2, true, false};
    if (fromLevel1)
        FinishEntry(entry, header, 1, templateLevel);  // a template level of 0 stays at 1
    else
        FinishEntry(entry, header);
    SetRosterStateFromScenario(entry);
}

bool IsBothSexesKind(int type) { return OneOf(type, {213, 268, 352, 353}); }

// The first two bytes of a name field.
bool SameFirstCharacter(const char* a, const char* b) { return a[0] == b[0] && a[1] == b[1]; }

// The royal name of an entry already made: the true name of a waiting
// newcomer, else its personal name.
const char* RoyalNameOf(int entry) {
    const RosterEntry* e = GetRosterEntry(entry);
    return e->subState == kRosterCausePending ? e->trueName : e->chara.personalName;
}

bool TownQualifies(int t) {
    const TownRecord* town = GetTownRecord(t);
    return town && town->changed == 0 && (town->flags & kTownFlagTavern) && TownHasRoom(t);
}

// Sets the home town of an entry that lives in a town.
void SetHomeTown(int entry, int town) {
    RosterEntry* e = GetRosterEntry(entry);
    e->locationKind = kRosterLocationTown;
    e->town = static_cast<uint8_t>(town);
}

int FirstTown() { return TotalTownCount() > 0 ? 0 : kRosterNone; }

}  // namespace

int ScenarioCharaOfEntry(int entry) {
    if (entry == kEntry1) return 8;
    if (IsRoyal(entry)) return kRoyalScenarioChara[entry - kFirstRoyal];
    if (entry >= kFirstScenarioEntry && entry <= kLastScenarioEntry) return 9 + entry - kFirstScenarioEntry;
    return -1;
}

void InitCharaTablesForNewGame(int allSeen) {
    AllocRoster();
    SetUpHeroEntry();
    SetUpEntry1();
    for (int entry = kFirstScenarioEntry; entry <= kLastScenarioEntry; ++entry) SetUpScenarioEntry(entry);
    SetUpRoyalEntries();
    SetUpTownAdventurers();
    SetUpWanderers();
    SetUpHeirEntries();
    PlaceEntry0();
    PlaceTownAdventurers();
    PlaceWanderers();
    for (int k = 0; k < kRosterCount; ++k) SeedAffinityColumn(k);
    ResetEncounterOnceFlags();
    ResetGameZukanBits(allSeen);
}

void SetUpHeroEntry() {
    const PlayerRecord& player = gPlayers[gGame.player < kPlayerCount ? gGame.player : 0];
    CharaRecord* rec = GetRosterChara(kHeroRosterIndex);
    // A game with no player behind it (made from the command line or by a
    // tool) takes the hero the scenario is written for, as the title offers
    // a scenario only to players of that sex: the hero's sex moves the
    // roster's draws, so any other hero would give another game than a
    // player meets on the same code.
    const bool male = player.gender == kPlayerFree ? gScenario.heroGender != kScenarioForHeroine
                                                   : player.gender == kHeroMaleGender;
    InitCharaFromTemplate(rec, male ? kHeroCharaType : kHeroineCharaType, 0);
    // A game begun without a made player (from the command line) has no
    // player's name to take: the hero is called by its kind's name then.
    const std::string_view name = Cp932FieldText(player.name, sizeof player.name);
    StoreCp932Field(rec->personalName, kCharaNameSize,
                    name.empty() ? Cp932FieldText(rec->templ.name, kCharaNameSize) : name);
    rec->templ.level = 1;
    rec->startAge = rec->age = static_cast<uint8_t>(18 + Rand() % 5);
    rec->birthTime = RollBirthTime();
    rec->ageKnown = 1;
    GrantTemplateSpells(rec);
    FinishEntry(kHeroRosterIndex, TailHeader{ORIGIN_ROSTER, ROSTER_ORIGIN_HERO, 1, true, true});
}

void SetUpEntry1() { SetUpStoryCharacter(kEntry1, ROSTER_ORIGIN_ENTRY1, false); }

void SetUpScenarioEntry(int entry) { SetUpStoryCharacter(entry, ROSTER_ORIGIN_SCENARIO, true); }

void SetUpRoyalEntries() {
    for (int entry = kFirstRoyal; entry <= kLastRoyal; ++entry) {
        SetRosterStateFromScenario(entry);
        if (PlacementCode(entry) == 0) continue;
        RosterEntry* e = GetRosterEntry(entry);
        CharaRecord* rec = &e->chara;
        InitCharaFromTemplate(rec, Preset(entry)->type, 0);
        if (e->subState == kRosterCausePending) {
            // The tavern lists the newcomer under a disguise; its own
            // picture waits in the header until it is recognised.
            e->trueAppearance = rec->templ.appearance;
            uint16_t disguise;
            if (rec->templ.gender == GENDER_MALE)
                disguise = Rand() % 2 == 1 ? kDisguiseMaleDrawn : kDisguiseMaleOther;
            else
                disguise = entry == kDisguiseEntry ? kDisguiseEntry5 : kDisguiseFemale;
            rec->templ.appearance = disguise;
            e->placeClass = kPlaceClassTown;
        }
        RollRoyalAge(entry);
        SetUpRoyalEntry(entry);
    }
}

void SetUpRoyalEntry(int entry) {
    CharaRecord* rec = GetRosterChara(entry);
    AdvanceRandomStream(entry % 18);
    NameScenarioCharacter(entry);
    RollDanaTraits(entry);
    if (entry == kFirstRoyal) rec->templ.traits = static_cast<uint8_t>(rec->templ.traits | TRAIT_YOUTH);
    if (OneOf(entry, {4, 5, 6}))
        rec->ageKnown = Rand() % 100 >= 70 ? 1 : 0;
    else
        rec->ageKnown = RollAgeKnown(rec->templ.gender);
    rec->birthTime = static_cast<int32_t>(YearLength());  // ages on the year boundary
    rec->morale = kStartMorale;
    if (rec->templ.level == 0) rec->templ.level = RollLevelNearHero();
    GrantTemplateSpells(rec);
    FinishEntry(entry, TailHeader{ORIGIN_ROSTER, ROSTER_ORIGIN_ROYAL, 0, true, false});
}

void SetUpTownAdventurers() {
    // A Dana that can only come out one sex can never give both: then the
    // first pass stands.
    const bool bothPossible = GetCharaTemplate(kDanaType)->gender == GENDER_RANDOM;
    for (int pass = 0; pass < kTownAdventurerPasses; ++pass) {
        bool male = false, female = false;
        for (int entry = kFirstTownAdventurer; entry <= kLastTownAdventurer; ++entry) {
            RosterEntry* e = GetRosterEntry(entry);
            CharaRecord* rec = &e->chara;
            int index, type;
            do {
                index = PickTownAdventurerType(entry, &type);
                InitCharaFromTemplate(rec, type, 0);
            } while (type == kDanaType && male && female);
            if (rec->templ.level == 0) rec->templ.level = RollLevelNearHero();
            GrantTemplateSpells(rec);
            ResolveRosterGenderAndAppearance(entry);
            SetKindName(rec);
            if (rec->templ.randomName) GenerateUniqueName(rec, entry);
            RollDanaTraits(entry);
            RollResidentAges(rec);
            FinishEntry(entry, kResidentTail);
            SetLocationFromClass(e, kTownAdventurerTable[index].placeClass);
            if (IsBothSexesKind(rec->templ.type)) {
                male = male || rec->templ.gender == GENDER_MALE;
                female = female || rec->templ.gender == GENDER_FEMALE;
            }
        }
        if ((male && female) || !bothPossible) return;
    }
}

void SetUpWanderers() {
    int picks[2] = {-1, -1};
    for (int entry = kFirstWanderer; entry <= kLastWanderer; ++entry) {
        const int k = entry - kFirstWanderer;
        const int other = picks[1 - k];
        int index;
        do index = Rand() % kWandererKinds;
        while (index == other);
        picks[k] = index;
        RosterEntry* e = GetRosterEntry(entry);
        CharaRecord* rec = &e->chara;
        InitCharaFromTemplate(rec, kWandererTable[index].type, 0);
        if (rec->templ.level == 0) rec->templ.level = RollLevelNearHero();
        GrantTemplateSpells(rec);
        ResolveRosterGenderAndAppearance(entry);
        SetKindName(rec);
        if (const char* race = GetGenericRaceName(rec->templ.type))
            StoreCp932Field(rec->templ.name, sizeof rec->templ.name, race);
        RollDanaTraits(entry);
        RollResidentAges(rec);
        FinishEntry(entry, kResidentTail);
        SetLocationFromClass(e, kWandererTable[index].placeClass);
    }
}

void SetUpHeirEntries() {
    for (int entry = kFirstHeir; entry <= kLastHeir && GetHeirCount() > 0; ++entry) {
        CharaRecord heir;
        TakeHeirRecord(Rand() % GetHeirCount(), &heir);
        RosterEntry* e = GetRosterEntry(entry);
        CharaRecord* rec = &e->chara;
        InitCharaFromTemplate(rec, heir.templ.type, 0);
        rec->templ.appearance = heir.templ.appearance;
        rec->templ.gender = heir.templ.gender;
        std::memcpy(rec->personalName, heir.personalName, kCharaNameSize);
        rec->personalName[kCharaNameSize - 1] = '\0';
        rec->templ.growth[STAT_KIND_MAX_HP] = heir.templ.growth[STAT_KIND_MAX_HP];
        rec->templ.growth[STAT_KIND_MAX_MP] = heir.templ.growth[STAT_KIND_MAX_MP];
        for (int k = 0; k < kSpellSlotCount; ++k) {
            rec->templ.spells[k] = heir.templ.spells[k];
            rec->spellScroll[k] = heir.spellScroll[k];
            rec->templ.evolvedSpell[k] = kNoSpell;
        }
        if (rec->templ.level == 0) rec->templ.level = RollLevelNearHero();
        RollResidentAges(rec);
        FinishEntry(entry, kResidentTail);
        e->locationKind = kRosterLocationTown;
        e->town = kRosterNone;
        e->placeClass = kPlaceClassTown;
    }
    FreeHeirRecords();
}

void SetRosterStateFromScenario(int entry) {
    struct StatePair {
        uint8_t state, subState;
    };
    static constexpr StatePair kStates[] = {
        {ROSTER_EMPTY, 0}, {1, 1}, {1, 13}, {1, 11}, {6, 10}, {2, 2}, {3, 3}, {4, 4},
        {7, 4},            {4, 5}, {4, 14}, {4, 6},  {4, 7},  {4, 8}, {4, 9},
    };
    RosterEntry* e = GetRosterEntry(entry);
    e->state = ROSTER_ACTIVE;
    e->subState = kRosterCauseActive;
    const int code = PlacementCode(entry);
    if (code >= 0 && code < static_cast<int>(std::size(kStates))) {
        e->state = kStates[code].state;
        e->subState = kStates[code].subState;
    }
}

void NameScenarioCharacter(int entry) {
    RosterEntry* e = GetRosterEntry(entry);
    CharaRecord* rec = &e->chara;
    const bool royal = IsRoyal(entry);
    const int pattern = royal ? Rand() % 3 + 1 : 0;
    // A made-up name that reads as an everyday word is made again.
    if (rec->templ.randomName && royal) {
        if (e->subState == kRosterCausePending) {
            for (int tries = 0; tries < kUniqueNameTries; ++tries) {
                BuildPersonName(pattern, rec->personalName, rec->templ.gender);
                if (!PersonNameReadsAsWord(rec->personalName)) break;
            }
            if (!CopyScenarioName(entry, e->trueName)) NameRoyalEntry(entry, e->trueName);
        } else if (!CopyScenarioName(entry, rec->personalName)) {
            NameRoyalEntry(entry, rec->personalName);
        }
    } else if (rec->templ.randomName) {
        if (!CopyScenarioName(entry, rec->personalName)) {
            for (int tries = 0; tries < kUniqueNameTries; ++tries) {
                SetKindName(rec);
                BuildPersonName(0, rec->personalName, rec->templ.gender);
                if (!PersonNameReadsAsWord(rec->personalName)) break;
            }
        }
    } else if (!CopyScenarioName(entry, rec->personalName)) {
        SetKindName(rec);
    }
}

void NameRoyalEntry(int entry, char* name) {
    if (!IsRoyal(entry)) return;
    const RoyalName& royal = kRoyalNames[entry - kFirstRoyal];
    const int mode = GetRosterChara(entry)->templ.gender == GENDER_FEMALE ? KATAKANA_MODE_PERSON : KATAKANA_MODE_PLACE;
    std::memset(name, 0, kCharaNameSize);
    const int n = Rand() % 4 + 3;
    BuildRandomKatakanaName(name, mode, n);
    const std::string_view drawn(name, 2 * static_cast<size_t>(n));
    for (int tries = 0; tries < kUniqueNameTries && ReadsAsCommonWord(drawn); ++tries)
        BuildRandomKatakanaName(name, mode, n);
    if (royal.unlike >= 0) {
        const char* other = RoyalNameOf(royal.unlike);
        for (int tries = 0; tries < kDrawBound && SameFirstCharacter(name, other); ++tries)
            BuildRandomKatakanaName(name, mode, 1);
    }
    const size_t used = 2 * static_cast<size_t>(n);
    StoreCp932Field(name + used, kCharaNameSize - used, royal.title);
}

void RollRoyalAge(int entry) {
    int age;
    switch (entry) {
    case 2: age = 41 + Rand() % 10; break;
    case 3:
    case 6: {
        const int divisor = Rand() % 10 + 1;
        age = 38 + Rand() % divisor;
        break;
    }
    case 4:
    case 7: age = 16 + Rand() % 4; break;
    case 5:
    case 8: age = 13 + Rand() % 4; break;
    case 9: age = 6 + Rand() % 5; break;
    default: return;
    }
    CharaRecord* rec = GetRosterChara(entry);
    rec->startAge = rec->age = static_cast<uint8_t>(age);
}

void ResolveRosterGenderAndAppearance(int entry) {
    CharaTemplate& templ = GetRosterChara(entry)->templ;
    templ.gender = ResolveGender(templ.gender);
    templ.appearance = RollAppearanceVariant(templ.type, templ.gender, templ.appearance);
}

void RollDanaTraits(int entry) {
    CharaRecord* rec = GetRosterChara(entry);
    if (!OneOf(rec->templ.type, {213, 247, 248, 268, 352, 353})) return;
    const bool g1 = rec->templ.gender == GENDER_RANDOM;
    uint8_t traits = 0;
    const int a = Rand();
    const int b = Rand();
    if (a % 100 < 20) traits |= 0x01;
    if (b % 100 < 70) traits |= 0x02;
    if (g1 || Rand() % 100 < 50) traits |= 0x04;
    if (Rand() % 100 < 40) traits |= 0x08;
    if (Rand() % 100 < 70) traits |= 0x10;
    if (Rand() % 100 < (g1 ? 20 : 50)) traits |= g1 ? 0x40 : 0x20;
    if (Rand() % 100 < 30) traits |= 0x80;
    rec->templ.traits = traits;
    uint8_t flags = g1 ? 1 : (Rand() % 100 < 60 ? 1 : 0);
    if (Rand() % 100 < 50) flags |= 0x02;
    rec->templ.battleFlags = flags;
}

int PickTownAdventurerType(int entry, int* type) {
    AdvanceRandomStream(entry % 18);
    int index;
    if (Rand() % 100 >= 50) {
        Rand();  // discarded
        index = kDanaIndex;
    } else {
        do index = Rand() % kDanaIndex;
        while (!IsTownAdventurerClassAllowed(index));
    }
    if (type) *type = kTownAdventurerTable[index].type;
    return index;
}

int IsTownAdventurerClassAllowed(int index) {
    if (index < 0 || index >= kTownAdventurerKinds) return 0;
    switch (kTownAdventurerTable[index].placeClass) {
    case 3: return gGame.regionKind3 != 0 ? 1 : 0;
    case 4: return gGame.regionKind4 != 0 ? 1 : 0;
    case 5: return gGame.regionKind5 != 0 ? 1 : 0;
    default: return 1;
    }
}

void PlaceEntry0() {
    RosterEntry* e = GetRosterEntry(kHeroRosterIndex);
    e->locationKind = kRosterNone;
    e->town = kRosterNone;
    e->destination = kRosterNone;
    e->travelData = 0;
    e->travelData2 = 0;
}

void PlaceTownAdventurers() {
    int n = 0;
    bool drawable = false;  // one of 10-22 lives in a town: the draws can end
    for (int entry = kFirstTownAdventurer; entry <= kLastHeir; ++entry) {
        if (GetRosterEntry(entry)->locationKind != kRosterLocationTown) continue;
        ++n;
        if (entry <= kLastTownAdventurer) drawable = true;
    }
    n = std::min(n, 2);
    // Two of them start in the first town (the same one may be drawn twice).
    for (int draws = 0; drawable && n > 0 && draws < kDrawBound; ++draws) {
        const int entry = kFirstTownAdventurer + Rand() % (kLastTownAdventurer - kFirstTownAdventurer + 1);
        if (GetRosterEntry(entry)->locationKind != kRosterLocationTown) continue;
        SetHomeTown(entry, FirstTown());
        --n;
    }
    for (int entry = kFirstTownAdventurer; entry <= kLastPlacedEntry; ++entry) {
        const RosterEntry* e = GetRosterEntry(entry);
        if (e->locationKind == kRosterLocationTown && e->town == kRosterNone) PickHomeTown(entry);
    }
}

void PlaceWanderers() {
    int n = 0;
    for (int entry = kFirstWanderer; entry <= kLastWanderer; ++entry)
        if (GetRosterEntry(entry)->locationKind == kRosterLocationTown) ++n;
    while (n > 0) {
        const int entry = kFirstWanderer + Rand() % 2;
        if (GetRosterEntry(entry)->locationKind != kRosterLocationTown) continue;
        SetHomeTown(entry, FirstTown());
        --n;
    }
    for (int entry = kFirstWanderer; entry <= kLastWanderer; ++entry) {
        const RosterEntry* e = GetRosterEntry(entry);
        if (e->locationKind == kRosterLocationTown && e->town == kRosterNone) PickHomeTown(entry);
    }
}

int PickHomeTown(int entry) {
    const int towns = TotalTownCount();
    int town = kRosterNone;
    int first = -1;
    for (int t = 0; t < towns && first < 0; ++t)
        if (TownQualifies(t)) first = t;
    if (first >= 0) {
        // Drawn until one qualifies; the stream reaches every town long
        // before the bound.
        for (int draws = 0; draws < kDrawBound && town == kRosterNone; ++draws) {
            const int t = Rand() % towns;
            if (TownQualifies(t)) town = t;
        }
        if (town == kRosterNone) town = first;
    } else if (towns > 0) {
        // No town has room: the least crowded one.
        int fewest = 0;
        for (int t = 1; t < towns; ++t)
            if (CountTownResidents(t) < CountTownResidents(fewest)) fewest = t;
        town = fewest;
    }
    SetHomeTown(entry, town);
    return town;
}

int CountTownResidents(int town) {
    int count = 0;
    for (int entry = kFirstRoyal; entry <= kLastPlacedEntry; ++entry) {
        const RosterEntry* e = GetRosterEntry(entry);
        if (e->state == ROSTER_TRAVEL || e->state == ROSTER_EMPTY || e->state == ROSTER_GONE) continue;
        if (e->locationKind == kRosterLocationTown && e->town == town) ++count;
    }
    return count;
}

int TownHasRoom(int town) { return CountTownResidents(town) < kTownResidentLimit ? 1 : 0; }

void ResetGameZukanBits(int allSeen) {
    // The bits of the running game; a load copies its own over them.
    static uint8_t bits[kZukanByteSize];
    std::memset(bits, allSeen == 1 ? 0xFF : 0x00, sizeof bits);
    gGameZukanBits.count = kZukanBitCount;
    gGameZukanBits.byteSize = kZukanByteSize;
    gGameZukanBits.bits = bits;
}
