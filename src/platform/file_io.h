// Whole-file reads and crash-safe whole-file writes over game paths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Reads the whole file into `out`. 0 when it is missing, unreadable, not a
// regular file or larger than `maxBytes` (`out` is then empty).
int ReadWholeFile(std::string_view gamePath, std::vector<uint8_t>* out, size_t maxBytes = 64u << 20);

// Writes the bytes so that a crash or power cut at any moment leaves either
// the old file or the new one, never a torn one: the bytes go to a temporary
// file beside the target, which is flushed and then renamed over it, and the
// folder is flushed so the rename itself is durable. Missing folders are
// created. 0 on any failure (the old file is then untouched).
int WriteFileAtomically(std::string_view gamePath, const void* data, size_t size);
inline int WriteFileAtomically(std::string_view gamePath, const std::vector<uint8_t>& bytes) {
    return WriteFileAtomically(gamePath, bytes.data(), bytes.size());
}

// 1 when the game path names an existing regular file.
int GameFileExists(std::string_view gamePath);
