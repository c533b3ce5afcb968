#include "ui/menu_keys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "menu_fixture.h"
#include "ui/menu_choice.h"

namespace {

TEST(MenuKeySetTest, AddMenuKeyAppendsOnceAndKeepsTheTerminatorInsideTheBuffer) {
    char keys[kMenuKeySetSize] = "129";
    EXPECT_EQ(AddMenuKey(keys, 3, sizeof keys), 1);
    EXPECT_STREQ(keys, "1293");
    EXPECT_EQ(AddMenuKey(keys, 9, sizeof keys), 0);  // present: unchanged
    EXPECT_STREQ(keys, "1293");
    EXPECT_EQ(AddMenuKey(keys, kMenuKeyDigitNext, sizeof keys), 1);
    EXPECT_EQ(AddMenuKey(keys, 253, sizeof keys), 1);  // the byte value of -3
    EXPECT_STREQ(keys, "1293+-");
    EXPECT_EQ(AddMenuKey(keys, 251, sizeof keys), 0);  // '+' again

    // A full buffer answers 1 and adds nothing; the last byte stays the
    // terminator, so the set never runs past its buffer.
    char small[5] = "1234";
    EXPECT_EQ(AddMenuKey(small, 9, sizeof small), 1);
    EXPECT_STREQ(small, "1234");
    char tight[5] = {'1', '2', '3', '\0', 'x'};
    EXPECT_EQ(AddMenuKey(tight, 9, sizeof tight), 1);
    EXPECT_STREQ(tight, "1239");
    EXPECT_EQ(tight[4], '\0');
}

TEST(MenuKeySetTest, RemoveMenuKeyClosesTheGapAndAnswersThePosition) {
    const struct {
        const char* before;
        int n;
        int position;
        const char* after;
    } cases[] = {
        {"12349", 3, 2, "1249"},
        {"12349", 9, 4, "1234"},
        {"12349", 1, 0, "2349"},   // position 0 reads like an absent key, but goes
        {"12349", 7, 0, "12349"},  // absent
        {"12+-9", kMenuKeyDigitNext, 2, "12-9"},
        {"1212", 2, 1, "112"},     // the first occurrence only
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " - " + std::to_string(c.n));
        char keys[kMenuKeySetSize] = {};
        std::strcpy(keys, c.before);
        EXPECT_EQ(RemoveMenuKey(keys, c.n, sizeof keys), c.position);
        EXPECT_STREQ(keys, c.after);
    }

    // A full twelve-key set: the last byte ends up the terminator.
    char full[kMenuKeySetSize] = "0123456789+-";
    EXPECT_EQ(RemoveMenuKey(full, 0, sizeof full), 0);
    EXPECT_STREQ(full, "123456789+-");
    // A 0xFF byte ends the set like a terminator.
    char marked[8] = {'1', '2', '3', static_cast<char>(0xFF), '7', '\0', '\0', '\0'};
    EXPECT_EQ(RemoveMenuKey(marked, 3, sizeof marked), 2);
    EXPECT_STREQ(marked, "12");
}

TEST(MenuKeySetTest, FilterMenuKeysKeepsOrderAndHoldsTheLargestSet) {
    EXPECT_STREQ(FilterMenuKeys("12349", "942", '='), "249");
    EXPECT_STREQ(FilterMenuKeys("12349", "942", '!'), "13");
    EXPECT_STREQ(FilterMenuKeys("12349", "", '='), "");
    EXPECT_STREQ(FilterMenuKeys("12349", nullptr, '!'), "12349");
    EXPECT_STREQ(FilterMenuKeys("12349", "1", '?'), "");  // no such mode

    // Twelve keys and the terminator fit the shared buffer.
    const char* all = "0123456789+-";
    char* result = FilterMenuKeys(all, all, '=');
    EXPECT_STREQ(result, all);
    EXPECT_STREQ(FilterMenuKeys(all, "", '!'), all);
    // Each call starts from an empty buffer.
    EXPECT_STREQ(FilterMenuKeys("12", "2", '='), "2");
    EXPECT_EQ(result[1], '\0');
}

// The physical keys behind each menu key code.
class MenuKeyCodeTest : public MenuTest {};

TEST_F(MenuKeyCodeTest, CodesReadTheirKeypadAndMainKeyboardKeys) {
    // The slots read the keypad, the letter keypad and the main-row digit
    // their key caps show.
    const struct {
        int code;
        int keys[3];
        bool holds;
    } cases[] = {
        {0, {96, 77, 48}, true},   {1, {97, 74, 49}, true},  {2, {98, 75, 50}, true},  {3, {99, 76, 51}, true},
        {4, {100, 85, 52}, true},  {5, {101, 73, 53}, true}, {6, {102, 79, 54}, true}, {7, {103, 55, 0}, true},
        {8, {104, 56, 0}, true},   {9, {105, 57, 0}, true},  {10, {13, 0, 0}, true},   {11, {40, 0, 0}, true},
        {12, {38, 0, 0}, true},    {13, {37, 0, 0}, false},  {14, {39, 0, 0}, false},  {15, {8, 0, 0}, false},
        {16, {46, 0, 0}, false},   {17, {32, 0, 0}, false},  {18, {107, 187, 0}, true}, {19, {109, 189, 0}, true},
    };
    for (const auto& c : cases) {
        for (int vk : c.keys) {
            if (vk == 0) continue;
            SCOPED_TRACE(testing::Message() << "code " << c.code << ", key " << vk);
            Hold({vk});
            EXPECT_EQ(IsMenuKeyHeld(c.code), c.holds);
            EXPECT_FALSE(IsMenuKeyReleased(c.code));
            Release({});
            Idle();
            Release({vk});
            EXPECT_TRUE(IsMenuKeyReleased(c.code));
            EXPECT_FALSE(IsMenuKeyHeld(c.code));
            // No other code answers for it.
            for (int other = 0; other < kMenuKeyCodeCount; ++other) {
                if (other == c.code) continue;
                EXPECT_FALSE(IsMenuKeyReleased(other)) << "code " << other;
            }
        }
    }
    Hold({kVkLeftButton});
    EXPECT_TRUE(IsMenuKeyHeld(MENU_KEY_ENTER));  // held Enter counts the left button
    Release({kVkLeftButton});
    EXPECT_FALSE(IsMenuKeyReleased(MENU_KEY_ENTER));  // released Enter does not
    Release({96});
    EXPECT_FALSE(IsMenuKeyReleased(20));
    EXPECT_FALSE(IsMenuKeyReleased(-1));
    Hold({96});
    EXPECT_FALSE(IsMenuKeyHeld(20));
}

TEST_F(MenuKeyCodeTest, ConfirmInputFollowsTheControlOption) {
    const struct {
        int mode;
        std::set<int> released;
        int anyKey;
        bool confirms;
    } cases[] = {
        {INPUT_KEYS, {kVkEnter}, 0, true},
        {INPUT_KEYS, {kVkLeftButton}, 0, false},
        {INPUT_KEYS, {32}, 0, false},        // Space only with any key
        {INPUT_KEYS, {32}, 1, true},
        {INPUT_KEYS, {96}, 1, true},         // keypad 0
        {INPUT_KEYS, {27}, 1, false},        // Escape is no menu key
        {INPUT_KEYS_MOUSE, {kVkEnter}, 0, true},
        {INPUT_KEYS_MOUSE, {kVkLeftButton}, 0, true},
        {INPUT_KEYS_MOUSE, {39}, 1, true},   // Right
        {INPUT_KEYS_MOUSE, {kVkRightButton}, 1, false},
        {INPUT_MOUSE, {kVkLeftButton}, 0, true},
        {INPUT_MOUSE, {kVkEnter}, 1, false},
        {INPUT_MOUSE, {kVkRightButton}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", key " << *c.released.begin() << ", any "
                                        << c.anyKey);
        SetMode(c.mode);
        Release(c.released);
        EXPECT_EQ(IsConfirmInput(c.anyKey), c.confirms);
        Hold(c.released);  // held is not yet a confirmation
        EXPECT_FALSE(IsConfirmInput(c.anyKey));
        Idle();
    }
}

TEST_F(MenuKeyCodeTest, WithoutAnInputManagerNothingIsReleasedOrHeld) {
    Hold({96, kVkLeftButton});
    PublishInputManager(nullptr);
    SetMode(INPUT_KEYS_MOUSE);
    EXPECT_FALSE(IsMenuKeyHeld(0));
    EXPECT_FALSE(IsMenuKeyReleased(0));
    EXPECT_FALSE(IsConfirmInput(1));
    EXPECT_EQ(DecodeMenuChoice("0129", MENU_SLOT_0, 0, 0), MENU_NONE);
}

}  // namespace
