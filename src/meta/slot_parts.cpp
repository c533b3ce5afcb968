/*
 * Builds the table of save-slot parts, and codes the parts whose records live in this file's own
 * subjects. Each row pairs a writer, a reader and a commit: the reader checks the part and fills
 * SlotStaging, and the commit copies staging into the live game records. Bytes of parts that
 * travel whole live in a lazily filled array of byte vectors, one per part, which the block
 * templates read, write and replace. kSlotCommitOrder lists the same part indexes in the order the
 * commits must run. ResetSlotBlocks returns the blocks and the event records to a new game's
 * state.
 */
#include "meta/slot_parts.h"

#include <cstring>

#include "meta/slot_part_codecs.h"
#include "worldgen/place_records.h"

namespace {

// Indexes of the rows below.
enum PartIndex : int {
    // There is one enumerator per row of kSlotParts, in file order, and the slot has no parts 19c,
    // 21c or 22c. Each value is therefore a row index, not a part number: P20 is 18 and P27 is 23.
    P01, P02, P03, P04, P05, P06, P07, P08, P09, P10, P11, P12,
    P13, P14, P15, P16, P17, P18, P20, P23, P24, P25, P26, P27,
};
// The build fails if the table and the enumerators ever differ in count, since kSlotPartCount is
// 24 and P27 must be 23.
static_assert(P27 == kSlotPartCount - 1);

// Gives the image a new game starts a block part from; every part currently falls to the default
// and starts empty.
std::vector<uint8_t> InitialBlock(int part) {
    switch (part) {
    default: return {};
    }
}

// Returns the live block array, indexed by PartIndex. The first call fills each entry from
// InitialBlock and later calls return the same array, so writers, commits and tests share one
// copy.
std::vector<uint8_t>* Blocks() {
    static std::vector<uint8_t> blocks[kSlotPartCount];
    static bool ready = false;
    if (!ready) {
        for (int part = 0; part < kSlotPartCount; ++part) blocks[part] = InitialBlock(part);
        ready = true;
    }
    return blocks;
}

// The rest of the part, as it is.
std::vector<uint8_t> TakeRest(ByteReader* in) {
    // Sizing from Remaining() makes the read take every byte left in the part; an empty remainder
    // yields an empty vector.
    std::vector<uint8_t> bytes(in->Remaining());
    in->ReadBytes(bytes.data(), bytes.size());
    return bytes;
}

// --- Parts that travel whole ---------------------------------------------------

template <int kPart>
void WriteBlock(ByteWriter* out) {
    // Writes the block exactly as stored, so a block part saved after a load is byte for byte the
    // part that was read.
    const std::vector<uint8_t>& block = Blocks()[kPart];
    out->WriteBytes(block.data(), block.size());
}

// Never refuses. Any length, zero included, is kept, and no reason is ever set.
template <int kPart>
int ReadBlock(ByteReader* in, SlotStaging* staging, std::string*) {
    staging->blocks[kPart] = TakeRest(in);
    return 1;
}

// Moves the staged bytes into the live block rather than copying them.
template <int kPart>
void CommitBlock(SlotStaging* staging) {
    Blocks()[kPart] = std::move(staging->blocks[kPart]);
}

// --- 02c: the game record's head, then the story state -------------------------

void Write02(ByteWriter* out) {
    // Writes only the first kGameRecordSavedSize bytes of gGame, raw, then the story record; the
    // table row gives the part that sum as its fixed size.
    out->WriteBytes(&gGame, kGameRecordSavedSize);
    WritePart02Story(out);
}

int Read02(ByteReader* in, SlotStaging* staging, std::string* why) {
    // The head must be read whole and pass CheckSavedGameHead before the story is read, so a bad
    // head stops the part there.
    if (!in->ReadBytes(staging->head, sizeof staging->head) || !CheckSavedGameHead(staging->head, why)) return 0;
    return ReadPart02Story(in, staging, why);
}

void Commit02(SlotStaging* staging) {
    // Overwrites only the saved head of gGame; any bytes of the record past kGameRecordSavedSize
    // keep their live values.
    std::memcpy(static_cast<void*>(&gGame), staging->head, kGameRecordSavedSize);
    CommitPart02Story(staging);
}

// --- 05c: the roster ------------------------------------------------------------

void Write05(ByteWriter* out) { WriteRosterBlock(out); }

// ParseRosterBlock alone decides acceptance; this function only supplies the reason.
int Read05(ByteReader* in, SlotStaging* staging, std::string* why) {
    if (ParseRosterBlock(in, &staging->roster)) return 1;
    *why = "not a roster of 41 entries";
    return 0;
}

void Commit05(SlotStaging* staging) { ApplyRosterBlock(&staging->roster); }

// --- 06c: the party and its guests, then the wandering groups ------------------

void Write06(ByteWriter* out) {
    WritePartyBlock(out);
    WritePart06Groups(out);
}

// The party block comes first and the wandering groups follow in the same part, so
// ReadPart06Groups starts where ParsePartyBlock stopped.
int Read06(ByteReader* in, SlotStaging* staging, std::string* why) {
    if (!ParsePartyBlock(in, &staging->party)) {
        *why = "the party or its guests are cut short";
        return 0;
    }
    return ReadPart06Groups(in, staging, why);
}

// The guests of kinds 1 and 2 link to the event slots committed before.
void Commit06(SlotStaging* staging) {
    ApplyPartyBlock(staging->party);
    CommitPart06Groups(staging);
}

// --- 08c: the dungeon keys, their locks and the held keys ---------------------

void Write08(ByteWriter* out) { WriteKeyTables(out); }

// ParseKeyTables receives why and sets its own reason, and its result is the part's verdict.
int Read08(ByteReader* in, SlotStaging* staging, std::string* why) {
    return ParseKeyTables(in, &staging->keys, why);
}

void Commit08(SlotStaging* staging) { ApplyKeyTables(std::move(staging->keys)); }

// --- 09c, 13c, 14c: item instances, the bag and the stored items ---------------

void Write09(ByteWriter* out) { WriteItemInstances(out); }

int Read09(ByteReader* in, SlotStaging* staging, std::string* why) {
    if (ParseItemInstances(in, &staging->instances)) return 1;
    *why = "the item count does not match the items present";
    return 0;
}

void Commit09(SlotStaging* staging) { ApplyItemInstances(&staging->instances); }

void Write13(ByteWriter* out) { WriteItemIdList(out, gBag); }

int Read13(ByteReader* in, SlotStaging* staging, std::string* why) {
    if (ReadItemIdList(in, &staging->bag)) return 1;
    *why = "the item count does not match the items present";
    return 0;
}

void Commit13(SlotStaging* staging) { ReplaceItemList(&gBag, std::move(staging->bag)); }

void Write14(ByteWriter* out) { WriteItemIdList(out, gStoredItems); }

int Read14(ByteReader* in, SlotStaging* staging, std::string* why) {
    if (ReadItemIdList(in, &staging->stored)) return 1;
    *why = "the item count does not match the items present";
    return 0;
}

void Commit14(SlotStaging* staging) { ReplaceItemList(&gStoredItems, std::move(staging->stored)); }

// --- 16c: this game's encyclopedia bits ----------------------------------------

void Write16(ByteWriter* out) {
    // The count and byte size go first, so a reader built for another layout refuses the part
    // instead of misreading it.
    out->WriteI32(kZukanBitCount);
    out->WriteI32(kZukanByteSize);
    // With no live array yet, zeros are written in place of the bits, so the part still has its
    // fixed size of 8 plus kZukanByteSize.
    if (gGameZukanBits.bits)
        out->WriteBytes(gGameZukanBits.bits, kZukanByteSize);
    else
        out->WriteZeros(kZukanByteSize);
}

int Read16(ByteReader* in, SlotStaging* staging, std::string* why) {
    const int32_t count = in->ReadI32();
    const int32_t size = in->ReadI32();
    // Both values must match this build exactly; for example, a part with the right count in a
    // different byte size is still refused.
    if (count != kZukanBitCount || size != kZukanByteSize) {
        *why = "not 400 entries in 51 bytes";
        return 0;
    }
    in->ReadBytes(staging->zukan, sizeof staging->zukan);
    return 1;
}

void Commit16(SlotStaging* staging) {
    // A game loaded before any was set up has no array of its own yet.
    static uint8_t loadedBits[kZukanByteSize];
    // Points the game at a static array that outlives the load; when an array already exists, the
    // bits are copied into that one instead.
    if (!gGameZukanBits.bits) gGameZukanBits.bits = loadedBits;
    std::memcpy(gGameZukanBits.bits, staging->zukan, kZukanByteSize);
}

// --- 17c: the field state and the world being played ---------------------------

void Write17(ByteWriter* out) {
    // The field state goes out raw, followed by the 4-byte world index, matching the row's size of
    // sizeof(FieldState) + 4.
    out->WriteRecord(gFieldState);
    out->WriteI32(gCurrentWorld);
}

// Formats a cell for the reasons; for example, At(3, 7) gives "3,7".
std::string At(int32_t x, int32_t y) { return std::to_string(x) + "," + std::to_string(y); }

// The place the field kind puts the party in exists (in the world record
// read before, 04c), and the party's cell lies on its map: a game anywhere
// else could not be played. Whether a step can end on that cell is the
// field's to settle once the game is loaded.
int CheckFieldPlace(const SlotStaging& staging, std::string* why) {
    const FieldState& f = staging.field;
    const WorldRecord& world = staging.worldRecord;
    // Only the coordinates of the field's own kind are tested against a map. Read17 calls this
    // after its range checks, so here only the upper bounds are compared.
    switch (static_cast<int32_t>(f.fieldKind)) {
    case FIELD_OVERLAND: {
        // The other world walks world 0's map.
        const WorldMapRecord& map = staging.maps[static_cast<size_t>(PlacesWorldOf(staging.world))].rec;
        if (f.overlandX < map.width && f.overlandY < map.height) return 1;
        *why = "field state puts the party at " + At(f.overlandX, f.overlandY) + ", off world " +
               std::to_string(staging.world) + "'s map";
        return 0;
    }
    case FIELD_TOWN: {
        const int32_t town = f.townIndex;
        // The town index is bounded before towns is indexed; for example, town 5 in a world of 5
        // towns is refused as one that does not exist.
        if (town < 0 || static_cast<size_t>(town) >= world.towns.size()) {
            *why = "field state puts the party in town " + std::to_string(town) + ", which does not exist";
            return 0;
        }
        const TownRecord& rec = world.towns[static_cast<size_t>(town)];
        if (f.townX < rec.mapWidth && f.townY < rec.mapHeight) return 1;
        *why = "field state puts the party at " + At(f.townX, f.townY) + ", off town " + std::to_string(town) +
               "'s map";
        return 0;
    }
    case FIELD_DUNGEON: {
        const int32_t dungeon = f.dungeonIndex, floor = f.floor;
        // The dungeon index is checked before its floor list is touched, so a bad dungeon never
        // reaches floors.
        if (dungeon < 0 || static_cast<size_t>(dungeon) >= world.bodies.size() || floor < 0 ||
            static_cast<size_t>(floor) >= world.bodies[static_cast<size_t>(dungeon)].floors.size()) {
            *why = "field state puts the party on floor " + std::to_string(floor) + " of dungeon " +
                   std::to_string(dungeon) + ", which does not exist";
            return 0;
        }
        const DungeonFloor& rec = world.bodies[static_cast<size_t>(dungeon)].floors[static_cast<size_t>(floor)].rec;
        if (f.dungeonX < rec.width && f.dungeonY < rec.height) return 1;
        *why = "field state puts the party at " + At(f.dungeonX, f.dungeonY) + ", off floor " +
               std::to_string(floor) + " of dungeon " + std::to_string(dungeon);
        return 0;
    }
    default:
        *why = "field state kind " + std::to_string(f.fieldKind) + " is no kind of field";
        return 0;
    }
}

// Reads the field state and the world first, then refuses in this order: a coordinate out of
// range, a world that does not exist, a place off its map.
int Read17(ByteReader* in, SlotStaging* staging, std::string* why) {
    in->ReadRecord(&staging->field);
    staging->world = in->ReadI32();
    // The party's places, kept for every kind of field: none lies off the
    // largest map a slot holds (the field steps around them unchecked).
    const FieldState& f = staging->field;
    const struct {
        const char* name;
        int32_t value;
    } places[] = {{"overlandX", f.overlandX}, {"overlandY", f.overlandY}, {"townX", f.townX},
                  {"townY", f.townY},         {"dungeonX", f.dungeonX},   {"dungeonY", f.dungeonY}};
    // Every kind's coordinates are checked, not only the current kind's. The range runs from 0 to
    // kMaxSavedMapSide inclusive, so 256 passes and 257 is refused.
    for (const auto& place : places) {
        if (place.value < 0 || place.value > kMaxSavedMapSide) {
            *why = std::string("field state ") + place.name + " " + std::to_string(place.value) + " is off every map";
            return 0;
        }
    }
    // Accepts world slots 0 to kWorldSlotCount - 1, plus kOtherWorld. This check must come before
    // CheckFieldPlace, which indexes staging.maps through the world.
    if ((staging->world < 0 || staging->world >= kWorldSlotCount) && staging->world != kOtherWorld) {
        *why = "world " + std::to_string(staging->world) + " does not exist";
        return 0;
    }
    return CheckFieldPlace(*staging, why);
}

void Commit17(SlotStaging* staging) {
    std::memcpy(static_cast<void*>(&gFieldState), &staging->field, sizeof gFieldState);
    gCurrentWorld = staging->world;
}

// --- 20c: the heard-message log --------------------------------------------------

void Write20(ByteWriter* out) { WriteHeardLog(out); }

int Read20(ByteReader* in, SlotStaging* staging, std::string* why) {
    if (ParseHeardLog(in, &staging->heard)) return 1;
    *why = "the message log is damaged";
    return 0;
}

void Commit20(SlotStaging* staging) { ApplyHeardLog(&staging->heard); }

// --- 24c: the per-world block of the game record ---------------------------------

void Write24(ByteWriter* out) { out->WriteBytes(gGame.perWorldBlock, kPerWorldBlockSize); }

// Reuses the block reader to keep every byte of the part in staging's P24 vector, which never
// reaches the live Blocks() array.
int Read24(ByteReader* in, SlotStaging* staging, std::string*) { return ReadBlock<P24>(in, staging, nullptr); }

void Commit24(SlotStaging* staging) {
    // Copies kPerWorldBlockSize bytes, the fixed size the table gives 24c, then clears the staged
    // vector, since nothing was moved out of it.
    std::memcpy(gGame.perWorldBlock, staging->blocks[P24].data(), kPerWorldBlockSize);
    staging->blocks[P24].clear();
}

#define VM5_BLOCK_PART(index) WriteBlock<index>, ReadBlock<index>, CommitBlock<index>

}  // namespace

// Names the three functions that slot_part_codecs.h declares for part n; for example, VM5_PART(07)
// gives WritePart07, ReadPart07 and CommitPart07.
#define VM5_PART(n) WritePart##n, ReadPart##n, CommitPart##n

// Row i must be the part whose PartIndex is i. The second field is the exact size of a fixed part,
// or 0 for a counted one.
const SlotPart kSlotParts[kSlotPartCount] = {
    {"01c", kSideEventBlockSize, VM5_PART(01)},
    {"02c", kGameRecordSavedSize + kStoryStateSize, Write02, Read02, Commit02},
    {"03c", 0, VM5_PART(03)},
    {"04c", 0, VM5_PART(04)},
    {"05c", 8 + kRosterByteSize, Write05, Read05, Commit05},
    {"06c", 0, Write06, Read06, Commit06},
    {"07c", 0, VM5_PART(07)},
    {"08c", 0, Write08, Read08, Commit08},
    {"09c", 0, Write09, Read09, Commit09},
    {"10c", 0, VM5_PART(10)},
    {"11c", 0, VM5_PART(11)},
    {"12c", 0, VM5_PART(12)},
    {"13c", 0, Write13, Read13, Commit13},
    {"14c", 0, Write14, Read14, Commit14},
    {"15c", 0, VM5_PART(15)},
    {"16c", 8 + kZukanByteSize, Write16, Read16, Commit16},
    {"17c", sizeof(FieldState) + 4, Write17, Read17, Commit17},
    {"18c", kStoryQuestSize, VM5_PART(18)},
    {"20c", 0, Write20, Read20, Commit20},
    {"23c", kWorldPlanSize, VM5_PART(23)},
    {"24c", kPerWorldBlockSize, Write24, Read24, Commit24},
    {"25c", kScenarioBlockSize, VM5_PART(25)},
    {"26c", 0, VM5_PART(26)},
    {"27c", kEventSlotBlockSize, VM5_PART(27)},
};

#undef VM5_PART
#undef VM5_BLOCK_PART

// This is the file order with P06 and P13 moved to the end; each PartIndex must appear exactly
// once.
const int kSlotCommitOrder[kSlotPartCount] = {
    P01, P02, P03, P04, P05, P07, P08, P09, P10, P11, P12, P14,
    P15, P16, P17, P18, P20, P23, P24, P25, P26, P27, P06, P13,
};

// Restores every live block to its initial image, then resets the event records.
void ResetSlotBlocks() {
    std::vector<uint8_t>* blocks = Blocks();
    for (int part = 0; part < kSlotPartCount; ++part) blocks[part] = InitialBlock(part);
    ResetEventRecords();
}

const std::vector<uint8_t>& SlotBlockBytes(int part) {
    // Indexes outside 0 to kSlotPartCount - 1, such as -1 or 24, get this static empty vector, so
    // callers always receive a valid reference.
    static const std::vector<uint8_t> kNone;
    return part >= 0 && part < kSlotPartCount ? Blocks()[part] : kNone;
}
