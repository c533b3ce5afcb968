#include "meta/slot_parts.h"

#include <cstring>

namespace {

// Indexes of the rows below.
enum PartIndex : int {
    P01, P02, P03, P04, P05, P06, P07, P08, P09, P10, P11, P12,
    P13, P14, P15, P16, P17, P18, P20, P23, P24, P25, P26, P27,
};
static_assert(P27 == kSlotPartCount - 1);

// A WorldMap slot as part 03c stores it with no cells and no regions: the
// first word, both names, three sizes, three shown codes, the cell byte size,
// the land names, three region sizes and the region byte size.
constexpr size_t kEmptyWorldMapBytes = 4 + 21 + 21 + 3 * 4 + 3 * 4 + 4 + 30 * 21 + 3 * 4 + 4;
// Part 04c of a world without dungeons or towns: the record's two head
// pieces, dungeon count, key count and capacity, town count and capacity.
constexpr size_t kEmptyWorldRecordBytes = 45 + 40 + 3 * 4 + 2 * 4;
// Part 26c without event groups: three words, nine list counts, the count of
// the trailing records and its 7 bytes.
constexpr size_t kEmptyScenarioEventBytes = 3 * 4 + 9 * 4 + 1 + 7;
constexpr int kDropPlaceLists = 20;

std::vector<uint8_t> InitialBlock(int part) {
    switch (part) {
    case P01: return std::vector<uint8_t>(kSideEventBlockSize, 0);
    case P02: return std::vector<uint8_t>(kStoryStateSize, 0);
    case P03: return std::vector<uint8_t>(kWorldSlotCount * kEmptyWorldMapBytes, 0);
    case P04: return std::vector<uint8_t>(kEmptyWorldRecordBytes, 0);
    case P06: return std::vector<uint8_t>(2 * 4, 0);  // group serial, group count
    case P07: return std::vector<uint8_t>(5 * 4, 0);  // letter id, the four counts
    case P08: return std::vector<uint8_t>(3 * 2, 0);  // key, lock and held-key counts
    case P10: return std::vector<uint8_t>(2 * 4, 0);  // town lists, dungeons
    case P11: {                                        // 20 empty place lists, no dungeon
        ByteWriter out;
        out.WriteI32(kDropPlaceLists);
        out.WriteI32(0);
        out.WriteZeros(kDropPlaceLists * 4);
        return out.Bytes();
    }
    case P12: return std::vector<uint8_t>(4, 0);      // town count
    case P15: return std::vector<uint8_t>(4 * 4, 0);  // the once-flag words, byte size 0
    case P18: return std::vector<uint8_t>(kStoryQuestSize, 0);
    case P23: return std::vector<uint8_t>(kWorldPlanSize, 0);
    case P25: return std::vector<uint8_t>(kScenarioBlockSize, 0);
    case P26: return std::vector<uint8_t>(kEmptyScenarioEventBytes, 0);
    case P27: return std::vector<uint8_t>(kEventSlotBlockSize, 0);
    default: return {};
    }
}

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
    std::vector<uint8_t> bytes(in->Remaining());
    in->ReadBytes(bytes.data(), bytes.size());
    return bytes;
}

// --- Parts that travel whole ---------------------------------------------------

template <int kPart>
void WriteBlock(ByteWriter* out) {
    const std::vector<uint8_t>& block = Blocks()[kPart];
    out->WriteBytes(block.data(), block.size());
}

template <int kPart>
int ReadBlock(ByteReader* in, SlotStaging* staging, std::string*) {
    staging->blocks[kPart] = TakeRest(in);
    return 1;
}

template <int kPart>
void CommitBlock(SlotStaging* staging) {
    Blocks()[kPart] = std::move(staging->blocks[kPart]);
}

// --- 02c: the game record's head, then the story state -------------------------

void Write02(ByteWriter* out) {
    out->WriteBytes(&gGame, kGameRecordSavedSize);
    WriteBlock<P02>(out);
}

int Read02(ByteReader* in, SlotStaging* staging, std::string* why) {
    in->ReadBytes(staging->head, sizeof staging->head);
    return ReadBlock<P02>(in, staging, why);
}

void Commit02(SlotStaging* staging) {
    std::memcpy(static_cast<void*>(&gGame), staging->head, kGameRecordSavedSize);
    CommitBlock<P02>(staging);
}

// --- 05c: the roster ------------------------------------------------------------

void Write05(ByteWriter* out) { WriteRosterBlock(out); }

int Read05(ByteReader* in, SlotStaging* staging, std::string* why) {
    if (ParseRosterBlock(in, &staging->roster)) return 1;
    *why = "not a roster of 41 entries";
    return 0;
}

void Commit05(SlotStaging* staging) { ApplyRosterBlock(&staging->roster); }

// --- 06c: the party and its guests, then the wandering groups ------------------

void Write06(ByteWriter* out) {
    WritePartyBlock(out);
    WriteBlock<P06>(out);
}

int Read06(ByteReader* in, SlotStaging* staging, std::string* why) {
    if (!ParsePartyBlock(in, &staging->party)) {
        *why = "the party or its guests are cut short";
        return 0;
    }
    // The groups travel as they were read, serial and count included, once
    // their count is known to match the bytes.
    ByteReader groups = *in;
    in->ReadI32();  // the group serial
    const uint32_t count = in->ReadCount(kMaxEnemyGroups, kEnemyGroupSize);
    if (!in->Ok() || in->Remaining() != static_cast<size_t>(count) * kEnemyGroupSize) {
        *why = "the wandering groups do not match their count";
        return 0;
    }
    in->Skip(in->Remaining());
    staging->blocks[P06] = TakeRest(&groups);
    return 1;
}

void Commit06(SlotStaging* staging) {
    ApplyPartyBlock(staging->party);
    CommitBlock<P06>(staging);
}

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
    out->WriteI32(kZukanBitCount);
    out->WriteI32(kZukanByteSize);
    if (gGameZukanBits.bits)
        out->WriteBytes(gGameZukanBits.bits, kZukanByteSize);
    else
        out->WriteZeros(kZukanByteSize);
}

int Read16(ByteReader* in, SlotStaging* staging, std::string* why) {
    const int32_t count = in->ReadI32();
    const int32_t size = in->ReadI32();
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
    if (!gGameZukanBits.bits) gGameZukanBits.bits = loadedBits;
    std::memcpy(gGameZukanBits.bits, staging->zukan, kZukanByteSize);
}

// --- 17c: the field state and the world being played ---------------------------

constexpr int32_t kOtherWorld = 10;  // the sage's journey

void Write17(ByteWriter* out) {
    out->WriteRecord(gFieldState);
    out->WriteI32(gCurrentWorld);
}

int Read17(ByteReader* in, SlotStaging* staging, std::string* why) {
    in->ReadRecord(&staging->field);
    staging->world = in->ReadI32();
    if ((staging->world >= 0 && staging->world < kWorldSlotCount) || staging->world == kOtherWorld) return 1;
    *why = "world " + std::to_string(staging->world) + " does not exist";
    return 0;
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

int Read24(ByteReader* in, SlotStaging* staging, std::string*) { return ReadBlock<P24>(in, staging, nullptr); }

void Commit24(SlotStaging* staging) {
    std::memcpy(gGame.perWorldBlock, staging->blocks[P24].data(), kPerWorldBlockSize);
    staging->blocks[P24].clear();
}

#define VM5_BLOCK_PART(index) WriteBlock<index>, ReadBlock<index>, CommitBlock<index>

}  // namespace

const SlotPart kSlotParts[kSlotPartCount] = {
    {"01c", kSideEventBlockSize, VM5_BLOCK_PART(P01)},
    {"02c", kGameRecordSavedSize + kStoryStateSize, Write02, Read02, Commit02},
    {"03c", 0, VM5_BLOCK_PART(P03)},
    {"04c", 0, VM5_BLOCK_PART(P04)},
    {"05c", 8 + kRosterByteSize, Write05, Read05, Commit05},
    {"06c", 0, Write06, Read06, Commit06},
    {"07c", 0, VM5_BLOCK_PART(P07)},
    {"08c", 0, VM5_BLOCK_PART(P08)},
    {"09c", 0, Write09, Read09, Commit09},
    {"10c", 0, VM5_BLOCK_PART(P10)},
    {"11c", 0, VM5_BLOCK_PART(P11)},
    {"12c", 0, VM5_BLOCK_PART(P12)},
    {"13c", 0, Write13, Read13, Commit13},
    {"14c", 0, Write14, Read14, Commit14},
    {"15c", 0, VM5_BLOCK_PART(P15)},
    {"16c", 8 + kZukanByteSize, Write16, Read16, Commit16},
    {"17c", sizeof(FieldState) + 4, Write17, Read17, Commit17},
    {"18c", kStoryQuestSize, VM5_BLOCK_PART(P18)},
    {"20c", 0, Write20, Read20, Commit20},
    {"23c", kWorldPlanSize, VM5_BLOCK_PART(P23)},
    {"24c", kPerWorldBlockSize, Write24, Read24, Commit24},
    {"25c", kScenarioBlockSize, VM5_BLOCK_PART(P25)},
    {"26c", 0, VM5_BLOCK_PART(P26)},
    {"27c", kEventSlotBlockSize, VM5_BLOCK_PART(P27)},
};

#undef VM5_BLOCK_PART

const int kSlotCommitOrder[kSlotPartCount] = {
    P01, P02, P03, P04, P05, P07, P08, P09, P10, P11, P12, P14,
    P15, P16, P17, P18, P20, P23, P24, P25, P26, P27, P06, P13,
};

void ResetSlotBlocks() {
    std::vector<uint8_t>* blocks = Blocks();
    for (int part = 0; part < kSlotPartCount; ++part) blocks[part] = InitialBlock(part);
}

const std::vector<uint8_t>& SlotBlockBytes(int part) {
    static const std::vector<uint8_t> kNone;
    return part >= 0 && part < kSlotPartCount ? Blocks()[part] : kNone;
}
