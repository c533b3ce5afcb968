#include "app/app_window.h"

#include <cstdio>
#include <string>

#include "platform/input_manager.h"
#include "platform/renderer.h"

int AppWindow::Create() {
    // The lock comes first, so that a second instance shows nothing at all.
    std::string why;
    InstanceLock::Result lock = lock_.Acquire(lockFolder_, kClassName, &why);
    lockUnusable_ = lock == InstanceLock::UNUSABLE;
    if (lockUnusable_) {
        std::string folder = lockFolder_.empty() ? InstanceLock::DefaultFolder() : lockFolder_;
        std::fprintf(stderr, "vm5: cannot use the lock folder '%s' (%s); name a usable one with --lock-dir\n",
                     folder.c_str(), why.c_str());
    }
    if (lock != InstanceLock::ACQUIRED) return 0;
    if (!backend_->Open()) {
        lock_.Release();
        return 0;
    }
    created_ = true;
    return 1;
}

void AppWindow::Destroy() {
    if (created_) backend_->Close();
    created_ = false;
    lock_.Release();
}

bool AppWindow::PeekMessage(WindowMessage* message) {
    if (!posted_.empty()) {
        *message = posted_.front();
        posted_.pop_front();
        return true;
    }
    PlatformEvent event;
    if (!created_ || !backend_->GetEvents().PollEvent(&event)) return false;
    *message = {WMSG_PLATFORM, event, 0};
    return true;
}

void MainWindowProc(AppWindow* window, const WindowMessage& message) {
    if (message.kind == WMSG_PLATFORM) {
        ClickMessageHook(message.event);
        WheelMessageHook(message.event);
    }
    // Closing the window takes the destroy path. The close may arrive twice
    // (the window's own and the session's quit): the window is destroyed once.
    if (message.kind == WMSG_DESTROY || (message.kind == WMSG_PLATFORM && message.event.kind == PEVENT_CLOSE)) {
        if (window->IsDestroyed()) return;
        window->MarkDestroyed();
        window->Backend()->GetEvents().HideWindow();
        window->PostQuit(0);
        return;
    }
    if (message.kind != WMSG_PLATFORM) return;
    switch (message.event.kind) {
    case PEVENT_ACTIVATE: {
        bool minimised = message.event.value != 0;
        if (!minimised && window->IsFullscreen() && GetRenderer()) GetRenderer()->RequestRestore();
        EnableInput(minimised ? 0 : 1);
        return;
    }
    case PEVENT_DEACTIVATE:
        EnableInput(0);
        return;
    default:
        // Key-up and input-method traffic are swallowed; clicks and the wheel
        // went to their hooks above.
        return;
    }
}
