// The small interfaces through which the engine reaches the machine.
//
// Game logic never talks to SDL or the operating system directly: it sees a
// clock, a place to present frames, key and mouse state, window events, an
// audio sink, a text-input source and a movie decoder. Each has an SDL2
// implementation (src/platform/sdl) and a headless one (src/platform/headless)
// that runs on a virtual clock with scripted input, so the whole game can be
// driven by tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The logical screen every frame is composed at.
inline constexpr int kScreenWidth = 1024;
inline constexpr int kScreenHeight = 768;

// Millisecond clock. NowMs wraps at 2^32; callers subtract in unsigned
// arithmetic so the wrap is harmless.
class Clock {
public:
    virtual ~Clock() = default;
    virtual uint32_t NowMs() = 0;
    virtual void SleepMs(uint32_t ms) = 0;
};

// Receives each composed frame: kScreenWidth x kScreenHeight RGB565 pixels,
// `pitch` pixels per row.
class VideoOutput {
public:
    virtual ~VideoOutput() = default;
    virtual void Present(const uint16_t* pixels, int pitch) = 0;
};

// Window events, in the order they happened. They stand in for the window
// messages the frame loop pumps before every frame.
enum PlatformEventKind : int {
    PEVENT_CLOSE = 1,          // the user closed the window (or the session asked to quit)
    PEVENT_ACTIVATE,           // focus gained; `value` is 1 when the window is minimised
    PEVENT_DEACTIVATE,         // focus lost or window minimised
    PEVENT_LEFT_DOUBLE_CLICK,
    PEVENT_RIGHT_DOUBLE_CLICK,
    PEVENT_WHEEL,              // `value` is the signed wheel delta (120 per notch, up positive)
    PEVENT_KEY_UP,             // a key was released (swallowed by the window procedure)
    PEVENT_TEXT_COMPOSITION,   // input-method traffic (swallowed by the window procedure)
};

struct PlatformEvent {
    int kind = 0;
    int value = 0;
};

class EventSource {
public:
    virtual ~EventSource() = default;
    // Takes the next waiting event; false when none is waiting.
    virtual bool PollEvent(PlatformEvent* event) = 0;
    // Hides the window (the destroy path hides it before the loop ends).
    virtual void HideWindow() = 0;
};

// A key or mouse button going down or coming up.
struct KeyEdge {
    int virtualKey = 0;
    bool down = false;
};

// Asynchronous key state, by the virtual-key codes of the game's key table
// (1 left button, 2 right button, 4 middle button, 8 Backspace, 13 Enter, ...).
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual bool IsVirtualKeyDown(int virtualKey) = 0;
    // Appends to `edges` the keys and buttons that went down or came up since
    // the last call, oldest first. A press that came and went between two
    // samples shows only here: the state alone would never see it. A source
    // without edges has only its state.
    virtual void TakeKeyEdges(std::vector<KeyEdge>* edges) { (void)edges; }
    // Mouse position in logical screen pixels (0..1023, 0..767).
    virtual void GetMousePosition(int* x, int* y) = 0;
};

// The audio device. The mixer callback fills interleaved signed 16-bit stereo
// frames at SampleRate(); it runs on the device's own thread, so state it
// shares with the game is guarded by LockMixer/UnlockMixer.
using AudioMixCallback = void (*)(void* user, int16_t* frames, int frameCount);

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Starts pulling from the callback; false when no device could be opened.
    virtual bool Start(AudioMixCallback callback, void* user) = 0;
    virtual void Stop() = 0;
    virtual int SampleRate() const = 0;
    virtual void LockMixer() = 0;
    virtual void UnlockMixer() = 0;
};

// Text entry from the platform's input method: the composition under way and
// the committed text, both as UTF-8.
class TextInputSource {
public:
    virtual ~TextInputSource() = default;
    virtual void StartTextInput() = 0;
    virtual void StopTextInput() = 0;
    // Current composition (empty when none).
    virtual std::string GetComposition() = 0;
    // Takes and clears the text committed since the last call.
    virtual std::string TakeCommittedText() = 0;
};

// One movie file: pictures as RGB565 and, when opened with sound, its sound
// track as interleaved 16-bit stereo. Used from the game thread only.
class MovieDecoder {
public:
    virtual ~MovieDecoder() = default;
    // Opens a file-system path. With `withSound` the first sound track is
    // opened too (a file without one still opens, silent). False when the
    // file holds no picture stream that can be decoded.
    virtual bool Open(const std::string& path, bool withSound) = 0;
    virtual void Close() = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual int FrameCount() const = 0;
    // The picture rate as the file states it: Rate() / Scale() frames per
    // second (either may be 0 in a damaged file).
    virtual uint32_t Rate() const = 0;
    virtual uint32_t Scale() const = 0;
    // Decodes frame `index` (clamped to 0 .. FrameCount() - 1) as RGB565
    // into `pixels`, Width() x Height(), `pitch` pixels per row. A step
    // forward decodes only the frames on the way (or seeks when a key frame
    // lies between); a step back seeks. False when no picture could be had.
    virtual bool DecodeFrame(int index, uint16_t* pixels, int pitch) = 0;
    // Sample rate of the opened sound track; 0 without one.
    virtual int AudioSampleRate() const = 0;
    bool HasAudio() const { return AudioSampleRate() > 0; }
    // Restarts the sound track at the time of picture `index`.
    virtual void SeekAudio(int index) = 0;
    // Up to `frameCount` interleaved 16-bit stereo frames at
    // AudioSampleRate(); 0 at the end of the track.
    virtual int DecodeAudio(int16_t* frames, int frameCount) = 0;
};

class MovieDecoderFactory {
public:
    virtual ~MovieDecoderFactory() = default;
    virtual std::unique_ptr<MovieDecoder> CreateDecoder() = 0;
};

// Everything a backend provides, owned by the backend.
class PlatformBackend {
public:
    virtual ~PlatformBackend() = default;
    // Opens the window or the headless session; false when it cannot.
    virtual bool Open() = 0;
    virtual void Close() = 0;
    virtual Clock& GetClock() = 0;
    virtual VideoOutput& GetVideo() = 0;
    virtual EventSource& GetEvents() = 0;
    virtual InputSource& GetInput() = 0;
    virtual AudioOutput& GetAudio() = 0;
    virtual TextInputSource& GetTextInput() = 0;
    virtual MovieDecoderFactory& GetMovies() = 0;
    // Told by the frame loop which frame runs next (1 before the first frame,
    // then n + 1 as soon as frame n has ended), so that the events and key
    // states of that frame are waiting when the loop pumps for it. The
    // headless backend feeds its input script by it.
    virtual void SetNextFrame(uint32_t frameNumber) { (void)frameNumber; }
};
