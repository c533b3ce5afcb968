// A game root with a running game whose records fill every part of a save
// slot, for the save and load tests.
#pragma once

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "events/event_records.h"
#include "field/enemy_groups.h"
#include "gamedata/chara.h"
#include "gamedata/dungeon_keys.h"
#include "gamedata/item_instances.h"
#include "gamedata/item_lists.h"
#include "gamedata/party.h"
#include "gamedata/rand_msg.h"
#include "gamedata/roster.h"
#include "meta/chronicle.h"
#include "meta/slot_parts.h"
#include "meta_test_fixture.h"
#include "platform/cp932.h"
#include "worldgen/encounter_table.h"
#include "worldgen/event_table.h"
#include "worldgen/kingdoms.h"
#include "worldgen/letters.h"
#include "worldgen/place_records.h"
#include "worldgen/scenario.h"
#include "worldgen/world_map.h"

// Fixture for the save and load tests: SetUp and TearDown wrap every test in ResetGame,
// FillGame(seed) puts a distinct running game into every global a slot part carries, and GameImage
// and SlotOnDisk give the parts, in kSlotParts order, from memory and from disk so a test can
// compare them.
class SlotTest : public GameRootTest {
protected:
    void SetUp() override {
        GameRootTest::SetUp();
        // ResetGame runs after the base set-up, so each test starts from the empty game whatever
        // an earlier test left in the globals.
        ResetGame();
        // A read-only table of the whole run: the side events name its records.
        AllocEventTable(&gEventTable, kEventRecordCount);
    }

    void TearDown() override {
        // The game records are cleared before the event table is freed, so no record still names a
        // table record once the table is gone.
        ResetGame();
        FreeEventTable(&gEventTable);
        GameRootTest::TearDown();
    }

    // No game: every record empty, every block part at its initial image.
    void ResetGame() {
        // Every global that FillGame or FillWorld writes is returned here to its empty or
        // value-initialised state.
        FreeRoster();
        ClearPartyRecord();
        ClearItemInstances();
        ClearItemList(&gBag);
        ClearItemList(&gStoredItems);
        ResetHeardLog();
        ResetSlotBlocks();
        // The bits point into this fixture's zukan_ after FillGame; dropping the pointer leaves no
        // global pointing into the fixture's vector.
        gGameZukanBits.bits = nullptr;
        gCurrentWorld = 0;
        gCharaSerialCounter = 0;
        FreeWorldMaps();
        gWorld = WorldRecord{};
        FreeItemWorld();
        FreeEncounterOnceFlags();
        FreeKeyTables();
        gWorldPlan = WorldPlan{};
        gScenarioBlock = ScenarioBlock{};
        FreeScenario();
        gEnemyGroups.clear();
        gCurrentEnemyGroup = 0;
        gLetterBook = LetterBook{};
    }

    template <typename T>
    static void Pattern(T* record, int seed) {
        // Overwrites every byte of *record, so it suits only plain records; callers then set the
        // fields that must hold meaningful values.
        auto* bytes = reinterpret_cast<uint8_t*>(record);
        // Byte i gets (i*3 + seed*17 + 7) mod 256; for seed 1, bytes 0 and 1 are 24 and 27, so
        // each seed gives a different image.
        for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<uint8_t>(i * 3 + seed * 17 + 7);
    }

    // A small built world: four maps, dungeons with floors and links, towns
    // with maps, the world's item lists and once-flags, the plan, the
    // scenario block and event tables, the event records and two groups.
    void FillWorld(int seed) {
        for (int w = 0; w < kWorldCount; ++w) {
            WorldMap map;
            Pattern(&map.rec, seed + w);
            // The cell count depends on world and seed: for seed 0, worlds 0, 1 and 2 get 20, 30
            // and 40 cells.
            AllocateWorldCells(&map, 20 + 10 * ((w + seed) % 3));
            AllocateRegionCells(&map);
            // Terrain i%90 + seed makes cell contents differ between cells and between seeds.
            for (size_t i = 0; i < map.cells.size(); ++i) map.cells[i].terrain = static_cast<int32_t>(i % 90 + seed);
            for (size_t i = 0; i < map.regions.size(); ++i) map.regions[i].placeNumber = static_cast<int32_t>(i + w);
            PutWorldMapSlot(w, std::move(map));
        }
        // Resetting first keeps a second FillWorld from appending to the vectors of the first.
        gWorld = WorldRecord{};
        Pattern(&gWorld.head, seed);
        for (int d = 0; d < 3; ++d) {
            DungeonRecord rec;
            Pattern(&rec, seed + d);
            DungeonBody body;
            // Dungeons 0, 1 and 2 get 3, 4 and 0 built floors.
            const int floors = d == 2 ? 0 : 3 + d;  // the last not built yet
            // A dungeon with no built floors still records 4 floors, while its floorBytes is 0 and
            // its body holds no floors or links.
            rec.floorCount = floors ? floors : 4;
            rec.floorBytes = floors * static_cast<int32_t>(sizeof(DungeonFloor));
            for (int f = 0; f < floors; ++f) {
                DungeonFloorData floor;
                Pattern(&floor.rec, seed + f);
                floor.rec.width = 20;
                floor.rec.height = 20 + f;
                floor.rec.cellCount = 20 * (20 + f);
                // Each cell takes 24 bytes: floor 1 has 20*21 = 420 cells and 10080 cell bytes.
                floor.rec.cellBytes = floor.rec.cellCount * 24;
                // The cell vector is sized to match cellCount, so the record and the data agree.
                floor.cells.resize(static_cast<size_t>(20 * (20 + f)));
                for (size_t i = 0; i < floor.cells.size(); ++i) floor.cells[i].code = static_cast<int32_t>(i % 97);
                body.floors.push_back(std::move(floor));
            }
            // Only built dungeons get 50 links of each kind; link 11 is then marked 16+d so the
            // links are not all default.
            body.links1.resize(floors ? 50 : 0);
            body.links2.resize(floors ? 50 : 0);
            if (floors) body.links1[11].type = 16 + d;
            // The capacities follow the vector sizes: 50 for a built dungeon, 0 for the last one.
            rec.links1Capacity = static_cast<int32_t>(body.links1.size());
            rec.links2Capacity = static_cast<int32_t>(body.links2.size());
            // Dungeons and bodies are pushed together, so index d names the same dungeon in both
            // vectors.
            gWorld.dungeons.push_back(rec);
            gWorld.bodies.push_back(std::move(body));
        }
        for (int t = 0; t < 2; ++t) {
            TownRecord rec;
            Pattern(&rec, seed + t);
            std::vector<TownCell> cells;
            // Town 0 gets a 24 by 18 map of 432 cells; town 1 gets an empty one.
            rec.mapWidth = t ? 0 : 24;
            rec.mapHeight = t ? 0 : 18;
            rec.mapCellCount = rec.mapWidth * rec.mapHeight;
            cells.resize(static_cast<size_t>(static_cast<int32_t>(rec.mapCellCount)));
            for (size_t i = 0; i < cells.size(); ++i) cells[i].code = static_cast<int32_t>(i % 3);
            gWorld.towns.push_back(rec);
            gWorld.townCells.push_back(std::move(cells));
        }
        // Pattern at the head left these counts patterned; they are set to the three dungeons and
        // two towns built above.
        gWorld.head.dungeonCount = 3;
        gWorld.head.townCount = 2;
        // These floor counts match the built floors of the three dungeons.
        const int floorCounts[] = {3, 4, 0};
        AllocItemWorldLists(2, floorCounts);
        // Indices stay within what was built: i%2 picks a town, i%4 a floor of dungeon 1 (4
        // floors) and i%3 a floor of dungeon 0 (3 floors); the item numbers keep every list
        // distinct.
        for (int i = 0; i < 3 + seed; ++i) {
            AddTownTreasureItem(i % 2, 100 + i);
            AddFloorTreasureItem(1, i % 4, 200 + i);
            AddPlaceDropItem(i % kPlaceLevelCount, 300 + i);
            AddFloorDropItem(0, i % 3, 400 + i);
            AddTownStockItem(i % 2, 500 + i);
            AddTownStockItem2(1, 600 + i);
        }
        SetTownTreasurePosition(1, 7, 9);
        SetFloorTreasurePosition(0, 2, 11, 13);
        ResetEncounterOnceFlags();
        // The flag and the counter follow the seed, so two seeds save different once-flags.
        SetEncounterOnceFlag(17 + seed);
        gEncounterOnceFlags.counter1 = seed;
        Pattern(&gWorldPlan, seed);
        // The plan's place counts: the three dungeons (the last the final
        // one) and the two towns above.
        for (int w = 0; w < kWorldCount; ++w) {
            gWorldPlan.worlds[w].dungeonCount = w < 2 ? 1 : 0;
            gWorldPlan.worlds[w].townCount = w < 2 ? 1 : 0;
        }
        Pattern(&gScenarioBlock, seed);
        FillKeys(seed);

        gScenarioSummary = ScenarioEvents{};
        gScenarioSummary.ints[0] = 1;
        // Only every third event list (k = 0, 3, 6, ...) gets a group, so empty and filled lists
        // sit side by side.
        for (int k = 0; k < kScenarioEventListCount; k += 3) {
            SinaGroup group;
            group.startChance = static_cast<uint16_t>(100 + k);
            group.int3 = seed;
            for (int n = 0; n < 2; ++n) {
                SinaEventEntry step;
                Pattern(&step.fields, seed + n);
                // The script keeps an explicit trailing NUL byte inside the string, so the stored
                // length includes it; script2 is empty on the first step.
                step.script1 = std::string("\\msg 北の森へ") + std::string(1, '\0');
                step.script2 = n ? std::string("end") + std::string(1, '\0') : std::string();
                group.steps.push_back(step);
            }
            gScenarioSummary.lists[k].push_back(group);
        }
        // Two evidence entries are made, and only the first is named.
        gScenarioSummary.evidence.resize(2);
        StoreCp932Field(gScenarioSummary.evidence[0].name, 24, "王家の護符");

        // The event records are reset before slot fields are set, so only the fields below differ
        // from the reset state.
        ResetEventRecords();
        gSideEventSlots[1].eventNumber = 40 + seed;
        gSideEventSlots[1].state = 2;
        gSideEventSlots[1].people.held[0].refId = 9;
        gSideEventSlots[1].people.held[0].step = 2;
        gSideEventSlots[1].people.held[0].actor = 1;
        gSideEventSlots[1].people.held[0].record.serial = 4242 + seed;
        // The used side-event list names the same event number as slot 1.
        gUsedSideEvents[0] = 40 + seed;
        gSideEventHeroLevel = static_cast<uint8_t>(seed);
        gEventSlots[3].people.held[2].refId = 10;
        gEventSlots[3].people.held[2].step = 5;
        gEventSlots[3].people.held[2].actor = 3;
        gEventSlots[3].people.held[2].record.serial = 777 + seed;
        gEventSlots[3].bankE[4] = seed;
        gEpilogueTextNumber = static_cast<uint8_t>(seed);
        gEvidenceStates[3] = 1;
        gStoryState.sageState = 2 + seed % 3;
        gStoryQuest.type = static_cast<uint8_t>(1 + seed % 6);
        // The guest registrations repeat the event, step, actor and record of the held people set
        // above, so the registry and the slots agree.
        RegisterSideEventGuest(static_cast<uint32_t>(40 + seed), 2, 1, &gSideEventSlots[1].people.held[0].record);
        RegisterEventGuest(3, 5, 3, &gEventSlots[3].people.held[2].record);

        gEnemyGroups.clear();
        for (int g = 0; g < 2; ++g) {
            EnemyGroup group;
            Pattern(&group, seed + g);
            // Member counts 1 and 2 replace the patterned values; gCurrentEnemyGroup 1 then picks
            // the second group.
            group.memberCount = static_cast<uint32_t>(g + 1);
            gEnemyGroups.push_back(group);
        }
        gCurrentEnemyGroup = 1;
    }

    // Three keys and their locks, two of them held (08c).
    static void FillKeys(int seed) {
        KeyTables t;
        for (int k = 0; k < 3; ++k) {
            KeyRecord key;
            Pattern(&key, seed + k);
            // Key k gets id k and lock k opens it, so each lock names an existing key.
            key.id = static_cast<uint16_t>(k);
            StoreCp932Field(key.name, kKeyNameFieldSize, k ? "古い鉄" : "銀");
            t.keys.push_back(key);
            LockRecord lock;
            Pattern(&lock, seed + k);
            lock.key = static_cast<uint16_t>(k);
            t.locks.push_back(lock);
        }
        // Key 2 and key seed%2 are held: {2, 0} for even seeds and {2, 1} for odd ones, two
        // distinct keys either way.
        t.held = {2, static_cast<uint16_t>(seed % 2)};
        ApplyKeyTables(std::move(t));
    }

    // The calendar and the options of the game record within their ranges,
    // as a load wants them; the rest of the head as it is.
    static void SetPlayableHead() {
        gGame.dayLength = kDayLength;
        gGame.monthsPerYear = 12;
        gGame.daysPerMonth = 25;
        gGame.startMonth = 3;
        gGame.startDay = 7;
        gGame.startDoubleMonth = 5;
        gGame.month = 4;
        gGame.day = 1;
        gGame.doubleMonth = 5;
        gGame.phase = 1;
        // Months 0 to 11 get colours 0, 2, ... 22; the thirteenth entry holds kNoMonthColour,
        // matching the 12 months set above.
        for (int m = 0; m < 13; ++m) gGame.monthColours[m] = static_cast<uint8_t>(m < 12 ? 2 * m : kNoMonthColour);
        gGame.secondColour = 1;
        gGame.eraNameEnd = 0;
        std::memset(gGame.monthText, 0, sizeof gGame.monthText);
        SetPlayableOptions();
    }

    // The options within their settings.
    static void SetPlayableOptions() {
        gGame.animationSpeed = 2;
        gGame.messageSpeed = 3;
        gGame.battleMessageSpeed = 0;
        gGame.musicVolumeStep = 4;
        gGame.effectVolumeStep = 1;
        gGame.inputMode = 2;
        gGame.movementSpeed = 4;
        gGame.cursorSpeed = 1;
        gGame.musicChoice = 2;
    }

    // A game in progress, different for every seed, in every record a slot
    // part carries.
    void FillGame(int seed) {
        auto* head = reinterpret_cast<uint8_t*>(&gGame);
        // The whole head is patterned first, and the calendar and options are fixed afterwards;
        // the other head bytes, world slots and seeds included, keep the per-seed pattern.
        for (size_t i = 0; i < sizeof gGame; ++i) head[i] = static_cast<uint8_t>(i * 7 + seed * 31 + 1);
        SetPlayableHead();
        gGame.player = 1;
        gGame.saveSlot = 2;
        gGame.autoSave = 1;
        gGame.year = static_cast<uint16_t>(300 + seed);
        gGame.month = 4;
        // This overrides the day 1 set by SetPlayableHead, so the day differs by seed.
        gGame.day = static_cast<uint16_t>(1 + seed);
        StoreCp932Field(gGame.eraName, sizeof gGame.eraName, "アル");
        StoreCp932Field(gGame.monthText, sizeof gGame.monthText, "青の月");

        AllocRoster();
        for (int i = 0; i < kRosterCount; ++i) {
            RosterEntry* entry = GetRosterEntry(i);
            // The state is 1 to 7 and never 0, the serial 1000*seed + i and the level 1 to 40, so
            // every roster entry is in use and differs per seed.
            entry->state = static_cast<uint8_t>(1 + (i + seed) % 7);
            entry->chara.serial = 1000 * seed + i;
            entry->chara.templ.level = static_cast<uint8_t>(1 + (i + seed) % 40);
        }
        StoreCp932Field(GetRosterChara(0)->personalName, kCharaNameSize, "レオン");
        GetRosterChara(0)->templ.gender = GENDER_MALE;  // as every game's hero is
        StoreCp932Field(GetRosterChara(5)->personalName, kCharaNameSize, "ミラ");
        gCharaSerialCounter = static_cast<uint32_t>(500 + seed);

        ResetParty();
        gParty.gold = static_cast<uint32_t>(1234 + seed);
        AddPartyMember(0, 0);
        // The second member comes from roster entries 3 to 7, and the registered reference from 7
        // to 9; the guest copies are built after both.
        AddPartyMember(1, 3 + seed % 5);
        RegisterRosterRef(7 + seed % 3);
        BuildGuestCopies();

        ClearItemInstances();
        for (int i = 0; i < 40 + seed; ++i) CreateItemInstance(1 + i % 6, i * 3 + seed, 32, i % 4);
        ClearItemList(&gBag);
        ClearItemList(&gStoredItems);
        // For seed 1 the bag holds 11 items numbered 0, 2, ... 20 and storage holds 6 items
        // numbered 1, 3, ... 11.
        for (int i = 0; i < 10 + seed; ++i) AddBagItem(i * 2);
        for (int i = 0; i < 5 + seed; ++i) AddStoredItem(i * 2 + 1);

        // zukan_ owns the bytes the global points at; assign may move them, so the pointer is set
        // again right after.
        zukan_.assign(kZukanByteSize, 0);
        for (size_t i = 0; i < zukan_.size(); ++i) zukan_[i] = static_cast<uint8_t>(i * 11 + seed);
        gGameZukanBits.bits = zukan_.data();

        // The field state is patterned, then the kind and the three positions are set to the
        // values a load accepts.
        for (size_t i = 0; i < sizeof gFieldState; ++i)
            reinterpret_cast<uint8_t*>(&gFieldState)[i] = static_cast<uint8_t>(i + seed);
        // The party stands on the overland map: a load refuses no kind of
        // field and a place off its map.
        gFieldState.fieldKind = FIELD_OVERLAND;
        gFieldState.overlandX = 10 + seed;
        gFieldState.overlandY = 11 + seed;
        gFieldState.townX = 3 + seed;
        gFieldState.townY = 4 + seed;
        gFieldState.dungeonX = 5 + seed;
        gFieldState.dungeonY = 6 + seed;
        // The game saves while a scene runs: no scene request is pending.
        gGameMode = MODE_NONE;
        gCurrentScene = SCENE_FIELD;
        gGameOverFlag = 0;
        // The current world cycles with the seed over the world slots.
        gCurrentWorld = seed % kWorldSlotCount;
        FillWorld(seed);
        // The name goes into the world slot before CopyWorldMapFromSlot, so the copied current map
        // carries it.
        char* worldName = reinterpret_cast<char*>(gGame.worldMapSlots[gCurrentWorld] + 25);
        StoreCp932Field(worldName, 21, seed % 2 ? "ガルディア" : "エルシオン");
        CopyWorldMapFromSlot(gCurrentWorld);

        gLetterBook = LetterBook{};
        // The calls below act on ids 10*seed, 10*seed+1 and 10*seed+2, which needs at least three
        // letters; 3+seed are made, each of these three left in a different state.
        gLetterBook.nextId = 10 * seed;
        for (int i = 0; i < 3 + seed; ++i) CreateLetter(2000 + i, "レオン", "ミラ", "様", "北の森で待っています。");
        KeepLetter(10 * seed);
        SendLetter(10 * seed + 1, 3 + seed);
        MarkLetterArrived(10 * seed + 2);

        ResetHeardLog();
        for (int i = 0; i < 3 + seed; ++i) AddHeardMessage(i, 5 + i % 3, "「北の森で青い火を見たそうだ。」");
        // Unless the test gave the slot an entry of its own.
        const SlotDirEntry& entry = gSlotDirectory[gGame.player * kSlotsPerPlayer + gGame.saveSlot];
        // An all-zero entry counts as unset as well, so only an entry a test filled itself stops
        // the listing.
        static constexpr SlotDirEntry kUnset{};
        if (IsSlotDirEntryEmpty(entry) || std::memcmp(&entry, &kUnset, sizeof entry) == 0) ListRunningGame();
    }

    // The slot list's entry of the running game in its slot, as a new game
    // fills it: the game's code (each seed 0-99), a difficulty, level 1.
    // The slot's own copy is written only for a game its entry holds.
    static void ListRunningGame() {
        // The hero, as every game has one.
        if (!gRoster.entries) AllocRoster();
        CharaRecord* hero = GetRosterChara(kHeroRosterIndex);
        // A name a test already gave the hero is kept; only an empty name gets the default.
        if (hero->personalName[0] == '\0') StoreCp932Field(hero->personalName, kCharaNameSize, "レオン");
        hero->templ.gender = GENDER_MALE;
        if (hero->templ.level == 0) hero->templ.level = 1;
        // The patterned head can hold seeds up to 255; mod 100 keeps each one in 0-99 (231 becomes
        // 31) before the entry copies them.
        for (uint8_t& seed : gGame.worldSeeds) seed = static_cast<uint8_t>(seed % 100);
        const int player = gGame.player, slot = gGame.saveSlot;
        // Clearing first leaves no bytes of an earlier entry beside the new seeds, difficulty and
        // level.
        ClearSlotDirEntry(player, slot);
        SlotDirEntry& entry = gSlotDirectory[player * kSlotsPerPlayer + slot];
        std::memcpy(entry.seeds, gGame.worldSeeds, sizeof entry.seeds);
        entry.difficulty = 2;
        entry.level = 1;
    }

    // What every part's writer gives for the running game.
    static std::vector<std::vector<uint8_t>> GameImage() {
        // Each part's writer runs against memory without touching disk, in kSlotParts order, so
        // the result lines up with SlotOnDisk.
        std::vector<std::vector<uint8_t>> image;
        for (const SlotPart& part : kSlotParts) {
            ByteWriter out;
            part.write(&out);
            image.push_back(out.Bytes());
        }
        return image;
    }

    std::string PartOnDisk(int player, int slot, const char* suffix) const {
        std::string path = SlotPartPath(player, slot, suffix);
        // The first backslash of the slot path is turned into a slash before OnDisk places the
        // path under the test root.
        path[path.find('\\')] = '/';
        return OnDisk(path);
    }

    std::vector<uint8_t> Part(int player, int slot, const char* suffix) const {
        return ReadFileBytes(PartOnDisk(player, slot, suffix));
    }

    std::vector<std::vector<uint8_t>> SlotOnDisk(int player, int slot) const {
        std::vector<std::vector<uint8_t>> parts;
        // The parts are read in kSlotParts order, matching GameImage index for index.
        for (const SlotPart& part : kSlotParts) parts.push_back(Part(player, slot, part.suffix));
        return parts;
    }

    // The names in the save folder, sorted.
    std::vector<std::string> SaveFolderNames() const {
        std::vector<std::string> names;
        // With an error code, a missing save folder gives an empty list instead of an exception.
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(OnDisk("save"), ignored))
            names.push_back(entry.path().filename().string());
        // Sorting makes the list independent of the directory's iteration order.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Holds the bytes gGameZukanBits.bits points at after FillGame; it lives as long as the
    // fixture.
    std::vector<uint8_t> zukan_;
};
