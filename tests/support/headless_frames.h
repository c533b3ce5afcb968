// A headless frame for tests that run game scenes with the generated data:
// the headless backend with frame dumps, a renderer with the image tables
// and the fonts, the input and sound managers published, a clean task list
// and the text log open. Everything is released again when the object goes.
// Set VM5_KEEP_FRAMES to a folder to keep the dumped pictures for a look.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "platform/input_manager.h"
#include "platform/renderer.h"
#include "platform/sound_manager.h"

class FontRasterizer;

class HeadlessFrames {
public:
    // `dumps`: presented frame number and the file name of its picture, in
    // VM5_KEEP_FRAMES when set, else in `folder`. The text log is written to
    // `folder`/shown.log. `input` stands in for the backend's input when set.
    HeadlessFrames(const std::string& folder, const std::vector<std::pair<uint32_t, std::string>>& dumps,
                   InputSource* input = nullptr);
    ~HeadlessFrames();
    HeadlessFrames(const HeadlessFrames&) = delete;
    HeadlessFrames& operator=(const HeadlessFrames&) = delete;

    // False (with the failure added to the test) when a part could not start.
    bool Ready() const { return ready_; }
    HeadlessBackend& Backend() { return backend_; }
    Renderer& GetRenderer() { return renderer_; }
    SoundManager& Sound() { return sound_; }

    // Composes the next presented frame (dumped when asked for).
    void Present();
    // The frame the renderer last handed to the video output.
    std::vector<uint16_t> PresentedFrame() const;
    // Closes the text log and gives back what it holds (UTF-8).
    std::string TakeLog();
    // Ends every task (their exits run) and releases the managers: call it
    // before freeing the game state the tasks look at. The destructor calls
    // it when the test has not.
    void Shutdown();

private:
    std::string folder_;
    HeadlessBackend backend_;
    Renderer renderer_;
    std::unique_ptr<FontRasterizer> fonts_;
    InputManager input_;
    SoundManager sound_;
    uint32_t presented_ = 0;
    bool ready_ = false;
    bool logOpen_ = false;
    bool shutDown_ = false;
};

// Pixels that differ between two frames inside a rectangle.
int FrameDifferences(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b, int x0, int y0, int w, int h);
