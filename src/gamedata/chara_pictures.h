// Character pictures: the fixed table that gives every appearance number its
// menu faces, its field and battle figures (each in a version per weapon type
// held), its portrait and its body kind, and the small operations that pick
// a record's picture and put a pose on the body and overlay sprites.
//
// Pictures are image cells. Menu faces are single cells (3646-4707); a field
// picture is the first cell of a 39-cell figure block (4708 on), whose
// walking frames by facing start at +0, +3, +6, +9, the attack and cast
// frames at +12 and +24, and the three states at +36, +37, +38.
#pragma once

#include <cstdint>

#include "gamedata/chara.h"

class Sprite;

inline constexpr int kAppearanceCount = 400;
// A picture list: [0] unarmed, [1 + t] holding a weapon of type t (0-19).
inline constexpr int kPictureListSize = 21;
inline constexpr int32_t kNoPicture = -1;
// The player's portraits on the save-slot screen, male and female: the
// portraits of the heroes' own appearances, so that the screen and the game
// show one face.
inline constexpr int32_t kHeroPortraitCell = 46048;
inline constexpr int32_t kHeroinePortraitCell = 46160;

enum BodyKind : uint8_t {
    BODY_SMALL = 0,   // 48-pixel figures
    BODY_MEDIUM = 1,  // 80
    BODY_LARGE = 2,   // 128
};

struct AppearanceSprites {
    const int32_t* menu;   // kPictureListSize cells, -1 where none; null: no pictures
    const int32_t* field;  // the same for the figure blocks
    uint8_t bodyKind;      // BodyKind
};

// The entry of the record's appearance; an appearance outside 0-399 (from a
// damaged save) answers an entry without pictures.
const AppearanceSprites* GetAppearanceSprites(const CharaRecord* rec);
uint8_t GetAppearanceBodyKind(const CharaRecord* rec);
// The same by number, for the tools that draw the pictures; null beyond 399.
const AppearanceSprites* AppearanceEntry(int appearance);

// 1 + the type of the weapon in equipment slot 0 when it is 0-19, else 0
// (also with no weapon or an id that names none).
uint8_t GetWeaponSpriteIndex(const CharaRecord* rec);

// 0 when the appearance has no pictures. Otherwise *out = the unarmed
// picture, or with byWeapon the picture of the weapon held (the unarmed one
// when the appearance has none for it); 1.
int GetCharaMenuImage(const CharaRecord* rec, int32_t* out, int byWeapon);
int GetCharaFieldImage(const CharaRecord* rec, int32_t* out, int byWeapon);
// The unarmed menu face; 0 for 400 and above or an appearance without one.
int GetAppearanceMenuImage(int appearance, int32_t* out);
// The portrait; 0 for 400 and above or an appearance without one.
int GetAppearancePortrait(int appearance, int32_t* out);
int GetCharaPortrait(const CharaRecord* rec, int32_t* out);

// Pose arithmetic on a figure block's cell. Pose 0-3 walk by facing, 4-7
// attack, 8-11 cast, 12 collapsed, 13 stone, 14 paralysed. A pose outside
// the table leaves the cell as it is.
int32_t AddPoseOffset(int32_t cell, int pose);
int32_t AddPoseOffsetMid(int32_t cell, int k);   // attack by facing k
int32_t AddPoseOffsetHigh(int32_t cell, int k);  // cast by facing k
int32_t AddPose12Offset(int32_t cell);
int32_t AddPose13Offset(int32_t cell);
int32_t AddPose14Offset(int32_t cell);

// The low byte of k equals 0, 1 or 2 (body kinds and equipment classes).
int IsCode0(int k);
int IsCode1(int k);
int IsCode2(int k);

// The body sprite shows `cell`, the overlay sprite the shadow block of
// overlay kind 0-2 (any other kind clears the overlay's picture). Null
// sprites are skipped.
// Walking: 3 cells, 8 frames each, back and forth.
void SetPoseSpritesAnimated(Sprite* body, int32_t cell, Sprite* overlay, int overlayKind);
// An action: 3 cells once, 16 / 2^s frames each, s the animation-speed option.
void SetPoseSpritesTimed(Sprite* body, int32_t cell, Sprite* overlay, int overlayKind);
void SetPoseSpritesTimed2(Sprite* body, int32_t cell, Sprite* overlay, int overlayKind);
// Still.
void SetPoseSprites(Sprite* body, int32_t cell, Sprite* overlay, int overlayKind);
void SetPoseSprites2(Sprite* body, int32_t cell, Sprite* overlay, int overlayKind);
void SetPoseSprites3(Sprite* body, int32_t cell, Sprite* overlay, int overlayKind);
void HidePoseSprites(Sprite* body, Sprite* overlay);
