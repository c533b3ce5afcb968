// The character profile card: where each piece stands, the hidden numbers,
// the condition icon of the highest condition and the lower form.
#include <gtest/gtest.h>

#include <cstring>

#include "gamedata/chara.h"
#include "platform/sprite.h"
#include "town/chara_profile.h"
#include "ui/menu_fixture.h"

namespace {

// Every test starts from a level 7 character with 5 of 30 HP, 12 of 140 MP, a two-character CP932
// name and all equipment slots empty.
class CharaProfileTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        chara_.templ.level = 7;
        chara_.curStats[STAT_HP] = 5;
        chara_.curStats[STAT_MAX_HP] = 30;
        chara_.curStats[STAT_MP] = 12;
        chara_.curStats[STAT_MAX_MP] = 140;
        std::memcpy(chara_.personalName, "\x83\x41\x83\x8B", 4);  // アル
        for (auto& slot : chara_.equip) slot = kEmptySlot;
    }
    void TearDown() override {
        // Closing in TearDown keeps a card left open by one test from reaching the next.
        CloseCharaProfile();
        MenuTest::TearDown();
    }
    // Each helper reads the profile sprite at index through the menu fixture's readers.
    static const SpriteElement* Part(int index) { return Element(GetCharaProfileSprite(index)); }
    static std::string TextOf(int index) { return Text(GetCharaProfileSprite(index)); }
    static int CellOf(int index) { return Cell(GetCharaProfileSprite(index)); }

    CharaRecord chara_{};
};

TEST_F(CharaProfileTest, TheCardShowsTheNumbersInTheirPlaces) {
    chara_.equip[2] = 7;  // any worn armour shows its slot's icon
    chara_.equip[4] = 9;
    ShowCharaProfile(&chara_, 0, 0);
    ASSERT_TRUE(IsCharaProfileShown());
    EXPECT_EQ(CellOf(PROFILE_PANEL), 2961);
    EXPECT_EQ(Part(PROFILE_PANEL)->x, 406);
    EXPECT_EQ(Part(PROFILE_PANEL)->y, 96);
    EXPECT_EQ(Depth(GetCharaProfileSprite(PROFILE_PANEL)), 4000);
    EXPECT_EQ(TextOf(PROFILE_NAME), "\x83\x41\x83\x8B");
    // HP and MP are padded to three columns each side of the slash, and the level to two.
    EXPECT_EQ(TextOf(PROFILE_HP), "  5/ 30");
    EXPECT_EQ(TextOf(PROFILE_MP), " 12/140");
    EXPECT_EQ(TextOf(PROFILE_LEVEL), " 7");
    EXPECT_EQ(Part(PROFILE_MP)->text.x, 542);
    EXPECT_EQ(Part(PROFILE_MP)->text.y, 152);
    const int labels[4] = {3090, 3091, 3092, 3093};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(CellOf(PROFILE_LABEL_HP + i), labels[i]);
    EXPECT_EQ(Part(PROFILE_LABEL_CONDITION)->x, 558);
    // Empty weapon hands and an empty armour slot show nothing.
    const int equip[5] = {-1, -1, 3083, -1, 3084};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(CellOf(PROFILE_EQUIP + k), equip[k]) << k;
        if (equip[k] >= 0) {
            EXPECT_EQ(Part(PROFILE_EQUIP + k)->x, 518 + 16 * k);
        }
    }
    CloseCharaProfile();
    EXPECT_FALSE(IsCharaProfileShown());
    // Closing releases every sprite of the card, not only its panel.
    for (int i = 0; i < kCharaProfileSpriteCount; ++i) EXPECT_EQ(GetCharaProfileSprite(i), nullptr);
}

TEST_F(CharaProfileTest, TheHighestConditionBitChoosesTheIcon) {
    // Each case holds a pair of conditions and the icon cell expected for it; 0 and COND_DEAD |
    // COND_DYING show no icon.
    struct Case {
        uint16_t conditions;
        int cell;
    } cases[] = {
        {0, -1},
        {COND_SEAL, 3059},
        {COND_POISON | COND_SEAL, 3053},
        {COND_CHARM | COND_POISON, 3057},
        {COND_SLEEP | COND_DRUNK, 3051},
        {COND_PARALYSIS | COND_PANIC, 3052},
        {COND_DYING | COND_STONE, 3056},
        {COND_DEAD | COND_DYING, -1},
    };
    for (const Case& c : cases) {
        chara_.conditions = c.conditions;
        ShowCharaProfile(&chara_, 0, 0);
        EXPECT_EQ(CellOf(PROFILE_CONDITION), c.cell) << c.conditions;
    }
}

TEST_F(CharaProfileTest, HiddenNumbersAndTheLowerCard) {
    chara_.equip[2] = 7;
    // Hidden numbers show as question marks, and the lower card moves every piece down by 152, so
    // the panel's y is 96 + 152 = 248.
    ShowCharaProfile(&chara_, 1, 1);
    EXPECT_EQ(TextOf(PROFILE_HP), "??" "?/???");
    EXPECT_EQ(TextOf(PROFILE_MP), "??" "?/???");
    EXPECT_EQ(TextOf(PROFILE_LEVEL), "??");
    EXPECT_EQ(Part(PROFILE_PANEL)->y, 96 + 152);
    EXPECT_EQ(Part(PROFILE_LEVEL)->text.y, 176 + 152);
    const int fixed[5] = {3060, 3064, 3070, 3072, 3068};
    for (int k = 0; k < 5; ++k) {
        // With hidden numbers, the equipment shows fixed cells for all five slots, even for the
        // empty hands.
        EXPECT_EQ(CellOf(PROFILE_EQUIP + k), fixed[k]) << k;
        EXPECT_EQ(Part(PROFILE_EQUIP + k)->y, 196 + 152);
    }
    // A second card replaces the first; no record shows none.
    ShowCharaProfile(nullptr, 0, 0);
    EXPECT_FALSE(IsCharaProfileShown());
}

}  // namespace
