#pragma once

#include <optional>
#include <string>
#include <vector>

// A strict reader of RFC 4180 text, for tests that check what a CSV writer wrote: CR LF
// ends a record (a lone CR or LF outside quotes is refused), a quoted field may hold
// anything with its quotes doubled, a quote inside an unquoted field or text after a
// closing quote is refused. Returns the records, or nullopt for text that breaks
// these rules; the text must end with CR LF.
std::optional<std::vector<std::vector<std::string>>> ReadCsv(const std::string& text);
