/*
 * Starts the scanner with its standard output in a pipe and turns that pipe into lines under
 * deadlines. Start sets pid_ and out_; NextLine and Wait both read through ReadMore into buffer_,
 * so a partial line that NextLine could not finish stays buffered for the next call, and after
 * Wait it is what Unread shows. The tests end a run with Signal followed by Wait, and the
 * destructor kills and reaps a scanner that is still running.
 */
#include "ScanWatchProcess.h"

#include "ScanProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawn so the scanner runs with the test process's own environment.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Clamps to zero because a negative poll timeout would mean waiting forever; once the deadline has
// passed, poll only checks what is already there.
int MillisecondsUntil(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

} // namespace

ScanWatchProcess::~ScanWatchProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) {
        close(out_);
    }
}

bool ScanWatchProcess::Start(const std::vector<std::string>& arguments, std::string& error) {
    int out[2];
    // With O_CLOEXEC, the child keeps only the dup2 copy on its stdout and never inherits the read
    // end.
    if (pipe2(out, O_CLOEXEC) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // words must outlive argv, because argv points into their buffers; argv[0] is the full scanner
    // path, since posix_spawn does not search PATH.
    std::vector<std::string> words = {ScannerPath()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Closing the parent's write end lets read return 0 once the scanner exits. It is closed even
    // when the spawn fails, and out_ still takes the read end so the destructor closes it.
    close(out[1]);
    out_ = out[0];
    if (spawned != 0) {
        pid_ = -1;
        error = std::string("cannot start ") + argv[0] + ": " + std::strerror(spawned);
        return false;
    }
    return true;
}

bool ScanWatchProcess::ReadMore(int milliseconds) {
    pollfd fd = {out_, POLLIN, 0};
    // Both a timeout (0) and a poll error (-1) end the reading.
    if (poll(&fd, 1, milliseconds) <= 0) {
        return false;
    }
    char chunk[4096];
    const ssize_t got = read(out_, chunk, sizeof chunk);
    // A return of 0 is the end of the output; an interrupted read returns true, so the caller
    // tries again.
    if (got <= 0) {
        return got < 0 && errno == EINTR;
    }
    buffer_.append(chunk, static_cast<std::size_t>(got));
    return true;
}

std::optional<std::string> ScanWatchProcess::NextLine(int safetySeconds) {
    const auto deadline = Clock::now() + std::chrono::seconds(safetySeconds);
    for (;;) {
        // Lines already in the buffer are returned before anything more is read, so one read
        // holding several lines serves several calls.
        const std::string::size_type end = buffer_.find('\n');
        if (end != std::string::npos) {
            std::string line = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            return line;
        }
        if (!ReadMore(MillisecondsUntil(deadline))) {
            return std::nullopt;
        }
    }
}

void ScanWatchProcess::Signal(int signal) {
    if (pid_ > 0) {
        kill(pid_, signal);
    }
}

int ScanWatchProcess::Wait(int safetySeconds) {
    const auto deadline = Clock::now() + std::chrono::seconds(safetySeconds);
    bool endedByItself = true;
    // Drains the pipe until the output ends or the deadline passes, keeping every byte so that
    // Unread can show a last line without its LF.
    while (ReadMore(MillisecondsUntil(deadline))) {
    }
    // Reaching the deadline means the scanner had not closed its output; SIGKILL makes sure the
    // waitpid below returns.
    if (Clock::now() >= deadline) {
        kill(pid_, SIGKILL);
        endedByItself = false;
    }
    int status = 0;
    // Retries only when a signal interrupts waitpid.
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    // For example, a scanner that handles SIGINT and exits 0 gives 0; a scanner killed here, or
    // ended by a signal, gives -1.
    return endedByItself && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
