#include "gendata/game_root.h"
#include "gendata/output_files.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "platform/path_resolver.h"
#include "support/test_support.h"

namespace {

TEST(GameRootGenerator, LaysOutTheFoldersTheGameResolvesAndCanRunTwice) {
    TempDir dir;
    std::string root = dir / "game";
    std::string error;
    ASSERT_TRUE(GenerateGameRoot(root, &error)) << error;
    ASSERT_TRUE(GenerateGameRoot(root, &error)) << error;  // over an existing root
    ScopedGameRoot scoped(root);
    // The game asks for its folders the Windows way, in any case.
    for (const char* gamePath : {".\\Data", "data", "SOUND", "save", ".\\GRAPHIC\\ICON", "graphic\\move",
                                 "ev_regi", "EV_TRADE"}) {
        struct stat st;
        std::string path = ResolveGamePath(gamePath);
        EXPECT_TRUE(stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) << gamePath << " -> " << path;
    }
}

// Every file of the data set, by its path under the root.
std::map<std::string, std::vector<uint8_t>> FilesUnder(const std::string& root) {
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[std::filesystem::relative(entry.path(), root).string()] = ReadFileBytes(entry.path().string());
    return files;
}

// The pictures are drawn on several threads; whichever thread draws what,
// two runs write the same bytes.
TEST(GameRootGenerator, TwoRunsWriteTheSameFiles) {
    TempDir dir;
    std::string error;
    ASSERT_TRUE(GenerateGameRoot(dir / "a", &error)) << error;
    ASSERT_TRUE(GenerateGameRoot(dir / "b", &error)) << error;
    const auto a = FilesUnder(dir / "a"), b = FilesUnder(dir / "b");
    ASSERT_GT(a.size(), 4000u);
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [path, bytes] : a) {
        auto other = b.find(path);
        ASSERT_NE(other, b.end()) << path;
        EXPECT_TRUE(bytes == other->second) << path;
    }
}

TEST(GameRootGenerator, ReportsAFolderItCannotMake) {
    TempDir dir;
    WriteFileBytes(dir / "file", {1});
    std::string error;
    EXPECT_FALSE(GenerateGameRoot(dir / "file/game", &error));
    EXPECT_NE(error.find("file/game"), std::string::npos) << error;
}

// The build runs the generator after every change to the game: files that
// already hold the right bytes keep their time stamp, every other is written.
TEST(GameRootGenerator, WritesOnlyFilesWhoseBytesDiffer) {
    TempDir dir;
    const std::vector<uint8_t> bytes = {1, 2, 3, 4};
    struct Case {
        const char* name;
        std::vector<uint8_t> before;  // empty: no file yet
        bool rewritten;
    };
    const Case cases[] = {
        {"same", bytes, false},
        {"same-size", {1, 2, 3, 5}, true},
        {"shorter", {1, 2, 3}, true},
        {"longer", {1, 2, 3, 4, 5}, true},
        {"missing", {}, true},
    };
    for (const Case& c : cases) {
        std::string path = dir / c.name;
        if (!c.before.empty()) {
            WriteFileBytes(path, c.before);
            struct timespec old[2] = {{1000, 0}, {1000, 0}};
            ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
        }
        std::string error;
        ASSERT_TRUE(WriteFile(path, bytes, &error)) << error;
        EXPECT_EQ(ReadFileBytes(path), bytes) << c.name;
        struct stat st;
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mtim.tv_sec != 1000, c.rewritten) << c.name;
    }
}

}  // namespace
