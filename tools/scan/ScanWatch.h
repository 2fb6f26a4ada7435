#pragma once

#include "ScanOptions.h"
#include "report/ListComparison.h"

#include <ctime>
#include <iosfwd>
#include <string>

// The scanner's watch mode: a search every options.WatchSeconds, each compared with
// the ones before (TListComparison), one line per event. SIGINT and SIGTERM end it
// after the line being written; the search threads are then stopped. Returns
// ScanExitOk.
int RunWatch(const TScanOptions& options, std::ostream& out);

// One event as the watch prints it at time: a JSON object, or with json false its
// tab-separated text, its fields escaped as in the device lines (LineField); no line
// end.
std::string WatchLine(const TListEvent& event, std::time_t time, bool json);
