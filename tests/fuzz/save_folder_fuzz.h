// What the harnesses of the save folder's own files (the slot list, the
// player records and the slots' copies beside them) share: a game root of
// their own, files put and read by name in its save folder, and a good
// file patched from the input.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/codec.h"
#include "platform/path_resolver.h"

namespace save_folder_fuzz {

inline std::string& Root() {
    static std::string root;
    return root;
}

// Makes the game root (named after `harness`) with its save folder, removed
// at exit. In memory where the system has such a folder: a file made on a
// disk's file system costs far more than the reads under test.
inline void MakeRoot(const char* harness) {
    const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string folder = std::string(base) + "/vm5-" + harness + "-fuzz-XXXXXX";
    if (!mkdtemp(folder.data())) std::abort();
    Root() = folder;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(Root(), ignored);
    });
    SetGameRoot(Root());
    std::filesystem::create_directories(Root() + "/save");
}

inline std::string OnDisk(const std::string& name) { return Root() + "/save/" + name; }

inline void Put(const std::string& name, const uint8_t* bytes, size_t size) {
    FILE* file = std::fopen(OnDisk(name).c_str(), "wb");
    if (!file) std::abort();
    if (size && std::fwrite(bytes, 1, size, file) != size) std::abort();
    std::fclose(file);
}

inline std::vector<uint8_t> Get(const std::string& name) {
    std::vector<uint8_t> bytes;
    if (FILE* file = std::fopen(OnDisk(name).c_str(), "rb")) {
        uint8_t buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(file);
    }
    return bytes;
}

// The bytes with their last four made the CRC-32 of the others, as a file
// that proves itself whole ends: patches sealed so, a copy's fields are
// fuzzed behind its checksum.
inline std::vector<uint8_t> Resealed(std::vector<uint8_t> bytes) {
    if (bytes.size() < 4) return bytes;
    const size_t body = bytes.size() - 4;
    const uint32_t crc = Crc32(std::span<const uint8_t>(bytes.data(), body));
    for (int i = 0; i < 4; ++i) bytes[body + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (8 * i));
    return bytes;
}

// Patches (a two-byte offset and a byte each) over a good file.
inline std::vector<uint8_t> Patched(const std::vector<uint8_t>& good, const std::vector<uint8_t>& patches) {
    std::vector<uint8_t> bytes = good;
    for (size_t i = 0; i + 2 < patches.size(); i += 3)
        bytes[(patches[i] | patches[i + 1] << 8) % bytes.size()] = patches[i + 2];
    return bytes;
}

}  // namespace save_folder_fuzz
