#include "platform/own_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<uint32_t> Keys(const OwnList& list) {
    std::vector<uint32_t> keys;
    for (ListNode* n = list.head; n; n = n->next) keys.push_back(n->sortKey);
    return keys;
}

TEST(OwnList, AppendRemoveAndSerials) {
    OwnList list;
    int a = 1, b = 2, c = 3, d = 4;
    ListNode *na, *nb, *nc, *nd;
    list.Append(&a, &na);
    EXPECT_EQ(list.head, na);
    EXPECT_EQ(list.tail, na);
    EXPECT_EQ(na->serial, 0);
    EXPECT_EQ(na->sortKey, 0xFFFFFFFFu);
    list.Append(&b, &nb);
    list.Append(&c, &nc);
    list.Remove(nb);
    EXPECT_EQ(list.length, 2);
    EXPECT_EQ(na->next, nc);
    EXPECT_EQ(nc->prev, na);
    // Serials are the length at append time, so they repeat after removals.
    list.Append(&d, &nd);
    EXPECT_EQ(nd->serial, 2);
    EXPECT_EQ(nc->serial, 2);
    EXPECT_EQ(nd->payload, &d);

    ListNode stranger;
    list.Remove(&stranger);  // not in the list: nothing happens
    EXPECT_EQ(list.length, 3);
    EXPECT_FALSE(list.Contains(&stranger));
    EXPECT_TRUE(list.Contains(nd));

    list.Remove(na);
    list.Remove(nd);
    EXPECT_EQ(list.head, nc);
    EXPECT_EQ(list.tail, nc);
    list.Clear();
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(list.tail, nullptr);
    EXPECT_EQ(list.length, 0);
    EXPECT_EQ(c, 3);  // payloads are never touched
}

TEST(OwnList, MoveToSortKeyKeepsAscendingOrderNewcomersFirst) {
    OwnList list;
    ListNode* nodes[5];
    for (ListNode*& n : nodes) list.Append(nullptr, &n);
    const uint32_t keys[] = {3, 5, 5, 9};
    for (int i = 0; i < 4; ++i) list.MoveToSortKey(keys[i], nodes[i]);
    EXPECT_EQ(Keys(list), (std::vector<uint32_t>{3, 5, 5, 9, 0xFFFFFFFFu}));
    // A node moved to key 5 goes in front of the nodes that already have 5.
    list.MoveToSortKey(5, nodes[4]);
    EXPECT_EQ(list.head->next, nodes[4]);
    EXPECT_EQ(Keys(list), (std::vector<uint32_t>{3, 5, 5, 5, 9}));
    // Keys compare unsigned: -1 sorts after everything.
    list.MoveToSortKey(0xFFFFFFFFu, nodes[0]);
    EXPECT_EQ(list.tail, nodes[0]);
    // A node that is already first among keys >= the new key stays put.
    list.MoveToSortKey(4, nodes[4]);
    EXPECT_EQ(list.head, nodes[4]);
    EXPECT_EQ(Keys(list), (std::vector<uint32_t>{4, 5, 5, 9, 0xFFFFFFFFu}));
    EXPECT_EQ(list.length, 5);
}

}  // namespace
