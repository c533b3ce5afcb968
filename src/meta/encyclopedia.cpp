/*
 * Runs the encyclopedia screen as a task. The constructor reads every Zukan record and keeps the
 * named ones for the list. It counts how many of those were seen, then lays out the fixed
 * backgrounds, labels and value sprites. Each Frame refreshes the page names when the page changes
 * and reshows the details when the selection changes. It then replays the movie when due, polls
 * input into list moves and redraws the rows. EncyclopediaTask waits a frame, calls Frame, and
 * stops when Frame returns false. The unique_ptr then runs the destructor, which closes the movie
 * and destroys every sprite.
 */
#include "meta/encyclopedia.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "gamedata/chara.h"
#include "gamedata/chara_pictures.h"
#include "gamedata/item_tables.h"
#include "meta/collection_records.h"
#include "meta/collection_view.h"
#include "meta/scenes.h"
#include "meta/system_data.h"
#include "meta/title_common.h"
#include "platform/file_io.h"
#include "platform/movie_player.h"
#include "platform/sprite.h"
#include "platform/task.h"
#include "platform/text_log.h"

namespace {

// Names both the collection view and every LogShownText line of this screen.
constexpr const char* kLogSource = "encyclopedia";
constexpr int kBackgroundDepth = 6000;
constexpr int kDepth = 5000;
constexpr int kMovieDepth = 100;
constexpr int kMovieX = 796, kMovieY = 512;
constexpr int kReplayAfterFrames = 120;
// Placeholder image. It stands at (0, 1200) when no entry is shown, and at (472, 200) when a
// number has neither a portrait nor a menu image.
constexpr int kNoPortraitCell = 3646;
// This encyclopedia number shows no image at all: ShowPortrait clears the image instead of placing
// one.
constexpr int kNumberWithoutPicture = 399;
// A full-width space stands in for every empty value, so each value and line sprite always prints
// something. ShowEntry compares against it to skip logging empty description lines.
constexpr const char* kBlank = "　";

constexpr int kDetailX = 784;
constexpr int kValueX = 800;
constexpr int kLineHeight = 32;
// A label at y, followed by `values` lines of values below it, each kLineHeight lower.
struct DetailRow {
    const char* label;
    int y;
    int values;
};
// The value counts 1 + 1 + 1 + 2 + 3 sum to kValueCount (8). ShowEntry fills values in this same
// order: family, place, activity, two followers, then the spells.
constexpr DetailRow kDetailRows[] = {
    {"系統", 32, 1}, {"出現場所", 96, 1}, {"行性", 160, 1}, {"従属キャラクター", 224, 2}, {"呪文", 320, 3},
};
constexpr int kValueCount = 8;

std::string FieldText(const char* field, size_t size) { return std::string(RecordText(field, size)); }
std::string OrBlank(std::string text) { return text.empty() ? kBlank : text; }

// A type outside the template table, or a template with an empty name, shows as blank.
std::string TemplateName(int type) {
    if (type < 0 || type >= kCharaTemplateCount) return kBlank;
    const CharaTemplate* templ = GetCharaTemplate(type);
    return OrBlank(FieldText(templ->name, sizeof templ->name));
}

// A spell number that GetItemRecord does not find shows as blank.
std::string SpellName(int number) {
    ItemRecord item;
    if (!GetItemRecord(&item, number)) return kBlank;
    return OrBlank(FieldText(item.name, sizeof item.name));
}

// An unknown family falls back to the name of FAMILY_UNSET.
std::string FamilyName(int family) {
    const char* name = CreatureFamilyName(family);
    return name ? name : CreatureFamilyName(FAMILY_UNSET);
}

class EncyclopediaScreen {
public:
    EncyclopediaScreen() : view_({}, kLogSource) {
        records_.resize(kZukanRecordCount);
        ReadZukanRecords(records_.data(), kZukanRecordCount, 0);
        // Only the listed records are counted, so the counters read "seen of listed", not "of all
        // records".
        const std::vector<int> listed = NamedZukanRecords(records_);
        int seen = 0;
        for (int index : listed) seen += Seen(index) ? 1 : 0;
        list_.SetListed(listed);
        view_.SetCounters(seen, list_.ListedCount());

        const std::pair<int, std::pair<int, int>> backgrounds[] = {
            {2959, {0, 0}}, {2959, {768, 0}}, {2960, {256, 576}}, {2949, {256, 0}}};
        // Each background is a cell placed at a position, all at kBackgroundDepth.
        for (const auto& [cell, at] : backgrounds) Picture(cell, at.first, at.second, kBackgroundDepth);
        for (const DetailRow& row : kDetailRows) Text(row.label, kDetailX, row.y);
        // The value sprites start at y 0. ShowEntry reprints each one at its valueY_ position.
        for (int i = 0; i < kValueCount; ++i) values_[i] = Text(kBlank, kValueX, 0);
        int v = 0;
        // For example, the spell row at y 320 gives value lines at 352, 384 and 416. The follower
        // row at 224 gives 256 and 288. The index v follows the same order as values[].
        for (const DetailRow& row : kDetailRows)
            for (int k = 0; k < row.values; ++k) valueY_[v++] = row.y + kLineHeight * (k + 1);
        for (int k = 0; k < kZukanLineCount; ++k) lines_[k] = Text(kBlank, 272, 600 + kLineHeight * k);
        portrait_ = Picture(kNoPortraitCell, 0, 1200, kDepth);
        // The movie sprite joins sprites_ so that the destructor frees it. If creation fails,
        // movie_ stays null and every movie method returns at once.
        if (CreateSprite(&movie_)) sprites_.push_back(movie_);
        // Starts with every detail blank until a row is selected.
        ShowEntry(nullptr);
    }
    ~EncyclopediaScreen() {
        // The movie is closed before the sprite loop destroys it with the rest.
        if (movie_) movie_->CloseMovie();
        for (Sprite*& sprite : sprites_) DestroySprite(&sprite);
    }

    // One frame; false once the screen is to close.
    bool Frame() {
        if (list_.PageChanged()) {
            // The page is refilled with the seen test. Rows with no entry get an empty name, and
            // names are read as 19-byte fields.
            list_.Fill([this](int index) { return Seen(index); });
            std::vector<std::string> names;
            for (int row = 0; row < kCollectionRows; ++row) {
                const int index = list_.EntryAt(row);
                names.push_back(index < 0 ? "" : FieldText(records_[static_cast<size_t>(index)].name, 19));
            }
            view_.ShowPage(list_, names);
            // -2 matches no row, so the check below reshows the details for the new page even if
            // the selected row number is the same.
            shownRow_ = -2;  // forget the shown entry
        }
        // ShowEntry restarts the movie, so it runs only when the selection changes, not every
        // frame.
        if (list_.Selected() != shownRow_) {
            shownRow_ = list_.Selected();
            const int index = list_.EntryAt(shownRow_);
            // A selected row with no entry (index below 0) blanks the details.
            ShowEntry(index >= 0 ? &records_[static_cast<size_t>(index)] : nullptr);
        }
        ReplayMovie();
        int row, button;
        switch (view_.Poll(list_, &row, &button)) {
        // Back ends the frame loop; the task then destroys the screen.
        case COLLECTION_BACK: return false;
        case COLLECTION_UP: list_.Up(); break;
        case COLLECTION_DOWN: list_.Down(); break;
        case COLLECTION_PREVIOUS_PAGE: list_.PreviousPage(); break;
        case COLLECTION_NEXT_PAGE: list_.NextPage(); break;
        case COLLECTION_ROW: list_.Select(row); break;
        default: break;
        }
        view_.DrawRows(list_, [](int) { return kRowStylePlain; });
        return true;
    }

private:
    bool Seen(int index) const {
        const ZukanRecord& record = records_[static_cast<size_t>(index)];
        return IsZukanSeen(record.templateId, record.number) != 0;
    }

    // Returns null when no sprite can be made. Every caller tolerates null: SetText checks it, and
    // the portrait and movie code check their pointers.
    Sprite* Picture(int cell, int x, int y, int depth) {
        Sprite* sprite = nullptr;
        if (!CreateSprite(&sprite)) return nullptr;
        sprite->Place(cell, x, y, depth);
        sprites_.push_back(sprite);
        return sprite;
    }
    Sprite* Text(const std::string& text, int x, int y) {
        Sprite* sprite = nullptr;
        if (!CreateSprite(&sprite)) return nullptr;
        sprite->PrintText(0, text.data(), static_cast<int>(text.size()), x, y);
        sprite->SetDepth(kDepth);
        sprites_.push_back(sprite);
        return sprite;
    }
    // Reprints without changing depth. A sprite whose creation failed is skipped.
    static void SetText(Sprite* sprite, const std::string& text, int x, int y) {
        if (sprite) sprite->PrintText(0, text.data(), static_cast<int>(text.size()), x, y);
    }

    // The details, the portrait, the description and the movie of the
    // selected entry (null: none).
    void ShowEntry(const ZukanRecord* record) {
        // Every value and line defaults to blank, so a null record clears everything on screen.
        std::string values[kValueCount];
        for (std::string& value : values) value = kBlank;
        std::string lines[kZukanLineCount];
        for (std::string& line : lines) line = kBlank;
        if (record) {
            const int type = record->templateId;
            // When the template type is out of range, family, followers and spells stay blank.
            // Place, activity and description still come from the record.
            const CharaTemplate* templ = type >= 0 && type < kCharaTemplateCount ? GetCharaTemplate(type) : nullptr;
            values[0] = templ ? FamilyName(templ->family) : kBlank;
            values[1] = OrBlank(FieldText(record->place, sizeof record->place));
            values[2] = OrBlank(FieldText(record->activity, sizeof record->activity));
            for (int k = 0; k < 2; ++k) values[3 + k] = templ ? TemplateName(templ->followerTypes[k]) : kBlank;
            for (int k = 0; k < kSpellSlotCount; ++k) values[5 + k] = templ ? SpellName(templ->spells[k]) : kBlank;
            for (int k = 0; k < kZukanLineCount; ++k) lines[k] = OrBlank(FieldText(record->lines[k], kZukanLineSize));
            LogShownText(kLogSource, FieldText(record->name, sizeof record->name));
        }
        // For a record, all eight values are logged, blanks included. Description lines are logged
        // only when not blank.
        for (int i = 0; i < kValueCount; ++i) {
            SetText(values_[i], values[i], kValueX, valueY_[i]);
            if (record) LogShownText(kLogSource, values[i]);
        }
        for (int k = 0; k < kZukanLineCount; ++k) {
            SetText(lines_[k], lines[k], 272, 600 + kLineHeight * k);
            if (record && lines[k] != kBlank) LogShownText(kLogSource, lines[k]);
        }
        ShowPortrait(record);
        StartMovie(record);
    }

    // Images are tried in order: the number without a picture clears the image; then the portrait
    // at (304, 72); then the menu image at (472, 200); then the placeholder at (472, 200).
    void ShowPortrait(const ZukanRecord* record) {
        if (!portrait_) return;
        if (!record) {
            portrait_->Place(kNoPortraitCell, 0, 1200, kDepth);
            return;
        }
        const int number = record->number;
        int32_t cell = kNoPicture;
        if (number == kNumberWithoutPicture) {
            portrait_->ClearImage();
        } else if (GetAppearancePortrait(number, &cell)) {
            portrait_->Place(cell, 304, 72, kDepth);
        } else if (GetAppearanceMenuImage(number, &cell)) {
            portrait_->Place(cell, 472, 200, kDepth);
        } else {
            portrait_->Place(kNoPortraitCell, 472, 200, kDepth);
        }
    }

    void StartMovie(const ZukanRecord* record) {
        if (!movie_) return;
        // Each selection closes the previous movie and clears the path and counter. A number with
        // no movie leaves the path empty, which turns ReplayMovie off.
        movie_->CloseMovie();
        moviePath_.clear();
        framesSinceEnd_ = 0;
        if (!record || !HasEncyclopediaMovie(record->number)) return;
        moviePath_ = EncyclopediaMoviePath(record->number);
        OpenMovie();
    }
    void OpenMovie() {
        movie_->OpenMovie(100, moviePath_.c_str(), 0, 0, 1, 0, 0);
        // Every movie plays at the same position and depth, whichever entry opened it.
        movie_->SetMoviePosition(kMovieX, kMovieY);
        movie_->SetDepth(kMovieDepth);
    }
    // A movie that has ended plays again 120 frames later, when its file is
    // there (one that cannot be opened counts as ended, and is looked for
    // again each time).
    void ReplayMovie() {
        // The counter only advances on frames where the movie has finished. Starting from 0, the
        // reopen happens on the 120th such frame.
        if (!movie_ || moviePath_.empty() || !movie_->IsMovieFinished()) return;
        if (++framesSinceEnd_ < kReplayAfterFrames) return;
        // The counter is reset whether or not a file is found. A missing file is therefore tried
        // again after another 120 frames.
        framesSinceEnd_ = 0;
        // The movie is opened from the copy with sound when there is one.
        if (GameFileExists(moviePath_) || GameFileExists(MovieSoundCopyPath(moviePath_))) OpenMovie();
    }

    std::vector<ZukanRecord> records_;
    CollectionList list_;
    CollectionView view_;
    std::vector<Sprite*> sprites_;
    Sprite* values_[kValueCount] = {};
    int valueY_[kValueCount] = {};
    Sprite* lines_[kZukanLineCount] = {};
    Sprite* portrait_ = nullptr;
    Sprite* movie_ = nullptr;
    std::string moviePath_;
    int framesSinceEnd_ = 0;
    int shownRow_ = -2;
};

void EncyclopediaTask(void*) {
    auto screen = std::make_unique<EncyclopediaScreen>();
    // The first Frame runs only after one frame has been waited.
    do {
        WaitFrames(1);
    } while (screen->Frame());
}

}  // namespace

// For example, number 7 gives ".\GRAPHIC\MOVE\endc007.avi". Numbers above 999 print more digits.
std::string EncyclopediaMoviePath(int number) {
    char path[48];
    std::snprintf(path, sizeof path, "%s%03d%s", ".\\GRAPHIC\\MOVE\\endc", number, ".avi");
    return path;
}

bool HasEncyclopediaMovie(int number) {
    int32_t cell;
    // Numbers 29, 121-134 and 359 have a movie even without a portrait. Any number with a portrait
    // has one too.
    return GetAppearancePortrait(number, &cell) || number == 29 || (number >= 121 && number <= 134) || number == 359;
}

void StartEncyclopediaScreen(int* runningFlag) {
    *runningFlag = 1;
    if (!SpawnTask(EncyclopediaTask, nullptr, ClearRunFlag, runningFlag)) *runningFlag = 0;
}
