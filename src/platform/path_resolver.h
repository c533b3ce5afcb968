// One resolver for every file the game opens.
//
// The game names its files the Windows way, relative to its own folder:
// ".\Data\Chara.dat", "data\Sina01.dat", "save\vel10000c". Here they are
// resolved under the game root (--root, default the current directory),
// backslashes become slashes, "." components go, and every component is
// matched case-insensitively against what exists, so "Data" and "data" are
// one folder. Absolute paths are taken as they are (tests use them).
#pragma once

#include <string>
#include <string_view>

// A root opened for reading only (the tools, which never write into the game
// they read) resolves no path for a write: every writer then fails as it
// does with a folder that cannot be written (errno EROFS) and says so, and
// nothing under the root is made or changed.
enum GameRootAccess { ROOT_READ_WRITE, ROOT_READ_ONLY };

void SetGameRoot(std::string root, GameRootAccess access = ROOT_READ_WRITE);
const std::string& GetGameRoot();
bool IsGameRootReadOnly();

// The file-system path of a game path (components that do not exist yet are
// kept as written).
std::string ResolveGamePath(std::string_view gamePath);

// The same for a file about to be written: missing folders on the way are
// created. Returns an empty string when a folder cannot be created or the
// root is read-only (errno then says why).
std::string ResolveGamePathForWrite(std::string_view gamePath);

// The same matching for a Windows-style relative path under a folder of the
// file system other than the game root (the folder is taken as it is
// written; only the relative components are matched).
std::string ResolvePathUnder(std::string folder, std::string_view relative);
