/*
 * Checks how game paths, written with backslashes or slashes and in any case, map onto files under
 * the root set by ScopedGameRoot or SetGameRoot. Reads match each existing component
 * case-insensitively and keep the rest as written. Writes also create missing folders, unless the
 * root is read-only; then they fail with EROFS and touch nothing. A backslash that is a trail byte
 * stays in its name, and absolute paths and an empty root have their own handling.
 */
#include "platform/path_resolver.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/file_handle.h"
#include "platform/file_io.h"

#include "support/test_support.h"

namespace {

TEST(PathResolver, MatchesComponentsIgnoringCaseUnderTheRoot) {
    TempDir dir;
    ScopedGameRoot root(dir.Path());
    mkdir((dir / "Data").c_str(), 0777);
    mkdir((dir / "GRAPHIC").c_str(), 0777);
    mkdir((dir / "GRAPHIC/ICON").c_str(), 0777);
    WriteFileBytes(dir / "Data/Chara.dat", {1});
    WriteFileBytes(dir / "GRAPHIC/ICON/CSR_ICON.BMP", {1});

    struct Case {
        const char* game;
        std::string expected;
    } cases[] = {
        {".\\Data\\Chara.dat", dir / "Data/Chara.dat"},
        {"data\\CHARA.DAT", dir / "Data/Chara.dat"},
        {".\\GRAPHIC\\ICON\\CSR_ICON.BMP", dir / "GRAPHIC/ICON/CSR_ICON.BMP"},
        {"graphic/icon/csr_icon.bmp", dir / "GRAPHIC/ICON/CSR_ICON.BMP"},
        {"data\\Sina01.dat", dir / "Data/Sina01.dat"},       // missing file: kept as written
        {"save\\vel10000c", dir / "save/vel10000c"},         // missing folder too
        {"Data\\\\.\\Chara.dat", dir / "Data/Chara.dat"},    // empty and "." components go
    };
    // The game path goes into the failure message so a failing case names itself.
    for (const Case& c : cases) EXPECT_EQ(ResolveGamePath(c.game), c.expected) << c.game;
}

TEST(PathResolver, WritesCreateMissingFoldersAndReuseExistingOnes) {
    TempDir dir;
    ScopedGameRoot root(dir.Path());
    mkdir((dir / "Save").c_str(), 0777);
    // The existing "Save" is reused for the lower-case request, and both missing folders of
    // ev_regi\sub are made before the path is returned.
    EXPECT_EQ(ResolveGamePathForWrite("save\\vel10000c"), dir / "Save/vel10000c");
    EXPECT_EQ(ResolveGamePathForWrite("ev_regi\\sub\\x.dat"), dir / "ev_regi/sub/x.dat");
    struct stat st;
    EXPECT_EQ(stat((dir / "ev_regi/sub").c_str(), &st), 0);
    EXPECT_FALSE(PathExists(dir / "save"));  // no second folder differing by case
}

TEST(PathResolver, AReadOnlyRootIsReadButNeverWrittenNorGivenFolders) {
    TempDir dir;
    ScopedGameRoot scoped(dir.Path());
    mkdir((dir / "Data").c_str(), 0777);
    WriteFileBytes(dir / "Data/Chara.dat", {7});
    WriteFileBytes(dir / "Data/bad.dat", {1});
    SetGameRoot(dir.Path(), ROOT_READ_ONLY);
    std::vector<uint8_t> read;
    EXPECT_EQ(ReadWholeFile("data\\chara.dat", &read), 1);
    EXPECT_EQ(read, std::vector<uint8_t>{7});
    errno = 0;
    // A read-only root resolves writes to an empty string with errno set to EROFS, and
    // WriteFileAtomically carries that reason into its message.
    EXPECT_EQ(ResolveGamePathForWrite("save\\vel10000c"), "");
    EXPECT_EQ(errno, EROFS);
    std::string why;
    EXPECT_EQ(WriteFileAtomically("save\\vel10000c", std::vector<uint8_t>{1}, &why), 0);
    EXPECT_NE(why.find(std::strerror(EROFS)), std::string::npos) << why;
    FileHandle file;
    // Opening for write, setting a damaged file aside and saving all fail here; the checks below
    // show nothing on disk changed.
    EXPECT_EQ(file.Open("Data\\Chara.dat", FileHandle::MODE_WRITE, 1), 0);
    EXPECT_EQ(KeepDamagedFileAside("Data\\bad.dat"), 0);
    EXPECT_FALSE(PathExists(dir / "save"));
    EXPECT_FALSE(PathExists(dir / "Data/bad.dat.bad"));
    EXPECT_EQ(ReadFileBytes(dir / "Data/Chara.dat"), std::vector<uint8_t>{7});
    // Setting a root again opens it for writing unless told otherwise.
    SetGameRoot(dir.Path());
    EXPECT_EQ(WriteFileAtomically("save\\vel10000c", std::vector<uint8_t>{1}), 1);
}

TEST(PathResolver, BackslashAsTrailByteIsPartOfTheName) {
    TempDir dir;
    ScopedGameRoot root(dir.Path());
    // "表" (0x95 0x5C) in a name must not split it.
    std::string name = "a\x95\x5C" "b.txt";
    EXPECT_EQ(ResolveGamePath("save\\" + name), dir / ("save/" + name));
}

TEST(PathResolver, RootDefaultsAndAbsolutePaths) {
    // Trailing slashes on the root are trimmed, and an empty root falls back to the current
    // directory.
    ScopedGameRoot root("some/root//");
    EXPECT_EQ(GetGameRoot(), "some/root");
    EXPECT_EQ(ResolveGamePath("/etc/hostname-that-is-not-there"), "/etc/hostname-that-is-not-there");
    SetGameRoot("");
    EXPECT_EQ(ResolveGamePath("Data\\x"), "./Data/x");
}

}  // namespace
