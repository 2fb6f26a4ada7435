/*
 * Runs each check in a fixed order into one findings vector and moves errors ahead of warnings. It
 * then counts the findings and indexes them per device.
 */
#include "diagnose/Diagnose.h"

#include "diagnose/Checks.h"

#include <algorithm>

std::optional<TSeverity> TDiagnosis::Worst(int index) const {
    if (index < 0 || index >= static_cast<int>(ByDevice.size())) {
        return std::nullopt;
    }
    std::optional<TSeverity> worst;
    for (const int finding : ByDevice[static_cast<std::size_t>(index)]) {
        const TSeverity severity = Findings[static_cast<std::size_t>(finding)].Severity;
        // Any error wins. Otherwise the first severity seen, a warning, is kept; no findings leave
        // worst empty.
        if (!worst || severity == TSeverity::Error) {
            worst = severity;
        }
    }
    return worst;
}

TDiagnosis Diagnose(const FOUND_DEVICE_LIST& devices, const TAnswerSightings& sightings,
                    const std::vector<TInterfaceNetwork>& networks) {
    const TCheckInput input{devices, sightings, networks};
    TDiagnosis diagnosis;
    std::vector<TFinding>& findings = diagnosis.Findings;
    CheckAddressConflicts(input, findings);
    CheckHiddenDuplicates(input, findings);
    CheckForeignSubnets(input, findings);
    CheckDefaultGateways(input, findings);
    CheckFoundTwice(input, findings);
    CheckBacnetNetworks(input, findings);
    CheckMstpSettings(input, findings);
    // stable_partition keeps check order within errors and within warnings. It must come before
    // the indexing below, because ByDevice holds positions in the final order.
    std::stable_partition(findings.begin(), findings.end(),
                          [](const TFinding& f) { return f.Severity == TSeverity::Error; });

    diagnosis.ByDevice.resize(static_cast<std::size_t>(devices.Count()));
    for (std::size_t f = 0; f < findings.size(); ++f) {
        (findings[f].Severity == TSeverity::Error ? diagnosis.Errors : diagnosis.Warnings) += 1;
        for (const int device : findings[f].Devices) {
            // Device positions come from the checks and must be below devices.Count() to fit
            // ByDevice.
            diagnosis.ByDevice[static_cast<std::size_t>(device)].push_back(static_cast<int>(f));
        }
    }
    return diagnosis;
}
