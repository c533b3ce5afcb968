// The parts of the built world: the overland maps (03c), the world record
// with its dungeons, floors and towns (04c), the item lists of towns, floors
// and places (10c-12c), the encounter once-flags (15c), the world plan (23c),
// the scenario block (25c) and the scenario's event tables (26c).
//
// Byte-size words are written from the arrays that follow them, so a part
// always agrees with itself; a reader takes the word back into its record.
#include <cstddef>
#include <cstring>
#include <string>
#include <utility>

#include "meta/slot_part_codecs.h"

namespace {

// The array of a counted record in the part's bytes.
template <typename T>
void WriteArray(ByteWriter* out, const std::vector<T>& items) {
    // Nothing is written for an empty vector, so data() of an empty vector never reaches
    // WriteBytes. The byte count is size times sizeof(T), the same figure ByteSize gives.
    if (!items.empty()) out->WriteBytes(items.data(), items.size() * sizeof(T));
}

// Gives the byte-size word that goes before an array, and ReadArray divides it back by sizeof(T):
// 3 records of 8 bytes are written as 24.
template <typename T>
int32_t ByteSize(const std::vector<T>& items) {
    return static_cast<int32_t>(items.size() * sizeof(T));
}

// Reads `bytes` bytes as records of T into *items; 0 when the size is not a
// whole number of records, is beyond `maxCount` records, or runs past the end.
template <typename T>
bool ReadArray(ByteReader* in, int32_t bytes, uint32_t maxCount, std::vector<T>* items) {
    // Negative words, and sizes that are not whole records, are refused before any allocation:
    // with 8-byte records, 24 gives 3 and 25 fails.
    if (bytes < 0 || static_cast<size_t>(bytes) % sizeof(T) != 0) return false;
    const size_t count = static_cast<size_t>(bytes) / sizeof(T);
    // Both caps are checked before resize, so a damaged size word cannot cause a large allocation.
    // The records must also fit in the bytes the reader has left.
    if (count > maxCount || static_cast<size_t>(bytes) > in->Remaining()) return false;
    items->resize(count);
    // A zero count reads nothing and succeeds, leaving *items empty.
    return count == 0 || in->ReadBytes(items->data(), static_cast<size_t>(bytes));
}

// Sides of 0 pass, so a 0 by 0 map with no cells is accepted.
bool IsSide(int32_t v) { return v >= 0 && v <= kMaxSavedMapSide; }

// A count word that must fit the caps and, at minBytes per element, the
// bytes left.
bool ReadCountWord(ByteReader* in, uint32_t maxCount, size_t minBytes, uint32_t* count) {
    const int32_t value = in->ReadI32();
    // The word is signed in the part, and a negative value is refused before the cast, so it
    // cannot wrap into a large unsigned count.
    if (!in->Ok() || value < 0 || static_cast<uint32_t>(value) > maxCount) return false;
    // Each counted element takes at least minBytes. With 100 bytes left and minBytes 12, at most 8
    // elements pass, and minBytes 0 skips the test. Dividing Remaining rather than multiplying the
    // count keeps the test from overflowing.
    if (minBytes && static_cast<size_t>(value) > in->Remaining() / minBytes) return false;
    *count = static_cast<uint32_t>(value);
    return true;
}

template <typename T>
const uint8_t* Bytes(const T& record) {
    return reinterpret_cast<const uint8_t*>(&record);
}
template <typename T>
uint8_t* Bytes(T& record) {
    return reinterpret_cast<uint8_t*>(&record);
}

// --- Id lists --------------------------------------------------------------------

bool ReadList(ByteReader* in, ItemIdList* list) {
    uint32_t count = 0;
    // Each id is one four-byte word, hence minBytes 4.
    if (!ReadCountWord(in, kMaxSavedListItems, 4, &count)) return false;
    list->ids.resize(count);
    // Reads after a failure are not checked one by one: the single Ok test afterwards covers the
    // whole loop.
    for (int32_t& id : list->ids) id = in->ReadI32();
    return in->Ok();
}

// A spot is x, y and its id list. It takes at least 12 bytes (two words plus the list's count
// word), the minimum ReadPart10 asks for.
void WriteSpot(ByteWriter* out, const TreasureSpot& spot) {
    out->WriteI32(spot.x);
    out->WriteI32(spot.y);
    WriteItemIdList(out, spot.items);
}

bool ReadSpot(ByteReader* in, TreasureSpot* spot) {
    spot->x = in->ReadI32();
    spot->y = in->ReadI32();
    return in->Ok() && ReadList(in, &spot->items);
}

// Per dungeon a floor count, then per floor one element.
template <typename T, typename WriteOne>
void WritePerFloor(ByteWriter* out, const std::vector<std::vector<T>>& dungeons, WriteOne writeOne) {
    for (const std::vector<T>& floors : dungeons) {
        // Each dungeon's floor count goes before its floors, so a reader learns each dungeon's
        // length from the part. The caller writes the number of dungeons.
        out->WriteI32(static_cast<int32_t>(floors.size()));
        for (const T& floor : floors) writeOne(out, floor);
    }
}

template <typename T, typename ReadOne>
bool ReadPerFloor(ByteReader* in, uint32_t dungeons, size_t minFloorBytes, std::vector<std::vector<T>>* out,
                  ReadOne readOne) {
    // assign drops any earlier contents. A failed read leaves a partly filled vector, which the
    // caller does not commit when it gets false.
    out->assign(dungeons, {});
    for (std::vector<T>& floors : *out) {
        uint32_t count = 0;
        // minFloorBytes is the least one floor element takes, checked against the bytes left as in
        // ReadCountWord.
        if (!ReadCountWord(in, kMaxSavedFloors, minFloorBytes, &count)) return false;
        floors.resize(count);
        for (T& floor : floors)
            if (!readOne(in, &floor)) return false;
    }
    return true;
}

// --- 03c: one overland map ------------------------------------------------------------

void WriteWorldMap(ByteWriter* out, const WorldMapRecord& rec, const std::vector<WorldCell>& cells,
                   const std::vector<RegionCell>& regions) {
    // The fields go in a fixed order that ReadWorldMap mirrors word for word. The cell and region
    // size words come from the vectors, not from rec.cellBytes or rec.regionBytes.
    out->WriteI32(rec.unused0);
    out->WriteBytes(rec.secondName, sizeof rec.secondName);
    out->WriteBytes(rec.mapName, sizeof rec.mapName);
    out->WriteI32(rec.width);
    out->WriteI32(rec.height);
    out->WriteI32(rec.cellCount);
    for (const LeI32& code : rec.shownCodes) out->WriteI32(code);
    out->WriteI32(ByteSize(cells));
    WriteArray(out, cells);
    out->WriteBytes(rec.landNames, sizeof rec.landNames);
    out->WriteI32(rec.regionWidth);
    out->WriteI32(rec.regionHeight);
    out->WriteI32(rec.regionCount);
    out->WriteI32(ByteSize(regions));
    WriteArray(out, regions);
}

bool ReadWorldMap(ByteReader* in, WorldMap* map, std::string* why) {
    WorldMapRecord& rec = map->rec;
    // Resetting the record first leaves nothing of an earlier read behind when a later check
    // fails.
    rec = WorldMapRecord{};
    rec.unused0 = in->ReadI32();
    in->ReadBytes(rec.secondName, sizeof rec.secondName);
    in->ReadBytes(rec.mapName, sizeof rec.mapName);
    rec.width = in->ReadI32();
    rec.height = in->ReadI32();
    rec.cellCount = in->ReadI32();
    for (LeI32& code : rec.shownCodes) code = in->ReadI32();
    rec.cellBytes = in->ReadI32();
    // in->Ok is tested first, so no check uses a value from a short read. The cells are tied to
    // the sides: a 64 by 32 map must say 2048 cells and 2048 times sizeof(WorldCell) bytes.
    if (!in->Ok() || !IsSide(rec.width) || !IsSide(rec.height) || rec.cellCount != rec.width * rec.height ||
        rec.cellBytes != rec.cellCount * static_cast<int32_t>(sizeof(WorldCell)) ||
        !ReadArray(in, rec.cellBytes, kMaxSavedMapSide * kMaxSavedMapSide, &map->cells)) {
        *why = "an overland map's size does not match its cells";
        return false;
    }
    // landNames is read only after the cells, in the order WriteWorldMap writes them.
    in->ReadBytes(rec.landNames, sizeof rec.landNames);
    rec.regionWidth = in->ReadI32();
    rec.regionHeight = in->ReadI32();
    rec.regionCount = in->ReadI32();
    rec.regionBytes = in->ReadI32();
    // Region sides are the map sides divided by kRegionSize with integer division, so edge cells
    // that fill no whole region make none. A width of 2.5 region sizes gives 2 region columns.
    if (!in->Ok() || rec.regionWidth != rec.width / kRegionSize || rec.regionHeight != rec.height / kRegionSize ||
        rec.regionCount != rec.regionWidth * rec.regionHeight ||
        rec.regionBytes != rec.regionCount * static_cast<int32_t>(sizeof(RegionCell)) ||
        !ReadArray(in, rec.regionBytes, kMaxSavedMapSide * kMaxSavedMapSide, &map->regions)) {
        *why = "an overland map's regions do not match its size";
        return false;
    }
    return true;
}

// --- 04c: dungeons, floors and towns ------------------------------------------------------

constexpr size_t kDungeonHeadBytes = offsetof(DungeonRecord, floorCount);  // 105
// Each offset splits a record into a head copied raw and fields written one word at a time. The
// static_assert stops the build if a layout moves, since the part's byte format depends on these
// exact offsets.
constexpr size_t kFloorHeadBytes = offsetof(DungeonFloor, routeState);     // 412
constexpr size_t kTownHeadBytes = offsetof(TownRecord, cellBytes);         // 165
constexpr size_t kTownTailAt = offsetof(TownRecord, facilityWords);        // 173
static_assert(kDungeonHeadBytes == 105 && kFloorHeadBytes == 412 && kTownHeadBytes == 165 && kTownTailAt == 173);
// The least a dungeon, floor or town takes in the part.
constexpr size_t kMinDungeonBytes = kDungeonHeadBytes + 5 * 4 + 4 * 4;
// A floor with no cells still takes 16 bytes after its head: the cellBytes, routeState,
// area1Position and area2Position words.
constexpr size_t kMinFloorBytes = kFloorHeadBytes + 4 + 4 + 8;
// A town with no cells takes its head, its cellBytes word and its raw tail.
constexpr size_t kMinTownBytes = kTownHeadBytes + 4 + (sizeof(TownRecord) - kTownTailAt);

void WriteFloor(ByteWriter* out, const DungeonFloorData& floor) {
    // In the part, the cellBytes word comes before routeState and the two area positions, and
    // ReadFloor reads them back in this same order.
    out->WriteBytes(&floor.rec, kFloorHeadBytes);
    out->WriteI32(ByteSize(floor.cells));
    out->WriteI32(floor.rec.routeState);
    out->WriteI32(floor.rec.area1Position);
    out->WriteI32(floor.rec.area2Position);
    WriteArray(out, floor.cells);
}

bool ReadFloor(ByteReader* in, DungeonFloorData* floor) {
    DungeonFloor& rec = floor->rec;
    rec = DungeonFloor{};
    // The head holds width, height and cellCount, which the return test below uses to check the
    // cell array.
    in->ReadBytes(&rec, kFloorHeadBytes);
    rec.cellBytes = in->ReadI32();
    rec.routeState = in->ReadI32();
    rec.area1Position = in->ReadI32();
    rec.area2Position = in->ReadI32();
    return in->Ok() && IsSide(rec.width) && IsSide(rec.height) && rec.cellCount == rec.width * rec.height &&
           rec.cellBytes == rec.cellCount * static_cast<int32_t>(sizeof(DungeonCell)) &&
           ReadArray(in, rec.cellBytes, kMaxSavedMapSide * kMaxSavedMapSide, &floor->cells);
}

void WriteDungeon(ByteWriter* out, const DungeonRecord& rec, const DungeonBody& body) {
    // The head is copied raw up to floorCount, then the four dungeon words follow one by one.
    out->WriteBytes(&rec, kDungeonHeadBytes);
    out->WriteI32(rec.floorCount);
    out->WriteI32(rec.currentFloor);
    out->WriteI32(rec.guardValue);
    out->WriteI32(rec.reservedFloor);
    // This word counts floors in units of sizeof(DungeonFloor), not the bytes the floors take
    // below, which vary with their cells. ReadDungeon divides it back into a count.
    out->WriteI32(static_cast<int32_t>(body.floors.size() * sizeof(DungeonFloor)));
    for (const DungeonFloorData& floor : body.floors) WriteFloor(out, floor);
    out->WriteI32(rec.links1Capacity);
    out->WriteI32(ByteSize(body.links1));
    WriteArray(out, body.links1);
    out->WriteI32(rec.links2Capacity);
    out->WriteI32(ByteSize(body.links2));
    WriteArray(out, body.links2);
}

// The floors that follow are the ones the floor capacity word allocates:
// all of a built dungeon's floors, none before the dungeon builder ran.
bool ReadDungeon(ByteReader* in, DungeonRecord* rec, DungeonBody* body) {
    *rec = DungeonRecord{};
    in->ReadBytes(rec, kDungeonHeadBytes);
    rec->floorCount = in->ReadI32();
    rec->currentFloor = in->ReadI32();
    rec->guardValue = in->ReadI32();
    rec->reservedFloor = in->ReadI32();
    rec->floorBytes = in->ReadI32();
    const int32_t floorBytes = rec->floorBytes;
    // A size that is not whole DungeonFloor records is refused before any floor is read.
    if (!in->Ok() || floorBytes < 0 || floorBytes % static_cast<int32_t>(sizeof(DungeonFloor)) != 0) return false;
    const size_t floors = static_cast<size_t>(floorBytes) / sizeof(DungeonFloor);
    // Each floor takes at least kMinFloorBytes, so a count the bytes left cannot hold fails here,
    // before resize.
    if (floors > kMaxSavedFloors || floors > in->Remaining() / kMinFloorBytes) return false;
    // A non-zero floor array must hold exactly floorCount floors. Zero floors pass whatever
    // floorCount says.
    if (floors != 0 && static_cast<int32_t>(floors) != rec->floorCount) return false;
    body->floors.resize(floors);
    for (DungeonFloorData& floor : body->floors)
        if (!ReadFloor(in, &floor)) return false;
    rec->links1Capacity = in->ReadI32();
    rec->links1Bytes = in->ReadI32();
    // Each link list's capacity word must equal the number of links read, so a dungeon whose lists
    // are shorter than their capacity is refused.
    if (!in->Ok() || !ReadArray(in, rec->links1Bytes, kMaxSavedLinks, &body->links1) ||
        static_cast<size_t>(static_cast<int32_t>(rec->links1Capacity)) != body->links1.size())
        return false;
    rec->links2Capacity = in->ReadI32();
    rec->links2Bytes = in->ReadI32();
    return in->Ok() && ReadArray(in, rec->links2Bytes, kMaxSavedLinks, &body->links2) &&
           static_cast<size_t>(static_cast<int32_t>(rec->links2Capacity)) == body->links2.size();
}

void WriteTown(ByteWriter* out, const TownRecord& rec, const std::vector<TownCell>& cells) {
    // The bytes from kTownHeadBytes up to kTownTailAt are not copied raw. Only the cellBytes word,
    // taken from the cell vector, is written there.
    out->WriteBytes(&rec, kTownHeadBytes);
    out->WriteI32(ByteSize(cells));
    WriteArray(out, cells);
    out->WriteBytes(Bytes(rec) + kTownTailAt, sizeof rec - kTownTailAt);
}

bool ReadTown(ByteReader* in, TownRecord* rec, std::vector<TownCell>* cells) {
    *rec = TownRecord{};
    in->ReadBytes(rec, kTownHeadBytes);
    rec->cellBytes = in->ReadI32();
    // A town's cellBytes is not compared with mapCellCount at this point. The number of cells read
    // is checked against it just below.
    if (!in->Ok() || !IsSide(rec->mapWidth) || !IsSide(rec->mapHeight) ||
        rec->mapCellCount != rec->mapWidth * rec->mapHeight ||
        !ReadArray(in, rec->cellBytes, kMaxSavedMapSide * kMaxSavedMapSide, cells))
        return false;
    // A town map not built yet has no cells; a built one has all of them.
    if (!cells->empty() && cells->size() != static_cast<size_t>(static_cast<int32_t>(rec->mapCellCount))) return false;
    // The tail is read straight into the record after the cells, so the order (head, size word,
    // cells, tail) matches WriteTown.
    return in->ReadBytes(Bytes(*rec) + kTownTailAt, sizeof *rec - kTownTailAt);
}

}  // namespace

// --- 03c -------------------------------------------------------------------------------

void WritePart03(ByteWriter* out) {
    // The map being played is kept in its slot first, so the part holds it as
    // it is now.
    StoreCurrentWorldMap();
    for (int w = 0; w < kWorldCount; ++w) {
        // Every world slot is written in index order, and ReadPart03 reads as many maps as
        // staging->maps holds.
        const WorldMap map = WorldMapSlot(w);
        WriteWorldMap(out, map.rec, map.cells, map.regions);
    }
}

int ReadPart03(ByteReader* in, SlotStaging* staging, std::string* why) {
    // Reading stops at the first bad map, with why set by ReadWorldMap. Nothing global changes
    // until CommitPart03.
    for (WorldMap& map : staging->maps)
        if (!ReadWorldMap(in, &map, why)) return 0;
    return 1;
}

void CommitPart03(SlotStaging* staging) {
    // Moving leaves staging's maps moved-from, so one staging feeds one commit.
    for (int w = 0; w < kWorldCount; ++w) PutWorldMapSlot(w, std::move(staging->maps[static_cast<size_t>(w)]));
}

// --- 04c -------------------------------------------------------------------------------

void WritePart04(ByteWriter* out) {
    const WorldRecordHead& head = gWorld.head;
    // The head is copied raw up to dungeonCount. That count is then written from the vector, not
    // from head.dungeonCount.
    out->WriteBytes(&head, offsetof(WorldRecordHead, dungeonCount));
    const std::vector<DungeonRecord>& dungeons = gWorld.dungeons;
    out->WriteI32(static_cast<int32_t>(dungeons.size()));
    out->WriteI32(head.keyCount);
    // Like the floor word, this counts whole DungeonRecords, and ReadPart04 requires it to equal
    // the count times sizeof(DungeonRecord).
    out->WriteI32(ByteSize(dungeons));
    static const DungeonBody kNoBody;
    for (size_t d = 0; d < dungeons.size(); ++d)
        WriteDungeon(out, dungeons[d], d < gWorld.bodies.size() ? gWorld.bodies[d] : kNoBody);
    const std::vector<TownRecord>& towns = gWorld.towns;
    out->WriteI32(static_cast<int32_t>(towns.size()));
    out->WriteI32(ByteSize(towns));
    static const std::vector<TownCell> kNoCells;
    for (size_t t = 0; t < towns.size(); ++t)
        WriteTown(out, towns[t], t < gWorld.townCells.size() ? gWorld.townCells[t] : kNoCells);
}

int ReadPart04(ByteReader* in, SlotStaging* staging, std::string* why) {
    WorldRecord& world = staging->worldRecord;
    world.head = WorldRecordHead{};
    // The head was reset first, so the fields from dungeonCount on stay zero until they are read.
    in->ReadBytes(&world.head, offsetof(WorldRecordHead, dungeonCount));
    uint32_t dungeons = 0;
    world.head.keyCount = 0;
    // The count is bounded by kMinDungeonBytes per dungeon against the bytes left, before any
    // dungeon is read.
    if (!ReadCountWord(in, kMaxSavedDungeons, kMinDungeonBytes, &dungeons)) {
        *why = "the dungeon count does not fit the part";
        return 0;
    }
    world.head.dungeonCount = static_cast<int32_t>(dungeons);
    world.head.keyCount = in->ReadI32();
    world.head.dungeonBytes = in->ReadI32();
    // dungeonBytes must be exactly count times sizeof(DungeonRecord). With 3 dungeons it must be
    // three record sizes, or the part is refused.
    if (!in->Ok() || world.head.dungeonBytes != world.head.dungeonCount * static_cast<int32_t>(sizeof(DungeonRecord))) {
        *why = "the dungeon array's size does not match its count";
        return 0;
    }
    world.dungeons.resize(dungeons);
    world.bodies.assign(dungeons, DungeonBody{});
    for (uint32_t d = 0; d < dungeons; ++d)
        if (!ReadDungeon(in, &world.dungeons[d], &world.bodies[d])) {
            *why = "dungeon " + std::to_string(d) + " does not match its floors or links";
            return 0;
        }
    uint32_t towns = 0;
    // Towns follow every dungeon, as WritePart04 writes them, so their count is read only here.
    if (!ReadCountWord(in, kMaxSavedTowns, kMinTownBytes, &towns)) {
        *why = "the town count does not fit the part";
        return 0;
    }
    world.head.townCount = static_cast<int32_t>(towns);
    world.head.townBytes = in->ReadI32();
    if (!in->Ok() || world.head.townBytes != world.head.townCount * static_cast<int32_t>(sizeof(TownRecord))) {
        *why = "the town array's size does not match its count";
        return 0;
    }
    world.towns.resize(towns);
    // Each town's cell vector starts empty, and ReadTown sizes it from cellBytes.
    world.townCells.assign(towns, {});
    for (uint32_t t = 0; t < towns; ++t)
        if (!ReadTown(in, &world.towns[t], &world.townCells[t])) {
            *why = "town " + std::to_string(t) + " does not match its map";
            return 0;
        }
    return 1;
}

// The whole staged world record replaces gWorld in one move.
void CommitPart04(SlotStaging* staging) { gWorld = std::move(staging->worldRecord); }

// --- 10c: chests of towns and floors ---------------------------------------------------------

void WritePart10(ByteWriter* out) {
    // Both counts go before any spot, so the reader can bound them against the bytes left before
    // reading any spot.
    out->WriteI32(static_cast<int32_t>(gTownTreasure.size()));
    out->WriteI32(static_cast<int32_t>(gFloorTreasure.size()));
    for (const TreasureSpot& spot : gTownTreasure) WriteSpot(out, spot);
    WritePerFloor(out, gFloorTreasure, WriteSpot);
}

int ReadPart10(ByteReader* in, SlotStaging* staging, std::string* why) {
    uint32_t towns = 0, dungeons = 0;
    // 12 bytes is the smallest town spot (x, y and a count word), and 4 bytes is one dungeon's
    // floor-count word.
    if (!ReadCountWord(in, kMaxSavedTowns, 12, &towns) || !ReadCountWord(in, kMaxSavedDungeons, 4, &dungeons)) {
        *why = "the town or dungeon count does not fit the part";
        return 0;
    }
    staging->townTreasure.resize(towns);
    for (TreasureSpot& spot : staging->townTreasure)
        if (!ReadSpot(in, &spot)) {
            *why = "a town's chest does not match its count";
            return 0;
        }
    // A floor's spot also takes at least 12 bytes.
    if (!ReadPerFloor(in, dungeons, 12, &staging->floorTreasure, ReadSpot)) {
        *why = "a floor's chest does not match its count";
        return 0;
    }
    return 1;
}

void CommitPart10(SlotStaging* staging) {
    gTownTreasure = std::move(staging->townTreasure);
    gFloorTreasure = std::move(staging->floorTreasure);
}

// --- 11c: loot of places and floors -------------------------------------------------------------

void WritePart11(ByteWriter* out) {
    // The place count is written as the constant, and ReadPart11 refuses any other value, so
    // gPlaceDrops and staging->placeDrops must both hold that many lists.
    out->WriteI32(kPlaceLevelCount);
    out->WriteI32(static_cast<int32_t>(gFloorDrops.size()));
    for (const ItemIdList& list : gPlaceDrops) WriteItemIdList(out, list);
    WritePerFloor(out, gFloorDrops, WriteItemIdList);
}

int ReadPart11(ByteReader* in, SlotStaging* staging, std::string* why) {
    const int32_t places = in->ReadI32();
    uint32_t dungeons = 0;
    if (!in->Ok() || places != kPlaceLevelCount || !ReadCountWord(in, kMaxSavedDungeons, 4, &dungeons)) {
        *why = "not 20 place lists, or the dungeon count does not fit the part";
        return 0;
    }
    // staging->placeDrops has its fixed length, and one list is read for each element.
    for (ItemIdList& list : staging->placeDrops)
        if (!ReadList(in, &list)) {
            *why = "a place's loot does not match its count";
            return 0;
        }
    if (!ReadPerFloor(in, dungeons, 4, &staging->floorDrops, ReadList)) {
        *why = "a floor's loot does not match its count";
        return 0;
    }
    return 1;
}

void CommitPart11(SlotStaging* staging) {
    gPlaceDrops = std::move(staging->placeDrops);
    gFloorDrops = std::move(staging->floorDrops);
}

// --- 12c: the towns' shop stock -------------------------------------------------------------------

void WritePart12(ByteWriter* out) {
    out->WriteI32(static_cast<int32_t>(gTownStock.size()));
    // Each town has two id lists, written as element 0 then element 1.
    for (const std::array<ItemIdList, 2>& stock : gTownStock) {
        WriteItemIdList(out, stock[0]);
        WriteItemIdList(out, stock[1]);
    }
}

int ReadPart12(ByteReader* in, SlotStaging* staging, std::string* why) {
    uint32_t towns = 0;
    // The least a town takes is 8 bytes: the two lists' count words.
    if (!ReadCountWord(in, kMaxSavedTowns, 8, &towns)) {
        *why = "the town count does not fit the part";
        return 0;
    }
    staging->townStock.resize(towns);
    for (std::array<ItemIdList, 2>& stock : staging->townStock)
        if (!ReadList(in, &stock[0]) || !ReadList(in, &stock[1])) {
            *why = "a town's stock does not match its count";
            return 0;
        }
    return 1;
}

void CommitPart12(SlotStaging* staging) { gTownStock = std::move(staging->townStock); }

// --- 15c: the encounter once-flags ---------------------------------------------------------------

void WritePart15(ByteWriter* out) {
    out->WriteI32(gEncounterOnceFlags.counter0);
    out->WriteI32(gEncounterOnceFlags.counter1);
    out->WriteI32(gEncounterOnceFlags.bitCount);
    // The size word is bits.size(), which ReadPart15 passes to ReadArray as a byte count. bitCount
    // goes on its own and need not fill the last element.
    out->WriteI32(static_cast<int32_t>(gEncounterOnceFlags.bits.size()));
    WriteArray(out, gEncounterOnceFlags.bits);
}

int ReadPart15(ByteReader* in, SlotStaging* staging, std::string* why) {
    EncounterOnceFlags& flags = staging->onceFlags;
    flags.counter0 = in->ReadI32();
    flags.counter1 = in->ReadI32();
    flags.bitCount = in->ReadI32();
    const int32_t bytes = in->ReadI32();
    // bitCount must fit in the elements read, at 8 bits each: 20 flags need at least 3 elements
    // (24 bits), and 2 elements fail.
    if (!in->Ok() || flags.bitCount < 0 || !ReadArray(in, bytes, kMaxOnceFlagBytes, &flags.bits) ||
        static_cast<size_t>(flags.bitCount) > flags.bits.size() * 8) {
        *why = "the once-flags do not match their byte size";
        return 0;
    }
    return 1;
}

void CommitPart15(SlotStaging* staging) { gEncounterOnceFlags = std::move(staging->onceFlags); }

// --- 23c, 25c: the world plan and the scenario block -----------------------------------------------

void WritePart23(ByteWriter* out) { out->WriteRecord(gWorldPlan); }

// The plan's place counts index the world record's dungeons and towns: a
// count no built world can have is a damaged part.
int ReadPart23(ByteReader* in, SlotStaging* staging, std::string* why) {
    // The plan is read as one fixed-size record. A short read returns 0 without setting why.
    if (!in->ReadRecord(&staging->plan)) return 0;
    for (int w = 0; w < kWorldCount; ++w) {
        const WorldPlanEntry& world = staging->plan.worlds[w];
        const int32_t dungeons = world.dungeonCount, towns = world.townCount;
        // Each world's planned counts must lie in 0 to kMaxWorldDungeons and 0 to kMaxWorldTowns.
        // The first world out of range puts both its counts and the limits in why.
        if (dungeons < 0 || dungeons > kMaxWorldDungeons || towns < 0 || towns > kMaxWorldTowns) {
            *why = "world " + std::to_string(w) + " plans " + std::to_string(dungeons) + " dungeons and " +
                   std::to_string(towns) + " towns (at most " + std::to_string(kMaxWorldDungeons) + " and " +
                   std::to_string(kMaxWorldTowns) + ")";
            return 0;
        }
    }
    return 1;
}

void CommitPart23(SlotStaging* staging) { gWorldPlan = staging->plan; }

void WritePart25(ByteWriter* out) { WriteScenarioBlock(out); }

// The block is one fixed record, and the bool result is the 0 or 1 the other readers return. why
// is left unset.
int ReadPart25(ByteReader* in, SlotStaging* staging, std::string*) { return in->ReadRecord(&staging->scenarioBlock); }

void CommitPart25(SlotStaging* staging) { gScenarioBlock = staging->scenarioBlock; }

// --- 26c: the scenario's event tables ----------------------------------------------------------------

void WritePart26(ByteWriter* out) { WriteScenarioEvents(out, gScenarioSummary); }

int ReadPart26(ByteReader* in, SlotStaging* staging, std::string* why) {
    // Every byte left in the reader is taken as the event tables, so this part must be the last
    // thing read from its reader.
    std::vector<uint8_t> bytes(in->Remaining());
    in->ReadBytes(bytes.data(), bytes.size());
    std::string reason;
    if (ParseScenarioEvents(bytes, &staging->events, &reason)) return 1;
    *why = "the event tables are damaged: " + reason;
    return 0;
}

void CommitPart26(SlotStaging* staging) { gScenarioSummary = std::move(staging->events); }
