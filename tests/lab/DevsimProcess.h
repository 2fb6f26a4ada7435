#pragma once

#include "LabPlace.h"

#include <string>
#include <sys/types.h>
#include <vector>

// A zelmo-devsim process started in one of the lab's namespaces. Start returns
// once the simulator has printed "ready", so datagrams sent afterwards reach it.
class DevsimProcess {
public:
    DevsimProcess() = default;
    // Stops a simulator that is still running (SIGKILL) and reaps it.
    ~DevsimProcess();
    DevsimProcess(const DevsimProcess&) = delete;
    DevsimProcess& operator=(const DevsimProcess&) = delete;

    // Runs "ip netns exec NAMESPACE zelmo-devsim ARGUMENTS...". Returns false with
    // the reason in error when it cannot start or exits before "ready".
    bool Start(const std::string& networkNamespace, const std::vector<std::string>& arguments,
               std::string& error);

    // Sends a signal to the running simulator.
    void Signal(int signal);

    // SIGTERM, then waits for the end. Returns the exit code, or -1 when the
    // process did not end by exit.
    int Stop();

private:
    pid_t pid_ = -1;
};

// The simulator built with this tree.
std::string DevsimPath();
