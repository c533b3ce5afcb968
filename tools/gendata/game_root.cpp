/*
 * Builds a game root: the root folder and its fixed subfolders first, then each data writer in a
 * set order, where && stops at the first writer that fails, leaving its message in *error.
 * Pictures are the one step spread over threads, with a shared counter handing out images and the
 * first failure halting the rest.
 */
#include "gendata/game_root.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "gendata/chara_data.h"
#include "gendata/collection_data.h"
#include "gendata/image_catalogue.h"
#include "gendata/item_data.h"
#include "gendata/key_name_data.h"
#include "gendata/movie_files.h"
#include "gendata/output_files.h"
#include "gendata/picture_files.h"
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
// Computed from the array, so adding a folder needs no count change; it is 20 now.
const int kGameRootFolderCount = static_cast<int>(sizeof kGameRootFolders / sizeof kGameRootFolders[0]);

namespace {

// The image path and cell tables, and a picture for every image that has
// cells, drawn on a few threads (each image on its own).
bool WritePictureSet(const std::string& root, std::string* error) {
    // The path and cell tables are written before any picture, so a failure there stops before
    // drawing starts.
    const ImageCatalogue catalogue = BuildImageCatalogue();
    if (!WriteFile(FileUnder(root, kImagePathTablePath), EncodeImagePathTable(catalogue.paths), error) ||
        !WriteFile(FileUnder(root, kImageCellTablePath), EncodeImageCellTable(catalogue.cells), error))
        return false;
    const ArtResources resources;
    const PictureOptions options = PictureOptionsFromEnvironment();
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex errorLock;
    auto work = [&] {
        // Each worker takes the next id from the shared atomic counter, so every image is drawn by
        // exactly one thread; once failed is set, no worker starts another image.
        for (size_t id = next++; id < catalogue.images.size() && !failed; id = next++) {
            // Images with no cells get no file.
            if (catalogue.images[id].cellCount == 0) continue;
            const IndexedPicture picture = DrawImage(catalogue, static_cast<int>(id), resources.Context(), options);
            std::string message;
            if (!WriteFile(FileUnder(root, catalogue.paths[id]), EncodeRle8Bmp(picture), &message)) {
                std::lock_guard<std::mutex> lock(errorLock);
                // exchange lets only the first failure record its message; later failures are
                // dropped.
                if (!failed.exchange(true)) *error = message;
            }
        }
    };
    // hardware_concurrency may report 0; the clamp keeps 1 to 4 threads, and the calling thread
    // counts as one, so at most three are spawned.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::thread> pool;
    for (unsigned i = 1; i < threads; ++i) pool.emplace_back(work);
    work();
    // Every worker is joined before failed is read, so the result covers all images drawn.
    for (std::thread& t : pool) t.join();
    return !failed;
}

// The staff roll of the ending: lines of the same width (the roll is
// centred on its first), CR LF after each.
bool WriteStaffRoll(const std::string& root, std::string* error) {
    static const char* const kLines[] = {
        "　　　　　　　　　　　　　　　　",
        "　　　　　　スタッフ　　　　　　",
        "　　　　　　　　　　　　　　　　",
        "　　　　　　企画・原案　　　　　",
        "　　　　　　ＶＭ５制作班　　　　",
        "　　　　　　　　　　　　　　　　",
        "　　　　　　プログラム　　　　　",
        "　　　　　　ＶＭ５制作班　　　　",
        "　　　　　　　　　　　　　　　　",
        "　　　　　　グラフィック　　　　",
        "　　　　　　データ生成器　　　　",
        "　　　　　　　　　　　　　　　　",
        "　　　　　　サウンド　　　　　　",
        "　　　　　　データ生成器　　　　",
        "　　　　　　　　　　　　　　　　",
        "　　　　遊んでくれたあなたに　　",
        "　　　　　　　感謝を　　　　　　",
    };
    std::string text;
    // Every line, the last included, ends in CR LF.
    for (const char* line : kLines) text += std::string(line) + "\r\n";
    return WriteFile(FileUnder(root, ".\\Data\\Stuff.dat"), std::vector<uint8_t>(text.begin(), text.end()), error);
}

}  // namespace

bool GenerateGameRoot(const std::string& root, std::string* error) {
    // Folders are made in table order, where GRAPHIC comes before its subfolders.
    if (!MakeFolder(root, error)) return false;
    for (int i = 0; i < kGameRootFolderCount; ++i)
        if (!MakeFolder(root + "/" + kGameRootFolders[i], error)) return false;
    return WriteCharaData(root, error) && WritePictureSet(root, error) && WriteMovieSet(root, error) &&
           WriteItemTables(root, error) && WriteSoundFiles(root, error) && WriteScenarioData(root, error) &&
           WriteRandMsgData(root, error) && WriteEventData(root, error) &&
           WriteKeyNameData(root, error) && WriteCollectionData(root, error) && WriteStaffRoll(root, error);
}
