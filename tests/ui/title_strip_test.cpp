/*
 * Checks the three title-strip layouts: the number of pieces, where they sit, which cells they use
 * and where the text goes, for each party-bar mode. Then it checks the hand sprite in both input
 * modes, and that closing removes every sprite and can be repeated.
 */
#include <gtest/gtest.h>

#include <string>

#include "menu_fixture.h"
#include "ui/hud_bars.h"

namespace {

using TitleStripTest = MenuTest;

// A null sprite reads as position (0, 0), so a missing piece fails the position checks instead of
// crashing.
int X(const Sprite* sprite) {
    int x = 0, y = 0;
    if (sprite) sprite->GetPosition(&x, &y);
    return x;
}
int Y(const Sprite* sprite) {
    int x = 0, y = 0;
    if (sprite) sprite->GetPosition(&x, &y);
    return y;
}

TEST_F(TitleStripTest, PiecesPlacesAndTheHand) {
    struct Case {
        int variant;
        int barMode;
        std::string text;
        int pieces;
        int x, y;
    };
    const Case cases[] = {
        {TITLE_STRIP_LOW, HUD_PARTY_NORMAL, std::string(18, 'a'), 9, 24, 616},
        {TITLE_STRIP_LOW, HUD_PARTY_STATS, std::string(19, 'a'), 9, 24, 464},
        {TITLE_STRIP_TOP, HUD_PARTY_NORMAL, "", 4, 24, 130},
        {TITLE_STRIP_RIGHT, HUD_PARTY_STATS, std::string(22, 'a'), 10, 132, 616},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        gHudState.partyBarMode = c.barMode;
        if (c.variant == TITLE_STRIP_LOW) ShowTitleStripLow(c.text.c_str(), 0);
        if (c.variant == TITLE_STRIP_TOP) ShowTitleStrip(c.text.c_str(), 0);
        if (c.variant == TITLE_STRIP_RIGHT) ShowTitleStripRight(c.text.c_str(), 0);
        const auto& pieces = gHudState.titleStrip;
        ASSERT_EQ(static_cast<int>(pieces.size()), c.pieces);
        // The live count equals this strip's pieces, so showing a strip frees the previous one's
        // sprites.
        EXPECT_EQ(LiveSpriteCount(), c.pieces);  // the strip before is gone
        for (int i = 0; i < c.pieces; ++i) {
            // The first piece uses cell 2956, the last 2958 and every middle piece 2957; pieces
            // are spaced 30 pixels apart.
            EXPECT_EQ(Cell(pieces[i]), i == 0 ? 2956 : i == c.pieces - 1 ? 2958 : 2957);
            EXPECT_EQ(X(pieces[i]), c.x + 30 * i);
            EXPECT_EQ(Y(pieces[i]), c.y);
            EXPECT_EQ(Depth(pieces[i]), 2000);
        }
        EXPECT_EQ(Text(pieces.back()), c.text);
        if (!c.text.empty()) {
            EXPECT_EQ(Element(pieces.back())->text.x, c.x + 40);
            EXPECT_EQ(Element(pieces.back())->text.y, c.y + 6);
        }
        EXPECT_EQ(gHudState.titleStripHand, nullptr);
    }
    gHudState.partyBarMode = 0;

    // The hand's cell depends on the input mode in effect when the strip is shown.
    for (int mode : {INPUT_KEYS, INPUT_MOUSE}) {
        SetMode(mode);
        ShowTitleStripLow("ab", 1);
        Sprite* hand = gHudState.titleStripHand;
        ASSERT_NE(hand, nullptr);
        EXPECT_EQ(Cell(hand), mode == INPUT_KEYS ? 46190 : 46198);
        // "ab" gives five pieces, so the hand sits 32 past the last piece at 24 + 120: x = 176.
        EXPECT_EQ(X(hand), 24 + 30 * 4 + 32);  // by the last of five pieces
        EXPECT_EQ(Y(hand), 616 + 7);
        EXPECT_TRUE(Element(hand)->animating);
    }
    CloseTitleStrip();
    EXPECT_TRUE(gHudState.titleStrip.empty());
    EXPECT_EQ(gHudState.titleStripHand, nullptr);
    EXPECT_EQ(LiveSpriteCount(), 0);
    CloseTitleStrip();  // nothing open: nothing happens
}

}  // namespace
