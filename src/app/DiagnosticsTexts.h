#pragma once

#include "app/Str.h"

// The window's texts of the field diagnostics; the findings' own texts are in
// diagnose/FindingTexts.h.
namespace DiagnosticsTexts {
inline constexpr LANGUAGE_TEXT Title{153, "Diagnostics"};
// Devices found, interfaces searched, errors and warnings among the findings.
inline constexpr LANGUAGE_TEXT Summary{154, "%1 devices on %2 interfaces: %3 errors, %4 warnings"};
inline constexpr LANGUAGE_TEXT Error{155, "Error"};
inline constexpr LANGUAGE_TEXT Warning{156, "Warning"};
// The heading of a device's findings on its Info page.
inline constexpr LANGUAGE_TEXT Findings{157, "Findings"};
inline constexpr LANGUAGE_TEXT SeverityHeader{158, "Severity"};
inline constexpr LANGUAGE_TEXT KeyHeader{159, "Key"};
inline constexpr LANGUAGE_TEXT MessageHeader{160, "Message"};
} // namespace DiagnosticsTexts
