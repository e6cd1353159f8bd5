#include "engine/resources/ResourceRequestQueue.h"

#include <gmock/gmock.h>

#include <thread>

TEST(ResourceRequestQueue, NameIsQueuedOnceWhileUnderwayAndNeverAfterFailing)
{
    SkResourceRequestQueue<int> queue;
    EXPECT_TRUE(queue.Enqueue("a"));
    EXPECT_FALSE(queue.Enqueue("a"));
    EXPECT_FALSE(queue.IsIdle());

    EXPECT_EQ(queue.Dequeue(), "a");
    EXPECT_FALSE(queue.Enqueue("a"));
    EXPECT_TRUE(queue.IsIdle());

    queue.Post("a", 7);
    EXPECT_FALSE(queue.Enqueue("a"));
    EXPECT_FALSE(queue.IsIdle());
    EXPECT_THAT(queue.Poll(), testing::Optional(testing::Pair("a", 7)));

    EXPECT_TRUE(queue.Enqueue("a"));
    EXPECT_TRUE(queue.Fail(*queue.Dequeue()));
    EXPECT_TRUE(queue.IsFailed("a"));
    EXPECT_FALSE(queue.Enqueue("a"));
    EXPECT_FALSE(queue.Dequeue());
}

TEST(ResourceRequestQueue, ResultsCrossThreadsInOrder)
{
    constexpr int kCount = 2000;
    SkResourceRequestQueue<int> queue;
    const std::jthread worker([&queue](const std::stop_token& stop) {
        while (!stop.stop_requested()) {
            if (const auto name = queue.Dequeue())
                queue.Post(*name, std::stoi(*name));
            else
                std::this_thread::yield();
        }
    });
    for (int i = 0; i < kCount; ++i)
        queue.Enqueue(std::to_string(i));
    for (int next = 0; next < kCount;) {
        if (const auto result = queue.Poll()) {
            ASSERT_EQ(result->second, next++);
        }
    }
    EXPECT_TRUE(queue.IsIdle());
}
