// The single-instance lock: an exclusive, non-blocking lock on a file named
// after the game's window class ("KDV") in a lock folder. The lock dies with
// the process, so a crash never leaves the game unable to start.
#pragma once

#include <string>

class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock() { Release(); }
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    enum Result { ACQUIRED, HELD_ELSEWHERE, UNUSABLE };
    // ACQUIRED when this process now holds the lock; HELD_ELSEWHERE when
    // another instance holds it; UNUSABLE when the lock file cannot be made
    // or locked (the folder is a file, its parent is missing, no
    // permission), with the reason in *why. A missing folder is made, its
    // parent is not.
    Result Acquire(const std::string& folder, const std::string& name, std::string* why = nullptr);
    void Release();
    bool Held() const { return fd_ >= 0; }

    // The default lock folder: the user's runtime folder, else a per-user folder in /tmp.
    static std::string DefaultFolder();

private:
    int fd_ = -1;
};
