#include "ScanOptions.h"
#include "ScanRun.h"

#include <iostream>

int main(int argc, char** argv) {
    TScanOptions options;
    if (const auto exitCode = ParseScanOptions(argc, argv, options, std::cout, std::cerr)) {
        return *exitCode;
    }
    return RunScan(options, std::cout, std::cerr);
}
