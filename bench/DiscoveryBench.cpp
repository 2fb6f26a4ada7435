// How fast the search engine takes in the answers to one probe, next to a plain
// receive loop on a socket (the platform's limit). Run by bench/discovery.sh inside
// the network lab; it broadcasts, so it refuses to run anywhere else.
//
//   zelmo-discovery-bench engine|plain|plain-4m LOCAL_ADDRESS EXPECTED_GATEWAYS
//
// plain keeps the system's default receive buffer; plain-4m asks for the 4 MiB that
// the engine's endpoint asks for.
//
// Prints one line: receiver, expected, found, lost, milliseconds from the probe to the
// last gateway recognised, peak resident memory in KiB.

#include "BenchLab.h"
#include "protocols/DeviceType.h"
#include "protocols/Kxgateway.h"
#include "search/DeviceAnswers.h"
#include "search/FoundDeviceList.h"
#include "search/MainThreadQueue.h"
#include "search/VIRoduviThreadList.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// No new gateway for this long ends a run: the rest is lost.
constexpr auto kIdle = std::chrono::seconds(3);

struct Result {
    std::size_t Found = 0;
    double LastMs = 0;
};

double Since(Clock::time_point start, Clock::time_point at) {
    return std::chrono::duration<double, std::milli>(at - start).count();
}

// The engine as the program runs it: one search thread, every answer handed over
// to this main thread and applied to the found-device list.
Result RunEngine(const std::string& address, std::size_t expected) {
    TMainThreadQueue main;
    FOUND_DEVICE_LIST devices;
    Clock::time_point last{};
    TVIRoduviThreadList threads(main, [&](TVIRoduviThread& thread) {
        if (ApplyAnswer(devices, thread).Outcome == TAnswerOutcome::Added) {
            last = Clock::now();
        }
    });
    const Clock::time_point start = Clock::now();
    last = start;
    threads.AddThread(address);
    while (static_cast<std::size_t>(devices.Count()) < expected && Clock::now() - last < kIdle) {
        main.PumpUntil([&] { return static_cast<std::size_t>(devices.Count()) >= expected; },
                       std::chrono::milliseconds(200));
    }
    return {static_cast<std::size_t>(devices.Count()), Since(start, last)};
}

// The receive buffer the engine's endpoint asks for.
constexpr int kEngineBufferBytes = 4 * 1024 * 1024;

// A plain loop: one socket, the gateway probe, then recvfrom until every gateway
// has answered, telling gateways apart by MAC address. bufferBytes 0 keeps the
// system's default receive buffer.
Result RunPlain(const std::string& address, std::size_t expected, int bufferBytes) {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    const int on = 1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, address.c_str(), &local.sin_addr);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(DevicePort);
    remote.sin_addr.s_addr = INADDR_BROADCAST;
    const timeval slice{0, 200000};
    if (fd < 0 || setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0 ||
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &slice, sizeof slice) != 0 ||
        (bufferBytes > 0 &&
         setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &bufferBytes, sizeof bufferBytes) != 0) ||
        bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        std::perror("zelmo-discovery-bench: socket");
        std::exit(1);
    }
    std::set<MacAddress> seen;
    const Clock::time_point start = Clock::now();
    Clock::time_point last = start;
    sendto(fd, GatewayProbe.data(), GatewayProbe.size(), 0,
           reinterpret_cast<const sockaddr*>(&remote), sizeof remote);
    std::uint8_t buffer[2048];
    while (seen.size() < expected && Clock::now() - last < kIdle) {
        const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        GatewayInfo info;
        if (got > 0 && ParseGatewayInfo(buffer, static_cast<std::size_t>(got), info) &&
            seen.insert(info.Mac()).second) {
            last = Clock::now();
        }
    }
    close(fd);
    return {seen.size(), Since(start, last)};
}

} // namespace

int main(int argc, char** argv) {
    const std::string receiver = argc == 4 ? argv[1] : "";
    if (receiver != "engine" && receiver != "plain" && receiver != "plain-4m") {
        std::fprintf(stderr,
                     "usage: zelmo-discovery-bench engine|plain|plain-4m LOCAL_ADDRESS COUNT\n");
        return 2;
    }
    if (!InsideLab()) {
        std::fprintf(stderr, "zelmo-discovery-bench: run it inside the network lab "
                             "(bench/discovery.sh)\n");
        return 2;
    }
    const std::size_t expected = std::strtoul(argv[3], nullptr, 10);
    const Result result = receiver == "engine"  ? RunEngine(argv[2], expected)
                          : receiver == "plain" ? RunPlain(argv[2], expected, 0)
                                                : RunPlain(argv[2], expected, kEngineBufferBytes);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%s %zu %zu %zu %.1f %ld\n", argv[1], expected, result.Found,
                expected - result.Found, result.LastMs, usage.ru_maxrss);
    return 0;
}
