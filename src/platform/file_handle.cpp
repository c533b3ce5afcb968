/*
 * Implements FileHandle over one POSIX file descriptor kept in fd_, which is -1 whenever no file
 * is open. Open resolves the game path, using the write resolver only for MODE_WRITE, and keeps
 * the descriptor only for a regular file. Read and Write loop until the whole request is done,
 * retrying on EINTR, and every Write waits for the data to reach the disk before it returns. Size
 * reports at most UINT32_MAX.
 */
#include "platform/file_handle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>

#include "platform/path_resolver.h"

int FileHandle::Open(std::string_view path, int mode, int truncate) {
    // The old descriptor is released before anything else, so a failed Open still leaves the
    // handle closed. The result of that close is ignored.
    Close();
    // An empty result means the resolver could not give a path; fd_ is already -1 here, so the
    // handle stays closed.
    std::string resolved = mode == MODE_WRITE ? ResolveGamePathForWrite(path) : ResolveGamePath(path);
    if (resolved.empty()) return 0;
    // O_CLOEXEC keeps the descriptor out of any program this process starts.
    int flags = O_CLOEXEC;
    if (mode == MODE_WRITE)
        flags |= O_WRONLY | O_CREAT | (truncate ? O_TRUNC : 0);
    else
        flags |= O_RDONLY | O_NONBLOCK;  // a FIFO in the game's folders must not block the game
    int fd = ::open(resolved.c_str(), flags, 0666);
    if (fd < 0) return 0;
    struct stat st;
    // FIFOs and devices are refused here as well, and their descriptor is closed so fd_ stays -1.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {  // a folder is no file
        ::close(fd);
        return 0;
    }
    fd_ = fd;
    return 1;
}

int FileHandle::Close() {
    if (fd_ < 0) return 1;
    // Whatever close() answers, the descriptor is gone on Linux: keeping it
    // would only risk closing someone else's file later.
    int r = ::close(fd_);
    fd_ = -1;
    return r == 0 ? 1 : 0;
}

int FileHandle::Read(void* buffer, size_t size, int* bytesRead) {
    if (bytesRead) *bytesRead = 0;
    // The cap keeps the byte count within the int that *bytesRead can hold.
    if (fd_ < 0 || size > INT_MAX) return 0;
    size_t done = 0;
    auto* p = static_cast<char*>(buffer);
    while (done < size) {
        ssize_t r = ::read(fd_, p + done, size - done);
        if (r < 0) {
            if (errno == EINTR) continue;
            return 0;
        }
        // End of file still answers 1 with a short count, so a caller must compare *bytesRead with
        // size.
        if (r == 0) break;
        done += static_cast<size_t>(r);
    }
    if (bytesRead) *bytesRead = static_cast<int>(done);
    return 1;
}

int FileHandle::Write(const void* buffer, size_t size, int* bytesWritten) {
    if (bytesWritten) *bytesWritten = 0;
    if (fd_ < 0 || size > INT_MAX) return 0;
    size_t done = 0;
    auto* p = static_cast<const char*>(buffer);
    while (done < size) {
        ssize_t r = ::write(fd_, p + done, size - done);
        if (r < 0) {
            if (errno == EINTR) continue;
            return 0;
        }
        done += static_cast<size_t>(r);
    }
    // On a failed flush *bytesWritten stays 0, even though the bytes may already be in the file.
    if (fdatasync(fd_) != 0) return 0;
    if (bytesWritten) *bytesWritten = static_cast<int>(done);
    return 1;
}

int FileHandle::Seek(int64_t distance, int method) {
    if (fd_ < 0) return 0;
    // Any method other than 1 or 2 seeks from the start.
    int whence = method == SEEK_FROM_CURRENT ? SEEK_CUR : method == SEEK_FROM_END ? SEEK_END : SEEK_SET;
    return ::lseek(fd_, static_cast<off_t>(distance), whence) < 0 ? 0 : 1;
}

uint32_t FileHandle::Size() {
    struct stat st;
    if (fd_ < 0 || fstat(fd_, &st) != 0 || st.st_size < 0) return 0;
    // A 5 GiB file, for example, reports 4294967295.
    return st.st_size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(st.st_size);
}
