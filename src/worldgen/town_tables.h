// The fixed town data: the street layouts of the three layout types (twelve
// variants each), the 60 building pictures and the building slots.
//
// Layout 13 is 21 x 32 cells with 6 slots, 22 is 42 x 22 with 8, 23 is
// 42 x 32 with 12; the entrance is (10, 31), or (10, 21) for layout 22.
// Variants 3-8 are ordinary towns (streets 1 and open ground 0); variants
// 0-2 and 9-11 have a castle in the footprint of slot 1, which they never
// give a building: its door (8) above its front (9) above its gate (4),
// two of each side by side in the fairy variants of layout 22.
//
// A picture is 6 x 7 codes (0 body, 1 street, 2 door), row by row; a slot is
// the 42 cell indices (y * width + x) of the map where a picture is stamped.
#pragma once

#include <cstdint>
#include <span>

inline constexpr int kTownVariantCount = 12;
inline constexpr int kTownPictureCount = 60;
inline constexpr int kTownPictureWidth = 6;
inline constexpr int kTownPictureHeight = 7;
inline constexpr int kTownPictureCells = kTownPictureWidth * kTownPictureHeight;
inline constexpr int kTownMaxSlots = 12;
inline constexpr int kCastleSlot = 1;

struct TownLayoutSize {
    int width;
    int height;
    int slots;
    int entranceX;
    int entranceY;
};

// The size of a layout type (13, 22 or 23); any other type answers layout
// 13's.
TownLayoutSize TownLayoutSizeOf(int layoutType);
// Whether a layout variant has a castle (0-2 and 9-11).
bool IsCastleVariant(int variant);
// The street codes of a variant, width x height, row by row; empty for a
// variant outside 0-11.
std::span<const uint8_t> TownStreetLayout(int layoutType, int variant);
// Picture n (0-59); empty outside.
std::span<const uint8_t> TownBuildingPicture(int n);
// The cell indices of slot s of a layout type; empty outside its slots.
std::span<const int> TownBuildingSlot(int layoutType, int slot);
// The top-left cell of slot s.
void TownSlotCorner(int layoutType, int slot, int* x, int* y);
