// What the encyclopedia and the event footprints share on the screen: the
// 19 list rows, the page arrows, the counters and the command buttons, and
// one frame of their input. The title's own input mode holds: a held key
// hides the pointer, a click shows it again.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "meta/collection_list.h"

class Sprite;

struct CollectionButton {
    int cell;
    int hoverCell;
    int x, y;
    int keys[3];  // virtual keys that work it (0: none)
    bool quiet = false;  // the screen sounds it (when it does something)
};

// What one frame of input asked for.
enum CollectionAction : int {
    COLLECTION_NONE = 0,
    COLLECTION_BACK,
    COLLECTION_UP,
    COLLECTION_DOWN,
    COLLECTION_PREVIOUS_PAGE,
    COLLECTION_NEXT_PAGE,
    COLLECTION_ROW,     // a shown row was clicked: Poll's *row
    COLLECTION_BUTTON,  // one of the extra buttons: Poll's *button
};

// Text styles of a row.
inline constexpr int kRowStylePlain = 0;
inline constexpr int kRowStyleHover = 1;
inline constexpr int kRowStyleSelected = 6;

class CollectionView {
public:
    // `extra`: the buttons after "上", "下" and "戻る" (the footprints'
    // toggle, clear and save). `logSource` names the screen in the text log.
    CollectionView(std::vector<CollectionButton> extra, const char* logSource);
    ~CollectionView();
    CollectionView(const CollectionView&) = delete;
    CollectionView& operator=(const CollectionView&) = delete;

    // The label of button n (0 "上", 1 "下", 2 "戻る", then the extra ones).
    void SetLabel(int button, const std::string& label);
    // The counters: shown entries "/" listed entries.
    void SetCounters(int shown, int listed);
    // Lays out the page `list` has just filled: the names of the shown rows
    // (name(record)), the others off-screen; the arrows by page.
    void ShowPage(const CollectionList& list, const std::vector<std::string>& names);

    // One frame of input over the buttons, arrows, wheel and the shown rows
    // of `list`. Hover pictures are drawn; the choice sounds (not the right
    // click's back).
    CollectionAction Poll(const CollectionList& list, int* row, int* button);
    // The shown rows' pictures and text styles for this frame: the selected
    // row's, the hovered row's, else cell 2898 in `style(row)`.
    void DrawRows(const CollectionList& list, const std::function<int(int row)>& style);

private:
    void DrawRow(int row, int cell, int style);
    bool PointerOver(int x, int y, int right, int bottom) const;
    int RowRight(int row) const;

    struct Button {
        CollectionButton desc;
        std::string label;
        Sprite* sprite = nullptr;
        bool lit = false;
    };
    std::vector<Button> buttons_;
    Sprite* previousArrow_ = nullptr;
    Sprite* nextArrow_ = nullptr;
    Sprite* counters_[3] = {};
    Sprite* rows_[kCollectionRows] = {};
    std::string rowNames_[kCollectionRows];
    int rowCell_[kCollectionRows] = {};
    int rowStyle_[kCollectionRows] = {};
    int hoveredRow_ = -1;
    bool onFirstPage_ = true;
    bool onLastPage_ = true;
    const char* logSource_;
};
