/*
 * Opens a log file and appends JSON lines to it, each stamped with the milliseconds since Open.
 * Write does nothing until Open has succeeded with a non-empty path, because it returns at once
 * while the descriptor is still -1.
 */
#include "EventLog.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

EventLog::~EventLog() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

bool EventLog::Open(const std::string& path, std::string& error) {
    if (path.empty()) {
        return true;
    }
    // O_TRUNC empties an existing file, and O_APPEND places every write at the current end of the
    // file.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    fd_ = fd;
    // The clock restarts here, so "ms" counts from the opening rather than from the construction
    // of the log.
    start_ = std::chrono::steady_clock::now();
    return true;
}

void EventLog::Write(nlohmann::json event) {
    if (fd_ < 0) {
        return;
    }
    const auto elapsed = std::chrono::steady_clock::now() - start_;
    event["ms"] = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    const std::string line =
        event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::size_t written = 0;
    // A short write advances written and the loop sends the rest. EINTR is retried, and any other
    // failure or a zero count drops the remainder of the line.
    while (written < line.size()) {
        const ssize_t count = write(fd_, line.data() + written, line.size() - written);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return;
        }
        written += static_cast<std::size_t>(count);
    }
}
