/*
 * Turns a finding into its English message by putting its parameters into the text's placeholders.
 */
#include "diagnose/Finding.h"

const char* SeverityName(TSeverity severity) {
    return severity == TSeverity::Error ? "error" : "warning";
}

std::string FillPlaceholders(std::string_view format, const std::vector<std::string>& parameters) {
    std::string text;
    text.reserve(format.size());
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%' || i + 1 == format.size()) {
            text += format[i];
            continue;
        }
        const char next = format[i + 1];
        if (next == '%') {
            text += '%';
            ++i;
        } else if (next >= '1' && next <= '9') {
            // Example: "%1 on %2%%" with parameters {"a"} gives "a on %", because %2 has no
            // parameter and is dropped. A % followed by any other character, or at the very end,
            // is kept.
            const auto index = static_cast<std::size_t>(next - '1');
            if (index < parameters.size()) {
                text += parameters[index];
            }
            ++i;
        } else {
            text += '%';
        }
    }
    return text;
}

std::string FindingMessage(const TFinding& finding) {
    return FillPlaceholders(finding.Text.English, finding.Parameters);
}
