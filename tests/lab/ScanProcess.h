#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// Runs zelmo-scan in the calling process's namespace (a lab's pc) and collects what
// it printed. The scanner gets a safety limit: a scanner that is still running
// then is killed, which the result tells, so a hanging scanner fails its test
// instead of blocking it.
struct TScanRun {
    // The exit code; -1 when it did not end by exit.
    int ExitCode = -1;
    // False when the safety limit killed it.
    bool EndedByItself = false;
    std::string Out;
    std::string Err;

    // Every line of Out read as JSON; a line that is no JSON fails the test that
    // reads it and is left out.
    std::vector<nlohmann::json> Devices() const;
};

TScanRun RunScanner(const std::vector<std::string>& arguments, int safetySeconds);

// The scanner built with this tree.
std::string ScannerPath();

// Every field of the record the scanner printed for a device equals the simulator's own
// value of it (from its state file).
void ExpectSameRecord(const nlohmann::json& printed, const nlohmann::json& simulated);
