// The cost of one composed and presented frame, and of the colour-keyed copy
// at its heart measured beside SDL_BlitSurface doing the same copies.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <vector>

#include "platform/font_rasterizer.h"
#include "platform/renderer.h"
#include "platform/sdl/ttf_fonts.h"
#include "platform/sprite.h"
#include "platform/surface.h"
#include "render_fixture.h"

namespace {

constexpr int kSpriteCount = 300;
constexpr int kTextCount = 20;
constexpr int kPolygonCount = 4;

// Keyed sprite pixels: a disc in a square, black (the key) around it.
uint32_t DiscPixel(int x, int y, int size, uint32_t colour) {
    int dx = 2 * x - size + 1, dy = 2 * y - size + 1;
    return dx * dx + dy * dy <= size * size ? colour : 0;
}

// A game root with a full-screen opaque background (image 0, cell 0) and a
// sheet of keyed sprites of 32 to 96 pixels (image 1, cells 1-5).
class BenchWorld {
public:
    BenchWorld() {
        mkdir((dir_ / "GRAPHIC").c_str(), 0777);
        std::vector<uint32_t> background(1024 * 768);
        for (int y = 0; y < 768; ++y)
            for (int x = 0; x < 1024; ++x) background[y * 1024 + x] = ((x / 32 + y / 32) & 1) ? 0x204060 : 0x406080;
        WriteFileBytes(dir_ / "GRAPHIC/BG.BMP", MakeBmp24(1024, 768, background));
        const int sizes[5] = {32, 48, 64, 80, 96};
        int width = 32 + 48 + 64 + 80 + 96;
        std::vector<uint32_t> sheet(static_cast<size_t>(width) * 96, 0);
        tables_.paths.assign(kImageCount, "");
        tables_.paths[0] = ".\\GRAPHIC\\BG.BMP";
        tables_.paths[1] = ".\\GRAPHIC\\SPRITES.BMP";
        tables_.cells.assign(kImageCellCount, ImageCell{});
        tables_.cells[0].imageId = 0;
        tables_.cells[0].right = 1024;
        tables_.cells[0].bottom = 768;
        int left = 0;
        for (int i = 0; i < 5; ++i) {
            for (int y = 0; y < sizes[i]; ++y)
                for (int x = 0; x < sizes[i]; ++x)
                    sheet[y * width + left + x] = DiscPixel(x, y, sizes[i], 0xF80000 >> (i * 3));
            ImageCell& c = tables_.cells[1 + i];
            c.imageId = 1;
            c.left = left;
            c.right = left + sizes[i];
            c.bottom = sizes[i];
            c.keyed = 1;
            left += sizes[i];
        }
        WriteFileBytes(dir_ / "GRAPHIC/SPRITES.BMP", MakeBmp24(width, 96, sheet));
    }
    TempDir dir_;
    ImageTables tables_;
};

void BM_ComposeAndPresentFullFrame(benchmark::State& state) {
    BenchWorld world;
    ScopedGameRoot root(world.dir_.Path());
    Renderer renderer(nullptr);
    renderer.SetImageTables(world.tables_);
    std::unique_ptr<FontRasterizer> fonts = CreateTtfFontRasterizer();
    std::string error;
    if (fonts->Open(&error)) renderer.SetFontRasterizer(fonts.get());
    SetSpriteRenderer(&renderer);
    Sprite* s = nullptr;
    CreateSprite(&s);
    s->Place(0, 0, 0, 6000);
    for (int i = 0; i < kSpriteCount; ++i) {
        CreateSprite(&s);
        s->Place(1 + i % 5, (i * 97) % 1000 - 20, (i * 53) % 760 - 20, 5000 - i);
    }
    static const char kLine[] = "ABCDEFGHIJ\r\nKLMNOPQRST";
    for (int i = 0; i < kTextCount; ++i) {
        CreateSprite(&s);
        s->PrintText(i % 13, kLine, static_cast<int>(sizeof kLine - 1), 40 + (i % 4) * 240, 40 + (i / 4) * 140);
        s->SetDepth(2000);
    }
    for (int i = 0; i < kPolygonCount; ++i) {
        CreateSprite(&s);
        const PolygonPoint points[4] = {{100 + i * 200, 500}, {260 + i * 200, 500}, {260 + i * 200, 700}, {100 + i * 200, 640}};
        s->SetPolygon(i, points, 4);
        s->SetDepth(1000);
    }
    renderer.Compose();  // first frame loads the pictures
    for (auto _ : state) {
        renderer.Compose();
        renderer.Present();
        benchmark::DoNotOptimize(renderer.BackBuffer().Pixels());
    }
    ReleaseSpriteRenderer();
}
BENCHMARK(BM_ComposeAndPresentFullFrame)->Unit(benchmark::kMillisecond);

// The same keyed copies of a 64-pixel disc, ours and SDL's.
struct KeyedCopyInput {
    KeyedCopyInput() : screen(1024, 768), sprite(64, 64) {
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) sprite.SetPixel(x, y, DiscPixel(x, y, 64, 1) ? 0xF800 : 0);
        sprite.SetColorKeyBlack();
    }
    Surface screen;
    Surface sprite;
};

void BM_KeyedCopy_Ours(benchmark::State& state) {
    KeyedCopyInput in;
    for (auto _ : state) {
        for (int i = 0; i < kSpriteCount; ++i) in.screen.Blit(in.sprite, (i * 97) % 960, (i * 53) % 704, nullptr, true);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSpriteCount);
}
BENCHMARK(BM_KeyedCopy_Ours)->Unit(benchmark::kMicrosecond);

void BM_KeyedCopy_SdlBlitSurface(benchmark::State& state) {
    KeyedCopyInput in;
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormatFrom(in.screen.Pixels(), 1024, 768, 16, 1024 * 2,
                                                               SDL_PIXELFORMAT_RGB565);
    SDL_Surface* sprite = SDL_CreateRGBSurfaceWithFormatFrom(in.sprite.Pixels(), 64, 64, 16, 64 * 2,
                                                               SDL_PIXELFORMAT_RGB565);
    SDL_SetColorKey(sprite, SDL_TRUE, 0);
    for (auto _ : state) {
        for (int i = 0; i < kSpriteCount; ++i) {
            SDL_Rect dst{(i * 97) % 960, (i * 53) % 704, 64, 64};
            SDL_BlitSurface(sprite, nullptr, screen, &dst);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSpriteCount);
    SDL_FreeSurface(sprite);
    SDL_FreeSurface(screen);
}
BENCHMARK(BM_KeyedCopy_SdlBlitSurface)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
