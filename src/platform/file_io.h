// Whole-file reads and crash-safe whole-file writes over game paths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Reads the whole file into `out`. 0 when it is missing, unreadable, not a
// regular file or larger than `maxBytes` (`out` is then empty, and `why`,
// when given, says which in a few words: "missing", "a folder, not a file",
// "larger than 65536 bytes", or the system's reason).
int ReadWholeFile(std::string_view gamePath, std::vector<uint8_t>* out, size_t maxBytes = 64u << 20,
                  std::string* why = nullptr);

// The same for a plain file-system path, such as a file named on the command
// line. Only regular files are read, and the open never blocks: a FIFO, a
// device or a folder is refused at once, never read without end.
int ReadPlainFile(const std::string& path, std::vector<uint8_t>* out, size_t maxBytes, std::string* why = nullptr);

// Writes the bytes so that a crash or power cut at any moment leaves either
// the old file or the new one, never a torn one: the bytes go to a temporary
// file beside the target, which is flushed and then renamed over it, and the
// folder is flushed so the rename itself is durable. Missing folders are
// created. 0 on any failure (the old file is then untouched; `why`, when
// given, holds the reason).
int WriteFileAtomically(std::string_view gamePath, const void* data, size_t size, std::string* why = nullptr);
inline int WriteFileAtomically(std::string_view gamePath, const std::vector<uint8_t>& bytes,
                               std::string* why = nullptr) {
    return WriteFileAtomically(gamePath, bytes.data(), bytes.size(), why);
}

// WriteFileAtomically for the player's own data (saves, system data): a
// failure is said on standard error with the file and the reason, once per
// run, and the game goes on.
int WriteFileOrReport(std::string_view gamePath, const void* data, size_t size);
inline int WriteFileOrReport(std::string_view gamePath, const std::vector<uint8_t>& bytes) {
    return WriteFileOrReport(gamePath, bytes.data(), bytes.size());
}

// The steps of WriteFileAtomically, for callers that replace several files
// together. WritePlainFileDurably creates or truncates the file at a plain
// file-system path, writes the bytes and flushes them to disk (no rename);
// 0 on failure, with the reason in `why`. SyncFolderOf flushes the folder
// holding `path`, so that a rename or removal in it survives a power cut; 0
// when it cannot.
int WritePlainFileDurably(const std::string& path, const void* data, size_t size, std::string* why = nullptr);
int SyncFolderOf(const std::string& path);
// For many files flushed together: WritePlainFile creates or truncates the
// file and writes the bytes without waiting for the disk; FlushFilesTogether
// then issues every file's flush at once and waits for them all: one wait
// for the disk instead of one round trip per file, and, unlike a flush of
// the whole file system, no wait for what other programs wrote. A file is
// durable only once that flush has returned 1; on failure `why` names the
// first file that could not be flushed.
int WritePlainFile(const std::string& path, const void* data, size_t size, std::string* why = nullptr);
int FlushFilesTogether(const std::vector<std::string>& paths, std::string* why = nullptr);

// The flushes to disk this process has asked for through these functions
// (each file's or folder's flush counts one) and the times it waited for
// them (flushes issued together count one).
uint64_t FlushCount();
uint64_t FlushWaitCount();

// A file the game could not read is never silently replaced: before the
// first write over it, it is renamed to the first of its name + ".bad",
// ".bad2" … ".bad<kDamagedAsideNames>" that nothing stands at (a file kept
// before is never replaced), and that is said on standard error with the
// name it took. 1 when it was moved or nothing is there; 0 when it could not
// be moved, or every name is taken (said too).
inline constexpr int kDamagedAsideNames = 99;
std::string DamagedAsideName(const std::string& path, int n);  // n 1 to kDamagedAsideNames
int KeepDamagedFileAside(std::string_view gamePath);
// The same without a word, for a caller that says it in a line of its own:
// `aside` gets the path on disk the file took (empty when nothing was
// there), `why` why it could not be moved.
int MoveDamagedFileAside(std::string_view gamePath, std::string* aside, std::string* why);

// 1 when the game path names an existing regular file.
int GameFileExists(std::string_view gamePath);

// What tells one version of a file from another without reading it.
struct FileStamp {
    bool exists = false;
    int64_t size = 0;
    int64_t modifiedNs = 0;
    bool operator==(const FileStamp&) const = default;
};
FileStamp GameFileStamp(std::string_view gamePath);
