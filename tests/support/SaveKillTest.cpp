// A settings save killed at any moment leaves the file as the whole old or the whole new
// content, never empty, partial or mixed.
#include "SaveGeneration.h"
#include "TempDir.h"
#include "support/Fastini.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int Kills = 300;

// The saving process, started with its standard output on a pipe.
class SaveLoop {
public:
    explicit SaveLoop(const std::string& path) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        const char* argv[] = {ZELMO_SAVE_LOOP_PATH, path.c_str(), nullptr};
        if (posix_spawn(&pid_, ZELMO_SAVE_LOOP_PATH, &actions, nullptr, const_cast<char**>(argv),
                        environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(pipeEnds[1]);
        output_ = pipeEnds[0];
    }
    ~SaveLoop() {
        Kill();
        if (output_ >= 0) {
            close(output_);
        }
    }

    // True once count more saves are done.
    bool WaitForSaves(int count) const {
        char byte = 0;
        for (int save = 0; save < count; ++save) {
            if (pid_ <= 0 || read(output_, &byte, 1) != 1) {
                return false;
            }
        }
        return true;
    }
    // Kills the process and reaps it; true when it died of that signal.
    bool Kill() {
        if (pid_ <= 0) {
            return false;
        }
        kill(pid_, SIGKILL);
        int status = 0;
        const bool reaped = waitpid(pid_, &status, 0) == pid_;
        pid_ = -1;
        return reaped && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

private:
    pid_t pid_ = -1;
    int output_ = -1;
};

// The file's bytes as a save of its generation writes them.
std::string WholeGeneration(const TempDir& dir, long generation) {
    const std::string name = "reference-" + std::to_string(generation) + ".ini";
    {
        TFastIniFile ini(dir.File(name));
        WriteGeneration(ini, generation);
    }
    return dir.Read(name);
}

TEST(SaveKillTest, KilledSavesLeaveAWholeGeneration) {
    TempDir dir;
    const std::string settings = dir.File("settings.ini");
    {
        TFastIniFile ini(settings);
        WriteGeneration(ini, 0);
    }
    std::mt19937 random(20261213);
    // The kill falls after a few whole saves, at a random moment of the saves that follow.
    std::uniform_int_distribution<int> savesBefore(1, 3);
    std::uniform_int_distribution<int> microseconds(0, 2000);
    for (int kill = 0; kill < Kills; ++kill) {
        SaveLoop loop(settings);
        const int saved = savesBefore(random);
        ASSERT_TRUE(loop.WaitForSaves(saved)) << "kill " << kill;
        std::this_thread::sleep_for(std::chrono::microseconds(microseconds(random)));
        ASSERT_TRUE(loop.Kill()) << "kill " << kill;

        const std::string content = dir.Read("settings.ini");
        const TFastIniFile reread(settings);
        const long generation = GenerationOf(reread);
        // A save that was done is never lost.
        ASSERT_GE(generation, saved) << "kill " << kill << ": " << content.size() << " bytes";
        const std::string whole = WholeGeneration(dir, generation);
        // Compared as a whole, reported by size: the texts run to kilobytes.
        ASSERT_TRUE(content == whole) << "kill " << kill << ": " << content.size() << " bytes of "
                                      << whole.size() << " of generation " << generation;
    }
}

} // namespace
