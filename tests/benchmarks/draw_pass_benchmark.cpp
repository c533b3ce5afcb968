// What one frame costs the player, and SDL doing the same screen.
//
// A frame is what the frame loop does: the busy screen (a full-screen
// background, 300 keyed sprites, 20 texts, 4 polygons) composed, faded while
// a fade runs, and presented through a real output: the headless video
// output, and the SDL window's texture upload when a video driver is there
// (skipped otherwise). The game renders a text again only when it changes; a
// busy screen changes one a frame (a label under the pointer, a counter), so
// every frame here does too.
//
// The SDL peers draw the same pictures with SDL_BlitSurface, with the plain
// colour key and with RLE acceleration, the way an SDL game would: no clear
// under an opaque background, each changed text rasterised by the same font
// code and keyed again, a fade as a white overlay blended at the fade's level.
//
// Instructions per frame: each scenario is also a measured run of N frames
// (tests/benchmarks/instructions.sh counts them under callgrind):
//   vm5_benchmarks --instructions=busy_frame/ours --count=16
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frame_scene.h"
#include "measured_runs.h"
#include "platform/bmp_reader.h"
#include "platform/font_rasterizer.h"
#include "platform/font_styles.h"
#include "platform/headless/headless_backend.h"
#include "platform/renderer.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/ttf_fonts.h"
#include "platform/sprite.h"
#include "platform/surface.h"

namespace {

// ---------------------------------------------------------------- outputs

VideoOutput* HeadlessOutput() {
    static HeadlessBackend backend{HeadlessOptions{}};
    return &backend.GetVideo();
}

// A window of the SDL backend, opened once; null without a video driver.
VideoOutput* SdlOutput() {
    static std::unique_ptr<PlatformBackend> backend = [] {
        std::unique_ptr<PlatformBackend> b = CreateSdlBackend(SdlBackendOptions{false});
        if (!b->Open()) b.reset();
        return b;
    }();
    return backend ? &backend->GetVideo() : nullptr;
}

// The real fonts, opened once; null when they are missing (texts then show
// their boxes only, and still cost their surfaces).
FontRasterizer* Fonts() {
    static std::unique_ptr<FontRasterizer> fonts = [] {
        std::unique_ptr<FontRasterizer> f = CreateTtfFontRasterizer();
        std::string error;
        if (!f->Open(&error)) f.reset();
        return f;
    }();
    return fonts.get();
}

// ---------------------------------------------------------------- scenarios

class Scenario {
public:
    virtual ~Scenario() = default;
    virtual void Frame() = 0;
};

// Our renderer: the frame loop's RenderFrame.
class OurScreen : public Scenario {
public:
    OurScreen(VideoOutput* output, bool fade) : root_(world_.Root()), renderer_(output), fade_(fade) {
        renderer_.SetImageTables(world_.Tables());
        renderer_.SetFontRasterizer(Fonts());
        SetSpriteRenderer(&renderer_);
        BuildBusyScene(&scene_, true);
        RenderFrame(&renderer_);  // reads the pictures
        if (fade_) renderer_.BeginFade();
    }
    ~OurScreen() override { ReleaseSpriteRenderer(); }

    void Frame() override {
        ChangeSceneText(&scene_, serial_++);
        // Fades alternate to and from white, 32 levels in 16 frames, as the
        // game's scenes fade: every sixteenth frame takes a new still picture.
        if (fade_ && renderer_.IsFadeDone()) {
            towards_ = !towards_;
            renderer_.StartFade(towards_ ? 1 : 0, 1, 32, 2);
        }
        RenderFrame(&renderer_);
    }

private:
    FrameSceneWorld world_;
    ScopedGameRoot root_;
    Renderer renderer_;
    BusyScene scene_;
    bool fade_;
    bool towards_ = false;
    int serial_ = BusyScene::kTextCount;
};

// Pictures of the busy screen, read from the same files.
struct ScenePictures {
    ScenePictures() : root(world.Root()) {
        LoadBmpFile(world.Tables().paths[0], &background);
        LoadBmpFile(world.Tables().paths[1], &sheet);
        sheet.SetColorKeyBlack();
    }
    Rect CellRect(int cell) const {
        const ImageCell& c = world.Tables().cells[static_cast<size_t>(cell)];
        return Rect{c.left, c.top, c.right, c.bottom};
    }
    FrameSceneWorld world;
    ScopedGameRoot root;
    Surface background;
    Surface sheet;
};

// A text as the renderer sizes and keys it, rasterised by the same fonts.
std::unique_ptr<Surface> RasteriseText(int styleIndex, std::string_view text) {
    const FontStyle* style = FontStyleAt(styleIndex);
    std::vector<std::string_view> lines;
    for (size_t start = 0;;) {
        const size_t end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) break;
        start = end + 2;
    }
    size_t longest = 0;
    for (std::string_view line : lines) longest = std::max(longest, line.size());
    const int charHeight = FontCharHeight(style->points);
    auto surface = std::make_unique<Surface>(static_cast<int>(longest) * style->points,
                                             static_cast<int>(lines.size()) * charHeight);
    surface->Fill(style->textColour == 0x040404u ? 16514043u : 0u);
    surface->SetColorKeyFromPixel(0, 0);
    for (size_t i = 0; i < lines.size(); ++i)
        if (Fonts())
            Fonts()->DrawText(surface.get(), 0, static_cast<int>(i) * charHeight, *style, lines[i], charHeight,
                              charHeight, Rgb565FromColorRef(style->textColour), 0);
    return surface;
}

SDL_Surface* SdlCopyOf(const Surface& s, const Rect& r) {
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, r.Width(), r.Height(), 16, SDL_PIXELFORMAT_RGB565);
    for (int y = 0; y < r.Height(); ++y)
        std::memcpy(static_cast<uint8_t*>(out->pixels) + static_cast<size_t>(y) * out->pitch,
                    s.Pixels() + static_cast<size_t>(r.top + y) * s.Pitch() + r.left,
                    static_cast<size_t>(r.Width()) * 2);
    return out;
}
SDL_Surface* SdlCopyOf(const Surface& s) { return SdlCopyOf(s, Rect{0, 0, s.Width(), s.Height()}); }

void SdlKey(SDL_Surface* s, uint16_t key, bool rle) {
    SDL_SetColorKey(s, SDL_TRUE, key);
    SDL_SetSurfaceRLE(s, rle ? 1 : 0);
}

// One keyed SDL surface per sprite cell: SDL's RLE blit walks every run of a
// row up to the rectangle's end, so a sheet would slow it down; an SDL game
// keeps its static sprites apart.
struct SdlSprites {
    SdlSprites(const ScenePictures& pictures, bool rle) {
        for (int i = 0; i < FrameSceneWorld::kSpriteCellCount; ++i) {
            SDL_Surface* s = SdlCopyOf(pictures.sheet, pictures.CellRect(FrameSceneWorld::kFirstSpriteCell + i));
            SdlKey(s, 0, rle);
            cells.push_back(s);
        }
    }
    ~SdlSprites() {
        for (SDL_Surface* s : cells) SDL_FreeSurface(s);
    }
    void DrawAll(SDL_Surface* screen) {
        for (int i = 0; i < BusyScene::kSpriteCount; ++i) {
            const ScenePlacement p = SceneSpritePlacement(i);
            SDL_Surface* s = cells[static_cast<size_t>(p.cell - FrameSceneWorld::kFirstSpriteCell)];
            SDL_Rect dst{p.x, p.y, s->w, s->h};
            SDL_BlitSurface(s, nullptr, screen, &dst);
        }
    }
    std::vector<SDL_Surface*> cells;
};

// The same screen drawn with SDL's blits.
class SdlScreen : public Scenario {
public:
    SdlScreen(VideoOutput* output, bool rle, bool fade)
        : output_(output), rle_(rle), fade_(fade), sprites_(pictures_, rle) {
        screen_ = SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 16, SDL_PIXELFORMAT_RGB565);
        background_ = SdlCopyOf(pictures_.background);
        // The polygons as the renderer rasterised them.
        {
            Renderer renderer(nullptr);
            SetSpriteRenderer(&renderer);
            BusyScene scene;
            BuildBusyScene(&scene, false);
            renderer.Compose();
            for (Sprite* p : scene.polygons) {
                const PolygonLayer& layer = p->Element()->polygon;
                SDL_Surface* s = SdlCopyOf(*layer.surface);
                SdlKey(s, 0, rle_);
                polygons_.push_back({s, layer.x, layer.y, nullptr});
            }
            ReleaseSpriteRenderer();
        }
        texts_.resize(BusyScene::kTextCount);
        for (int i = 0; i < BusyScene::kTextCount; ++i) ChangeText(i);
        if (fade_) {
            still_ = SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 16, SDL_PIXELFORMAT_RGB565);
            faded_ = SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 16, SDL_PIXELFORMAT_RGB565);
            white_ = SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 16, SDL_PIXELFORMAT_RGB565);
            SDL_FillRect(white_, nullptr, 0xFFFF);
            SDL_SetSurfaceBlendMode(white_, SDL_BLENDMODE_BLEND);
        }
        Frame();  // the first blits encode the RLE surfaces
    }
    ~SdlScreen() override {
        for (Placed& t : texts_) SDL_FreeSurface(t.surface);
        for (Placed& p : polygons_) SDL_FreeSurface(p.surface);
        for (SDL_Surface* s : {screen_, background_, still_, faded_, white_})
            if (s) SDL_FreeSurface(s);
    }

    void Frame() override {
        ChangeText(serial_++);
        SDL_Rect at{0, 0, 1024, 768};
        SDL_BlitSurface(background_, nullptr, screen_, &at);
        sprites_.DrawAll(screen_);
        for (Placed& t : texts_) Blit(t);
        for (Placed& p : polygons_) Blit(p);
        SDL_Surface* shown = screen_;
        if (fade_) {
            if (level_ >= 32) {
                level_ = 0;
                towards_ = !towards_;
            }
            if (level_ == 0) SDL_BlitSurface(screen_, nullptr, still_, nullptr);
            SDL_BlitSurface(still_, nullptr, faded_, nullptr);
            const int alpha = towards_ ? level_ * 8 : 255 - level_ * 8;
            SDL_SetSurfaceAlphaMod(white_, static_cast<Uint8>(std::clamp(alpha, 0, 255)));
            SDL_BlitSurface(white_, nullptr, faded_, nullptr);
            level_ += 2;
            shown = faded_;
        }
        output_->Present(static_cast<const uint16_t*>(shown->pixels), shown->pitch / 2);
    }

private:
    struct Placed {
        SDL_Surface* surface = nullptr;
        int x = 0;
        int y = 0;
        std::unique_ptr<Surface> pixels;
    };
    void Blit(const Placed& p) {
        SDL_Rect dst{p.x, p.y, p.surface->w, p.surface->h};
        SDL_BlitSurface(p.surface, nullptr, screen_, &dst);
    }
    void ChangeText(int serial) {
        const SceneText t = SceneTextFor(serial);
        Placed& placed = texts_[static_cast<size_t>(t.index)];
        if (placed.surface) SDL_FreeSurface(placed.surface);
        placed.pixels = RasteriseText(t.style, t.text);
        placed.surface = SDL_CreateRGBSurfaceWithFormatFrom(placed.pixels->Pixels(), placed.pixels->Width(),
                                                            placed.pixels->Height(), 16, placed.pixels->Pitch() * 2,
                                                            SDL_PIXELFORMAT_RGB565);
        SdlKey(placed.surface, placed.pixels->ColorKey(), rle_);
        placed.x = t.x;
        placed.y = t.y;
    }

    ScenePictures pictures_;
    VideoOutput* output_;
    bool rle_;
    bool fade_;
    SdlSprites sprites_;
    SDL_Surface* screen_ = nullptr;
    SDL_Surface* background_ = nullptr;
    SDL_Surface* still_ = nullptr;
    SDL_Surface* faded_ = nullptr;
    SDL_Surface* white_ = nullptr;
    std::vector<Placed> polygons_;
    std::vector<Placed> texts_;
    int serial_ = BusyScene::kTextCount;
    int level_ = 32;
    bool towards_ = false;
};

// The keyed copies of the busy screen's 300 sprites by themselves.
class OurKeyedCopies : public Scenario {
public:
    OurKeyedCopies() : screen_(1024, 768) { screen_.Blit(pictures_.background, 0, 0, nullptr, false); }
    void Frame() override {
        for (int i = 0; i < BusyScene::kSpriteCount; ++i) {
            const ScenePlacement p = SceneSpritePlacement(i);
            const Rect r = pictures_.CellRect(p.cell);
            screen_.Blit(pictures_.sheet, p.x, p.y, &r, true);
        }
        benchmark::ClobberMemory();
    }

private:
    ScenePictures pictures_;
    Surface screen_;
};

class SdlKeyedCopies : public Scenario {
public:
    explicit SdlKeyedCopies(bool rle) : sprites_(pictures_, rle) {
        screen_ = SdlCopyOf(pictures_.background);
        Frame();
    }
    ~SdlKeyedCopies() override { SDL_FreeSurface(screen_); }
    void Frame() override {
        sprites_.DrawAll(screen_);
        benchmark::ClobberMemory();
    }

private:
    ScenePictures pictures_;
    SdlSprites sprites_;
    SDL_Surface* screen_ = nullptr;
};

// The floor: one frame's worth of bytes copied.
class FrameCopy : public Scenario {
public:
    FrameCopy() : from_(1024, 768), to_(1024, 768) {}
    void Frame() override {
        std::memcpy(to_.Pixels(), from_.Pixels(), 1024 * 768 * sizeof(uint16_t));
        benchmark::ClobberMemory();
    }

private:
    Surface from_;
    Surface to_;
};

struct ScenarioKind {
    const char* name;
    bool needsOutput;
    std::function<std::unique_ptr<Scenario>(VideoOutput*)> make;
};

const std::vector<ScenarioKind>& Scenarios() {
    static const std::vector<ScenarioKind> kinds = {
        {"busy_frame/ours", true, [](VideoOutput* o) { return std::make_unique<OurScreen>(o, false); }},
        {"busy_frame/sdl", true, [](VideoOutput* o) { return std::make_unique<SdlScreen>(o, false, false); }},
        {"busy_frame/sdl_rle", true, [](VideoOutput* o) { return std::make_unique<SdlScreen>(o, true, false); }},
        {"fade_frame/ours", true, [](VideoOutput* o) { return std::make_unique<OurScreen>(o, true); }},
        {"fade_frame/sdl", true, [](VideoOutput* o) { return std::make_unique<SdlScreen>(o, false, true); }},
        {"fade_frame/sdl_rle", true, [](VideoOutput* o) { return std::make_unique<SdlScreen>(o, true, true); }},
        {"keyed_copy/ours", false, [](VideoOutput*) { return std::make_unique<OurKeyedCopies>(); }},
        {"keyed_copy/sdl", false, [](VideoOutput*) { return std::make_unique<SdlKeyedCopies>(false); }},
        {"keyed_copy/sdl_rle", false, [](VideoOutput*) { return std::make_unique<SdlKeyedCopies>(true); }},
        {"frame_copy/memcpy", false, [](VideoOutput*) { return std::make_unique<FrameCopy>(); }},
    };
    return kinds;
}

void RunScenario(benchmark::State& state, const ScenarioKind& kind, bool sdlOutput) {
    VideoOutput* output = sdlOutput ? SdlOutput() : HeadlessOutput();
    if (!output) {
        state.SkipWithError("skipped: no video driver");
        return;
    }
    std::unique_ptr<Scenario> scenario = kind.make(output);
    scenario->Frame();
    for (auto _ : state) scenario->Frame();
}

// Each scenario as a benchmark (through both outputs when it draws to one)
// and as a measured run of that many frames.
int MeasureFrames(const ScenarioKind& kind, int frames) {
    std::unique_ptr<Scenario> scenario = kind.make(HeadlessOutput());
    scenario->Frame();
    RunMeasuredPart([&] {
        for (int i = 0; i < frames; ++i) scenario->Frame();
    });
    return frames;
}

bool RegisterScenarios() {
    for (const ScenarioKind& kind : Scenarios()) {
        RegisterMeasuredRun(kind.name, [&kind](int frames, std::string*) { return MeasureFrames(kind, frames); });
        for (bool sdl : {false, true}) {
            if (sdl && !kind.needsOutput) continue;
            std::string name = kind.name;
            if (kind.needsOutput) name += sdl ? "/sdl_texture" : "/headless";
            benchmark::RegisterBenchmark(name.c_str(), [&kind, sdl](benchmark::State& state) {
                RunScenario(state, kind, sdl);
            })->Unit(benchmark::kMicrosecond);
        }
    }
    return true;
}

const bool gScenariosRegistered = RegisterScenarios();

}  // namespace
