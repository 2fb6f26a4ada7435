#pragma once

#include "protocols/FixedRecord.h"

#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

// What one run of the scanner is asked to do.

// New values for some settings of one device, by the key names of the JSON output.
struct TSettingsChange {
    MacAddress Mac{};
    std::map<std::string, std::string> Values;
};

struct TScanOptions {
    // Dotted local addresses to search on; empty: every local interface.
    std::vector<std::string> Interfaces;
    // How long the search listens for answers.
    double WaitSeconds = 3;
    // The first search ends its listening once this many devices are found; 0: it
    // listens WaitSeconds.
    int ExpectDevices = 0;
    bool Json = false;
    // The log file; empty: logging stays off.
    std::string LogFile;
    std::vector<TSettingsChange> GatewayChanges;
    std::vector<TSettingsChange> RouterChanges;
    // The router password for sealed commands, as typed.
    std::string Password;
    // How long commands have to take effect before the search is repeated.
    double WaitAfterSeconds = 3;
    // Above 0: search again every this many seconds and print what changed, until
    // SIGINT or SIGTERM.
    double WatchSeconds = 0;
    // In watch mode a device disappears after missing this many searches in a row.
    int MissingAfter = 3;
    // Print the findings of the field diagnostics after the list.
    bool Check = false;
};

// Exit codes of the scanner.
inline constexpr int ScanExitOk = 0;
// A command could not be sent, a router refused its password proof, or a search
// stopped on an error.
inline constexpr int ScanExitCommandFailed = 1;
inline constexpr int ScanExitBadArguments = 2;
// With --check: the diagnostics found at least one error.
inline constexpr int ScanExitCheckErrors = 3;

// Reads the command line into options. Returns nullopt when the scan is to run;
// otherwise the exit code, after writing the help text to out (ScanExitOk) or a
// message naming the bad argument to err (ScanExitBadArguments).
std::optional<int> ParseScanOptions(int argc, const char* const* argv, TScanOptions& options,
                                    std::ostream& out, std::ostream& err);
