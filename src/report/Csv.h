#pragma once

#include <string>
#include <vector>

// Comma-separated values as RFC 4180 writes them: fields joined by commas, a record
// ended by CR LF, and a field that holds a comma, a double quote, a CR or an LF put in
// double quotes with its double quotes doubled. Texts pass through byte for byte, so
// UTF-8 stays UTF-8.
std::string CsvRecord(const std::vector<std::string>& fields);
