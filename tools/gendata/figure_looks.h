// How each appearance looks: the body it has, its build and clothing, and
// the colours of its parts. Figures, faces and portraits of one appearance
// are drawn from the same look, so a character reads the same everywhere.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "gamedata/chara.h"
#include "gendata/image_catalogue.h"

namespace figure {

// The parts a figure is drawn in; each look colours them.
enum Part : uint8_t {
    NONE = 0,  // the key
    OUTLINE,
    SKIN,
    SKIN_D,
    HAIR,
    HAIR_D,
    CLOTH,
    CLOTH_D,
    TRIM,
    DARK,
    METAL,
    WOOD,
    GLOW,
    ACCENT,
    WHITE,
    EXTRA,
    EXTRA_D,
    BOOT,
    kPartCount
};

enum class Body : uint8_t {
    Human, Bulky, SmallFairy, Demon, Undead, Beast, WingedBeast, Bird, Dragon, Slime, Insect, Spirit, Plant,
    Frog, Serpent, Crab, Lizard, Rodent,
};

// The body a kind is drawn with: by its family, unless its name says what
// creature it is (a frog among the beasts, a worm among the goblins, a dog
// among the undead).
Body BodyOfKind(const CharaTemplate& kind);
// A person whose kind's name says it is a boy or a girl (少年, 少女): drawn
// as a child, smaller than a grown-up of the same frame.
bool IsChildKind(const CharaTemplate& kind);

// What a figure holds, by weapon type.
enum class Weapon : uint8_t { None, Blade, LongBlade, Blunt, Pole, Staff, Bow, Light, Shield };
Weapon WeaponOfType(int weaponType);

struct Shape {
    Body body = Body::Human;
    Weapon weapon = Weapon::None;
    bool female = false, elder = false, youth = false, robe = false, ears = false, hood = false;
    bool child = false;  // a boy or a girl: drawn a head shorter than a youth
    uint32_t Key() const;
};

struct Look {
    Shape shape;
    std::array<Rgb, kPartCount> colours{};
    Rgb eyes{40, 30, 30};
    int hairStyle = 0;  // faces: 0-3
    int weaponType = -1;  // the weapon of the picture list slot, -1 unarmed
    bool monster = false;
};

// The look of an appearance holding the weapon of its picture list slot
// (0 unarmed, 1 + t weapon type t): that of the kind the picture belongs
// to, of the sex it shows (kind_pictures.h). Appearances no kind shows look
// like plain people.
Look LookOfAppearance(int appearance, int listSlot, const std::vector<CharaTemplate>& templates);

// The figure blocks (from cell 4708, 39 cells each) and the menu faces
// (from 3646) in the game's picture table: which appearance and list slot
// each is drawn for. Blocks and faces no appearance uses get appearance -1.
struct PictureOwner {
    int appearance = -1;
    int listSlot = 0;
};
PictureOwner OwnerOfFigureBlock(int block);
PictureOwner OwnerOfMenuFace(int cell);
Look LookOfFigureBlock(int block, const std::vector<CharaTemplate>& templates);

}  // namespace figure
