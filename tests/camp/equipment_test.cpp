// Moving items between the bag and the slots, the member's own pick of the
// best arms, and the equipment screen driven by keys.
#include <gtest/gtest.h>

#include <vector>

#include "camp/camp_fixture.h"
#include "camp/equipment_moves.h"

namespace {

// Each test starts with one member in party slot 0, held as hero_; Member(0, "アレン", 10, 100)
// supplies the level 10 and strength 100 that the best-pick sums below rest on.
class EquipmentTest : public CampTest {
protected:
    void SetUp() override {
        CampTest::SetUp();
        hero_ = Member(0, "アレン", 10, 100);
    }
    // Adds the item to the bag and hands back the same id, so a NewWeapon call can be wrapped
    // inline and its id kept.
    int32_t InBag(int32_t item) {
        AddBagItem(item);
        return item;
    }
    // Reads the hero's slot; an empty slot reads -1, as the removal test below expects.
    int32_t Worn(int slot) const { return GetEquipSlot(hero_, slot); }
    CharaRecord* hero_ = nullptr;
};

TEST_F(EquipmentTest, AFullBagKeepsTheItemInItsSlotUnlessForced) {
    const int32_t sword = NewWeapon(WEAPON_TYPE_SWORD, 10);
    EquipSlot(hero_, SLOT_WEAPON1, sword);
    // The bag is filled to kBagLimit, so the unequipped sword has no room to go to.
    for (int i = 0; i < kBagLimit; ++i) AddBagItem(NewWeapon(WEAPON_TYPE_DAGGER, 1));
    int result = -1;
    // UnequipToBag shows a message and waits for Enter, so it runs in a task while the test's
    // frames and key presses drive it; the result lands in result once the message is confirmed.
    SpawnTask([](void* r) { *static_cast<int*>(r) = UnequipToBag(EQUIP_GROUP_ARMS, 0, 0, 0, 1); }, &result, nullptr,
              nullptr);
    Frames(3);
    EXPECT_TRUE(Shown("持物がいっぱいです！！"));
    Press(kVkEnter);
    Frames(2);
    // 0 means nothing moved; a move that succeeds returns 1, as the fixed-weapon test shows.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Worn(SLOT_WEAPON1), sword);
    EXPECT_EQ(BeginBagList(), kBagLimit);

    // Equipping from the full bag swaps: the count stays 99.
    const int32_t dagger = BagListAt(0);
    EquipFromBag(EQUIP_GROUP_ARMS, 0, 0, dagger);
    EXPECT_EQ(Worn(SLOT_WEAPON1), dagger);
    EXPECT_EQ(BeginBagList(), kBagLimit);
}

// spellScroll[0] holds an item number (94) rather than an instance id, and that learned spell must
// survive UnequipAllToBag.
TEST_F(EquipmentTest, RemovingEverythingLeavesTheLearnedSpells) {
    ItemDef(94, "火球");
    hero_->spellScroll[0] = 94;
    const int32_t armour = NewWeapon(WEAPON_TYPE_ARMOUR, 0, 8);
    EquipSlot(hero_, SLOT_ARMOUR_A, armour);
    ItemDef(219, "探索の巻物").scroll = 1;
    const int32_t scroll = CreateItemInstance(ITEM_KIND_SCROLL, 219, ITEM_STATE_SCROLL, 1);
    hero_->spellScroll[3] = scroll;
    ItemDef(224, "薬草");
    const int32_t herb = CreateItemInstance(ITEM_KIND_ITEM, 224, ITEM_STATE_ITEM, 1);
    hero_->tools[2] = herb;
    UnequipAllToBag(0, 0);
    EXPECT_EQ(hero_->spellScroll[0], 94) << "a learned spell stays";
    EXPECT_EQ(Worn(SLOT_ARMOUR_A), -1);
    EXPECT_EQ(hero_->spellScroll[3], -1);
    EXPECT_EQ(hero_->tools[2], -1);
    // The armour, the scroll and the herb went to the bag; spell 94 did not.
    EXPECT_EQ(BeginBagList(), 3);
}

// BestEquipment on members and bags worked out by hand: strength 100, so a
// weapon of attack a gives 100 + a and a piece of defence d gives
// level 10 + d.
TEST_F(EquipmentTest, TheBestPickOnATableOfBags) {
    // sameAs indexes an earlier piece; that piece's item number makes a second instance of the
    // same weapon record.
    struct Piece {
        int type, attack, defence;
        bool worn;
        int sameAs = -1;  // another piece of the same weapon record
    };
    struct Case {
        const char* what;
        std::vector<Piece> pieces;
        int result;
        // Per piece: the slot it ends in (-1 the bag).
        std::vector<int> ends;
    };
    // The result is 0 when nothing is worn or picked, 1 when something changed, and 2 when worn
    // items stay because nothing better exists. In the second case the swords score 110 and 130,
    // so 130 takes weapon 1, 110 weapon 2, and the armour scores 15 in armour A.
    const std::vector<Case> cases = {
        {"nothing at all", {}, 0, {}},
        {"a sword, a better one and armour",
         {{WEAPON_TYPE_SWORD, 10, 0, false}, {WEAPON_TYPE_SWORD, 30, 0, false}, {WEAPON_TYPE_ARMOUR, 0, 5, false}},
         1,
         {SLOT_WEAPON2, SLOT_WEAPON1, SLOT_ARMOUR_A}},
        {"what is worn is better", {{WEAPON_TYPE_SWORD, 30, 0, true}, {WEAPON_TYPE_SWORD, 30, 0, false, 0}}, 2,
         {SLOT_WEAPON1, -1}},
        {"the first hand keeps its better sword, the one passed over goes to the second",
         {{WEAPON_TYPE_SWORD, 30, 0, true}, {WEAPON_TYPE_SWORD, 10, 0, false}},
         1,
         {SLOT_WEAPON1, SLOT_WEAPON2}},
        {"a better sword pushes the worn one to the second hand",
         {{WEAPON_TYPE_SWORD, 10, 0, true}, {WEAPON_TYPE_SWORD, 30, 0, false}},
         1,
         {SLOT_WEAPON2, SLOT_WEAPON1}},
        {"two of one sword: the second hand takes none",
         {{WEAPON_TYPE_SWORD, 20, 0, false}, {WEAPON_TYPE_SWORD, 20, 0, false, 0}},
         1,
         {SLOT_WEAPON1, -1}},
        {"gear is never picked", {{WEAPON_TYPE_GEAR, 0, 9, false}}, 0, {-1}},
        {"worn gear only: nothing better", {{WEAPON_TYPE_GEAR, 0, 9, true}}, 2, {SLOT_ARMOUR_C}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The member is remade for each case so that no slot carries over; the bag is emptied on
        // the next line.
        hero_ = Member(0, "アレン", 10, 100);
        ClearItemList(&gBag);
        std::vector<int32_t> ids;
        for (const Piece& p : c.pieces) {
            int32_t id;
            if (p.sameAs >= 0)
                id = CreateItemInstance(ITEM_KIND_WEAPON, GetItemNumber(ids[p.sameAs]), ITEM_STATE_EQUIPMENT, 0);
            else
                id = NewWeapon(p.type, p.attack, p.defence);
            ids.push_back(id);
            if (!p.worn) {
                AddBagItem(id);
                continue;
            }
            // A worn piece goes into the slot its type belongs to; every other type is worn in the
            // first weapon slot.
            const int slot = p.type == WEAPON_TYPE_ARMOUR   ? SLOT_ARMOUR_A
                             : p.type == WEAPON_TYPE_SHIELD ? SLOT_ARMOUR_B
                             : p.type == WEAPON_TYPE_GEAR   ? SLOT_ARMOUR_C
                                                            : SLOT_WEAPON1;
            EquipSlot(hero_, slot, id);
        }
        EXPECT_EQ(BestEquipment(0), c.result);
        // Each slot is scanned for the piece; -1 stays when the piece is not worn, which the table
        // writes as left in the bag.
        for (size_t i = 0; i < ids.size(); ++i) {
            int at = -1;
            for (int slot = 0; slot < kEquipSlotCount; ++slot)
                if (Worn(slot) == ids[i]) at = slot;
            EXPECT_EQ(at, c.ends[i]) << "piece " << i;
        }
    }
}

TEST_F(EquipmentTest, AFixedWeaponStaysAndTheSecondHandTakesTheBest) {
    // Template type 243 makes the first weapon fixed, as the following expectations show.
    hero_->templ.type = 243;
    const int32_t fixed = NewWeapon(WEAPON_TYPE_CLAW, 5);
    EquipSlot(hero_, SLOT_WEAPON1, fixed);
    const int32_t sword = InBag(NewWeapon(WEAPON_TYPE_SWORD, 30));
    EXPECT_EQ(BestEquipment(0), 1);
    EXPECT_EQ(Worn(SLOT_WEAPON1), fixed);
    EXPECT_EQ(Worn(SLOT_WEAPON2), sword);
    // Returns 1 because the second-hand sword goes back to the bag while the claw stays.
    EXPECT_EQ(UnequipToBag(EQUIP_GROUP_ARMS, 0, 0, 0, 0), 1);
    EXPECT_EQ(Worn(SLOT_WEAPON1), fixed) << "the fixed weapon never leaves";
}

TEST_F(EquipmentTest, TheScreenEquipsAnItemOfTheBagByKeys) {
    const int32_t sword = InBag(NewWeapon(WEAPON_TYPE_SWORD, 25, 0, "鋼の剣"));
    StartTheCamp();
    // Each key is followed by two frames so the next menu is up before the next press.
    for (int key : {2, 1, 1, 1})  // 装備, the member, 武装, 武器１
        Press(NumKey(key)), Frames(2);
    EXPECT_TRUE(Shown("鋼の剣"));
    Press(NumKey(1));  // the row
    Frames(2);
    Press(NumKey(0));  // 装備する
    Frames(2);
    EXPECT_EQ(Worn(SLOT_WEAPON1), sword);
    EXPECT_EQ(BeginBagList(), 0);
    // Three backs unwind the slot, group and member menus to the camp menu.
    for (int i = 0; i < 3; ++i) Press(NumKey(9)), Frames(2);  // slot menu, group menu, member menu
    EXPECT_TRUE(MenuShown());
    EXPECT_EQ(gSubScreenState, CAMP_MENU) << "back in the camp";
    EXPECT_TRUE(CampRunning());
}

// A trained form keeps its first weapon: the screen refuses to put another
// into its slot and says so, and the bag keeps what was chosen.
TEST_F(EquipmentTest, TheScreenRefusesToChangeAFixedFirstWeapon) {
    // The same fixed-weapon setup as above, this time driven through the screen.
    hero_->templ.type = 243;
    const int32_t fixed = NewWeapon(WEAPON_TYPE_CLAW, 5);
    EquipSlot(hero_, SLOT_WEAPON1, fixed);
    const int32_t sword = InBag(NewWeapon(WEAPON_TYPE_SWORD, 25, 0, "鋼の剣"));
    StartTheCamp();
    for (int key : {2, 1, 1, 1, 1, 0})  // 装備, the member, 武装, 武器１, the row, 装備する
        Press(NumKey(key)), Frames(2);
    EXPECT_TRUE(Shown("武器１の変更はできません！"));
    Press(kVkEnter), Frames(2);
    EXPECT_EQ(Worn(SLOT_WEAPON1), fixed);
    // ASSERT, so BagListAt(0) is never read on an empty bag.
    ASSERT_EQ(BeginBagList(), 1) << "nothing moved";
    EXPECT_EQ(BagListAt(0), sword);
}

}  // namespace
