// The generated Data/Vel1004b: 100 distinct full-width key names that the
// game's reader takes back.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "gamedata/dungeon_keys.h"
#include "gendata/key_name_data.h"
#include "platform/cp932.h"
#include "support/test_support.h"

namespace {

// Writes the file into a fresh temporary root, then reads it back through the game's own reader,
// so the checks cover the bytes the game would load.
TEST(GeneratedKeyNames, HundredDistinctNamesThatFitTheirField) {
    TempDir dir;
    std::filesystem::create_directories(dir / "Data");
    std::string error;
    ASSERT_TRUE(WriteKeyNameData(dir.Path(), &error)) << error;
    // Points the reader at the temporary root; it must come after the write and before
    // ReadKeyNameFile.
    ScopedGameRoot root(dir.Path());
    std::vector<uint8_t> bytes;
    ASSERT_EQ(ReadKeyNameFile(&bytes), 1);
    ASSERT_EQ(bytes.size(), size_t{kKeyNameFileSize});
    std::set<std::string> names;
    for (int n = 0; n < kKeyNameCount; ++n) {
        // Names sit in fixed slots of kKeyNameBytes each, so name n starts at byte n *
        // kKeyNameBytes.
        const char* field = reinterpret_cast<const char*>(bytes.data()) + n * kKeyNameBytes;
        const std::string_view text = Cp932FieldText(field, kKeyNameBytes);
        SCOPED_TRACE(Cp932ToUtf8(text));
        EXPECT_GE(text.size(), 2u);
        EXPECT_LE(text.size(), 18u);
        // An even length with a lead byte at each even offset means two-byte characters only: 18
        // bytes hold nine.
        EXPECT_EQ(text.size() % 2, 0u);
        for (size_t i = 0; i < text.size(); i += 2) EXPECT_TRUE(IsCp932LeadByte(static_cast<uint8_t>(text[i])));
        // The rest of the slot must be all NUL, so no stray bytes trail a name.
        for (size_t i = text.size(); i < size_t{kKeyNameBytes}; ++i) EXPECT_EQ(field[i], '\0');
        // A name is the key's own word: the screens add "の鍵" and "の錠".
        EXPECT_FALSE(text.ends_with("鍵")) << "would read as a key's key";
        // The insert fails on a repeated name, which flags a duplicate.
        EXPECT_TRUE(names.insert(std::string(text)).second);
    }
}

}  // namespace
