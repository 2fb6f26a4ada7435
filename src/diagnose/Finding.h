#pragma once

#include "diagnose/FindingTexts.h"

#include <string>
#include <string_view>
#include <vector>

// One thing wrong with the network the devices were found on.

enum class TSeverity { Warning, Error };

struct TFinding {
    TSeverity Severity = TSeverity::Warning;
    // Stable name of the check, for scripts: "address-conflict", "foreign-subnet", ...
    std::string Key;
    // Positions in the found-device list of the devices concerned, ascending.
    std::vector<int> Devices;
    // The message: its text and the parameters of its placeholders (8-bit text).
    TFindingText Text{};
    std::vector<std::string> Parameters;
};

// "error" or "warning".
const char* SeverityName(TSeverity severity);

// format with %1 to %9 replaced by the parameters of those numbers (a number without
// parameter is left out); "%%" gives "%".
std::string FillPlaceholders(std::string_view format, const std::vector<std::string>& parameters);

// The English message of finding (8-bit text).
std::string FindingMessage(const TFinding& finding);
