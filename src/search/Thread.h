#pragma once

#include "search/MainThreadQueue.h"

#include <atomic>
#include <exception>
#include <functional>
#include <thread>

// A thread of the search engine. It is created suspended and runs Execute once
// Start is called. Terminate only asks it to stop: Execute checks Terminated and
// TerminatedSet wakes whatever it waits on. Its calls into the main thread go
// through the main-thread queue given at construction.
//
// A derived class ends the thread in its own destructor (Terminate, WaitFor), since
// Execute and TerminatedSet use its members.
class TThread {
public:
    explicit TThread(TMainThreadQueue& mainThread);
    virtual ~TThread();
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    // Starts Execute on a new thread; later calls do nothing.
    void Start();
    // Sets the terminated flag, then runs TerminatedSet on the calling thread.
    void Terminate();
    bool Terminated() const { return terminated_; }
    // Returns once Execute has ended (at once when the thread never started). On the
    // main thread it runs the thread's hand-overs meanwhile, so a thread blocked in
    // Synchronize can finish.
    void WaitFor();
    // True once Execute has returned.
    bool Finished() const { return finished_; }
    // The exception that ended Execute, if one did; read it after WaitFor.
    std::exception_ptr FatalException() const { return fatal_; }

protected:
    // The thread's body.
    virtual void Execute() = 0;
    // Runs when Terminate is called, on the terminating thread.
    virtual void TerminatedSet() {}
    // Runs call on the main thread and returns when it has run there.
    void Synchronize(const std::function<void()>& call);

private:
    void Run();

    TMainThreadQueue& mainThread_;
    std::thread thread_;
    std::atomic<bool> terminated_{false};
    std::atomic<bool> finished_{false};
    std::exception_ptr fatal_;
};
