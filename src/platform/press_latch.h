// Presses seen between two input samples. The frame loop samples the keys
// and buttons once per frame; a press that also ends before the next sample
// (a quick click, a touchpad's tap, which sends the press and the release
// together) would never be seen down and so never read as a click. The
// latch keeps such a press down for the one sample that follows it.
#pragma once

#include <set>

class PressLatch {
public:
    void OnPress(int code) { latched_.insert(code); }
    // Down now, or pressed since `code` was last read; reading clears it.
    bool Read(int code, bool downNow) {
        const bool latched = latched_.erase(code) != 0;
        return downNow || latched;
    }
    void Clear() { latched_.clear(); }

private:
    std::set<int> latched_;
};
