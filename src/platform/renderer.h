// The one 2-D renderer.
//
// It owns the work surface every frame is composed on and handed to the
// video output, the image cache, the display elements in depth order, their
// text, polygon and movie layers, and the fade.
// Pictures are named by cell numbers of the image cell table; an image file
// is read at the first compose after some element shows one of its cells and
// dropped at the first compose after none does.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/file_io.h"
#include "platform/image_tables.h"
#include "platform/own_list.h"
#include "platform/surface.h"

class VideoOutput;
class FontRasterizer;
class MovieDecoderFactory;

struct CompositePart {
    int32_t cell;
    int32_t x;
    int32_t y;
};

struct AnimationBlock {
    int cellNow = 0;     // the cell drawn now
    int syncKey = 0;
    int delay = 0;       // frames per cell
    int mode = 0;        // 1 once, 2/5 ping-pong, 3 loop, 4 once backward, 6 loop backward
    int nextCell = 0;
    int countdown = 0;
    int frameIndex = 0;
    int direction = 0;   // +1 / -1 in the ping-pong modes
};

struct TextLayer {
    bool on = false;
    int style = 0;
    int length = 0;                 // bytes of text, without the terminator
    std::string text;               // length bytes and a terminator
    std::unique_ptr<Surface> surface;  // null until rendered
    bool pending = false;           // to be rendered at the next compose
    int x = 0;
    int y = 0;
};

struct PolygonPoint {
    int32_t x;
    int32_t y;
};

struct PolygonLayer {
    bool on = false;
    int style = 0;
    std::vector<PolygonPoint> points;  // shifted so the pen fits the surface
    std::unique_ptr<Surface> surface;
    bool pending = false;
    int x = 0;
    int y = 0;
};

struct MoviePlayer;

// A movie shown frame by frame. Its player is made at the compose after the
// open and freed at the compose after the close.
struct MovieLayer {
    bool on = false;
    int speed = 100;                // percent of the file's rate
    std::string path;               // the game path it was opened with
    MoviePlayer* player = nullptr;  // owned by the renderer's player list
    bool pending = false;           // to be opened at the next compose
    int drawWidth = 0;              // both non-zero: stretched to this size
    int drawHeight = 0;
    int x = 0;
    int y = 0;
    bool hasStamp = false;          // lastStamp holds the time of the last advance
    uint32_t lastStamp = 0;
    int carried = 0;                // milliseconds not yet turned into frames
    int currentFrame = 0;
    bool playing = false;
    bool finished = false;
    bool loop = false;
    int endFrame = 0;               // frames left unplayed at the end; -1 or 0: none
};

// One thing on the screen: a picture (a cell, an animation or a composite)
// with optional text, polygon and movie layers.
struct SpriteElement {
    uint8_t state = 255;  // 255 shows no image, 0 shows one
    int cell = 0;         // base cell; -1 for a composite
    int imageId = 0;      // image of the base cell, or the composite's own negative id
    int x = 0;
    int y = 0;
    int effect = 0;       // 0 plain, 2 mirrored left-right
    bool animating = false;
    AnimationBlock animation;
    TextLayer text;
    PolygonLayer polygon;
    MovieLayer movie;
    bool compositeDirty = false;
    int compositeWidth = 0;
    int compositeHeight = 0;
    std::vector<CompositePart> parts;
    int cellCount = 0;              // 0 no image, 1 a cell or composite, n an animation
    int firstCell = 0;              // the cell of cellRows[0]
    std::vector<ImageCell> cellRows;  // copies of the rows the element can draw
    ListNode* node = nullptr;       // its node in the renderer's element list
};

// The fade's working state.
struct FadeState {
    int routine = 0;  // 0 none, else FADE_* below
    uint32_t level = 0;
    uint32_t target = 0;
    uint32_t step = 0;
    bool retakePicture = false;  // after a restore: take the start picture again
    Surface a;
    Surface b;
};

enum FadeRoutine { FADE_NONE = 0, FADE_TO_WHITE, FADE_FROM_WHITE, FADE_TO_BLACK, FADE_FROM_BLACK };

// One fade step on `count` 5-6-5 pixels, channel by channel (c the channel,
// m its largest value, s its scale: 2 for the six-bit green, else 1):
// to white min(c + level * s, m), from white max(c, m - level * s), to black
// max(c - level * s, 0), from black min(c, level * s).
void FadePixels(int routine, uint32_t level, const uint16_t* in, uint16_t* out, size_t count);

class Renderer {
public:
    explicit Renderer(VideoOutput* output);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void SetImageTables(ImageTables tables);
    const ImageTables& Tables() const { return tables_; }
    void SetFontRasterizer(FontRasterizer* fonts) { fonts_ = fonts; }
    FontRasterizer* Fonts() const { return fonts_; }
    // Null: no movie can be opened (each reports itself finished).
    void SetMovieDecoders(MovieDecoderFactory* movies) { movies_ = movies; }

    void Compose();
    void Present();
    // Every picture is reloaded and every composite rebuilt before the next
    // compose (after the window comes back to the front).
    void RequestRestore() { restorePending_ = true; }
    bool RestoreRequested() const { return restorePending_; }
    void Shutdown();

    // The size of a cell's picture, as a sprite showing it would have it:
    // 0, with nothing written, for a cell the table does not hold.
    int CellPictureSize(int cell, int* width, int* height) const;

    // Image cache.
    int EnsureImage(int imageId);
    void ReleaseImages();
    const Surface* CachedImage(int imageId) const;
    int CachedImageCount() const { return static_cast<int>(cache_.size()); }
    // Number of image files read from disk so far (for tests and diagnostics).
    // A file that failed is read again only once its size or time changes,
    // or after a restore.
    int ImageLoadCount() const { return imageLoads_; }

    // Elements.
    SpriteElement* CreateElement();
    void DestroyElement(SpriteElement* element);
    void DestroyAllElements();
    bool HasElement(const SpriteElement* element) const;
    int ElementCount() const { return elements_.length; }
    const OwnList& Elements() const { return elements_; }
    void SetElementCell(SpriteElement* element, int cell);
    void ClearElementImage(SpriteElement* element);
    void SetElementComposite(SpriteElement* element, int width, int height, int partCount, const CompositePart* parts);
    void AnimateElement(SpriteElement* element, int frameCount, int delay, int mode, int syncKey, int startFrame);
    void StopElementAnimation(SpriteElement* element);
    void SetElementDepth(SpriteElement* element, int depth);
    int GetElementDepth(const SpriteElement* element) const;
    void MirrorElement(SpriteElement* element) { element->effect = 2; }

    // Text layers.
    void SetElementText(SpriteElement* element, int style, const char* text, int length);
    void SetElementTextPosition(SpriteElement* element, int x, int y);
    void ClearElementText(SpriteElement* element);

    // Polygon layers.
    void SetElementPolygon(SpriteElement* element, int style, const PolygonPoint* points, int count);
    void SetElementPolygonOrigin(SpriteElement* element, int x, int y);
    void ClearElementPolygon(SpriteElement* element);

    // Movie layers.
    void OpenElementMovie(SpriteElement* element, int speed, const char* path, int drawWidth, int drawHeight,
                          int play, int loop, int endFrame);
    void CloseElementMovie(SpriteElement* element);
    void SeekElementMovie(SpriteElement* element, int frame);
    // The movie's frame count; 0 before it is opened (or when it cannot be).
    int ElementMovieFrameCount(const SpriteElement* element) const;
    void SetElementMoviePosition(SpriteElement* element, int x, int y);
    void PlayElementMovie(SpriteElement* element, int loop);
    // Holds the movie on the frame it shows: it advances no further and its
    // sound stops, until it is played again. A held movie is not finished.
    void StopElementMovie(SpriteElement* element);
    void SetElementMovieEndFrame(SpriteElement* element, int frame);
    // 1 once a non-looping movie has played its last frame, and for a layer
    // that is off or whose movie cannot be opened: nothing to wait for.
    int IsElementMovieFinished(const SpriteElement* element) const;
    int MoviePlayerCount() const { return static_cast<int>(moviePlayers_.size()); }

    // Fades.
    int BeginFade();
    int StartFade(int toColour, int white, uint32_t levels, uint32_t step);
    int IsFadeDone() const;
    void FinishFade();
    void EndFade();
    bool FadeActive() const { return fadePresent_; }
    const FadeState& Fade() const { return fade_; }

    // The composed frame (the work surface), and the frame last handed to the
    // output: the work surface itself, or the fade's picture while a fade runs.
    Surface& Work() { return work_; }
    const Surface& Work() const { return work_; }
    const Surface& Presented() const { return *presented_; }

private:
    void DrawPass();
    bool BackdropCoversScreen() const;
    void RestoreSurfaces();
    void BuildComposite(SpriteElement* element);
    void MaintainImageCache();
    bool DrawElementImage(SpriteElement* element);
    void StepAnimation(SpriteElement* element);
    const ImageCell* CellRow(const SpriteElement* element, int cell) const;
    const ImageCell* TableRow(int cell) const;
    void RenderPendingTexts();
    void DrawTextLayer(SpriteElement* element);
    void RenderPendingPolygons();
    void DrawPolygonLayer(SpriteElement* element);
    void OpenPendingMovies();
    void DrawMovieLayer(SpriteElement* element);
    void FreeMoviePlayers();
    const Surface* RunFadeRoutine();

    VideoOutput* output_;
    FontRasterizer* fonts_ = nullptr;
    MovieDecoderFactory* movies_ = nullptr;
    std::vector<std::unique_ptr<MoviePlayer>> moviePlayers_;
    ImageTables tables_;
    Surface work_;
    const Surface* presented_ = &work_;
    std::unordered_map<int, std::unique_ptr<Surface>> cache_;
    // Pictures whose file could not be read, with the file's stamp at that
    // try: read again only once the file changes, or after a restore.
    std::unordered_map<int, FileStamp> failedImages_;
    OwnList elements_;
    int compositeCounter_ = 0;
    int imageLoads_ = 0;
    bool restorePending_ = false;
    bool fadePresent_ = false;
    FadeState fade_;
};

void PublishRenderer(Renderer* renderer);
Renderer* GetRenderer();
void RenderFrame(Renderer* renderer);
