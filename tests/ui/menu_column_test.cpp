// The column builder of menu layouts against columns written out slot by
// slot, as the screens place them.
#include <gtest/gtest.h>

#include <string>

#include "ui/menu_widgets.h"

namespace {

// "0:(-1,-1) 1:(450,122) …", so that a failure names the slot.
std::string Describe(const MenuLayout& layout) {
    std::string text;
    for (int n = 0; n < kMenuSlotCount; ++n)
        text += std::to_string(n) + ":(" + std::to_string(layout.pos[n].x) + "," + std::to_string(layout.pos[n].y) + ") ";
    return text;
}

TEST(MenuColumn, BuildsTheScreensColumnsSlotForSlot) {
    constexpr MenuPos kNone = {-1, -1};
    const struct {
        const char* what;
        MenuLayout built;
        MenuLayout expected;
    } cases[] = {
        // The camp menu: slots 1-8 at x 450 from y 122 down by 32, slot 9
        // at (450, 410), no slot 0.
        {"camp menu",
         MenuColumn("123456789"),
         {{kNone, {450, 122}, {450, 154}, {450, 186}, {450, 218}, {450, 250}, {450, 282}, {450, 314}, {450, 346},
           {450, 410}}}},
        // The dismissal's members 2-5: the column starts with the first key
        // named, at (402, 154); "取消" at (450, 410).
        {"dismissal members",
         MenuColumn("23459", {.x = 402, .firstY = 154}),
         {{kNone, kNone, {402, 154}, {402, 186}, {402, 218}, {402, 250}, kNone, kNone, kNone, {450, 410}}}},
        // The arms slot menu: slots 1-7 at (56, 122 + 32 × (slot − 1)),
        // "最強装備" at (450, 346), "装備解除" at (450, 378), "戻る" at (450, 410).
        {"arms slots",
         MenuColumn("12345679", {.x = 56}).With(8, {450, 346}).With(0, {450, 378}),
         {{{450, 378}, {56, 122}, {56, 154}, {56, 186}, {56, 218}, {56, 250}, {56, 282}, {56, 314}, {450, 346},
           {450, 410}}}},
        // The command keys: the back button elsewhere than the camp's.
        {"command keys",
         MenuColumn("19", {.x = 810, .firstY = 346, .back = {810, 378}}),
         {{kNone, {810, 346}, kNone, kNone, kNone, kNone, kNone, kNone, kNone, {810, 378}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Describe(c.built), Describe(c.expected));
        EXPECT_TRUE(c.built == c.expected);
    }
}

}  // namespace
