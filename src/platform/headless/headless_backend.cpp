/*
 * Builds the headless backend from a frame-counting video sink, one scripted input object that
 * serves as event, key and text source, null audio and movie devices and a virtual clock. Open
 * parses the script into commands. SetNextFrame applies the commands up to a frame number, and
 * Present counts frames and writes any dump asked for at that count. A failed dump becomes a
 * single close event through the input's PollEvent, which is why the input keeps a pointer to the
 * video.
 */
#include "platform/headless/headless_backend.h"

#include <bitset>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>

#include "platform/headless/input_script.h"
#include "platform/headless/null_devices.h"
#include "platform/headless/virtual_clock.h"
#include "platform/image_file.h"
#include "platform/quit_signals.h"

namespace {

// Nobody looks at a headless frame except through a dump, so a frame is
// only counted, and written out when a dump asks for it.
class HeadlessVideo : public VideoOutput {
public:
    // Keeps its own copy of the dump list; several entries may name the same frame, and each of
    // them is written.
    explicit HeadlessVideo(std::vector<FrameDumpRequest> dumps) : dumps_(std::move(dumps)) {}

    void Present(const uint16_t* pixels, int pitch) override {
        // The count is raised before the dumps are checked, so the first presented frame is frame
        // 1, as script frames count from 1.
        ++presented_;
        for (const FrameDumpRequest& dump : dumps_) {
            if (dump.frame != presented_) continue;
            // errno is cleared first so the message names a system error only when the write set
            // one, and says "write failed" otherwise.
            errno = 0;
            if (!WriteFrameImage(dump.path, pixels, kScreenWidth, kScreenHeight, pitch)) {
                std::fprintf(stderr, "vm5: cannot write frame %u to %s (%s); the run ends\n", dump.frame,
                             dump.path.c_str(), errno ? std::strerror(errno) : "write failed");
                // The flag stays set: PollEvent reads it to close the session once, and DumpFailed
                // reports it.
                dumpFailed_ = true;
            }
        }
    }

    std::vector<FrameDumpRequest> dumps_;
    uint32_t presented_ = 0;
    bool dumpFailed_ = false;
};

// One object answers for key state, the event queue and text input, so a single cursor over the
// script feeds all three.
class ScriptedInput : public InputSource, public EventSource, public TextInputSource {
public:
    explicit ScriptedInput(const HeadlessVideo* video) : video_(video) {}

    void StartTextInput() override { textOn_ = true; }
    // Turning text input off drops any composition and any committed text not yet taken.
    void StopTextInput() override {
        textOn_ = false;
        composition_.clear();
        committed_.clear();
    }
    std::string GetComposition() override { return composition_; }
    std::string TakeCommittedText() override {
        std::string text;
        // Swapping hands the text over once: the next call returns empty until more is committed.
        text.swap(committed_);
        return text;
    }

    void SetCommands(std::vector<InputScriptCommand> commands) {
        commands_ = std::move(commands);
        next_ = 0;
    }

    bool IsVirtualKeyDown(int virtualKey) override {
        // Codes outside 1 to 255 always read as up.
        return virtualKey > 0 && virtualKey < 256 && down_.test(static_cast<size_t>(virtualKey));
    }
    void TakeKeyEdges(std::vector<KeyEdge>* edges) override {
        // Appends the edges queued since the last call, then forgets them, so each edge is
        // reported once.
        edges->insert(edges->end(), edges_.begin(), edges_.end());
        edges_.clear();
    }
    void GetMousePosition(int* x, int* y) override {
        *x = mouseX_;
        *y = mouseY_;
    }
    bool PollEvent(PlatformEvent* event) override {
        // A quit signal closes the session like the window's close box, so
        // the game still shuts down in order; so does a frame dump that
        // could not be written, since the run can no longer give what was
        // asked of it.
        bool dumpFailed = video_ && video_->dumpFailed_ && !dumpCloseSent_;
        // A failed dump yields its close only once, while a pending quit signal is taken on any
        // call; either comes before the queued events.
        if (TakeQuitSignal() || dumpFailed) {
            dumpCloseSent_ = dumpCloseSent_ || dumpFailed;
            *event = {PEVENT_CLOSE, 0};
            return true;
        }
        if (events_.empty()) return false;
        *event = events_.front();
        events_.pop_front();
        return true;
    }
    void HideWindow() override { hidden_ = true; }

    // Applies every command up to and including `frame`.
    void AdvanceTo(uint32_t frame) {
        // Commands are sorted by frame, so the cursor stops at the first later one; asking for a
        // frame already passed applies nothing new.
        while (next_ < commands_.size() && commands_[next_].frame <= frame) {
            const InputScriptCommand& c = commands_[next_++];
            switch (c.kind) {
            // A key's downs and ups are queued as edges too, as a window's
            // are, so that a key that goes down and up within one frame is
            // still one press.
            case InputScriptCommand::KEY_DOWN:
                // A down for a key already down records no second edge.
                if (!down_.test(static_cast<size_t>(c.a))) edges_.push_back({c.a, true});
                down_.set(static_cast<size_t>(c.a));
                break;
            case InputScriptCommand::KEY_UP:
                // An up records an edge only for a key that was down, but always queues a key-up
                // event.
                if (down_.test(static_cast<size_t>(c.a))) edges_.push_back({c.a, false});
                down_.reset(static_cast<size_t>(c.a));
                events_.push_back({PEVENT_KEY_UP, c.a});
                break;
            case InputScriptCommand::MOUSE:
                mouseX_ = c.a;
                mouseY_ = c.b;
                break;
            case InputScriptCommand::DOUBLE_CLICK:
                // Button 0 is the left one.
                events_.push_back({c.a == 0 ? PEVENT_LEFT_DOUBLE_CLICK : PEVENT_RIGHT_DOUBLE_CLICK, 0});
                break;
            case InputScriptCommand::WHEEL:
                events_.push_back({PEVENT_WHEEL, c.a});
                break;
            case InputScriptCommand::WINDOW_EVENT:
                // The command's a and b pass on unchanged as the event's kind and value.
                events_.push_back({c.a, c.b});
                break;
            case InputScriptCommand::TEXT_COMMIT:
                // Typing reaches nobody while text input is off.
                if (textOn_) {
                    // Commits made before the text is taken run together, and each one clears the
                    // composition.
                    committed_ += c.text;
                    composition_.clear();
                }
                break;
            case InputScriptCommand::TEXT_COMPOSE:
                if (textOn_) composition_ = c.text;
                break;
            }
        }
    }

    bool hidden_ = false;

private:
    const HeadlessVideo* video_;
    bool dumpCloseSent_ = false;
    std::vector<InputScriptCommand> commands_;
    size_t next_ = 0;
    std::bitset<256> down_;
    std::vector<KeyEdge> edges_;
    int mouseX_ = 0;
    int mouseY_ = 0;
    std::deque<PlatformEvent> events_;
    bool textOn_ = false;
    std::string composition_;
    std::string committed_;
};

}  // namespace

// video is declared before input, so input, which points at it, is destroyed first.
struct HeadlessBackend::Impl {
    HeadlessOptions options;
    VirtualClock clock;
    std::unique_ptr<HeadlessVideo> video;
    std::unique_ptr<ScriptedInput> input;
    NullAudioOutput audio;
    NullMovieDecoderFactory movies;
};

HeadlessBackend::HeadlessBackend(HeadlessOptions options) : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
    // The video is made first with its own copy of the dump list; the input then gets a pointer to
    // it for PollEvent.
    impl_->video = std::make_unique<HeadlessVideo>(impl_->options.frameDumps);
    impl_->input = std::make_unique<ScriptedInput>(impl_->video.get());
}

HeadlessBackend::~HeadlessBackend() = default;

bool HeadlessBackend::Open() {
    std::vector<InputScriptCommand> commands;
    std::string error;
    // On a parse error no commands are installed and Open fails; an empty script parses to no
    // commands.
    if (!ParseInputScript(impl_->options.inputScript, &commands, &error)) {
        std::fprintf(stderr, "vm5: input script, %s\n", error.c_str());
        return false;
    }
    impl_->input->SetCommands(std::move(commands));
    return true;
}

Clock& HeadlessBackend::GetClock() { return impl_->clock; }
VideoOutput& HeadlessBackend::GetVideo() { return *impl_->video; }
// Events, key state and text input are all served by the same ScriptedInput.
EventSource& HeadlessBackend::GetEvents() { return *impl_->input; }
InputSource& HeadlessBackend::GetInput() { return *impl_->input; }
AudioOutput& HeadlessBackend::GetAudio() { return impl_->audio; }
TextInputSource& HeadlessBackend::GetTextInput() { return *impl_->input; }
MovieDecoderFactory& HeadlessBackend::GetMovies() { return impl_->movies; }

// Applies the script's commands for every frame up to and including frameNumber.
void HeadlessBackend::SetNextFrame(uint32_t frameNumber) { impl_->input->AdvanceTo(frameNumber); }

uint32_t HeadlessBackend::PresentedFrames() const { return impl_->video->presented_; }
bool HeadlessBackend::WindowHidden() const { return impl_->input->hidden_; }
bool HeadlessBackend::DumpFailed() const { return impl_->video->dumpFailed_; }
