/*
 * Runs a derived class's Execute on its own std::thread and keeps any exception that escapes it.
 * Run then sets finished_ and notifies the main-thread queue, so that a WaitFor pumping on the
 * main thread stops waiting.
 */
#include "search/Thread.h"

TThread::TThread(TMainThreadQueue& mainThread) : mainThread_(mainThread) {}

TThread::~TThread() {
    if (thread_.joinable()) {
        terminated_ = true;
        WaitFor();
    }
}

void TThread::Start() {
    if (!thread_.joinable() && !finished_) {
        thread_ = std::thread(&TThread::Run, this);
    }
}

void TThread::Terminate() {
    terminated_ = true;
    TerminatedSet();
}

void TThread::WaitFor() {
    if (!thread_.joinable()) {
        return;
    }
    if (mainThread_.IsMainThread()) {
        // Pumping here lets a worker that is blocked in Synchronize finish; a plain join would
        // wait forever.
        mainThread_.PumpUntil([this] { return finished_.load(); });
    }
    thread_.join();
}

void TThread::Synchronize(const std::function<void()>& call) {
    mainThread_.Call(call);
}

void TThread::Run() {
    try {
        Execute();
    } catch (...) {
        fatal_ = std::current_exception();
    }
    finished_ = true;
    mainThread_.Notify();
}
