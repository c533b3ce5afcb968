// How the placeholder pictures of the field read at a glance: overland
// tiles coloured by terrain and darker by the time of day, dungeon walls,
// floors and objects in their own shades with the top layer drawn as a
// wall edge or a dim veil, and town grounds, buildings and doors that look
// the part. Every other picture stays a labelled block of its role's
// colour.
#pragma once

#include <cstdint>

#include "gendata/image_catalogue.h"

// How one cell is drawn.
enum class FieldShape : uint8_t {
    Tile,    // the whole rectangle filled, a darker rim
    Inset,   // a block well inside the rectangle (objects, sites)
    Band,    // a band along the top edge (a wall edge, a bridge rail)
    Veil,    // every other pixel: a dim veil over what lies below
    Ground,  // a town ground with its 48-pixel cells marked
    House,   // a building: walls with a roof band
    Dot,     // a mini-map dot: the whole rectangle in one colour
};

struct FieldLook {
    Rgb fill;
    FieldShape shape;
    int gridX = 0;  // Ground: where the first cell line of a piece lies
};

// 1 with the look of an image cell that depicts part of the field; 0 for
// every other cell.
int FieldLookOf(int cell, FieldLook* out);
