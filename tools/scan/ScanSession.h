#pragma once

#include "diagnose/Sightings.h"
#include "search/FoundDeviceList.h"
#include "search/MainThreadQueue.h"
#include "search/VIRoduviThreadList.h"

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <vector>

// The search as the program runs it, with this thread as its main thread: one
// search thread per address, every hand-over applied to the found-device list.
// Answers are only taken while Listen runs.
class TScanSession {
public:
    // Starts one search thread per address, in order.
    explicit TScanSession(const std::vector<std::string>& interfaces);
    // Stops the threads one after another, taking the answers they still hand over.
    ~TScanSession() = default;
    TScanSession(const TScanSession&) = delete;
    TScanSession& operator=(const TScanSession&) = delete;

    // Takes the answers that arrive during period.
    void Listen(std::chrono::milliseconds period);
    // Takes the answers that arrive until done() is true or period has passed; done().
    bool ListenUntil(const std::function<bool()>& done, std::chrono::milliseconds period);
    // From any thread: makes a ListenUntil in progress check its condition again.
    void Wake() { main_.Notify(); }
    // Makes every thread send its probes again.
    void SearchAgain() { threads_.StartSearch(); }

    FOUND_DEVICE_LIST& Devices() { return devices_; }
    const FOUND_DEVICE_LIST& Devices() const { return devices_; }
    // Takes entry index out of the list together with everything noted about it, so that
    // a later entry at the same address starts clean.
    void Remove(int index);
    // True once the router of entry refused the password proof of a command of ours.
    bool PasswordRefused(const FOUND_DEVICE* entry) const { return refused_.count(entry) != 0; }
    // "ADDRESS: REASON" of every search thread whose search ended on an error.
    const std::vector<std::string>& Failures() const { return failures_; }
    // True when entry was added or updated by an answer since ForgetAnswers.
    bool Answered(const FOUND_DEVICE* entry) const { return answered_.count(entry) != 0; }
    void ForgetAnswers() { answered_.clear(); }
    // Every distinct answer behind the entries.
    const TAnswerSightings& Sightings() const { return sightings_; }

private:
    void Handle(TVIRoduviThread& thread);

    TMainThreadQueue main_;
    FOUND_DEVICE_LIST devices_;
    std::set<const FOUND_DEVICE*> refused_;
    std::vector<std::string> failures_;
    std::set<const FOUND_DEVICE*> answered_;
    TAnswerSightings sightings_;
    // Last, so that the threads stop while the list they fill still exists.
    TVIRoduviThreadList threads_;
};
