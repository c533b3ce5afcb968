#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/input_manager.h"
#include "platform/sdl/sdl_backend.h"

namespace {

TEST(SdlKeyMap, KeysGoByPositionAndTheKeypadNeverTurnsIntoArrows) {
    const struct {
        int virtualKey;
        std::vector<int> scancodes;
    } cases[] = {
        {104, {SDL_SCANCODE_KP_8}},  // keypad 8, whatever NumLock says
        {38, {SDL_SCANCODE_UP}},
        {96, {SDL_SCANCODE_KP_0}},
        {48, {SDL_SCANCODE_0}},
        {49, {SDL_SCANCODE_1}},
        {13, {SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER}},
        {187, {SDL_SCANCODE_EQUALS, SDL_SCANCODE_SEMICOLON}},
        {189, {SDL_SCANCODE_MINUS}},
        {107, {SDL_SCANCODE_KP_PLUS}},
        {16, {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT}},
        {65, {SDL_SCANCODE_A}},
        {90, {SDL_SCANCODE_Z}},
        {123, {SDL_SCANCODE_F12}},
        {91, {}},  // not one of the game's keys
    };
    for (const auto& c : cases) EXPECT_EQ(ScancodesForVirtualKey(c.virtualKey), c.scancodes) << c.virtualKey;
    // Every key of the game's table has a physical key, except the mouse buttons.
    for (int key : kGameKeys) {
        if (key == 1 || key == 2 || key == 4) continue;
        EXPECT_FALSE(ScancodesForVirtualKey(key).empty()) << key;
    }
}

}  // namespace
