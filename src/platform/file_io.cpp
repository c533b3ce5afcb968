#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/file_handle.h"
#include "platform/path_resolver.h"

int ReadWholeFile(std::string_view gamePath, std::vector<uint8_t>* out, size_t maxBytes) {
    out->clear();
    FileHandle file;
    if (!file.Open(gamePath, FileHandle::MODE_READ, 0)) return 0;
    uint32_t size = file.Size();
    if (size > maxBytes) return 0;
    out->resize(size);
    int got = 0;
    if (!file.Read(out->data(), size, &got) || static_cast<uint32_t>(got) != size) {
        out->clear();
        return 0;
    }
    return 1;
}

namespace {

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

void SyncFolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        ::close(fd);
    }
}

}  // namespace

int WriteFileAtomically(std::string_view gamePath, const void* data, size_t size) {
    std::string target = ResolveGamePathForWrite(gamePath);
    if (target.empty()) return 0;
    std::string temp = target + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return 0;
    bool ok = WriteAll(fd, static_cast<const uint8_t*>(data), size) && fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        return 0;
    }
    SyncFolderOf(target);
    return 1;
}

int GameFileExists(std::string_view gamePath) {
    struct stat st;
    std::string path = ResolveGamePath(gamePath);
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? 1 : 0;
}
