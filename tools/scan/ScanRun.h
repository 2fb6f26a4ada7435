#pragma once

#include "ScanOptions.h"

#include <iosfwd>

// One run of the scanner: search, send the asked commands and search again, then
// print every device found to out. Problems with commands go to err. Returns
// ScanExitOk, or ScanExitCommandFailed when a command could not be sent, its router
// refused the password proof or the search on an interface stopped on an error.
int RunScan(const TScanOptions& options, std::ostream& out, std::ostream& err);
