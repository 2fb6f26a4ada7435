#pragma once

#include <atomic>
#include <string>

// The program's diary: one line per call appended to LogFileName, when UseLog is on.

// The logging switch; while false LogPrint does nothing at all (no file is created).
extern std::atomic<bool> UseLog;
// Full path of the log file; set once at start-up before any thread logs. Empty: no
// line is written.
extern std::string LogFileName;

// Formats the message printf-style (format is always a constant of the program, never
// device or user text) into at most 999 characters, cutting longer ones, and appends
// it as one line ended by CR LF. A non-zero stamped puts the local date in the user's
// short date format, one blank, the local time in the user's long time format and two
// blanks before the message. Each line reaches the file in one piece, so lines of
// concurrent threads never mix. A line that cannot be written is lost without notice.
void LogPrint(const char* format, int stamped, ...) __attribute__((format(printf, 1, 3)));

// The system's message for an error number (errno value), without trailing line
// breaks; code -1 stands for the calling thread's errno at entry. Empty when the
// system has no message for the code. moduleName names a module with messages of its
// own on other platforms; here it is accepted and ignored.
std::string SystemErrorText(int code, const std::string& moduleName = "");
