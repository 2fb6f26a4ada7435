/*
 * Provides lab tests with a fake device. TLab::FromEnvironment collects the lab's addresses,
 * network namespaces and interfaces from environment variables. TLabDevice opens a UDP socket
 * inside a device namespace, bound to one interface and port; the socket can receive with a
 * timeout and send to an address. Each TLabDevice owns its socket and closes it on destruction,
 * and any failure while setting the socket up aborts the process.
 */
#include "LabDevice.h"

#include "LabPlace.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// How long Receive waits before reporting that no datagram came.
constexpr int kSilenceMilliseconds = 10000;
// Receive's buffer size; it is trimmed to the number of bytes received.
constexpr std::size_t kLargestDatagram = 65536;

// Creates a socket in the named namespace; the calling thread returns to its own
// namespace before anything else happens, or the process stops.
int SocketInNamespace(const std::string& netns) {
    // The thread's own namespace is opened first so that it can be re-entered. The socket keeps
    // the namespace it was created in after the thread leaves.
    const int home = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    const int there = ::open(("/run/netns/" + netns).c_str(), O_RDONLY | O_CLOEXEC);
    if (home < 0 || there < 0 || ::setns(there, CLONE_NEWNET) != 0) {
        std::perror("cannot enter the device namespace");
        std::abort();
    }
    // A failed socket() returns -1 here, and the constructor's check catches it.
    const int created = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (::setns(home, CLONE_NEWNET) != 0) {
        std::perror("cannot return to the pc namespace");
        std::abort();
    }
    ::close(home);
    ::close(there);
    return created;
}

} // namespace

// Returns nullopt if any of the eight values is empty, and otherwise a TLab with every value set.
std::optional<TLab> TLab::FromEnvironment() {
    TLab lab{LabValue("ZELMO_LAB_PC_IF1_ADDR"), LabValue("ZELMO_LAB_PC_IF1_ADDR2"),
             LabValue("ZELMO_LAB_PC_IF2_ADDR"), LabValue("ZELMO_LAB_DEV1"),
             LabValue("ZELMO_LAB_DEV1_IF"),     LabValue("ZELMO_LAB_DEV1_ADDR"),
             LabValue("ZELMO_LAB_DEV2"),        LabValue("ZELMO_LAB_DEV2_IF")};
    for (const std::string* value :
         {&lab.PcAddress, &lab.PcSecondAddress, &lab.PcOtherAddress, &lab.Dev1Namespace,
          &lab.Dev1Interface, &lab.Dev1Address, &lab.Dev2Namespace, &lab.Dev2Interface}) {
        if (value->empty()) {
            return std::nullopt;
        }
    }
    return lab;
}

std::uint32_t AddressOf(const std::string& text) {
    // inet_addr gives network byte order, and INADDR_NONE for text it cannot read.
    return ::inet_addr(text.c_str());
}

std::string SubnetBroadcastOf(const std::string& text) {
    return text.substr(0, text.rfind('.')) + ".255";
}

TLabDevice::TLabDevice(const std::string& netns, const std::string& interface, std::uint16_t port)
    : socket_(SocketInNamespace(netns)) {
    const int on = 1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    // SO_BROADCAST allows sending to broadcast addresses, and SO_BINDTODEVICE limits traffic to
    // the named interface. bind then takes any local address on the given port.
    if (socket_ < 0 || ::setsockopt(socket_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        ::setsockopt(socket_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0 ||
        ::setsockopt(socket_, SOL_SOCKET, SO_BINDTODEVICE, interface.c_str(),
                     static_cast<socklen_t>(interface.size())) != 0 ||
        ::bind(socket_, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        std::perror("cannot set up the fake device");
        std::abort();
    }
}

TLabDevice::~TLabDevice() {
    ::close(socket_);
}

std::optional<TLabDevice::TDatagram> TLabDevice::Receive() {
    pollfd watched{socket_, POLLIN, 0};
    // A timeout and a poll error both give nullopt.
    if (::poll(&watched, 1, kSilenceMilliseconds) != 1) {
        return std::nullopt;
    }
    TDatagram datagram;
    datagram.Bytes.resize(kLargestDatagram);
    // recvfrom fills Source with the sender's address and port.
    socklen_t size = sizeof datagram.Source;
    const ssize_t received = ::recvfrom(socket_, datagram.Bytes.data(), datagram.Bytes.size(), 0,
                                        reinterpret_cast<sockaddr*>(&datagram.Source), &size);
    if (received < 0) {
        return std::nullopt;
    }
    datagram.Bytes.resize(static_cast<std::size_t>(received));
    return datagram;
}

bool TLabDevice::Send(const std::string& address, std::uint16_t port,
                      const std::vector<std::uint8_t>& bytes) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = AddressOf(address);
    // True only when the whole datagram was sent.
    return ::sendto(socket_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                    sizeof to) == static_cast<ssize_t>(bytes.size());
}
