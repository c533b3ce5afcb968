#include <cstdint>
#include <cstdio>
#include <string>
#include <cstring>
#include <vector>

#include "meta_test_fixture.h"

namespace {

// Gives every entry bytes of its own, so a half-copied directory shows.
void FillDirectory(uint8_t base) {
    auto* bytes = reinterpret_cast<uint8_t*>(gSlotDirectory);
    for (size_t i = 0; i < sizeof gSlotDirectory; ++i) bytes[i] = static_cast<uint8_t>(base + i * 7);
}

std::vector<uint8_t> DirectorySnapshot() {
    const auto* bytes = reinterpret_cast<const uint8_t*>(gSlotDirectory);
    return std::vector<uint8_t>(bytes, bytes + sizeof gSlotDirectory);
}

// A well-formed directory file whose entries are FillDirectory(base).
std::vector<uint8_t> DirectoryFile(uint8_t base, uint16_t magic = kSlotDirectoryMagic) {
    std::vector<uint8_t> saved = DirectorySnapshot();
    FillDirectory(base);
    std::vector<uint8_t> file = {static_cast<uint8_t>(magic), static_cast<uint8_t>(magic >> 8)};
    std::vector<uint8_t> entries = DirectorySnapshot();
    file.insert(file.end(), entries.begin(), entries.end());
    std::memcpy(gSlotDirectory, saved.data(), saved.size());
    return file;
}

class SlotDirectoryTest : public GameRootTest {};

TEST_F(SlotDirectoryTest, MissingFileEmptiesEveryEntry) {
    FillDirectory(3);
    EXPECT_EQ(ReadSlotDirectory(), 0);
    for (int i = 0; i < kSlotDirEntryCount; ++i) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&gSlotDirectory[i]);
        for (size_t b = 0; b < sizeof(SlotDirEntry); ++b)
            ASSERT_EQ(bytes[b], b < 5 ? 0xFF : 0x00) << "entry " << i << " byte " << b;
    }
}

TEST_F(SlotDirectoryTest, WriteThenReadGivesTheSameEntries) {
    FillDirectory(9);
    std::vector<uint8_t> written = DirectorySnapshot();
    ASSERT_EQ(WriteSlotDirectory(), 1);
    EXPECT_EQ(ReadFileBytes(OnDisk("save/vel10000c")), DirectoryFile(9));
    FillDirectory(100);
    EXPECT_EQ(ReadSlotDirectory(), 1);
    EXPECT_EQ(DirectorySnapshot(), written);
}

bool AllEntriesEmpty() {
    for (const SlotDirEntry& entry : gSlotDirectory) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&entry);
        for (size_t b = 0; b < sizeof entry; ++b)
            if (bytes[b] != (b < 5 ? 0xFF : 0x00)) return false;
    }
    return true;
}

// A file that cannot be read gives an empty directory, like a missing one:
// entries left as they were (zero at start-up) would show as 24 occupied
// slots, and a shut-down would write them over what the file still held.
TEST_F(SlotDirectoryTest, UnreadableFilesEmptyEveryEntryAndStayOnDisk) {
    std::vector<uint8_t> good = DirectoryFile(40);
    std::vector<uint8_t> huge = good;
    huge.resize((1u << 20) + 1, 0xEE);
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
    };
    std::vector<Case> cases = {
        {"wrong magic", DirectoryFile(40, 451)},
        {"magic byte-swapped", DirectoryFile(40, 0xC201)},
        {"empty", {}},
        {"1 byte", {good.begin(), good.begin() + 1}},
        {"magic only", {good.begin(), good.begin() + 2}},
        {"3 bytes", {good.begin(), good.begin() + 3}},
        {"100 bytes", {good.begin(), good.begin() + 100}},
        {"last entry cut", {good.begin(), good.begin() + 1537}},
        {"oversized", huge},
    };
    StderrCapture capture;  // each file is said; that is tested below
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(OnDisk("save/vel10000c.bad").c_str());
        FillDirectory(1);
        PutFile("save/vel10000c", c.file);
        EXPECT_EQ(ReadSlotDirectory(), 0);
        EXPECT_TRUE(AllEntriesEmpty());
        // Nothing of the game's own to write: the file stays as it is.
        EXPECT_EQ(WriteSlotDirectory(), 1);
        EXPECT_EQ(ReadFileBytes(OnDisk("save/vel10000c")), c.file);
        EXPECT_FALSE(PathExists(OnDisk("save/vel10000c.bad")));
        // A slot saved: the damaged file goes aside, the new one takes its place.
        ClearSlotDirEntry(1, 2);
        gSlotDirectory[1 * kSlotsPerPlayer + 2].seeds[0] = 7;
        EXPECT_EQ(WriteSlotDirectory(), 1);
        EXPECT_EQ(ReadFileBytes(OnDisk("save/vel10000c.bad")), c.file);
        std::vector<uint8_t> written = ReadFileBytes(OnDisk("save/vel10000c"));
        ASSERT_EQ(written.size(), kSlotDirectoryFileSize);
        EXPECT_EQ(written[2 + 8 * 64], 7);
        // From then on it is an ordinary directory: the next write replaces it.
        gSlotDirectory[1 * kSlotsPerPlayer + 2].seeds[0] = 8;
        EXPECT_EQ(WriteSlotDirectory(), 1);
        EXPECT_EQ(ReadFileBytes(OnDisk("save/vel10000c.bad")), c.file);
        EXPECT_EQ(ReadFileBytes(OnDisk("save/vel10000c"))[2 + 8 * 64], 8);
    }
}

TEST_F(SlotDirectoryTest, AnUnreadableFileIsSaidOnceWithItsPathAndReason) {
    PutFile("save/vel10000c", DirectoryFile(40, 451));
    StderrCapture capture;
    ReadSlotDirectory();
    ReadSlotDirectory();  // every slot load reads the directory again
    std::string said = capture.Take();
    EXPECT_EQ(said, "vm5: cannot read the save slot list " + OnDisk("save/vel10000c") +
                        " (not a slot directory); the file is left as it is\n");
}

// An unreadable file is replaced only after the read that found it: a good
// file read later is written as usual.
TEST_F(SlotDirectoryTest, AGoodReadAfterABadOneWritesAsUsual) {
    PutFile("save/vel10000c", {1, 2, 3});
    StderrCapture capture;
    EXPECT_EQ(ReadSlotDirectory(), 0);
    PutFile("save/vel10000c", DirectoryFile(40));
    EXPECT_EQ(ReadSlotDirectory(), 1);
    EXPECT_EQ(WriteSlotDirectory(), 1);
    EXPECT_EQ(ReadFileBytes(OnDisk("save/vel10000c")), DirectoryFile(40));
    EXPECT_FALSE(PathExists(OnDisk("save/vel10000c.bad")));
}

TEST_F(SlotDirectoryTest, LongerFileWithTheRightMagicIsRead) {
    std::vector<uint8_t> file = DirectoryFile(77);
    file.resize(file.size() + 300, 0xEE);
    PutFile("save/vel10000c", file);
    FillDirectory(1);
    EXPECT_EQ(ReadSlotDirectory(), 1);
    EXPECT_EQ(DirectorySnapshot(), std::vector<uint8_t>(file.begin() + 2, file.begin() + 1538));
}

TEST_F(SlotDirectoryTest, ClearingAnEntryOutsideTheTableTouchesNothing) {
    const int cases[][2] = {{-1, 0}, {4, 0}, {0, -1}, {0, 6}, {3, 50}};
    FillDirectory(5);
    std::vector<uint8_t> before = DirectorySnapshot();
    for (const auto& c : cases) ClearSlotDirEntry(c[0], c[1]);
    EXPECT_EQ(DirectorySnapshot(), before);

    ClearSlotDirEntry(3, 5);  // the last entry, and only it
    std::vector<uint8_t> after = DirectorySnapshot();
    for (size_t i = 0; i < after.size(); ++i) {
        uint8_t expected = i < 23 * 64 ? before[i] : (i - 23 * 64 < 5 ? 0xFF : 0x00);
        ASSERT_EQ(after[i], expected) << "byte " << i;
    }
}

}  // namespace
