#include "platform/renderer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame_scene.h"
#include "platform/sprite.h"
#include "render_fixture.h"

namespace {

class RendererTest : public ::testing::Test {
protected:
    RendererTest() : root_(world_.Root()), renderer_(nullptr) {
        renderer_.SetImageTables(world_.Tables());
        SetSpriteRenderer(&renderer_);
    }
    ~RendererTest() override { ReleaseSpriteRenderer(); }

    Sprite* Make(int cell, int x, int y, int depth) {
        Sprite* s = nullptr;
        EXPECT_EQ(CreateSprite(&s), 1);
        s->Place(cell, x, y, depth);
        return s;
    }
    uint16_t At(int x, int y) { return renderer_.Work().Pixel(x, y); }

    RenderWorld world_;
    ScopedGameRoot root_;
    Renderer renderer_;
};

TEST_F(RendererTest, DepthOrderTiesAndNewElements) {
    Sprite* a = Make(0, 100, 100, 5000);  // red
    Sprite* b = Make(1, 100, 100, 5000);  // green: set last, so on top of its equal
    Sprite* c = Make(2, 102, 100, 1000);  // blue, shallower: on top of both
    Sprite* fresh = nullptr;
    CreateSprite(&fresh);
    fresh->SetCell(3);  // white at depth -1: below everything
    fresh->SetPosition(100, 100);
    renderer_.Compose();
    EXPECT_EQ(At(101, 101), Raw(kGreen));
    EXPECT_EQ(At(103, 101), Raw(kBlue));
    // Giving the red one its depth again brings it above its equal.
    a->SetDepth(5000);
    renderer_.Compose();
    EXPECT_EQ(At(101, 101), Raw(kRed));
    int depth = 0;
    fresh->GetDepth(&depth);
    EXPECT_EQ(depth, -1);
    (void)b;
    (void)c;
}

TEST_F(RendererTest, KeyedBlackIsTransparentNearBlackIsNotAndEdgesClip) {
    Make(4, 200, 200, 6000);  // opaque near-black block below
    Make(0, 200, 200, 5000);  // red cell with a keyed black top-left pixel
    Make(1, -2, 10, 5000);    // half off the left edge
    Make(2, 1030, 10, 5000);  // entirely off screen: skipped, no harm
    Make(3, 50, 50, 5000);    // drawn after the off-screen one
    renderer_.Compose();
    EXPECT_EQ(At(200, 200), Raw(kNearBlack));  // seen through the keyed pixel
    EXPECT_NE(At(200, 200), 0);
    EXPECT_EQ(At(201, 200), Raw(kRed));
    EXPECT_EQ(At(0, 10), Raw(kGreen));    // columns 2-3 of the cell
    EXPECT_EQ(At(2, 10), 0);              // nothing beyond its right edge
    EXPECT_EQ(At(51, 51), Raw(kWhite));
}

TEST_F(RendererTest, MirroredCellIsFlippedInPlace) {
    Sprite* s = Make(6, 10, 10, 100);  // green with a blue bottom-right pixel
    renderer_.Compose();
    EXPECT_EQ(At(13, 13), Raw(kBlue));
    s->MirrorX();
    renderer_.Compose();
    EXPECT_EQ(At(10, 13), Raw(kBlue));
    EXPECT_EQ(At(13, 13), Raw(kGreen));
    s->SetCell(6);  // the same cell keeps the mirror
    renderer_.Compose();
    EXPECT_EQ(At(10, 13), Raw(kBlue));
    s->SetCell(0);  // another cell clears it
    s->SetCell(6);
    renderer_.Compose();
    EXPECT_EQ(At(13, 13), Raw(kBlue));
}

// The colour a sprite at (0, 0) shows, frame by frame, as the cell offset
// from the base: red 0, green 1, blue 2, white 3.
std::vector<int> CellSequence(Renderer& renderer, int frames) {
    std::vector<int> seq;
    const uint16_t colours[4] = {Raw(kRed), Raw(kGreen), Raw(kBlue), Raw(kWhite)};
    for (int i = 0; i < frames; ++i) {
        renderer.Compose();
        uint16_t p = renderer.Work().Pixel(1, 1);
        int found = -1;
        for (int c = 0; c < 4; ++c)
            if (colours[c] == p) found = c;
        seq.push_back(found);
    }
    return seq;
}

TEST_F(RendererTest, AnimationModesStepThroughTheirCells) {
    struct Case {
        int frames, delay, mode, start;
        std::vector<int> expected;
    } cases[] = {
        {4, 2, 3, -1, {0, 0, 1, 1, 2, 2, 3, 3, 0, 0}},  // loop
        {4, 1, 1, -1, {0, 1, 2, 3, 3, 3}},              // once, holds the last
        {4, 1, 4, -1, {3, 2, 1, 0, 0, 0}},              // once backward, holds the first
        {4, 1, 2, -1, {0, 1, 2, 3, 2, 1, 0, 1, 2}},     // ping-pong
        {4, 1, 6, -1, {3, 2, 1, 0, 3, 2}},              // loop backward
        {4, 1, 3, 2, {2, 3, 0, 1}},                     // from a start frame
        {4, 1, 3, 9, {0, 1, 2, 3}},                     // a start beyond the frames is the first
        {4, 1, 2, 2, {2, 3, 2, 1, 0, 1}},               // ping-pong from the middle goes forward first
    };
    for (const Case& c : cases) {
        Sprite* s = Make(0, 0, 0, 100);
        s->Animate(c.frames, c.delay, c.mode, 0, c.start);
        EXPECT_EQ(CellSequence(renderer_, static_cast<int>(c.expected.size())), c.expected)
            << "mode " << c.mode << " start " << c.start;
        DestroySprite(&s);
    }
}

TEST_F(RendererTest, AnimationIsKeptBySameCellAndModeAndJoinsBySyncKey) {
    Sprite* s = Make(0, 0, 0, 100);
    s->Animate(4, 1, 3, 7, -1);
    CellSequence(renderer_, 2);           // now showing cell 1
    s->Animate(2, 5, 3, 7, -1);           // same mode: nothing changes
    s->SetCell(0);                        // same cell: keeps running
    EXPECT_EQ(CellSequence(renderer_, 2), (std::vector<int>{2, 3}));
    Sprite* t = Make(0, 8, 0, 100);
    t->Animate(4, 1, 3, 7, -1);           // joins s's phase
    renderer_.Compose();
    EXPECT_EQ(renderer_.Work().Pixel(1, 1), renderer_.Work().Pixel(9, 1));
    s->SetCell(1);                        // another cell stops the animation
    EXPECT_EQ(CellSequence(renderer_, 3), (std::vector<int>{1, 1, 1}));
}

TEST_F(RendererTest, CompositeIsBuiltFromPartsWithTheirOwnKeyPixels) {
    Sprite* s = nullptr;
    CreateSprite(&s);
    const CompositePart parts[] = {{0, 0, 0}, {6, 4, 0}, {2, 2, 2}};
    s->SetComposite(8, 6, 3, parts);
    s->SetPosition(300, 300);
    s->SetDepth(100);
    Sprite* plain = Make(6, 400, 400, 100);  // the key-pixel image drawn plainly too
    renderer_.Compose();
    EXPECT_EQ(At(301, 300), Raw(kRed));
    EXPECT_EQ(At(304, 300), Raw(kGreen));
    EXPECT_EQ(At(307, 3 + 300), 0);           // the part's blue key pixel is transparent in the composite
    EXPECT_EQ(At(303, 303), Raw(kBlue));      // the third part on top
    // The cached image keeps its own black key: drawn plainly, its blue pixel shows.
    EXPECT_EQ(At(403, 403), Raw(kBlue));
    (void)plain;
}

TEST_F(RendererTest, ImageCacheLoadsOncePerUseAndDropsUnusedImages) {
    Sprite* a = Make(0, 0, 0, 100);
    Sprite* b = Make(2, 10, 0, 100);  // another cell of the same image
    renderer_.Compose();
    renderer_.Compose();
    EXPECT_EQ(renderer_.ImageLoadCount(), 1);
    EXPECT_EQ(renderer_.CachedImageCount(), 1);
    DestroySprite(&a);
    renderer_.Compose();
    EXPECT_EQ(renderer_.CachedImageCount(), 1);  // b still shows it
    DestroySprite(&b);
    EXPECT_EQ(b, nullptr);
    renderer_.Compose();
    EXPECT_EQ(renderer_.CachedImageCount(), 0);  // released one compose after its last user
    Make(0, 0, 0, 100);
    renderer_.Compose();
    EXPECT_EQ(renderer_.ImageLoadCount(), 2);
    // A restore rereads every shown picture.
    renderer_.RequestRestore();
    renderer_.Compose();
    EXPECT_EQ(renderer_.ImageLoadCount(), 3);
    EXPECT_EQ(At(1, 1), Raw(kRed));
}

// A picture that cannot be read costs one read, not one per frame: it is
// tried again when its file changes, and after a restore.
TEST_F(RendererTest, AFailedPictureIsReadAgainOnlyWhenItsFileChangesOrAfterARestore) {
    StderrCapture capture;
    const std::string path = world_.Root() + "/GRAPHIC/TEST/MISSING.BMP";
    Make(5, 0, 0, 100);
    for (int i = 0; i < 5; ++i) renderer_.Compose();
    EXPECT_EQ(renderer_.ImageLoadCount(), 1);  // missing: one try
    std::vector<uint8_t> damaged = MakeBmp24(4, 4, std::vector<uint32_t>(16, kBlue));
    damaged[28] = 7;  // no such depth
    WriteFileBytes(path, damaged);
    for (int i = 0; i < 5; ++i) renderer_.Compose();
    EXPECT_EQ(renderer_.ImageLoadCount(), 2);  // it appeared: one more
    renderer_.RequestRestore();
    for (int i = 0; i < 5; ++i) renderer_.Compose();
    EXPECT_EQ(renderer_.ImageLoadCount(), 3);  // the restore tries once more
    WriteFileBytes(path, MakeBmp24(4, 4, std::vector<uint32_t>(16, kGreen)));  // mended
    for (int i = 0; i < 5; ++i) renderer_.Compose();
    EXPECT_EQ(renderer_.ImageLoadCount(), 4);
    EXPECT_EQ(At(1, 1), Raw(kGreen));
    // Said once, with the file and the reason.
    EXPECT_EQ(capture.Take(), "vm5: cannot read the picture " + path +
                                  " (missing); it is not shown\n"
                                  "vm5: cannot read the picture " + path +
                                  " (not a picture this game can read); it is not shown\n");
}

TEST_F(RendererTest, MissingPicturesAndBadCellNumbersDoNotHideTheRest) {
    Make(5, 0, 0, 3000);        // its file is missing
    Make(-7, 10, 0, 3000);      // numbers from damaged data
    Make(48437, 20, 0, 3000);
    Make(123456789, 30, 0, 3000);
    // A row of the table whose rectangle runs off the int range.
    ImageTables damaged = world_.Tables();
    damaged.cells[9].top = -2147483647;
    damaged.cells[9].bottom = 4;
    renderer_.SetImageTables(damaged);
    Make(9, 60, 0, 3000);
    Sprite* pointer = Make(3, 40, 0, 10);
    Sprite* deepMenu = Make(0, 50, 0, 5000);
    renderer_.Compose();
    EXPECT_EQ(At(41, 1), Raw(kWhite));
    EXPECT_EQ(At(51, 1), Raw(kRed));
    EXPECT_EQ(At(1, 1), 0);
    // An animation running past the end of the table shows nothing for
    // those frames instead of reading beyond it.
    pointer->Place(48436, 40, 0, 10);
    pointer->Animate(4, 1, 3, 0, -1);
    CellSequence(renderer_, 4);
    (void)deepMenu;
}

TEST_F(RendererTest, ImageTablesLoadFromFilesAndRefuseDamagedOnes) {
    ImageTables tables = world_.Tables();
    std::string data = world_.Root() + "/Data";
    mkdir(data.c_str(), 0777);
    WriteFileBytes(data + "/ImgPath.dat", EncodeImagePathTable(tables.paths));
    WriteFileBytes(data + "/ImgCell.dat", EncodeImageCellTable(tables.cells));
    ImageTables loaded;
    ASSERT_EQ(LoadImageTables(&loaded), 1);
    EXPECT_EQ(loaded.paths[3], tables.paths[3]);
    EXPECT_EQ(loaded.cells[6].keyX, 3);
    std::vector<uint8_t> cells = EncodeImageCellTable(tables.cells);
    cells.pop_back();
    WriteFileBytes(data + "/ImgCell.dat", cells);
    EXPECT_EQ(LoadImageTables(&loaded), 0);
    EXPECT_TRUE(loaded.cells.empty());
    EXPECT_EQ(loaded.paths.size(), static_cast<size_t>(kImageCount));
}

TEST_F(RendererTest, SpriteHandlesAndGlide) {
    Sprite* s = nullptr;
    DestroySprite(&s);  // a null handle is ignored
    s = Make(0, 0, 0, 100);
    s->SetGlide(10, 3, 4);
    int x = 0, y = 0;
    EXPECT_EQ(s->StepGlide(), 0);
    s->GetPosition(&x, &y);
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 3);
    EXPECT_EQ(s->StepGlide(), 0);
    EXPECT_EQ(s->StepGlide(), 1);
    s->GetPosition(&x, &y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(s->StepGlide(), 1);  // stays armed after arrival

    s->PrintText(0, "AB", 2, 5, 5);
    SpriteElement* e = s->Element();
    ASSERT_NE(e, nullptr);
    s->PrintText(0, "", 0, 9, 9);  // an empty text leaves the previous one
    EXPECT_EQ(e->text.text.substr(0, 2), "AB");
    EXPECT_EQ(e->text.x, 5);

    int before = LiveSpriteCount();
    ReleaseSpriteRenderer();
    EXPECT_EQ(LiveSpriteCount(), 0);
    EXPECT_EQ(before, 1);
    Sprite* none = nullptr;
    EXPECT_EQ(CreateSprite(&none), 0);
    EXPECT_EQ(none, nullptr);
    SetSpriteRenderer(&renderer_);
}

// A module's handles, kept from one screen to the next.
Sprite* gKeptOne = nullptr;
Sprite* gKeptRow[3] = {};
[[maybe_unused]] const int kKeptOne = KeepSpriteHandles(&gKeptOne, 1);
[[maybe_unused]] const int kKeptRow = KeepSpriteHandles(gKeptRow);

TEST_F(RendererTest, DestroyingAllSpritesEmptiesTheHandlesModulesKeep) {
    ASSERT_EQ(CreateSprite(&gKeptOne), 1);
    for (Sprite*& s : gKeptRow) ASSERT_EQ(CreateSprite(&s), 1);
    Sprite* local = nullptr;
    ASSERT_EQ(CreateSprite(&local), 1);
    DestroyAllSprites();
    EXPECT_EQ(LiveSpriteCount(), 0);
    EXPECT_EQ(gKeptOne, nullptr);
    for (Sprite* s : gKeptRow) EXPECT_EQ(s, nullptr);
    // Emptied, a handle is made anew as on the first screen; a second
    // destruction of all is harmless.
    ASSERT_EQ(CreateSprite(&gKeptOne), 1);
    gKeptOne->Place(0, 1, 2, 3);
    ReleaseSpriteRenderer();
    EXPECT_EQ(gKeptOne, nullptr);
    DestroyAllSprites();
    SetSpriteRenderer(&renderer_);
}

TEST_F(RendererTest, FadeToWhiteRunsItsLevelsOnAStillPicture) {
    Make(4, 0, 0, 100);  // near-black
    renderer_.Compose();
    ASSERT_EQ(renderer_.BeginFade(), 1);
    renderer_.StartFade(1, 1, 32, 2);
    std::vector<uint32_t> levels;
    int frames = 0;
    while (!renderer_.IsFadeDone()) {
        levels.push_back(renderer_.Fade().level);
        renderer_.Compose();
        renderer_.Present();
        ++frames;
        ASSERT_LT(frames, 100);
    }
    EXPECT_EQ(frames, 16);
    EXPECT_EQ(levels.front(), 0u);
    EXPECT_EQ(levels.back(), 30u);
    // The last presented frame used level 30: black reaches 30 of 31 and 60 of 63.
    uint16_t black = renderer_.Presented().Pixel(500, 500);
    EXPECT_EQ(black >> 11, 30);
    EXPECT_EQ((black >> 5) & 63, 60);
    EXPECT_EQ(black & 31, 30);
    // What is composed during the fade stays hidden.
    Make(3, 500, 500, 50);
    renderer_.Compose();
    renderer_.Present();
    EXPECT_EQ(renderer_.Presented().Pixel(501, 501), renderer_.Presented().Pixel(0, 700));
    // From white: a pure white frame first, then the new screen emerges.
    renderer_.StartFade(0, 1, 32, 2);
    renderer_.Compose();
    renderer_.Present();
    EXPECT_EQ(renderer_.Presented().Pixel(0, 700), 0xFFFF);
    renderer_.FinishFade();
    EXPECT_EQ(renderer_.IsFadeDone(), 1);
    renderer_.EndFade();
    renderer_.Compose();
    renderer_.Present();
    EXPECT_EQ(renderer_.Presented().Pixel(501, 501), Raw(kWhite));
    EXPECT_EQ(renderer_.Presented().Pixel(0, 700), 0);
}

}  // namespace

namespace {

// The channel arithmetic written out as the fades define it.
uint16_t FadedByDefinition(int routine, uint32_t level, uint16_t p) {
    struct Channel {
        int shift, mask, scale;
    };
    const Channel channels[3] = {{11, 31, 1}, {5, 63, 2}, {0, 31, 1}};
    const int l = static_cast<int>(std::min<uint32_t>(level, 0xFFFF));
    uint16_t q = 0;
    for (const Channel& ch : channels) {
        const int c = (p >> ch.shift) & ch.mask, m = ch.mask, step = l * ch.scale;
        int r = c;
        if (routine == FADE_TO_WHITE) r = std::min(c + step, m);
        if (routine == FADE_FROM_WHITE) r = std::max(c, m - step);
        if (routine == FADE_TO_BLACK) r = std::max(c - step, 0);
        if (routine == FADE_FROM_BLACK) r = std::min(c, step);
        q = static_cast<uint16_t>(q | (r << ch.shift));
    }
    return q;
}

TEST(FadePixels, EveryPixelValueAtEveryLevelFollowsTheChannelArithmetic) {
    std::vector<uint16_t> in(65536 + 1), out(65536 + 1);
    for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<uint16_t>(i - 1);
    const uint32_t levels[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,     12,      13,         14,
                               15, 16, 17, 20, 24, 28, 30, 31, 32, 33, 62, 0xFFFF, 0x10000, 0xFFFFFFFFu};
    for (int routine : {FADE_TO_WHITE, FADE_FROM_WHITE, FADE_TO_BLACK, FADE_FROM_BLACK})
        for (uint32_t level : levels) {
            // Off the vectors' alignment and one longer than their multiple.
            FadePixels(routine, level, in.data() + 1, out.data() + 1, 65536);
            for (uint32_t p = 0; p < 65536; ++p)
                ASSERT_EQ(out[p + 1], FadedByDefinition(routine, level, static_cast<uint16_t>(p)))
                    << "routine " << routine << " level " << level << " pixel " << p;
            FadePixels(routine, level, in.data() + 0x7BE0, out.data(), 13);
            for (int i = 0; i < 13; ++i)
                ASSERT_EQ(out[static_cast<size_t>(i)],
                          FadedByDefinition(routine, level, in[static_cast<size_t>(0x7BE0 + i)]));
        }
}

}  // namespace

namespace {

// The clear is left out only under an opaque picture over the whole screen;
// anywhere else the last frame must not show through.
TEST(RendererClear, LastFrameNeverShowsWhereNoOpaquePictureCoversTheScreen) {
    FrameSceneWorld world;
    ScopedGameRoot root(world.Root());
    ImageTables tables = world.Tables();
    const int keyed = 7, narrow = 8;
    tables.cells[keyed] = tables.cells[FrameSceneWorld::kBackgroundCell];
    tables.cells[keyed].keyed = 1;  // its black pixel (0, 0) is transparent
    tables.cells[narrow] = tables.cells[FrameSceneWorld::kBackgroundCell];
    tables.cells[narrow].right = 1000;
    struct Case {
        const char* what;
        int cell, x, y;
        bool mirrored;
        int blackX, blackY;
    };
    const Case cases[] = {
        {"moved right", FrameSceneWorld::kBackgroundCell, 1, 0, false, 0, 100},
        {"moved down", FrameSceneWorld::kBackgroundCell, 0, 1, false, 100, 0},
        {"mirrored and moved", FrameSceneWorld::kBackgroundCell, 2, 0, true, 1, 100},
        {"keyed", keyed, 0, 0, false, 0, 0},
        {"narrower than the screen", narrow, 0, 0, false, 1010, 100},
        {"a smaller picture", FrameSceneWorld::kFirstSpriteCell, 0, 0, false, 500, 500},
    };
    for (const Case& c : cases) {
        Renderer renderer(nullptr);
        renderer.SetImageTables(tables);
        SetSpriteRenderer(&renderer);
        // A first frame leaves colour everywhere, a sprite over (0, 0) too.
        Sprite* back = nullptr;
        Sprite* disc = nullptr;
        CreateSprite(&back);
        back->Place(FrameSceneWorld::kBackgroundCell, 0, 0, 6000);
        CreateSprite(&disc);
        disc->Place(FrameSceneWorld::kFirstSpriteCell, -8, -8, 10);
        renderer.Compose();
        ASSERT_NE(renderer.Work().Pixel(c.blackX, c.blackY), 0) << c.what;
        DestroySprite(&disc);
        back->Place(c.cell, c.x, c.y, 6000);
        if (c.mirrored) back->MirrorX();
        renderer.Compose();
        EXPECT_EQ(renderer.Work().Pixel(c.blackX, c.blackY), 0) << c.what;
        ReleaseSpriteRenderer();
    }
}

}  // namespace
