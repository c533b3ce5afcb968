// The program's own doubly linked list.
//
// Keeps tasks, sprites, display elements (in depth order), sound channels,
// keys and most collections of the game. The list owns its nodes, never their
// payloads: whoever stores a payload frees it.
#pragma once

#include <cstdint>

struct ListNode {
    int32_t serial = 0;        // the list's length when the node was appended
    uint32_t sortKey = 0xFFFFFFFFu;  // compared unsigned; -1 when appended
    ListNode* prev = nullptr;
    ListNode* next = nullptr;
    void* payload = nullptr;
};

class OwnList {
public:
    OwnList() = default;
    ~OwnList() { Destroy(); }
    OwnList(const OwnList&) = delete;
    OwnList& operator=(const OwnList&) = delete;

    void Init() { head = tail = nullptr; length = 0; }
    // Appends at the tail; the new node is also stored in *outNode when given.
    void Append(void* payload, ListNode** outNode = nullptr);
    // Unlinks and frees a node of this list; a node that is not in it is ignored.
    void Remove(ListNode* node);
    // Frees every node (not the payloads).
    void Clear();
    void Destroy() { Clear(); }
    bool Contains(const ListNode* node) const;
    // Moves the node in front of the first node whose key is >= key (the node
    // itself taking part with its old key), or to the tail, then sets its key.
    void MoveToSortKey(uint32_t key, ListNode* node);

    ListNode* head = nullptr;
    ListNode* tail = nullptr;
    int32_t length = 0;

private:
    void Unlink(ListNode* node);
    void InsertBefore(ListNode* node, ListNode* before);
    void LinkAtTail(ListNode* node);
};
