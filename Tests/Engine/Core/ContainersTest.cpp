/*
 * Exercises a pointer list, a node pool, a hash map, a priority queue and a priority list. The
 * containers hold bare pointers, and the tests store addresses inside gItems, so a result can be
 * compared by address or turned back into an index. The checks pin the order among equal keys, the
 * answers of empty and full containers, and where the list cursor stands after a removal. Some
 * tests also compare the live memory count before and after, to show that nodes are given back.
 */
#include "Engine/Core/HashMap.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/NodePool.h"
#include "Engine/Core/PriorityList.h"
#include "Engine/Core/PriorityQueue.h"
#include "Engine/Core/PtrList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Only the addresses matter; the ints are never read. The highest index used is 249, in the pooled
// list test.
int gItems[300];

void* Item(int i)
{
    return &gItems[i];
}

// Uses the list's own cursor, so a position the caller had is lost and the cursor ends up past the
// last item. Subtracting gItems turns each pointer back into its index.
std::vector<int> Walk(PtrList& list)
{
    std::vector<int> out;
    list.Rewind();
    while (void* item = list.Next())
        out.push_back(int(static_cast<int*>(item) - gItems));
    return out;
}

TEST(PtrListTest, WalkOfAnEmptyListEndsAtOnceAndStaysAtTheEnd)
{
    PtrList list;
    list.Rewind();
    EXPECT_EQ(list.Next(), nullptr);
    EXPECT_EQ(list.Next(), nullptr);
    EXPECT_EQ(list.PeekCursor(), nullptr);
    EXPECT_EQ(list.RemoveAtCursor(), nullptr);
    EXPECT_EQ(list.PopFront(), nullptr);
    EXPECT_EQ(list.Last(), nullptr);
}

TEST(PtrListTest, AppendAndPushFrontKeepOrder)
{
    PtrList list;
    list.Append(Item(2));
    list.Append(Item(3));
    list.PushFront(Item(1));
    EXPECT_EQ(Walk(list), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(list.Last(), Item(3));
    EXPECT_EQ(list.Count(), 3);
    list.Rewind();
    while (list.Next()) {
    }
    // The loop has already received the null that ends the walk; a further call must not wrap
    // round to the first item.
    EXPECT_EQ(list.Next(), nullptr);
    list.Clear();
}

TEST(PtrListTest, RemovingUnderTheCursorContinuesWithTheNextItem)
{
    PtrList list;
    for (int i = 0; i < 5; ++i)
        list.Append(Item(i));
    std::vector<int> seen;
    list.Rewind();
    // PeekCursor does not advance, so each pass must do so exactly once: RemoveAtCursor leaves the
    // cursor on the following item, and Next steps over one that is kept. Doing both would skip an
    // item.
    while (void* item = list.PeekCursor()) {
        const int i = int(static_cast<int*>(item) - gItems);
        seen.push_back(i);
        if (i % 2 == 0)
            list.RemoveAtCursor();
        else
            list.Next();
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(Walk(list), (std::vector<int>{1, 3}));
    EXPECT_EQ(list.Count(), 2);
    list.Clear();
}

TEST(PtrListTest, RemoveNodeMovesTheCursorPastIt)
{
    PtrList list;
    list.Append(Item(0));
    PtrList::Node* middle = list.Append(Item(1));
    list.Append(Item(2));
    list.Rewind();
    list.Next(); // cursor on the middle node
    // The node is removed through its handle rather than the cursor, yet the cursor stands on it
    // and has to move on, or it would point at a node no longer in the list.
    list.RemoveNode(middle);
    EXPECT_EQ(list.PeekCursor(), Item(2));
    EXPECT_EQ(Walk(list), (std::vector<int>{0, 2}));
    list.Clear();
}

TEST(PtrListTest, PopFrontOfTheOnlyItemEmptiesTheList)
{
    PtrList list;
    list.Append(Item(7));
    EXPECT_EQ(list.PopFront(), Item(7));
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.HeadNode(), nullptr);
    EXPECT_EQ(list.TailNode(), nullptr);
    // Appending after the list ran empty shows that both ends were reset: the new node must become
    // head and tail at once.
    list.Append(Item(8));
    EXPECT_EQ(list.HeadNode(), list.TailNode());
    EXPECT_EQ(Walk(list), (std::vector<int>{8}));
    list.Destroy();
}

TEST(PtrListTest, PooledListTakesBlocksOfTheBlockSizeAndFreesThemTogether)
{
    // Taken before the list exists and compared after its scope ends, so every block must be gone
    // by then.
    const int64_t before = GetLiveMemoryBytes();
    {
        PtrList list(1, 100);
        // 250 nodes in blocks of 100 need three blocks, the last one half used.
        for (int i = 0; i < 250; ++i)
            list.Append(Item(i));
        EXPECT_EQ(list.PoolBlockCount(), 3);
        EXPECT_EQ(list.Count(), 250);
        list.Rewind();
        list.RemoveAtCursor();
        EXPECT_EQ(list.PoolBlockCount(), 3) << "a removed pooled node is not given back";
        list.Clear();
        EXPECT_EQ(list.Count(), 0);
        EXPECT_EQ(list.PoolBlockCount(), 0);
        // Clear gave back all blocks but left the list usable, so this append takes a fresh one.
        list.Append(Item(1));
        EXPECT_EQ(list.PoolBlockCount(), 1);
        list.Destroy();
    }
    EXPECT_EQ(GetLiveMemoryBytes(), before);
}

TEST(PtrListTest, DestroyOfAConsistentListDoesNotEndTheProgram)
{
    PtrList list;
    list.Append(Item(1));
    list.Append(Item(2));
    list.Destroy();
    EXPECT_EQ(list.Count(), 0);
}

TEST(NodePoolTest, HandsOutLowestAddressFirstAndFailsWhenExhausted)
{
    NodePool pool;
    pool.Init(nullptr, 16, 3, 42);
    EXPECT_EQ(pool.CallerValue(), 42);
    char* a = static_cast<char*>(pool.Take());
    char* b = static_cast<char*>(pool.Take());
    char* c = static_cast<char*>(pool.Take());
    EXPECT_EQ(b - a, 16);
    EXPECT_EQ(c - b, 16);
    EXPECT_EQ(pool.Take(), nullptr);
    // The pool is exhausted, so b is the only free node and the next Take must return it.
    pool.Give(b);
    EXPECT_EQ(pool.Take(), b);
}

TEST(NodePoolTest, WithoutACountNodesAreSingleHeapBlocks)
{
    const int64_t before = GetLiveMemoryBytes();
    NodePool pool;
    // A count of 0 sets no fixed number of nodes. Each Give releases its block, so the live memory
    // is back to its start while the pool still exists.
    pool.Init(nullptr, 24, 0, 0);
    void* a = pool.Take();
    void* b = pool.Take();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    pool.Give(a);
    pool.Give(b);
    EXPECT_EQ(GetLiveMemoryBytes(), before);
}

// Returning 0 tells ForEach to go on; user carries the vector that collects the values.
int32_t CollectValue(HashMap::Node* node, void* user)
{
    static_cast<std::vector<void*>*>(user)->push_back(node->value);
    return 0;
}

// A non-zero result ends the walk and becomes the result of ForEach, here 77 on the second node.
int32_t StopAtSecond(HashMap::Node*, void* user)
{
    int& calls = *static_cast<int*>(user);
    return ++calls == 2 ? 77 : 0;
}

TEST(HashMapTest, BucketIsKeyXorShiftedKeyModCount)
{
    HashMap map;
    map.Init(7, 10);
    EXPECT_EQ(map.BucketOf(8), 1u);
    // The shift is 15 bits, so 0x8000 contributes a 1: 0x8001 is 32769, and 32769 mod 7 is 2. For
    // key 8 the shifted part is 0, which leaves 8 mod 7 = 1.
    EXPECT_EQ(map.BucketOf(0x8000), (0x8000u ^ 1u) % 7u);
}

TEST(HashMapTest, DuplicatesAreAllFoundAndTheNewerIsRemovedFirst)
{
    HashMap map;
    map.Init(7, 10);
    map.Insert(8, Item(1));
    map.Insert(8, Item(2));
    map.Insert(15, Item(3)); // same bucket as 8
    std::vector<void*> values;
    // A non-zero key limits the walk to its own nodes: key 15 sits in the same bucket, but Item(3)
    // is not reported.
    EXPECT_EQ(map.ForEach(8, CollectValue, &values), 0);
    EXPECT_EQ(values, (std::vector<void*>{Item(2), Item(1)}));
    EXPECT_EQ(map.Find(8), Item(2));
    EXPECT_EQ(map.Remove(8), Item(2));
    EXPECT_EQ(map.Remove(8), Item(1));
    EXPECT_EQ(map.Remove(8), nullptr);
    EXPECT_EQ(map.Find(15), Item(3));
}

TEST(HashMapTest, KeyZeroFindsNothingAndWalksEverything)
{
    HashMap map;
    map.Init(7, 0);
    map.Insert(1, Item(1));
    map.Insert(2, Item(2));
    map.Insert(9, Item(9));
    // Key 0 is no usable key: lookups and removal find nothing, while ForEach takes it as a
    // request for every node.
    EXPECT_EQ(map.Find(0), nullptr);
    EXPECT_EQ(map.Contains(0), 0);
    EXPECT_EQ(map.Remove(0), nullptr);
    std::vector<void*> values;
    map.ForEach(0, CollectValue, &values);
    EXPECT_EQ(values.size(), 3u);
    int calls = 0;
    EXPECT_EQ(map.ForEach(0, StopAtSecond, &calls), 77);
    EXPECT_EQ(calls, 2);
    map.Clear();
    EXPECT_EQ(map.Find(1), nullptr);
}

TEST(HashMapTest, FixedCapacityDropsInsertsBeyondIt)
{
    HashMap map;
    map.Init(3, 2);
    map.Insert(1, Item(1));
    map.Insert(2, Item(2));
    // The map already holds its two nodes. Insert gives no sign of the refusal here; the lookup
    // shows it. Removing key 1 then frees a node for the second try.
    map.Insert(3, Item(3));
    EXPECT_EQ(map.Contains(3), 0);
    EXPECT_EQ(map.Remove(1), Item(1));
    map.Insert(3, Item(3));
    EXPECT_EQ(map.Find(3), Item(3));
}

TEST(PriorityQueueTest, EqualKeysPopNewestFirst)
{
    PriorityQueue queue;
    queue.Init(8);
    queue.Push(5, Item(0));
    queue.Push(9, Item(1));
    queue.Push(9, Item(2));
    queue.Push(1, Item(3));
    EXPECT_EQ(queue.TopKey(), 9);
    EXPECT_EQ(queue.Pop(), Item(2));
    EXPECT_EQ(queue.Pop(), Item(1));
    EXPECT_EQ(queue.Pop(), Item(0));
    EXPECT_EQ(queue.Pop(), Item(3));
    EXPECT_EQ(queue.Pop(), nullptr);
    // An empty queue answers 0, so TopKey alone cannot tell it from a queue whose top key is 0.
    EXPECT_EQ(queue.TopKey(), 0);
}

TEST(PriorityQueueTest, RefusesBeyondItsCapacity)
{
    PriorityQueue queue;
    queue.Init(2);
    EXPECT_NE(queue.Push(1, Item(0)), nullptr);
    EXPECT_NE(queue.Push(2, Item(1)), nullptr);
    EXPECT_EQ(queue.Push(3, Item(2)), nullptr);
    // The refused push left the queue as it was, so key 2 is still on top; popping it makes room
    // for one more.
    EXPECT_EQ(queue.Pop(), Item(1));
    EXPECT_NE(queue.Push(3, Item(2)), nullptr);
    EXPECT_EQ(queue.Pop(), Item(2));
}

TEST(PriorityQueueTest, DecreaseKeySiftsTheNodeBelowItsChildren)
{
    PriorityQueue queue;
    queue.Init(4);
    PriorityQueue::Node* x = queue.Push(5, Item(0));
    queue.Push(4, Item(1));
    queue.Push(2, Item(2));
    // Each call lowers the key by one, so x goes from 5 to 4 and then to 3, and the final order is
    // 4, 3, 2.
    queue.DecreaseKey(x); // 4: equal to its child, so it stays on top
    EXPECT_EQ(queue.TopKey(), 4);
    queue.DecreaseKey(x); // 3: the child with key 4 rises
    EXPECT_EQ(queue.Pop(), Item(1));
    EXPECT_EQ(queue.Pop(), Item(0));
    EXPECT_EQ(queue.Pop(), Item(2));
}

TEST(PriorityListTest, PopMaxTakesTheFirstOfTheLargestKeys)
{
    PriorityList list;
    list.Init(4);
    list.PushFront(3, Item(0));
    list.PushFront(7, Item(1));
    list.PushFront(7, Item(2));
    EXPECT_TRUE(list.Contains(Item(1)));
    EXPECT_FALSE(list.Contains(Item(9)));
    // Items 1 and 2 share key 7. Item 2 was pushed to the front later, so it is met first and an
    // equal key further back does not replace it.
    EXPECT_EQ(list.PopMax(), Item(2));
    EXPECT_EQ(list.PopMax(), Item(1));
    EXPECT_EQ(list.PopMax(), Item(0));
    EXPECT_EQ(list.PopMax(), nullptr);
    EXPECT_EQ(list.Count(), 0);
}

TEST(PriorityListTest, RefusesBeyondItsCapacity)
{
    PriorityList list;
    list.Init(2);
    EXPECT_TRUE(list.PushFront(1, Item(0)));
    EXPECT_TRUE(list.PushFront(2, Item(1)));
    EXPECT_FALSE(list.PushFront(3, Item(2)));
    EXPECT_EQ(list.PopMax(), Item(1));
    EXPECT_TRUE(list.PushFront(3, Item(2)));
    EXPECT_EQ(list.PopMax(), Item(2));
}

} // namespace
