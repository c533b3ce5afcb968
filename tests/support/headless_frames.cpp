/*
 * Sets up and tears down a headless test harness. The constructor opens the backend and loads the
 * image tables and, if available, the fonts into the renderer. It then publishes the renderer,
 * input and sound managers, resets the task list and opens the text log, stopping at the first
 * step that fails with ready_ left false. Shutdown undoes these steps once, guarded by shutDown_,
 * and the destructor calls it. Present numbers each frame before rendering so the backend can
 * match it against the requested dumps.
 */
#include "support/headless_frames.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/image_tables.h"
#include "platform/sdl/ttf_fonts.h"
#include "platform/sound_tables.h"
#include "platform/sprite.h"
#include "platform/task.h"
#include "platform/text_log.h"
#include "support/test_support.h"

namespace {

// A non-empty VM5_KEEP_FRAMES sends every dump there instead of the test's folder; each entry
// pairs a presented-frame number with a full file path.
HeadlessOptions DumpOptions(const std::string& folder, const std::vector<std::pair<uint32_t, std::string>>& dumps) {
    const char* keep = std::getenv("VM5_KEEP_FRAMES");
    const std::string out = keep && *keep ? std::string(keep) : folder;
    HeadlessOptions options;
    for (const auto& [frame, name] : dumps) options.frameDumps.push_back({frame, out + "/" + name});
    return options;
}

}  // namespace

// input_ wraps the caller's InputSource when one is given, else the backend's own; backend_ is
// declared before renderer_, input_ and sound_, so it exists when they take pointers into it.
HeadlessFrames::HeadlessFrames(const std::string& folder, const std::vector<std::pair<uint32_t, std::string>>& dumps,
                               InputSource* input)
    : folder_(folder),
      backend_(DumpOptions(folder, dumps)),
      renderer_(&backend_.GetVideo()),
      input_(input ? input : &backend_.GetInput()),
      sound_(&backend_.GetAudio()) {
    if (!backend_.Open()) {
        ADD_FAILURE() << "the headless backend does not open";
        return;
    }
    ImageTables tables;
    if (LoadImageTables(&tables) != 1) {
        ADD_FAILURE() << "the image tables of the game data do not load";
        return;
    }
    renderer_.SetImageTables(std::move(tables));
    // Without the fonts the frames still run, with no text drawn.
    fonts_ = CreateTtfFontRasterizer();
    std::string fontError;
    if (fonts_->Open(&fontError)) renderer_.SetFontRasterizer(fonts_.get());
    SetSpriteRenderer(&renderer_);
    PublishRenderer(&renderer_);  // the screen fades go through it
    for (int key : kGameKeys) input_.AddKey(key);
    PublishInputManager(&input_);
    sound_.Init();
    sound_.SetWaveTables(SoundPathTable(), SoundInfoTable());
    PublishSoundManager(&sound_);
    ResetTasks();
    if (!OpenTextLog(folder_ + "/shown.log")) {
        ADD_FAILURE() << "the text log does not open";
        return;
    }
    // logOpen_ and ready_ are set only after every step has succeeded; after an early return
    // Shutdown still releases whatever had been published by then.
    logOpen_ = true;
    ready_ = true;
}

HeadlessFrames::~HeadlessFrames() { Shutdown(); }

void HeadlessFrames::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    if (logOpen_) CloseTextLog();
    logOpen_ = false;
    // Tasks end first, while the renderer, input and sound that their exits may use are still
    // published.
    KillAllTasks();
    ResetTasks();
    ReleaseSpriteRenderer();
    // Clears the published renderer only if it is still this one, so a renderer the test published
    // later stays in place.
    if (::GetRenderer() == &renderer_) PublishRenderer(nullptr);
    PublishInputManager(nullptr);
    ReleaseSoundManager();
    renderer_.Shutdown();
}

void HeadlessFrames::Present() {
    // The number is set before rendering, so a dump asked for at frame n catches the nth Present;
    // the first call is frame 1.
    backend_.SetNextFrame(++presented_);
    RenderFrame(&renderer_);
}

std::vector<uint16_t> HeadlessFrames::PresentedFrame() const {
    const Surface& shown = renderer_.Presented();
    // Copies Pitch() × Height() 16-bit pixels, row padding included.
    return std::vector<uint16_t>(shown.Pixels(), shown.Pixels() + static_cast<size_t>(shown.Pitch()) * shown.Height());
}

std::string HeadlessFrames::TakeLog() {
    // Closing first flushes the log, so the file read holds everything written; a later call only
    // rereads the file.
    if (logOpen_) CloseTextLog();
    logOpen_ = false;
    return ReadFileText(folder_ + "/shown.log");
}

// Rows are kScreenWidth pixels apart; a 2×2 rectangle with one changed pixel gives 1.
int FrameDifferences(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b, int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) n += a[y * kScreenWidth + x] != b[y * kScreenWidth + x];
    return n;
}
