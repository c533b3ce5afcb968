/*
 * Loads the image path table and the image cell table from fixed files, and encodes both back into
 * the same byte layout.
 */
#include "platform/image_tables.h"

#include "platform/cp932.h"
#include "platform/file_io.h"

int LoadImageTables(ImageTables* tables) {
    tables->paths.clear();
    tables->cells.clear();
    int ok = 1;

    std::vector<uint8_t> bytes;
    // Each table is checked on its own, and its size must match exactly, so a longer file is
    // refused too, and one failing table still lets the other load.
    if (ReadWholeFile(kImagePathTablePath, &bytes) && bytes.size() == kImageCount * kImagePathFieldSize) {
        tables->paths.reserve(kImageCount);
        for (int i = 0; i < kImageCount; ++i) {
            const char* field = reinterpret_cast<const char*>(bytes.data()) + i * kImagePathFieldSize;
            tables->paths.emplace_back(Cp932FieldText(field, kImagePathFieldSize));
        }
    } else {
        ok = 0;
    }

    if (ReadWholeFile(kImageCellTablePath, &bytes) && bytes.size() == kImageCellCount * sizeof(ImageCell)) {
        tables->cells.resize(kImageCellCount);
        ByteReader reader(bytes);
        for (ImageCell& cell : tables->cells) reader.ReadRecord(&cell);
    } else {
        ok = 0;
    }
    return ok;
}

// One 64-byte field is written per entry, whatever the count, so only kImageCount paths give a
// file that LoadImageTables accepts.
std::vector<uint8_t> EncodeImagePathTable(const std::vector<std::string>& paths) {
    ByteWriter writer;
    for (const std::string& path : paths) {
        char field[kImagePathFieldSize];
        StoreCp932Field(field, sizeof field, path);
        writer.WriteBytes(field, sizeof field);
    }
    return writer.Bytes();
}

std::vector<uint8_t> EncodeImageCellTable(const std::vector<ImageCell>& cells) {
    ByteWriter writer;
    for (const ImageCell& cell : cells) writer.WriteRecord(cell);
    return writer.Bytes();
}
