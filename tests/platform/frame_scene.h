// Whole screens to compose: a picture world with a full-screen background and
// a sheet of keyed sprites, and the sprites of a busy frame over it. The
// frame tests and the draw-pass benchmark compose the same screens.
#pragma once

#include <string>
#include <vector>

#include "platform/image_tables.h"
#include "platform/sprite.h"
#include "support/test_support.h"

// Cell 0: a 1024 x 768 opaque background of many colours (image 0).
// Cells 1-5: keyed sprites of 32, 48, 64, 80 and 96 pixels on one sheet
// (image 1), black around them: a disc, a ring, a disc, a disc with eyes and a
// dithered shadow, and a disc with slots and see-through stripes.
// Cell 6: the 64-pixel disc again, drawn opaque (its black corners too).
class FrameSceneWorld {
public:
    static constexpr int kBackgroundCell = 0;
    static constexpr int kFirstSpriteCell = 1;
    static constexpr int kSpriteCellCount = 5;
    static constexpr int kOpaqueDiscCell = 6;

    FrameSceneWorld();
    const ImageTables& Tables() const { return tables_; }
    const std::string& Root() const { return dir_.Path(); }

private:
    TempDir dir_;
    ImageTables tables_;
};

// The sprite size of cell 1 + i.
int SceneSpriteSize(int i);

// A busy screen: the background (optional), 300 keyed sprites across the
// screen and over its edges, 20 texts in the 13 colour styles and 4 polygons.
struct BusyScene {
    static constexpr int kSpriteCount = 300;
    static constexpr int kTextCount = 20;
    static constexpr int kPolygonCount = 4;

    Sprite* background = nullptr;
    std::vector<Sprite*> sprites;
    std::vector<Sprite*> texts;
    std::vector<Sprite*> polygons;
};

// Where sprite i of the busy screen stands, and the text its serial-th
// change shows (for drawing the same screen without the renderer).
struct ScenePlacement {
    int cell;
    int x;
    int y;
};
ScenePlacement SceneSpritePlacement(int i);
struct SceneText {
    int index;  // which of the texts
    int style;
    std::string text;
    int x;
    int y;
};
SceneText SceneTextFor(int serial);

// Needs the sprite renderer set.
void BuildBusyScene(BusyScene* scene, bool withBackground);
// Gives one of the texts new words, as a changing label or counter does, so
// that it is rendered again at the next compose.
void ChangeSceneText(BusyScene* scene, int serial);
void DestroyBusyScene(BusyScene* scene);
