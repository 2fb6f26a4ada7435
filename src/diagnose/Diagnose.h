#pragma once

#include "diagnose/Finding.h"
#include "diagnose/Sightings.h"
#include "search/FoundDeviceList.h"
#include "search/LocalInterfaces.h"

#include <optional>
#include <vector>

// Every finding about the found devices, and who is concerned by which.
struct TDiagnosis {
    // Errors first, then warnings; each group in the order of the checks.
    std::vector<TFinding> Findings;
    // For each entry of the list, the positions in Findings that concern it.
    std::vector<std::vector<int>> ByDevice;
    int Errors = 0;
    int Warnings = 0;

    // The worst severity among the findings of the device at index; none when it
    // has none (or the index is out of range).
    std::optional<TSeverity> Worst(int index) const;
};

// Runs every check over devices, the answers behind them and the interfaces searched.
// Costs a few passes over the list with ordered indexes: O(n log n) for n devices.
TDiagnosis Diagnose(const FOUND_DEVICE_LIST& devices, const TAnswerSightings& sightings,
                    const std::vector<TInterfaceNetwork>& networks);
