#pragma once

#include "search/FoundDeviceList.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class TVIRoduviThread;

// One answer as it arrived: the local interface that took it and the address and MAC
// address it carried (addresses network-order bytes read little-endian).
struct TSighting {
    std::uint32_t Interface = 0;
    std::uint32_t Address = 0;
    MacAddress Mac{};

    bool operator==(const TSighting&) const = default;
};

// The distinct answers behind every entry of the found-device list. The list keeps
// one record per device, so an answer through a second interface, or from a second
// I/O module of the same kind and serial number, leaves no trace there; the checks
// need both. Main thread only, beside the list.
class TAnswerSightings {
public:
    // Distinct answers kept per entry: enough to name every interface of the PC
    // twice over, few enough that a flood of forged answers costs nothing.
    static constexpr std::size_t MaxPerEntry = 40;

    // Notes an answer for entry; a repeat of a noted one changes nothing.
    void Record(const FOUND_DEVICE* entry, const TSighting& sighting);
    // Notes the answer thread is handing over, which was applied to entry.
    void Record(const FOUND_DEVICE* entry, const TVIRoduviThread& thread);
    // Drops what is noted for entry (before the list destroys it).
    void Forget(const FOUND_DEVICE* entry);
    void Clear();
    // The answers noted for entry, in the order they came; empty when none.
    const std::vector<TSighting>& Of(const FOUND_DEVICE* entry) const;

private:
    std::unordered_map<const FOUND_DEVICE*, std::vector<TSighting>> sightings_;
};
