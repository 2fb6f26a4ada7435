/*
 * Wraps one UDP socket bound to a single interface, for the lab tests. Open sets broadcast,
 * IP_PKTINFO, a receive timeout and the device binding, then binds to any address on port 0, so
 * the system picks the port. Send turns a dotted address into a sockaddr and reports whether every
 * byte went out. Receive uses recvmsg so that it gets the sender's address and also, from the
 * IP_PKTINFO control message, the address the datagram was sent to. Open must come first; the
 * destructor closes the descriptor.
 */
#include "LabSocket.h"

#include <arpa/inet.h>
#include <array>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

std::string Dotted(const in_addr& address) {
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}

} // namespace

LabSocket::~LabSocket() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

// Short-circuiting stops at the first failing step, so errno and the error text come from that
// step. If socket() succeeded, fd_ stays open after a failure and the destructor closes it.
bool LabSocket::Open(const std::string& interfaceName, int safetySeconds, std::string& error) {
    fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    const timeval safety{safetySeconds, 0};
    sockaddr_in local{};
    local.sin_family = AF_INET;
    if (fd_ < 0 || setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0 ||
        setsockopt(fd_, IPPROTO_IP, IP_PKTINFO, &on, sizeof on) != 0 ||
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &safety, sizeof safety) != 0 ||
        setsockopt(fd_, SOL_SOCKET, SO_BINDTODEVICE, interfaceName.c_str(),
                   static_cast<socklen_t>(interfaceName.size())) != 0 ||
        bind(fd_, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

bool LabSocket::Send(std::span<const std::uint8_t> bytes, const std::string& address,
                     std::uint16_t port) {
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(port);
    // inet_pton returns 1 only for a valid dotted IPv4 address; anything else sends nothing.
    if (inet_pton(AF_INET, address.c_str(), &remote.sin_addr) != 1) {
        return false;
    }
    // A partial send counts as failure.
    return sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&remote),
                  sizeof remote) == static_cast<ssize_t>(bytes.size());
}

bool LabSocket::Send(const std::string& text, const std::string& address, std::uint16_t port) {
    return Send({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, address, port);
}

bool LabSocket::Receive(LabDatagram& datagram) {
    // 65536 is larger than any UDP payload, so no datagram is cut short before the vector is
    // shrunk to the received count.
    datagram.Bytes.resize(65536);
    sockaddr_in source{};
    iovec buffer{datagram.Bytes.data(), datagram.Bytes.size()};
    // The control buffer holds exactly one in_pktinfo message; the alignment is what the CMSG
    // macros expect.
    alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(in_pktinfo))> control{};
    msghdr message{};
    message.msg_name = &source;
    message.msg_namelen = sizeof source;
    message.msg_iov = &buffer;
    message.msg_iovlen = 1;
    message.msg_control = control.data();
    message.msg_controllen = control.size();
    // Returns -1 when the SO_RCVTIMEO time set in Open runs out, which Receive reports as false.
    const ssize_t count = recvmsg(fd_, &message, 0);
    if (count < 0) {
        return false;
    }
    datagram.Bytes.resize(static_cast<std::size_t>(count));
    datagram.Source = Dotted(source.sin_addr);
    // Cleared first so that, if no IP_PKTINFO message is present, a reused LabDatagram keeps no
    // stale destination.
    datagram.Destination.clear();
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr;
         header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level == IPPROTO_IP && header->cmsg_type == IP_PKTINFO) {
            in_pktinfo info{};
            // Copied out rather than cast, because CMSG_DATA need not be aligned for in_pktinfo.
            std::memcpy(&info, CMSG_DATA(header), sizeof info);
            datagram.Destination = Dotted(info.ipi_addr);
        }
    }
    return true;
}
