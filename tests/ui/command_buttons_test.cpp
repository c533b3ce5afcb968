/*
 * Exercises the command-button row builders over a MenuTest fixture. Each Show variant takes a key
 * string naming the slots that get a picture and a label, then fills gMenuWidgets.buttons, or the
 * alternative set, party hints or wage labels. The tests check each sprite's cell, depth, label
 * position and style, all relative to the layout's slot positions. Later tests cover in-place
 * redraws, label boards, the text log of shown labels and two image lookups. Several tests check
 * that the live sprite count falls back to zero after the matching Destroy calls.
 */
#include "ui/command_buttons.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "menu_fixture.h"
#include "platform/cp932.h"
#include "platform/text_log.h"
#include "support/test_support.h"

namespace {

// Ten slots spaced 96 pixels apart from x 32, all on y 616; slot 9 lands at 32 + 864 = 896.
MenuLayout RowLayout() {
    MenuLayout layout{};
    for (int n = 0; n < kMenuSlotCount; ++n) layout.pos[n] = {32 + 96 * n, 616};
    return layout;
}

// Labels indexed by slot, with slots 4 to 8 empty. kRows holds the same texts as fixed-size rows
// for the variants that take a two-dimensional table.
const char* const kLabels[kMenuSlotCount] = {"零", "決定", "装備", "道具", "", "", "", "", "", "戻る"};
const char kRows[kMenuSlotCount][kMenuLabelRowSize] = {"零", "決定", "装備", "道具", "", "", "", "", "", "戻る"};

// The text log is compared in UTF-8, so expected log lines are built from the CP932 literals
// through this.
std::string Utf8(const char* cp932) { return Cp932ToUtf8(cp932); }

class CommandButtonsTest : public MenuTest {
protected:
    // Built per test; every expected x below is read back from layout_.pos.
    MenuLayout layout_ = RowLayout();
};

TEST_F(CommandButtonsTest, RowHoldsTenHandlesWithPicturesOnlyForAllowedKeys) {
    const struct {
        int mode;
        int forceHints;
        bool hints;
    } cases[] = {{INPUT_MOUSE, 0, false}, {INPUT_MOUSE, 1, true}, {INPUT_KEYS, 0, true}, {INPUT_KEYS_MOUSE, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", forced " << c.forceHints);
        SetMode(c.mode);
        // "1239" selects slots 1, 2, 3 and 9. Each pass builds its row over the one before.
        ShowCommandButtonsCore("1239", &layout_, kLabels, c.forceHints);
        for (int n = 0; n < kMenuSlotCount; ++n) {
            SCOPED_TRACE(n);
            const Sprite* button = gMenuWidgets.buttons[n];
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(Depth(button), 5000);
            const bool present = n == 1 || n == 2 || n == 3 || n == 9;
            // Slots outside the key string still get a sprite at depth 5000, but with cell -1 and
            // no text.
            if (!present) {
                EXPECT_EQ(Cell(button), -1);
                EXPECT_EQ(Text(button), "");
                continue;
            }
            // With hints a slot shows 2899 + n (slot 9 shows 2908); without them every present
            // slot shares 2898.
            EXPECT_EQ(Cell(button), c.hints ? 2899 + n : 2898);
            EXPECT_EQ(Element(button)->x, layout_.pos[n].x);
            EXPECT_EQ(Element(button)->y, 616);
            EXPECT_EQ(Text(button), kLabels[n]);
            EXPECT_EQ(Element(button)->text.style, 0);
            // In this variant the label sits 46 pixels right of the button and 6 below it: 616 + 6
            // = 622.
            EXPECT_EQ(Element(button)->text.x, layout_.pos[n].x + 46);
            EXPECT_EQ(Element(button)->text.y, 622);
        }
    }
    // Each row replaced the one before it: ten sprites stand.
    EXPECT_EQ(LiveSpriteCount(), 10);
    // Destroying also nulls every slot pointer, which the loop below relies on.
    DestroyCommandButtons();
    EXPECT_EQ(LiveSpriteCount(), 0);
    for (Sprite* button : gMenuWidgets.buttons) EXPECT_EQ(button, nullptr);
}

TEST_F(CommandButtonsTest, VariantsPlaceLabelsFontsAndDepthsAsTheirMenusNeed) {
    SetMode(INPUT_MOUSE);
    // The tight variant moves labels to 38 pixels, but slots 0 and 9 keep 46 unless the last
    // argument is 1, which narrows slot 9 as well.
    ShowCommandButtonsTight("019", &layout_, kLabels, 0);
    EXPECT_EQ(Element(gMenuWidgets.buttons[1])->text.x, layout_.pos[1].x + 38);
    EXPECT_EQ(Element(gMenuWidgets.buttons[0])->text.x, layout_.pos[0].x + 46);
    EXPECT_EQ(Element(gMenuWidgets.buttons[9])->text.x, layout_.pos[9].x + 46);
    ShowCommandButtonsTight("019", &layout_, kLabels, 1);
    EXPECT_EQ(Element(gMenuWidgets.buttons[9])->text.x, layout_.pos[9].x + 38);

    // The label offset comes from the arguments here, 30 across and 4 down (616 + 4 = 620), yet
    // slot 9 keeps its 46.
    ShowCommandButtonsAt("129", &layout_, kRows, 30, 4);
    EXPECT_EQ(Element(gMenuWidgets.buttons[2])->text.x, layout_.pos[2].x + 30);
    EXPECT_EQ(Element(gMenuWidgets.buttons[2])->text.y, 620);
    EXPECT_EQ(Element(gMenuWidgets.buttons[9])->text.x, layout_.pos[9].x + 46);
    EXPECT_EQ(Text(gMenuWidgets.buttons[2]), "装備");

    // The given depth reaches slots 0 to 8, including the empty slot 4, while slot 9 stays at
    // 1000.
    ShowCommandButtonsDepth("129", &layout_, kRows, 3000);
    EXPECT_EQ(Depth(gMenuWidgets.buttons[1]), 3000);
    EXPECT_EQ(Depth(gMenuWidgets.buttons[4]), 3000);
    EXPECT_EQ(Depth(gMenuWidgets.buttons[9]), 1000);

    // The modal variant draws at depth 1000 with text style 8.
    ShowCommandButtonsModal("129", &layout_, kLabels);
    EXPECT_EQ(Depth(gMenuWidgets.buttons[1]), 1000);
    EXPECT_EQ(Element(gMenuWidgets.buttons[1])->text.style, 8);

    // Greyed slots keep their label but show no picture.
    ShowCommandButtonsGrey("1239", "2", &layout_, kLabels);
    EXPECT_EQ(Cell(gMenuWidgets.buttons[2]), -1);
    EXPECT_EQ(Text(gMenuWidgets.buttons[2]), "装備");
    EXPECT_EQ(Element(gMenuWidgets.buttons[2])->x, layout_.pos[2].x);
    // Slot 3 is not in the grey string and, in mouse mode without forcing, shows the plain 2898.
    EXPECT_EQ(Cell(gMenuWidgets.buttons[3]), 2898);

    // Heap arrays belong to the caller.
    Sprite** array = nullptr;
    // Allocates a ten-sprite array into the pointer passed in. Like the modal row it uses depth
    // 1000 and style 8, and slot 2, missing from "13", has no picture.
    CreateButtonArray(&array, "13", &layout_, kLabels);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(Depth(array[1]), 1000);
    EXPECT_EQ(Element(array[3])->text.style, 8);
    EXPECT_EQ(Cell(array[2]), -1);
    Sprite** arrayEx = nullptr;
    // The extra arguments give depth 2500 to every slot but 9, which stays at 1000, and a label
    // offset of 20 that slot 9 takes too.
    CreateButtonArrayEx(&arrayEx, "19", &layout_, kLabels, 2500, 20, 2);
    EXPECT_EQ(Depth(arrayEx[1]), 2500);
    EXPECT_EQ(Depth(arrayEx[9]), 1000);
    EXPECT_EQ(Element(arrayEx[9])->text.x, layout_.pos[9].x + 20);
    const int before = LiveSpriteCount();
    DestroyButtonArray(&array);
    DestroyButtonArray(&arrayEx);
    EXPECT_EQ(array, nullptr);
    // Each array holds ten sprites, so destroying both drops the count by 20, and each pointer is
    // nulled.
    EXPECT_EQ(LiveSpriteCount(), before - 20);
    DestroyButtonArray(&array);  // twice is harmless
}

TEST_F(CommandButtonsTest, SingleButtonsAndRefreshRedrawInPlace) {
    SetMode(INPUT_KEYS);
    ShowCommandButtons("1239", &layout_, kLabels);
    Sprite* one = gMenuWidgets.buttons[1];

    // Marking switches slot 1 to cell 2909 and style 6. A redraw brings back the keyboard cell
    // 2900 and style 0.
    MarkCommandButton(1, &layout_, kRows);
    EXPECT_EQ(Cell(one), 2909);
    EXPECT_EQ(Element(one)->text.style, 6);
    RedrawCommandButton(1, &layout_, kLabels);
    EXPECT_EQ(Cell(one), 2900);
    EXPECT_EQ(Element(one)->text.style, 0);
    // With 1 only the picture goes and the label stays; with 0 the label goes too.
    ClearCommandButton(1, 1);
    EXPECT_EQ(Cell(one), -1);
    EXPECT_EQ(Text(one), "決定");
    ClearCommandButton(1, 0);
    EXPECT_EQ(Text(one), "");
    // The At redraw takes its label offset from the arguments, 10 across here.
    RedrawCommandButtonAt(1, &layout_, kLabels, 10, 3);
    EXPECT_EQ(Element(one)->text.x, layout_.pos[1].x + 10);

    // Refresh: no new sprites; removed keys lose picture and label.
    const int count = LiveSpriteCount();
    // Refresh reuses the sprites already in the row, so slot 1 keeps its pointer. Slot 9 gets its
    // keyboard cell 2908.
    RefreshCommandButtons("19", &layout_, kLabels);
    EXPECT_EQ(LiveSpriteCount(), count);
    EXPECT_EQ(gMenuWidgets.buttons[1], one);
    EXPECT_EQ(Cell(gMenuWidgets.buttons[2]), -1);
    EXPECT_EQ(Text(gMenuWidgets.buttons[2]), "");
    EXPECT_EQ(Cell(gMenuWidgets.buttons[9]), 2908);
    ClearCommandButton(12, 0);  // outside the row: nothing
}

TEST_F(CommandButtonsTest, SecondSetMarksTheSelectedSlot) {
    SetMode(INPUT_KEYS);
    // The last argument selects the marked slot. The alternative buttons themselves always show
    // 2898, while a separate altMarker sprite at the selected slot carries cell 2909, that slot's
    // label and style 6.
    ShowAltCommandButtons("129", &layout_, kLabels, 2);
    EXPECT_EQ(Cell(gMenuWidgets.altButtons[1]), 2898);  // always plain
    ASSERT_NE(gMenuWidgets.altMarker, nullptr);
    EXPECT_EQ(Cell(gMenuWidgets.altMarker), 2909);
    EXPECT_EQ(Element(gMenuWidgets.altMarker)->x, layout_.pos[2].x);
    EXPECT_EQ(Text(gMenuWidgets.altMarker), "装備");
    EXPECT_EQ(Element(gMenuWidgets.altMarker)->text.style, 6);

    // A selection of -1 leaves no marker.
    ShowAltCommandButtons("129", &layout_, kLabels, -1);
    EXPECT_EQ(gMenuWidgets.altMarker, nullptr);
    ShowAltCommandButtonsSel("129", &layout_, kRows, 1, 30, 4);
    EXPECT_EQ(Element(gMenuWidgets.altMarker)->text.x, layout_.pos[1].x + 30);
    // Grey slot 1 loses its picture in the alternative set, while slot 2 keeps the plain one.
    ShowAltCommandButtonsGrey("129", "1", &layout_, kRows, 2);
    EXPECT_EQ(Cell(gMenuWidgets.altButtons[1]), -1);
    EXPECT_EQ(Cell(gMenuWidgets.altButtons[2]), 2898);

    // HideCommandButton and ShowCommandButton work on altButtons, not on the main row. Showing
    // slot 2 again gives it the keyboard cell 2901.
    HideCommandButton(2);
    EXPECT_EQ(Cell(gMenuWidgets.altButtons[2]), -1);
    EXPECT_EQ(Text(gMenuWidgets.altButtons[2]), "");
    ShowCommandButton(2, &layout_, kLabels);
    EXPECT_EQ(Cell(gMenuWidgets.altButtons[2]), 2901);
    // Relabelling resets depth to 5000 and rewrites the texts but keeps the cells. Slot 1
    // therefore stays without the picture it lost to the grey call.
    gMenuWidgets.altButtons[1]->SetDepth(7000);
    RelabelAltCommandButtons("129", &layout_, kLabels);
    EXPECT_EQ(Depth(gMenuWidgets.altButtons[1]), 5000);
    EXPECT_EQ(Text(gMenuWidgets.altButtons[1]), "決定");
    EXPECT_EQ(Cell(gMenuWidgets.altButtons[1]), -1);  // pictures unchanged

    // Only the alternative set was built in this test, so its destroy alone brings the count to
    // zero.
    DestroyAltCommandButtons();
    EXPECT_EQ(LiveSpriteCount(), 0);
}

// A row on boards carries each label's board on the button itself, at the
// button's depth; every way a set's button or label is taken down takes its
// board too, the set's redraws keep the boards, and a plain row has none.
TEST_F(CommandButtonsTest, ALabelsBoardGoesWithItsButtonAndLabel) {
    // A board is the button element's polygon layer switched on; a null sprite or element counts
    // as no board.
    auto board = [](const Sprite* s) { return s && s->Element() && s->Element()->polygon.on; };
    SetMode(INPUT_KEYS);
    ShowCommandButtonsOnBoards("1239", &layout_, kLabels, kMenuModalDepth);
    for (int n : {1, 2, 3, 9}) {
        EXPECT_TRUE(board(gMenuWidgets.buttons[n])) << n;
        EXPECT_EQ(Depth(gMenuWidgets.buttons[n]), kMenuModalDepth) << n;
    }
    EXPECT_FALSE(board(gMenuWidgets.buttons[0])) << "no key, no board";
    // It stands right of the key cap and covers the label's text box.
    const SpriteElement* e = Element(gMenuWidgets.buttons[1]);
    EXPECT_GE(e->polygon.x, layout_.pos[1].x + 30);
    EXPECT_LE(e->polygon.x, e->text.x);
    // The refresh keeps the board on slot 1, still in the keys, and takes it from slot 2, which
    // left them.
    RefreshCommandButtons("19", &layout_, kLabels);
    EXPECT_TRUE(board(gMenuWidgets.buttons[1]));
    EXPECT_FALSE(board(gMenuWidgets.buttons[2])) << "a slot refreshed away";
    MarkCommandButton(1, &layout_, kRows);
    EXPECT_TRUE(board(gMenuWidgets.buttons[1]));
    ClearCommandButton(1, 1);
    EXPECT_TRUE(board(gMenuWidgets.buttons[1])) << "the label stays, so does its board";
    ClearCommandButton(1, 0);
    EXPECT_FALSE(board(gMenuWidgets.buttons[1]));
    // Once the boarded set is destroyed, neither a lone redraw nor a plain ShowCommandButtons
    // brings a board back.
    DestroyCommandButtons();
    RedrawCommandButton(1, &layout_, kLabels);
    EXPECT_FALSE(board(gMenuWidgets.buttons[1])) << "a new set has no boards of the last";
    ShowCommandButtons("1239", &layout_, kLabels);
    EXPECT_FALSE(board(gMenuWidgets.buttons[1]));

    ShowAltCommandButtonsOnBoards("129", &layout_, kLabels, 2);
    EXPECT_TRUE(board(gMenuWidgets.altButtons[1]));
    EXPECT_TRUE(board(gMenuWidgets.altMarker));
    // Hiding an alternative slot takes its board along with picture and label; showing it again
    // puts the board back.
    HideCommandButton(1);
    EXPECT_FALSE(board(gMenuWidgets.altButtons[1]));
    ShowCommandButton(1, &layout_, kLabels);
    EXPECT_TRUE(board(gMenuWidgets.altButtons[1]));
    DestroyCommandButtons();
    DestroyAltCommandButtons();
    EXPECT_EQ(LiveSpriteCount(), 0);
}

TEST_F(CommandButtonsTest, PartyKeyHintsFollowTheAllowedAndGreyMembers) {
    SetMode(INPUT_KEYS_MOUSE);
    // Hints cover members 1 to 5; slot 3 is greyed and slot 4 is not in the keys.
    ShowCommandButtonsGreyHints("12359", "3", &layout_, kRows);
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        const Sprite* hint = gMenuWidgets.partyHints[n - 1];
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(Depth(hint), 1000);
        // Both of those have no cell. The others show 2899 + n at x 66 + 200 × (n - 1) and y 566,
        // so member 5 is at x 866.
        if (n == 3 || n == 4) {
            EXPECT_EQ(Cell(hint), -1);
        } else {
            EXPECT_EQ(Cell(hint), 2899 + n);
            EXPECT_EQ(Element(hint)->x, 66 + 200 * (n - 1));
            EXPECT_EQ(Element(hint)->y, 566);
        }
    }
    DestroyCommandButtons();
    EXPECT_EQ(LiveSpriteCount(), 0);

    SetMode(INPUT_MOUSE);
    // In mouse mode without forcing, this variant creates no party hints at all.
    ShowCommandButtonsRows("129", &layout_, kRows);
    for (const Sprite* hint : gMenuWidgets.partyHints) EXPECT_EQ(hint, nullptr);
}

TEST_F(CommandButtonsTest, MemberRowShowsTheWagesOwedToEachMember) {
    AllocRoster();
    ResetParty();
    // Party slots 0 and 1 hold roster entries 4 and 7, whose wages feed the labels beside buttons
    // 1 and 2.
    gParty.members[0] = 4;
    gParty.members[1] = 7;
    GetRosterChara(4)->wages = 1234;
    GetRosterChara(7)->wages = 56;
    SetMode(INPUT_MOUSE);
    const char rows[kMenuSlotCount][kMenuLabelRowSize] = {"", "Ａ", "Ｂ", "Ｃ", "", "", "", "", "", "戻る"};
    // Wages are right-aligned in six columns before a full-width G, so 1234 gets two leading
    // spaces and 56 four. The label sits 198 pixels right of button 1 at y 622.
    ShowMemberButtons("1239", "2", &layout_, rows);
    const Sprite* first = gMenuWidgets.memberValues[0];
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Text(first), "  1234Ｇ");
    EXPECT_EQ(Element(first)->text.x, layout_.pos[1].x + 198);
    EXPECT_EQ(Element(first)->text.y, 622);
    EXPECT_EQ(Text(gMenuWidgets.memberValues[1]), "    56Ｇ");
    EXPECT_EQ(gMenuWidgets.memberValues[2], nullptr);  // an empty party slot
    EXPECT_EQ(Cell(gMenuWidgets.buttons[2]), -1);      // greyed
    DestroyMemberButtons();
    EXPECT_EQ(LiveSpriteCount(), 0);
    // Puts the shared party and roster back for the tests that follow.
    ResetParty();
    FreeRoster();
}

TEST_F(CommandButtonsTest, LabelsAreLoggedOnceWhenTheyAppear) {
    TempDir dir;
    const std::string log = dir / "shown.log";
    ASSERT_TRUE(OpenTextLog(log));
    // The current frame number starts each log line.
    SetCurrentFrame(12);
    SetMode(INPUT_MOUSE);
    ShowCommandButtons("129", &layout_, kLabels);
    RefreshCommandButtons("129", &layout_, kLabels);  // the same labels again
    SetCurrentFrame(13);
    RefreshCommandButtons("1239", &layout_, kLabels);  // one more appears
    MarkCommandButton(3, &layout_, kRows);             // the same text, marked
    CloseTextLog();
    // Only first appearances are logged. The repeat refresh adds nothing, the wider refresh adds
    // only slot 3's label at frame 13, and marking slot 3 with the same text adds nothing more.
    const std::vector<std::string> expected = {
        "12 menu: " + Utf8("決定"),
        "12 menu: " + Utf8("装備"),
        "12 menu: " + Utf8("戻る"),
        "13 menu: " + Utf8("道具"),
    };
    EXPECT_EQ(ReadLogLines(log), expected);
}

TEST_F(CommandButtonsTest, SetTextOrClearAndImageLookups) {
    Sprite* sprite = nullptr;
    ASSERT_TRUE(CreateSprite(&sprite));
    // Returns 1 when it sets non-empty text at the given position. It returns 0 for an empty
    // string or null, and the empty string also clears the text already there.
    EXPECT_EQ(SetTextOrClear(sprite, 3, "abc", 10, 20), 1);
    EXPECT_EQ(Text(sprite), "abc");
    EXPECT_EQ(Element(sprite)->text.x, 10);
    EXPECT_EQ(SetTextOrClear(sprite, 3, "", 10, 20), 0);
    EXPECT_EQ(Text(sprite), "");
    EXPECT_EQ(SetTextOrClear(sprite, 3, static_cast<const char*>(nullptr), 10, 20), 0);

    // Button cells follow 2899 + n, from 2899 for slot 0 to 2908 for slot 9. The hover lookup
    // gives 2925 for slot 4 and 0 for any index outside 0 to 9.
    EXPECT_EQ(GetSlotButtonImage(0), 2899);
    EXPECT_EQ(GetSlotButtonImage(9), 2908);
    EXPECT_EQ(GetSlotHoverImage(4), 2925);
    EXPECT_EQ(GetSlotHoverImage(10), 0);
    EXPECT_EQ(GetSlotHoverImage(-1), 0);
}

}  // namespace
