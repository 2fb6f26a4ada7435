// A tiny datagram sender and listener with which the lab's own tests prove what
// reaches where. It opens sockets, so it runs only inside the lab's namespaces.
//
//   LabDatagram send FROM_ADDR TO_ADDR PORT TEXT
//       sends TEXT from FROM_ADDR (port chosen by the system) to TO_ADDR:PORT,
//       broadcast allowed; exit 0 when sent.
//   LabDatagram listen PORT STOP_TEXT...
//       receives on every interface at PORT; prints "ready" once bound, then
//       "SOURCE TEXT" per datagram; exits 0 once every STOP_TEXT has arrived, or 1
//       when no datagram came for 20 s (a broken lab must not hang its test).

#include <arpa/inet.h>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <set>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

constexpr int kIdleSeconds = 20;

int Fail(const char* what) {
    std::fprintf(stderr, "LabDatagram: %s: %s\n", what, std::strerror(errno));
    return 1;
}

bool ParseAddress(const char* text, const char* port, sockaddr_in& out) {
    out = {};
    out.sin_family = AF_INET;
    char* end = nullptr;
    const long value = std::strtol(port, &end, 10);
    if (end == port || *end != '\0' || value < 0 || value > 65535) {
        return false;
    }
    out.sin_port = htons(static_cast<std::uint16_t>(value));
    return inet_pton(AF_INET, text, &out.sin_addr) == 1;
}

int Send(const char* from, const char* to, const char* port, const char* text) {
    sockaddr_in local{};
    sockaddr_in remote{};
    if (!ParseAddress(from, "0", local) || !ParseAddress(to, port, remote)) {
        std::fprintf(stderr, "LabDatagram: bad address or port\n");
        return 2;
    }
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    const int on = 1;
    if (fd < 0 || setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) {
        return Fail("socket");
    }
    if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        return Fail("bind");
    }
    const std::size_t length = std::strlen(text);
    if (sendto(fd, text, length, 0, reinterpret_cast<const sockaddr*>(&remote), sizeof remote) !=
        static_cast<ssize_t>(length)) {
        return Fail("sendto");
    }
    close(fd);
    return 0;
}

int Listen(const char* port, std::set<std::string> awaited) {
    sockaddr_in local{};
    if (!ParseAddress("0.0.0.0", port, local)) {
        std::fprintf(stderr, "LabDatagram: bad port\n");
        return 2;
    }
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    const timeval idle{kIdleSeconds, 0};
    if (fd < 0 || setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &idle, sizeof idle) != 0) {
        return Fail("socket");
    }
    if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        return Fail("bind");
    }
    std::printf("ready\n");
    std::fflush(stdout);
    char buffer[1500];
    while (!awaited.empty()) {
        sockaddr_in source{};
        socklen_t sourceLength = sizeof source;
        const ssize_t got = recvfrom(fd, buffer, sizeof buffer, 0,
                                     reinterpret_cast<sockaddr*>(&source), &sourceLength);
        if (got < 0) {
            return Fail("recvfrom");
        }
        const std::string text(buffer, static_cast<std::size_t>(got));
        char address[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &source.sin_addr, address, sizeof address);
        std::printf("%s %s\n", address, text.c_str());
        std::fflush(stdout);
        awaited.erase(text);
    }
    close(fd);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "send" && argc == 6) {
        return Send(argv[2], argv[3], argv[4], argv[5]);
    }
    if (mode == "listen" && argc >= 4) {
        return Listen(argv[2], std::set<std::string>(argv + 3, argv + argc));
    }
    std::fprintf(stderr, "usage: LabDatagram send FROM_ADDR TO_ADDR PORT TEXT\n"
                         "       LabDatagram listen PORT STOP_TEXT...\n");
    return 2;
}
