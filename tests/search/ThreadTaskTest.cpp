/*
 * Tests THREAD_TASK_LIST, a first-in-first-out queue of fixed-size THREAD_TASK records. Add keeps
 * a copy. The command adders copy a frame cut to its kind's limit and zero the rest of Data. Every
 * add returns a ticket counting up from 1, and Left tells whether that ticket's task has been
 * taken or cleared. TakeTask does not block: on an empty list it returns false and leaves its
 * output alone. The last test runs several producer threads against one consumer.
 */
#include "search/ThreadTask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// Byte i is i * 7 + 1 modulo 256, so a copy that is shifted or cut short gives wrong bytes.
std::vector<std::uint8_t> Pattern(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
    }
    return bytes;
}

// The bytes of a taken task's Data that the frame filled, and that the rest is zero.
void ExpectData(const THREAD_TASK& task, const std::vector<std::uint8_t>& frame,
                std::size_t copied) {
    ASSERT_LE(copied, frame.size());
    for (std::size_t i = 0; i < ThreadTaskDataSize; ++i) {
        const std::uint8_t expected = i < copied ? frame[i] : 0;
        ASSERT_EQ(task.Data[i], expected) << "byte " << i;
    }
}

TEST(ThreadTaskTest, FramesAreCopiedUpToTheirKindsLimitAndTheRestIsZero) {
    struct Case {
        const char* name;
        std::int32_t kind;
        std::size_t frameSize;
        std::size_t copied;
    };
    // Frames longer than the limit are cut to GatewayTaskBytes or RouterTaskBytes; a search copies
    // nothing yet still zeroes Data.
    const Case cases[] = {
        {"long gateway frame", tkGatewayCommand, 300, GatewayTaskBytes},
        {"exact gateway buffer", tkGatewayCommand, GatewayTaskBytes, GatewayTaskBytes},
        {"short gateway frame", tkGatewayCommand, 9, 9},
        {"router frame", tkRouterCommand, RouterTaskBytes, RouterTaskBytes},
        {"long router frame", tkRouterCommand, 200, RouterTaskBytes},
        {"search", tkSearch, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> frame = Pattern(c.frameSize);
        THREAD_TASK_LIST tasks;
        if (c.kind == tkGatewayCommand) {
            tasks.AddGatewayCommand(frame);
        } else if (c.kind == tkRouterCommand) {
            tasks.AddRouterCommand(frame);
        } else {
            tasks.AddSearch();
        }
        THREAD_TASK taken;
        taken.Kind = -1;
        // Prefilling with 0xEE makes TakeTask prove that it overwrites every byte of the record.
        std::fill(std::begin(taken.Data), std::end(taken.Data), 0xEE);
        ASSERT_TRUE(tasks.TakeTask(taken));
        EXPECT_EQ(taken.Kind, c.kind);
        ExpectData(taken, frame, c.copied);
        EXPECT_EQ(tasks.Count(), 0U);
    }
}

TEST(ThreadTaskTest, TasksComeOutFirstInFirstOut) {
    THREAD_TASK_LIST tasks;
    const std::vector<std::uint8_t> gateway(GatewayTaskBytes, 0x11);
    const std::vector<std::uint8_t> router(RouterTaskBytes, 0x22);
    THREAD_TASK odd;
    odd.Kind = 7;
    // A byte set at the very end of Data, so the check that follows covers the whole record.
    odd.Data[ThreadTaskDataSize - 1] = 0x33;
    tasks.AddRouterCommand(router);
    tasks.AddSearch();
    tasks.Add(odd);
    tasks.AddGatewayCommand(gateway);
    EXPECT_EQ(tasks.Count(), 4U);

    const std::int32_t expectedKinds[] = {tkRouterCommand, tkSearch, 7, tkGatewayCommand};
    for (const std::int32_t kind : expectedKinds) {
        THREAD_TASK taken;
        ASSERT_TRUE(tasks.TakeTask(taken));
        EXPECT_EQ(taken.Kind, kind);
        if (kind == 7) {
            EXPECT_EQ(std::memcmp(&taken, &odd, sizeof odd), 0) << "the whole 272 bytes";
        }
    }
    // Taking from an empty list fails and must leave Kind at 99.
    THREAD_TASK untouched;
    untouched.Kind = 99;
    EXPECT_FALSE(tasks.TakeTask(untouched));
    EXPECT_EQ(untouched.Kind, 99);
}

TEST(ThreadTaskTest, AddKeepsItsOwnCopy) {
    THREAD_TASK_LIST tasks;
    THREAD_TASK task;
    task.Kind = tkRouterCommand;
    task.Data[0] = 0x57;
    tasks.Add(task);
    // Changing the caller's task after Add must not reach the queued copy.
    task.Data[0] = 0;
    THREAD_TASK taken;
    ASSERT_TRUE(tasks.TakeTask(taken));
    EXPECT_EQ(taken.Data[0], 0x57);
}

TEST(ThreadTaskTest, ClearDropsEveryTask) {
    THREAD_TASK_LIST tasks;
    tasks.AddSearch();
    tasks.AddSearch();
    tasks.Clear();
    EXPECT_EQ(tasks.Count(), 0U);
    THREAD_TASK taken;
    EXPECT_FALSE(tasks.TakeTask(taken));
    // Clearing an empty list is allowed and changes nothing.
    tasks.Clear();
    EXPECT_EQ(tasks.Count(), 0U);
}

// A ticket tells the main thread whether its task still waits: a router's answers are
// its verdict on a command only once the command has left.
TEST(ThreadTaskTest, TicketsLeaveInTheOrderTheirTasksCame) {
    THREAD_TASK_LIST tasks;
    const std::uint8_t frame[RouterTaskBytes] = {};
    // One zero frame of RouterTaskBytes serves both adders; only the tickets matter here.
    const std::uint64_t first = tasks.AddRouterCommand(frame);
    const std::uint64_t second = tasks.AddGatewayCommand(frame);
    const std::uint64_t third = tasks.AddSearch();
    EXPECT_EQ(first, 1U);
    EXPECT_EQ(second, 2U);
    EXPECT_EQ(third, 3U);
    // Tickets start at 1, so 0 never names a task and is never reported as left.
    EXPECT_FALSE(tasks.Left(0));
    EXPECT_FALSE(tasks.Left(first));

    THREAD_TASK taken;
    ASSERT_TRUE(tasks.TakeTask(taken));
    EXPECT_TRUE(tasks.Left(first));
    EXPECT_FALSE(tasks.Left(second));
    // A ticket not handed out yet counts as still waiting.
    EXPECT_FALSE(tasks.Left(4)) << "a ticket not given yet";

    tasks.Clear();
    // Clear counts as the tasks leaving. Numbering goes on from 4 rather than starting again.
    EXPECT_TRUE(tasks.Left(second));
    EXPECT_TRUE(tasks.Left(third));
    const std::uint64_t fourth = tasks.AddSearch();
    EXPECT_EQ(fourth, 4U);
    EXPECT_FALSE(tasks.Left(fourth));
    ASSERT_TRUE(tasks.TakeTask(taken));
    EXPECT_TRUE(tasks.Left(fourth));
}

// Several producers add while one consumer takes: every task arrives exactly once
// and each producer's tasks keep their order.
TEST(ThreadTaskTest, ConcurrentAddAndTakeLoseNothingAndKeepOrder) {
    constexpr int kProducers = 4;
    constexpr int kPerProducer = 2000;
    THREAD_TASK_LIST tasks;
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back([&tasks, p] {
            for (int n = 0; n < kPerProducer; ++n) {
                THREAD_TASK task;
                task.Kind = p;
                // The first four bytes hold n and the rest hold its low byte, so a record torn by
                // a racing copy is caught.
                std::memcpy(task.Data, &n, sizeof n);
                std::fill(task.Data + sizeof n, task.Data + ThreadTaskDataSize,
                          static_cast<std::uint8_t>(n));
                tasks.Add(task);
            }
        });
    }
    std::array<int, kProducers> next{};
    int taken = 0;
    bool intact = true;
    // TakeTask does not block, so the consumer yields and retries while the producers catch up.
    while (taken < kProducers * kPerProducer) {
        THREAD_TASK task;
        if (!tasks.TakeTask(task)) {
            std::this_thread::yield();
            continue;
        }
        ASSERT_GE(task.Kind, 0);
        ASSERT_LT(task.Kind, kProducers);
        int n = 0;
        std::memcpy(&n, task.Data, sizeof n);
        // Each producer's n must come out as 0, 1, 2 and so on, which proves its own order was
        // kept.
        ASSERT_EQ(n, next[static_cast<std::size_t>(task.Kind)]) << "producer " << task.Kind;
        ++next[static_cast<std::size_t>(task.Kind)];
        intact = intact &&
                 std::all_of(task.Data + sizeof n, task.Data + ThreadTaskDataSize,
                             [n](std::uint8_t b) { return b == static_cast<std::uint8_t>(n); });
        ++taken;
    }
    for (std::thread& producer : producers) {
        producer.join();
    }
    EXPECT_TRUE(intact);
    EXPECT_EQ(tasks.Count(), 0U);
}

} // namespace
