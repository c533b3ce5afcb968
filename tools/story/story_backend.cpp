#include "story/story_backend.h"

#include "platform/headless/null_devices.h"
#include "platform/headless/virtual_clock.h"

namespace {

// Nobody looks at the frames.
class NoVideo : public VideoOutput {
public:
    void Present(const uint16_t*, int) override {}
};

// The player's presses as key edges (a key is never held between frames:
// a press goes down and up in one gap, which the input manager turns into
// one frame held and a release in the next), and its wish to stop as the
// window's close box.
class PlayerInput : public InputSource, public EventSource {
public:
    explicit PlayerInput(FramePlayer* player) : player_(player) {}

    bool IsVirtualKeyDown(int) override { return false; }
    void TakeKeyEdges(std::vector<KeyEdge>* edges) override { player_->TakeKeyEdges(edges); }
    void GetMousePosition(int* x, int* y) override {
        // Out of every menu's and the field's way.
        *x = 1023;
        *y = 767;
    }
    bool PollEvent(PlatformEvent* event) override {
        if (closeSent_ || !player_->WantsClose()) return false;
        closeSent_ = true;
        *event = {PEVENT_CLOSE, 0};
        return true;
    }
    void HideWindow() override {}

private:
    FramePlayer* player_;
    bool closeSent_ = false;
};

}  // namespace

struct StoryBackend::Impl {
    explicit Impl(FramePlayer* p) : player(p), input(p) {}
    FramePlayer* player;
    VirtualClock clock;
    NoVideo video;
    PlayerInput input;
    NullAudioOutput audio;
    NullTextInput text;
    NullMovieDecoderFactory movies;
};

StoryBackend::StoryBackend(FramePlayer* player) : impl_(std::make_unique<Impl>(player)) {}
StoryBackend::~StoryBackend() = default;

Clock& StoryBackend::GetClock() { return impl_->clock; }
VideoOutput& StoryBackend::GetVideo() { return impl_->video; }
EventSource& StoryBackend::GetEvents() { return impl_->input; }
InputSource& StoryBackend::GetInput() { return impl_->input; }
AudioOutput& StoryBackend::GetAudio() { return impl_->audio; }
TextInputSource& StoryBackend::GetTextInput() { return impl_->text; }
MovieDecoderFactory& StoryBackend::GetMovies() { return impl_->movies; }
void StoryBackend::SetNextFrame(uint32_t frameNumber) { impl_->player->BeforeFrame(frameNumber); }
