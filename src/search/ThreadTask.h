#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <span>

// What a queued task asks the search thread to send.
enum ThreadTaskKind : std::int32_t {
    tkGatewayCommand = 1, // a gateway command frame, 9 + (Data[7]) bytes on the wire
    tkRouterCommand = 2,  // a router command frame, 152 bytes
    tkSearch = 3,         // the two discovery probes again
};

// Bytes of a task's frame area.
inline constexpr std::size_t ThreadTaskDataSize = 268;
// Bytes of a gateway frame buffer that a task carries.
inline constexpr std::size_t GatewayTaskBytes = 265;
// Bytes of a router frame.
inline constexpr std::size_t RouterTaskBytes = 152;

// One queued outgoing datagram; any Kind other than the three above is ignored when
// the task is taken.
struct THREAD_TASK {
    std::int32_t Kind = 0;
    std::uint8_t Data[ThreadTaskDataSize] = {};
};
static_assert(sizeof(THREAD_TASK) == 272);
static_assert(offsetof(THREAD_TASK, Data) == 4);

// The first-in first-out queue of one search thread's outgoing datagrams. The main
// thread adds, the search thread takes; each operation holds the lock only for the
// list operation and the 272-byte copy.
class THREAD_TASK_LIST {
public:
    THREAD_TASK_LIST() = default;
    THREAD_TASK_LIST(const THREAD_TASK_LIST&) = delete;
    THREAD_TASK_LIST& operator=(const THREAD_TASK_LIST&) = delete;
    ~THREAD_TASK_LIST();

    // Appends a copy of the task. Returns its ticket: its number among every task
    // ever added to this queue, counting from 1.
    std::uint64_t Add(const THREAD_TASK& task);
    // Queues a gateway command: its first 265 bytes (fewer when the frame is
    // shorter, the rest zero). Returns its ticket.
    std::uint64_t AddGatewayCommand(std::span<const std::uint8_t> frame);
    // Queues a router command: its first 152 bytes (fewer when the frame is
    // shorter, the rest zero). Returns its ticket.
    std::uint64_t AddRouterCommand(std::span<const std::uint8_t> frame);
    // Queues a repeat of the discovery probes. Returns its ticket.
    std::uint64_t AddSearch();
    // Moves the oldest task into out and returns true; false (out untouched) when
    // the queue is empty.
    bool TakeTask(THREAD_TASK& out);
    // True once the task of ticket has left the queue, taken to be sent or dropped by
    // Clear; false while it waits there and for a ticket the queue has not given yet.
    bool Left(std::uint64_t ticket) const;
    // Drops every queued task.
    void Clear();
    // The number of queued tasks.
    std::size_t Count() const;

private:
    std::uint64_t AddFrame(std::int32_t kind, std::span<const std::uint8_t> frame,
                           std::size_t limit);

    mutable std::mutex lock_;
    std::deque<THREAD_TASK> tasks_;
    // Tasks ever added and tasks that left: tasks leave in the order they came, so
    // the tickets 1 to left_ are those that left.
    std::uint64_t added_ = 0;
    std::uint64_t left_ = 0;
};
