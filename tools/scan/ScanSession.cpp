/*
 * Runs the search through a main-thread queue. The thread list gets main_, a handler that applies
 * each hand-over to the device list, and a failure callback. Listen and ListenUntil pump that
 * queue on the caller's thread.
 */
#include "ScanSession.h"

#include "search/DeviceAnswers.h"

TScanSession::TScanSession(const std::vector<std::string>& interfaces)
    : threads_(
          main_, [this](TVIRoduviThread& thread) { Handle(thread); },
          [this](TVIRoduviThread& thread, const std::string& reason) {
              failures_.push_back(thread.InterfaceAddress + ": " + reason);
          }) {
    for (const std::string& address : interfaces) {
        threads_.AddThread(address);
    }
}

void TScanSession::Listen(std::chrono::milliseconds period) {
    // A condition that never holds makes the pump run for the whole period.
    main_.PumpUntil([] { return false; }, period);
}

bool TScanSession::ListenUntil(const std::function<bool()>& done,
                               std::chrono::milliseconds period) {
    return main_.PumpUntil(done, period);
}

void TScanSession::Remove(int index) {
    // The pointer is taken before the list drops the entry, because the sets and the sightings are
    // keyed by it.
    const FOUND_DEVICE* entry = devices_.Get(index);
    sightings_.Forget(entry);
    refused_.erase(entry);
    answered_.erase(entry);
    devices_.Remove(index);
}

void TScanSession::Handle(TVIRoduviThread& thread) {
    const TAnswerResult result = ApplyAnswer(devices_, thread);
    if (result.Entry) {
        sightings_.Record(result.Entry, thread);
    }
    if (result.Outcome == TAnswerOutcome::PasswordRefused) {
        refused_.insert(result.Entry);
    }
    if (result.Entry) {
        answered_.insert(result.Entry);
    }
}
