/*
 * Formats diagnosis findings for the scanner. ByDevice lists, for each device, indices into
 * Findings; each finding becomes a JSON object or a text line, with its message converted to
 * UTF-8.
 */
#include "ScanFindings.h"

#include "support/Ansi.h"

nlohmann::ordered_json FindingsJson(const TDiagnosis& diagnosis, int index) {
    nlohmann::ordered_json findings = nlohmann::ordered_json::array();
    // An index outside ByDevice, such as -1, gives an empty array rather than an error.
    if (index < 0 || index >= static_cast<int>(diagnosis.ByDevice.size())) {
        return findings;
    }
    for (const int f : diagnosis.ByDevice[static_cast<std::size_t>(index)]) {
        const TFinding& finding = diagnosis.Findings[static_cast<std::size_t>(f)];
        findings.push_back({{"severity", SeverityName(finding.Severity)},
                            {"key", finding.Key},
                            {"message", AnsiToUtf8(FindingMessage(finding))}});
    }
    return findings;
}

std::string FindingLine(const TFinding& finding) {
    return std::string(SeverityName(finding.Severity)) + " " + finding.Key + ": " +
           AnsiToUtf8(FindingMessage(finding));
}

std::string FindingSummary(const TDiagnosis& diagnosis) {
    return std::to_string(diagnosis.Errors) + " errors, " + std::to_string(diagnosis.Warnings) +
           " warnings";
}
