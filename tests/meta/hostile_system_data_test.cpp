// The system data at start-up and shut-down, fed damaged copies of good
// files: a file is either read whole or refused, a refused file gives empty
// slots and zero bits, and a shut-down that changed nothing leaves a refused
// file exactly as it was (never 24 phantom slots written over it).
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "meta_test_fixture.h"
#include "support/mutations.h"

namespace {

// Each test feeds this many mutated copies of one good file through start-up and shut-down.
constexpr int kCopies = 150;

// sizeof on the array covers every entry, padding included, so comparisons see the whole directory
// image.
std::vector<uint8_t> EntryBytes() {
    const auto* bytes = reinterpret_cast<const uint8_t*>(gSlotDirectory);
    return std::vector<uint8_t>(bytes, bytes + sizeof gSlotDirectory);
}

// Clears every player's every slot and snapshots the result, which is the image a refused
// directory must leave; it also leaves gSlotDirectory cleared for the filling that follows.
std::vector<uint8_t> EmptyEntries() {
    for (int player = 0; player < kPlayerCount; ++player)
        for (int slot = 0; slot < kSlotsPerPlayer; ++slot) ClearSlotDirEntry(player, slot);
    return EntryBytes();
}

class HostileSystemDataTest : public GameRootTest {};

TEST_F(HostileSystemDataTest, DamagedSlotDirectories) {
    const std::vector<uint8_t> empty = EmptyEntries();
    // A directory with a few saved slots, as shut-down writes it.
    for (int i = 0; i < kSlotDirEntryCount; i += 5) {
        // Every fifth entry gets a seed, level and name, so the good file differs from the empty
        // image.
        gSlotDirectory[i].seeds[0] = static_cast<uint8_t>(10 + i);
        gSlotDirectory[i].level = 40 + i;
        std::strcpy(gSlotDirectory[i].worldName, "world");
    }
    ASSERT_EQ(WriteSlotDirectory(), 1);
    const std::vector<uint8_t> good = ReadFileBytes(OnDisk("save/vel10000c"));
    Mutator mutate(21);
    int refused = 0;
    StderrCapture capture;
    for (int i = 0; i < kCopies; ++i) {
        std::vector<uint8_t> bad = mutate.Mutate(good);
        PutFile("save/vel10000c", bad);
        LoadSystemData();
        // A copy counts as readable only if it holds at least kSlotDirectoryFileSize bytes and
        // opens with 450 as a little-endian 16-bit word, that is 0xC2 then 0x01; any other copy
        // must be refused.
        const bool readable = bad.size() >= kSlotDirectoryFileSize && bad[0] == (450 & 0xFF) && bad[1] == (450 >> 8);
        std::vector<uint8_t> entries = EntryBytes();
        if (readable) {
            // The entries come from bytes 2 up to kSlotDirectoryFileSize, so bytes padded past
            // that size are ignored rather than refused.
            ASSERT_EQ(entries, std::vector<uint8_t>(bad.begin() + 2, bad.begin() + kSlotDirectoryFileSize)) << i;
        } else {
            ++refused;
            ASSERT_EQ(entries, empty) << "copy " << i << " left entries behind";
        }
        ASSERT_EQ(SaveSystemData(), 1);
        std::vector<uint8_t> after = ReadFileBytes(OnDisk("save/vel10000c"));
        // A read file is rewritten cut back to kSlotDirectoryFileSize bytes; a refused one must
        // stay byte for byte as the mutation left it.
        if (readable)
            ASSERT_EQ(after, std::vector<uint8_t>(bad.begin(), bad.begin() + kSlotDirectoryFileSize)) << i;
        else
            ASSERT_EQ(after, bad) << "copy " << i << " was written over at shut-down";
        // Refusing a directory must not leave a .bad copy beside it.
        ASSERT_FALSE(PathExists(OnDisk("save/vel10000c.bad")));
    }
    // With 150 copies this needs more than 15 refusals, showing the mutations do reach the checks.
    EXPECT_GT(refused, kCopies / 10);
}

TEST_F(HostileSystemDataTest, DamagedSeenBitFiles) {
    std::vector<uint8_t> zukan(kZukanSeenBytes), events(kEventSeenBytes);
    // The patterns make a file that was read distinguishable from the zero bits a refused one
    // gives.
    for (size_t i = 0; i < zukan.size(); ++i) zukan[i] = static_cast<uint8_t>(i * 5 + 1);
    for (size_t i = 0; i < events.size(); ++i) events[i] = static_cast<uint8_t>(i * 3 + 2);
    Mutator mutate(22);
    StderrCapture capture;
    for (int i = 0; i < kCopies; ++i) {
        std::vector<uint8_t> badZukan = mutate.Mutate(zukan), badEvents = mutate.Mutate(events);
        PutFile("Data/ZukanDsb.dat", badZukan);
        PutFile("Data/EvFtMkDsb.dat", badEvents);
        LoadSystemData();
        // A bit file is read when it is at least as long as its array, taking only the leading
        // bytes; a shorter one is refused and gives zero bits.
        const bool zukanRead = badZukan.size() >= zukan.size(), eventsRead = badEvents.size() >= events.size();
        std::vector<uint8_t> zukanBits(gZukanSeenBits, gZukanSeenBits + kZukanSeenBytes);
        std::vector<uint8_t> eventBits(gEventSeenBits, gEventSeenBits + kEventSeenBytes);
        ASSERT_EQ(zukanBits, zukanRead ? std::vector<uint8_t>(badZukan.begin(), badZukan.begin() + kZukanSeenBytes)
                                       : std::vector<uint8_t>(kZukanSeenBytes, 0))
            << i;
        ASSERT_EQ(eventBits, eventsRead ? std::vector<uint8_t>(badEvents.begin(), badEvents.begin() + kEventSeenBytes)
                                        : std::vector<uint8_t>(kEventSeenBytes, 0))
            << i;
        SaveSystemData();
        // Shut-down writes back the bits alone for a read file, dropping padding, and leaves a
        // refused file untouched.
        ASSERT_EQ(ReadFileBytes(OnDisk("Data/ZukanDsb.dat")), zukanRead ? zukanBits : badZukan) << i;
        ASSERT_EQ(ReadFileBytes(OnDisk("Data/EvFtMkDsb.dat")), eventsRead ? eventBits : badEvents) << i;
    }
}

// A folder where a seen-bit file goes would fail every shut-down: it is
// moved aside with what it holds (said), and the bits are written.
TEST_F(HostileSystemDataTest, FoldersWhereSeenBitFilesGoAreMovedAside) {
    // A folder with a child x sits where each file would go, so reading finds no file and every
    // bit starts at zero.
    for (const char* file : {"Data/ZukanDsb.dat", "Data/EvFtMkDsb.dat"})
        std::filesystem::create_directories(OnDisk(std::string(file) + "/x"));
    StderrCapture capture;
    LoadSystemData();
    MarkZukanSeen(5, 17);
    MarkEventFootprintSeen(299);
    EXPECT_EQ(SaveSystemData(), 1);
    // Each expected image holds only the bit its mark set; event 299 lands in byte 299 / 8 = 37 as
    // 1 << (299 % 8) = 0x08.
    std::vector<uint8_t> zukan(kZukanSeenBytes), events(kEventSeenBytes);
    zukan[2] = 0x02;
    events[37] = 0x08;
    EXPECT_EQ(ReadFileBytes(OnDisk("Data/ZukanDsb.dat")), zukan);
    EXPECT_EQ(ReadFileBytes(OnDisk("Data/EvFtMkDsb.dat")), events);
    const std::string said = capture.Take();
    for (const char* file : {"Data/ZukanDsb.dat", "Data/EvFtMkDsb.dat"}) {
        const std::string path = OnDisk(file);
        EXPECT_NE(said.find("vm5: moved the folder " + path + " aside as " + path + ".folder"), std::string::npos)
            << said;
        // The moved folder keeps its contents under the .folder name.
        EXPECT_TRUE(PathExists(path + ".folder/x"));
    }
}

}  // namespace
