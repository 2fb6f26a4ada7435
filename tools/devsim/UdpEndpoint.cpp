/*
 * Wraps one IPv4 UDP socket per listen place. Open sets the socket options and binds to the
 * wildcard address. Receive takes datagrams without blocking and reads the arrival interface and
 * local address from IP_PKTINFO. Send hands that interface and address back to the kernel, so an
 * answer leaves where its probe came in. Addresses cross between in_addr and the records'
 * first-octet-lowest integers through FromInAddr and ToInAddr, and EndpointForAddress turns a
 * --listen text into the ListenPlace that Open takes.
 */
#include "UdpEndpoint.h"

#include "protocols/ByteOrder.h"
#include "support/Func.h"

#include <arpa/inet.h>
#include <array>
#include <cerrno>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace {

// Larger than any UDP payload, so no datagram is ever cut.
constexpr std::size_t MaxDatagram = 65536;

std::string SystemReason(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// The records' address value from an in_addr (network-order bytes).
std::uint32_t FromInAddr(const in_addr& address) {
    std::array<std::uint8_t, 4> bytes{};
    std::memcpy(bytes.data(), &address, bytes.size());
    return LeReader(bytes).U32();
}

in_addr ToInAddr(std::uint32_t address) {
    std::array<std::uint8_t, 4> bytes{};
    LeWriter(bytes).U32(address);
    in_addr out{};
    std::memcpy(&out, bytes.data(), bytes.size());
    return out;
}

} // namespace

UdpEndpoint::~UdpEndpoint() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

// Exchanging the descriptor for -1 leaves the moved-from endpoint nothing to close, so each socket
// is closed once even after the endpoint has moved through a vector.
UdpEndpoint::UdpEndpoint(UdpEndpoint&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), place_(std::move(other.place_)) {}

bool UdpEndpoint::Open(const ListenPlace& place, std::uint16_t port, std::string& error) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = SystemReason("socket");
        return false;
    }
    const int on = 1;
    bool ok = setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0 &&
              setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) == 0 &&
              setsockopt(fd, IPPROTO_IP, IP_PKTINFO, &on, sizeof on) == 0;
    // SO_BINDTODEVICE, for a named interface, is tried only after the three options above
    // succeeded; it limits the socket to that interface's traffic.
    if (!ok) {
        error = SystemReason("setsockopt");
    } else if (!place.Interface.empty() &&
               setsockopt(fd, SOL_SOCKET, SO_BINDTODEVICE, place.Interface.c_str(),
                          static_cast<socklen_t>(place.Interface.size())) != 0) {
        error = SystemReason(("interface " + place.Interface).c_str());
        ok = false;
    }
    if (ok) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_port = htons(port);
        local.sin_addr.s_addr = htonl(INADDR_ANY);
        if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
            error = SystemReason(("bind to port " + std::to_string(port)).c_str());
            ok = false;
        }
    }
    // Every failure closes the new descriptor, and fd_ and place_ are set only on success, so a
    // failed Open leaves the endpoint unchanged.
    if (!ok) {
        close(fd);
        return false;
    }
    fd_ = fd;
    place_ = place;
    return true;
}

std::string UdpEndpoint::Name() const {
    if (!place_.Interface.empty()) {
        return place_.Interface;
    }
    return place_.Address != 0 ? IpToText(place_.Address) : "*";
}

bool UdpEndpoint::Receive(ReceivedDatagram& datagram) {
    // The buffer grows to 64 KiB before each call and shrinks to the received count afterwards, so
    // one vector can be reused for every datagram.
    datagram.Bytes.resize(MaxDatagram);
    sockaddr_in source{};
    iovec buffer{datagram.Bytes.data(), datagram.Bytes.size()};
    alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(in_pktinfo))> control{};
    msghdr message{};
    message.msg_name = &source;
    message.msg_namelen = sizeof source;
    message.msg_iov = &buffer;
    message.msg_iovlen = 1;
    message.msg_control = control.data();
    message.msg_controllen = control.size();
    // With MSG_DONTWAIT, recvmsg returns -1 at once when nothing waits; the caller then sees
    // false, the same as for a socket error.
    const ssize_t count = recvmsg(fd_, &message, MSG_DONTWAIT);
    if (count < 0) {
        return false;
    }
    datagram.Bytes.resize(static_cast<std::size_t>(count));
    datagram.SourceAddress = FromInAddr(source.sin_addr);
    datagram.SourcePort = ntohs(source.sin_port);
    // Stays 0 when no packet-info header came with the datagram.
    datagram.InterfaceIndex = 0;
    datagram.LocalAddress = place_.Address;
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr;
         header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level == IPPROTO_IP && header->cmsg_type == IP_PKTINFO) {
            in_pktinfo info{};
            std::memcpy(&info, CMSG_DATA(header), sizeof info);
            datagram.InterfaceIndex = info.ipi_ifindex;
            // An endpoint with a fixed address always answers from it; otherwise the local address
            // the kernel reported in ipi_spec_dst is used.
            if (place_.Address == 0) {
                datagram.LocalAddress = FromInAddr(info.ipi_spec_dst);
            }
        }
    }
    return true;
}

bool UdpEndpoint::Send(std::span<const std::uint8_t> bytes, std::uint32_t address,
                       std::uint16_t port, int interfaceIndex, std::uint32_t localAddress,
                       std::string& error) {
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(port);
    remote.sin_addr = ToInAddr(address);
    iovec buffer{const_cast<std::uint8_t*>(bytes.data()), bytes.size()};
    alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(in_pktinfo))> control{};
    msghdr message{};
    message.msg_name = &remote;
    message.msg_namelen = sizeof remote;
    message.msg_iov = &buffer;
    message.msg_iovlen = 1;
    message.msg_control = control.data();
    message.msg_controllen = control.size();
    // One IP_PKTINFO header fills the control buffer. Its interface index and ipi_spec_dst tell
    // the kernel which interface to send through and which source address to use, mirroring what
    // Receive reported.
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = IPPROTO_IP;
    header->cmsg_type = IP_PKTINFO;
    header->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
    in_pktinfo info{};
    info.ipi_ifindex = interfaceIndex;
    info.ipi_spec_dst = ToInAddr(localAddress);
    std::memcpy(CMSG_DATA(header), &info, sizeof info);
    // Passing fewer bytes than given counts as a failure, the same as an error return.
    if (sendmsg(fd_, &message, 0) != static_cast<ssize_t>(bytes.size())) {
        error = SystemReason("sendmsg");
        return false;
    }
    return true;
}

bool EndpointForAddress(const std::string& text, ListenPlace& place, std::string& error) {
    in_addr wanted{};
    if (inet_pton(AF_INET, text.c_str(), &wanted) != 1) {
        error = "--listen " + text + ": not an IPv4 address";
        return false;
    }
    if (wanted.s_addr == htonl(INADDR_ANY)) {
        place = {};
        return true;
    }
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        error = SystemReason("getifaddrs");
        return false;
    }
    bool found = false;
    // Only IPv4 entries are compared. The loop stops at the first interface that holds the
    // address, and the list is freed on either outcome.
    for (const ifaddrs* entry = list; entry != nullptr && !found; entry = entry->ifa_next) {
        if (entry->ifa_addr != nullptr && entry->ifa_addr->sa_family == AF_INET &&
            reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr ==
                wanted.s_addr) {
            place.Interface = entry->ifa_name;
            place.Address = FromInAddr(wanted);
            found = true;
        }
    }
    freeifaddrs(list);
    if (!found) {
        error = "--listen " + text + ": no interface has this address";
    }
    return found;
}
