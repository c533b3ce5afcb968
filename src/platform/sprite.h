// Sprite handles: how game code shows one display element (a cell, an
// animation, a composite, a text, a polygon, a movie) at a position and a
// depth.
//
// Screens create their sprites when they open and destroy them when they
// close; DestroySprite nulls the caller's variable. Before a renderer is
// published creation fails, and operations on a handle whose renderer is
// gone do nothing.
#pragma once

#include <cstddef>

#include "platform/renderer.h"

class Sprite {
public:
    // Picture.
    void SetCell(int cell);
    void Place(int cell, int x, int y, int depth);
    void SetComposite(int width, int height, int partCount, const CompositePart* parts);
    void ClearImage();
    void Animate(int frameCount, int delay, int mode, int syncKey, int startFrame);
    void StopAnimation();
    void MirrorX();
    void SetPosition(int x, int y);
    void GetPosition(int* x, int* y) const;
    // The width and height of the picture shown (a cell's source rectangle
    // or a composite's size); 0 x 0 when it shows none.
    void GetPictureSize(int* width, int* height) const;
    void SetDepth(int depth);
    void GetDepth(int* depth) const;

    // Glide: a straight move of `step` pixels per call on each axis.
    void SetGlide(int targetX, int targetY, int step);
    // 1 once both coordinates are at the target, 0 before (and when no glide
    // is armed or no renderer is there).
    int StepGlide();

    // Text (CR LF separates lines).
    void SetText(int style, const char* text, int length);
    void PrintText(int style, const char* text, int length, int x, int y);
    void SetTextOffset(int x, int y);
    void ClearText();

    // Polygon.
    void SetPolygon(int style, const PolygonPoint* points, int count);
    void SetPolygonOrigin(int x, int y);
    void ClearPolygon();

    // Movie: an AVI file at its own size, or stretched to drawWidth x
    // drawHeight when both are non-zero. play 0 leaves it stopped (and
    // finished until played); loop 1 restarts it at the end.
    void OpenMovie(int speed, const char* path, int drawWidth, int drawHeight, int play, int loop, int endFrame);
    void PlayMovie(int loop);
    // Holds the movie on the frame it shows (PlayMovie goes on from there).
    void StopMovie();
    void SeekMovie(int frame);
    // The movie's frame count; 0 before it is opened (at the next compose).
    int GetMovieFrame() const;
    void SetMoviePosition(int x, int y);
    // Frames left unplayed at the end; -1 or 0 play to the last frame.
    void SetMovieEndFrame(int frame);
    // 1 once a non-looping movie has played its last frame, and when there
    // is nothing to wait for (no movie, no renderer, a movie that cannot be
    // opened).
    int IsMovieFinished() const;
    void CloseMovie();

    SpriteElement* Element() const { return live() ? element_ : nullptr; }

private:
    friend int CreateSprite(Sprite** out);
    friend void DestroySprite(Sprite** handle);
    friend void DestroyAllSprites();
    bool live() const;

    Renderer* renderer_ = nullptr;
    SpriteElement* element_ = nullptr;
    int glideArmed_ = 0;
    int glideX_ = 0;
    int glideY_ = 0;
    int glideStep_ = 0;
};

// 1 with the new handle stored in *out (showing nothing, at depth -1, below
// everything), or 0 when no renderer is published.
int CreateSprite(Sprite** out);
// Destroys a listed handle and its element and sets *handle to null; a null
// or unknown handle changes nothing.
void DestroySprite(Sprite** handle);
// Destroys every sprite and empties every kept handle (below).
void DestroyAllSprites();
// Handles a module keeps from one screen to the next (its statics) are
// registered once: DestroyAllSprites then empties them with the sprites, so
// that none is left pointing at a destroyed one. Returns 1, so that it can
// stand in an initialiser beside the handles.
int KeepSpriteHandles(Sprite** slots, int count);
template <size_t N>
int KeepSpriteHandles(Sprite* (&slots)[N]) {
    return KeepSpriteHandles(slots, static_cast<int>(N));
}
int LiveSpriteCount();
void SetSpriteRenderer(Renderer* renderer);
// Destroys every sprite, then unpublishes the renderer.
void ReleaseSpriteRenderer();
