/*
 * Implements the socket layer with POSIX calls: each function wraps one or a few system calls and
 * turns a negative result into the errno value in its error argument. Sends and receives go
 * through sendmsg and recvmsg, so that an IP_PKTINFO control message can choose the outgoing
 * interface and source, or report where a datagram arrived. The wake is a non-blocking pipe whose
 * read end SocketWait polls beside the socket, and a byte in it keeps waits returning until it is
 * drained. Interface addresses come from getifaddrs, which lists one entry per address.
 */
#include "search/SocketPlatform.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Room for one IP_PKTINFO control message, aligned as the system wants it.
union PacketInfoControl {
    // CMSG_SPACE covers the cmsghdr, the in_pktinfo and the padding between them, so one message
    // fits both when sending and when receiving.
    char Bytes[CMSG_SPACE(sizeof(in_pktinfo))];
    cmsghdr Align;
};

// Only a negative result counts as a failure, and errno is read at once, before another call can
// change it.
bool Succeeded(int result, int& error) {
    if (result < 0) {
        error = errno;
        return false;
    }
    return true;
}

bool SetIntOption(TSocket socket, int level, int option, int value, int& error) {
    return Succeeded(::setsockopt(socket, level, option, &value, sizeof value), error);
}

// A host-name lookup failure has its own code family; this is the nearest errno.
int LookupErrorCode(int status) {
    switch (status) {
    // EAI_SYSTEM means the cause is already in errno. Any other lookup failure, such as an unknown
    // name, falls to ENXIO.
    case EAI_SYSTEM:
        return errno;
    case EAI_MEMORY:
        return ENOMEM;
    case EAI_AGAIN:
        return EAGAIN;
    default:
        return ENXIO;
    }
}

std::uint32_t AddressOf(const sockaddr* address) {
    return reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr;
}

} // namespace

// POSIX sockets need no library start, so there is nothing to count or release.
bool SocketStart(int&) {
    return true;
}

void SocketRelease() {}

int SocketLastError() {
    return errno;
}

bool SocketResolve(const std::string& name, std::uint32_t& address, int& error) {
    // inet_addr returns the address in network byte order, so it is stored without a byte swap.
    const in_addr_t dotted = ::inet_addr(name.c_str());
    if (dotted != INADDR_NONE) {
        address = dotted;
        return true;
    }
    addrinfo hints{};
    // Only IPv4 answers are asked for. The datagram socket type keeps the lookup from listing each
    // address once per socket type.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    const int status = ::getaddrinfo(name.c_str(), nullptr, &hints, &found);
    if (status != 0 || found == nullptr) {
        error = status != 0 ? LookupErrorCode(status) : ENXIO;
        return false;
    }
    // Only the first answer is used, and the list is freed after the address has been copied out.
    address = AddressOf(found->ai_addr);
    ::freeaddrinfo(found);
    return true;
}

TSocket SocketCreateDatagram(int& error) {
    // SOCK_CLOEXEC keeps the descriptor from passing into programs started with exec.
    const TSocket created = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (created < 0) {
        error = errno;
        return NoSocket;
    }
    return created;
}

bool SocketClose(TSocket socket, int& error) {
    return Succeeded(::close(socket), error);
}

bool SocketSetReuseAddress(TSocket socket, int value, int& error) {
    return SetIntOption(socket, SOL_SOCKET, SO_REUSEADDR, value, error);
}

bool SocketSetBroadcast(TSocket socket, int value, int& error) {
    return SetIntOption(socket, SOL_SOCKET, SO_BROADCAST, value, error);
}

bool SocketSetReceiveBuffer(TSocket socket, int bytes, int& error) {
    int ignored = 0;
    // SO_RCVBUFFORCE goes past the system's rmem_max cap but needs administrative privilege. When
    // it is refused, SO_RCVBUF asks within the cap, and only that second error is reported.
    return SetIntOption(socket, SOL_SOCKET, SO_RCVBUFFORCE, bytes, ignored) ||
           SetIntOption(socket, SOL_SOCKET, SO_RCVBUF, bytes, error);
}

bool SocketReportArrival(TSocket socket, int& error) {
    // With IP_PKTINFO set, recvmsg attaches an in_pktinfo that gives the arrival interface and the
    // destination address.
    return SetIntOption(socket, IPPROTO_IP, IP_PKTINFO, 1, error);
}

bool SocketBind(TSocket socket, const sockaddr_in& address, int& error) {
    return Succeeded(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address),
                     error);
}

bool SocketConnect(TSocket socket, const sockaddr_in& address, int& error) {
    return Succeeded(::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address),
                     error);
}

bool SocketLocalName(TSocket socket, sockaddr_in& address, int& error) {
    socklen_t size = sizeof address;
    return Succeeded(::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size), error);
}

std::ptrdiff_t SocketSend(TSocket socket, const void* data, std::size_t length,
                          const sockaddr_in* address, const TDeparture& departure, int& error) {
    iovec part{const_cast<void*>(data), length};
    msghdr message{};
    message.msg_name = const_cast<sockaddr_in*>(address);
    // A null address goes with a name length of 0, which sends to the connected peer.
    message.msg_namelen = address != nullptr ? sizeof *address : 0;
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    PacketInfoControl control{};
    // With InterfaceIndex 0 no control message is attached, so routing picks both the interface
    // and the source.
    if (departure.InterfaceIndex != 0) {
        message.msg_control = control.Bytes;
        message.msg_controllen = sizeof control.Bytes;
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = IPPROTO_IP;
        header->cmsg_type = IP_PKTINFO;
        header->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
        in_pktinfo info{};
        info.ipi_ifindex = static_cast<int>(departure.InterfaceIndex);
        // ipi_ifindex chooses the outgoing interface and ipi_spec_dst the source address written
        // into the datagram.
        info.ipi_spec_dst.s_addr = departure.Source;
        std::memcpy(CMSG_DATA(header), &info, sizeof info);
    }
    // MSG_NOSIGNAL keeps a send error from raising SIGPIPE in the process.
    const ssize_t sent = ::sendmsg(socket, &message, MSG_NOSIGNAL);
    if (sent < 0) {
        error = errno;
        return -1;
    }
    return sent;
}

std::ptrdiff_t SocketReceive(TSocket socket, void* buffer, std::size_t size, sockaddr_in* source,
                             TArrival* arrival, bool peek, bool dontWait, int& error) {
    iovec part{buffer, size};
    sockaddr_in from{};
    msghdr message{};
    // recvmsg always gets room for the sender, even when the caller passed no source.
    message.msg_name = &from;
    message.msg_namelen = sizeof from;
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    PacketInfoControl control{};
    if (arrival != nullptr) {
        message.msg_control = control.Bytes;
        // Control room is offered only when arrival is wanted. Without it, recvmsg returns no
        // pktinfo.
        message.msg_controllen = sizeof control.Bytes;
    }
    const int flags = (peek ? MSG_PEEK : 0) | (dontWait ? MSG_DONTWAIT : 0);
    const ssize_t received = ::recvmsg(socket, &message, flags);
    if (received < 0) {
        error = errno;
        return -1;
    }
    if (source != nullptr) {
        *source = from;
    }
    if (arrival != nullptr) {
        *arrival = TArrival{};
        for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr;
             header = CMSG_NXTHDR(&message, header)) {
            if (header->cmsg_level == IPPROTO_IP && header->cmsg_type == IP_PKTINFO) {
                in_pktinfo info{};
                std::memcpy(&info, CMSG_DATA(header), sizeof info);
                arrival->Known = true;
                arrival->InterfaceIndex = static_cast<unsigned>(info.ipi_ifindex);
                arrival->Destination = info.ipi_addr.s_addr;
            }
        }
    }
    return received;
}

bool SocketPendingBytes(TSocket socket, int& count, int& error) {
    // On a datagram socket, FIONREAD gives the size of the next queued datagram rather than the
    // total queued.
    return Succeeded(::ioctl(socket, FIONREAD, &count), error);
}

bool SocketWait(TSocket socket, const TSocketWake& wake, bool read, bool write, bool exception,
                int milliseconds, bool& ready, int& error) {
    pollfd watched[2] = {};
    watched[0].fd = socket;
    watched[0].events =
        static_cast<short>((read ? POLLIN : 0) | (write ? POLLOUT : 0) | (exception ? POLLPRI : 0));
    watched[1].fd = wake.ReadEnd;
    watched[1].events = POLLIN;
    // A wake that has no read end is left out, so only the socket is watched.
    const nfds_t count = wake.ReadEnd >= 0 ? 2 : 1;
    // A negative timeout becomes 0, a single check, rather than poll's endless wait.
    const int result = ::poll(watched, count, milliseconds < 0 ? 0 : milliseconds);
    ready = false;
    if (result < 0) {
        // An interrupted poll counts as a completed wait with nothing ready, just like a timeout.
        if (errno == EINTR) {
            return true;
        }
        error = errno;
        return false;
    }
    // Errors and hang-ups of the socket count as ready, as a readiness wait reports
    // them so that the next call can pick up the error.
    ready = watched[0].events != 0 &&
            (watched[0].revents & (watched[0].events | POLLERR | POLLHUP)) != 0;
    // The wake entry never sets ready: a wake signal alone returns true with ready false.
    return true;
}

bool SocketWakeCreate(TSocketWake& wake, int& error) {
    int ends[2] = {-1, -1};
    // Both ends are non-blocking, so a signal never stalls on a full pipe and a drain stops once
    // the pipe is empty.
    if (!Succeeded(::pipe2(ends, O_CLOEXEC | O_NONBLOCK), error)) {
        return false;
    }
    wake.ReadEnd = ends[0];
    wake.WriteEnd = ends[1];
    return true;
}

void SocketWakeSignal(const TSocketWake& wake) {
    // One byte keeps the pipe readable until it is drained; a full pipe is just as
    // readable, so a failed write changes nothing.
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(wake.WriteEnd, &byte, 1);
}

void SocketWakeDrain(const TSocketWake& wake) {
    if (wake.ReadEnd < 0) {
        return;
    }
    char bytes[64];
    // The read end does not block: the loop ends when the pipe is empty.
    while (::read(wake.ReadEnd, bytes, sizeof bytes) > 0) {
    }
}

void SocketWakeRelease(TSocketWake& wake) {
    // Each open end is closed once and set to -1, so a second release does nothing.
    for (int* end : {&wake.ReadEnd, &wake.WriteEnd}) {
        if (*end >= 0) {
            ::close(*end);
            *end = -1;
        }
    }
}

std::vector<TLocalAddress> SocketLocalAddresses() {
    std::vector<TLocalAddress> addresses;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) {
        return addresses;
    }
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        // Entries without an address and non-IPv4 entries are skipped. An interface with several
        // IPv4 addresses gives one entry for each.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) {
            continue;
        }
        TLocalAddress local;
        local.Address = AddressOf(entry->ifa_addr);
        // if_nametoindex returns 0 for a name it cannot find, and BindForBroadcast refuses such an
        // address.
        local.InterfaceIndex = ::if_nametoindex(entry->ifa_name);
        // ifa_broadaddr shares its storage with the point-to-point peer address, so it is read
        // only when IFF_BROADCAST is set.
        if ((entry->ifa_flags & IFF_BROADCAST) != 0 && entry->ifa_broadaddr != nullptr &&
            entry->ifa_broadaddr->sa_family == AF_INET) {
            local.Broadcast = AddressOf(entry->ifa_broadaddr);
        }
        if (entry->ifa_netmask != nullptr && entry->ifa_netmask->sa_family == AF_INET) {
            local.Netmask = AddressOf(entry->ifa_netmask);
        }
        addresses.push_back(local);
    }
    ::freeifaddrs(list);
    return addresses;
}
