#pragma once

#include "diagnose/Diagnose.h"

#include <nlohmann/json.hpp>

#include <string>

// How the scanner prints the findings of the field diagnostics.

// The findings concerning the device at index as a JSON array of objects with the
// keys severity ("error" or "warning"), key and message (UTF-8); empty when none.
nlohmann::ordered_json FindingsJson(const TDiagnosis& diagnosis, int index);

// One line of --check: severity, key and message, such as
// "error address-conflict: Address conflict: ..." (UTF-8).
std::string FindingLine(const TFinding& finding);

// The last line of --check: "N errors, M warnings".
std::string FindingSummary(const TDiagnosis& diagnosis);
