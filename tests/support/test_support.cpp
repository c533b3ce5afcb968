/*
 * Test helpers for files and process state: a unique temporary folder, a scoped swap of the game
 * root, whole-file reads and writes, golden-text comparison, log-line search, and stderr capture
 * with the sanitizer's warning removed. CopiedGameRoot first copies the generated data into a
 * test's own folder, then points the game root at it. ScopedGameRoot restores the earlier root and
 * its access mode when it goes.
 */
#include "support/test_support.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/path_resolver.h"

TempDir::TempDir() {
    const char* base = std::getenv("VM5_TEST_TMP");
    // A non-empty VM5_TEST_TMP replaces /tmp; the parent is created first because mkdtemp needs it
    // to exist.
    std::string parent = base && *base ? base : "/tmp";
    std::filesystem::create_directories(parent);
    std::string pattern = parent + "/vm5-test-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // mkdtemp overwrites the six X's in the writable, NUL-terminated buffer and creates that
    // folder.
    char* made = mkdtemp(buffer.data());
    if (!made) {
        ADD_FAILURE() << "cannot make a temporary folder under " << parent;
        // This fallback path lacks the "/vm5-test-" marker, so the destructor leaves the parent
        // alone.
        path_ = parent;
        return;
    }
    path_ = made;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Only paths with the marker are removed, and errors are swallowed so the destructor does not
    // throw.
    if (path_.find("/vm5-test-") != std::string::npos) std::filesystem::remove_all(path_, ignored);
}

ScopedGameRoot::ScopedGameRoot(const std::string& root)
    : previous_(GetGameRoot()), previousAccess_(IsGameRootReadOnly() ? ROOT_READ_ONLY : ROOT_READ_WRITE) {
    SetGameRoot(root);
}
ScopedGameRoot::~ScopedGameRoot() { SetGameRoot(previous_, previousAccess_); }

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    const std::streamoff size = in.tellg();
    if (size <= 0) {
        // Not a plain file of known size (a device, a pipe): byte by byte.
        in.clear();
        // The clear just before resets the state a failed tellg leaves; an empty file also comes
        // here and yields no bytes.
        in.seekg(0);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    // Shrinks to what was actually read if the file got shorter after tellg.
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

std::string ReadFileText(const std::string& path) {
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// Splits on '\n' only, so a '\r' stays in the line; "a\nb" gives {"a"}.
std::vector<std::string> ReadLogLines(const std::string& path) {
    std::vector<std::string> lines;
    std::string line;
    for (uint8_t b : ReadFileBytes(path)) {
        if (b == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line.push_back(static_cast<char>(b));
        }
    }
    return lines;
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // Failure to open is not reported; nothing is written.
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void PutFolderAt(const std::string& path) {
    // A file at the path is removed first, then the path and path/inside are made as folders.
    std::filesystem::remove(path);
    std::filesystem::create_directories(path + "/inside");
}

bool PathExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

void ExpectGoldenText(const std::string& path, const std::string& text) {
    // Regeneration writes the text and returns without comparing.
    if (std::getenv("VM5_REGENERATE_GOLDEN")) {
        std::ofstream(path, std::ios::binary) << text;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "missing golden file " << path << "; run with VM5_REGENERATE_GOLDEN=1";
    std::stringstream expected;
    expected << in.rdbuf();
    std::istringstream a(expected.str()), b(text);
    std::string la, lb;
    // getline empties its string before reading, so once one side runs out its line compares as
    // empty; a difference only in a final newline passes.
    for (int line = 1;; ++line) {
        const bool moreA = static_cast<bool>(std::getline(a, la));
        const bool moreB = static_cast<bool>(std::getline(b, lb));
        if (!moreA && !moreB) break;
        ASSERT_EQ(la, lb) << path << " line " << line;
    }
}

bool LogHasLine(const std::string& log, const std::string& head, const std::string& part) {
    size_t at = 0;
    // Each match of head is checked only up to its line end; with no '\n' left, substr takes the
    // rest and at becomes npos.
    while ((at = log.find(head, at)) != std::string::npos) {
        const size_t end = log.find('\n', at);
        if (log.substr(at, end - at).find(part) != std::string::npos) return true;
        at = end;
    }
    return false;
}

StderrCapture::StderrCapture() { testing::internal::CaptureStderr(); }

StderrCapture::~StderrCapture() {
    // An untaken capture is read and discarded so stderr is restored.
    if (active_) testing::internal::GetCapturedStderr();
}

std::string StderrCapture::Take() {
    if (!active_) return {};
    active_ = false;
    // AddressSanitizer warns once a process, on stderr, the first time a task
    // switches context; that line is the sanitizer's, not the game's.
    std::string said = testing::internal::GetCapturedStderr();
    std::string kept;
    // Each line keeps its '\n'; a last piece without one is kept as well.
    for (size_t at = 0; at < said.size();) {
        size_t end = said.find('\n', at);
        end = end == std::string::npos ? said.size() : end + 1;
        const std::string_view line(said.data() + at, end - at);
        const bool sanitizers = line.starts_with("==") && line.find("==WARNING: ASan doesn't fully support") != line.npos;
        if (!sanitizers) kept.append(line);
        at = end;
    }
    return kept;
}

// ready_ is declared before scoped_, so the copy happens before the root switches to dest, even
// when it failed.
CopiedGameRoot::CopiedGameRoot(const std::string& dest) : ready_(CopyGeneratedGameRoot(dest)), scoped_(dest) {}

std::string GeneratedGameRootPath() { return VM5_GENERATED_GAME_ROOT; }

bool CopyGeneratedGameRoot(const std::string& dest) {
    namespace fs = std::filesystem;
    const fs::path source = VM5_GENERATED_GAME_ROOT;
    std::error_code error;
    // A Data folder is what marks the generated set as present.
    if (!fs::is_directory(source / "Data", error)) {
        ADD_FAILURE() << "no generated data set in " << source << " (build the game_data target)";
        return false;
    }
    fs::create_directories(dest, error);
    for (const fs::directory_entry& entry : fs::directory_iterator(source, error)) {
        // Whatever a game once run on build/game saved there is not the test's.
        if (entry.path().filename() == "save") continue;
        // overwrite_existing lets a copy land on an earlier one in dest.
        fs::copy(entry.path(), fs::path(dest) / entry.path().filename(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
        if (error) {
            ADD_FAILURE() << "cannot copy " << entry.path() << " to " << dest << ": " << error.message();
            return false;
        }
    }
    fs::create_directories(fs::path(dest) / "save", error);
    // The result reflects only whether making the save folder failed.
    return !error;
}
