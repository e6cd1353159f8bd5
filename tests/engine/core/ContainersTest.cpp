#include "engine/core/ArrayList.h"
#include "engine/core/GUID.h"
#include "engine/core/LRUQueue.h"
#include "engine/core/Queue.h"
#include "engine/core/Stack.h"
#include "engine/core/TernaryStringTree.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

TEST(ArrayList, KeepsASlotFree)
{
    CSkArrayList<int> list(1);
    for (const std::size_t capacity : {2, 4, 4, 8}) {
        list.Add(static_cast<int>(list.GetCount()));
        EXPECT_EQ(list.GetCapacity(), capacity);
    }
    EXPECT_FALSE(list.SetCapacity(4));
    list.RemoveAt(1);
    list.Insert(99, 7);
    EXPECT_TRUE(list.SetCapacity(6));
    EXPECT_EQ(list.GetCapacity(), 6u);
    EXPECT_EQ(std::vector(list.begin(), list.end()), (std::vector{0, 2, 3, 7}));

    CSkArrayList<int> small(5);
    CSkArrayList<int> large(9);
    small = list;
    large = list;
    EXPECT_EQ(small.GetCapacity(), 4u);
    EXPECT_EQ(large.GetCapacity(), 9u);

    EXPECT_TRUE(list.SetCapacity(0));
    list.Add(1);
    EXPECT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list.GetCapacity(), 16u);
}

TEST(Stack, DoublesFromTen)
{
    CSkStack<int> stack(3);
    for (int value = 0; value < 11; ++value)
        stack.Push(value);
    EXPECT_EQ(stack.GetCapacity(), 20u);
    EXPECT_EQ(stack.Pop(), 10);
    EXPECT_EQ(stack.Top(), 9);
}

TEST(Queue, KeepsItsOrderWhenItGrowsWrapped)
{
    CSkQueue<int> queue;
    for (int value = 0; value < 30; ++value)
        queue.Enqueue(-1);
    queue.Clear();
    for (int value = 0; value < 101; ++value)
        queue.Enqueue(value);
    EXPECT_EQ(queue.GetCapacity(), 200u);
    for (int value = 0; value < 101; ++value)
        ASSERT_EQ(queue.Dequeue(), value);
    EXPECT_TRUE(queue.IsEmpty());
}

TEST(HashMap, VisitsByBucketThenByAge)
{
    EXPECT_EQ((CSkHashMap<int, int>(100).GetBucketCount()), 128u);

    CSkHashMap<int, int> map(4);
    std::vector<int> expected;
    for (int key = 20; key > 0; --key) {
        EXPECT_TRUE(map.Add(key, -key));
        expected.push_back(key);
    }
    EXPECT_FALSE(map.Add(7, 0));
    EXPECT_EQ(map.Remove(7), -7);
    EXPECT_THROW(map.Remove(7), CSkArgumentOutOfRangeException);
    EXPECT_THROW(map.Get(7), CSkArgumentOutOfRangeException);

    std::erase(expected, 7);
    std::ranges::stable_sort(expected, {}, [](int key) { return SkHash_HashInt32(key) & 3; });
    std::vector<int> visited;
    EXPECT_TRUE(map.ForAllElements([&](int key, int) { visited.push_back(key); }));
    EXPECT_EQ(visited, expected);
    EXPECT_FALSE(map.ForAllElements([](int key, int) { return key != 3; }));

    map.ClearAndRecycle();
    EXPECT_TRUE(map.Add(7, 1));
    EXPECT_FALSE(map.Contains(3));
    EXPECT_EQ(map.GetCount(), 1u);
}

TEST(HashMap, ReusesAnEmptiedBucket)
{
    CSkHashMap<CSkGUID, int> map(1024);
    const CSkGUID first;
    const CSkGUID second;
    map.Add(first, 1);
    const int* place = map.Find(first);
    map.Remove(first);
    map.Add(second, 2);
    EXPECT_EQ(map.Find(second), place);
}

TEST(TernaryStringTree, BehavesAsAMapInDescendingSignedOrder)
{
    const auto terminated = [](const std::string& key) {
        return std::vector<signed char>(key.c_str(), key.c_str() + key.size() + 1);
    };
    std::minstd_rand random(1);
    CSkTernaryStringTree<int> tree;
    std::map<std::string, int> model;
    for (int round = 0; round < 3000; ++round) {
        std::string key(random() % 4, ' ');
        for (char& character : key)
            character = "abA\xE9"[random() % 4];
        if (random() % 3 == 0)
            ASSERT_EQ(tree.Remove(key), model.erase(key) == 1);
        else
            ASSERT_EQ(tree.Add(key, round), model.emplace(key, round).second);
        if (round == 1000) {
            tree.Clear();
            model.clear();
        }
    }
    std::vector<std::string> keys;
    for (const auto& [key, value] : model) {
        keys.push_back(key);
        EXPECT_EQ(*tree.Find(key), value);
    }
    std::ranges::sort(keys, std::greater(), terminated);
    EXPECT_EQ(tree.GetKeys(), keys);
    EXPECT_EQ(tree.GetCount(), keys.size());
}

TEST(LinkedList, IndexesCorrectlyAfterChanges)
{
    CSkLinkedList<int> list;
    std::vector<CSkLinkedList<int>::Node> nodes;
    for (int value = 0; value < 6; ++value)
        nodes.push_back(list.Append(value));
    for (const int index : {5, 4, 1, 3})
        EXPECT_EQ(*list.GetAt(index), index);
    list.MoveToEnd(nodes[0]);
    EXPECT_EQ(*list.GetAt(3), 4);
    list.Remove(nodes[4]);
    EXPECT_EQ(*list.GetAt(3), 5);
    EXPECT_EQ(list.GetAt(5), nullptr);
    list.Append(9);
    EXPECT_EQ(std::vector(list.begin(), list.end()), (std::vector{1, 2, 3, 5, 0, 9}));
}

TEST(LRUQueue, RefusesWhenFullAndEvictsTheLeastRecentlyUsed)
{
    CSkLRUQueue<std::string, int> queue(8, 3);
    EXPECT_TRUE(queue.Add("a", 1) && queue.Add("b", 2));
    EXPECT_FALSE(queue.Add("a", 9));
    EXPECT_TRUE(queue.Add("c", 3));
    EXPECT_FALSE(queue.Add("d", 4));
    EXPECT_EQ(queue.Get("a"), 1);
    EXPECT_EQ(queue.Evict(), 2);
    EXPECT_THROW(queue.Get("b"), CSkArgumentOutOfRangeException);
    EXPECT_TRUE(queue.Add("d", 4));

    std::string order;
    queue.ForAllElements([&](const std::string& key, int) { order += key; });
    EXPECT_EQ(order, "cad");
    queue.Clear();
    EXPECT_EQ(queue.Evict(), std::nullopt);
    EXPECT_TRUE(queue.Add("a", 1));
}
