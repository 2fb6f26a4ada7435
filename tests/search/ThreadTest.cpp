/*
 * Tests TThread and TMainThreadQueue. Start runs the thread's Execute on a new thread once.
 * Synchronize queues a call for the main thread and blocks until that call has run; the main
 * thread runs queued calls through Pump or PumpUntil, and a call made on the main thread runs at
 * once. WaitFor on the main thread serves calls still pending, so a blocked thread can end.
 * Terminate sets the flag and runs the TerminatedSet hook on the caller's thread. An exception
 * thrown by a handed-over call ends the thread and is kept as FatalException.
 */
#include "search/Thread.h"

#include "search/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

// A thread whose body and terminate hook are given by the test.
class TTestThread : public TThread {
public:
    TTestThread(TMainThreadQueue& main, std::function<void(TTestThread&)> body)
        : TThread(main), body_(std::move(body)) {}
    // Terminate first, so a body waiting in AwaitTerminate is released; then WaitFor, so the
    // thread is finished before body_, lock_ and woken_ are destroyed.
    ~TTestThread() override {
        Terminate();
        WaitFor();
    }

    using TThread::Synchronize;

    // Blocks until the terminate hook has run.
    void AwaitTerminate() {
        std::unique_lock<std::mutex> held(lock_);
        // The predicate covers a hook that ran before the wait began.
        woken_.wait(held, [this] { return hookRan_; });
    }

    std::atomic<int> runs{0};
    std::thread::id hookThread;

protected:
    void Execute() override {
        ++runs;
        body_(*this);
    }
    // Records which thread ran the hook and wakes AwaitTerminate.
    void TerminatedSet() override {
        std::lock_guard<std::mutex> held(lock_);
        hookRan_ = true;
        hookThread = std::this_thread::get_id();
        woken_.notify_all();
    }

private:
    std::function<void(TTestThread&)> body_;
    std::mutex lock_;
    std::condition_variable woken_;
    bool hookRan_ = false;
};

TEST(ThreadTest, ANeverStartedThreadNeverRunsAndWaitForReturns) {
    TMainThreadQueue main;
    std::atomic<int> runs{0};
    {
        TTestThread thread(main, [&runs](TTestThread&) { ++runs; });
        // WaitFor returns at once on a thread that was never started, and Finished stays false.
        thread.WaitFor();
        EXPECT_FALSE(thread.Finished());
    }
    EXPECT_EQ(runs, 0);
}

TEST(ThreadTest, TerminateSetsTheFlagAndRunsTheHookOnTheCallingThread) {
    TMainThreadQueue main;
    TTestThread thread(main, [](TTestThread& self) { self.AwaitTerminate(); });
    thread.Start();
    thread.Start();
    EXPECT_FALSE(thread.Terminated());
    thread.Terminate();
    EXPECT_TRUE(thread.Terminated());
    // The hook ran inside Terminate on the test thread, not on the worker thread.
    EXPECT_EQ(thread.hookThread, std::this_thread::get_id());
    thread.WaitFor();
    EXPECT_TRUE(thread.Finished());
    EXPECT_EQ(thread.runs, 1) << "a second Start does not run the body again";
}

TEST(ThreadTest, SynchronizeRunsTheCallOnTheMainThreadAndWaitsForIt) {
    TMainThreadQueue main;
    std::thread::id ranOn;
    int seenAfterCall = 0;
    int value = 0;
    TTestThread thread(main, [&](TTestThread& self) {
        self.Synchronize([&] {
            ranOn = std::this_thread::get_id();
            value = 42;
        });
        seenAfterCall = value;
    });
    thread.Start();
    // The Synchronize call runs here, inside the pump on the test thread, which is what ranOn
    // checks.
    ASSERT_TRUE(main.PumpUntil([&thread] { return thread.Finished(); }));
    thread.WaitFor();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    // 42 proves Synchronize returned only after the call had run.
    EXPECT_EQ(seenAfterCall, 42);
}

// The thread is blocked in a hand-over that nobody pumps yet; WaitFor on the main
// thread must serve it, or it would wait forever.
TEST(ThreadTest, WaitForOnTheMainThreadServesAPendingHandOver) {
    std::mutex lock;
    std::condition_variable queued;
    bool wakeCalled = false;
    std::thread::id wakeThread;
    // The wake callback runs whenever a call is queued from another thread.
    TMainThreadQueue main([&] {
        std::lock_guard<std::mutex> held(lock);
        wakeCalled = true;
        wakeThread = std::this_thread::get_id();
        queued.notify_all();
    });
    bool handled = false;
    TTestThread thread(main, [&](TTestThread& self) { self.Synchronize([&] { handled = true; }); });
    thread.Start();
    {
        std::unique_lock<std::mutex> held(lock);
        queued.wait(held, [&] { return wakeCalled; });
    }
    EXPECT_NE(wakeThread, std::this_thread::get_id()) << "the wake comes from the caller";
    EXPECT_FALSE(handled);
    // Terminate alone does not serve the pending call; WaitFor on the main thread does, which is
    // why handled is true afterwards.
    thread.Terminate();
    thread.WaitFor();
    EXPECT_TRUE(thread.Finished());
    EXPECT_TRUE(handled);
}

TEST(ThreadTest, PumpRunsEveryQueuedCallOnce) {
    TMainThreadQueue main;
    std::atomic<int> calls{0};
    TMainThreadQueue* queue = &main;
    // Two threads call Call at the same time; each call must run exactly once.
    std::thread a([&] { queue->Call([&] { ++calls; }); });
    std::thread b([&] { queue->Call([&] { ++calls; }); });
    ASSERT_TRUE(main.PumpUntil([&] { return calls == 2; }));
    a.join();
    b.join();
    // Pump returns how many calls it ran, so 0 shows that nothing is left over.
    EXPECT_EQ(main.Pump(), 0U);
    EXPECT_EQ(calls, 2);
}

TEST(ThreadTest, CallOnTheMainThreadRunsAtOnce) {
    TMainThreadQueue main;
    bool ran = false;
    // Called on the main thread, the call runs inline and nothing is queued.
    main.Call([&ran] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_EQ(main.Pump(), 0U);
    EXPECT_TRUE(main.IsMainThread());
}

TEST(ThreadTest, PumpUntilGivesUpAfterItsLimit) {
    TMainThreadQueue main;
    // With a zero limit the predicate is still checked once, so a true predicate succeeds.
    EXPECT_FALSE(main.PumpUntil([] { return false; }, std::chrono::milliseconds(0)));
    EXPECT_TRUE(main.PumpUntil([] { return true; }, std::chrono::milliseconds(0)));
}

TEST(ThreadTest, AnExceptionOfAHandOverEndsTheThreadAndIsKept) {
    TMainThreadQueue main;
    TTestThread thread(main, [](TTestThread& self) {
        // The exception is thrown on the main thread during WaitFor's serving, yet it ends the
        // worker thread.
        self.Synchronize([] { throw std::runtime_error("handler failed"); });
    });
    thread.Start();
    thread.WaitFor();
    ASSERT_TRUE(thread.FatalException());
    EXPECT_THROW(std::rethrow_exception(thread.FatalException()), std::runtime_error);
    EXPECT_TRUE(thread.Finished());
}

} // namespace
