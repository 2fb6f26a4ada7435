/*
 * Runs the scanner as a child process with its stdout and stderr on two pipes, and reads both
 * until each reaches its end or the safety deadline passes. It then reaps the child and records
 * its exit code in a TScanRun. Devices turns the captured stdout into one JSON value per line.
 * ExpectSameRecord compares a printed record with a simulator's state entry, key by key. Problems
 * are reported through gtest's ADD_FAILURE and EXPECT macros, so these helpers fail the calling
 * test without aborting it.
 */
#include "ScanProcess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Appends what the pipe holds now; false at its end.
bool Drain(int fd, std::string& into) {
    char buffer[4096];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) {
        into.append(buffer, static_cast<std::size_t>(got));
        return true;
    }
    // A read of zero (end of pipe) or any error other than EINTR or EAGAIN returns false, and the
    // read loop stops watching that stream.
    return got < 0 && (errno == EINTR || errno == EAGAIN);
}

} // namespace

std::string ScannerPath() {
    return ZELMO_SCAN_PATH;
}

std::vector<nlohmann::json> TScanRun::Devices() const {
    std::vector<nlohmann::json> devices;
    std::istringstream lines(Out);
    for (std::string line; std::getline(lines, line);) {
        try {
            devices.push_back(nlohmann::json::parse(line));
        } catch (const nlohmann::json::exception& error) {
            ADD_FAILURE() << "not JSON: " << line << " (" << error.what() << ")";
        }
    }
    return devices;
}

TScanRun RunScanner(const std::vector<std::string>& arguments, int safetySeconds) {
    TScanRun run;
    int out[2];
    int err[2];
    // O_CLOEXEC keeps the pipe ends out of the spawned program, except as the stdout and stderr
    // that the dup2 actions give it.
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    std::vector<std::string> words = {ScannerPath()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write ends. Otherwise a read would never see end of file, and the
    // loop would always run until the deadline.
    close(out[1]);
    close(err[1]);
    if (spawned != 0) {
        close(out[0]);
        close(err[0]);
        ADD_FAILURE() << "cannot start " << argv[0] << ": " << std::strerror(spawned);
        return run;
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(safetySeconds);
    bool outOpen = true;
    bool errOpen = true;
    run.EndedByItself = true;
    while (outOpen || errOpen) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Once the deadline passes, the scanner is killed and reading stops. waitpid below still
        // reaps it.
        if (left.count() <= 0) {
            kill(pid, SIGKILL);
            run.EndedByItself = false;
            break;
        }
        // A closed stream gets fd -1, which poll skips.
        pollfd fds[2] = {{outOpen ? out[0] : -1, POLLIN, 0}, {errOpen ? err[0] : -1, POLLIN, 0}};
        // The poll timeout is the time left in milliseconds. A timeout or an error goes back to
        // the deadline check.
        if (poll(fds, 2, static_cast<int>(left.count())) <= 0) {
            continue;
        }
        // revents also reports a hang-up. Drain then reads zero and marks the stream closed.
        if (outOpen && fds[0].revents != 0) {
            outOpen = Drain(out[0], run.Out);
        }
        if (errOpen && fds[1].revents != 0) {
            errOpen = Drain(err[0], run.Err);
        }
    }
    close(out[0]);
    close(err[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A killed run, or one ended by a signal, keeps ExitCode at -1.
    if (run.EndedByItself && WIFEXITED(status)) {
        run.ExitCode = WEXITSTATUS(status);
    }
    return run;
}

void ExpectSameRecord(const nlohmann::json& printed, const nlohmann::json& simulated) {
    const nlohmann::json& record = printed.at("record");
    int compared = 0;
    for (const auto& [key, value] : record.items()) {
        // Only keys present on both sides are compared. At least eight matches guard against two
        // forms that share almost no keys.
        if (simulated.contains(key)) {
            EXPECT_EQ(value, simulated.at(key)) << "field " << key;
            ++compared;
        }
    }
    EXPECT_GE(compared, 8) << "the simulator's form lacks the scanner's keys: " << simulated;
}
