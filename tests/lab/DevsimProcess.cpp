/*
 * Runs the simulator inside a lab network namespace through ip netns exec, with its standard
 * output on a pipe. Start returns only after reading a first line of exactly ready, so callers can
 * send at once. Signal, Stop and the destructor act on the stored pid, where -1 means no process;
 * Stop uses SIGTERM and reaps, the destructor SIGKILL.
 */
#include "DevsimProcess.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

DevsimProcess::~DevsimProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

bool DevsimProcess::Start(const std::string& networkNamespace,
                          const std::vector<std::string>& arguments, std::string& error) {
    // argv points into words, so words must stay alive until the spawn call has returned.
    std::vector<std::string> words = {"ip", "netns", "exec", networkNamespace, DevsimPath()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    int output[2];
    if (pipe(output) != 0) {
        error = std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    // The child keeps only the duplicated stdout; closing the parent's write end below lets fgets
    // see end of file if the simulator ends.
    posix_spawn_file_actions_addclose(&actions, output[0]);
    posix_spawn_file_actions_addclose(&actions, output[1]);
    const int spawned = posix_spawnp(&pid_, "ip", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    if (spawned != 0) {
        pid_ = -1;
        close(output[0]);
        error = std::strerror(spawned);
        return false;
    }
    // Blocks until the simulator listens, or until it ends (end of file).
    FILE* stream = fdopen(output[0], "r");
    char line[64] = {};
    const bool ready = stream != nullptr && std::fgets(line, sizeof line, stream) != nullptr &&
                       std::strcmp(line, "ready\n") == 0;
    if (stream != nullptr) {
        std::fclose(stream);
    } else {
        close(output[0]);
    }
    if (!ready) {
        // Stop ends and reaps the process, giving the exit code for the message, or -1 when it did
        // not exit normally.
        error = "zelmo-devsim ended before it was ready (exit " + std::to_string(Stop()) + ")";
    }
    return ready;
}

void DevsimProcess::Signal(int signal) {
    if (pid_ > 0) {
        kill(pid_, signal);
    }
}

int DevsimProcess::Stop() {
    if (pid_ <= 0) {
        return -1;
    }
    kill(pid_, SIGTERM);
    int status = 0;
    const pid_t ended = waitpid(pid_, &status, 0);
    pid_ = -1;
    return ended > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string DevsimPath() {
    return ZELMO_DEVSIM_PATH;
}
