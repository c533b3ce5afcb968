#include "gendata/game_root.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

const char* const kGameRootFolders[] = {
    "Data",          "SOUND",          "save",           "GRAPHIC",        "GRAPHIC/CHAR_C",
    "GRAPHIC/CHAR_P", "GRAPHIC/CHAR_S", "GRAPHIC/CHAR_I", "GRAPHIC/BTL_CSR", "GRAPHIC/BTL_FLD",
    "GRAPHIC/BTL_OBJ", "GRAPHIC/TOWN",  "GRAPHIC/INNER",  "GRAPHIC/MAP",    "GRAPHIC/PANEL",
    "GRAPHIC/EFFECT", "GRAPHIC/ICON",   "GRAPHIC/WINDOW", "GRAPHIC/MOVE",
};
const int kGameRootFolderCount = static_cast<int>(sizeof kGameRootFolders / sizeof kGameRootFolders[0]);

namespace {

bool MakeFolder(const std::string& path, std::string* error) {
    if (mkdir(path.c_str(), 0777) == 0 || errno == EEXIST) return true;
    *error = "cannot create " + path + ": " + std::strerror(errno);
    return false;
}

}  // namespace

bool GenerateGameRoot(const std::string& root, std::string* error) {
    if (!MakeFolder(root, error)) return false;
    for (int i = 0; i < kGameRootFolderCount; ++i)
        if (!MakeFolder(root + "/" + kGameRootFolders[i], error)) return false;
    return true;
}
