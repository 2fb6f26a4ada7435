#pragma once

#include "EventLog.h"
#include "SimDevice.h"
#include "UdpEndpoint.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// How the simulator runs.
struct LoopOptions {
    // Each answer waits a random time from 0 to this before it goes out.
    std::chrono::milliseconds Jitter{0};
    // Every answer to a probe goes out at once, as fast as the sockets take them.
    bool Burst = false;
    // Otherwise the answers to one probe follow each other at this interval.
    std::chrono::microseconds Pace{200};
    // Junk datagrams (see JunkMaker) to send in all, to the probes' sources: the answers
    // to the first probes each go out after their share of them, which go out at
    // JunkPace intervals.
    std::size_t Junk = 0;
    std::chrono::microseconds JunkPace{20};
    // Seed of the jitter's and the junk's random numbers.
    std::uint32_t Seed = 0;
    // Written at every change, on SIGUSR1 and at exit; empty: never.
    std::string StatePath;
    // Created once the simulator listens; empty: none ("ready" goes to stdout
    // in any case).
    std::string ReadyPath;
};

// Answers probes and takes commands on the endpoints until SIGTERM, SIGINT or
// SIGHUP; SIGUSR1 writes the state file. Prints "ready" on stdout once it
// listens. Returns the process exit code: 0 after a signal, 1 when the signals
// cannot be watched.
int RunSimulator(std::vector<SimDevice>& devices, std::vector<UdpEndpoint>& endpoints,
                 const LoopOptions& options, EventLog& events);
