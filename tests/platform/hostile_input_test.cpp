// Every loader of the engine, fed damaged copies of good files: it may fail,
// but it must not crash, hang or read out of bounds (the sanitizer build
// runs these too).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>

#include <string>
#include <vector>

#include "platform/bmp_reader.h"
#include "platform/headless/input_script.h"
#include "platform/image_tables.h"
#include "platform/surface.h"
#include "platform/wav_reader.h"
#include "render_fixture.h"
#include "support/mutations.h"
#include "support/test_support.h"

namespace {

constexpr int kCopies = 400;

std::vector<uint8_t> GoodWav() {
    std::vector<uint8_t> out;
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t[i]));
    };
    auto u16 = [&](uint16_t v) { out.push_back(v & 0xFF); out.push_back(v >> 8); };
    auto u32 = [&](uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
    tag("RIFF");
    u32(36 + 64);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(22050);
    u32(44100);
    u16(2);
    u16(16);
    tag("data");
    u32(64);
    for (int i = 0; i < 64; ++i) out.push_back(static_cast<uint8_t>(i * 7));
    return out;
}

TEST(HostileInput, BitmapsOfEveryDepth) {
    Mutator mutate(1);
    // An RLE8 picture 4 x 2 with a two-colour palette: two runs, an end of
    // line, an absolute run, the end.
    std::vector<uint8_t> rle = MakeBmp24(4, 2, std::vector<uint32_t>(8, kRed));
    rle.resize(54);
    const uint8_t stream[] = {2, 0, 2, 1, 0, 0, 0, 4, 0, 1, 1, 0, 0, 0, 0, 1};
    rle[10] = 62;                 // pixels after the palette
    rle[28] = 8;                  // bits per pixel
    rle[30] = 1;                  // RLE8
    rle[46] = 2;                  // two palette entries
    const uint8_t palette[8] = {0, 0, 0xF8, 0, 0, 0xFC, 0, 0};
    rle.insert(rle.end(), palette, palette + 8);
    rle.insert(rle.end(), stream, stream + sizeof stream);
    const std::vector<std::vector<uint8_t>> seeds = {MakeBmp24(5, 3, std::vector<uint32_t>(15, kRed)), rle};
    for (const auto& seed : seeds) {
        Surface good;
        ASSERT_TRUE(DecodeBmp(seed, &good));
        for (int i = 0; i < kCopies; ++i) {
            Surface s;
            if (DecodeBmp(mutate.Mutate(seed), &s)) {
                EXPECT_TRUE(s.Valid());
            }
        }
    }
}

// A damaged picture shown for many frames is read once: the cache keeps
// what it read, or remembers that it could not.
TEST(HostileInput, DamagedPicturesCostOneRead) {
    RenderWorld world;
    ScopedGameRoot root(world.Root());
    StderrCapture capture;
    Mutator mutate(5);
    const std::vector<uint8_t> seed = MakeBmp24(4, 4, std::vector<uint32_t>(16, kRed));
    for (int i = 0; i < 60; ++i) {
        WriteFileBytes(world.Root() + "/GRAPHIC/TEST/MISSING.BMP", mutate.Mutate(seed));
        Renderer renderer(nullptr);
        renderer.SetImageTables(world.Tables());
        renderer.SetElementCell(renderer.CreateElement(), 5);
        for (int frame = 0; frame < 4; ++frame) renderer.Compose();
        ASSERT_EQ(renderer.ImageLoadCount(), 1) << "copy " << i;
    }
}

TEST(HostileInput, WaveFiles) {
    TempDir dir;
    ScopedGameRoot root(dir.Path());
    Mutator mutate(2);
    const std::vector<uint8_t> seed = GoodWav();
    WriteFileBytes(dir / "good.wav", seed);
    WavReader good;
    ASSERT_EQ(good.Open("good.wav"), 1);
    for (int i = 0; i < kCopies; ++i) {
        WriteFileBytes(dir / "bad.wav", mutate.Mutate(seed));
        WavReader reader;
        if (!reader.Open("bad.wav")) continue;
        // The data size never claims more than the file holds, and reads
        // stay within what was asked.
        EXPECT_LE(reader.DataSize(), ReadFileBytes(dir / "bad.wav").size());
        std::vector<uint8_t> buffer(4096);
        for (int reads = 0; reads < 8; ++reads) EXPECT_LE(reader.Read(buffer.data(), 100), 100u);
    }
}

TEST(HostileInput, InputScripts) {
    Mutator mutate(3);
    const std::string text = "1 press Escape\n2 mouse 10 20\n3 dblclick left\n4 wheel -120\n5 text abc\n6 close\n";
    const std::vector<uint8_t> seed(text.begin(), text.end());
    for (int i = 0; i < kCopies; ++i) {
        std::vector<uint8_t> bad = mutate.Mutate(seed);
        std::vector<InputScriptCommand> commands;
        std::string error;
        if (!ParseInputScript(std::string(bad.begin(), bad.end()), &commands, &error)) {
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(HostileInput, ImageTables) {
    TempDir dir;
    ScopedGameRoot root(dir.Path());
    WriteFileBytes(dir / "Data", {});  // a file where the folder should be: refused
    ImageTables tables;
    EXPECT_EQ(LoadImageTables(&tables), 0);
    std::remove((dir / "Data").c_str());
    ASSERT_EQ(mkdir((dir / "Data").c_str(), 0777), 0);
    RenderWorld world;
    const std::vector<uint8_t> paths = EncodeImagePathTable(world.Tables().paths);
    const std::vector<uint8_t> cells = EncodeImageCellTable(world.Tables().cells);
    Mutator mutate(4);
    for (int i = 0; i < 40; ++i) {
        WriteFileBytes(dir / "Data/ImgPath.dat", mutate.Mutate(paths));
        WriteFileBytes(dir / "Data/ImgCell.dat", mutate.Mutate(cells));
        ImageTables loaded;
        if (LoadImageTables(&loaded)) {
            EXPECT_EQ(loaded.paths.size(), static_cast<size_t>(kImageCount));
            EXPECT_EQ(loaded.cells.size(), static_cast<size_t>(kImageCellCount));
        }
        // A damaged table drives the renderer without harm.
        Renderer renderer(nullptr);
        renderer.SetImageTables(loaded);
        SpriteElement* e = renderer.CreateElement();
        renderer.SetElementCell(e, i * 1237 % kImageCellCount);
        renderer.AnimateElement(e, 4, 1, 3, 0, -1);
        renderer.Compose();
    }
}

}  // namespace
