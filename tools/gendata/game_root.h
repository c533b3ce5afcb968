// The game root the game runs on, generated from nothing but this code: the
// folders the game reads and writes, and every data file whose reader
// exists.
#pragma once

#include <string>

// The folders of a game root: data, sounds, the picture folders, saves.
extern const char* const kGameRootFolders[];
extern const int kGameRootFolderCount;

// Writes a complete game root into `root` (created when missing). False with
// a message in *error when something cannot be written.
bool GenerateGameRoot(const std::string& root, std::string* error);
