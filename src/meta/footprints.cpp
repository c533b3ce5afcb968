/*
 * Reads, checks and writes the 38-byte event set files, and runs the footprint screen as a task.
 * Probe reads a file through ReadWholeFile and ParseEventBitSet; ReadFootprintFile adds a one-line
 * report for a refused file, and WriteFootprintFile moves an unreadable file aside before it
 * writes. The screen's constructor loads the records and, in register mode, merges the incoming
 * file and preselects the registered events. Frame then runs once a frame from FootprintTask until
 * the player backs out. The selection lives only in selection_ until the save button writes it.
 */
#include "meta/footprints.h"

#include <memory>
#include <string>
#include <vector>

#include "gamedata/chara_pictures.h"
#include "meta/collection_records.h"
#include "meta/collection_view.h"
#include "meta/scenes.h"
#include "meta/system_data.h"
#include "meta/title_common.h"
#include "platform/file_io.h"
#include "platform/path_resolver.h"
#include "platform/report.h"
#include "platform/sprite.h"
#include "platform/task.h"
#include "platform/text_log.h"
#include "ui/sound_effects.h"

// Starts closed; FootprintTask reads it when the screen opens and sets it back to closed only
// after the screen has been destroyed.
uint8_t gFootprintMode = FOOTPRINT_CLOSED;

namespace {

// A set file is 38 bytes; a file much larger is not one and is not read.
constexpr size_t kMaxSetFileBytes = 4096;

// Clears *out first, so both ABSENT and REFUSED leave it zeroed. Only the "missing" reason maps to
// ABSENT (and only when why is given). Every other read failure, including the read cap of
// kMaxSetFileBytes, and every parse failure map to REFUSED.
FootprintFileState Probe(const char* path, EventBitSet* out, std::string* why) {
    out->fill(0);
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, &bytes, kMaxSetFileBytes, why)) {
        if (why && *why == "missing") return FOOTPRINT_FILE_ABSENT;
        return FOOTPRINT_FILE_REFUSED;
    }
    return ParseEventBitSet(bytes, out, why) ? FOOTPRINT_FILE_READ : FOOTPRINT_FILE_REFUSED;
}

}  // namespace

// A missing file is the usual case (no incoming file, nothing registered yet) and stays silent;
// only a refused one is reported.
FootprintFileState ReadFootprintFile(const char* path, EventBitSet* out) {
    std::string why;
    const FootprintFileState state = Probe(path, out, &why);
    if (state == FOOTPRINT_FILE_REFUSED)
        ReportOnce("the event set " + ResolveGamePath(path) + " is refused (" + why + "); nothing of it is taken");
    return state;
}

// The current file is probed only to decide whether it must be kept aside, and old is then
// discarded. An absent or readable file is simply overwritten. A refused one that cannot be moved
// aside stops the write with 0, so the damaged bytes stay on disk.
int WriteFootprintFile(const char* path, const EventBitSet& set) {
    EventBitSet old;
    std::string why;
    // What could not be read is kept, not overwritten.
    if (Probe(path, &old, &why) == FOOTPRINT_FILE_REFUSED && !KeepDamagedFileAside(path)) return 0;
    return WriteFileOrReport(path, set.data(), set.size());
}

// Rereads ev_regi.dat on every call. A missing or refused file gives -1 for every n.
int GetRegisteredEvent(int n) {
    EventBitSet registered;
    if (ReadFootprintFile(kRegisteredEventsPath, &registered) != FOOTPRINT_FILE_READ) return -1;
    return NthSetEvent(registered, n);
}

// The received set is read first, and it is left cleared when MyDat.dat is missing or refused. A
// refused or absent incoming file returns before the merge, with *received as read. The merge
// works on a copy, so *received changes only when events were added.
IncomingOutcome ReceiveIncomingEvents(EventBitSet* received) {
    ReadFootprintFile(kReceivedEventsPath, received);
    EventBitSet incoming;
    const FootprintFileState state = ReadFootprintFile(kIncomingEventsPath, &incoming);
    if (state == FOOTPRINT_FILE_REFUSED) return INCOMING_REFUSED;
    if (state == FOOTPRINT_FILE_ABSENT) return INCOMING_NONE;
    EventBitSet merged = *received;
    // gEventSeenBits excludes the events already seen; a file that adds nothing gives
    // INCOMING_NONE and writes nothing.
    if (!MergeReceivedEvents(&merged, incoming, kEventBitCount, gEventSeenBits)) return INCOMING_NONE;
    // The set shown is the merged one either way; only what was written
    // stays for the next time.
    *received = merged;
    // Even when the write fails, *received already holds the merged set, so this opening lists the
    // new events that were not saved.
    return WriteFootprintFile(kReceivedEventsPath, merged) ? INCOMING_REGISTERED : INCOMING_NOT_WRITTEN;
}

// Asks for the first five registered events, and each call rereads the file. For a file with bits
// 3, 10 and 42, n = 0 to 2 give 3, 10 and 42, while n = 3 and 4 give -1 and are skipped, so the
// selection is {3, 10, 42}. The count test keeps the selection at five bits or fewer.
EventBitSet PreselectRegisteredEvents() {
    EventBitSet selection{};
    for (int n = 0; n < kMaxRegisteredEvents; ++n) {
        const int event = GetRegisteredEvent(n);
        if (event == -1) continue;
        if (CountBits(selection, kEventBitCount) < kMaxRegisteredEvents || TestEventBit(selection, event))
            ToggleEventBit(&selection, event);
    }
    return selection;
}

int SaveFootprintSelection(int mode, const EventBitSet& selection) {
    // Any mode other than hand-over saves to the registered file.
    return WriteFootprintFile(mode == FOOTPRINT_HAND_OVER ? kHandOverEventsPath : kRegisteredEventsPath, selection);
}

namespace {

constexpr const char* kLogSource = "footprints";
constexpr int kBackgroundDepth = 6000;
constexpr int kDepth = 5000;
constexpr int kNoticeDepth = 4000;
constexpr int kNoticeFrames = 120;
constexpr int kNoPictureCell = 3646;
// Printed in place of empty text, so a line sprite always has something to draw.
constexpr const char* kBlank = "　";
constexpr int kRowStyleChosen = 9;
constexpr int kRowStyleReceived = 12;

// SetLabel addresses these buttons as 3 + their index.
enum ExtraButton { BUTTON_TOGGLE = 0, BUTTON_CLEAR = 1, BUTTON_SAVE = 2 };
const std::vector<CollectionButton> kExtraButtons = {
    {2906, 2928, 240, 634, {103, 55}, true},  // toggle: keypad 7, 7
    {2903, 2925, 240, 666, {100, 52}},        // clear all: keypad 4, 4
    {2899, 2921, 240, 698, {96, 48}},         // save: keypad 0, 0
};
// Five picture places: three on the row at y 152 and two on the row at y 304.
constexpr int kPictureX[kEvFtMkPictureCount] = {480, 656, 832, 568, 744};
constexpr int kPictureY[kEvFtMkPictureCount] = {152, 152, 152, 304, 304};

class FootprintScreen {
public:
    // received_ must be filled before the Listed count, since Listed tests it. In hand-over mode
    // received_ stays empty, so only seen events are listed. Pictures start at y -1000, off the
    // screen, until an event with a picture is shown. The notices come last, after the sprites
    // they overlay.
    explicit FootprintScreen(int mode) : mode_(mode), view_(kExtraButtons, kLogSource) {
        records_.resize(kEvFtMkRecordCount);
        ReadEvFtMkRecords(records_.data(), kEvFtMkRecordCount, 0);
        IncomingOutcome incoming = INCOMING_NONE;
        if (mode_ == FOOTPRINT_REGISTER) incoming = ReceiveIncomingEvents(&received_);
        const std::vector<int> listed = NamedEvFtMkRecords(records_);
        int shown = 0;
        // shown counts the named events that are seen or received; ListedCount gives the second
        // counter.
        for (int event : listed) shown += Listed(event) ? 1 : 0;
        list_.SetListed(listed);
        if (mode_ == FOOTPRINT_REGISTER) selection_ = PreselectRegisteredEvents();

        Picture(46218, 0, 0, kBackgroundDepth);
        Picture(46217, 368, 0, kBackgroundDepth);
        Picture(46219, 368, 544, kBackgroundDepth);
        view_.SetCounters(shown, list_.ListedCount());
        view_.SetLabel(3 + BUTTON_CLEAR, "全解除");
        view_.SetLabel(3 + BUTTON_SAVE, mode_ == FOOTPRINT_HAND_OVER ? "引渡保存" : "登録保存");
        for (int k = 0; k < kEvFtMkLineCount; ++k) lines_[k] = Text(kBlank, 392, 568 + 32 * k);
        for (int k = 0; k < kEvFtMkPictureCount; ++k) pictures_[k] = Picture(kNoPictureCell, kPictureX[k], -1000, kDepth);
        if (incoming == INCOMING_REGISTERED) ShowFootprintNotice("新たに受け取ったデータを登録しました。");
        if (incoming == INCOMING_REFUSED) ShowFootprintNotice("受け取ったデータを読み込めませんでした。");
        if (incoming == INCOMING_NOT_WRITTEN) ShowFootprintNotice("受け取ったデータを登録できませんでした。");
    }
    ~FootprintScreen() {
        // notice_ is not in sprites_, so it is destroyed on its own. lines_ and pictures_ point
        // into sprites_ and are freed by the loop.
        DestroySprite(&notice_);
        for (Sprite*& sprite : sprites_) DestroySprite(&sprite);
    }

    bool Frame() {
        // The notice counts down once a frame; at zero it is destroyed.
        if (notice_ && --noticeFrames_ <= 0) DestroySprite(&notice_);
        if (list_.PageChanged()) {
            list_.Fill([this](int event) { return Listed(event); });
            std::vector<std::string> names;
            for (int row = 0; row < kCollectionRows; ++row) {
                const int event = list_.EntryAt(row);
                // records_ is indexed by event number; an empty row (negative entry) gets an empty
                // name.
                names.push_back(event < 0 ? "" : std::string(RecordText(records_[static_cast<size_t>(event)].name)));
            }
            view_.ShowPage(list_, names);
            // Forces the check below to redraw the event panel for the new page even when the
            // selected row number is unchanged.
            shownRow_ = -2;
        }
        const int event = list_.EntryAt(list_.Selected());
        if (list_.Selected() != shownRow_) {
            shownRow_ = list_.Selected();
            ShowEvent(event);
        }
        // A negative event is an empty row; the toggle then offers the set wording, which Button
        // ignores.
        const bool chosen = event >= 0 && TestEventBit(selection_, event);
        const bool register_ = mode_ == FOOTPRINT_REGISTER;
        view_.SetLabel(3 + BUTTON_TOGGLE, event < 0 || chosen ? (register_ ? "登録解除" : "解除")
                                                              : (register_ ? "登録設定" : "選択"));
        int row, button;
        switch (view_.Poll(list_, &row, &button)) {
        case COLLECTION_BACK: return false;
        case COLLECTION_UP: list_.Up(); break;
        case COLLECTION_DOWN: list_.Down(); break;
        case COLLECTION_PREVIOUS_PAGE: list_.PreviousPage(); break;
        case COLLECTION_NEXT_PAGE: list_.NextPage(); break;
        case COLLECTION_ROW: list_.Select(row); break;
        case COLLECTION_BUTTON: Button(button, event); break;
        default: break;
        }
        // A chosen row takes its style before the seen test. A listed event that is not seen must
        // be a received one. Empty rows pass a negative e, which TestEventBit never reports as
        // set.
        view_.DrawRows(list_, [this](int r) {
            const int e = list_.EntryAt(r);
            if (TestEventBit(selection_, e)) return kRowStyleChosen;
            return IsEventFootprintSeen(e) ? kRowStylePlain : kRowStyleReceived;
        });
        return true;
    }

private:
    // Listed by name: seen, or received (the register mode reads those).
    bool Listed(int event) const { return IsEventFootprintSeen(event) || TestEventBit(received_, event); }

    // Toggle does nothing on an empty row.
    void Button(int button, int event) {
        if (button == BUTTON_TOGGLE) {
            if (event < 0) return;
            // The sound plays before the limit check, so a toggle refused at the limit still
            // sounds.
            PlaySe72();
            // The five-event limit holds only in register mode. With five chosen, toggling a
            // chosen event removes it, while an unchosen one is refused; hand-over has no limit.
            const bool full = CountBits(selection_, kEventBitCount) >= kMaxRegisteredEvents;
            if (mode_ == FOOTPRINT_REGISTER && full && !TestEventBit(selection_, event)) return;
            ToggleEventBit(&selection_, event);
        } else if (button == BUTTON_CLEAR) {
            // Clear and toggle change only memory; nothing reaches disk until the save button.
            selection_.fill(0);
        } else if (button == BUTTON_SAVE) {
            if (SaveFootprintSelection(mode_, selection_))
                ShowFootprintNotice("登録設定を保存しました。");
            else
                ShowFootprintNotice("登録設定を保存できませんでした。");
        }
    }

    // Only a seen event shows its text and pictures. A received but unseen one gets blank lines
    // and hidden pictures.
    void ShowEvent(int event) {
        const bool seen = event >= 0 && IsEventFootprintSeen(event);
        const EvFtMkRecord* record = seen ? &records_[static_cast<size_t>(event)] : nullptr;
        if (record) LogShownText(kLogSource, RecordText(record->name));
        for (int k = 0; k < kEvFtMkLineCount; ++k) {
            std::string line = record ? std::string(RecordText(record->lines[k], kEvFtMkLineSize)) : "";
            if (line.empty()) line = kBlank;
            else LogShownText(kLogSource, line);
            if (lines_[k]) lines_[k]->PrintText(0, line.data(), static_cast<int>(line.size()), 392, 568 + 32 * k);
        }
        for (int k = 0; k < kEvFtMkPictureCount; ++k) {
            Sprite* picture = pictures_[k];
            if (!picture) continue;
            const int number = record ? static_cast<int>(record->pictures[k]) : -1;
            int32_t cell = kNoPictureCell;
            // A picture number whose menu image cannot be found is shown as the no-picture cell in
            // its place, not hidden.
            if (number != -1 && !GetAppearanceMenuImage(number, &cell)) cell = kNoPictureCell;
            // Number -1 parks the sprite at y -1000, off the screen.
            picture->Place(cell, kPictureX[k], number == -1 ? -1000 : kPictureY[k], kDepth);
        }
    }

    // The notice panel, for 120 frames.
    void ShowFootprintNotice(const char* text) {
        // The previous notice is destroyed first, so a new one replaces it and restarts the
        // 120-frame count. A failed creation leaves no notice.
        DestroySprite(&notice_);
        if (!CreateSprite(&notice_)) return;
        const std::string line = text;
        notice_->Place(1, 336, 216, kNoticeDepth);
        notice_->PrintText(0, line.data(), static_cast<int>(line.size()), CentredTextX(line.size()), 241);
        noticeFrames_ = kNoticeFrames;
        LogShownText(kLogSource, line);
    }

    // Every created sprite is kept in sprites_ for the destructor. A failed creation returns null,
    // and the callers check for it.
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

    int mode_;
    std::vector<EvFtMkRecord> records_;
    EventBitSet received_{};
    EventBitSet selection_{};
    CollectionList list_;
    CollectionView view_;
    std::vector<Sprite*> sprites_;
    // Null entries are sprites that could not be created; ShowEvent skips them.
    Sprite* lines_[kEvFtMkLineCount] = {};
    Sprite* pictures_[kEvFtMkPictureCount] = {};
    Sprite* notice_ = nullptr;
    int noticeFrames_ = 0;
    // -2 differs from the selected row at the first frame, so the event panel is drawn at once.
    int shownRow_ = -2;
};

void FootprintTask(void*) {
    {
        auto screen = std::make_unique<FootprintScreen>(gFootprintMode);
        do {
            WaitFrames(1);
        } while (screen->Frame());
    }
    gFootprintMode = FOOTPRINT_CLOSED;
}

}  // namespace

void StartFootprintScreen(int* runningFlag) {
    *runningFlag = 1;
    // The flag is set before the spawn so it is already up while the task runs. If the spawn
    // fails, it is cleared at once; otherwise ClearRunFlag clears it when the task ends.
    if (!SpawnTask(FootprintTask, nullptr, ClearRunFlag, runningFlag)) *runningFlag = 0;
}
