#pragma once

#include "report/DeviceReport.h"
#include "search/FoundDeviceList.h"

#include <map>
#include <string>
#include <vector>

// What one search found compared with the searches before it, device by device
// (DeviceIdentity), for a watch on a network over time.

enum class TListEventKind { Appeared, Changed, Disappeared };

// One field whose value differs from the last search that found the device.
struct TFieldChange {
    std::string Name;
    std::string Old;
    std::string New;
    bool operator==(const TFieldChange&) const = default;
};

struct TListEvent {
    TListEventKind Kind = TListEventKind::Appeared;
    std::string Identity;
    // The device's fields (DeviceFields) as found now; for a device that disappeared,
    // as it was last found.
    std::vector<TDeviceField> Device;
    // Changed only: the fields that differ, in the device's field order.
    std::vector<TFieldChange> Changes;
};

// The devices known from earlier searches and how many searches in a row each missed.
class TListComparison {
public:
    // A device disappears after missing this many searches in a row (at least 1).
    explicit TListComparison(int missingAfter);

    // Takes the list of one complete search. Returns, in this order: for every entry
    // in list order, Appeared when its identity is not known (never seen, or reported
    // as disappeared since) and Changed when a field differs from the last search that
    // found it; then Disappeared, in the order the devices first appeared, for every
    // known device that has now missed missingAfter searches in a row. A device that
    // answers again before that loses its misses and reports nothing. Entries without
    // identity, and repeats of an identity in one list, are passed over.
    std::vector<TListEvent> Compare(const FOUND_DEVICE_LIST& found);

    // The known devices (found and not yet reported as disappeared).
    std::size_t KnownCount() const { return known_.size(); }

private:
    struct Known {
        std::vector<TDeviceField> Fields;
        int Misses = 0;
        // When it first appeared, for the order of disappearances.
        unsigned long Arrival = 0;
    };

    const int missingAfter_;
    std::map<std::string, Known> known_;
    unsigned long arrivals_ = 0;
};

// The event's name in the scanner's output: appeared, changed or disappeared.
const char* ListEventName(TListEventKind kind);
