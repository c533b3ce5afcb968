#include "gendata/key_name_data.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "gamedata/dungeon_keys.h"
#include "gendata/output_files.h"

namespace {

// Narrow literals here are Shift-JIS already. Ten looks by ten materials:
// "錆びた鉄" ... at most six full-width characters. A name is the key's own
// word without "の鍵": every screen adds that (or "の錠" for its lock).
const char* const kLooks[10] = {"古い", "錆びた", "小さな", "重い", "細い", "曲がった", "光る", "冷たい", "欠けた", "赤い"};
const char* const kMaterials[10] = {"鉄", "銅", "銀", "金", "青銅", "水晶", "黒曜石", "象牙", "骨", "翡翠"};

// Room for the text and at least two NULs in a 20-byte field.
constexpr size_t kMaxKeyNameText = 18;

}  // namespace

std::vector<std::string> BuildKeyNames() {
    std::vector<std::string> names;
    for (const char* look : kLooks)
        for (const char* material : kMaterials) {
            std::string name = std::string(look) + material;
            if (name.size() > kMaxKeyNameText) throw std::length_error("key name too long");
            names.push_back(std::move(name));
        }
    return names;
}

std::vector<uint8_t> EncodeKeyNames(const std::vector<std::string>& names) {
    std::vector<uint8_t> bytes(kKeyNameFileSize, 0);
    for (size_t n = 0; n < names.size() && n < static_cast<size_t>(kKeyNameCount); ++n)
        std::memcpy(bytes.data() + n * kKeyNameBytes, names[n].data(), std::min(names[n].size(), kMaxKeyNameText));
    return bytes;
}

bool WriteKeyNameData(const std::string& root, std::string* error) {
    return WriteFile(FileUnder(root, kKeyNamePath), EncodeKeyNames(BuildKeyNames()), error);
}
