#include "platform/file_handle.h"
#include "platform/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/test_support.h"

namespace {

class FileTest : public ::testing::Test {
protected:
    TempDir dir_;
    ScopedGameRoot root_{dir_.Path()};
};

TEST_F(FileTest, HandleResultsOnMissingWrittenAndShortFiles) {
    FileHandle file;
    EXPECT_EQ(file.Close(), 1);  // nothing open
    EXPECT_EQ(file.Open("missing.dat", FileHandle::MODE_READ, 0), 0);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.Size(), 0u);
    int n = -1;
    EXPECT_EQ(file.Read(&n, 4, &n), 0);

    // Write mode without truncation creates a missing file empty.
    ASSERT_EQ(file.Open("new.dat", FileHandle::MODE_WRITE, 0), 1);
    EXPECT_EQ(file.Size(), 0u);
    int written = 0;
    EXPECT_EQ(file.Write("abcdef", 6, &written), 1);
    EXPECT_EQ(written, 6);
    EXPECT_EQ(file.Close(), 1);

    ASSERT_EQ(file.Open("new.dat", FileHandle::MODE_READ, 0), 1);
    EXPECT_EQ(file.Size(), 6u);
    EXPECT_EQ(file.Write("x", 1, &written), 0);  // opened for reading
    char buffer[16] = {};
    int got = 0;
    EXPECT_EQ(file.Seek(2, FileHandle::SEEK_FROM_START), 1);
    EXPECT_EQ(file.Read(buffer, sizeof buffer, &got), 1);  // short read at the end
    EXPECT_EQ(got, 4);
    EXPECT_STREQ(buffer, "cdef");
    EXPECT_EQ(file.Read(buffer, sizeof buffer, &got), 1);  // at the end: 1 and 0 bytes
    EXPECT_EQ(got, 0);

    // Write mode without truncation keeps the contents; with it, empties.
    ASSERT_EQ(file.Open("new.dat", FileHandle::MODE_WRITE, 0), 1);
    EXPECT_EQ(file.Size(), 6u);
    ASSERT_EQ(file.Open("new.dat", FileHandle::MODE_WRITE, 1), 1);
    EXPECT_EQ(file.Size(), 0u);
}

TEST_F(FileTest, FoldersAreNoFilesAndWritesMakeTheirFolders) {
    FileHandle file;
    EXPECT_EQ(file.Open(".", FileHandle::MODE_READ, 0), 0);
    // Nor is a FIFO, and opening one must not wait for a writer.
    ASSERT_EQ(mkfifo((dir_ / "pipe").c_str(), 0600), 0);
    EXPECT_EQ(file.Open("pipe", FileHandle::MODE_READ, 0), 0);
    std::vector<uint8_t> bytes;
    EXPECT_EQ(ReadWholeFile("pipe", &bytes), 0);
    ASSERT_EQ(file.Open("save\\vel10000c", FileHandle::MODE_WRITE, 1), 1);
    EXPECT_TRUE(PathExists(dir_ / "save/vel10000c"));
}

TEST_F(FileTest, AtomicWriteReplacesWholeFilesAndLeavesNoTemporary) {
    std::vector<uint8_t> bytes;
    EXPECT_EQ(ReadWholeFile("save\\part", &bytes), 0);
    ASSERT_EQ(WriteFileAtomically("save\\part", std::vector<uint8_t>{1, 2, 3}), 1);
    ASSERT_EQ(WriteFileAtomically("save\\part", std::vector<uint8_t>{9, 8}), 1);
    ASSERT_EQ(ReadWholeFile("SAVE\\PART", &bytes), 1);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{9, 8}));
    EXPECT_FALSE(PathExists(dir_ / "save/part.tmp"));
    EXPECT_EQ(GameFileExists("save\\part"), 1);
    EXPECT_EQ(GameFileExists("save"), 0);

    // When the new file cannot be written, the old one stays whole.
    ASSERT_EQ(chmod((dir_ / "save").c_str(), 0500), 0);
    if (access((dir_ / "save").c_str(), W_OK) != 0) {  // root may write anyway
        EXPECT_EQ(WriteFileAtomically("save\\part", std::vector<uint8_t>{7}), 0);
        ASSERT_EQ(ReadWholeFile("save\\part", &bytes), 1);
        EXPECT_EQ(bytes, (std::vector<uint8_t>{9, 8}));
    }
    chmod((dir_ / "save").c_str(), 0700);

    // A file larger than the caller accepts is refused whole.
    EXPECT_EQ(ReadWholeFile("save\\part", &bytes, 1), 0);
    EXPECT_TRUE(bytes.empty());
}

}  // namespace
