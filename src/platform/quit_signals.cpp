/*
 * Turns interrupt, termination, hang-up and quit signals into a request the frame loop can poll.
 * The handler only increments a sig_atomic_t counter, and TakeQuitSignal returns true when that
 * counter has moved past the count it last took, then catches up to it.
 */
#include "platform/quit_signals.h"

#include <signal.h>

#include <initializer_list>

namespace {

volatile sig_atomic_t gQuitSignalsTaken = 0;
volatile sig_atomic_t gQuitSignalsSeen = 0;

void OnQuitSignal(int) {
    gQuitSignalsSeen = gQuitSignalsSeen + 1;
}

}  // namespace

void InstallQuitSignals() {
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(signal, &action, nullptr);
}

bool TakeQuitSignal() {
    if (gQuitSignalsTaken == gQuitSignalsSeen) return false;
    gQuitSignalsTaken = gQuitSignalsSeen;
    return true;
}
