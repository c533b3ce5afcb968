/*
 * Sets up the game files and sprites that the frame tests draw. The world constructor writes a
 * 24-bit background BMP and a sprite sheet under the game root's GRAPHIC folder and fills the
 * image tables that point at them. BuildBusyScene then creates sprites, text sprites and polygons
 * through the sprite API, ChangeSceneText reprints one text by serial number, and DestroyBusyScene
 * frees them all. The scene functions need a sprite renderer that can read the world's tables.
 */
#include "frame_scene.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdint>
#include <string>

#include "render_fixture.h"

namespace {

// The sheet holds these cells side by side, so it is as wide as their sum (320) and as tall as the
// largest (96); each cell's pixels come from SpritePixel at its own size.
constexpr int kSizes[FrameSceneWorld::kSpriteCellCount] = {32, 48, 64, 80, 96};

// Written as bytes: the benchmark compiles its literals as UTF-8, the tests
// as Shift-JIS, and both must show the same text. "こんにちは" and "ＶＭ５".
constexpr char kGreeting[] = "\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd";
constexpr char kTitle[] = "\x82\x75\x82\x6c\x82\x54";

// A colour of the sprite's inside, never the black key: every channel is at
// least 8 before the 5-6-5 cut.
uint32_t Inside(int shape, int x, int y) {
    // The masks keep each sum at or below 0xFF (0x40 + 0xBF, 0x10 + 0xEF, 0x08 + 0xF7), so no
    // channel carries into the next.
    uint32_t r = 0x40 + ((x * 5 + shape * 40) & 0xBF);
    uint32_t g = 0x10 + ((y * 3 + x) & 0xEF);
    uint32_t b = 0x08 + ((shape * 50 + y * 7) & 0xF7);
    return (r << 16) | (g << 8) | b;
}

// The shape's pixel, or black (transparent) outside it.
uint32_t SpritePixel(int shape, int x, int y, int size) {
    // Doubled offsets from the cell centre keep the disc test in integers for even sizes: for size
    // 32, x = 0 gives dx = -31 and x = 31 gives 31, and d2 above 32 * 32 lies outside the disc.
    const int dx = 2 * x - size + 1, dy = 2 * y - size + 1;
    const int d2 = dx * dx + dy * dy;
    if (d2 > size * size) return 0;
    switch (shape) {
    case 1:  // a ring
        // In doubled units this clears a hole of half the outer radius.
        if (d2 < size * size / 4) return 0;
        break;
    case 3:  // two eyes, and a dithered shadow along the bottom
        if (y > size - 8 && (x + y) % 2 == 0) return 0;
        if (y > size / 4 && y < size / 3 && (x / 6 == 4 || x / 6 == 8)) return 0;
        break;
    case 4:  // slots in the middle rows, a see-through stripe every twelfth
        if (y % 12 == 5) return 0;
        if (y > size / 3 && y < size * 2 / 3 && x % 16 < 3) return 0;
        break;
    default:
        break;
    }
    return Inside(shape, x, y);
}

}  // namespace

// i must be a cell index from 0 to kSpriteCellCount - 1; there is no range check.
int SceneSpriteSize(int i) { return kSizes[i]; }

FrameSceneWorld::FrameSceneWorld() {
    mkdir((dir_ / "GRAPHIC").c_str(), 0777);
    std::vector<uint32_t> background(1024 * 768);
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) {
            const uint32_t r = (x * 7 + y * 3) & 0xFF, g = (x ^ y) & 0xFF, b = ((x / 8) * (y / 8)) & 0xFF;
            background[y * 1024 + x] = (r << 16) | (g << 8) | b;
        }
    WriteFileBytes(dir_ / "GRAPHIC/BG.BMP", MakeBmp24(1024, 768, background));
    int width = 0;
    for (int size : kSizes) width += size;
    // Zero-filled, so the sheet below the smaller cells stays black, the key colour.
    std::vector<uint32_t> sheet(static_cast<size_t>(width) * 96, 0);
    tables_.paths.assign(kImageCount, "");
    tables_.paths[0] = ".\\GRAPHIC\\BG.BMP";
    tables_.paths[1] = ".\\GRAPHIC\\SPRITES.BMP";
    tables_.cells.assign(kImageCellCount, ImageCell{});
    tables_.cells[kBackgroundCell] = TestImageCell(0, 0, 0, 1024, 768, 0);
    int left = 0;
    for (int i = 0; i < kSpriteCellCount; ++i) {
        for (int y = 0; y < kSizes[i]; ++y)
            for (int x = 0; x < kSizes[i]; ++x) sheet[y * width + left + x] = SpritePixel(i, x, y, kSizes[i]);
        tables_.cells[kFirstSpriteCell + i] = TestImageCell(1, left, 0, left + kSizes[i], kSizes[i], 1);
        left += kSizes[i];
    }
    // Reuses the 64-pixel disc's rectangle with keying off, so its black corners are drawn as
    // well.
    tables_.cells[kOpaqueDiscCell] = tables_.cells[kFirstSpriteCell + 2];
    tables_.cells[kOpaqueDiscCell].keyed = 0;
    WriteFileBytes(dir_ / "GRAPHIC/SPRITES.BMP", MakeBmp24(width, 96, sheet));
}

void BuildBusyScene(BusyScene* scene, bool withBackground) {
    Sprite* s = nullptr;
    // A sprite that cannot be created is left out, so the vectors may be shorter than their
    // counts; ChangeSceneText checks the index for this reason.
    if (withBackground && CreateSprite(&s)) {
        s->Place(FrameSceneWorld::kBackgroundCell, 0, 0, 6000);
        scene->background = s;
    }
    for (int i = 0; i < BusyScene::kSpriteCount; ++i) {
        if (!CreateSprite(&s)) continue;
        const ScenePlacement p = SceneSpritePlacement(i);
        s->Place(p.cell, p.x, p.y, 5000 - i);
        scene->sprites.push_back(s);
    }
    for (int i = 0; i < BusyScene::kTextCount; ++i) {
        if (!CreateSprite(&s)) continue;
        s->SetDepth(2000);
        scene->texts.push_back(s);
        // The sprite is pushed first so that texts[i] exists; serial i maps to index i here
        // because i is below kTextCount.
        ChangeSceneText(scene, i);
    }
    for (int i = 0; i < BusyScene::kPolygonCount; ++i) {
        if (!CreateSprite(&s)) continue;
        const PolygonPoint points[4] = {
            {100 + i * 200, 500}, {260 + i * 200, 500}, {260 + i * 200, 700}, {100 + i * 200, 640}};
        s->SetPolygon(i, points, 4);
        s->SetDepth(1000);
        scene->polygons.push_back(s);
    }
}

// For example, i = 12 gives x = 1164 % 1080 - 40 = 44 and y = 636 % 830 - 40 = 596. Across all i
// the range is x -40..1039 and y -40..789, past every edge of the 1024x768 screen.
ScenePlacement SceneSpritePlacement(int i) {
    // Spread over the screen and past every edge.
    return {FrameSceneWorld::kFirstSpriteCell + i % FrameSceneWorld::kSpriteCellCount, (i * 97) % 1080 - 40,
            (i * 53) % 830 - 40};
}

SceneText SceneTextFor(int serial) {
    // Serials that differ by a multiple of kTextCount reprint the same sprite. Positions form a
    // grid four columns wide: i = 5 is at x = 40 + 240 = 280, y = 40 + 90 = 130.
    const int i = serial % BusyScene::kTextCount;
    char line[96];
    const int length = std::snprintf(line, sizeof line, "%s HP %04d/9999\r\n%s %d", kTitle, serial % 10000,
                                     kGreeting, serial);
    // Styles 0-12: white, coloured, grey, the opaque box and dark on light.
    return {i, i % 13, std::string(line, static_cast<size_t>(length)), 40 + (i % 4) * 240, 40 + (i / 4) * 90};
}

void ChangeSceneText(BusyScene* scene, int serial) {
    const SceneText t = SceneTextFor(serial);
    if (t.index >= static_cast<int>(scene->texts.size())) return;
    scene->texts[static_cast<size_t>(t.index)]->PrintText(t.style, t.text.data(), static_cast<int>(t.text.size()),
                                                           t.x, t.y);
}

// Resetting the scene clears its vectors and pointers, so the same scene can be built again.
void DestroyBusyScene(BusyScene* scene) {
    DestroySprite(&scene->background);
    for (Sprite*& s : scene->sprites) DestroySprite(&s);
    for (Sprite*& s : scene->texts) DestroySprite(&s);
    for (Sprite*& s : scene->polygons) DestroySprite(&s);
    *scene = BusyScene{};
}
