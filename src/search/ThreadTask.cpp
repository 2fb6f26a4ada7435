/*
 * Keeps one search thread's outgoing task records in a deque guarded by one mutex and gives each
 * task a ticket. added_ counts every task added and left_ every task taken or cleared, which
 * always keeps added_ equal to left_ plus the queued count. Because tasks leave strictly in order,
 * Left can answer for a ticket with a single comparison.
 */
#include "search/ThreadTask.h"

#include "protocols/Kxgateway.h"
#include "protocols/Zor.h"

#include <algorithm>

// The queue carries the frames whole: its sizes are the frames' own.
static_assert(GatewayTaskBytes == GatewayFrameLayout::MaxSize);
static_assert(RouterTaskBytes == RouterFrameLayout::Size);
static_assert(GatewayTaskBytes <= ThreadTaskDataSize && RouterTaskBytes <= ThreadTaskDataSize);

THREAD_TASK_LIST::~THREAD_TASK_LIST() {
    Clear();
}

std::uint64_t THREAD_TASK_LIST::Add(const THREAD_TASK& task) {
    std::lock_guard<std::mutex> hold(lock_);
    tasks_.push_back(task);
    return ++added_;
}

std::uint64_t THREAD_TASK_LIST::AddFrame(std::int32_t kind, std::span<const std::uint8_t> frame,
                                         std::size_t limit) {
    THREAD_TASK task;
    task.Kind = kind;
    // A longer frame is cut at limit, and the rest of Data stays zero. For example, a 100-byte
    // router frame fills Data[0..99] and leaves every later byte zero.
    const std::size_t count = std::min(frame.size(), limit);
    std::copy_n(frame.begin(), count, task.Data);
    return Add(task);
}

std::uint64_t THREAD_TASK_LIST::AddGatewayCommand(std::span<const std::uint8_t> frame) {
    return AddFrame(tkGatewayCommand, frame, GatewayTaskBytes);
}

std::uint64_t THREAD_TASK_LIST::AddRouterCommand(std::span<const std::uint8_t> frame) {
    return AddFrame(tkRouterCommand, frame, RouterTaskBytes);
}

std::uint64_t THREAD_TASK_LIST::AddSearch() {
    return AddFrame(tkSearch, {}, 0);
}

bool THREAD_TASK_LIST::TakeTask(THREAD_TASK& out) {
    std::lock_guard<std::mutex> hold(lock_);
    if (tasks_.empty()) {
        return false;
    }
    out = tasks_.front();
    tasks_.pop_front();
    ++left_;
    return true;
}

bool THREAD_TASK_LIST::Left(std::uint64_t ticket) const {
    std::lock_guard<std::mutex> hold(lock_);
    // Ticket 0 is never given out, since added_ is raised before it is returned.
    return ticket != 0 && ticket <= left_;
}

void THREAD_TASK_LIST::Clear() {
    std::lock_guard<std::mutex> hold(lock_);
    // Cleared tasks count as having left, so afterwards left_ equals added_ and every ticket given
    // so far reads as left.
    left_ += tasks_.size();
    tasks_.clear();
}

std::size_t THREAD_TASK_LIST::Count() const {
    std::lock_guard<std::mutex> hold(lock_);
    return tasks_.size();
}
