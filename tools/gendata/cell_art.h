// The pictures of the data set, drawn as what the game uses them for:
// procedural pixel art, deterministic from the cell number. Each group of
// cells has its own drawer; a drawer answers 1 when it drew the cell.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gamedata/chara.h"
#include "gendata/pixel_canvas.h"

class FontRasterizer;

// What the drawers share: the character kinds (faces and figures follow
// them) and the font for the few pictures that carry a caption.
struct ArtContext {
    std::vector<CharaTemplate> templates;  // by type, which is also the appearance
    FontRasterizer* fonts = nullptr;        // null: captions are left out
};

// Built once per data set: the templates, and the fonts when they open.
class ArtResources {
public:
    ArtResources();
    ~ArtResources();
    const ArtContext& Context() const { return context_; }

private:
    ArtContext context_;
    std::unique_ptr<FontRasterizer> fonts_;
};

int DrawInterfaceArt(Painter& p, int cell, const ArtContext& context);
int DrawTerrainArt(Painter& p, int cell, const ArtContext& context);
int DrawTownArt(Painter& p, int cell, const ArtContext& context);
int DrawBattleArt(Painter& p, int cell, const ArtContext& context);
int DrawFigureArt(Painter& p, int cell, const ArtContext& context);
int DrawFaceArt(Painter& p, int cell, const ArtContext& context);
// The face of an appearance over the whole painter (movies' portraits);
// with closed eyes when blinking.
void DrawAppearanceFace(Painter& p, int appearance, const ArtContext& context, bool blink);
int DrawEffectArt(Painter& p, int cell, const ArtContext& context);

// Shapes shared by the drawers.
namespace art {

// The window look: deep blue with a gold rim.
inline constexpr Rgb kNavy{30, 38, 92};
inline constexpr Rgb kNavyDark{16, 20, 54};
inline constexpr Rgb kGold{222, 186, 98};
inline constexpr Rgb kGoldDark{128, 96, 40};
inline constexpr Rgb kInk{14, 14, 24};  // outlines: the darkest colour that is not the key
inline constexpr Rgb kWhite{248, 248, 240};

// A framed panel over the whole box: rounded corners on the key, a dark
// outer line, a gold line and the body.
void WindowPanel(Painter& p, int x0, int y0, int x1, int y1, Rgb body, Rgb rim, int radius = 4);

// Small Latin capitals and digits, 3x5 or 5x7, for the few labels that
// name a value (HP, MP, LV).
void SmallText(Painter& p, const char* text, int x, int y, Rgb colour, int scale = 1);

// A one-line caption in the game's font (Shift-JIS), centred in the box,
// with a dark shadow; nothing when the fonts are not there.
void Caption(Painter& p, const ArtContext& context, const char* cp932, int x0, int y0, int x1, int y1, Rgb colour,
             int pixelHeight);

// Item and command symbols, drawn into a square box of `size` pixels.
enum class Symbol {
    Fist, Claw, Dagger, Sword, GreatSword, Hammer, Axe, Spear, Halberd, Rod, Staff, Mace, Flail, Boomerang,
    Needle, Blowpipe, Sling, Bow, Crossbow, Whip, Armour, Shield, Ring,
    Orb, Potion, Tool, Harp, Coins, Map, SpellBook, Scroll, Key, Letter, Gem,
    Boot, Swap, Star, ArrowW, ArrowN, ArrowE, ArrowS, Heart, Skull, Drop, Bolt, Swirl, Zz, Rock, Bottle, Lock,
    Tent, Flag, Target, Bed, Mug, Bag, Holy, Moon,
};
void DrawSymbol(Painter& p, Symbol symbol, int x, int y, int size, int tone = 100);

}  // namespace art
