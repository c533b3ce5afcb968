// What the tile numbers of the world map and the dungeon floors stand for,
// as the tiling of the worlds chooses them: which neighbours of a sea cell
// are sea, and which sides of a dungeon floor cell are walls.
#pragma once

namespace art {

// The sea set of 47 tiles: each edge that is sea, and each corner that is
// sea together with both edges beside it.
struct SeaShape {
    bool up, left, right, down;
    bool ul, ur, dl, dr;
};
SeaShape SeaShapeOf(int offset);  // 0-46

// A dungeon edge tile (2-48): the solid sides and the solid corners that
// stand between two open sides.
struct EdgeShape {
    bool north, west, east, south;
    bool nw, ne, sw, se;
};
EdgeShape EdgeShapeOf(int tile);

}  // namespace art
