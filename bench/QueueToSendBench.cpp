// How long a queued command waits before its search thread sends it: the time from
// AddRouterCommand to the frame's arrival at a socket of the same machine, for
// commands queued at random moments of the thread's pass. Runs inside the network
// lab only (it broadcasts):
//
//   tools/lab/zelmo-lab run -- BUILD_DIR/bench/zelmo-queue-bench [ROUNDS]
//
// Prints the rounds and the median, 95th percentile and largest time in milliseconds.

#include "BenchLab.h"
#include "protocols/Kxgateway.h"
#include "search/MainThreadQueue.h"
#include "search/VIRoduviThread.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <random>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDefaultRounds = 50;
// Long enough for a frame that waits out a whole pass, and then some.
constexpr timeval kReceiveLimit{3, 0};

// A socket on the device port of every address: the thread's broadcasts loop back
// to it.
int DevicePortSocket() {
    const int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &kReceiveLimit, sizeof kReceiveLimit);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(DevicePort);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        std::perror("bind");
        std::exit(1);
    }
    return socket;
}

// Waits for the router frame whose first byte is mark; false after the receive limit.
bool ReceiveFrame(int socket, std::uint8_t mark) {
    std::uint8_t buffer[RouterTaskBytes + 1];
    for (;;) {
        const ssize_t length = ::recv(socket, buffer, sizeof buffer, 0);
        if (length < 0) {
            return false;
        }
        if (static_cast<std::size_t>(length) == RouterTaskBytes && buffer[0] == mark) {
            return true;
        }
    }
}

double Percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1));
    return values[index];
}

} // namespace

int main(int argc, char** argv) {
    const char* address = std::getenv("ZELMO_LAB_PC_IF1_ADDR");
    if (!InsideLab() || address == nullptr) {
        std::fprintf(stderr, "run inside the network lab: tools/lab/zelmo-lab run -- %s\n",
                     argv[0]);
        return 1;
    }
    const int rounds = argc > 1 ? std::atoi(argv[1]) : kDefaultRounds;
    const int socket = DevicePortSocket();
    TMainThreadQueue main;
    TVIRoduviThread thread(main, address, {});
    thread.Start();
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> pause(0, PassMilliseconds);
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        // Some moment of the thread's pass.
        std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
        std::vector<std::uint8_t> frame(RouterTaskBytes);
        frame[0] = static_cast<std::uint8_t>(round);
        const Clock::time_point queued = Clock::now();
        thread.AddRouterCommand(frame);
        if (!ReceiveFrame(socket, frame[0])) {
            std::fprintf(stderr, "round %d: the frame never arrived\n", round);
            return 1;
        }
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - queued).count());
    }
    ::close(socket);
    std::printf("rounds %d, queue to send (ms): median %.2f, 95th percentile %.2f, largest %.2f\n",
                rounds, Percentile(times, 0.5), Percentile(times, 0.95),
                *std::max_element(times.begin(), times.end()));
    return 0;
}
