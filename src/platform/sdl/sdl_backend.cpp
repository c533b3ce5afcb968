#include "platform/sdl/sdl_backend.h"

#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/headless/null_devices.h"
#include "platform/key_edges.h"
#include "platform/quit_signals.h"

namespace {

// Without a Wayland runtime folder the Wayland client library, asked by SDL
// to connect, prints its own complaint before SDL moves on to the next
// driver. Wayland cannot connect then anyway: it is left out of the drivers
// SDL tries (unless the player names the drivers), so that only the game's
// own line tells what is wrong.
void LeaveOutUnusableWayland() {
    const char* named = std::getenv("SDL_VIDEODRIVER");
    if (named && *named) return;
    const char* display = std::getenv("WAYLAND_DISPLAY");
    if (display && display[0] == '/') return;  // a socket path needs no runtime folder
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st;
    if (runtime && *runtime && stat(runtime, &st) == 0 && S_ISDIR(st.st_mode)) return;
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* name = SDL_GetVideoDriver(i);
        if (!name || std::strcmp(name, "wayland") == 0) continue;
        if (!drivers.empty()) drivers += ',';
        drivers += name;
    }
    if (!drivers.empty()) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_OVERRIDE);
}

// The physical codes of the edge queue: the mouse buttons by their virtual
// keys, the keys by this plus their scancode.
constexpr int kScancodeBase = 1000;

// What the device classes share; null until Open() succeeds.
struct SdlWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
};

class SdlClock final : public Clock {
public:
    uint32_t NowMs() override { return SDL_GetTicks(); }
    void SleepMs(uint32_t ms) override { SDL_Delay(ms); }
};

class SdlVideo final : public VideoOutput {
public:
    explicit SdlVideo(const SdlWindow& w) : w_(w) {}

    void Present(const uint16_t* pixels, int pitch) override {
        if (w_.texture == nullptr) return;
        if (SDL_UpdateTexture(w_.texture, nullptr, pixels,
                              pitch * static_cast<int>(sizeof(uint16_t))) != 0) {
            ReportOnce("SDL_UpdateTexture");
            return;
        }
        // Clearing paints the letterbox bars; the copy fills the logical area.
        SDL_SetRenderDrawColor(w_.renderer, 0, 0, 0, 255);
        SDL_RenderClear(w_.renderer);
        if (SDL_RenderCopy(w_.renderer, w_.texture, nullptr, nullptr) != 0) {
            ReportOnce("SDL_RenderCopy");
        }
        SDL_RenderPresent(w_.renderer);
    }

private:
    // A failing present fails every frame; one line is enough.
    void ReportOnce(const char* what) {
        if (reported_) return;
        reported_ = true;
        std::fprintf(stderr, "vm5: %s failed: %s\n", what, SDL_GetError());
    }

    const SdlWindow& w_;
    bool reported_ = false;
};

// Text typed through the input method (or straight from the keyboard): the
// event pump hands it the editing and commit events.
class SdlTextInput final : public TextInputSource {
public:
    void StartTextInput() override {
        composition_.clear();
        committed_.clear();
        SDL_StartTextInput();
    }
    void StopTextInput() override {
        SDL_StopTextInput();
        composition_.clear();
        committed_.clear();
    }
    std::string GetComposition() override { return composition_; }
    std::string TakeCommittedText() override {
        std::string text;
        text.swap(committed_);
        return text;
    }
    void OnEditing(const char* text) { composition_ = text ? text : ""; }
    void OnCommit(const char* text) {
        committed_ += text ? text : "";
        composition_.clear();
    }

private:
    std::string composition_;
    std::string committed_;
};

class SdlEvents final : public EventSource {
public:
    SdlEvents(const SdlWindow& w, SdlTextInput* text, KeyEdgeQueue* edges) : w_(w), text_(text), edges_(edges) {}

    bool PollEvent(PlatformEvent* event) override {
        // A quit signal closes the window, so the game shuts down in order.
        if (TakeQuitSignal()) {
            *event = {PEVENT_CLOSE, 0};
            return true;
        }
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            NoteEdge(e);
            if (Translate(e, event)) return true;
        }
        return false;
    }

    void HideWindow() override {
        if (w_.window != nullptr) SDL_HideWindow(w_.window);
    }

private:
    // Every down and up of a key or button the game reads goes to the edge
    // queue in the order the events come, so that a tap that begins and
    // ends between two frames still reaches the game.
    void NoteEdge(const SDL_Event& e) {
        switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            const int key = e.button.button == SDL_BUTTON_LEFT     ? 1
                            : e.button.button == SDL_BUTTON_RIGHT  ? 2
                            : e.button.button == SDL_BUTTON_MIDDLE ? 4
                                                                    : 0;
            if (key != 0) edges_->OnPhysical(key, down, {key});
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (e.key.repeat) break;  // the platform's repeat is no new press
            edges_->OnPhysical(kScancodeBase + e.key.keysym.scancode, e.type == SDL_KEYDOWN,
                               VirtualKeysForScancode(e.key.keysym.scancode));
            break;
        case SDL_WINDOWEVENT:
            // SDL forgets the keys held when the focus goes or comes.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                edges_->Reset();
            break;
        default:
            break;
        }
    }

    uint32_t WindowFlags() const {
        return w_.window != nullptr ? SDL_GetWindowFlags(w_.window) : 0;
    }

    // False for events the game has no use for.
    bool Translate(const SDL_Event& e, PlatformEvent* out) const {
        out->value = 0;
        switch (e.type) {
        case SDL_QUIT:
            out->kind = PEVENT_CLOSE;
            return true;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE:
                out->kind = PEVENT_CLOSE;
                return true;
            case SDL_WINDOWEVENT_FOCUS_LOST:
            case SDL_WINDOWEVENT_MINIMIZED:
                out->kind = PEVENT_DEACTIVATE;
                return true;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                out->kind = PEVENT_ACTIVATE;
                out->value = (WindowFlags() & SDL_WINDOW_MINIMIZED) != 0 ? 1 : 0;
                return true;
            case SDL_WINDOWEVENT_RESTORED:
                // Restoring an unfocused window does not make the game active;
                // it becomes active when focus arrives.
                if ((WindowFlags() & SDL_WINDOW_INPUT_FOCUS) == 0) return false;
                out->kind = PEVENT_ACTIVATE;
                return true;
            default:
                return false;
            }
        case SDL_MOUSEBUTTONUP:
            // Every second click of a run is a double click. It is reported
            // when the button comes up: menus take a double click together
            // with the release of the button (the press the game reads), so
            // both must land in the same frame.
            if (e.button.clicks < 2 || e.button.clicks % 2 != 0) return false;
            if (e.button.button == SDL_BUTTON_LEFT) {
                out->kind = PEVENT_LEFT_DOUBLE_CLICK;
                return true;
            }
            if (e.button.button == SDL_BUTTON_RIGHT) {
                out->kind = PEVENT_RIGHT_DOUBLE_CLICK;
                return true;
            }
            return false;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.y == 0) return false;
            int notches = e.wheel.y;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            out->kind = PEVENT_WHEEL;
            out->value = notches * 120;
            return true;
        }
        case SDL_KEYUP:
            out->kind = PEVENT_KEY_UP;
            return true;
        case SDL_TEXTEDITING:
            text_->OnEditing(e.edit.text);
            out->kind = PEVENT_TEXT_COMPOSITION;
            return true;
        case SDL_TEXTINPUT:
            text_->OnCommit(e.text.text);
            out->kind = PEVENT_TEXT_COMPOSITION;
            return true;
        default:
            return false;
        }
    }

    const SdlWindow& w_;
    SdlTextInput* text_;
    KeyEdgeQueue* edges_;
};

// Windows virtual-key codes of the game's key table, by physical position
// (scancodes), so keyboard layout and NumLock do not move them.
struct KeyBinding {
    int virtualKey;
    SDL_Scancode scancode;
};

constexpr KeyBinding kKeyBindings[] = {
    {27, SDL_SCANCODE_ESCAPE},
    {13, SDL_SCANCODE_RETURN},
    {13, SDL_SCANCODE_KP_ENTER},
    {8, SDL_SCANCODE_BACKSPACE},
    {46, SDL_SCANCODE_DELETE},
    {32, SDL_SCANCODE_SPACE},
    {38, SDL_SCANCODE_UP},
    {40, SDL_SCANCODE_DOWN},
    {37, SDL_SCANCODE_LEFT},
    {39, SDL_SCANCODE_RIGHT},
    {96, SDL_SCANCODE_KP_0},  // SDL puts keypad 0 after keypad 9
    {48, SDL_SCANCODE_0},     // and main-row 0 after 9
    {107, SDL_SCANCODE_KP_PLUS},
    {109, SDL_SCANCODE_KP_MINUS},
    {187, SDL_SCANCODE_EQUALS},
    {187, SDL_SCANCODE_SEMICOLON},  // where plus sits on Japanese keyboards
    {189, SDL_SCANCODE_MINUS},
    {36, SDL_SCANCODE_HOME},
    {16, SDL_SCANCODE_LSHIFT},
    {16, SDL_SCANCODE_RSHIFT},
};

// Runs of consecutive codes on both sides.
struct KeyRange {
    int firstVirtualKey;
    int count;
    SDL_Scancode firstScancode;
};

constexpr KeyRange kKeyRanges[] = {
    {65, 26, SDL_SCANCODE_A},     // A-Z
    {49, 9, SDL_SCANCODE_1},      // 1-9
    {97, 9, SDL_SCANCODE_KP_1},   // keypad 1-9
    {112, 12, SDL_SCANCODE_F1},   // F1-F12
};

struct MouseBinding {
    int virtualKey;
    uint32_t mask;
};

constexpr MouseBinding kMouseBindings[] = {
    {1, SDL_BUTTON_LMASK},
    {2, SDL_BUTTON_RMASK},
    {4, SDL_BUTTON_MMASK},
};

}  // namespace

std::vector<int> ScancodesForVirtualKey(int virtualKey) {
    std::vector<int> scancodes;
    for (const KeyBinding& k : kKeyBindings)
        if (k.virtualKey == virtualKey) scancodes.push_back(k.scancode);
    for (const KeyRange& r : kKeyRanges) {
        const int offset = virtualKey - r.firstVirtualKey;
        if (offset >= 0 && offset < r.count) scancodes.push_back(r.firstScancode + offset);
    }
    return scancodes;
}

std::vector<int> VirtualKeysForScancode(int scancode) {
    std::vector<int> keys;
    for (const KeyBinding& k : kKeyBindings)
        if (k.scancode == scancode) keys.push_back(k.virtualKey);
    for (const KeyRange& r : kKeyRanges) {
        const int offset = scancode - r.firstScancode;
        if (offset >= 0 && offset < r.count) keys.push_back(r.firstVirtualKey + offset);
    }
    return keys;
}

namespace {

class SdlInput final : public InputSource {
public:
    SdlInput(const SdlWindow& w, KeyEdgeQueue* edges) : w_(w), edges_(edges) {}

    // The state as of the last event pump, which the frame loop does before
    // every frame.
    bool IsVirtualKeyDown(int virtualKey) override {
        for (const MouseBinding& m : kMouseBindings)
            if (m.virtualKey == virtualKey) return (SDL_GetMouseState(nullptr, nullptr) & m.mask) != 0;
        int keyCount = 0;
        const Uint8* keys = SDL_GetKeyboardState(&keyCount);
        for (int scancode : ScancodesForVirtualKey(virtualKey))
            if (scancode >= 0 && scancode < keyCount && keys[scancode] != 0) return true;
        return false;
    }

    void TakeKeyEdges(std::vector<KeyEdge>* edges) override { edges_->Take(edges); }

    void GetMousePosition(int* x, int* y) override {
        int windowX = 0;
        int windowY = 0;
        SDL_GetMouseState(&windowX, &windowY);
        float logicalX = 0.0f;
        float logicalY = 0.0f;
        if (w_.renderer != nullptr) {
            // Undoes the letterbox offset and the scale of the logical size.
            SDL_RenderWindowToLogical(w_.renderer, windowX, windowY, &logicalX, &logicalY);
        }
        *x = std::clamp(static_cast<int>(std::floor(logicalX)), 0, kScreenWidth - 1);
        *y = std::clamp(static_cast<int>(std::floor(logicalY)), 0, kScreenHeight - 1);
    }

private:
    const SdlWindow& w_;
    KeyEdgeQueue* edges_;
};

// One audio device at 44,100 Hz, 16-bit stereo; the game's mixer fills it in
// SDL's callback. SDL converts when the hardware wants something else.
class SdlAudio final : public AudioOutput {
public:
    ~SdlAudio() override { Stop(); }

    bool Start(AudioMixCallback callback, void* user) override {
        Stop();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return Unavailable("SDL_InitSubSystem(audio)", false);
        SDL_AudioSpec want{};
        want.freq = 44100;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;  // about 23 ms: small against the one-second refills
        want.callback = &SdlAudio::Fill;
        want.userdata = this;
        callback_ = callback;
        user_ = user;
        SDL_AudioSpec have{};
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_ == 0) return Unavailable("SDL_OpenAudioDevice", true);
        rate_ = have.freq;
        const char* driver = SDL_GetCurrentAudioDriver();
        std::fprintf(stderr, "vm5: sound through SDL's %s driver, %d Hz stereo\n", driver ? driver : "unknown",
                     rate_);
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    void Stop() override {
        if (device_ != 0) {
            SDL_CloseAudioDevice(device_);  // waits for a running callback
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
        device_ = 0;
        callback_ = nullptr;
    }

    int SampleRate() const override { return rate_; }
    void LockMixer() override {
        if (device_ != 0) SDL_LockAudioDevice(device_);
    }
    void UnlockMixer() override {
        if (device_ != 0) SDL_UnlockAudioDevice(device_);
    }

private:
    static void Fill(void* userdata, Uint8* stream, int len) {
        auto* self = static_cast<SdlAudio*>(userdata);
        if (self->callback_ == nullptr) {
            std::fill(stream, stream + len, Uint8{0});
            return;
        }
        self->callback_(self->user_, reinterpret_cast<int16_t*>(stream), len / 4);
    }

    // The game goes on silent; one line says why.
    bool Unavailable(const char* what, bool subsystemUp) {
        std::fprintf(stderr, "vm5: no sound device (%s failed: %s); the game runs silent\n", what,
                     SDL_GetError());
        if (subsystemUp) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        callback_ = nullptr;
        return false;
    }

    SDL_AudioDeviceID device_ = 0;
    int rate_ = 44100;
    AudioMixCallback callback_ = nullptr;
    void* user_ = nullptr;
};

class SdlBackend final : public PlatformBackend {
public:
    explicit SdlBackend(const SdlBackendOptions& options)
        : options_(options), video_(w_), events_(w_, &textInput_, &edges_), input_(w_, &edges_) {}
    ~SdlBackend() override { Close(); }

    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    bool Open() override {
        if (initialized_) return true;
        // The game's main() is not SDL's; tell SDL it need not wrap it.
        SDL_SetMainReady();
        // The game's own handlers turn quit signals into a close (SDL's
        // would cover only two of them).
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        LeaveOutUnusableWayland();
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
            return Fail("SDL_Init");
        }
        initialized_ = true;
        // Without a display SDL may settle for a driver that shows nothing:
        // the game would run unseen, and spin a core doing so.
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0)) {
            std::fprintf(stderr,
                         "vm5: no display to show the game on (SDL's video driver '%s' shows nothing); start it "
                         "from a desktop, or use --headless\n",
                         driver);
            Close();
            return false;
        }

        const Uint32 windowFlags =
            options_.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WINDOW_RESIZABLE;
        w_.window = SDL_CreateWindow("VM5", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     kScreenWidth, kScreenHeight, windowFlags);
        if (w_.window == nullptr) return Fail("SDL_CreateWindow");

        w_.renderer = SDL_CreateRenderer(w_.window, -1, SDL_RENDERER_ACCELERATED);
        if (w_.renderer == nullptr) {
            std::fprintf(stderr, "vm5: no accelerated renderer (%s); using software\n",
                         SDL_GetError());
            w_.renderer = SDL_CreateRenderer(w_.window, -1, SDL_RENDERER_SOFTWARE);
        }
        if (w_.renderer == nullptr) return Fail("SDL_CreateRenderer");

        if (SDL_RenderSetLogicalSize(w_.renderer, kScreenWidth, kScreenHeight) != 0) {
            return Fail("SDL_RenderSetLogicalSize");
        }
        // Read when the texture is created: pixel art stays sharp when scaled.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
        w_.texture = SDL_CreateTexture(w_.renderer, SDL_PIXELFORMAT_RGB565,
                                       SDL_TEXTUREACCESS_STREAMING, kScreenWidth, kScreenHeight);
        if (w_.texture == nullptr) return Fail("SDL_CreateTexture");

        // The game draws its own pointer.
        SDL_ShowCursor(SDL_DISABLE);
        // SDL starts with text input on; an active input method would swallow
        // the letter keys the game reads as commands. Text entry turns it on
        // when it needs it.
        SDL_StopTextInput();
        return true;
    }

    void Close() override {
        if (w_.texture != nullptr) SDL_DestroyTexture(w_.texture);
        if (w_.renderer != nullptr) SDL_DestroyRenderer(w_.renderer);
        if (w_.window != nullptr) SDL_DestroyWindow(w_.window);
        w_ = SdlWindow{};
        audio_.Stop();
        if (initialized_) SDL_Quit();
        initialized_ = false;
    }

    Clock& GetClock() override { return clock_; }
    VideoOutput& GetVideo() override { return video_; }
    EventSource& GetEvents() override { return events_; }
    InputSource& GetInput() override { return input_; }
    AudioOutput& GetAudio() override { return audio_; }
    TextInputSource& GetTextInput() override { return textInput_; }
    MovieDecoderFactory& GetMovies() override { return movies_; }

private:
    bool Fail(const char* what) {
        std::fprintf(stderr, "vm5: %s failed: %s\n", what, SDL_GetError());
        Close();
        return false;
    }

    SdlBackendOptions options_;
    bool initialized_ = false;
    SdlWindow w_;
    KeyEdgeQueue edges_;  // before the event pump and the input that share it
    SdlClock clock_;
    SdlVideo video_;
    SdlTextInput textInput_;
    SdlEvents events_;
    SdlInput input_;
    SdlAudio audio_;
    // Movies are decoded by FFmpeg, handed to the renderer by main().
    NullMovieDecoderFactory movies_;
};

}  // namespace

std::unique_ptr<PlatformBackend> CreateSdlBackend(const SdlBackendOptions& options) {
    return std::make_unique<SdlBackend>(options);
}
