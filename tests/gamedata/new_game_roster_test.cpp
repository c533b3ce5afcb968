// The roster of a new game: its groups one by one on a small hand-made world,
// and whole rosters over the sample scenarios' generated worlds.
#include "gamedata/new_game_roster.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>

#include "gamedata/chara_fixture.h"
#include "gamedata/heirs.h"
#include "gendata/chara_data.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"
#include "support/test_support.h"
#include "support/test_world.h"
#include "worldgen/scenario.h"
#include "worldgen/world_fixture.h"

namespace {

#ifdef VM5_SANITIZE_BUILD
// Sanitizer builds sweep 2 codes instead of 100 in the whole-roster test.
constexpr int kSweepCodes = 2;
#else
constexpr int kSweepCodes = 100;
#endif

// --- Groups on a small world ------------------------------------------------------

class RosterGroups : public CharaWorld {
protected:
    // Every group test starts from an empty scenario and a level-1 hero in the hero's roster
    // entry.
    void SetUp() override {
        CharaWorld::SetUp();
        gScenario = Scenario{};
        Template(kHeroCharaType);
        Live(kHeroRosterIndex, kHeroCharaType, GENDER_MALE, 1);
    }
    void TearDown() override {
        gScenario = Scenario{};
        FreeGeneratedWorlds();
        CharaWorld::TearDown();
    }
    // Maps a roster entry to the scenario's roster preset through ScenarioCharaOfEntry.
    static SinaRosterPreset& Preset(int entry) { return gScenario.roster[ScenarioCharaOfEntry(entry)]; }
    static void Give(int entry, int type, int placement, const char* name = nullptr) {
        SinaRosterPreset& p = Preset(entry);
        p.type = static_cast<uint16_t>(type);
        p.placement = static_cast<uint8_t>(placement);
        p.nameGiven = name ? 1 : 0;
        if (name) {
            // The scenario's field is 21 bytes and may be full.
            const std::string bytes = name;
            // Cleared first so that a short name leaves zero bytes after it; the copy is capped at
            // the field size, so a 21-byte name fills the field with no NUL.
            std::memset(p.name, 0, sizeof p.name);
            std::memcpy(p.name, bytes.data(), std::min(bytes.size(), sizeof p.name));
        }
    }
};

TEST_F(RosterGroups, PlacementCodesGiveTheirStates) {
    // Each row is {state, sub-state} for a placement code: code 4, for example, gives state 6 with
    // sub-state 10, and codes 7 and 15 both give {4, 4}.
    const int expected[][2] = {{5, 0}, {1, 1}, {1, 13}, {1, 11}, {6, 10}, {2, 2}, {3, 3}, {4, 4},
                               {7, 4}, {4, 5}, {4, 14}, {4, 6},  {4, 7},  {4, 8}, {4, 9}, {4, 4}};
    for (int code = 0; code < 16; ++code) {
        Give(1, 0, code);
        // Entry 1 is reused for every code; only its placement changes between calls.
        SetRosterStateFromScenario(1);
        EXPECT_EQ(GetRosterEntry(1)->state, expected[code][0]) << code;
        EXPECT_EQ(GetRosterEntry(1)->subState, expected[code][1]) << code;
    }
}

TEST_F(RosterGroups, AScenarioCharacterWithPlacement0StaysEmptyAndDrawsNothing) {
    Template(50);
    // Each entry has its own setup routine: entry 1, the royal entries (through entry 3) and the
    // scenario entries (through entry 38); placement 0 must leave the seed's state, 77, untouched.
    for (int entry : {1, 3, 38}) {
        Give(entry, 50, 0);
        SRand(77);
        if (entry == 1) SetUpEntry1();
        if (entry == 3) SetUpRoyalEntries();
        if (entry == 38) SetUpScenarioEntry(38);
        EXPECT_EQ(gGameRand.State(), 77u) << entry;
        EXPECT_EQ(GetRosterEntry(entry)->state, ROSTER_EMPTY) << entry;
        EXPECT_EQ(GetRosterChara(entry)->serial, 0) << entry;
    }
}

// Scenario names of up to 21 bytes go into 19-byte fields: 18 bytes at the
// most, never half a character, then a NUL.
TEST_F(RosterGroups, ScenarioNamesAreCutToTheNameFieldAtACharacterBoundary) {
    Template(50);
    // Template 60 is used for entry 5, the waiting newcomer checked in the second half of the
    // loop.
    Template(60).gender = GENDER_FEMALE;
    gCharaTemplates[60].randomName = 1;
    struct Case {
        const char* name;
        const char* kept;
    };
    const Case cases[] = {
        {"ＡＢＣＤＥＦＧＨＩＪ", "ＡＢＣＤＥＦＧＨＩ"},  // 20 bytes: nine characters kept
        {"aＡＢＣＤＥＦＧＨＩＪ", "aＡＢＣＤＥＦＧＨ"},  // 21 bytes: the ninth would split
        {"ミラ", "ミラ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kept);
        Give(1, 50, 7, c.name);
        SetUpEntry1();
        const CharaRecord* rec = GetRosterChara(1);
        EXPECT_EQ(Name(rec->personalName), c.kept);
        EXPECT_EQ(rec->personalName[kCharaNameSize - 1], '\0');
        // A waiting newcomer keeps its scenario name in the header.
        AllocRoster();
        Live(kHeroRosterIndex, kHeroCharaType, GENDER_MALE, 1);
        // Placement 6 gives {3, 3} by the table above, the case whose real name is kept in
        // trueName while another is shown.
        Give(5, 60, 6, c.name);
        SetUpRoyalEntries();
        EXPECT_EQ(Name(GetRosterEntry(5)->trueName), c.kept);
    }
}

TEST_F(RosterGroups, StoryCharactersStartOld) {
    // Template 50 brings level 6 to entries 1 and 37; template 51 has level 0.
    Template(50).level = 6;
    Template(51);
    Give(1, 50, 7);
    Give(37, 50, 5);
    Give(38, 51, 5);  // template level 0: stays at 1
    SetUpEntry1();
    SetUpScenarioEntry(37);
    SetUpScenarioEntry(38);
    for (int entry : {1, 37, 38}) {
        const RosterEntry* e = GetRosterEntry(entry);
        // Every story character gets age 250, a birth time of −1 and party mark 2, whatever its
        // origin.
        EXPECT_EQ(e->chara.age, 250) << entry;
        EXPECT_EQ(e->chara.birthTime, -1) << entry;
        EXPECT_EQ(e->partyMark, 2) << entry;
    }
    EXPECT_EQ(GetRosterEntry(1)->origin, ROSTER_ORIGIN_ENTRY1);
    EXPECT_EQ(GetRosterEntry(37)->origin, ROSTER_ORIGIN_SCENARIO);
    EXPECT_EQ(GetRosterChara(1)->templ.level, 6);
    EXPECT_EQ(GetRosterChara(37)->templ.level, 6);
    EXPECT_EQ(GetRosterChara(38)->templ.level, 1);
    EXPECT_EQ(GetRosterEntry(37)->state, ROSTER_WAITING);
}

// A waiting newcomer shows a disguise until the tavern's story recognises it;
// then its own picture and name come back from the header.
TEST_F(RosterGroups, ADisguisedNewcomerGetsItsOwnLookBackOnActivation) {
    Template(60, "ヒメ").gender = GENDER_FEMALE;
    gCharaTemplates[60].appearance = 77;
    gCharaTemplates[60].randomName = 1;
    Template(61, "オウジ").gender = GENDER_MALE;
    gCharaTemplates[61].appearance = 88;
    gCharaTemplates[61].randomName = 1;
    // Entry 4 is set up with placement 7 so it has a name of its own, which entry 5's drawn name
    // must not start like.
    Give(4, 60, 7);
    Give(5, 60, 6);
    Give(7, 61, 6);
    Give(9, 60, 6);
    SetUpRoyalEntries();
    struct Case {
        int entry;
        uint16_t own;
    };
    for (const Case& c : {Case{5, 77}, Case{7, 88}, Case{9, 77}}) {
        SCOPED_TRACE(c.entry);
        RosterEntry* e = GetRosterEntry(c.entry);
        EXPECT_EQ(e->state, ROSTER_PENDING);
        EXPECT_EQ(e->trueAppearance, c.own);
        EXPECT_EQ(e->placeClass, 9);
        const uint16_t shown = e->chara.templ.appearance;
        // The disguise shown depends on the entry: 317 for entry 5, 1 or 316 for entry 7 and 2 for
        // entry 9.
        if (c.entry == 5) {
            EXPECT_EQ(shown, 317);
        } else if (c.entry == 7) {
            EXPECT_TRUE(shown == 1 || shown == 316) << shown;
        } else {
            EXPECT_EQ(shown, 2);
        }
        const std::string royalName = Name(e->trueName);
        EXPECT_NE(royalName, Name(e->chara.personalName));
        // Activation copies the true appearance and the true name back from the header into the
        // record.
        ActivatePendingRoster(c.entry);
        EXPECT_EQ(e->chara.templ.appearance, c.own);
        EXPECT_EQ(Name(e->chara.personalName), royalName);
    }
    // The princess of entry 5 never shares the first character of entry 4's name.
    EXPECT_NE(Name(GetRosterEntry(5)->trueName).substr(0, 2), Name(GetRosterChara(4)->personalName).substr(0, 2));
    // Entry 5's drawn name ends in the two bytes of the character 姫.
    EXPECT_EQ(Name(GetRosterEntry(5)->trueName).substr(Name(GetRosterEntry(5)->trueName).size() - 2), "姫");
}

// --- Home towns -------------------------------------------------------------------

class HomeTowns : public RosterGroups {
protected:
    // Towns 0-3: no tavern; a tavern changed by the story; a tavern with five
    // residents; a tavern with room.
    void SetUp() override {
        RosterGroups::SetUp();
        // Four towns, with flags only town 0 differs in; town 1 is then marked as changed by the
        // story.
        SetUpTestWorld({.towns = {"A", "B", "C", "D"}, .townFlags = {0x01, 0x10, 0x10, 0x10}});
        gWorld.towns[1].changed = 1;
        // Town 2 gets kTownResidentLimit residents from entries 2 onward, so it has no room.
        for (int entry = 2; entry < 2 + kTownResidentLimit; ++entry) Resident(entry, 2);
    }
    static void Resident(int entry, int town, int state = ROSTER_ACTIVE) {
        RosterEntry* e = GetRosterEntry(entry);
        e->state = static_cast<uint8_t>(state);
        e->locationKind = kRosterLocationTown;
        e->town = static_cast<uint8_t>(town);
    }
};

TEST_F(HomeTowns, AHomeTownHasATavernRoomAndNoStoryChange) {
    Resident(9, 2, ROSTER_TRAVEL);  // away: not counted
    EXPECT_EQ(CountTownResidents(2), kTownResidentLimit);
    EXPECT_EQ(TownHasRoom(2), 0);
    EXPECT_EQ(TownHasRoom(3), 1);
    // Town 3 is the only town that qualifies, so every seed must pick it and record it in entry
    // 15.
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        SRand(seed);
        EXPECT_EQ(PickHomeTown(15), 3);
        EXPECT_EQ(GetRosterEntry(15)->locationKind, kRosterLocationTown);
        EXPECT_EQ(GetRosterEntry(15)->town, 3);
    }
}

// With no town that qualifies the draws would never end: the least crowded
// town is taken instead, without a draw.
TEST_F(HomeTowns, WithoutATownThatQualifiesTheLeastCrowdedIsTakenWithoutADraw) {
    // With town 3's flags cleared no town qualifies; town 0 has one resident (entry 8), and towns
    // 1 and 3 have none, where the lower number, 1, wins.
    gWorld.towns[3].flags = 0;
    Resident(8, 0);
    SRand(99);
    EXPECT_EQ(PickHomeTown(15), 1);  // town 0 has one, town 1 none
    EXPECT_EQ(gGameRand.State(), 99u);
    // A world with no towns at all gives kRosterNone.
    SetUpTestWorld({});
    EXPECT_EQ(PickHomeTown(15), kRosterNone);
}

// Only heirs live in towns: the draw of the two first-town residents among
// entries 10-22 could never end, and is skipped.
TEST_F(HomeTowns, PlacingEndsWhenOnlyHeirsLiveInTowns) {
    // Entries 10 to 22 are put on the road, so none of them is a town resident to be drawn.
    for (int entry = 10; entry <= 22; ++entry) GetRosterEntry(entry)->locationKind = kRosterLocationRoad;
    for (int entry : {23, 24}) {
        // These two are town residents with no town yet; placing them gives town 3, the only town
        // with a tavern and room.
        Resident(entry, kRosterNone);
    }
    PlaceTownAdventurers();
    EXPECT_EQ(GetRosterEntry(23)->town, 3);
    EXPECT_EQ(GetRosterEntry(24)->town, 3);
}

TEST_F(HomeTowns, TwoTownAdventurersStartInTheFirstTown) {
    // All 13 of entries 10 to 22 need a town; town 2's residents are moved out and town 0 gets the
    // flag its siblings have, so there is room for all of them.
    for (int entry = 10; entry <= 22; ++entry) Resident(entry, kRosterNone);
    for (int entry = 2; entry < 2 + kTownResidentLimit; ++entry) GetRosterEntry(entry)->locationKind = 0;
    gWorld.towns[0].flags = 0x10;
    PlaceTownAdventurers();
    int inFirst = 0;
    for (int entry = 10; entry <= 22; ++entry) {
        const int town = GetRosterEntry(entry)->town;
        ASSERT_NE(town, kRosterNone);
        inFirst += town == 0;
        EXPECT_LE(CountTownResidents(town), kTownResidentLimit);
    }
    EXPECT_GE(inFirst, 1);
}

// --- Whole rosters --------------------------------------------------------------

// The sample data's templates and a generated world of a sample scenario.
class NewGameRoster : public EquipmentWorld {
protected:
    void SetUp() override {
        EquipmentWorld::SetUp();
        // The sample templates are copied into a newly allocated table, which TearDown frees.
        const std::vector<CharaTemplate> templates = BuildCharaTemplates();
        AllocCharaTemplates(&gCharaTemplates, kCharaTemplateCount);
        std::copy(templates.begin(), templates.end(), gCharaTemplates);
    }
    void TearDown() override {
        FreeCharaTemplates();
        FreeGeneratedWorlds();
        gScenario = Scenario{};
        EquipmentWorld::TearDown();
    }

    // The world of the request, then the roster of a player of that gender.
    bool Build(const WorldBuildRequest& request, int gender) {
        // Builds the sample world for the request, gives player 0 a name and a sex, then builds
        // the new game's tables at the request's difficulty.
        if (!BuildSample(request)) return false;
        StoreCp932Field(gPlayers[0].name, sizeof gPlayers[0].name, "ユウシャ");
        gPlayers[0].gender = static_cast<uint8_t>(gender);
        InitCharaTablesForNewGame(request.difficulty);
        return true;
    }

    // Converts a CP932 name field of kCharaNameSize bytes into UTF-8 for messages and sets.
    static std::string Text(const char* field) { return Cp932ToUtf8(Cp932FieldText(field, kCharaNameSize)); }

    // What every new roster keeps.
    void ExpectInvariants(int gender) {
        const RosterEntry* hero = GetRosterEntry(kHeroRosterIndex);
        EXPECT_EQ(hero->chara.templ.type, gender == GENDER_MALE ? kHeroCharaType : kHeroineCharaType);
        EXPECT_EQ(hero->chara.templ.level, 1);
        EXPECT_EQ(hero->partyMark, 1);
        EXPECT_EQ(hero->state, ROSTER_ACTIVE);
        EXPECT_EQ(hero->locationKind, kRosterNone);
        EXPECT_EQ(Cp932FieldText(hero->chara.personalName, kCharaNameSize), "ユウシャ");
        EXPECT_GE(hero->chara.age, 18);
        EXPECT_LE(hero->chara.age, 22);

        bool male = false, female = false;
        // Every one of entries 10 to 22 is active, and among those of type 213 both sexes must
        // appear.
        for (int entry = 10; entry <= 22; ++entry) {
            const CharaRecord& rec = GetRosterEntry(entry)->chara;
            EXPECT_EQ(GetRosterEntry(entry)->state, ROSTER_ACTIVE) << entry;
            if (rec.templ.type != 213) continue;
            male = male || rec.templ.gender == GENDER_MALE;
            female = female || rec.templ.gender == GENDER_FEMALE;
        }
        EXPECT_TRUE(male && female) << "entries 10-22 hold both sexes of type 213";

        const int towns = TotalTownCount();
        for (int entry = 10; entry < kRosterCount; ++entry) {
            const RosterEntry* e = GetRosterEntry(entry);
            // Only town residents up to entry 36 are checked: each town index is in range, has a
            // tavern, is unchanged by the story and has no more than the limit.
            if (e->locationKind != kRosterLocationTown || entry > 36) continue;
            ASSERT_LT(e->town, towns) << entry;
            const TownRecord* town = GetTownRecord(e->town);
            EXPECT_TRUE(town->flags & kTownFlagTavern) << entry << " in town " << int(e->town);
            EXPECT_EQ(town->changed, 0) << entry;
            EXPECT_LE(CountTownResidents(e->town), kTownResidentLimit) << "town " << int(e->town);
        }

        std::set<std::string> names;
        for (int entry = 0; entry < kRosterCount; ++entry) {
            const RosterEntry* e = GetRosterEntry(entry);
            if (e->state == ROSTER_EMPTY) continue;
            // An entry's affinity with itself is always 0.
            EXPECT_EQ(e->chara.affinity[entry], 0) << entry;
            // Random names drawn for entries 10 to 22 are unique among them, and the next loop
            // checks that no other entry uses one of them.
            if (entry >= 10 && entry <= 22 && e->chara.templ.randomName) {
                EXPECT_TRUE(names.insert(Text(e->chara.personalName)).second)
                    << "entry " << entry << " repeats " << Text(e->chara.personalName);
            }
        }
        for (int entry = 0; entry < kRosterCount; ++entry) {
            const RosterEntry* e = GetRosterEntry(entry);
            if (e->state == ROSTER_EMPTY || (entry >= 10 && entry <= 22)) continue;
            EXPECT_EQ(names.count(Text(e->chara.personalName)), 0u) << "entry " << entry;
        }

        // Royal names drawn for entries 5, 6 and 8 differ in their first
        // character from those of 4, 3 and 7.
        for (auto [entry, other] : {std::pair{5, 4}, std::pair{6, 3}, std::pair{8, 7}}) {
            if (gScenario.roster[ScenarioCharaOfEntry(entry)].nameGiven) continue;
            const RosterEntry* e = GetRosterEntry(entry);
            const RosterEntry* o = GetRosterEntry(other);
            if (e->state == ROSTER_EMPTY || o->state == ROSTER_EMPTY || !e->chara.templ.randomName) continue;
            // With sub-state 3 the name shown is a disguise, so the real name in trueName is
            // compared instead.
            const char* mine = e->subState == 3 ? e->trueName : e->chara.personalName;
            const char* theirs = o->subState == 3 ? o->trueName : o->chara.personalName;
            // The first character is compared as the first two bytes, one double-byte character.
            EXPECT_FALSE(mine[0] == theirs[0] && mine[1] == theirs[1]) << entry;
        }
        // Entries 23 to 34 stay empty when no heirs were built.
        for (int entry = 23; entry <= 34; ++entry) EXPECT_EQ(GetRosterEntry(entry)->state, ROSTER_EMPTY) << entry;
    }
};

TEST_F(NewGameRoster, EveryCodeGivesARosterThatKeepsTheInvariants) {
    // The codes come from a generator with a fixed seed, so the sweep is the same each run;
    // scenario, difficulty and gender cycle with n.
    GameRand codes(4242);
    for (int n = 0; n < kSweepCodes; ++n) {
        const WorldBuildRequest request = SweepRequest(n % 3, 1 + n % 3, codes);
        const int gender = n % 2 ? GENDER_FEMALE : GENDER_MALE;
        SCOPED_TRACE(RequestText(request) + " gender " + std::to_string(gender));
        ASSERT_TRUE(Build(request, gender));
        ExpectInvariants(gender);
        // Stops at the first failing code so that one fault does not repeat through the whole
        // sweep.
        if (HasFailure()) return;
    }
}

TEST_F(NewGameRoster, TheSameSeedsGiveTheSameRosterByteForByte) {
    const WorldBuildRequest request = Request(1, 2, "1357924680");
    ASSERT_TRUE(Build(request, GENDER_FEMALE));
    // A raw copy of the whole roster, to be compared byte for byte after the second build.
    const std::vector<uint8_t> first(reinterpret_cast<const uint8_t*>(gRoster.entries.get()),
                                     reinterpret_cast<const uint8_t*>(gRoster.entries.get()) + kRosterByteSize);
    const uint32_t state = gGameRand.State();
    const uint32_t serials = gCharaSerialCounter;
    // The second build from the same request must give the same roster bytes, the same generator
    // state and the same serial counter, so no state from the first build carries over.
    ASSERT_TRUE(Build(request, GENDER_FEMALE));
    EXPECT_EQ(0, std::memcmp(first.data(), gRoster.entries.get(), kRosterByteSize));
    EXPECT_EQ(gGameRand.State(), state);
    EXPECT_EQ(gCharaSerialCounter, serials);
}

// A game begun from the command line before any player was made, or by a
// tool, has a free player record: the hero goes by its kind's name and is
// of the sex its scenario is written for (the head byte 1 for a heroine),
// as the title offers the scenario to no other player.
TEST_F(NewGameRoster, AHeroWithoutAPlayerGoesByItsKindsNameAndTheScenariosSex) {
    const struct {
        WorldBuildRequest request;
        uint8_t heroGender;
        uint16_t type;
    } cases[] = {
        {Request(0, 3, "3816259047"), 0, kHeroCharaType},
        {Request(1, 2, "1357924680"), 1, kHeroineCharaType},
        {Request(2, 2, "4242424242"), 0, kHeroCharaType},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request.scenario);
        ASSERT_TRUE(BuildSample(c.request));
        EXPECT_EQ(gScenario.heroGender, c.heroGender);
        // Clearing player 0 after the world is built leaves no name or sex for the hero to take.
        gPlayers[0] = PlayerRecord{};
        InitCharaTablesForNewGame(c.request.difficulty);
        const CharaRecord* hero = GetRosterChara(kHeroRosterIndex);
        EXPECT_EQ(hero->templ.type, c.type);
        EXPECT_EQ(Cp932FieldText(hero->personalName, kCharaNameSize), "ダーナの勇者");
    }
}

// Every new game's encyclopedia starts empty, or full at difficulty 1.
TEST_F(NewGameRoster, TheEncyclopediaBitsStartFullOnlyAtDifficulty1) {
    for (int difficulty : {1, 2, 3}) {
        ASSERT_TRUE(Build(Request(0, difficulty, "0123456789"), GENDER_MALE));
        ASSERT_NE(gGameZukanBits.bits, nullptr);
        // 400 bits are kept in 51 bytes, one more than 400 / 8 = 50.
        EXPECT_EQ(gGameZukanBits.count, 400u);
        EXPECT_EQ(gGameZukanBits.byteSize, 51u);
        for (uint32_t i = 0; i < gGameZukanBits.byteSize; ++i)
            EXPECT_EQ(gGameZukanBits.bits[i], difficulty == 1 ? 0xFF : 0x00) << difficulty;
        EXPECT_EQ(gEncounterOnceFlags.bits.size(), 50u);
    }
}

// A Dana kind that can only come out male never gives both sexes: the pass
// is not made again for ever.
TEST_F(NewGameRoster, TownAdventurersEndWhenTheDanaKindHasOneSex) {
    // Template 213 is forced male, so both sexes can never appear among entries 10 to 22; the
    // build must still finish with all of them active.
    gCharaTemplates[213].gender = GENDER_MALE;
    ASSERT_TRUE(Build(Request(2, 2, "4242424242"), GENDER_MALE));
    for (int entry = 10; entry <= 22; ++entry) EXPECT_EQ(GetRosterEntry(entry)->state, ROSTER_ACTIVE);
}

// Heirs built before the roster fill entries 23-26 in a whole new game.
TEST_F(NewGameRoster, HeirsOfAnImportJoinTheNewGame) {
    std::vector<ImportedCharaRecord> records(kImportedCharaCount);
    uint8_t outcomes[kImportedFlagsSize] = {};
    uint8_t selection[kImportedSelectionSize];
    // Unused selection bytes are 0xFF; the picks at offset 4 are records 12, 13 and 14, ended by
    // 0xFFFF.
    std::memset(selection, 0xFF, sizeof selection);
    for (int i : {12, 13, 14}) {
        ImportedCharaRecord& r = records[static_cast<size_t>(i)];
        // Each picked record gets state 4 in its header, a kind copied from template 256 and three
        // empty spell slots.
        r.header[kImportedStateOffset] = 4;
        std::memcpy(r.chara.kind, &gCharaTemplates[256], kImportedKindBlockSize);
        StoreCp932Field(r.chara.personalName, kCharaNameSize, "ツグモノ");
        r.chara.spellSlots[0] = r.chara.spellSlots[1] = r.chara.spellSlots[2] = -1;
    }
    const int32_t picks[4] = {12, 13, 14, 0xFFFF};
    std::memcpy(selection + 4, picks, sizeof picks);
    // Three heirs are built, one for each pick before the 0xFFFF end mark.
    ASSERT_EQ(BuildHeirRecords(HeirImport{outcomes, records, selection}), 3);
    ASSERT_TRUE(Build(Request(0, 2, "0123456789"), GENDER_MALE));
    for (int entry : {23, 24, 25}) {
        const RosterEntry* e = GetRosterEntry(entry);
        EXPECT_EQ(e->state, ROSTER_ACTIVE) << entry;
        EXPECT_EQ(Cp932FieldText(e->chara.personalName, kCharaNameSize), "ツグモノ");
        EXPECT_LT(e->town, TotalTownCount()) << entry;
    }
    EXPECT_EQ(GetRosterEntry(26)->state, ROSTER_EMPTY);
    // The heirs are used up when they join, so none are left afterwards.
    EXPECT_EQ(GetHeirCount(), 0);
}

// One roster as text, locked so that a change to the order of the draws
// shows. Regenerate on purpose with VM5_REGENERATE_GOLDEN=1.
TEST_F(NewGameRoster, ARosterMatchesItsGoldenDump) {
    ASSERT_TRUE(Build(Request(0, 1, "0123456789"), GENDER_MALE));
    std::ostringstream dump;
    for (int entry = 0; entry < kRosterCount; ++entry) {
        const RosterEntry* e = GetRosterEntry(entry);
        const CharaRecord& r = e->chara;
        char line[200];
        // Each line is at most 200 bytes; snprintf cuts a longer one, and the names are appended
        // after it.
        std::snprintf(line, sizeof line,
                      "%2d state %d/%-2d origin %d loc %3d town %3d class %3d/%3d serial %2d type %3d look %3d "
                      "gender %d level %2d age %3d known %d birth %6d traits %02x/%02x hp %3d mp %3d exp %6d ",
                      entry, e->state, e->subState, e->origin, e->locationKind, e->town, e->destination,
                      e->placeClass, static_cast<int>(r.serial), static_cast<int>(r.templ.type),
                      static_cast<int>(r.templ.appearance), r.templ.gender, r.templ.level, r.age, r.ageKnown,
                      static_cast<int>(r.birthTime), r.templ.traits, r.templ.battleFlags,
                      static_cast<int>(r.baseStats[STAT_MAX_HP]), static_cast<int>(r.baseStats[STAT_MAX_MP]),
                      static_cast<int>(r.exp));
        dump << line << Text(r.personalName) << " / " << Text(e->trueName) << "\n";
    }
    // The generator's final state goes into the dump as well, so a change in the number of draws
    // shows even where every roster field matches.
    dump << "random state " << gGameRand.State() << "\n";
    // ExpectGoldenText compares the dump with the stored file.
    ExpectGoldenText(std::string(VM5_GOLDEN_DIR) + "/roster_sina0_d1_0123456789.txt", dump.str());
}

}  // namespace
