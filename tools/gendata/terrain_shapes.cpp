/*
 * Turns a tile number into the booleans of its shape by reading one fixed table per tile set: two
 * letter strings for the sea tiles, and a 3 x 3 pattern for the dungeon edge tiles. An
 * out-of-range number falls back to one fixed entry instead of failing. Each call stands alone and
 * shares no state.
 */
#include "gendata/terrain_shapes.h"

#include <cstring>

namespace art {

SeaShape SeaShapeOf(int offset) {
    // Edges (U L R D) and corners (ul ur dl dr) of each tile of the set.
    static const char* const kSet[47][2] = {
        {"ULRD", "abc"}, {"ULR", "ab"},  {"ULRD", "abd"}, {"ULRD", "ab"},  {"ULRD", "ac"},  {"ULD", "ac"},
        {"URD", "bd"},   {"ULRD", "cd"}, {"ULRD", "bd"},  {"ULRD", "acd"}, {"LRD", "cd"},   {"ULRD", "bcd"},
        {"ULRD", "d"},   {"ULRD", "c"},  {"RD", "d"},     {"LD", "c"},     {"", ""},        {"ULRD", "b"},
        {"ULRD", "a"},   {"UR", "b"},    {"UL", "a"},     {"D", ""},       {"URD", "b"},    {"ULD", "a"},
        {"RD", ""},      {"LD", ""},     {"UD", ""},      {"URD", "d"},    {"ULD", "c"},    {"UR", ""},
        {"UL", ""},      {"U", ""},      {"LRD", "c"},    {"LRD", "d"},    {"R", ""},       {"LR", ""},
        {"L", ""},       {"ULR", "a"},   {"ULR", "b"},    {"ULRD", "abcd"}, {"ULRD", ""},   {"ULRD", "ad"},
        {"ULRD", "bc"},  {"LRD", ""},    {"ULD", ""},     {"ULR", ""},     {"URD", ""},
    };
    // Entry 39 is {"ULRD", "abcd"}, so any offset outside 0-46 comes back as sea on every edge and
    // every corner.
    if (offset < 0 || offset >= 47) offset = 39;
    const char* e = kSet[offset][0];
    const char* c = kSet[offset][1];
    auto has = [](const char* s, char ch) { return std::strchr(s, ch) != nullptr; };
    // Only whether a letter is present matters, not where it stands in the string; the letters a,
    // b, c and d fill ul, ur, dl and dr in that order.
    return {has(e, 'U'), has(e, 'L'), has(e, 'R'), has(e, 'D'), has(c, 'a'), has(c, 'b'), has(c, 'c'), has(c, 'd')};
}

EdgeShape EdgeShapeOf(int tile) {
    // The 3 x 3 pattern of each edge tile, top row first: '#' solid, '.'
    // open, '?' either (the tiling's own table).
    static const char* const kPatterns[47] = {
        "?#?#..?..", "#.#......", "?#?..#..?", "?#?#..?.#", "#.#...?#?", "?#?..##.?", "?#?#.#?.?", "?#?#..?#?",
        "?#?...?#?", "?#?..#?#?", "?..#..?..", "..?..#..?", ".........", "#.....#..", "#.#...#.#", "..#.....#",
        "#.?..##.?", "?#?#.#?#?", "?.##..?.#", "?.?#.#?.?", "?#?......", "#........", "..#......", "........#",
        "......#..", "?..#..?#?", "......#.#", "..?..#?#?", "?.##..?#?", "?#?...#.#", "#.?..#?#?", "?.?#.#?#?",
        "......?#?", "#.#...#..", "#.#.....#", "..#...#.#", "#.....#.#", "?.##..?..", "?..#..?.#", "#.?..#..?",
        "..?..##.?", "?#?...#..", "?#?.....#", "#.....?#?", "..#...?#?", "#.......#", "..#...#..",
    };
    // Tile 14 is pattern 12, ".........", so a tile number outside 2-48 comes back with no solid
    // side and no solid corner.
    if (tile < 2 || tile > 48) tile = 14;
    const char* p = kPatterns[tile - 2];
    // Indices 1, 3, 5 and 7 of the row-major pattern are the middles of the top, left, right and
    // bottom rows. A '?' counts as not solid.
    const bool n = p[1] == '#', w = p[3] == '#', e = p[5] == '#', s = p[7] == '#';
    // A corner counts only when its cell is '#' and both sides beside it are open. For example,
    // "#.#......" gives nw and ne with no side solid, while "?#?#..?.#" gives north, west and se
    // only.
    return {n, w, e, s, p[0] == '#' && !n && !w, p[2] == '#' && !n && !e, p[6] == '#' && !s && !w,
            p[8] == '#' && !s && !e};
}

}  // namespace art
