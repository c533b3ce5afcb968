/*
 * Sprites are handles over renderer elements. Each is created against the renderer current at that
 * moment, kept in a global owned list, and forwards drawing calls to the renderer only while
 * live() holds. Replacing the current renderer leaves older sprites inert. ReleaseSpriteRenderer
 * destroys every sprite and nulls every registered handle array. Glides are stepped by the caller:
 * SetGlide arms a target, and each StepGlide moves each axis by at most the step.
 */
#include "platform/sprite.h"

#include <algorithm>
#include <vector>

#include "platform/own_list.h"

namespace {

Renderer* gSpriteRenderer = nullptr;
OwnList gSprites;

// Linear search of the owned list; also tells DestroySprite whether a pointer is one of its
// sprites.
ListNode* FindSprite(const Sprite* sprite) {
    for (ListNode* n = gSprites.head; n; n = n->next)
        if (n->payload == sprite) return n;
    return nullptr;
}

// A registered array of sprite pointers that DestroyAllSprites sets to null.
struct KeptHandles {
    Sprite** slots;
    int count;
};

// Built on first use: modules register from their static initialisers.
std::vector<KeptHandles>& KeptSlots() {
    static std::vector<KeptHandles> kept;
    return kept;
}

// Moves `from` toward `to` without passing it: Approach(10, 3, 4) gives 6, then 3.
int Approach(int from, int to, int step) {
    if (from < to) return std::min(from + step, to);
    if (from > to) return std::max(from - step, to);
    return from;
}

}  // namespace

// False once the sprite's renderer is no longer the current one, or when it has no element.
bool Sprite::live() const { return renderer_ && renderer_ == gSpriteRenderer && element_; }

// Returns 0 without a current renderer. The element pointer is stored as returned; if it is null
// the sprite still exists but is not live.
int CreateSprite(Sprite** out) {
    if (!out || !gSpriteRenderer) return 0;
    auto* sprite = new Sprite;
    sprite->renderer_ = gSpriteRenderer;
    sprite->element_ = gSpriteRenderer->CreateElement();
    gSprites.Append(sprite);
    *out = sprite;
    return 1;
}

// A pointer not in the list is left alone. The element is destroyed only while the sprite's
// renderer is current; otherwise only the Sprite object is freed and the caller's handle nulled.
void DestroySprite(Sprite** handle) {
    if (!handle || !*handle) return;
    ListNode* node = FindSprite(*handle);
    if (!node) return;
    Sprite* sprite = *handle;
    if (sprite->live()) sprite->renderer_->DestroyElement(sprite->element_);
    gSprites.Remove(node);
    delete sprite;
    *handle = nullptr;
}

void DestroyAllSprites() {
    while (gSprites.head) {
        // A local copy of the head's payload is passed, so DestroySprite nulls that copy while
        // each sprite leaves the list.
        auto* sprite = static_cast<Sprite*>(gSprites.head->payload);
        DestroySprite(&sprite);
    }
    for (const KeptHandles& kept : KeptSlots()) std::fill(kept.slots, kept.slots + kept.count, nullptr);
}

// Always returns 1. A null array or non-positive count registers nothing, and registering the same
// array twice adds it twice.
int KeepSpriteHandles(Sprite** slots, int count) {
    if (slots && count > 0) KeptSlots().push_back({slots, count});
    return 1;
}

int LiveSpriteCount() { return gSprites.length; }

void SetSpriteRenderer(Renderer* renderer) { gSpriteRenderer = renderer; }

void ReleaseSpriteRenderer() {
    DestroyAllSprites();
    gSpriteRenderer = nullptr;
}

void Sprite::SetCell(int cell) {
    if (live()) renderer_->SetElementCell(element_, cell);
}

// Sets cell, then position, then depth; each does nothing while the sprite is not live.
void Sprite::Place(int cell, int x, int y, int depth) {
    SetCell(cell);
    SetPosition(x, y);
    SetDepth(depth);
}

void Sprite::SetComposite(int width, int height, int partCount, const CompositePart* parts) {
    if (live()) renderer_->SetElementComposite(element_, width, height, partCount, parts);
}

void Sprite::ClearImage() {
    if (live()) renderer_->ClearElementImage(element_);
}

void Sprite::Animate(int frameCount, int delay, int mode, int syncKey, int startFrame) {
    if (live()) renderer_->AnimateElement(element_, frameCount, delay, mode, syncKey, startFrame);
}

void Sprite::StopAnimation() {
    if (live()) renderer_->StopElementAnimation(element_);
}

void Sprite::MirrorX() {
    if (live()) renderer_->MirrorElement(element_);
}

void Sprite::SetPosition(int x, int y) {
    if (!live()) return;
    element_->x = x;
    element_->y = y;
}

void Sprite::GetPosition(int* x, int* y) const {
    if (!live()) return;
    if (x) *x = element_->x;
    if (y) *y = element_->y;
}

// Reports 0 by 0 unless the sprite is live and its element state is 0. Cell -1 means a composite
// image; otherwise the size is the first cell row's extent, never negative.
void Sprite::GetPictureSize(int* width, int* height) const {
    int w = 0, h = 0;
    if (live() && element_->state == 0) {
        if (element_->cell == -1) {
            w = element_->compositeWidth;
            h = element_->compositeHeight;
        } else if (!element_->cellRows.empty()) {
            const ImageCell& row = element_->cellRows[0];
            w = std::max(0, row.right - row.left);
            h = std::max(0, row.bottom - row.top);
        }
    }
    if (width) *width = w;
    if (height) *height = h;
}

void Sprite::SetDepth(int depth) {
    if (live()) renderer_->SetElementDepth(element_, depth);
}

void Sprite::GetDepth(int* depth) const {
    if (live() && depth) *depth = renderer_->GetElementDepth(element_);
}

// Arms the glide even when the sprite is not live; StepGlide does nothing until it is.
void Sprite::SetGlide(int targetX, int targetY, int step) {
    glideArmed_ = 1;
    glideX_ = targetX;
    glideY_ = targetY;
    glideStep_ = step;
}

// Returns 1 once both axes reach the target; the glide stays armed, so later calls keep returning
// 1.
int Sprite::StepGlide() {
    if (!live() || !glideArmed_) return 0;
    int x = Approach(element_->x, glideX_, glideStep_);
    int y = Approach(element_->y, glideY_, glideStep_);
    SetPosition(x, y);
    return x == glideX_ && y == glideY_ ? 1 : 0;
}

void Sprite::SetText(int style, const char* text, int length) {
    if (live()) renderer_->SetElementText(element_, style, text, length);
}

void Sprite::PrintText(int style, const char* text, int length, int x, int y) {
    if (!text || text[0] == '\0' || length == 0) return;  // an earlier text stays
    SetText(style, text, length);
    SetTextOffset(x, y);
}

void Sprite::SetTextOffset(int x, int y) {
    if (live()) renderer_->SetElementTextPosition(element_, x, y);
}

void Sprite::ClearText() {
    if (live()) renderer_->ClearElementText(element_);
}

void Sprite::SetPolygon(int style, const PolygonPoint* points, int count) {
    if (live()) renderer_->SetElementPolygon(element_, style, points, count);
}

void Sprite::SetPolygonOrigin(int x, int y) {
    if (live()) renderer_->SetElementPolygonOrigin(element_, x, y);
}

void Sprite::ClearPolygon() {
    if (live()) renderer_->ClearElementPolygon(element_);
}

void Sprite::OpenMovie(int speed, const char* path, int drawWidth, int drawHeight, int play, int loop, int endFrame) {
    if (live()) renderer_->OpenElementMovie(element_, speed, path, drawWidth, drawHeight, play, loop, endFrame);
}

void Sprite::PlayMovie(int loop) {
    if (live()) renderer_->PlayElementMovie(element_, loop);
}

void Sprite::StopMovie() {
    if (live()) renderer_->StopElementMovie(element_);
}

void Sprite::SeekMovie(int frame) {
    if (live()) renderer_->SeekElementMovie(element_, frame);
}

// Returns 0 while the sprite is not live.
int Sprite::GetMovieFrame() const { return live() ? renderer_->ElementMovieFrameCount(element_) : 0; }

void Sprite::SetMoviePosition(int x, int y) {
    if (live()) renderer_->SetElementMoviePosition(element_, x, y);
}

void Sprite::SetMovieEndFrame(int frame) {
    if (live()) renderer_->SetElementMovieEndFrame(element_, frame);
}

// A sprite that is not live reports its movie as finished, so a wait on it ends.
int Sprite::IsMovieFinished() const { return live() ? renderer_->IsElementMovieFinished(element_) : 1; }

void Sprite::CloseMovie() {
    if (live()) renderer_->CloseElementMovie(element_);
}
