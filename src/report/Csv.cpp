/*
 * Builds one CSV record from a list of fields, quoting only the fields that need it.
 */
#include "report/Csv.h"

namespace {

constexpr const char* RecordEnd = "\r\n";
// A field holding one of these must be quoted.
constexpr const char* NeedsQuotes = ",\"\r\n";

// A field without special characters goes in bare; otherwise a"b becomes "a""b".
void AppendField(std::string& record, const std::string& field) {
    if (field.find_first_of(NeedsQuotes) == std::string::npos) {
        record += field;
        return;
    }
    record += '"';
    for (const char c : field) {
        if (c == '"') {
            record += '"';
        }
        record += c;
    }
    record += '"';
}

} // namespace

std::string CsvRecord(const std::vector<std::string>& fields) {
    std::string record;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            record += ',';
        }
        AppendField(record, fields[i]);
    }
    // An empty list yields only the line end.
    return record + RecordEnd;
}
