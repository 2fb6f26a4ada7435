/*
 * Compares each complete search's list with the devices that earlier searches found, keyed by
 * DeviceIdentity and carried between calls in known_. Compare runs in two passes: the entries of
 * the list give Appeared and Changed events, then the known devices missing from this search count
 * a miss and give Disappeared once they reach missingAfter_.
 */
#include "report/ListComparison.h"

#include <algorithm>
#include <set>

namespace {

// Only fields present in now are reported. A field that is new, or whose value differs, gives a
// change with Old empty for a new one. A field that before had and now lacks gives no change.
std::vector<TFieldChange> Differences(const std::vector<TDeviceField>& before,
                                      const std::vector<TDeviceField>& now) {
    std::map<std::string, std::string> old;
    for (const TDeviceField& field : before) {
        old.emplace(field.Name, field.Value);
    }
    std::vector<TFieldChange> changes;
    for (const TDeviceField& field : now) {
        const auto found = old.find(field.Name);
        const std::string previous = found == old.end() ? std::string() : found->second;
        if (found == old.end() || previous != field.Value) {
            changes.push_back({field.Name, previous, field.Value});
        }
    }
    return changes;
}

} // namespace

// A zero or negative count becomes 1, so a device then disappears on its first missed search.
TListComparison::TListComparison(int missingAfter) : missingAfter_(std::max(1, missingAfter)) {}

std::vector<TListEvent> TListComparison::Compare(const FOUND_DEVICE_LIST& found) {
    std::vector<TListEvent> events;
    std::set<std::string> seen;
    for (int i = 0; i < found.Count(); ++i) {
        const FOUND_DEVICE& entry = *found.Get(i);
        std::string identity = DeviceIdentity(entry);
        // seen also drives the second pass: only identities that are absent from it can gather
        // misses.
        if (identity.empty() || !seen.insert(identity).second) {
            continue;
        }
        std::vector<TDeviceField> fields = DeviceFields(entry);
        const auto known = known_.find(identity);
        if (known == known_.end()) {
            // Each new identity takes the next arrival number. A device that comes back after
            // disappearing gets a new, later one.
            known_.emplace(identity, Known{fields, 0, arrivals_++});
            events.push_back(
                {TListEventKind::Appeared, std::move(identity), std::move(fields), {}});
            continue;
        }
        // Any answer resets the count, even one that has no changes, so misses must come in a row.
        known->second.Misses = 0;
        std::vector<TFieldChange> changes = Differences(known->second.Fields, fields);
        if (!changes.empty()) {
            known->second.Fields = fields;
            events.push_back({TListEventKind::Changed, std::move(identity), std::move(fields),
                              std::move(changes)});
        }
    }

    std::vector<std::pair<unsigned long, TListEvent>> gone;
    for (auto known = known_.begin(); known != known_.end();) {
        // With missingAfter_ 3, a device absent from three searches in a row is dropped on the
        // third. erase returns the next iterator, which keeps the loop valid.
        if (seen.count(known->first) == 0 && ++known->second.Misses >= missingAfter_) {
            gone.push_back(
                {known->second.Arrival,
                 {TListEventKind::Disappeared, known->first, std::move(known->second.Fields), {}}});
            known = known_.erase(known);
        } else {
            ++known;
        }
    }
    // known_ iterates in identity order, so the events are sorted back into arrival order.
    std::sort(gone.begin(), gone.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [arrival, event] : gone) {
        events.push_back(std::move(event));
    }
    return events;
}

const char* ListEventName(TListEventKind kind) {
    switch (kind) {
    case TListEventKind::Appeared:
        return "appeared";
    case TListEventKind::Changed:
        return "changed";
    case TListEventKind::Disappeared:
        return "disappeared";
    }
    // Only reached for a value outside the three enumerators.
    return "";
}
