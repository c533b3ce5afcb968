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
// WritePlainFileDurably in two halves, for files that are flushed together:
// WritePlainFileStarted writes the bytes and starts them on their way to
// disk without waiting; FlushPlainFile waits until the file's bytes are on
// disk. Written one after the other and then flushed, many files cost the
// disk far fewer round trips than each written and flushed in turn. A file
// is durable only once FlushPlainFile has returned 1.
int WritePlainFileStarted(const std::string& path, const void* data, size_t size, std::string* why = nullptr);
int FlushPlainFile(const std::string& path, std::string* why = nullptr);

// A file the game could not read is never silently replaced: before the
// first write over it, it is renamed to its name + ".bad" (replacing an
// older ".bad" of that name), and that is said on standard error. 1 when it
// was moved or nothing is there; 0 when it could not be moved (said too).
int KeepDamagedFileAside(std::string_view gamePath);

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
