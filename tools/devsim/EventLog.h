#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <string>

// The simulator's event log: one JSON object per line, each with "ms", the
// milliseconds since the log was opened. Lines go out whole (one write each) as
// they happen, so a test can read the file while the simulator runs.
class EventLog {
public:
    EventLog() = default;
    ~EventLog();
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    // Creates or empties the file. An empty path gives a log that writes
    // nothing. Returns false with the system's reason in error.
    bool Open(const std::string& path, std::string& error);

    // Appends the event with its "ms" field; a line that cannot be written is
    // lost (the simulator goes on).
    void Write(nlohmann::json event);

private:
    int fd_ = -1;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};
