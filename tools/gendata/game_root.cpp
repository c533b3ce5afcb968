#include "gendata/game_root.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

#include "gendata/chara_data.h"
#include "gendata/image_catalogue.h"
#include "gendata/item_data.h"
#include "gendata/movie_files.h"
#include "gendata/placeholder_pictures.h"
#include "gendata/sound_files.h"
#include "platform/image_tables.h"

const char* const kGameRootFolders[] = {
    "Data",          "SOUND",          "save",           "GRAPHIC",        "GRAPHIC/CHAR_C",
    "GRAPHIC/CHAR_P", "GRAPHIC/CHAR_S", "GRAPHIC/CHAR_I", "GRAPHIC/BTL_CSR", "GRAPHIC/BTL_FLD",
    "GRAPHIC/BTL_OBJ", "GRAPHIC/TOWN",  "GRAPHIC/INNER",  "GRAPHIC/MAP",    "GRAPHIC/PANEL",
    "GRAPHIC/EFFECT", "GRAPHIC/ICON",   "GRAPHIC/WINDOW", "GRAPHIC/MOVE",   "GRAPHIC/MOVE_m",
};
const int kGameRootFolderCount = static_cast<int>(sizeof kGameRootFolders / sizeof kGameRootFolders[0]);

namespace {

bool MakeFolder(const std::string& path, std::string* error) {
    if (mkdir(path.c_str(), 0777) == 0 || errno == EEXIST) return true;
    *error = "cannot create " + path + ": " + std::strerror(errno);
    return false;
}

// A game path (".\\GRAPHIC\\ICON\\CSR_ICON.BMP") as a file under the root.
std::string FileUnder(const std::string& root, std::string gamePath) {
    if (gamePath.rfind(".\\", 0) == 0) gamePath.erase(0, 2);
    for (char& c : gamePath)
        if (c == '\\') c = '/';
    return root + "/" + gamePath;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (out) return true;
    *error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
}

// The image path and cell tables, and a placeholder picture for every image
// that has cells.
bool WritePictureSet(const std::string& root, std::string* error) {
    const ImageCatalogue catalogue = BuildImageCatalogue();
    if (!WriteFile(FileUnder(root, kImagePathTablePath), EncodeImagePathTable(catalogue.paths), error) ||
        !WriteFile(FileUnder(root, kImageCellTablePath), EncodeImageCellTable(catalogue.cells), error))
        return false;
    for (size_t id = 0; id < catalogue.images.size(); ++id) {
        if (catalogue.images[id].cellCount == 0) continue;
        IndexedPicture picture = DrawPlaceholderImage(catalogue, static_cast<int>(id));
        if (!WriteFile(FileUnder(root, catalogue.paths[id]), EncodeRle8Bmp(picture), error)) return false;
    }
    return true;
}

}  // namespace

bool GenerateGameRoot(const std::string& root, std::string* error) {
    if (!MakeFolder(root, error)) return false;
    for (int i = 0; i < kGameRootFolderCount; ++i)
        if (!MakeFolder(root + "/" + kGameRootFolders[i], error)) return false;
    return WriteCharaData(root, error) && WritePictureSet(root, error) && WriteMovieSet(root, error) &&
           WriteItemTables(root, error) && WriteSoundFiles(root, error);
}
