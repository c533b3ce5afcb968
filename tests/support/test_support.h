// Small helpers shared by the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/path_resolver.h"

// A fresh folder for one test, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Makes the game root point at a temporary folder for the life of the object
// and puts it back afterwards.
class ScopedGameRoot {
public:
    explicit ScopedGameRoot(const std::string& root);
    ~ScopedGameRoot();

private:
    std::string previous_;
    GameRootAccess previousAccess_;
};

// Copies the data set the build generated (build/game) into `dest`, with an
// empty save folder: a game root of its own for a test that runs the game,
// without generating the whole set again (slow under the sanitizers).
// False when the generated set is missing or cannot be copied.
bool CopyGeneratedGameRoot(const std::string& dest);
// Where that generated set is, to read it without a copy.
std::string GeneratedGameRootPath();

// Such a copy in `dest`, the game root for the life of the object: for a
// test that runs the game and lets it write (saves, the chronicle).
class CopiedGameRoot {
public:
    explicit CopiedGameRoot(const std::string& dest);
    // False (with the failure added to the test) when the copy failed.
    bool Ready() const { return ready_; }

private:
    bool ready_;
    ScopedGameRoot scoped_;
};

std::vector<uint8_t> ReadFileBytes(const std::string& path);
// The file's bytes as a string (empty when it cannot be read).
std::string ReadFileText(const std::string& path);
// The lines of a text log, each without its line end; a last line without
// one is still being written and is left out.
std::vector<std::string> ReadLogLines(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
bool PathExists(const std::string& path);
// A folder (holding a folder "inside") where the file at `path` was: how a
// save file looks that a folder took the place of.
void PutFolderAt(const std::string& path);

// Compares `text` with the golden file at `path` line by line, the first
// line that differs named in the failure; with VM5_REGENERATE_GOLDEN set in
// the environment it writes the file instead (review the change before
// committing it).
void ExpectGoldenText(const std::string& path, const std::string& text);

// Whether the text log holds a line whose text from `head` on (the part
// after the frame number, "top bar: " …) holds `part`.
bool LogHasLine(const std::string& log, const std::string& head, const std::string& part);

// Captures what the code under test says on standard error, for as long as
// the object lives (an ASSERT that leaves the test early ends it too).
class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;
    // Everything said since the capture began; the capture ends.
    std::string Take();

private:
    bool active_ = true;
};
