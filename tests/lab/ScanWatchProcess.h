#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// zelmo-scan left running in the calling process's namespace (a lab's pc), its
// standard output read line by line as it comes, for watch mode. Every wait has a
// safety limit, so a scanner that hangs fails its test instead of blocking it.
class ScanWatchProcess {
public:
    ScanWatchProcess() = default;
    // Kills a scanner that is still running (SIGKILL) and reaps it.
    ~ScanWatchProcess();
    ScanWatchProcess(const ScanWatchProcess&) = delete;
    ScanWatchProcess& operator=(const ScanWatchProcess&) = delete;

    // Starts the scanner with arguments; false with the reason in error.
    bool Start(const std::vector<std::string>& arguments, std::string& error);
    // The next whole line (without its LF); nullopt when the output ended first or
    // safetySeconds passed.
    std::optional<std::string> NextLine(int safetySeconds);
    void Signal(int signal);
    // Reads the rest of the output until the scanner ends (SIGKILL after
    // safetySeconds) and returns its exit code; -1 when it did not end by exit.
    int Wait(int safetySeconds);
    // What was read and not yet returned as a line; after Wait, the output after the
    // last line end.
    const std::string& Unread() const { return buffer_; }

private:
    // Reads what the pipe holds; false at its end or after the deadline.
    bool ReadMore(int milliseconds);

    pid_t pid_ = -1;
    int out_ = -1;
    std::string buffer_;
};
