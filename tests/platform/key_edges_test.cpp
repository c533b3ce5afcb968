#include "platform/key_edges.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdl/sdl_backend.h"

namespace {

// The edges as text: "+13" a down of key 13, "-13" an up.
std::string Taken(KeyEdgeQueue* queue) {
    std::vector<KeyEdge> edges;
    queue->Take(&edges);
    std::string out;
    for (const KeyEdge& e : edges) out += (out.empty() ? "" : " ") + std::string(e.down ? "+" : "-") + std::to_string(e.virtualKey);
    return out;
}

// The window's key events become edges of the game's keys: a scancode
// stands for the virtual keys of its place, both Enter keys are one key
// that is down while either is, and the platform's repeat is no new press.
TEST(KeyEdgeQueue, PhysicalKeysBecomeEdgesOfTheGamesKeys) {
    EXPECT_EQ(VirtualKeysForScancode(SDL_SCANCODE_KP_ENTER), std::vector<int>{13});
    EXPECT_EQ(VirtualKeysForScancode(SDL_SCANCODE_5), std::vector<int>{53});
    EXPECT_EQ(VirtualKeysForScancode(SDL_SCANCODE_0), std::vector<int>{48});
    EXPECT_EQ(VirtualKeysForScancode(SDL_SCANCODE_KP_0), std::vector<int>{96});
    EXPECT_EQ(VirtualKeysForScancode(SDL_SCANCODE_SEMICOLON), std::vector<int>{187});
    EXPECT_TRUE(VirtualKeysForScancode(SDL_SCANCODE_CAPSLOCK).empty());

    KeyEdgeQueue queue;
    auto key = [&](SDL_Scancode code, bool down) { queue.OnPhysical(1000 + code, down, VirtualKeysForScancode(code)); };
    key(SDL_SCANCODE_5, true);
    key(SDL_SCANCODE_5, false);
    key(SDL_SCANCODE_5, true);
    key(SDL_SCANCODE_5, false);
    EXPECT_EQ(Taken(&queue), "+53 -53 +53 -53") << "two taps between samples stay two";
    key(SDL_SCANCODE_RETURN, true);
    key(SDL_SCANCODE_KP_ENTER, true);
    key(SDL_SCANCODE_RETURN, true);  // repeat
    key(SDL_SCANCODE_RETURN, false);
    EXPECT_EQ(Taken(&queue), "+13");
    key(SDL_SCANCODE_KP_ENTER, false);
    EXPECT_EQ(Taken(&queue), "-13");
    queue.OnPhysical(1, true, {1});
    queue.OnPhysical(1, false, {1});
    EXPECT_EQ(Taken(&queue), "+1 -1");
    // Keys held when the platform forgot them come up unheard of: their up
    // is passed on all the same.
    key(SDL_SCANCODE_K, true);
    queue.Reset();
    EXPECT_EQ(Taken(&queue), "");
    key(SDL_SCANCODE_K, false);
    EXPECT_EQ(Taken(&queue), "-75");
}

}  // namespace
