// The save readers of the data model, fed damaged copies of blocks they
// wrote themselves: a damaged block may be refused, but never crashes, reads
// out of bounds or leaves a half-replaced state behind.
#include <gtest/gtest.h>

#include <vector>

#include "gamedata/item_instances.h"
#include "gamedata/item_lists.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "platform/codec.h"
#include "support/mutations.h"

namespace {

constexpr int kCopies = 300;

// Reads each damaged copy; when the reader refuses it, the state it leaves
// must write out exactly as before the attempt.
template <typename Read, typename Write>
void ExpectCleanFailures(const std::vector<uint8_t>& good, Read read, Write write, uint32_t seed) {
    Mutator mutate(seed);
    int refused = 0;
    for (int i = 0; i < kCopies; ++i) {
        ByteWriter before;
        write(&before);
        std::vector<uint8_t> bad = mutate.Mutate(good);
        ByteReader in(bad);
        if (read(&in)) continue;
        ++refused;
        ByteWriter after;
        write(&after);
        ASSERT_EQ(after.Bytes(), before.Bytes()) << "copy " << i << " left a half-read state";
    }
    EXPECT_GT(refused, kCopies / 10);  // the damage does reach the checks
}

TEST(HostileSave, RosterBlock) {
    AllocRoster();
    ByteWriter good;
    WriteRosterBlock(&good);
    ExpectCleanFailures(good.Bytes(), ReadRosterBlock, WriteRosterBlock, 11);
    FreeRoster();
}

TEST(HostileSave, PartyBlockWithGuests) {
    AllocRoster();
    ResetParty();
    RegisterRosterRef(3);
    RegisterRosterRef(7);
    ByteWriter good;
    WritePartyBlock(&good);
    ExpectCleanFailures(good.Bytes(), ReadPartyBlock, WritePartyBlock, 12);
    ResetParty();
    FreeRoster();
}

TEST(HostileSave, ItemInstancesAndIdLists) {
    ClearItemInstances();
    for (int i = 0; i < 20; ++i) CreateItemInstance(1 + i % 6, i, 32, i % 3);
    ByteWriter instances;
    WriteItemInstances(&instances);
    ExpectCleanFailures(instances.Bytes(), ReadItemInstances, WriteItemInstances, 13);

    ItemIdList list;
    for (int32_t id = 0; id < 12; ++id) AddToItemList(&list, id);
    ByteWriter ids;
    WriteItemIdList(&ids, list);
    ExpectCleanFailures(
        ids.Bytes(), [&](ByteReader* in) { return ReadItemIdList(in, &list); },
        [&](ByteWriter* out) { WriteItemIdList(out, list); }, 14);
    ClearItemInstances();
}

}  // namespace
