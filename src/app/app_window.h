// The application window as the frame loop sees it: the single-instance
// lock, the backend's window, and the message queue the loop pumps.
#pragma once

#include <deque>
#include <string>

#include "platform/instance_lock.h"
#include "platform/platform.h"

enum WindowMessageKind {
    WMSG_PLATFORM = 1,  // an event of the backend (close, activation, clicks ...)
    WMSG_DESTROY,       // the window is being destroyed
    WMSG_QUIT,          // leave the frame loop with `exitCode`
};

struct WindowMessage {
    int kind = 0;
    PlatformEvent event;
    int exitCode = 0;
};

class AppWindow {
public:
    // The single-instance lock and window class name.
    static constexpr const char* kClassName = "KDV";

    AppWindow(PlatformBackend* backend, std::string lockFolder, bool fullscreen)
        : backend_(backend), lockFolder_(std::move(lockFolder)), fullscreen_(fullscreen) {}

    // 1 when the lock was free and the window opened; 0 otherwise (a second
    // instance, an unusable lock folder, or no window could be made).
    int Create();
    // After a failed Create: the lock folder could not be used at all (said
    // on standard error), as opposed to another instance holding the lock.
    bool LockFolderUnusable() const { return lockUnusable_; }
    void Destroy();

    void PostDestroy() { posted_.push_back({WMSG_DESTROY, {}, 0}); }
    void PostQuit(int exitCode) { posted_.push_back({WMSG_QUIT, {}, exitCode}); }
    // Takes the next waiting message: posted ones first, then the backend's.
    bool PeekMessage(WindowMessage* message);

    bool IsFullscreen() const { return fullscreen_; }
    bool IsDestroyed() const { return destroyed_; }
    void MarkDestroyed() { destroyed_ = true; }
    PlatformBackend* Backend() const { return backend_; }

private:
    PlatformBackend* backend_;
    std::string lockFolder_;
    bool fullscreen_;
    bool created_ = false;
    bool destroyed_ = false;
    bool lockUnusable_ = false;
    InstanceLock lock_;
    std::deque<WindowMessage> posted_;
};

// The window procedure: what each message does.
void MainWindowProc(AppWindow* window, const WindowMessage& message);
