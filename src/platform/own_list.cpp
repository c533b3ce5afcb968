/*
 * Nodes are allocated by Append and freed by Remove and Clear, while payloads are never touched.
 * Remove and MoveToSortKey first walk the list to check membership, so both take linear time and
 * ignore nodes of other lists.
 */
#include "platform/own_list.h"

void OwnList::Append(void* payload, ListNode** outNode) {
    auto* node = new ListNode;
    // The length before the append, so serials can repeat once nodes have been removed.
    node->serial = length;
    node->payload = payload;
    LinkAtTail(node);
    ++length;
    if (outNode) *outNode = node;
}

void OwnList::Remove(ListNode* node) {
    if (!node || !Contains(node)) return;
    Unlink(node);
    delete node;
    --length;
}

void OwnList::Clear() {
    ListNode* node = tail;
    while (node) {
        // prev is read before the node is freed.
        ListNode* prev = node->prev;
        delete node;
        node = prev;
    }
    head = tail = nullptr;
    length = 0;
}

bool OwnList::Contains(const ListNode* node) const {
    for (const ListNode* n = head; n; n = n->next)
        if (n == node) return true;
    return false;
}

// Example: with keys 1, 5, 9, giving the 9 node the key 5 puts it before the old 5 node. When the
// first node not below the key is the node itself, only its key changes.
void OwnList::MoveToSortKey(uint32_t key, ListNode* node) {
    if (!node || !Contains(node)) return;
    ListNode* found = head;
    while (found && found->sortKey < key) found = found->next;
    if (found != node) {
        Unlink(node);
        if (found)
            InsertBefore(node, found);
        else
            LinkAtTail(node);
    }
    node->sortKey = key;
}

void OwnList::Unlink(ListNode* node) {
    if (node->prev) node->prev->next = node->next; else head = node->next;
    if (node->next) node->next->prev = node->prev; else tail = node->prev;
    // A detached node keeps no links into the list.
    node->prev = node->next = nullptr;
}

void OwnList::InsertBefore(ListNode* node, ListNode* before) {
    node->next = before;
    node->prev = before->prev;
    if (before->prev) before->prev->next = node; else head = node;
    before->prev = node;
}

void OwnList::LinkAtTail(ListNode* node) {
    node->prev = tail;
    node->next = nullptr;
    if (tail) tail->next = node; else head = node;
    tail = node;
}
