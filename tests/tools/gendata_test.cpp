#include "gendata/game_root.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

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

TEST(GameRootGenerator, ReportsAFolderItCannotMake) {
    TempDir dir;
    WriteFileBytes(dir / "file", {1});
    std::string error;
    EXPECT_FALSE(GenerateGameRoot(dir / "file/game", &error));
    EXPECT_NE(error.find("file/game"), std::string::npos) << error;
}

}  // namespace
