#include "gamedata/chara_pictures.h"

#include <algorithm>
#include <array>

#include "gamedata/chara_create.h"
#include "gamedata/game_record.h"
#include "gamedata/item_instances.h"
#include "gamedata/item_tables.h"
#include "platform/sprite.h"

namespace {

constexpr int32_t kFirstMenuFace = 3646;
constexpr int32_t kFirstFigureCell = 4708;
constexpr int32_t kFigureBlockCells = 39;
constexpr int32_t kFirstPortrait = 46048;
constexpr int kWeaponTypes = kPictureListSize - 1;

// The appearances with a portrait, in the order the portraits are stored:
// appearance 0 (the hero's), the people of the story, the adventurers who
// may join, 354 (the heroine's, whose portrait is the 113th) and the
// changed forms.
constexpr uint16_t kPortraitAppearances[] = {
    0,   7,   25,  27,  32,  34,  35,  40,  54,  72,  77,  83,  87,  88,  107, 109, 110, 119, 123, 124,
    125, 129, 132, 136, 142, 144, 149, 151, 153, 156, 160, 164, 185, 190, 197, 206, 213, 228, 237, 238,
    239, 240, 241, 242, 243, 244, 245, 246, 247, 248, 249, 250, 251, 252, 253, 254, 255, 256, 257, 258,
    259, 260, 261, 262, 263, 264, 265, 266, 267, 268, 269, 270, 271, 273, 274, 275, 276, 277, 278, 279,
    280, 281, 282, 283, 284, 286, 287, 289, 324, 325, 326, 327, 328, 329, 330, 331, 332, 333, 334, 335,
    336, 337, 338, 339, 340, 341, 342, 343, 344, 345, 352, 353, 354, 380, 381, 382, 383, 384, 385, 386,
    387, 388, 389, 390, 391, 392, 393, 394, 395, 396, 397, 398, 399,
};
static_assert(std::size(kPortraitAppearances) <= 139, "more portraits than pictures");
static_assert(kPortraitAppearances[kHeroinePortraitCell - kFirstPortrait] == 354, "the heroine's portrait");

// The faces an appearance has, and the list slot of each: the first three
// carry a face for every weapon type, appearance 3 unarmed and type 2, the
// others unarmed and the first one or two weapon types.
int FaceCount(int a) {
    if (a < 3) return kPictureListSize;
    if (a == 3) return 2;
    if (a < 176) return 3;
    if (a < 389) return 2;
    if (a == 389) return 3;
    return 2;
}
int FaceSlot(int a, int face) { return a == 3 && face == 1 ? 1 + 2 : face; }

// Mostly man-sized; a few larger kinds. Whoever has a portrait is man-sized,
// and so is every picture creation gives a person of a kind with variants
// (a recruit of twice a man's height would hide whoever stands behind it).
uint8_t BodyKindOf(int a, bool portrait) {
    if (portrait || IsAppearanceVariant(a)) return BODY_SMALL;
    if (a % 20 == 7) return BODY_LARGE;
    if (a % 5 == 2) return BODY_MEDIUM;
    return BODY_SMALL;
}

struct Table {
    std::array<std::array<int32_t, kPictureListSize>, kAppearanceCount> menu{};
    std::array<std::array<int32_t, kPictureListSize>, kAppearanceCount> field{};
    std::array<int32_t, kAppearanceCount> portrait{};
    std::array<AppearanceSprites, kAppearanceCount> entries{};

    Table() {
        portrait.fill(kNoPicture);
        for (size_t i = 0; i < std::size(kPortraitAppearances); ++i)
            portrait[kPortraitAppearances[i]] = kFirstPortrait + static_cast<int32_t>(i);
        // Faces lie one after another in appearance order; the figure blocks
        // follow the same numbering.
        int32_t face = 0;
        for (int a = 0; a < kAppearanceCount; ++a) {
            menu[a].fill(kNoPicture);
            field[a].fill(kNoPicture);
            for (int f = 0; f < FaceCount(a); ++f, ++face) {
                menu[a][FaceSlot(a, f)] = kFirstMenuFace + face;
                field[a][FaceSlot(a, f)] = kFirstFigureCell + kFigureBlockCells * face;
            }
            entries[a] = {menu[a].data(), field[a].data(), BodyKindOf(a, portrait[a] != kNoPicture)};
        }
    }
};

const Table& Pictures() {
    static const Table table;
    return table;
}

const AppearanceSprites kNoPictures{nullptr, nullptr, BODY_SMALL};

int PickFromList(const int32_t* list, const CharaRecord* rec, int32_t* out, int byWeapon) {
    if (!list) return 0;
    int32_t cell = list[0];
    if (byWeapon) {
        const int32_t held = list[GetWeaponSpriteIndex(rec)];
        if (held != kNoPicture) cell = held;
    }
    if (out) *out = cell;
    return 1;
}

// Pose offsets: walk by facing (0-3), attack (4-7), cast (8-11), then the
// collapsed, stone and paralysed frames.
constexpr int32_t kPoseOffsets[] = {0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36, 37, 38};
constexpr int kPoseCount = static_cast<int>(std::size(kPoseOffsets));
constexpr int kPoseAttack = 4;
constexpr int kPoseCast = 8;

constexpr int32_t kOverlayCells[] = {3529, 3568, 3607};
constexpr int kPoseFrames = 3;
constexpr int kWalkDelay = 8;
constexpr int kModeOnce = 1;
constexpr int kModePingPong = 2;
constexpr int kTimedBaseDelay = 16;
constexpr int kMaxAnimationSpeed = 4;

void ShowOverlay(Sprite* overlay, int kind) {
    if (!overlay) return;
    if (kind >= 0 && kind < static_cast<int>(std::size(kOverlayCells)))
        overlay->SetCell(kOverlayCells[kind]);
    else
        overlay->ClearImage();
}

void PoseAnimated(Sprite* body, int32_t cell, Sprite* overlay, int kind, int delay, int mode) {
    if (body) {
        body->SetCell(cell);
        body->Animate(kPoseFrames, delay, mode, 0, 0);
    }
    ShowOverlay(overlay, kind);
    if (overlay) overlay->Animate(kPoseFrames, delay, mode, 0, 0);
}

void PoseTimed(Sprite* body, int32_t cell, Sprite* overlay, int kind) {
    // The option is stored 1-4; a damaged value must not shift out of range.
    const int speed = std::clamp(static_cast<int>(gGame.animationSpeed), 0, kMaxAnimationSpeed);
    PoseAnimated(body, cell, overlay, kind, kTimedBaseDelay >> speed, kModeOnce);
}

void PoseStill(Sprite* body, int32_t cell, Sprite* overlay, int kind) {
    if (body) {
        body->SetCell(cell);
        body->StopAnimation();
    }
    ShowOverlay(overlay, kind);
    if (overlay) overlay->StopAnimation();
}

}  // namespace

const AppearanceSprites* AppearanceEntry(int appearance) {
    if (appearance < 0 || appearance >= kAppearanceCount) return nullptr;
    return &Pictures().entries[static_cast<size_t>(appearance)];
}

const AppearanceSprites* GetAppearanceSprites(const CharaRecord* rec) {
    const AppearanceSprites* entry = rec ? AppearanceEntry(rec->templ.appearance) : nullptr;
    return entry ? entry : &kNoPictures;
}

uint8_t GetAppearanceBodyKind(const CharaRecord* rec) { return GetAppearanceSprites(rec)->bodyKind; }

uint8_t GetWeaponSpriteIndex(const CharaRecord* rec) {
    if (!rec) return 0;
    WeaponRecord weapon;
    if (!GetInstanceWeaponRecord(rec->equip[SLOT_WEAPON1], &weapon)) return 0;
    return weapon.type < kWeaponTypes ? static_cast<uint8_t>(1 + weapon.type) : 0;
}

int GetCharaMenuImage(const CharaRecord* rec, int32_t* out, int byWeapon) {
    return PickFromList(GetAppearanceSprites(rec)->menu, rec, out, byWeapon);
}

int GetCharaFieldImage(const CharaRecord* rec, int32_t* out, int byWeapon) {
    return PickFromList(GetAppearanceSprites(rec)->field, rec, out, byWeapon);
}

int GetAppearanceMenuImage(int appearance, int32_t* out) {
    const AppearanceSprites* entry = AppearanceEntry(appearance);
    if (!entry || !entry->menu || entry->menu[0] == kNoPicture) return 0;
    if (out) *out = entry->menu[0];
    return 1;
}

int GetAppearancePortrait(int appearance, int32_t* out) {
    if (appearance < 0 || appearance >= kAppearanceCount) return 0;
    const int32_t cell = Pictures().portrait[static_cast<size_t>(appearance)];
    if (cell == kNoPicture) return 0;
    if (out) *out = cell;
    return 1;
}

// The appearance comes from a record that may have been read from a damaged
// save, so it is range-checked like any other number.
int GetCharaPortrait(const CharaRecord* rec, int32_t* out) {
    return rec ? GetAppearancePortrait(rec->templ.appearance, out) : 0;
}

int32_t AddPoseOffset(int32_t cell, int pose) {
    return pose >= 0 && pose < kPoseCount ? cell + kPoseOffsets[pose] : cell;
}
int32_t AddPoseOffsetMid(int32_t cell, int k) { return k >= 0 ? AddPoseOffset(cell, kPoseAttack + k) : cell; }
int32_t AddPoseOffsetHigh(int32_t cell, int k) { return k >= 0 ? AddPoseOffset(cell, kPoseCast + k) : cell; }
int32_t AddPose12Offset(int32_t cell) { return cell + 36; }
int32_t AddPose13Offset(int32_t cell) { return cell + 37; }
int32_t AddPose14Offset(int32_t cell) { return cell + 38; }

int IsCode0(int k) { return (k & 0xFF) == 0; }
int IsCode1(int k) { return (k & 0xFF) == 1; }
int IsCode2(int k) { return (k & 0xFF) == 2; }

void SetPoseSpritesAnimated(Sprite* body, int32_t cell, Sprite* overlay, int overlayKind) {
    PoseAnimated(body, cell, overlay, overlayKind, kWalkDelay, kModePingPong);
}
void SetPoseSpritesTimed(Sprite* body, int32_t cell, Sprite* overlay, int overlayKind) {
    PoseTimed(body, cell, overlay, overlayKind);
}
void SetPoseSpritesTimed2(Sprite* body, int32_t cell, Sprite* overlay, int overlayKind) {
    PoseTimed(body, cell, overlay, overlayKind);
}
void SetPoseSprites(Sprite* body, int32_t cell, Sprite* overlay, int overlayKind) {
    PoseStill(body, cell, overlay, overlayKind);
}
void SetPoseSprites2(Sprite* body, int32_t cell, Sprite* overlay, int overlayKind) {
    PoseStill(body, cell, overlay, overlayKind);
}
void SetPoseSprites3(Sprite* body, int32_t cell, Sprite* overlay, int overlayKind) {
    PoseStill(body, cell, overlay, overlayKind);
}

void HidePoseSprites(Sprite* body, Sprite* overlay) {
    if (body) body->ClearImage();
    if (overlay) overlay->ClearImage();
}
