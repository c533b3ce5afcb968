/*
 * Pages a list of record indexes 19 rows at a time, and tracks which rows of the current page the
 * screen may show and which one is selected. SetListed resets everything. A page move only changes
 * page_, so PageChanged stays true until Fill runs the caller's predicate over the new page and
 * picks the selection. Up and Down walk the shown rows and fall back to a page move when they run
 * off the end, which the caller is expected to follow with another Fill.
 */
#include "meta/collection_list.h"

#include <algorithm>

void CollectionList::SetListed(std::vector<int> listed) {
    listed_ = std::move(listed);
    page_ = 0;
    shownPage_ = -1;
    selected_ = -1;
    // Clearing the old flags means rows of the previous list never count as shown before the first
    // Fill of the new one.
    std::fill(std::begin(rowShown_), std::end(rowShown_), false);
}

// Example: 38 entries give (38-1)/19 = 1, so pages 0 and 1; 39 entries give page 2 as the last.
int CollectionList::LastPage() const { return listed_.empty() ? 0 : (ListedCount() - 1) / kCollectionRows; }

int CollectionList::RowCount() const {
    // Example: with 40 entries on page 2, 40-38 = 2 rows. The clamp keeps pages past the end at 0
    // and full pages at 19.
    return std::clamp(ListedCount() - page_ * kCollectionRows, 0, kCollectionRows);
}

int CollectionList::EntryAt(int row) const {
    if (row < 0 || row >= RowCount()) return -1;
    return listed_[static_cast<size_t>(page_ * kCollectionRows + row)];
}

bool CollectionList::RowShown(int row) const { return row >= 0 && row < kCollectionRows && rowShown_[row]; }

void CollectionList::Fill(const std::function<bool(int record)>& shown) {
    // This must be computed before shownPage_ is overwritten. On the first fill shownPage_ is -1,
    // so page 0 counts as grown. After a step back, the selection lands on the last shown row, so
    // Up continues from the bottom of the previous page.
    const bool grew = page_ > shownPage_;
    for (int row = 0; row < kCollectionRows; ++row) rowShown_[row] = row < RowCount() && shown(EntryAt(row));
    shownPage_ = page_;
    selected_ = grew ? FirstShownRow() : LastShownRow();
}

void CollectionList::Select(int row) {
    if (RowShown(row)) selected_ = row;
}

bool CollectionList::PreviousPage() {
    if (page_ <= 0) return false;
    --page_;
    return true;
}

bool CollectionList::NextPage() {
    if (page_ >= LastPage()) return false;
    ++page_;
    return true;
}

void CollectionList::Up() {
    if (selected_ >= 0)
        for (int row = selected_ - 1; row >= 0; --row)
            if (rowShown_[row]) {
                selected_ = row;
                return;
            }
    // This runs when no shown row lies above the selection or nothing is selected. On page 0
    // nothing changes.
    PreviousPage();
}

void CollectionList::Down() {
    if (selected_ >= 0)
        for (int row = selected_ + 1; row < kCollectionRows; ++row)
            if (rowShown_[row]) {
                selected_ = row;
                return;
            }
    NextPage();
}

int CollectionList::FirstShownRow() const {
    for (int row = 0; row < kCollectionRows; ++row)
        if (rowShown_[row]) return row;
    return -1;
}

int CollectionList::LastShownRow() const {
    for (int row = kCollectionRows - 1; row >= 0; --row)
        if (rowShown_[row]) return row;
    return -1;
}
