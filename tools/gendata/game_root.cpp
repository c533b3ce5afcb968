#include "gendata/game_root.h"

#include <vector>

#include "gendata/chara_data.h"
#include "gendata/collection_data.h"
#include "gendata/image_catalogue.h"
#include "gendata/item_data.h"
#include "gendata/key_name_data.h"
#include "gendata/movie_files.h"
#include "gendata/output_files.h"
#include "gendata/placeholder_pictures.h"
#include "gendata/event_data.h"
#include "gendata/rand_msg_data.h"
#include "gendata/scenario_data.h"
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
           WriteItemTables(root, error) && WriteSoundFiles(root, error) && WriteScenarioData(root, error) &&
           WriteRandMsgData(root, error) && WriteEventData(root, error) &&
           WriteKeyNameData(root, error) && WriteCollectionData(root, error);
}
