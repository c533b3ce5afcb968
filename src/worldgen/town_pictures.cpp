#include "worldgen/town_pictures.h"

#include <array>

#include "worldgen/town_tables.h"

namespace {

constexpr int kIds = kTownPictureCount;

bool InIds(int id) { return id >= 0 && id < kIds; }

// Layout 13 by day and night, variant k: 2588 + 6k and 2591 + 6k.
int Narrow(int k, int night, int changed) {
    if (changed && k >= 3 && k <= 5) {
        static const int kDay[3] = {48346, 48349, 48352}, kNight[3] = {48411, 48414, 48417};
        return night ? kNight[k - 3] : kDay[k - 3];
    }
    return 2588 + 6 * k + (night ? 3 : 0);
}

int WideShort(int k, int night) {
    // Variant 9 is the fairy town's. Its four pieces are B and the three
    // cells below it, so the first table's 2642 by day and 2645 by night
    // would make cell 2642 both a day piece and a night piece of another
    // height, and every cell of 2639-2645 is a piece of the narrow layout
    // (its variants 8 and 9) as well. A cell has one picture of one size, so
    // the fairy town's pieces have cells of their own, free among the town
    // pictures: 2720-2723 by day and 2724-2727 by night.
    static const int kDay[12] = {48311, 48311, 48311, 48333, 48337, 48333, 48333, 48337, 48333, 2723, 2648, 2654};
    static const int kNight[12] = {48376, 48376, 48376, 48398, 48402, 48398, 48398, 48402, 48398, 2727, 2651, 2657};
    return night ? kNight[k] : kDay[k];
}

int WideTall(int k, int night, int changed) {
    if (changed && k >= 3 && k <= 8) {
        static const int kDay[3] = {48358, 48364, 48370}, kNight[3] = {48423, 48429, 48435};
        return night ? kNight[(k - 3) % 3] : kDay[(k - 3) % 3];
    }
    static const int kDay[12] = {48311, 48311, 48311, 48317, 48323, 48329, 48317, 48323, 48329, 48343, 48343, 48343};
    static const int kNight[12] = {48376, 48376, 48376, 48382, 48388, 48394, 48382, 48388, 48394, 48408, 48408, 48408};
    return night ? kNight[k] : kDay[k];
}

// The ruined town's pictures of building ids 15-29 (and again 30-44): the
// building cells of 48207-48251 in order, skipping the door cells.
constexpr int kRuinDoorIds[5] = {15, 16, 23, 28, 29};
constexpr int kRuinDoors[5] = {48228, 48231, 48240, 48247, 48250};
constexpr int kNightShift = 50;

bool IsRuinDoorCell(int cell) {
    for (int d : kRuinDoors)
        if (d == cell) return true;
    return false;
}

int RuinBuildingDayCell(int id) {
    const int k = (id - 15) % 15;
    int found = -1;
    for (int cell = 48207; cell <= 48251; ++cell) {
        if (IsRuinDoorCell(cell)) continue;
        if (++found == k) return cell;
    }
    return kTownNoPicture;
}

int RuinDoorDayCell(int id) {
    const int k = 15 + (id - 15) % 15;
    for (int i = 0; i < 5; ++i)
        if (kRuinDoorIds[i] == k) return kRuinDoors[i];
    return kTownNoPicture;
}

bool IsFiller(int id) { return id >= 9 && id <= 12; }

}  // namespace

int TownBackgroundCell(int layoutType, int variant, int night, int changed) {
    if (variant < 0 || variant >= kTownVariantCount) return kTownNoPicture;
    switch (layoutType) {
    case 13: return Narrow(variant, night, changed);
    case 22: return WideShort(variant, night);
    case 23: return WideTall(variant, night, changed);
    default: return kTownNoPicture;
    }
}

int TownBackgroundPieceCount(int layoutType) {
    switch (layoutType) {
    case 13: return 3;
    case 22: return 4;
    case 23: return 6;
    default: return 0;
    }
}

void TownBackgroundPiecePosition(int layoutType, int piece, int* x, int* y) {
    static const int kRows[3] = {32, 608, 1088};
    const int perColumn = layoutType == 22 ? 2 : 3;
    if (layoutType == 13) {
        *x = 0;
    } else {
        *x = piece < perColumn ? 1016 : 0;
    }
    *y = kRows[piece % perColumn];
}

int TownBuildingCell(int id, int night, int changed) {
    if (!InIds(id)) return kTownNoPicture;
    if (changed && id >= 15 && id <= 44) {
        const int day = RuinBuildingDayCell(id);
        return day == kTownNoPicture ? day : day + (night ? kNightShift : 0);
    }
    if (id <= 8) return 2658 + 6 * id + (night ? 3 : 0);
    if (IsFiller(id)) return 2712 + 2 * (id - 9) + (night ? 1 : 0);
    if (id == 13 || id == 14) return (id == 13 ? 48202 : 48205) + (night ? kNightShift : 0);
    return 2728 + 2 * (id - 15) + (night ? 1 : 0);
}

int TownDoorCell(int id, int night, int changed) {
    if (!InIds(id)) return kTownNoPicture;
    if (changed) {
        if (id < 15 || id > 44) return kTownNoPicture;
        const int day = RuinDoorDayCell(id);
        return day == kTownNoPicture ? day : day + (night ? kNightShift : 0);
    }
    if (id <= 8) return 2659 + 6 * id + (night ? 3 : 0);
    if (id == 13 || id == 14) return (id == 13 ? 48203 : 48206) + (night ? kNightShift : 0);
    return kTownNoPicture;
}

void TownDoorOffset(int id, int* dx, int* dy) {
    *dx = *dy = kTownNoDoorOffset;
    if (!InIds(id) || IsFiller(id)) return;
    // The pictures of these draw their doors where the street codes do not
    // put them.
    switch (id) {
    case 0: *dx = 96, *dy = 192; return;
    case 1: *dx = 144, *dy = 192; return;
    case 3: *dx = 144, *dy = 144; return;
    case 13: *dx = 192, *dy = 96; return;
    default: break;
    }
    // Elsewhere the door (two cells high) stands on the picture's door code.
    const auto picture = TownBuildingPicture(id);
    for (int i = 0; i < static_cast<int>(picture.size()); ++i)
        if (picture[i] == 2) {
            *dx = 48 * (i % kTownPictureWidth);
            *dy = 48 * (i / kTownPictureWidth - 1);
            return;
        }
}
