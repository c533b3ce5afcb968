#include "platform/grid_path_finder.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The grids are view windows and the battle field; a bound well above them
// keeps the int grids' byte size an int and a bad size from allocating wildly.
constexpr long long kMaxCells = 1LL << 22;

}  // namespace

int GridPathFinder::Setup(int width, int height, const uint8_t* blockCodes, unsigned blockCount,
                          const uint8_t* obstacleGrid, const uint8_t* occupancyGrid) {
    Release();
    if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > kMaxCells) return 0;
    width_ = width;
    height_ = height;
    const size_t cells = static_cast<size_t>(width) * static_cast<size_t>(height);
    byteSize_ = static_cast<int>(cells * 4);
    distance_.assign(cells, 0);
    path_.assign(cells, 0);
    queue_.assign(cells, 0);
    gridA_ = obstacleGrid;
    gridB_ = occupancyGrid;
    SetBlockValues(blockCodes, blockCount);
    return 1;
}

void GridPathFinder::Release() {
    distance_.clear();
    distance_.shrink_to_fit();
    path_.clear();
    path_.shrink_to_fit();
    queue_.clear();
    queue_.shrink_to_fit();
    width_ = height_ = byteSize_ = 0;
}

void GridPathFinder::SetBlockValues(const uint8_t* codes, unsigned count) {
    codeCount_ = codes ? count : 0;
    std::fill(std::begin(blocking_), std::end(blocking_), false);
    for (unsigned i = 0; i < codeCount_; ++i) blocking_[codes[i]] = true;
}

bool GridPathFinder::Passable(int cell) const {
    if (codeCount_ == 0) return true;
    if (gridA_ && blocking_[gridA_[cell]]) return false;
    if (gridB_ && blocking_[gridB_[cell]]) return false;
    return true;
}

// A breadth-first flood: the exact step distance through passable cells.
// The origin itself is set even when it is blocked, so a blocked goal can
// be walked onto.
void GridPathFinder::Flood(int from) {
    std::fill(distance_.begin(), distance_.end(), kUnreached);
    distance_[static_cast<size_t>(from)] = 0;
    size_t head = 0, tail = 0;
    queue_[tail++] = from;
    while (head < tail) {
        const int cell = queue_[head++];
        const int column = cell % width_;
        const int row = cell / width_;
        const uint32_t next = distance_[static_cast<size_t>(cell)] + 1;
        auto offer = [&](bool inside, int neighbour) {
            if (!inside || distance_[static_cast<size_t>(neighbour)] != kUnreached || !Passable(neighbour)) return;
            distance_[static_cast<size_t>(neighbour)] = next;
            queue_[tail++] = neighbour;
        };
        offer(row > 0, cell - width_);
        offer(row + 1 < height_, cell + width_);
        offer(column > 0, cell - 1);
        offer(column + 1 < width_, cell + 1);
    }
}

bool GridPathFinder::NeighbourReached(int cell) const {
    const int column = cell % width_;
    const int row = cell / width_;
    auto reached = [&](int n) { return distance_[static_cast<size_t>(n)] != kUnreached; };
    return (row > 0 && reached(cell - width_)) || (row + 1 < height_ && reached(cell + width_)) ||
           (column > 0 && reached(cell - 1)) || (column + 1 < width_ && reached(cell + 1));
}

// Called with the distances of a flood from the start: the reached cell
// closest to the target (Manhattan), then nearest to the start, then first
// in row-major order.
int GridPathFinder::NearestReachable(int targetColumn, int targetRow) {
    int best = -1;
    int bestManhattan = 0;
    uint32_t bestDistance = 0;
    for (int row = 0; row < height_; ++row) {
        for (int column = 0; column < width_; ++column) {
            const int cell = column + row * width_;
            const uint32_t d = distance_[static_cast<size_t>(cell)];
            if (d == kUnreached) continue;
            const int manhattan = std::abs(column - targetColumn) + std::abs(row - targetRow);
            if (best < 0 || manhattan < bestManhattan || (manhattan == bestManhattan && d < bestDistance)) {
                best = cell;
                bestManhattan = manhattan;
                bestDistance = d;
            }
        }
    }
    return best;
}

// The neighbour with the strictly lowest distance, tried up, down, left,
// right for axis 0 and right, left, down, up for axis 1; the cell itself
// when none is lower.
int GridPathFinder::Downhill(int cell, int axis, uint32_t* distance) const {
    const int column = cell % width_;
    const int row = cell / width_;
    int best = cell;
    uint32_t bestDistance = distance_[static_cast<size_t>(cell)];
    auto consider = [&](bool inside, int neighbour) {
        if (!inside) return;
        const uint32_t d = distance_[static_cast<size_t>(neighbour)];
        if (d < bestDistance) {
            best = neighbour;
            bestDistance = d;
        }
    };
    if (axis == 0) {
        consider(row > 0, cell - width_);
        consider(row + 1 < height_, cell + width_);
        consider(column > 0, cell - 1);
        consider(column + 1 < width_, cell + 1);
    } else {
        consider(column + 1 < width_, cell + 1);
        consider(column > 0, cell - 1);
        consider(row + 1 < height_, cell + width_);
        consider(row > 0, cell - width_);
    }
    *distance = bestDistance;
    return best;
}

int GridPathFinder::FindPath(int fromColumn, int fromRow, int toColumn, int toRow, int maxSteps, int* reached,
                             int axis) {
    if (reached) *reached = 0;
    std::fill(path_.begin(), path_.end(), -1);
    auto inside = [&](int column, int row) { return column >= 0 && column < width_ && row >= 0 && row < height_; };
    if (path_.empty() || !inside(fromColumn, fromRow) || !inside(toColumn, toRow)) return 0;

    const int start = fromColumn + fromRow * width_;
    Flood(toColumn + toRow * width_);
    bool targetInReach = true;
    if (!NeighbourReached(start)) {
        // Head for the reached cell nearest to the target instead.
        Flood(start);
        Flood(NearestReachable(toColumn, toRow));
        targetInReach = false;
    }
    if (!NeighbourReached(start)) return 0;

    path_[0] = start;
    int count = 1;
    int steps = 0;
    int current = start;
    uint32_t e = distance_[static_cast<size_t>(start)];
    int preference = axis == 0 ? 0 : 1;
    while (e != 0) {
        if (maxSteps > 0 && steps == maxSteps) break;
        const int next = Downhill(current, preference, &e);
        if (next == current) break;
        ++steps;
        // A blocked goal is stepped onto but not listed.
        if (Passable(next)) path_[static_cast<size_t>(count++)] = next;
        current = next;
        // Flipping the axis every step makes a diagonal run zigzag.
        preference ^= 1;
    }
    if (reached && targetInReach) *reached = e == 0 ? 1 : 0;
    return count;
}

int GridPathFinder::PathStep(int index, int* direction) const {
    if (index < 0 || index >= static_cast<int>(path_.size())) return -1;
    const int cell = path_[static_cast<size_t>(index)];
    if (cell < 0 || index == 0 || !direction) return cell;
    const int delta = cell - path_[static_cast<size_t>(index - 1)];
    // The row moves first: with a width of 1, a difference of 1 is a row.
    if (delta == -width_) *direction = PATH_UP;
    else if (delta == width_) *direction = PATH_DOWN;
    else if (delta == -1) *direction = PATH_LEFT;
    else *direction = PATH_RIGHT;
    return cell;
}
