/*
 * Owns the search threads through unique pointers. Each thread gets the list's main-thread queue
 * and copies of both handlers, and starts as soon as it is added. Removal terminates and joins a
 * thread before destroying it.
 */
#include "search/VIRoduviThreadList.h"

TVIRoduviThreadList::TVIRoduviThreadList(TMainThreadQueue& mainThread, TResultHandler handler,
                                         TFailureHandler failed)
    : mainThread_(mainThread), handler_(std::move(handler)), failed_(std::move(failed)) {}

TVIRoduviThreadList::~TVIRoduviThreadList() {
    Clear();
}

int TVIRoduviThreadList::Count() const {
    return static_cast<int>(threads_.size());
}

TVIRoduviThread* TVIRoduviThreadList::Get(int index) const {
    if (index < 0 || index >= Count()) {
        return nullptr;
    }
    // Ownership stays with the list, so the pointer dangles after Remove or Clear.
    return threads_[static_cast<std::size_t>(index)].get();
}

TVIRoduviThread* TVIRoduviThreadList::AddThread(const std::string& address) {
    threads_.push_back(std::make_unique<TVIRoduviThread>(mainThread_, address, handler_, failed_));
    TVIRoduviThread* thread = threads_.back().get();
    thread->Start();
    return thread;
}

void TVIRoduviThreadList::Remove(int index) {
    TVIRoduviThread* thread = Get(index);
    if (thread == nullptr) {
        return;
    }
    thread->Terminate();
    thread->WaitFor();
    // Erasing shifts every later thread down one index.
    threads_.erase(threads_.begin() + index);
}

void TVIRoduviThreadList::Clear() {
    while (Count() > 0) {
        // Always removing index 0 stops the threads in the order they were added.
        Remove(0);
    }
}

void TVIRoduviThreadList::StartSearch() {
    for (const auto& thread : threads_) {
        thread->AddSearch();
    }
}
