#pragma once

#include "TempDir.h"

#include <string>
#include <vector>

// Logging switched on into a file of a fresh folder while the object lives, and off
// again when it goes: a member of a test's fixture, so each test logs on its own.
class TLogToFile {
public:
    TLogToFile();
    ~TLogToFile();
    TLogToFile(const TLogToFile&) = delete;
    TLogToFile& operator=(const TLogToFile&) = delete;

    // The log file's whole content; empty while nothing was logged.
    std::string Text() const;
    // Its lines, without their CR LF ends.
    std::vector<std::string> Lines() const;
    // True once something was logged (the file exists).
    bool Exists() const;
    // The folder of the log file, for other files of the test.
    const TempDir& Dir() const { return dir_; }

private:
    TempDir dir_;
};
