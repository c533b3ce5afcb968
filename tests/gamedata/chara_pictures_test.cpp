/*
 * Checks the appearance picture table and the lookups built on it. It covers the fixed menu faces
 * and portraits of each appearance, the empty answer for numbers outside the table, how the item
 * in the first weapon slot picks a menu face and a field figure, the pose offset arithmetic, and
 * how the pose setters drive a body sprite and its overlay. Most tests need no fixture. The weapon
 * test uses EquipmentWorld for its Chara and Item helpers. The sprite test installs a renderer
 * before creating sprites and releases it only after both sprites are destroyed.
 */
#include "gamedata/chara_pictures.h"

#include <gtest/gtest.h>

#include "gamedata/equipment_fixture.h"
#include "platform/renderer.h"
#include "platform/sprite.h"

namespace {

using CharaPicturesTest = EquipmentWorld;

// Appearance 0 fills its first three menu slots. Appearances 3 and 389 show that a slot with no
// face for its weapon type holds kNoPicture rather than a copy of another face.
TEST(CharaPictures, TheTableHoldsTheFixedFaces) {
    const AppearanceSprites* first = AppearanceEntry(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->menu[0], 3646);
    EXPECT_EQ(first->menu[1], 3647);
    EXPECT_EQ(first->menu[2], 3648);
    // Appearance 3: unarmed and weapon type 2 only.
    const AppearanceSprites* third = AppearanceEntry(3);
    for (int i = 0; i < kPictureListSize; ++i)
        EXPECT_EQ(third->menu[i], i == 0 ? 3709 : i == 3 ? 3710 : kNoPicture) << i;
    // The changed night form: unarmed and weapon types 0 and 1.
    const AppearanceSprites* night = AppearanceEntry(389);
    EXPECT_EQ(night->menu[0], 4653);
    EXPECT_EQ(night->menu[1], 4654);
    EXPECT_EQ(night->menu[2], 4655);
    EXPECT_EQ(night->menu[3], kNoPicture);

    int32_t cell = 0;
    // The lookups return 1 and write the picture number through the out pointer on success.
    EXPECT_EQ(GetAppearancePortrait(0, &cell), 1);
    EXPECT_EQ(cell, 46048);
    EXPECT_EQ(GetAppearanceMenuImage(389, &cell), 1);
    EXPECT_EQ(cell, 4653);
    // Every portrait is a picture of its own, in appearance order.
    int32_t last = 0;
    // Appearances with no portrait are skipped, so `last` tracks only portraits found. Each one
    // found must be strictly above the previous one and at most 46186.
    for (int a = 0; a < kAppearanceCount; ++a)
        if (GetAppearancePortrait(a, &cell)) {
            EXPECT_GT(cell, last) << a;
            EXPECT_LE(cell, 46186) << a;
            last = cell;
        }
}

TEST(CharaPictures, NumbersOutsideTheTableFindNothing) {
    // Preset to 77 so the test can see that every failed lookup leaves the out value untouched.
    int32_t cell = 77;
    for (int appearance : {-1, 400, 0xFFFF}) {
        EXPECT_EQ(AppearanceEntry(appearance), nullptr);
        EXPECT_EQ(GetAppearanceMenuImage(appearance, &cell), 0);
        EXPECT_EQ(GetAppearancePortrait(appearance, &cell), 0);
    }
    EXPECT_EQ(cell, 77);
    // A record from a damaged save: no picture, and no read past the table.
    CharaRecord rec{};
    // A number well past the table checks bounds on a record read from outside. The body kind
    // falls back to BODY_SMALL.
    rec.templ.appearance = 4000;
    EXPECT_EQ(GetCharaPortrait(&rec, &cell), 0);
    EXPECT_EQ(GetCharaMenuImage(&rec, &cell, 1), 0);
    EXPECT_EQ(GetCharaFieldImage(&rec, &cell, 0), 0);
    EXPECT_EQ(GetAppearanceBodyKind(&rec), BODY_SMALL);
    EXPECT_EQ(cell, 77);
}

// With flag 1 the menu face follows the weapon, falling back to the unarmed face (slot 0) when the
// appearance has none for that type. With flag 0 it is always the unarmed face.
TEST_F(CharaPicturesTest, TheWeaponInHandPicksThePicture) {
    CharaRecord rec = Chara(5);
    rec.templ.appearance = 3;  // faces for unarmed and weapon type 2 only
    const struct {
        int type;  // -1: nothing in hand
        uint8_t index;
        int32_t face;
    } cases[] = {
        {-1, 0, 3709},
        {WEAPON_TYPE_DAGGER, 3, 3710},
        {WEAPON_TYPE_HAMMER, 6, 3709},  // no face for it: the unarmed one
        {WEAPON_TYPE_WHIP, 20, 3709},
        {WEAPON_TYPE_ARMOUR, 0, 3709},  // not a weapon type: counts as unarmed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // A negative case type stands for an empty slot. Every other case puts an item of that
        // type in the first weapon slot.
        rec.equip[SLOT_WEAPON1] = c.type < 0 ? kEmptySlot : Item({.type = c.type});
        EXPECT_EQ(GetWeaponSpriteIndex(&rec), c.index);
        int32_t face = 0;
        ASSERT_EQ(GetCharaMenuImage(&rec, &face, 1), 1);
        EXPECT_EQ(face, c.face);
        ASSERT_EQ(GetCharaMenuImage(&rec, &face, 0), 1);
        EXPECT_EQ(face, 3709);
        int32_t figure = 0;
        ASSERT_EQ(GetCharaFieldImage(&rec, &figure, 1), 1);
        // The field figure comes from the same slot as the menu face: slot 3 when the dagger face
        // was found, otherwise slot 0.
        EXPECT_EQ(figure, AppearanceEntry(3)->field[c.face == 3710 ? 3 : 0]);
    }
}

// Offsets 0 to 11 step by three (3 gives 109, 11 gives 133), while 14 gives 138, the same as
// AddPose14Offset. Both 15 and -1 leave the base unchanged. The Mid form starts twelve higher, so
// 3 gives 121.
TEST(CharaPictures, PoseArithmetic) {
    const struct {
        int32_t got, want;
    } cases[] = {
        {AddPoseOffset(100, 0), 100},      {AddPoseOffset(100, 3), 109},   {AddPoseOffset(100, 11), 133},
        {AddPoseOffset(100, 14), 138},     {AddPoseOffset(100, 15), 100},  {AddPoseOffset(100, -1), 100},
        {AddPoseOffsetMid(100, 0), 112},   {AddPoseOffsetMid(100, 3), 121}, {AddPoseOffsetHigh(100, 2), 130},
        {AddPoseOffsetHigh(100, 7), 100},  {AddPose12Offset(100), 136},    {AddPose13Offset(100), 137},
        {AddPose14Offset(100), 138},
    };
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].got, cases[i].want) << i;
    // Each code predicate is checked on one sample value; IsCode2 must reject 0x301.
    EXPECT_TRUE(IsCode0(0x300));
    EXPECT_TRUE(IsCode1(0x101));
    EXPECT_TRUE(IsCode2(2));
    EXPECT_FALSE(IsCode2(0x201 + 0x100));
}

TEST_F(CharaPicturesTest, PosesAnimateTheBodyAndTheOverlay) {
    // The renderer must be installed before CreateSprite, and it is released only at the end.
    Renderer renderer(nullptr);
    SetSpriteRenderer(&renderer);
    Sprite* body = nullptr;
    Sprite* overlay = nullptr;
    ASSERT_TRUE(CreateSprite(&body) && CreateSprite(&overlay));
    const SpriteElement* b = body->Element();
    const SpriteElement* o = overlay->Element();

    // The animated pose sets the body cell as given and picks the overlay cell from the overlay
    // index, with animation mode 2 and a fixed delay of 8.
    SetPoseSpritesAnimated(body, 4708, overlay, 1);
    EXPECT_EQ(b->cell, 4708);
    EXPECT_EQ(o->cell, 3568);
    EXPECT_TRUE(b->animating && o->animating);
    EXPECT_EQ(b->animation.mode, 2);
    EXPECT_EQ(b->animation.delay, 8);

    // The action poses: 16 frames a cell at speed 0, 4 at speed 2.
    for (auto [speed, delay] : {std::pair{0, 16}, std::pair{2, 4}, std::pair{4, 1}, std::pair{200, 1}}) {
        // Speeds 4 and 200 both give a delay of 1, so the delay never falls below one frame.
        gGame.animationSpeed = static_cast<uint8_t>(speed);
        SetPoseSpritesTimed(body, 4747, overlay, 2);
        EXPECT_EQ(b->animation.mode, 1) << speed;
        EXPECT_EQ(b->animation.delay, delay) << speed;
        EXPECT_EQ(o->cell, 3607);
        // The still pose stops both animations and sets overlay 0, which the checks after the loop
        // rely on.
        SetPoseSprites(body, 4708, overlay, 0);  // still between the runs
    }
    EXPECT_FALSE(b->animating);
    EXPECT_FALSE(o->animating);
    EXPECT_EQ(o->cell, 3529);

    SetPoseSprites2(body, 4708, overlay, 3);  // no such overlay: cleared
    // Clearing leaves the overlay in a nonzero state, and hiding does the same to the body.
    EXPECT_NE(o->state, 0);
    HidePoseSprites(body, overlay);
    EXPECT_NE(b->state, 0);
    // Null sprites must be accepted without effect.
    HidePoseSprites(nullptr, nullptr);
    DestroySprite(&body);
    DestroySprite(&overlay);
    ReleaseSpriteRenderer();
}

}  // namespace
