/*
 * Reads the command-line options, then runs watch mode when a watch period above zero was given,
 * otherwise one scan.
 */
#include "ScanOptions.h"
#include "ScanRun.h"
#include "ScanWatch.h"

#include <iostream>

int main(int argc, char** argv) {
    TScanOptions options;
    // A returned exit code ends the program before any search starts.
    if (const auto exitCode = ParseScanOptions(argc, argv, options, std::cout, std::cerr)) {
        return *exitCode;
    }
    if (options.WatchSeconds > 0) {
        return RunWatch(options, std::cout);
    }
    return RunScan(options, std::cout, std::cerr);
}
