/*
 * Keeps, for each found-device entry pointer, the distinct answers noted for it, at most
 * MaxPerEntry of them in arrival order. The thread overload builds a TSighting from the thread's
 * interface text and from the info block that matches its device type, then passes it to the plain
 * Record, so both share the duplicate check and the cap. Forget and Clear drop what is kept, and
 * Of reads it back.
 */
#include "diagnose/Sightings.h"

#include "search/Ipadr.h"
#include "search/VIRoduviThread.h"

#include <algorithm>

void TAnswerSightings::Record(const FOUND_DEVICE* entry, const TSighting& sighting) {
    // operator[] creates an empty list the first time an entry is seen.
    std::vector<TSighting>& seen = sightings_[entry];
    // The search is linear over at most 40 items. Once a list is full, further distinct answers
    // are dropped and the first 40 are kept.
    if (seen.size() < MaxPerEntry && std::find(seen.begin(), seen.end(), sighting) == seen.end()) {
        seen.push_back(sighting);
    }
}

void TAnswerSightings::Record(const FOUND_DEVICE* entry, const TVIRoduviThread& thread) {
    TSighting sighting;
    sighting.Interface = TextToAddress(thread.InterfaceAddress);
    switch (thread.DeviceType) {
    case dtGateway:
        sighting.Address = thread.GatewayInfo.CurrentIp();
        sighting.Mac = thread.GatewayInfo.Mac();
        break;
    case dtIoModule:
        sighting.Address = thread.IoModuleInfo.Address;
        sighting.Mac = thread.IoModuleInfo.Mac;
        break;
    case dtRouter:
        sighting.Address = thread.RouterInfo.CurrentIp();
        sighting.Mac = thread.RouterInfo.Mac();
        break;
    case dtRouterSC:
        sighting.Address = thread.RouterScInfo.CurrentIp();
        sighting.Mac = thread.RouterScInfo.Mac();
        break;
    // Other device types record nothing, not even an empty list for the entry.
    default:
        return;
    }
    Record(entry, sighting);
}

void TAnswerSightings::Forget(const FOUND_DEVICE* entry) {
    sightings_.erase(entry);
}

void TAnswerSightings::Clear() {
    sightings_.clear();
}

const std::vector<TSighting>& TAnswerSightings::Of(const FOUND_DEVICE* entry) const {
    // It is static so that the returned reference outlives the call; an unknown or forgotten entry
    // reads as this empty list.
    static const std::vector<TSighting> none;
    const auto found = sightings_.find(entry);
    return found == sightings_.end() ? none : found->second;
}
