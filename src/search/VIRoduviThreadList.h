#pragma once

#include "search/MainThreadQueue.h"
#include "search/VIRoduviThread.h"

#include <memory>
#include <string>
#include <vector>

// The search threads, one per local interface address, in the order they were
// added. All operations run on the main thread.
class TVIRoduviThreadList {
public:
    // Every thread hands its answers to handler through mainThread, and tells failed
    // when its search ends on an error.
    TVIRoduviThreadList(TMainThreadQueue& mainThread, TResultHandler handler,
                        TFailureHandler failed = {});
    // Stops every thread, one after another in list order.
    ~TVIRoduviThreadList();
    TVIRoduviThreadList(const TVIRoduviThreadList&) = delete;
    TVIRoduviThreadList& operator=(const TVIRoduviThreadList&) = delete;

    int Count() const;
    // The thread at index; null when the index is out of range.
    TVIRoduviThread* Get(int index) const;
    // Creates the search thread for the address, appends it and starts it.
    TVIRoduviThread* AddThread(const std::string& address);
    // Stops the thread at index, waits for its end while serving its hand-overs,
    // destroys it and closes the gap; an invalid index does nothing.
    void Remove(int index);
    // Removes every thread, first to last.
    void Clear();
    // Makes every thread send its probes again on its next pass (threads whose
    // endpoint did not open never do).
    void StartSearch();

private:
    TMainThreadQueue& mainThread_;
    TResultHandler handler_;
    TFailureHandler failed_;
    std::vector<std::unique_ptr<TVIRoduviThread>> threads_;
};
