/*
 * Hands calls from other threads to the thread that built the queue, and blocks each caller until
 * its call has run there. Call puts a Pending record that lives on its own stack into calls_ under
 * lock_, runs the wake handler, and waits on changed_ until the main thread marks the record Done.
 * Pump and PumpUntil take records through RunOne, which runs each call without the lock held.
 * Notify raises a counter under the same lock so that PumpUntil tests its condition again even
 * when no call was queued.
 */
#include "search/MainThreadQueue.h"

TMainThreadQueue::TMainThreadQueue(std::function<void()> wake)
    : mainThread_(std::this_thread::get_id()), wake_(std::move(wake)) {}

bool TMainThreadQueue::IsMainThread() const {
    return std::this_thread::get_id() == mainThread_;
}

void TMainThreadQueue::Call(const std::function<void()>& call) {
    if (IsMainThread()) {
        call();
        return;
    }
    // The record stays valid only while this frame lives. The main thread's last write to it is
    // setting Done under the lock, and only after that can the predicate below let Call return.
    Pending pending{&call, false, nullptr};
    std::unique_lock<std::mutex> held(lock_);
    calls_.push_back(&pending);
    changed_.notify_all();
    held.unlock();
    if (wake_) {
        wake_();
    }
    held.lock();
    changed_.wait(held, [&pending] { return pending.Done; });
    held.unlock();
    if (pending.Failure) {
        std::rethrow_exception(pending.Failure);
    }
}

void TMainThreadQueue::RunOne(std::unique_lock<std::mutex>& held) {
    Pending* pending = calls_.front();
    calls_.pop_front();
    // The call runs unlocked, so it may itself use the queue (Call, Notify) without deadlocking on
    // lock_.
    held.unlock();
    std::exception_ptr failure;
    try {
        (*pending->Function)();
    } catch (...) {
        failure = std::current_exception();
    }
    held.lock();
    // Failure and Done are written under the lock, so the caller reads both once its wait
    // predicate sees Done.
    pending->Failure = failure;
    pending->Done = true;
    changed_.notify_all();
}

std::size_t TMainThreadQueue::Pump() {
    std::unique_lock<std::mutex> held(lock_);
    std::size_t ran = 0;
    while (!calls_.empty()) {
        RunOne(held);
        ++ran;
    }
    return ran;
}

bool TMainThreadQueue::PumpUntil(const std::function<bool()>& done,
                                 std::chrono::milliseconds limit) {
    // Forever takes the untimed wait, because now() plus milliseconds::max() would overflow the
    // clock.
    const bool endless = limit == Forever;
    const auto deadline = endless ? std::chrono::steady_clock::time_point::max()
                                  : std::chrono::steady_clock::now() + limit;
    std::unique_lock<std::mutex> held(lock_);
    for (;;) {
        // Taken before done() runs, so that a Notify made after it is not missed.
        const unsigned long seen = notifications_;
        held.unlock();
        const bool finished = done();
        held.lock();
        if (finished) {
            return true;
        }
        // One queued call runs per pass, and done() is tested again before the next one.
        if (!calls_.empty()) {
            RunOne(held);
            continue;
        }
        const auto woken = [this, seen] { return !calls_.empty() || notifications_ != seen; };
        if (endless) {
            changed_.wait(held, woken);
        } else if (!changed_.wait_until(held, deadline, woken)) {
            held.unlock();
            return done();
        }
    }
}

void TMainThreadQueue::Notify() {
    {
        std::lock_guard<std::mutex> held(lock_);
        ++notifications_;
    }
    changed_.notify_all();
    if (wake_) {
        wake_();
    }
}
