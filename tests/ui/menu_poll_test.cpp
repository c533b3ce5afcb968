#include "ui/menu_hover.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "battle/battle_grid.h"
#include "camp/formation_screen.h"
#include "menu_fixture.h"
#include "ui/command_buttons.h"
#include "ui/menu_choice.h"

namespace {

constexpr int kRowY = 200;
constexpr int SlotX(int n) { return 20 + 96 * n; }

MenuLayout RowLayout() {
    MenuLayout layout{};
    for (int n = 0; n < kMenuSlotCount; ++n) layout.pos[n] = {SlotX(n), kRowY};
    return layout;
}

// Four-byte labels: a hit box 8 x 4 + 46 + 8 = 86 pixels wide.
const char* const kLabels[kMenuSlotCount] = {"零零", "壱壱", "弐弐", "参参", "四四",
                                              "五五", "六六", "七七", "八八", "戻る"};

enum Input {
    HOLD,          // `key` held
    RELEASE,       // `key` released this frame
    POINT,         // the mouse over slot `arg`, nothing pressed
    CLICK,         // left click on slot `arg`
    DOUBLE,        // the second click of a double click on slot `arg`
    RIGHT,         // right click with the mouse over slot `arg`
    RIGHT_LEFT,    // both buttons released over slot `arg`
    KEY_ON_SLOT,   // `key` released while the left button clicks slot `arg`
    HOLD_ON_SLOT,  // `key` held while the mouse stands on slot `arg`
    WHEEL_DOWN,
    WHEEL_UP,
    NEXT_ARROW,    // the mouse on the next-page arrow (clicking when arg is 1)
};

struct ChoiceCase {
    const char* name;
    int mode;
    const char* keys;
    Input input;
    int key;  // virtual key for the key inputs
    int arg;
    int allowDoubleClick;
    int hover;
    int choice;
    bool sound;
};

class MenuPollTest : public MenuTest {
protected:
    void Apply(const ChoiceCase& c) {
        MouseAt(1000, 700);
        const int px = SlotX(c.arg) + 10;
        const int py = kRowY + 10;
        switch (c.input) {
        case HOLD: Hold({c.key}); break;
        case RELEASE: Release({c.key}); break;
        case POINT: MouseAt(px, py); Idle(); break;
        case CLICK: MouseAt(px, py); Release({kVkLeftButton}); break;
        case DOUBLE: MouseAt(px, py); Release({kVkLeftButton}, true); break;
        case RIGHT: MouseAt(px, py); Release({kVkRightButton}); break;
        case RIGHT_LEFT: MouseAt(px, py); Release({kVkRightButton, kVkLeftButton}); break;
        case KEY_ON_SLOT: MouseAt(px, py); Release({c.key, kVkLeftButton}); break;
        case HOLD_ON_SLOT: MouseAt(px, py); Hold({c.key}); break;
        case WHEEL_DOWN: Wheel(-120); break;
        case WHEEL_UP: Wheel(120); break;
        case NEXT_ARROW:
            MouseAt(506 + 27, 378);
            if (c.arg == 1) Release({kVkLeftButton}); else Idle();
            break;
        }
    }

    MenuLayout layout_ = RowLayout();
};

TEST_F(MenuPollTest, KeyStringsAndInputsDecodeToSlotCodesInEachInputMode) {
    const ChoiceCase cases[] = {
        // Keys only: holding moves the hover, the release chooses.
        {"keys: held K is slot 2", INPUT_KEYS, "12349", HOLD, 75, 0, 0, 2, 255, false},
        {"keys: released keypad 3", INPUT_KEYS, "12349", RELEASE, 99, 0, 0, 255, 3, true},
        {"keys: released L", INPUT_KEYS, "12349", RELEASE, 76, 0, 0, 255, 3, true},
        {"keys: main-row 7 not allowed", INPUT_KEYS, "12349", RELEASE, 55, 0, 0, 255, 255, false},
        {"keys: back key 9", INPUT_KEYS, "12349", RELEASE, 105, 0, 0, 255, 9, true},
        {"keys: back key absent", INPUT_KEYS, "1234", RELEASE, 57, 0, 0, 255, 255, false},
        {"keys: Down pages on", INPUT_KEYS, "12+-9", RELEASE, 40, 0, 0, 255, 18, true},
        {"keys: =/+ pages on", INPUT_KEYS, "12+-9", RELEASE, 187, 0, 0, 255, 18, true},
        {"keys: Up pages back", INPUT_KEYS, "12+-9", RELEASE, 38, 0, 0, 255, 19, true},
        {"keys: Down without '+'", INPUT_KEYS, "12-9", RELEASE, 40, 0, 0, 255, 255, false},
        {"keys: held Down", INPUT_KEYS, "12+9", HOLD, 40, 0, 0, 18, 255, false},
        {"keys: the mouse is ignored", INPUT_KEYS, "12349", CLICK, 0, 1, 0, 255, 255, false},
        {"keys: right click ignored", INPUT_KEYS, "12349", RIGHT, 0, 1, 0, 255, 255, false},
        {"keys: wheel ignored", INPUT_KEYS, "12+-9", WHEEL_DOWN, 0, 0, 0, 255, 255, false},
        // Mouse only.
        {"mouse: pointing", INPUT_MOUSE, "12349", POINT, 0, 2, 0, 2, 255, false},
        {"mouse: click", INPUT_MOUSE, "12349", CLICK, 0, 2, 0, 2, 2, true},
        {"mouse: click on an absent slot", INPUT_MOUSE, "12349", CLICK, 0, 5, 0, 255, 255, false},
        {"mouse: keys ignored", INPUT_MOUSE, "12349", RELEASE, 75, 0, 0, 255, 255, false},
        {"mouse: right click is back", INPUT_MOUSE, "12349", RIGHT, 0, 1, 0, 1, 9, false},
        {"mouse: right click without '9'", INPUT_MOUSE, "1234", RIGHT, 0, 1, 0, 1, 255, false},
        {"mouse: right click hides the left", INPUT_MOUSE, "1234", RIGHT_LEFT, 0, 1, 0, 1, 255, false},
        {"mouse: double click", INPUT_MOUSE, "12349", DOUBLE, 0, 3, 1, 3, 67, false},
        {"mouse: double click not wanted", INPUT_MOUSE, "12349", DOUBLE, 0, 3, 0, 3, 3, true},
        {"mouse: double click on back", INPUT_MOUSE, "12349", DOUBLE, 0, 9, 1, 9, 9, true},
        {"mouse: wheel down", INPUT_MOUSE, "12+-9", WHEEL_DOWN, 0, 0, 0, 18, 18, true},
        {"mouse: wheel up", INPUT_MOUSE, "12+-9", WHEEL_UP, 0, 0, 0, 19, 19, true},
        {"mouse: wheel without pages", INPUT_MOUSE, "12349", WHEEL_DOWN, 0, 0, 0, 255, 255, false},
        {"mouse: wheel down, only '-'", INPUT_MOUSE, "12-9", WHEEL_DOWN, 0, 0, 0, 255, 255, false},
        {"mouse: on the next arrow", INPUT_MOUSE, "12+9", NEXT_ARROW, 0, 0, 0, 18, 255, false},
        {"mouse: click on the next arrow", INPUT_MOUSE, "12+9", NEXT_ARROW, 0, 1, 0, 18, 18, true},
        // Keys and mouse: a held key wins the hover, a released key the choice.
        {"both: held key over the mouse", INPUT_KEYS_MOUSE, "12349", HOLD_ON_SLOT, 75, 1, 0, 2, 255, false},
        {"both: released key over a click", INPUT_KEYS_MOUSE, "12349", KEY_ON_SLOT, 76, 1, 0, 1, 3, true},
        {"both: click", INPUT_KEYS_MOUSE, "12349", CLICK, 0, 4, 0, 4, 4, true},
        {"both: key while pointing", INPUT_KEYS_MOUSE, "12349", KEY_ON_SLOT, 97, 1, 0, 1, 1, true},
        {"both: right click is back", INPUT_KEYS_MOUSE, "12349", RIGHT, 0, 2, 0, 2, 9, false},
        {"both: back key sounds", INPUT_KEYS_MOUSE, "12349", RELEASE, 57, 0, 0, 255, 9, true},
        {"both: double click", INPUT_KEYS_MOUSE, "12349", DOUBLE, 0, 1, 1, 1, 65, false},
        {"both: wheel", INPUT_KEYS_MOUSE, "12+-9", WHEEL_UP, 0, 0, 0, 19, 19, true},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetMode(c.mode);
        Apply(c);
        const MenuSlotCode hover = PollMenuHover(c.keys, &layout_, kLabels, nullptr, 0);
        EXPECT_EQ(hover, c.hover);
        EXPECT_EQ(DecodeMenuChoice(c.keys, hover, c.allowDoubleClick, 0), c.choice);
        const std::vector<int> sounds = TakeSounds();
        if (c.sound)
            EXPECT_EQ(sounds, std::vector<int>{90});
        else
            EXPECT_TRUE(sounds.empty());
        Idle();
    }
}

TEST_F(MenuPollTest, DecodeTakesTheHoverAsGiven) {
    // The no-keys flag leaves only the mouse.
    SetMode(INPUT_KEYS_MOUSE);
    Release({99, kVkLeftButton});
    EXPECT_EQ(DecodeMenuChoice("12349", MENU_SLOT_1, 0, 1), MENU_SLOT_1);
    Release({99});
    EXPECT_EQ(DecodeMenuChoice("12349", MENU_NONE, 0, 1), MENU_NONE);
    // A click on a hover whose key the set lacks chooses nothing.
    Release({kVkLeftButton});
    EXPECT_EQ(DecodeMenuChoice("12349", MENU_SLOT_7, 0, 0), MENU_NONE);
    EXPECT_EQ(DecodeMenuChoice("12349", MENU_PAGE_NEXT, 0, 0), MENU_NONE);
    // The wheel turns only to a page the set allows.
    SetMode(INPUT_MOUSE);
    Wheel(-120);
    EXPECT_EQ(DecodeMenuChoice("12-9", MENU_PAGE_PREV, 0, 0), MENU_NONE);
    EXPECT_EQ(DecodeMenuChoice("12+-9", MENU_PAGE_PREV, 0, 0), MENU_PAGE_NEXT);
    EXPECT_EQ(DecodeMenuChoice("12+-9", MENU_SLOT_1, 0, 0), MENU_NONE);  // only over an arrow
    EXPECT_EQ(TakeSounds(), (std::vector<int>{90, 90}));
}

TEST_F(MenuPollTest, HitBoxGrowsWithTheLabelAndRectanglesReplaceItForRows) {
    SetMode(INPUT_MOUSE);
    const char* const labels[kMenuSlotCount] = {"", "ab", "abcdef", nullptr, "", "", "", "", "", "abcdefghij"};
    MenuLayout layout{};
    for (int n = 0; n < kMenuSlotCount; ++n) layout.pos[n] = {-1, -1};
    layout.pos[0] = {0, 0};     // (0,0) is a real position
    layout.pos[1] = {100, 100};
    layout.pos[2] = {100, 200};
    layout.pos[3] = {100, 300};
    layout.pos[9] = {100, 400};
    const struct {
        int x, y;
        int hover;
    } cases[] = {
        {0, 0, 0},       {53, 27, 0},     {54, 0, 255},    {0, 28, 255},    // empty label: 54 x 28
        {100, 100, 1},   {169, 127, 1},   {170, 100, 255}, {99, 100, 255},  // 2 bytes: 16 + 46 + 8
        {201, 210, 2},   {202, 210, 255},                                  // 6 bytes: 48 + 46 + 8
        {153, 300, 3},   {154, 300, 255},                                  // a null label
        {233, 427, 9},   {234, 427, 255},                                  // 10 bytes
        {-1, -1, 255},                                                     // slots without a position
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        MouseAt(c.x, c.y);
        Idle();
        EXPECT_EQ(PollMenuHoverCore("012349", &layout, labels, 46, PANEL_NONE, nullptr, nullptr, 0), c.hover);
    }
    // A smaller label offset narrows the box.
    MouseAt(169, 100);
    Idle();
    EXPECT_EQ(PollMenuHoverCore("01239", &layout, labels, 38, PANEL_NONE, nullptr, nullptr, 0), MENU_NONE);

    // Rows 1-8 take the given far corner; slots 0 and 9 keep the computed box.
    MenuHitRects rects{};
    for (int n = 0; n < kMenuSlotCount; ++n) rects.rect[n] = {layout.pos[n].x, layout.pos[n].y};
    rects.rect[1] = {400, 120};
    rects.rect[9] = {900, 900};
    const struct {
        int x, y;
        int hover;
    } rectCases[] = {{399, 119, 1}, {400, 110, 255}, {150, 120, 255}, {120, 210, 255}, {233, 427, 9}, {300, 410, 255}};
    for (const auto& c : rectCases) {
        SCOPED_TRACE(testing::Message() << "rects " << c.x << "," << c.y);
        MouseAt(c.x, c.y);
        Idle();
        EXPECT_EQ(PollMenuHover("01239", &layout, labels, &rects, 0), c.hover);
    }
}

TEST_F(MenuPollTest, PartyPanelsAndPageArrowsAreHitTargets) {
    SetMode(INPUT_MOUSE);
    const struct {
        int panelType;
        int x, y;
        int hover;
    } cases[] = {
        {PANEL_TALL, 16, 496, 1},     {PANEL_TALL, 207, 607, 1},   {PANEL_TALL, 208, 500, 255},
        {PANEL_TALL, 216, 500, 2},    {PANEL_TALL, 816, 500, 5},   {PANEL_TALL, 816, 608, 255},
        {PANEL_NORMAL, 416, 648, 3},  {PANEL_NORMAL, 416, 647, 255}, {PANEL_NONE, 16, 496, 255},
        {PANEL_TALL, 616, 500, 255},  // slot 4 is not allowed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "panel " << c.panelType << " at " << c.x << "," << c.y);
        MouseAt(c.x, c.y);
        Idle();
        EXPECT_EQ(PollMenuHoverRowsCore("12359", nullptr, nullptr, 46, c.panelType, nullptr, nullptr, 0), c.hover);
        EXPECT_EQ(PollPartyPanelHover("12359", c.panelType), c.hover);
    }
    SetMode(INPUT_KEYS);
    MouseAt(16, 496);
    Idle();
    EXPECT_EQ(PollPartyPanelHover("12359", PANEL_TALL), MENU_NONE);

    SetMode(INPUT_MOUSE);
    const PageArrowPositions arrows = {{700, 50}, {600, 50}};
    const struct {
        int x, y;
        const PageArrowPositions* arrows;
        int hover;
    } arrowCases[] = {
        {506, 378, nullptr, 18}, {533, 405, nullptr, 18}, {534, 378, nullptr, 255}, {466, 378, nullptr, 19},
        {493, 405, nullptr, 19}, {700, 50, &arrows, 18},  {627, 77, &arrows, 19},   {506, 378, &arrows, 255},
    };
    for (const auto& c : arrowCases) {
        SCOPED_TRACE(testing::Message() << "arrow at " << c.x << "," << c.y);
        MouseAt(c.x, c.y);
        Idle();
        EXPECT_EQ(PollMenuHoverCore("1+-9", nullptr, nullptr, 46, PANEL_NONE, nullptr, c.arrows, 0), c.hover);
    }
}

TEST_F(MenuPollTest, ClickOnlyHoverCountsInTheFrameOfAClickWithKeysAndMouse) {
    SetMode(INPUT_KEYS_MOUSE);
    MouseAt(SlotX(2) + 5, kRowY + 5);
    Idle();
    EXPECT_EQ(PollMenuHover("12349", &layout_, kLabels, nullptr, 1), MENU_NONE);
    // The hover cursor still follows the mouse, without its key hint.
    EXPECT_EQ(Cell(gMenuWidgets.hoverCursor), kCellHoverPlain);
    Release({kVkLeftButton});
    EXPECT_EQ(PollMenuHover("12349", &layout_, kLabels, nullptr, 1), MENU_SLOT_2);
    Release({kVkRightButton});
    EXPECT_EQ(PollMenuHover("12349", &layout_, kLabels, nullptr, 1), MENU_SLOT_2);
    // Keys are not read at all in click-only polls.
    MouseAt(1000, 700);
    Hold({75});
    EXPECT_EQ(PollMenuHover("12349", &layout_, kLabels, nullptr, 1), MENU_NONE);
    // In the other modes the flag does not hold the hover back.
    SetMode(INPUT_MOUSE);
    MouseAt(SlotX(2) + 5, kRowY + 5);
    Idle();
    EXPECT_EQ(PollMenuHover("12349", &layout_, kLabels, nullptr, 1), MENU_SLOT_2);
}

TEST_F(MenuPollTest, HoverCursorCarriesTheSlotPictureAndLabel) {
    const struct {
        int mode;
        int clickOnly;
        int cell;
    } cases[] = {
        {INPUT_MOUSE, 0, kCellHoverPlain},
        {INPUT_KEYS_MOUSE, 0, kCellHoverHint0 + 3},
        {INPUT_KEYS_MOUSE, 1, kCellHoverPlain},
        {INPUT_KEYS, 0, kCellHoverHint0 + 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", click only " << c.clickOnly);
        SetMode(c.mode);
        MouseAt(SlotX(3) + 5, kRowY + 5);
        if (c.mode == INPUT_KEYS)
            Hold({99});
        else
            Idle();
        PollMenuHover("12349", &layout_, kLabels, nullptr, c.clickOnly);
        const Sprite* cursor = gMenuWidgets.hoverCursor;
        ASSERT_NE(cursor, nullptr);
        EXPECT_EQ(Cell(cursor), c.cell);
        EXPECT_EQ(Depth(cursor), kHoverCursorDepth);
        EXPECT_EQ(Element(cursor)->x, SlotX(3));
        EXPECT_EQ(Text(cursor), kLabels[3]);
        EXPECT_EQ(Element(cursor)->text.style, 1);
        EXPECT_EQ(Element(cursor)->text.x, SlotX(3) + 46);
        EXPECT_EQ(Element(cursor)->text.y, kRowY + 6);
        // Nothing pointed at: the hover marks go.
        MouseAt(1000, 700);
        Idle();
        EXPECT_EQ(PollMenuHover("12349", &layout_, kLabels, nullptr, c.clickOnly), MENU_NONE);
        EXPECT_EQ(gMenuWidgets.hoverCursor, nullptr);
    }

    // Moving straight to a slot with an empty label leaves no stale label.
    SetMode(INPUT_MOUSE);
    const char* const labels[kMenuSlotCount] = {"", "ab", "", "", "", "", "", "", "", ""};
    MouseAt(SlotX(1) + 5, kRowY + 5);
    Idle();
    PollMenuHover("129", &layout_, labels, nullptr, 0);
    EXPECT_EQ(Text(gMenuWidgets.hoverCursor), "ab");
    MouseAt(SlotX(2) + 5, kRowY + 5);
    Idle();
    EXPECT_EQ(PollMenuHover("129", &layout_, labels, nullptr, 0), MENU_SLOT_2);
    EXPECT_EQ(Text(gMenuWidgets.hoverCursor), "");

    // The label offset of the Ptr poll applies to slots 1-8, and to 0 and 9
    // only when asked.
    const struct {
        int slot;
        int offsetEnds;
        int textX;
    } offsets[] = {{1, 0, 38}, {0, 0, 46}, {9, 0, 46}, {9, 1, 38}};
    for (const auto& o : offsets) {
        SCOPED_TRACE(testing::Message() << "slot " << o.slot << ", ends " << o.offsetEnds);
        MouseAt(SlotX(o.slot) + 5, kRowY + 5);
        Idle();
        EXPECT_EQ(PollMenuHoverPtr("019", &layout_, kLabels, nullptr, 38, 4, nullptr, o.offsetEnds, 0), o.slot);
        EXPECT_EQ(Element(gMenuWidgets.hoverCursor)->text.x, SlotX(o.slot) + o.textX);
    }
}

TEST_F(MenuPollTest, PageArrowHoverLightsTheArrowAndTheBlinkPutsItBack) {
    SetMode(INPUT_MOUSE);
    ASSERT_TRUE(CreateSprite(&gMenuWidgets.arrowPrev));
    ASSERT_TRUE(CreateSprite(&gMenuWidgets.arrowNext));
    gMenuWidgets.arrowPrev->Place(kCellArrowPrev, 466, 378, 5000);
    gMenuWidgets.arrowNext->Place(kCellArrowNext, 506, 378, 5000);

    Wheel(-120);
    EXPECT_EQ(PollMenuHover("1+-9", &layout_, kLabels, nullptr, 0), MENU_PAGE_NEXT);
    EXPECT_EQ(Cell(gMenuWidgets.hoverCursor), kCellArrowNextLit);
    EXPECT_EQ(Element(gMenuWidgets.hoverCursor)->x, 506);
    EXPECT_EQ(Depth(gMenuWidgets.hoverCursor), 5000);
    EXPECT_EQ(Cell(gMenuWidgets.arrowNext), -1);  // under the lit one
    EXPECT_EQ(Cell(gMenuWidgets.arrowPrev), kCellArrowPrev);

    // Away from the arrows: the remembered lit cell shows until the blink
    // resets it on the sixth poll.
    Idle();
    for (int poll = 1; poll <= 6; ++poll) {
        SCOPED_TRACE(poll);
        EXPECT_EQ(PollMenuHover("1+-9", &layout_, kLabels, nullptr, 0), MENU_NONE);
        EXPECT_EQ(Cell(gMenuWidgets.arrowNext), kCellArrowNextLit);
    }
    EXPECT_EQ(PollMenuHover("1+-9", &layout_, kLabels, nullptr, 0), MENU_NONE);
    EXPECT_EQ(Cell(gMenuWidgets.arrowNext), kCellArrowNext);

    Wheel(120);
    EXPECT_EQ(PollMenuHover("1+-9", &layout_, kLabels, nullptr, 0), MENU_PAGE_PREV);
    EXPECT_EQ(Cell(gMenuWidgets.hoverCursor), kCellArrowPrevLit);
    EXPECT_EQ(Element(gMenuWidgets.hoverCursor)->x, 466);
    EXPECT_EQ(Cell(gMenuWidgets.arrowPrev), -1);
    EXPECT_EQ(Cell(gMenuWidgets.arrowNext), kCellArrowNext);
}

TEST_F(MenuPollTest, MemberRowsLightTheMemberFrameAndTheKeyHintCursor) {
    SetMode(INPUT_KEYS_MOUSE);
    const char rows[kMenuSlotCount][kMenuLabelRowSize] = {"", "Ａ", "Ｂ", "Ｃ", "", "", "", "", "", "戻る"};
    Hold({98});  // keypad 2
    EXPECT_EQ(PollMenuHoverRows("1239", &layout_, rows, nullptr, 0), MENU_SLOT_2);
    ASSERT_NE(gHudState.memberHoverFrame, nullptr);
    const SpriteElement* frame = Element(gHudState.memberHoverFrame);
    EXPECT_TRUE(frame->polygon.on);
    EXPECT_EQ(frame->polygon.style, 1);
    EXPECT_EQ(Depth(gHudState.memberHoverFrame), 1999);
    EXPECT_EQ(Cell(gMenuWidgets.partyHintCursor), kCellHoverHint0 + 2);
    EXPECT_EQ(Element(gMenuWidgets.partyHintCursor)->x, 266);
    EXPECT_EQ(Element(gMenuWidgets.partyHintCursor)->y, 566);
    EXPECT_EQ(Text(gMenuWidgets.hoverCursor), "Ｂ");

    // Back is no member: frame and key-hint cursor go.
    Hold({105});
    EXPECT_EQ(PollMenuHoverRows("1239", &layout_, rows, nullptr, 0), MENU_SLOT_9);
    EXPECT_FALSE(Element(gHudState.memberHoverFrame)->polygon.on);
    EXPECT_EQ(gMenuWidgets.partyHintCursor, nullptr);

    // The tall bar's panels are targets of the row polls.
    SetMode(INPUT_MOUSE);
    MouseAt(420, 520);
    Idle();
    EXPECT_EQ(PollMenuHoverRows("1239", &layout_, rows, nullptr, 0), MENU_SLOT_3);
    EXPECT_TRUE(Element(gHudState.memberHoverFrame)->polygon.on);
    EXPECT_EQ(gMenuWidgets.partyHintCursor, nullptr);  // no key hints without keys
    MouseAt(420, 660);
    Idle();
    EXPECT_EQ(PollMenuHoverMembers("1239", &layout_, rows, nullptr, 0), MENU_SLOT_3);
    EXPECT_EQ(PollMenuHoverRows("1239", &layout_, rows, nullptr, 0), MENU_NONE);
    EXPECT_FALSE(Element(gHudState.memberHoverFrame)->polygon.on);

    // Keys only: a member button standing on its key hint gets no hover
    // cursor, only the key-hint cursor.
    SetMode(INPUT_KEYS);
    MenuLayout onHints = layout_;
    onHints.pos[2] = {PartyKeyHintX(2), kPartyKeyHintY};
    Hold({98});
    EXPECT_EQ(PollMenuHoverRows("1239", &onHints, rows, nullptr, 0), MENU_SLOT_2);
    EXPECT_EQ(gMenuWidgets.hoverCursor, nullptr);
    EXPECT_EQ(Cell(gMenuWidgets.partyHintCursor), kCellHoverHint0 + 2);
    Hold({97});
    EXPECT_EQ(PollMenuHoverRows("1239", &onHints, rows, nullptr, 0), MENU_SLOT_1);
    EXPECT_EQ(Cell(gMenuWidgets.hoverCursor), kCellHoverHint0 + 1);
}

TEST_F(MenuPollTest, PickOtherPartyMemberRefusesTheExcludedMember) {
    SetMode(INPUT_MOUSE);
    MouseAt(220, 520);  // panel 2
    Release({kVkLeftButton});
    EXPECT_EQ(PickOtherPartyMember("12345", 1), MENU_SLOT_2);
    Release({kVkLeftButton});
    EXPECT_EQ(PickOtherPartyMember("12345", 2), MENU_NONE);
    Idle();
    EXPECT_EQ(PickOtherPartyMember("12345", 1), MENU_NONE);
    EXPECT_TRUE(Element(gHudState.memberHoverFrame)->polygon.on);
    MouseAt(1000, 100);
    Idle();
    EXPECT_EQ(PickOtherPartyMember("12345", 1), MENU_NONE);
    EXPECT_FALSE(Element(gHudState.memberHoverFrame)->polygon.on);
}

// A formation of two members: member 1 on cell (row 5, column 6), member 3
// on (row 9, column 10) and on (row 10, column 10); a cell at the edge of
// the grid marks member 2, which the grid never offers.
class FormationGridTest : public MenuPollTest {
protected:
    void SetUp() override {
        MenuPollTest::SetUp();
        occupancy_[5 * 16 + 6] = 0x01;
        occupancy_[9 * 16 + 10] = 0x04;
        occupancy_[10 * 16 + 10] = 0x04;
        occupancy_[1 * 16 + 1] = 0x02;
        std::memset(rows_, 0, sizeof rows_);
    }
    void TearDown() override {
        gFormationSelectionSprite = nullptr;
        MenuPollTest::TearDown();
    }
    // A screen point inside the cell, as the formation grid is drawn (96 px
    // above the battle's grid, whose lines stand at these heights).
    void PointAtCell(int row, int column) {
        static constexpr int kLineY[17] = {224, 239, 254, 270, 287, 304, 322, 342, 361,
                                           382, 404, 427, 450, 476, 502, 530, 559};
        const int y = (kLineY[row] + kLineY[row + 1]) / 2 - 96;
        for (int x = 0; x < 1024; ++x) {
            int cell = -1;
            if (FindCellAtScreenPoint(x, y - 128, &cell) && cell == row * 16 + column) {
                MouseAt(x + 2, y);
                Idle();
                return;
            }
        }
        FAIL() << "no point for cell " << row << "," << column;
    }

    uint8_t occupancy_[256] = {};
    char rows_[kMenuSlotCount][kMenuLabelRowSize];
    MenuLayout far_ = [] {
        MenuLayout l{};
        for (auto& p : l.pos) p = {-1, -1};
        return l;
    }();
};

TEST_F(FormationGridTest, MarkerMirrorsOnlyInTheRightHalf) {
    Sprite* marker = nullptr;
    ASSERT_TRUE(CreateSprite(&marker));
    SetFacingFrameSet1(marker, 9 * 16 + 10);  // right half: the shared frame, mirrored
    EXPECT_EQ(Element(marker)->effect, 2);
    const int frame = Element(marker)->cell;
    SetFacingFrameSet1(marker, 9 * 16 + 5);   // its left twin: the same frame, plain
    EXPECT_EQ(Element(marker)->cell, frame);
    EXPECT_EQ(Element(marker)->effect, 0);
    DestroySprite(&marker);
}

TEST_F(FormationGridTest, CellsOfTheCentralSquareOfferTheirMembers) {
    SetMode(INPUT_MOUSE);
    ASSERT_TRUE(CreateSprite(&gFormationSelectionSprite));
    gFormationSelectionSprite->Place(1713, 300, 300, 5001);

    PointAtCell(9, 10);
    EXPECT_EQ(PollMenuHoverGrid("12349", &far_, rows_, 46, 6, occupancy_, 0), MENU_SLOT_3);
    // The marker stands on member 3's first cell in row-major order, 96 px
    // above the battle's place for it, mirrored in the right half.
    Sprite* expected = nullptr;
    ASSERT_TRUE(CreateSprite(&expected));
    SetFacingFrameSet1(expected, 9 * 16 + 10);
    const SpriteElement* marker = Element(gMenuWidgets.gridMarker);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->cell, kCellOverlaySet1 + 9 * 8 + 5);
    EXPECT_EQ(marker->effect, 2);
    EXPECT_EQ(marker->x, Element(expected)->x);
    EXPECT_EQ(marker->y, Element(expected)->y - 96);
    EXPECT_EQ(Depth(gMenuWidgets.gridMarker), 5001);
    EXPECT_EQ(Cell(gFormationSelectionSprite), -1);
    DestroySprite(&expected);

    PointAtCell(10, 10);
    EXPECT_EQ(PollMenuHoverGrid("12349", &far_, rows_, 46, 6, occupancy_, 0), MENU_SLOT_3);
    PointAtCell(5, 6);
    EXPECT_EQ(PollMenuHoverGrid("12349", &far_, rows_, 46, 6, occupancy_, 0), MENU_SLOT_1);
    EXPECT_EQ(Element(gMenuWidgets.gridMarker)->effect, 0);
    // Member 1 not offered by the key set.
    EXPECT_EQ(PollMenuHoverGrid("2349", &far_, rows_, 46, 6, occupancy_, 0), MENU_NONE);
    EXPECT_EQ(gMenuWidgets.gridMarker, nullptr);
    // An empty cell, and a marked cell outside columns and rows 4-11.
    PointAtCell(7, 7);
    EXPECT_EQ(PollMenuHoverGrid("12349", &far_, rows_, 46, 6, occupancy_, 0), MENU_NONE);
    PointAtCell(1, 1);
    EXPECT_EQ(PollMenuHoverGrid("12349", &far_, rows_, 46, 6, occupancy_, 0), MENU_NONE);
    // Off the grid.
    MouseAt(500, 50);
    Idle();
    EXPECT_EQ(PollMenuHoverGrid("12349", &far_, rows_, 46, 6, occupancy_, 0), MENU_NONE);

    // Keys only: the grid is not read.
    SetMode(INPUT_KEYS);
    PointAtCell(9, 10);
    EXPECT_EQ(PollMenuHoverGrid("12349", &far_, rows_, 46, 6, occupancy_, 0), MENU_NONE);
    // A key-held member gets the marker too.
    Hold({97});
    EXPECT_EQ(PollMenuHoverGrid("12349", &far_, rows_, 46, 6, occupancy_, 0), MENU_SLOT_1);
    EXPECT_NE(gMenuWidgets.gridMarker, nullptr);
}

TEST(BattleGridPointTest, FindsTheCellUnderAPointOfThePerspectiveGrid) {
    int cell = 77;
    // Line 0 runs from x 155 to 868 at y 224; y is measured from 224.
    EXPECT_EQ(FindCellAtScreenPoint(156, 1, &cell), 1);
    EXPECT_EQ(cell, 0);
    EXPECT_EQ(FindCellAtScreenPoint(867, 15, &cell), 1);
    EXPECT_EQ(cell, 15);
    EXPECT_EQ(FindCellAtScreenPoint(1020, 335, &cell), 1);
    EXPECT_EQ(cell, 255);
    cell = 77;
    EXPECT_EQ(FindCellAtScreenPoint(500, 0, &cell), 0);  // on the top line: above the grid
    EXPECT_EQ(FindCellAtScreenPoint(500, -10, &cell), 0);
    EXPECT_EQ(FindCellAtScreenPoint(500, 336, &cell), 0);
    EXPECT_EQ(cell, 77);  // left alone
}

}  // namespace
