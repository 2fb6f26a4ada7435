#include "search/ThreadTask.h"

#include <algorithm>

THREAD_TASK_LIST::~THREAD_TASK_LIST() {
    Clear();
}

void THREAD_TASK_LIST::Add(const THREAD_TASK& task) {
    std::lock_guard<std::mutex> hold(lock_);
    tasks_.push_back(task);
}

void THREAD_TASK_LIST::AddFrame(std::int32_t kind, std::span<const std::uint8_t> frame,
                                std::size_t limit) {
    THREAD_TASK task;
    task.Kind = kind;
    const std::size_t count = std::min(frame.size(), limit);
    std::copy_n(frame.begin(), count, task.Data);
    Add(task);
}

void THREAD_TASK_LIST::AddGatewayCommand(std::span<const std::uint8_t> frame) {
    AddFrame(tkGatewayCommand, frame, GatewayTaskBytes);
}

void THREAD_TASK_LIST::AddRouterCommand(std::span<const std::uint8_t> frame) {
    AddFrame(tkRouterCommand, frame, RouterTaskBytes);
}

void THREAD_TASK_LIST::AddSearch() {
    AddFrame(tkSearch, {}, 0);
}

bool THREAD_TASK_LIST::TakeTask(THREAD_TASK& out) {
    std::lock_guard<std::mutex> hold(lock_);
    if (tasks_.empty()) {
        return false;
    }
    out = tasks_.front();
    tasks_.pop_front();
    return true;
}

void THREAD_TASK_LIST::Clear() {
    std::lock_guard<std::mutex> hold(lock_);
    tasks_.clear();
}

std::size_t THREAD_TASK_LIST::Count() const {
    std::lock_guard<std::mutex> hold(lock_);
    return tasks_.size();
}
