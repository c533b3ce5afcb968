/*
 * Implements the renderer's image cache, its depth-ordered element list and the per-frame compose.
 * Each compose builds dirty composites, trims the cache to the images that live elements use and
 * loads any that are missing, renders pending polygon and text layers and opens pending movies. It
 * then clears the work surface unless an opaque backdrop covers it, and draws every element from
 * the deepest up: image, movie, polygon, then text. Table images are read from the paths in the
 * tables and keyed on black, while composites share the cache under negative ids. Present hands
 * the work surface, or the fade's picture, straight to the output.
 */
#include "platform/renderer.h"

#include <algorithm>
#include <unordered_set>

#include "platform/bmp_reader.h"
#include "platform/file_io.h"
#include "platform/path_resolver.h"
#include "platform/report.h"
#include "platform/movie_player.h"
#include "platform/platform.h"

namespace {

// Set by PublishRenderer and read by GetRenderer; nothing here owns the renderer it points to.
Renderer* gRenderer = nullptr;

// Rectangles beyond any picture's size come from damaged data.
constexpr int kMaxCellSide = 16384;

// A row draws only if its image id indexes the image table and its rectangle is non-empty, starts
// at or past 0,0 and ends within kMaxCellSide; for example, left 10 with right 10 fails as empty.
bool IsValidCellRow(const ImageCell& row) {
    return row.imageId >= 0 && row.imageId < kImageCount && row.left >= 0 && row.top >= 0 &&
           row.right > row.left && row.bottom > row.top && row.right <= kMaxCellSide && row.bottom <= kMaxCellSide;
}

// A row that draws nothing: for cells outside the table.
ImageCell InvalidRow() {
    // Zero-initialised, so its rectangle is empty as well; imageId -1 fails IsValidCellRow, so
    // CellRow returns null for it on any element that is not a composite.
    ImageCell row{};
    row.imageId = -1;
    return row;
}

}  // namespace

// The work surface is created at the fixed screen size; Compose and Present check work_.Valid()
// before they use it.
Renderer::Renderer(VideoOutput* output) : output_(output) {
    work_.Create(kScreenWidth, kScreenHeight);
}

// Destroys every element and frees every cached image, movie player and the fade.
Renderer::~Renderer() { Shutdown(); }

void Renderer::SetImageTables(ImageTables tables) { tables_ = std::move(tables); }

// ---------------------------------------------------------------- images

int Renderer::EnsureImage(int imageId) {
    // Returns 1 when the image is in the cache after the call and 0 otherwise. A cached id returns
    // at once, so a composite's negative id counts as present once BuildComposite has stored it;
    // before that, the range check rejects it.
    if (cache_.count(imageId)) return 1;
    if (imageId < 0 || imageId >= static_cast<int>(tables_.paths.size())) return 0;
    const std::string& path = tables_.paths[static_cast<size_t>(imageId)];
    // An empty path means the table names no file for this id.
    if (path.empty()) return 0;
    // A picture that failed is not read again while its file stays the same:
    // a large damaged picture would otherwise be read at every compose.
    FileStamp stamp = GameFileStamp(path);
    // The stamp is compared with the one recorded at the failed try, so a file with a changed
    // stamp is read again.
    auto failed = failedImages_.find(imageId);
    if (failed != failedImages_.end() && failed->second == stamp) return 0;
    auto surface = std::make_unique<Surface>();
    // Counted before the read, so failed reads are counted too.
    ++imageLoads_;
    std::string why;
    if (!LoadBmpFile(path, surface.get(), &why)) {
        failedImages_[imageId] = stamp;
        ReportOnce("cannot read the picture " + ResolveGamePath(path) + " (" + why + "); it is not shown");
        return 0;
    }
    failedImages_.erase(imageId);
    // Black is transparent in every table image.
    surface->SetColorKeyBlack();
    cache_[imageId] = std::move(surface);
    return 1;
}

// Also forgets every failure, so each picture is tried again the next time it is used.
void Renderer::ReleaseImages() {
    cache_.clear();
    failedImages_.clear();
}

const Surface* Renderer::CachedImage(int imageId) const {
    auto it = cache_.find(imageId);
    return it == cache_.end() ? nullptr : it->second.get();
}

// Null for a cell outside the table, or for a row that fails IsValidCellRow.
const ImageCell* Renderer::TableRow(int cell) const {
    if (cell < 0 || cell >= static_cast<int>(tables_.cells.size())) return nullptr;
    const ImageCell& row = tables_.cells[static_cast<size_t>(cell)];
    return IsValidCellRow(row) ? &row : nullptr;
}

// The size comes from the row's rectangle, not from the image file.
int Renderer::CellPictureSize(int cell, int* width, int* height) const {
    const ImageCell* row = TableRow(cell);
    if (!row) return 0;
    if (width) *width = row->right - row->left;
    if (height) *height = row->bottom - row->top;
    return 1;
}

// Looks up the element's own copy of the row, where cellRows[0] is firstCell. For an animation on
// base cell 40 with 3 frames, cells 40 to 42 map to indexes 0 to 2, and cell 43 gives null.
const ImageCell* Renderer::CellRow(const SpriteElement* element, int cell) const {
    int index = cell - element->firstCell;
    if (index < 0 || index >= static_cast<int>(element->cellRows.size())) return nullptr;
    const ImageCell& row = element->cellRows[static_cast<size_t>(index)];
    // A composite's row has a negative imageId, which IsValidCellRow would reject.
    if (element->cell == -1) return &row;  // a composite's own row
    return IsValidCellRow(row) ? &row : nullptr;
}

// Keeps in the cache only what elements with an image use. Unused entries are freed first, then
// each used table image is loaded.
void Renderer::MaintainImageCache() {
    std::unordered_set<int> used;
    for (ListNode* n = elements_.head; n; n = n->next) {
        auto* element = static_cast<SpriteElement*>(n->payload);
        // A state other than 0 shows no image, so its pictures are not kept.
        if (element->state != 0) continue;
        if (element->cell == -1) {
            used.insert(element->imageId);
            continue;
        }
        // Every frame of an animation uses the image of its base cell's run.
        for (const ImageCell& row : element->cellRows)
            if (IsValidCellRow(row)) used.insert(row.imageId);
    }
    // A composite whose element was destroyed, cleared or given a new id loses its old surface
    // here.
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (used.count(it->first))
            ++it;
        else
            it = cache_.erase(it);
    }
    // Negative ids are composites, which BuildComposite has already stored earlier in DrawPass;
    // they are never read from a file.
    for (int id : used)
        if (id >= 0) EnsureImage(id);
}

// ---------------------------------------------------------------- elements

SpriteElement* Renderer::CreateElement() {
    // A new element gets sort key 0xFFFFFFFF, the largest depth, so it is drawn under the others
    // until SetElementDepth moves it.
    auto* element = new SpriteElement;
    elements_.Append(element, &element->node);
    elements_.MoveToSortKey(0xFFFFFFFFu, element->node);
    return element;
}

// Requires that the node is still in the list and still points back to this element, so
// DestroyElement does nothing for null or for an element this list does not hold.
bool Renderer::HasElement(const SpriteElement* element) const {
    return element && element->node && elements_.Contains(element->node) && element->node->payload == element;
}

void Renderer::DestroyElement(SpriteElement* element) {
    if (!HasElement(element)) return;
    // Every layer is released before the node leaves the list and the element is deleted.
    CloseElementMovie(element);
    ClearElementText(element);
    ClearElementPolygon(element);
    ClearElementImage(element);
    elements_.Remove(element->node);
    delete element;
}

// Takes the head each time because DestroyElement unlinks it from the list.
void Renderer::DestroyAllElements() {
    while (elements_.head) DestroyElement(static_cast<SpriteElement*>(elements_.head->payload));
}

// Showing the same cell again keeps the element as it is. Any other cell resets the image state to
// a single row copied from the table, and clears the effect, the animation and the composite data.
void Renderer::SetElementCell(SpriteElement* element, int cell) {
    if (element->state == 0) {
        if (element->cell == cell) return;  // a running animation and the mirror stay
        ClearElementImage(element);
    }
    element->state = 0;
    element->cell = cell;
    const ImageCell* row = TableRow(cell);
    // The image that the cell's row names, or -1 when the table lacks the cell.
    element->imageId = row ? static_cast<int>(row->imageId) : -1;
    element->effect = 0;
    element->animating = false;
    element->animation = AnimationBlock{};
    element->compositeDirty = false;
    element->compositeWidth = element->compositeHeight = 0;
    element->parts.clear();
    // A cell outside the table (a bad number from data) shows nothing.
    element->firstCell = cell;
    element->cellRows.assign(1, row ? *row : InvalidRow());
    element->cellCount = 1;
}

// State 255 makes DrawPass, MaintainImageCache and RestoreSurfaces pass the element over; the
// text, polygon and movie layers are left untouched.
void Renderer::ClearElementImage(SpriteElement* element) {
    element->cellRows.clear();
    element->state = 255;
    element->cell = 0;
    element->imageId = 0;
    element->animating = false;
    element->animation = AnimationBlock{};
    element->compositeDirty = false;
    element->compositeWidth = element->compositeHeight = 0;
    element->parts.clear();
    element->cellCount = 0;
    element->firstCell = 0;
}

// Each call takes a fresh negative id (-1 for the first, then -2, and so on), so a rebuilt
// composite never draws an older surface; the next MaintainImageCache drops the old id.
void Renderer::SetElementComposite(SpriteElement* element, int width, int height, int partCount,
                                   const CompositePart* parts) {
    if (element->state == 0) ClearElementImage(element);
    element->state = 0;
    element->cell = -1;
    element->imageId = -1 - compositeCounter_++;
    element->effect = 0;
    element->animating = false;
    element->animation = AnimationBlock{};
    // A negative part count gives no parts; otherwise parts must hold at least partCount entries.
    element->parts.assign(parts, parts + std::max(partCount, 0));
    element->compositeWidth = width;
    element->compositeHeight = height;
    element->compositeDirty = true;
    ImageCell own{};
    own.imageId = element->imageId;
    own.right = width;
    own.bottom = height;
    // The composite is keyed when its first part's cell is keyed; with no parts, or an invalid
    // first cell, it is not.
    const ImageCell* first = element->parts.empty() ? nullptr : TableRow(element->parts[0].cell);
    own.keyed = first ? static_cast<int32_t>(first->keyed) : 0;
    // firstCell -1 matches cell -1, so CellRow maps the composite's own cell to cellRows[0].
    element->firstCell = -1;
    element->cellRows.assign(1, own);
    element->cellCount = 1;
}

// Only an element showing a table cell can animate. Calling again with the mode already running
// changes nothing, even with a different count or delay.
void Renderer::AnimateElement(SpriteElement* element, int frameCount, int delay, int mode, int syncKey,
                              int startFrame) {
    if (element->state != 0 || element->cell < 0 || frameCount <= 0) return;
    if (element->animating && element->animation.mode == mode) return;
    element->animating = true;
    element->animation = AnimationBlock{};
    bool joined = false;
    // A non-zero syncKey copies the running block of another element animating the same base cell
    // under the same key, so this one starts on the same frame and countdown.
    if (syncKey != 0) {
        for (ListNode* n = elements_.head; n; n = n->next) {
            auto* other = static_cast<SpriteElement*>(n->payload);
            if (other != element && other->animating && other->cell == element->cell &&
                other->animation.syncKey == syncKey) {
                element->animation = other->animation;
                joined = true;
                break;
            }
        }
    }
    if (!joined) {
        const int base = element->cell;
        // startFrame is read as unsigned, so a negative start becomes huge and is limited: modes 4
        // to 6 start on the last frame, the others on 0. For frameCount 5 and startFrame -1, mode
        // 6 gives 4 and mode 3 gives 0.
        unsigned f = static_cast<unsigned>(startFrame);
        if (mode >= 4 && mode <= 6) {
            if (f >= static_cast<unsigned>(frameCount)) f = static_cast<unsigned>(frameCount - 1);
        } else if (f >= static_cast<unsigned>(frameCount)) {
            f = 0;
        }
        AnimationBlock& a = element->animation;
        a.cellNow = base;
        a.syncKey = syncKey;
        a.delay = delay;
        a.mode = mode;
        a.nextCell = base + static_cast<int>(f);
        // A countdown of 0 makes the first StepAnimation choose the next frame at once.
        a.countdown = 0;
        a.frameIndex = static_cast<int>(f);
        a.direction = 0;
    }
    // Rows for cells base+1 to base+frameCount-1 are copied now, and row 0 stays the base's own. A
    // frame outside the table gets InvalidRow, and DrawElementImage draws nothing for it.
    element->cellCount = frameCount;
    element->cellRows.resize(1);
    for (int i = 1; i < frameCount; ++i) {
        const ImageCell* row = TableRow(element->cell + i);
        element->cellRows.push_back(row ? *row : InvalidRow());
    }
}

// Drops the frame rows and returns to the base cell; a composite or a cleared element keeps its
// cellCount.
void Renderer::StopElementAnimation(SpriteElement* element) {
    if (element->cellRows.size() > 1) element->cellRows.resize(1);
    if (element->state == 0 && element->cell >= 0) element->cellCount = 1;
    element->animating = false;
    element->animation = AnimationBlock{};
}

// Runs once per drawn frame. When countdown reaches 0, frameIndex advances by mode and cellNow
// takes the previous nextCell, so the shown cell lags the chosen frame by one step. With mode 3, n
// 3, delay 2 and start 0, call 1 shows base and call 3 shows base+1.
void Renderer::StepAnimation(SpriteElement* element) {
    AnimationBlock& a = element->animation;
    const int n = element->cellCount;
    if (a.countdown == 0) {
        int i = a.frameIndex;
        switch (a.mode) {
        case 1:
            i = std::min(i + 1, n - 1);
            break;
        case 2:
        case 5:
            // From frame 0 the run always turns forward, and at the last frame the direction flips
            // before the step, so n 3 runs 0, 1, 2, 1, 0, 1.
            if (i == 0) {
                a.direction = 1;
                i = 1;
            } else {
                if (i + 1 == n) a.direction = -1;
                // Started in the middle, the run has no direction yet: it
                // goes forward first instead of standing still.
                if (a.direction == 0) a.direction = 1;
                i += a.direction;
            }
            break;
        case 3:
            i = (i + 1) % n;
            break;
        case 4:
            if (i > 0) --i;
            break;
        case 6:
            // Backward loop: frame 0 wraps to n-1.
            i = (i > 0 ? i : n) - 1;
            break;
        default:
            break;  // modes the game never uses hold their frame
        }
        // Keeps the index in range when n is 1, or for a block joined from a longer run; an n of 0
        // gives 0.
        i = std::clamp(i, 0, std::max(n - 1, 0));
        a.frameIndex = i;
        a.cellNow = a.nextCell;
        a.nextCell = element->cell + i;
        a.countdown = a.delay;
    }
    --a.countdown;
}

// The depth becomes the list's sort key, so depth -1 becomes 0xFFFFFFFF, the same key a new
// element gets.
void Renderer::SetElementDepth(SpriteElement* element, int depth) {
    elements_.MoveToSortKey(static_cast<uint32_t>(depth), element->node);
}

// Reads the key back as an int, so CreateElement's 0xFFFFFFFF returns -1.
int Renderer::GetElementDepth(const SpriteElement* element) const {
    return static_cast<int>(element->node->sortKey);
}

// ---------------------------------------------------------------- composing

void Renderer::BuildComposite(SpriteElement* element) {
    // If Create fails, dirty is cleared and nothing is cached, so the composite draws nothing
    // until it is set again or restored.
    auto surface = std::make_unique<Surface>();
    if (!surface->Create(element->compositeWidth, element->compositeHeight)) {
        element->compositeDirty = false;
        return;
    }
    // The key pixel of a part's cell says which colour of its image is
    // transparent inside this composite. The key is used for this build
    // only: the shared cached image keeps its own.
    auto partKey = [&](const ImageCell& row, const Surface** image, uint16_t* key) -> bool {
        if (!EnsureImage(row.imageId)) return false;
        *image = CachedImage(row.imageId);
        *key = (*image)->Pixel(row.keyX, row.keyY);
        return true;
    };
    const Surface* image = nullptr;
    uint16_t key = 0;
    if (!element->parts.empty()) {
        const ImageCell* first = TableRow(element->parts[0].cell);
        // Areas that no part covers hold the first part's key colour instead of black.
        if (first && first->keyed && partKey(*first, &image, &key)) surface->Fill(key);
    }
    for (const CompositePart& p : element->parts) {
        const ImageCell* row = TableRow(p.cell);
        // Parts whose cell or image is missing are skipped, and the rest still build.
        if (!row || !partKey(*row, &image, &key)) continue;
        Rect src{row->left, row->top, row->right, row->bottom};
        // Parts land at their x, y inside the composite in list order, so later parts cover
        // earlier ones.
        surface->BlitWithKey(*image, p.x, p.y, &src, row->keyed != 0, key);
    }
    surface->SetColorKeyBlack();
    // Stored under the element's negative id, replacing any earlier build of the same composite.
    cache_[element->imageId] = std::move(surface);
    element->compositeDirty = false;
}

// Steps an animation before checking that anything can be drawn, so a missing picture does not
// hold the run still. Returns false when the row or its image is missing.
bool Renderer::DrawElementImage(SpriteElement* element) {
    int cell = element->cell;
    if (element->animating) {
        StepAnimation(element);
        cell = element->animation.cellNow;
    }
    const ImageCell* row = CellRow(element, cell);
    if (!row) return false;
    const Surface* image = CachedImage(row->imageId);
    if (!image) return false;
    Rect src{row->left, row->top, row->right, row->bottom};
    // Effect 2 draws through StretchBlit at the source's own size.
    if (element->effect == 2) {
        Rect dst{element->x, element->y, element->x + src.Width(), element->y + src.Height()};
        return work_.StretchBlit(*image, dst, src, row->keyed != 0, true);
    }
    return work_.Blit(*image, element->x, element->y, &src, row->keyed != 0);
}

// True when the first thing the pass draws is an opaque picture over the
// whole screen (a background): the black clear under it would never show.
bool Renderer::BackdropCoversScreen() const {
    // Walks from the tail, the first thing drawn, and decides on the first element with an image;
    // elements with no image and no layer on are passed over.
    for (const ListNode* n = elements_.tail; n; n = n->prev) {
        const auto* element = static_cast<const SpriteElement*>(n->payload);
        if (element->state == 0) {
            // An animation steps and a mirror stretches as they draw: left to
            // the clear, as is a keyed picture.
            if (element->animating || element->effect == 2) return false;
            const ImageCell* row = CellRow(element, element->cell);
            if (!row || row->keyed) return false;
            const Surface* image = CachedImage(row->imageId);
            if (!image) return false;
            // The edges use the rectangle clipped to the image's size, computed in 64 bits. For
            // example, x -10, left 0 and right 660 on a 650-wide image give a right edge of 640.
            const int64_t right = element->x + (std::min<int64_t>(row->right, image->Width()) - row->left);
            const int64_t bottom = element->y + (std::min<int64_t>(row->bottom, image->Height()) - row->top);
            return element->x <= 0 && element->y <= 0 && right >= work_.Width() && bottom >= work_.Height();
        }
        // An element with no image but with a layer on is drawn first, so the clear is needed.
        if (element->movie.on || element->polygon.on || element->text.on) return false;
    }
    return false;
}

void Renderer::DrawPass() {
    for (ListNode* n = elements_.head; n; n = n->next) {
        auto* element = static_cast<SpriteElement*>(n->payload);
        // Composites are built first, so MaintainImageCache sees their surfaces and keeps them.
        if (element->state == 0 && element->cell == -1 && element->compositeDirty) BuildComposite(element);
    }
    MaintainImageCache();
    RenderPendingPolygons();
    RenderPendingTexts();
    OpenPendingMovies();
    // The clear is skipped only when the backdrop overwrites every pixel.
    if (!BackdropCoversScreen()) work_.Fill(0);
    // Deepest first, so smaller depths land on top. A picture that cannot be
    // drawn (its file is missing) is skipped: the rest of the screen, menus
    // and the pointer included, still appears.
    for (ListNode* n = elements_.tail; n; n = n->prev) {
        auto* element = static_cast<SpriteElement*>(n->payload);
        // The image goes under the element's own movie, polygon and text, in that order.
        if (element->state == 0) DrawElementImage(element);
        DrawMovieLayer(element);
        DrawPolygonLayer(element);
        DrawTextLayer(element);
    }
}

void Renderer::RestoreSurfaces() {
    // Surfaces are plain memory and never lost here, but a restore still
    // rereads every picture from disk and rebuilds every composite, as after
    // a lost display; pictures that failed are tried again too.
    failedImages_.clear();
    for (ListNode* n = elements_.head; n; n = n->next) {
        auto* element = static_cast<SpriteElement*>(n->payload);
        if (element->state != 0) continue;
        if (element->cell == -1) {
            element->compositeDirty = true;
        } else {
            // Erasing these ids makes this compose's MaintainImageCache read them again, since
            // RestoreSurfaces runs before DrawPass.
            for (const ImageCell& row : element->cellRows) cache_.erase(row.imageId);
        }
    }
    for (ListNode* n = elements_.head; n; n = n->next) {
        auto* element = static_cast<SpriteElement*>(n->payload);
        // Only layers that were already rendered are redone; the others are still pending.
        if (element->text.on && element->text.surface) element->text.pending = true;
        if (element->polygon.on && element->polygon.surface) element->polygon.pending = true;
        if (element->movie.player) element->movie.player->shownFrame = -1;  // decoded again
    }
}

void Renderer::Compose() {
    if (!work_.Valid()) return;
    // The flag is cleared before the restore, so a request made during this compose waits for the
    // next one.
    bool restoring = restorePending_;
    restorePending_ = false;
    if (restoring) RestoreSurfaces();
    DrawPass();
    if (restoring && fadePresent_) fade_.retakePicture = true;  // level and target stay
}

// The output copies the frame out as it is handed over (a texture upload, a
// picture file), so the work surface goes to it directly: a back buffer
// would only be one more copy of it.
void Renderer::Present() {
    if (!work_.Valid()) return;
    // presented_ records which surface went out, for Presented().
    presented_ = fadePresent_ ? RunFadeRoutine() : &work_;
    if (output_) output_->Present(presented_->Pixels(), presented_->Pitch());
}

void Renderer::Shutdown() {
    // Elements go first, closing their movies, before the player list is cleared.
    DestroyAllElements();
    moviePlayers_.clear();
    ReleaseImages();
    EndFade();
    presented_ = &work_;
    // With output_ null, a later Present composes nothing out to any output.
    output_ = nullptr;
}

void PublishRenderer(Renderer* renderer) { gRenderer = renderer; }
Renderer* GetRenderer() { return gRenderer; }

// One frame: compose, then present; a null renderer does nothing.
void RenderFrame(Renderer* renderer) {
    if (!renderer) return;
    renderer->Compose();
    renderer->Present();
}
