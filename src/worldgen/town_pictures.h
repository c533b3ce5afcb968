// The pictures of the town maps: the background pieces of each layout by
// variant, night and the town's changed (ruined) state, the building and
// door pictures of the 60 building pictures, and where a door sits on its
// building.
#pragma once

inline constexpr int kTownNoPicture = -1;
inline constexpr int kTownNoDoorOffset = 255;

// The background cell B of a town; piece p shows B - p. A layout outside
// 13, 22 and 23 or a variant outside 0-11 answers kTownNoPicture.
int TownBackgroundCell(int layoutType, int variant, int night, int changed);
// The number of background pieces: 3 (13), 4 (22) or 6 (23); 0 otherwise.
int TownBackgroundPieceCount(int layoutType);
// The place of piece p on the whole town picture (before the scroll).
void TownBackgroundPiecePosition(int layoutType, int piece, int* x, int* y);

// The building and door pictures of building picture `id` (0-59);
// kTownNoPicture outside or where there is none (every filler has no door).
int TownBuildingCell(int id, int night, int changed);
int TownDoorCell(int id, int night, int changed);
// The door's offset from the slot's corner; (255, 255) for the fillers and
// outside 0-59.
void TownDoorOffset(int id, int* dx, int* dy);
