// Shortest 4-connected paths on a grid of byte cell codes.
//
// A cell is blocked when its code in either of two caller-owned grids (an
// obstacle grid and an occupancy grid, each optional) is one of the blocking
// codes. FindPath floods step distances out from the target and walks them
// downhill from the start; when the target cannot be reached it heads for
// the reachable cell nearest to it instead. Cells are indexed row-major:
// column + row * width.
#pragma once

#include <cstdint>
#include <vector>

// Direction of a path step.
enum PathDirection : int { PATH_LEFT = 0, PATH_UP = 1, PATH_RIGHT = 2, PATH_DOWN = 3 };

class GridPathFinder {
public:
    GridPathFinder() = default;
    ~GridPathFinder() { Release(); }
    GridPathFinder(const GridPathFinder&) = delete;
    GridPathFinder& operator=(const GridPathFinder&) = delete;

    // Sizes the finder for a width x height grid and keeps the pointers (none
    // is copied; the caller keeps them alive). A null grid is not consulted;
    // no codes (count 0 or a null list) means nothing blocks. 1 on success;
    // 0 for a size that is not positive or too large, which leaves the finder
    // released.
    int Setup(int width, int height, const uint8_t* blockCodes, unsigned blockCount, const uint8_t* obstacleGrid,
              const uint8_t* occupancyGrid);
    void Release();
    void SetGrid(const uint8_t* obstacleGrid) { gridA_ = obstacleGrid; }
    // The codes are copied: a later change of the caller's list needs
    // another call.
    void SetBlockValues(const uint8_t* codes, unsigned count);

    // The number of path cells from the start (included) towards the target,
    // 0 when there is no path or the finder is not set up or a cell lies
    // outside the grid. maxSteps <= 0 means no limit. *reached (optional) is
    // 1 when the walk ended on the target, 0 when the target is out of reach,
    // the step limit cut the walk short, or the call failed. axis 0 tries the
    // vertical move first on the first step, 1 the horizontal one; the
    // preference flips every step.
    int FindPath(int fromColumn, int fromRow, int toColumn, int toRow, int maxSteps, int* reached, int axis);

    // The cell index at `index` of the last path, -1 past its end. For
    // index > 0, *direction (optional) gets the PathDirection of the step
    // into that cell.
    int PathStep(int index, int* direction) const;

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Bytes of one int grid (width * height * 4), 0 when released.
    int ByteSize() const { return byteSize_; }

private:
    static constexpr uint32_t kUnreached = 0xFFFFFFFFu;

    bool Passable(int cell) const;
    void Flood(int from);
    bool NeighbourReached(int cell) const;
    int NearestReachable(int targetColumn, int targetRow);
    int Downhill(int cell, int axis, uint32_t* distance) const;

    int width_ = 0;
    int height_ = 0;
    int byteSize_ = 0;
    std::vector<uint32_t> distance_;
    std::vector<int> path_;
    std::vector<int> queue_;
    const uint8_t* gridA_ = nullptr;
    const uint8_t* gridB_ = nullptr;
    unsigned codeCount_ = 0;
    bool blocking_[256] = {};  // the blocking codes as a table
};
