// Whole presented frames against checksums recorded from the straightforward
// per-pixel drawing code: the fast paths (clears, keyed copies, fades, the
// present) must not change a single pixel.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "frame_scene.h"
#include "platform/font_rasterizer.h"
#include "platform/platform.h"
#include "platform/renderer.h"
#include "platform/sprite.h"
#include "platform/surface.h"

namespace {

uint64_t Fnv1a(const uint16_t* pixels, int width, int height, int pitch) {
    uint64_t h = 1469598103934665603ull;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint16_t p = pixels[static_cast<size_t>(y) * pitch + x];
            h = (h ^ (p & 0xFF)) * 1099511628211ull;
            h = (h ^ (p >> 8)) * 1099511628211ull;
        }
    return h;
}

// Keeps a checksum of every presented frame.
class ChecksumOutput : public VideoOutput {
public:
    void Present(const uint16_t* pixels, int pitch) override {
        sums.push_back(Fnv1a(pixels, kScreenWidth, kScreenHeight, pitch));
    }
    std::vector<uint64_t> sums;
};

// Glyphs that depend on nothing but the bytes: a fixed pattern per byte.
class PatternFonts : public FontRasterizer {
public:
    bool Open(std::string*) override { return true; }
    void DrawText(Surface* target, int x, int y, const FontStyle&, std::string_view line, int fullWidth,
                  int charHeight, uint16_t colour, int charSpacing) override {
        for (size_t i = 0; i < line.size(); ++i) {
            const int b = static_cast<uint8_t>(line[i]);
            const int left = x + static_cast<int>(i) * fullWidth / 2 + static_cast<int>(i) * charSpacing;
            for (int dy = 0; dy < charHeight; ++dy)
                for (int dx = 0; dx < fullWidth / 2; ++dx)
                    if ((b * 131 + dx * 7 + dy * 11) % 5 < 2) target->SetPixel(left + dx, y + dy, colour);
        }
    }
};

std::string Listing(const std::vector<uint64_t>& sums) {
    std::string s;
    char buffer[32];
    for (uint64_t v : sums) {
        std::snprintf(buffer, sizeof buffer, "0x%016" PRIx64 "ull,\n", v);
        s += buffer;
    }
    return s;
}

class FrameGoldenTest : public ::testing::Test {
protected:
    FrameGoldenTest() : root_(world_.Root()), renderer_(&output_) {
        renderer_.SetImageTables(world_.Tables());
        renderer_.SetFontRasterizer(&fonts_);
        SetSpriteRenderer(&renderer_);
    }
    ~FrameGoldenTest() override { ReleaseSpriteRenderer(); }

    void Frame() {
        renderer_.Compose();
        renderer_.Present();
    }

    // The extras of a real screen: a mirrored sprite over the left edge, an
    // animation, an opaque square, a composite of keyed parts.
    void AddExtras() {
        Sprite* s = nullptr;
        CreateSprite(&s);
        s->Place(FrameSceneWorld::kFirstSpriteCell + 4, -30, 300, 100);
        s->MirrorX();
        CreateSprite(&s);
        s->Place(FrameSceneWorld::kFirstSpriteCell, 600, 300, 100);
        s->Animate(FrameSceneWorld::kSpriteCellCount, 1, 3, 0, 0);
        CreateSprite(&s);
        s->Place(FrameSceneWorld::kOpaqueDiscCell, 990, 740, 100);
        CreateSprite(&s);
        const CompositePart parts[3] = {{FrameSceneWorld::kFirstSpriteCell + 1, 0, 0},
                                        {FrameSceneWorld::kFirstSpriteCell + 3, 20, 10},
                                        {FrameSceneWorld::kOpaqueDiscCell, 60, 40}};
        s->SetComposite(120, 110, 3, parts);
        s->SetPosition(700, 100);
        s->SetDepth(150);
    }

    void Expect(const std::vector<uint64_t>& golden) {
        EXPECT_EQ(output_.sums, golden) << "frames now:\n" << Listing(output_.sums);
    }

    FrameSceneWorld world_;
    ScopedGameRoot root_;
    PatternFonts fonts_;
    ChecksumOutput output_;
    Renderer renderer_;
};

TEST_F(FrameGoldenTest, ComposedScreensWithAndWithoutBackground) {
    BusyScene scene;
    BuildBusyScene(&scene, true);
    AddExtras();
    for (int i = 0; i < 3; ++i) {
        ChangeSceneText(&scene, 100 + i);
        Frame();
    }
    // Without the background the screen is cleared to black first.
    DestroySprite(&scene.background);
    Frame();
    // Only a few small pictures, nothing covering the screen.
    DestroyBusyScene(&scene);
    Sprite* s = nullptr;
    CreateSprite(&s);
    s->Place(FrameSceneWorld::kFirstSpriteCell + 1, 500, 400, 10);
    Frame();
    Expect({
        0x7d068885ad5ea530ull,
        0xac20c700fee03c65ull,
        0x0b1463e593e49025ull,
        0x9f9490cfe2db8941ull,
        0x2265d5b433a13f4full,
    });
}

TEST_F(FrameGoldenTest, FadesToAndFromWhiteAndBlack) {
    BusyScene scene;
    BuildBusyScene(&scene, true);
    Frame();
    // One checksum over the frames of each direction.
    std::vector<uint64_t> directions;
    auto endDirection = [&] {
        directions.push_back(Fnv1a(reinterpret_cast<const uint16_t*>(output_.sums.data()),
                                   static_cast<int>(output_.sums.size() * 4), 1, 0));
        output_.sums.clear();
    };
    ASSERT_EQ(renderer_.BeginFade(), 1);
    renderer_.StartFade(1, 1, 32, 2);
    while (!renderer_.IsFadeDone()) Frame();
    endDirection();
    // The screen changes under the white and comes back.
    ChangeSceneText(&scene, 27);
    DestroySprite(&scene.sprites[5]);
    renderer_.StartFade(0, 1, 32, 2);
    while (!renderer_.IsFadeDone()) Frame();
    endDirection();
    renderer_.EndFade();
    Frame();
    // The black pair, in odd steps and past the channels' limits; a restore
    // in the middle takes the picture again.
    ASSERT_EQ(renderer_.BeginFade(), 1);
    renderer_.StartFade(1, 0, 40, 3);
    for (int i = 0; i < 6; ++i) Frame();
    renderer_.RequestRestore();
    while (!renderer_.IsFadeDone()) Frame();
    endDirection();
    renderer_.StartFade(0, 0, 40, 3);
    while (!renderer_.IsFadeDone()) Frame();
    endDirection();
    renderer_.EndFade();
    Frame();
    endDirection();
    EXPECT_EQ(directions, (std::vector<uint64_t>{
                              0xb8ae74f923455a8aull,
                              0xe8c837dcdcea3848ull,
                              0x087a72e0645cf379ull,
                              0x0b51923b73408b45ull,
                              0xed708989ac1979d2ull,
                          })) << "now:\n" << Listing(directions);
}

// The keyed copy by itself: every sprite of the sheet at positions over each
// edge and corner, keyed and not, and with a key of the caller's choice.
TEST_F(FrameGoldenTest, KeyedCopiesOverEveryEdge) {
    ASSERT_EQ(renderer_.EnsureImage(0), 1);
    ASSERT_EQ(renderer_.EnsureImage(1), 1);
    Surface screen(kScreenWidth, kScreenHeight);
    screen.Blit(*renderer_.CachedImage(0), 0, 0, nullptr, false);
    const Surface& sheet = *renderer_.CachedImage(1);
    const ImageTables& tables = world_.Tables();
    const int xs[] = {-95, -47, -1, 0, 333, 990, 1000, 1023, 1024};
    const int ys[] = {-95, -30, 0, 257, 700, 740, 767, 768};
    int n = 0;
    for (int x : xs)
        for (int y : ys)
            for (int c = 0; c < FrameSceneWorld::kSpriteCellCount; ++c, ++n) {
                const ImageCell& cell = tables.cells[FrameSceneWorld::kFirstSpriteCell + c];
                Rect src{cell.left, cell.top, cell.right, cell.bottom};
                // Now and then a part of the cell only, or the wrong key.
                if (n % 7 == 3) src.left += 5, src.top += 3;
                if (n % 11 == 5) src.right -= 9;
                const int dx = x + c * 3, dy = y + c * 2;
                if (n % 13 == 0)
                    screen.Blit(sheet, dx, dy, &src, false);
                else if (n % 13 == 1)
                    screen.BlitWithKey(sheet, dx, dy, &src, true, sheet.Pixel(cell.left + 20, cell.top + 20));
                else
                    screen.Blit(sheet, dx, dy, &src, true);
            }
    output_.Present(screen.Pixels(), screen.Pitch());
    Expect({
        0xb480cda719773242ull,
    });
}

}  // namespace
