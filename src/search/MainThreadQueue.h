#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

// The calls that other threads hand to the main thread and wait for. The object
// belongs to whoever owns the main thread (the window, the scanner, a test): it is
// created on the main thread, which then runs the queued calls with Pump or
// PumpUntil, for instance from its event loop after the wake handler told it that
// a call is waiting.
class TMainThreadQueue {
public:
    // The longest wait PumpUntil knows: no time limit at all.
    static constexpr std::chrono::milliseconds Forever = std::chrono::milliseconds::max();

    // The constructing thread becomes the main thread. wake, when given, is called
    // on the calling thread each time a call is queued or Notify is called, so that
    // the main thread's event loop can be asked to pump; it must not block.
    explicit TMainThreadQueue(std::function<void()> wake = {});
    TMainThreadQueue(const TMainThreadQueue&) = delete;
    TMainThreadQueue& operator=(const TMainThreadQueue&) = delete;

    // Runs call on the main thread and returns when it has run. Called on the main
    // thread it runs at once. An exception thrown by call is thrown here again.
    void Call(const std::function<void()>& call);
    // Main thread: runs every call queued so far; returns how many ran.
    std::size_t Pump();
    // Main thread: runs queued calls as they come until done() is true or limit has
    // passed. done is checked at the start, after each call and after each Notify.
    // Returns done().
    bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = Forever);
    // From any thread: makes a PumpUntil in progress check its condition again.
    void Notify();
    // True on the main thread.
    bool IsMainThread() const;

private:
    struct Pending {
        const std::function<void()>* Function;
        bool Done = false;
        std::exception_ptr Failure;
    };

    void RunOne(std::unique_lock<std::mutex>& held);

    const std::thread::id mainThread_;
    const std::function<void()> wake_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<Pending*> calls_;
    unsigned long notifications_ = 0;
};
