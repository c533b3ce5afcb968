// A thin wrapper over one open file: open, read, write (flushed at once),
// seek, size and close, each answering 1 for success and 0 for failure.
// Paths are game paths, resolved by the path resolver.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

class FileHandle {
public:
    enum { MODE_READ = 0, MODE_WRITE = 1 };
    enum { SEEK_FROM_START = 0, SEEK_FROM_CURRENT = 1, SEEK_FROM_END = 2 };

    FileHandle() = default;
    ~FileHandle() { Close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    // Mode 1 writes (created when missing; emptied when truncate is non-zero);
    // any other mode reads an existing file. Closes any file already open.
    int Open(std::string_view path, int mode, int truncate);
    int Close();
    int Read(void* buffer, size_t size, int* bytesRead);
    int Write(const void* buffer, size_t size, int* bytesWritten);
    int Seek(int64_t distance, int method);
    // Size in bytes; 0 when no file is open or the size cannot be read.
    uint32_t Size();
    bool IsOpen() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};
