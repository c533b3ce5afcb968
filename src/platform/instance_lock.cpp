/*
 * Keeps one instance per name by holding a non-blocking exclusive flock on a lock file in a
 * per-user folder; the lock lasts as long as fd_ stays open.
 */
#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

InstanceLock::Result InstanceLock::Acquire(const std::string& folder, const std::string& name, std::string* why) {
    // Any lock already held is given up first.
    Release();
    auto unusable = [&](int error) {
        if (why) *why = std::strerror(error);
        return UNUSABLE;
    };
    std::string dir = folder.empty() ? DefaultFolder() : folder;
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return unusable(errno);
    std::string path = dir + "/" + name + ".lock";
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return unusable(errno);
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // errno is saved before close, which may change it.
        int error = errno;
        ::close(fd);
        return error == EWOULDBLOCK ? HELD_ELSEWHERE : unusable(error);
    }
    fd_ = fd;
    return ACQUIRED;
}

void InstanceLock::Release() {
    // fd_ of -1 means nothing is held, so Release may be called repeatedly.
    if (fd_ < 0) return;
    flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

std::string InstanceLock::DefaultFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) return runtime;
    return "/tmp/vm5-" + std::to_string(getuid());
}
