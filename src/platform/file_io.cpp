/*
 * Reads and writes whole files through raw descriptors, keeping counts of the flushes it issues.
 * WriteAndFlush is the shared step behind the plain, durable and atomic writes: it truncates,
 * writes all bytes, optionally fsyncs, and reports the first errno. WriteFileAtomically writes
 * target + ".tmp", renames it over the target and then flushes the folder. FlushFilesTogether
 * spreads one fsync per file over at most eight threads and counts them as one wait. The
 * damaged-file functions rename an unreadable file to the first free ".bad" name before it can be
 * written over.
 */
#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <atomic>
#include <string>
#include <system_error>
#include <thread>

#include "platform/path_resolver.h"
#include "platform/report.h"

namespace {

// ENOENT becomes the short word "missing"; any other error takes the system's text.
std::string Reason(int error) { return error == ENOENT ? "missing" : std::strerror(error); }

// write may accept fewer bytes than asked, so this loops. On false, errno still holds the failed
// write's error.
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

// The flushes this process asked the system for, and its waits for them.
std::atomic<uint64_t> gFlushCount{0};
uint64_t gFlushWaitCount = 0;

// Each call counts one flush and one wait.
int Flush(int fd) {
    ++gFlushCount;
    ++gFlushWaitCount;
    return fsync(fd);
}

// Creates or truncates the file, writes the bytes and, with `flush`, waits
// until they are on disk. 0, or the errno of the step that failed
// (`created` tells whether the file was opened at all).
int WriteAndFlush(const std::string& path, const void* data, size_t size, bool* created, bool flush = true) {
    // O_TRUNC empties an existing file before the write, so a failure after this point leaves a
    // short file at path.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    *created = fd >= 0;
    if (fd < 0) return errno;
    int error = 0;
    if (!WriteAll(fd, static_cast<const uint8_t*>(data), size))
        error = errno;
    else if (flush && Flush(fd) != 0)
        error = errno;
    // A close error is kept only when no earlier step failed, so the first failing step's errno is
    // the one returned.
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
}

std::string WriteReason(bool created, int error) {
    return std::string(created ? "cannot write it: " : "cannot create it: ") + std::strerror(error);
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    // For example, "a/b.sav" gives "a", "/x" gives "/", and "x" gives ".".
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

uint64_t FlushCount() { return gFlushCount; }
uint64_t FlushWaitCount() { return gFlushWaitCount; }

int SyncFolderOf(const std::string& path) {
    int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return 0;
    const bool synced = Flush(fd) == 0;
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

int WritePlainFile(const std::string& path, const void* data, size_t size, std::string* why) {
    bool created = false;
    const int error = WriteAndFlush(path, data, size, &created, false);
    if (error == 0) return 1;
    if (why) *why = WriteReason(created, error);
    return 0;
}

// The threads that flush a set of files together, this one included.
constexpr size_t kFlushThreads = 8;

int FlushFilesTogether(const std::vector<std::string>& paths, std::string* why) {
    struct Outcome {
        bool opened = false;
        int error = 0;
    };
    std::vector<Outcome> outcomes(paths.size());
    // Each index is handed out once, so each Outcome is written by exactly one thread.
    auto flushOne = [&paths, &outcomes](size_t i) {
        const int fd = ::open(paths[i].c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        outcomes[i].opened = fd >= 0;
        if (fd < 0) {
            outcomes[i].error = errno;
            return;
        }
        ++gFlushCount;
        int error = fsync(fd) != 0 ? errno : 0;
        if (::close(fd) != 0 && error == 0) error = errno;
        outcomes[i].error = error;
    };
    // The whole set counts as a single wait, however many files it holds.
    ++gFlushWaitCount;
    // A few threads take the files in turn: the flushes are all under way
    // at once without a thread for each file.
    std::atomic<size_t> nextFile{0};
    auto worker = [&] {
        // The atomic post-increment hands each index to one thread only. A thread stops once the
        // index it draws is past the end.
        for (size_t i = nextFile++; i < paths.size(); i = nextFile++) flushOne(i);
    };
    std::vector<std::thread> threads;
    // With 3 paths this makes 2 helpers plus the calling thread, and with 20 paths 7 helpers. With
    // no paths it makes none, and worker() returns at once.
    const size_t helpers = std::min<size_t>(paths.size(), kFlushThreads) - (paths.empty() ? 0 : 1);
    threads.reserve(helpers);
    for (size_t t = 0; t < helpers; ++t) {
        try {
            threads.emplace_back(worker);
        } catch (const std::system_error&) {
            break;  // no thread to spare: the others and this one share the files
        }
    }
    worker();
    // All threads are joined before outcomes is read, because the workers write it by reference.
    for (std::thread& t : threads) t.join();
    // The file reported is the first failure in the order of paths, not the first to fail in time.
    for (size_t i = 0; i < paths.size(); ++i) {
        const Outcome& outcome = outcomes[i];
        if (outcome.error == 0) continue;
        if (why)
            *why = paths[i] + (outcome.opened ? ": cannot flush it: " : ": cannot open it to flush it: ") +
                   std::strerror(outcome.error);
        return 0;
    }
    return 1;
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
    // For example, with maxBytes 65536 a 70000-byte file is refused with "larger than 65536
    // bytes".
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
        // A zero read before size bytes means the file shrank after the fstat.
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
    // The reason shown is whatever errno the resolver's failing step left behind.
    if (target.empty()) return fail("cannot make its folder", errno);
    // The temporary file sits in the target's folder so that the rename stays within one file
    // system.
    std::string temp = target + ".tmp";
    bool created = false;
    const int error = WriteAndFlush(temp, data, size, &created);
    // Without a temporary file there is nothing to remove.
    if (!created) return fail("cannot create the temporary file", error);
    // The rename happens only after the write and flush succeeded; if it fails, the temporary file
    // is removed and the target keeps its old content.
    if (error == 0 && ::rename(temp.c_str(), target.c_str()) != 0) {
        int renameError = errno;
        ::unlink(temp.c_str());
        return fail("cannot put it in place", renameError);
    }
    if (error != 0) {
        ::unlink(temp.c_str());
        return fail("cannot write it", error);
    }
    // The folder flush's result is ignored: the new file is already in place and the call answers
    // 1.
    SyncFolderOf(target);
    return 1;
}

int WriteFileOrReport(std::string_view gamePath, const void* data, size_t size) {
    std::string why;
    if (WriteFileAtomically(gamePath, data, size, &why)) return 1;
    ReportOnce("cannot save " + ResolveGamePath(gamePath) + " (" + why + "); the file on disk stays as it was");
    return 0;
}

// For example, n 1 gives path + ".bad" and n 2 gives path + ".bad2".
std::string DamagedAsideName(const std::string& path, int n) { return path + ".bad" + (n > 1 ? std::to_string(n) : ""); }

int MoveDamagedFileAside(std::string_view gamePath, std::string* aside, std::string* why) {
    std::string path = ResolveGamePath(gamePath);
    aside->clear();
    struct stat st;
    // lstat counts a symbolic link itself. When nothing stands at the path, the answer is 1 with
    // aside empty.
    if (lstat(path.c_str(), &st) != 0) return 1;
    // A read-only game root is refused with the EROFS text before any rename is tried.
    if (IsGameRootReadOnly()) {
        *why = std::strerror(EROFS);
        return 0;
    }
    // Under the first name nothing stands at: rename would replace a file
    // kept before without a word.
    for (int n = 1; n <= kDamagedAsideNames; ++n) {
        const std::string name = DamagedAsideName(path, n);
        // Any entry counts as taken, even a dangling link.
        if (lstat(name.c_str(), &st) == 0) continue;
        if (::rename(path.c_str(), name.c_str()) != 0) {
            *why = std::strerror(errno);
            return 0;
        }
        SyncFolderOf(path);
        *aside = name;
        return 1;
    }
    *why = DamagedAsideName(path, 1) + " to " + DamagedAsideName(path, kDamagedAsideNames) + " are all taken";
    return 0;
}

int KeepDamagedFileAside(std::string_view gamePath) {
    std::string aside, why;
    if (!MoveDamagedFileAside(gamePath, &aside, &why)) {
        ReportOnce("cannot move the unreadable " + ResolveGamePath(gamePath) + " aside (" + why +
                   "); it is not written over");
        return 0;
    }
    // Nothing is reported when there was no file to move.
    if (!aside.empty()) ReportOnce("kept the unreadable " + ResolveGamePath(gamePath) + " as " + aside);
    return 1;
}

int GameFileExists(std::string_view gamePath) {
    struct stat st;
    std::string path = ResolveGamePath(gamePath);
    // stat follows links, so a link to a regular file counts, while a folder gives 0.
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? 1 : 0;
}

FileStamp GameFileStamp(std::string_view gamePath) {
    FileStamp stamp;
    struct stat st;
    // On failure the stamp keeps its defaults (exists false, size 0, time 0), so any two missing
    // files compare equal.
    if (stat(ResolveGamePath(gamePath).c_str(), &st) != 0) return stamp;
    stamp.exists = true;
    stamp.size = st.st_size;
    // For example, 12 s plus 500 ns gives 12000000500.
    stamp.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return stamp;
}
