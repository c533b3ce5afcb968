// The downs and ups of the game's virtual keys, gathered from the physical
// keys and buttons behind them as their events come in, for the input
// manager to take at its next sample (InputSource::TakeKeyEdges).
#pragma once

#include <map>
#include <set>
#include <vector>

#include "platform/platform.h"

class KeyEdgeQueue {
public:
    // Physical key or button `code` went down or came up; it stands for the
    // virtual keys named. A virtual key with several physical keys (both
    // Enter keys, both Shift keys) is down while any of them is, so only its
    // first down and its last up are edges. A down of a key already down
    // (the platform's repeat) is none.
    void OnPhysical(int code, bool down, const std::vector<int>& virtualKeys) {
        if (down) {
            if (!held_.insert(code).second) return;
            for (int key : virtualKeys)
                if (downCount_[key]++ == 0) Push(key, true);
            return;
        }
        const bool known = held_.erase(code) != 0;
        for (int key : virtualKeys) {
            int& count = downCount_[key];
            if (known && count > 0) --count;
            // An up of a key whose down came before we listened is passed on:
            // taken on a key already up, it changes nothing.
            if (count == 0) Push(key, false);
        }
    }

    // Appends the edges, oldest first, and forgets them.
    void Take(std::vector<KeyEdge>* out) {
        out->insert(out->end(), edges_.begin(), edges_.end());
        edges_.clear();
    }

    // After the platform forgot its keys (focus lost or gained): nothing is
    // held any more, and the edges not yet taken are void.
    void Reset() {
        held_.clear();
        downCount_.clear();
        edges_.clear();
    }

    // Edges nobody takes (a game that stopped sampling) are not kept forever.
    static constexpr size_t kMaxEdges = 1024;

private:
    void Push(int key, bool down) {
        if (edges_.size() >= kMaxEdges) edges_.clear();
        edges_.push_back({key, down});
    }

    std::set<int> held_;            // physical codes down
    std::map<int, int> downCount_;  // physical keys down, by virtual key
    std::vector<KeyEdge> edges_;
};
