#include "platform/file_handle.h"
#include "platform/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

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

// Files named on the command line are read like the game's own: regular
// files only, never blocking, never without end, and a refusal says why.
TEST_F(FileTest, PlainFilesAreReadWhenRegularAndSmallElseRefusedWithAReason) {
    ASSERT_EQ(mkfifo((dir_ / "pipe").c_str(), 0600), 0);  // no writer: an open that blocks would hang here
    WriteFileBytes(dir_ / "script.txt", {'1', ' ', 'c', 'l', 'o', 's', 'e', '\n'});
    struct Case {
        std::string path;
        size_t limit;
        const char* why;  // empty: read
    };
    const Case cases[] = {
        {dir_ / "script.txt", 8, ""},
        {dir_ / "script.txt", 7, "larger than 7 bytes"},
        {dir_ / "missing.txt", 100, "missing"},
        {dir_.Path(), 100, "a folder, not a file"},
        {dir_ / "pipe", 100, "not a regular file"},
        {"/dev/zero", 1u << 20, "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::vector<uint8_t> bytes{1};
        std::string why;
        EXPECT_EQ(ReadPlainFile(c.path, &bytes, c.limit, &why), *c.why ? 0 : 1);
        EXPECT_EQ(why, c.why);
        EXPECT_EQ(bytes.size(), *c.why ? 0u : 8u);
    }
}

TEST_F(FileTest, FailedWritesSayWhy) {
    std::string why;
    WriteFileBytes(dir_ / "save", {1});  // a file where a folder must be
    EXPECT_EQ(WriteFileAtomically("save\\part", std::vector<uint8_t>{1}, &why), 0);
    EXPECT_EQ(why, "cannot create the temporary file: Not a directory");
    EXPECT_EQ(WriteFileAtomically("save\\deeper\\part", std::vector<uint8_t>{1}, &why), 0);
    EXPECT_EQ(why, "cannot make its folder: Not a directory");
    ASSERT_EQ(mkdir((dir_ / "folder").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((dir_ / "folder/inside").c_str(), 0700), 0);
    EXPECT_EQ(WriteFileAtomically("folder", std::vector<uint8_t>{1}, &why), 0);
    EXPECT_EQ(why, "cannot put it in place: Is a directory");
    EXPECT_FALSE(PathExists(dir_ / "folder.tmp"));
}

// A file the game could not read is kept aside under a name of its own each
// time: one kept before is never replaced, and each line names the file the
// bytes went to. The last name is still taken when all before it are; with
// every name taken the file is not moved, and said.
TEST_F(FileTest, DamagedFilesAreKeptAsideUnderNamesOfTheirOwn) {
    const std::string path = dir_ / "vel1c00";
    for (uint8_t n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        WriteFileBytes(path, {n});
        StderrCapture capture;
        ASSERT_EQ(KeepDamagedFileAside("vel1c00"), 1);
        const std::string aside = path + (n == 1 ? ".bad" : ".bad" + std::to_string(n));
        EXPECT_EQ(capture.Take(), "vm5: kept the unreadable " + path + " as " + aside + "\n");
        EXPECT_FALSE(PathExists(path));
    }
    EXPECT_EQ(ReadFileBytes(path + ".bad"), std::vector<uint8_t>{1});
    EXPECT_EQ(ReadFileBytes(path + ".bad2"), std::vector<uint8_t>{2});
    EXPECT_EQ(ReadFileBytes(path + ".bad3"), std::vector<uint8_t>{3});

    for (int n = 4; n < kDamagedAsideNames; ++n) WriteFileBytes(DamagedAsideName(path, n), {0});
    WriteFileBytes(path, {8});
    {
        StderrCapture capture;
        ASSERT_EQ(KeepDamagedFileAside("vel1c00"), 1);
        EXPECT_EQ(capture.Take(), "vm5: kept the unreadable " + path + " as " + path + ".bad99\n");
    }
    EXPECT_EQ(ReadFileBytes(path + ".bad99"), std::vector<uint8_t>{8});

    WriteFileBytes(path, {9});
    StderrCapture capture;
    EXPECT_EQ(KeepDamagedFileAside("vel1c00"), 0);
    EXPECT_EQ(capture.Take(), "vm5: cannot move the unreadable " + path + " aside (" + path + ".bad to " + path +
                                  ".bad99 are all taken); it is not written over\n");
    EXPECT_EQ(ReadFileBytes(path), std::vector<uint8_t>{9});
    EXPECT_EQ(ReadFileBytes(path + ".bad"), std::vector<uint8_t>{1});
}

// Written in one pass and flushed together in another, files hold exactly
// their new bytes (an old longer file is cut, an empty one stays empty), and
// the flushes are one wait however many files; a file that cannot be made or
// flushed says why.
TEST_F(FileTest, FilesWrittenThenFlushedTogetherHoldTheirBytesAndFailuresSayWhy) {
    WriteFileBytes(dir_ / "b", {1, 2, 3, 4, 5, 6});
    const std::vector<std::pair<std::string, std::vector<uint8_t>>> files = {
        {dir_ / "a", {7, 8, 9}}, {dir_ / "b", {5}}, {dir_ / "c", {}}};
    const uint64_t flushes = FlushCount(), waits = FlushWaitCount();
    std::vector<std::string> paths;
    for (const auto& [path, bytes] : files) {
        ASSERT_EQ(WritePlainFile(path, bytes.data(), bytes.size()), 1);
        paths.push_back(path);
    }
    EXPECT_EQ(FlushCount(), flushes);
    ASSERT_EQ(FlushFilesTogether(paths), 1);
    EXPECT_EQ(FlushCount(), flushes + 3);
    EXPECT_EQ(FlushWaitCount(), waits + 1);
    for (const auto& [path, bytes] : files) {
        std::vector<uint8_t> read;
        ASSERT_EQ(ReadPlainFile(path, &read, 100), 1);
        EXPECT_EQ(read, bytes) << path;
    }
    std::string why;
    const uint8_t byte = 1;
    EXPECT_EQ(WritePlainFile(dir_ / "missing/a", &byte, 1, &why), 0);
    EXPECT_EQ(why, "cannot create it: No such file or directory");
    EXPECT_EQ(FlushFilesTogether({dir_ / "a", dir_ / "missing.new"}, &why), 0);
    EXPECT_EQ(why, std::string(dir_ / "missing.new") + ": cannot open it to flush it: No such file or directory");
}

}  // namespace
