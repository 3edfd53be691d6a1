#pragma once
// An intrusive singly linked list: each node starts with its next pointer, the rest of the node
// belongs to its owner. Used as the free list of NodePool.

#include <cstdint>

struct LinkedNode {
    LinkedNode* next;
};

struct LinkedList {
    LinkedNode* head = nullptr;
    LinkedNode* tail = nullptr;
    int32_t count = 0;

    void PushFront(LinkedNode* node)
    {
        node->next = head;
        head = node;
        ++count;
        if (!tail)
            tail = node;
    }

    LinkedNode* PopFront()
    {
        LinkedNode* node = head;
        if (!node)
            return nullptr;
        head = node->next;
        if (!head)
            tail = nullptr;
        --count;
        return node;
    }
};
