// The encyclopedia ("キャラクター図鑑"): the characters of Zukan.dat the
// player has met in any game, 19 to a page, and for the chosen one its
// family, where it is found, its subordinate characters, its spells, five
// lines of description, a portrait and, where one exists, its portrait
// movie, played again 120 frames after it ends. It reads the records and
// the seen bits and changes nothing.
#pragma once

#include <string>

// Starts the screen as a task; *runningFlag is set now and cleared when the
// screen has closed (back). Only while the title runs.
void StartEncyclopediaScreen(int* runningFlag);

// The portrait movie of an encyclopedia number: ".\GRAPHIC\MOVE\endcNNN.avi".
std::string EncyclopediaMoviePath(int number);
// Whether the number has a portrait movie to play: it has a portrait, or is
// one of the numbers whose movie stands without one.
bool HasEncyclopediaMovie(int number);
