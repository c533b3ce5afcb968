#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/path_resolver.h"
#include "platform/report.h"

namespace {

std::string Reason(int error) { return error == ENOENT ? "missing" : std::strerror(error); }

bool WriteAll(int fd, const uint8_t* p, size_t n) {
    while (n > 0) {
        ssize_t r = ::write(fd, p, n);
        if (r < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

// Creates or truncates the file, writes the bytes and flushes them, or with
// `wait` false only starts them on their way to disk. 0, or the errno of the
// step that failed (`created` tells whether the file was opened at all).
int WriteAndFlush(const std::string& path, const void* data, size_t size, bool* created, bool wait = true) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    *created = fd >= 0;
    if (fd < 0) return errno;
    int error = 0;
    if (!WriteAll(fd, static_cast<const uint8_t*>(data), size))
        error = errno;
    else if (wait && fsync(fd) != 0)
        error = errno;
    else if (!wait && size > 0)
        // Only a hint: a failure to start shows when the file is flushed.
        sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
}

std::string WriteReason(bool created, int error) {
    return std::string(created ? "cannot write it: " : "cannot create it: ") + std::strerror(error);
}

}  // namespace

int SyncFolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return 0;
    const bool synced = fsync(fd) == 0;
    ::close(fd);
    return synced ? 1 : 0;
}

int WritePlainFileDurably(const std::string& path, const void* data, size_t size, std::string* why) {
    bool created = false;
    const int error = WriteAndFlush(path, data, size, &created);
    if (error == 0) return 1;
    if (why) *why = WriteReason(created, error);
    return 0;
}

int WritePlainFileStarted(const std::string& path, const void* data, size_t size, std::string* why) {
    bool created = false;
    const int error = WriteAndFlush(path, data, size, &created, false);
    if (error == 0) return 1;
    if (why) *why = WriteReason(created, error);
    return 0;
}

int FlushPlainFile(const std::string& path, std::string* why) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    int error = fd < 0 ? errno : fsync(fd) != 0 ? errno : 0;
    if (fd >= 0 && ::close(fd) != 0 && error == 0) error = errno;
    if (error == 0) return 1;
    if (why) *why = std::string(fd < 0 ? "cannot open it to flush it: " : "cannot flush it: ") + std::strerror(error);
    return 0;
}

int ReadPlainFile(const std::string& path, std::vector<uint8_t>* out, size_t maxBytes, std::string* why) {
    out->clear();
    std::string reason;
    auto fail = [&](std::string what) {
        out->clear();
        if (why) *why = std::move(what);
        return 0;
    };
    // Without O_NONBLOCK the open of a FIFO waits for a writer for ever.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(Reason(errno));
    struct stat st;
    if (fstat(fd, &st) != 0) reason = Reason(errno);
    else if (S_ISDIR(st.st_mode)) reason = "a folder, not a file";
    else if (!S_ISREG(st.st_mode)) reason = "not a regular file";
    else if (st.st_size < 0 || static_cast<uint64_t>(st.st_size) > maxBytes)
        reason = "larger than " + std::to_string(maxBytes) + " bytes";
    if (!reason.empty()) {
        ::close(fd);
        return fail(reason);
    }
    // Exactly the size the file had when opened: a file that grows while it
    // is read cannot make the read go on.
    const size_t size = static_cast<size_t>(st.st_size);
    out->resize(size);
    size_t done = 0;
    while (done < size) {
        ssize_t r = ::read(fd, out->data() + done, size - done);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            reason = Reason(errno);
            break;
        }
        if (r == 0) {
            reason = "shorter than its size (changed while read)";
            break;
        }
        done += static_cast<size_t>(r);
    }
    ::close(fd);
    return reason.empty() ? 1 : fail(reason);
}

int ReadWholeFile(std::string_view gamePath, std::vector<uint8_t>* out, size_t maxBytes, std::string* why) {
    return ReadPlainFile(ResolveGamePath(gamePath), out, maxBytes, why);
}

int WriteFileAtomically(std::string_view gamePath, const void* data, size_t size, std::string* why) {
    auto fail = [&](const char* step, int error) {
        if (why) *why = std::string(step) + ": " + std::strerror(error);
        return 0;
    };
    std::string target = ResolveGamePathForWrite(gamePath);
    if (target.empty()) return fail("cannot make its folder", errno);
    std::string temp = target + ".tmp";
    bool created = false;
    const int error = WriteAndFlush(temp, data, size, &created);
    if (!created) return fail("cannot create the temporary file", error);
    if (error == 0 && ::rename(temp.c_str(), target.c_str()) != 0) {
        int renameError = errno;
        ::unlink(temp.c_str());
        return fail("cannot put it in place", renameError);
    }
    if (error != 0) {
        ::unlink(temp.c_str());
        return fail("cannot write it", error);
    }
    SyncFolderOf(target);
    return 1;
}

int WriteFileOrReport(std::string_view gamePath, const void* data, size_t size) {
    std::string why;
    if (WriteFileAtomically(gamePath, data, size, &why)) return 1;
    ReportOnce("cannot save " + ResolveGamePath(gamePath) + " (" + why + "); the file on disk stays as it was");
    return 0;
}

int KeepDamagedFileAside(std::string_view gamePath) {
    std::string path = ResolveGamePath(gamePath);
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return 1;
    std::string aside = path + ".bad";
    if (IsGameRootReadOnly()) errno = EROFS;
    if (IsGameRootReadOnly() || ::rename(path.c_str(), aside.c_str()) != 0) {
        ReportOnce("cannot move the unreadable " + path + " aside (" + std::strerror(errno) +
                   "); it is not written over");
        return 0;
    }
    SyncFolderOf(path);
    ReportOnce("kept the unreadable " + path + " as " + aside);
    return 1;
}

int GameFileExists(std::string_view gamePath) {
    struct stat st;
    std::string path = ResolveGamePath(gamePath);
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? 1 : 0;
}

FileStamp GameFileStamp(std::string_view gamePath) {
    FileStamp stamp;
    struct stat st;
    if (stat(ResolveGamePath(gamePath).c_str(), &st) != 0) return stamp;
    stamp.exists = true;
    stamp.size = st.st_size;
    stamp.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return stamp;
}
