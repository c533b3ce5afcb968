// The list of a collection screen, apart from its sprites: the named
// records paged 19 at a time, the rows of the page that show an entry the
// player may look at, and the selected row, moved by the screen's up and
// down buttons and its page arrows.
//
// Pages are counted over the named records only, so records without a name
// between them never push an entry off the last page.
#pragma once

#include <functional>
#include <vector>

inline constexpr int kCollectionRows = 19;

class CollectionList {
public:
    // The record indexes that have a name, in record order. Page 0, nothing
    // filled yet.
    void SetListed(std::vector<int> listed);
    int ListedCount() const { return static_cast<int>(listed_.size()); }

    int Page() const { return page_; }
    int LastPage() const;
    // Rows on the current page (19, fewer on the last, 0 with no entries).
    int RowCount() const;
    // The record index on a row of the current page; -1 for none.
    int EntryAt(int row) const;
    // Whether a row of the current page shows its entry (filled by Fill).
    bool RowShown(int row) const;
    int Selected() const { return selected_; }

    // True while the current page has not been filled since it changed.
    bool PageChanged() const { return page_ != shownPage_; }
    // Fills the current page: a row shows its entry when `shown` says so.
    // The selection becomes the first shown row when the page grew (or on
    // the first fill), else the last; -1 when no row is shown.
    void Fill(const std::function<bool(int record)>& shown);
    // Selects a shown row (a click on it); other rows change nothing.
    void Select(int row);

    // Page moves; false when there is no such page.
    bool PreviousPage();
    bool NextPage();
    // "上" and "下": to the previous or next shown row, or off the first or
    // last of them (or with no selection) to the page before or after.
    void Up();
    void Down();

private:
    int FirstShownRow() const;
    int LastShownRow() const;

    std::vector<int> listed_;
    int page_ = 0;
    int shownPage_ = -1;
    int selected_ = -1;
    bool rowShown_[kCollectionRows] = {};
};
