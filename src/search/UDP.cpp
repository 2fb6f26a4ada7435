/*
 * Wraps one IPv4 UDP endpoint around the socket layer. Each failure sets ErrorStep and LastError,
 * and also throws when ThrowOnError is set. OpenBroadcast and OpenConnected both start with
 * OpenSocket, which resolves the names and creates the socket. The broadcast path may bind to the
 * any address and then uses the departure and subnet broadcast it recorded to send from the right
 * interface and to let IsForeign drop datagrams meant for other local addresses. Pending skips
 * those for PendingSize and the receives. Wait polls the socket beside a wake pipe that Interrupt
 * and Nudge signal from other threads.
 */
#include "search/UDP.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <vector>

namespace {

constexpr std::uint32_t kAllOnes = 0xFFFFFFFFU;
constexpr std::uint32_t kAnyAddress = 0;
// Room for the answers of a few thousand devices that arrive while the search
// thread waits for the main thread; the system may grant less.
constexpr int kReceiveBufferBytes = 4 * 1024 * 1024;

// The port arrives in host order and is swapped; the address is already in network order and is
// stored as it is.
sockaddr_in MakeAddress(std::uint32_t address, std::uint16_t port) {
    sockaddr_in made{};
    made.sin_family = AF_INET;
    made.sin_port = htons(port);
    made.sin_addr.s_addr = address;
    return made;
}

} // namespace

TUDP::TUDP(bool throwOnError, bool checkPending)
    : ThrowOnError(throwOnError), CheckPending(checkPending) {
    RemoteAddr.sin_family = AF_INET;
    LocalAddr.sin_family = AF_INET;
    int error = 0;
    if (!SocketStart(error)) {
        Fail(1, error);
        return;
    }
    // started_ records that the start succeeded, so the destructor releases only a start that
    // happened.
    started_ = true;
    if (!SocketWakeCreate(wake_, error)) {
        // Without the wake the endpoint still works; a wait just runs its full time.
        if (ThrowOnError) {
            // With ThrowOnError, Fail throws out of the constructor and no destructor runs, so the
            // start is released here first.
            SocketRelease();
            started_ = false;
        }
        // Without ThrowOnError both wake ends stay at -1, which SocketWait leaves out of its poll.
        Fail(1, error);
    }
}

TUDP::~TUDP() {
    Close();
    SocketWakeRelease(wake_);
    if (started_) {
        SocketRelease();
    }
}

void TUDP::Succeed() {
    ErrorStep = 0;
    LastError = 0;
}

bool TUDP::Fail(std::int32_t step, std::int32_t code) {
    ErrorStep = step;
    LastError = code;
    if (ThrowOnError) {
        // Every failure throws the int 0; the step and code stay in ErrorStep and LastError for
        // whoever catches it.
        throw 0;
    }
    return false;
}

bool TUDP::FailClosing(std::int32_t step, std::int32_t code) {
    int ignored = 0;
    // The close error is ignored so that the code reported is the one that caused the failure.
    SocketClose(Socket, ignored);
    Socket = NoSocket;
    departure_ = {};
    subnetBroadcast_ = 0;
    return Fail(step, code);
}

bool TUDP::OpenSocket(const std::string& localName, std::uint16_t localPort,
                      const std::string& remoteName, std::uint16_t remotePort) {
    Succeed();
    // An endpoint that is already open is refused rather than replaced. Steps 1 to 4 here are the
    // state check, the local name, the remote name and the socket creation.
    if (Socket != NoSocket || localName.empty() || remoteName.empty()) {
        return Fail(1, UdpErrorNotOpen);
    }
    std::uint32_t local = 0;
    std::uint32_t remote = 0;
    int error = 0;
    if (!SocketResolve(localName, local, error)) {
        return Fail(2, error);
    }
    if (!SocketResolve(remoteName, remote, error)) {
        return Fail(3, error);
    }
    const TSocket created = SocketCreateDatagram(error);
    if (created == NoSocket) {
        return Fail(4, error);
    }
    Socket = created;
    LocalAddr = MakeAddress(local, localPort);
    RemoteAddr = MakeAddress(remote, remotePort);
    departure_ = {};
    subnetBroadcast_ = 0;
    int ignored = 0;
    // Reuse is asked for but not required, so its failure is ignored.
    SocketSetReuseAddress(Socket, 1, ignored);
    return true;
}

bool TUDP::OpenBroadcast(const std::string& localName, std::uint16_t localPort,
                         const std::string& remoteName, std::uint16_t remotePort) {
    if (!OpenSocket(localName, localPort, remoteName, remotePort)) {
        return false;
    }
    int ignored = 0;
    SocketSetReceiveBuffer(Socket, kReceiveBufferBytes, ignored);
    if (LocalAddr.sin_addr.s_addr != kAllOnes && !BindForBroadcast()) {
        return false;
    }
    IsOpen = true;
    return true;
}

// A socket bound to a unicast address never receives broadcasts, and devices answer
// by broadcast as often as by unicast. So the socket listens on every address at its
// port, sends from the local address and interface, and PendingSize and the receives
// keep only what came to this address or as a broadcast on this interface. Another
// address of the same interface has an endpoint with a port of its own.
bool TUDP::BindForBroadcast() {
    const std::uint32_t local = LocalAddr.sin_addr.s_addr;
    int error = 0;
    if (local == kAnyAddress) {
        // The any address needs no filtering: departure_ stays zero, so IsForeign keeps
        // everything.
        return SocketBind(Socket, LocalAddr, error) || FailClosing(6, error);
    }
    const std::vector<TLocalAddress> addresses = SocketLocalAddresses();
    const auto match = std::find_if(addresses.begin(), addresses.end(),
                                    [local](const TLocalAddress& a) { return a.Address == local; });
    // An address on no interface, or on one without an index, cannot be sent from.
    if (match == addresses.end() || match->InterfaceIndex == 0) {
        return FailClosing(6, EADDRNOTAVAIL);
    }
    if (!SocketReportArrival(Socket, error) ||
        !SocketBind(Socket, MakeAddress(kAnyAddress, ntohs(LocalAddr.sin_port)), error)) {
        return FailClosing(6, error);
    }
    // Sends leave from this interface and address, and IsForeign measures arrivals against them.
    departure_ = TDeparture{match->InterfaceIndex, local};
    subnetBroadcast_ = match->Broadcast;
    return true;
}

bool TUDP::OpenConnected(const std::string& localName, std::uint16_t localPort,
                         const std::string& remoteName, std::uint16_t remotePort) {
    if (!OpenSocket(localName, localPort, remoteName, remotePort)) {
        return false;
    }
    int error = 0;
    if (!SocketBind(Socket, LocalAddr, error)) {
        return FailClosing(6, error);
    }
    // A remote port of 0 leaves the socket unconnected, so it takes datagrams from any sender.
    if (remotePort != 0 && !SocketConnect(Socket, RemoteAddr, error)) {
        return FailClosing(7, error);
    }
    sockaddr_in bound{};
    if (!SocketLocalName(Socket, bound, error)) {
        return FailClosing(8, error);
    }
    // The bound values replace the asked ones. For example, a local port of 0 becomes the port the
    // system chose.
    LocalAddr = bound;
    IsOpen = true;
    return true;
}

bool TUDP::Close() {
    Succeed();
    bool closed = true;
    if (Socket != NoSocket) {
        int error = 0;
        // A close failure records step 1 without throwing, and the fields are reset either way.
        if (!SocketClose(Socket, error)) {
            ErrorStep = 1;
            LastError = error;
            closed = false;
        }
    }
    Socket = NoSocket;
    IsOpen = false;
    departure_ = {};
    subnetBroadcast_ = 0;
    return closed;
}

bool TUDP::SetBroadcast(std::int32_t value) {
    Succeed();
    if (Socket == NoSocket) {
        return Fail(1, UdpErrorNotOpen);
    }
    int error = 0;
    if (!SocketSetBroadcast(Socket, value, error)) {
        return Fail(2, error);
    }
    return true;
}

bool TUDP::SendTo(const void* data, std::int32_t length, const sockaddr_in& address) {
    Succeed();
    if (Socket == NoSocket || length < 0 || (data == nullptr && length > 0)) {
        return Fail(1, UdpErrorNotOpen);
    }
    int error = 0;
    const std::ptrdiff_t sent =
        SocketSend(Socket, data, static_cast<std::size_t>(length), &address, departure_, error);
    if (sent < 0) {
        return Fail(2, error);
    }
    // A datagram sent only in part fails at step 3, and its bytes are not added to BytesSent.
    if (sent < length) {
        return Fail(3, SocketLastError());
    }
    BytesSent += static_cast<std::uint32_t>(length);
    return true;
}

bool TUDP::IsForeign(const TArrival& arrival) const {
    // With no departure (an any-address or connected endpoint) or no arrival data, nothing is
    // treated as foreign.
    if (departure_.InterfaceIndex == 0 || !arrival.Known) {
        return false;
    }
    // Unicast to the address itself is what a socket bound to it would get, whatever
    // the interface (a sender on this machine comes in through the loopback).
    if (arrival.Destination == departure_.Source) {
        return false;
    }
    // A datagram to any other address that arrived through another interface belongs to another
    // endpoint.
    if (arrival.InterfaceIndex != departure_.InterfaceIndex) {
        return true;
    }
    return arrival.Destination != kAllOnes &&
           (subnetBroadcast_ == 0 || arrival.Destination != subnetBroadcast_);
}

std::int32_t TUDP::Pending(bool& failed, std::int32_t& code) {
    failed = false;
    for (;;) {
        std::uint8_t none = 0;
        TArrival arrival;
        int error = 0;
        // A zero-byte peek reads the head datagram's arrival data without taking the datagram.
        // EAGAIN means the queue is empty.
        if (SocketReceive(Socket, &none, 0, nullptr, &arrival, true, true, error) < 0) {
            if (error == EAGAIN || error == EWOULDBLOCK) {
                return 0;
            }
            failed = true;
            code = error;
            return 0;
        }
        int count = 0;
        if (!SocketPendingBytes(Socket, count, error)) {
            failed = true;
            code = error;
            return 0;
        }
        // An empty datagram gives a count of 0 and is dropped just like a foreign one.
        if (count > 0 && !IsForeign(arrival)) {
            return count;
        }
        // A zero-length receive that does not peek removes the whole head datagram, and the loop
        // then looks at the next one.
        if (SocketReceive(Socket, &none, 0, nullptr, nullptr, false, true, error) < 0) {
            failed = true;
            code = error;
            return 0;
        }
    }
}

std::int32_t TUDP::PendingSize() {
    Succeed();
    if (Socket == NoSocket) {
        Fail(1, UdpErrorNotOpen);
        return 0;
    }
    bool failed = false;
    std::int32_t code = 0;
    const std::int32_t count = Pending(failed, code);
    if (failed) {
        Fail(1, code);
        return 0;
    }
    return count;
}

std::int32_t TUDP::ReceiveDatagram(void* buffer, std::int32_t size, sockaddr_in* source, bool peek,
                                   std::int32_t fewPendingCode) {
    Succeed();
    LastLength = 0;
    if (Socket == NoSocket || size < 1 || buffer == nullptr) {
        Fail(1, UdpErrorNotOpen);
        return 0;
    }
    if (CheckPending) {
        bool failed = false;
        std::int32_t code = 0;
        const std::int32_t waiting = Pending(failed, code);
        if (failed) {
            Fail(2, code);
            return 0;
        }
        // The waiting datagram must be at least size bytes. For example, size 512 with 300 bytes
        // waiting fails at step 3, with UdpErrorFewPending from ReceiveFrom and code 0 from
        // Receive.
        if (waiting < size) {
            Fail(3, fewPendingCode);
            return 0;
        }
    }
    for (;;) {
        TArrival arrival;
        int error = 0;
        // This receive blocks until a datagram arrives, so without CheckPending it waits on an
        // empty queue.
        const std::ptrdiff_t received = SocketReceive(
            Socket, buffer, static_cast<std::size_t>(size), source, &arrival, peek, false, error);
        if (received < 0) {
            Fail(4, error);
            return 0;
        }
        if (IsForeign(arrival)) {
            if (peek) {
                // A peeked foreign datagram is still queued; this removes it so that the next pass
                // reads the one after it.
                SocketReceive(Socket, buffer, 0, nullptr, nullptr, false, true, error);
            }
            continue;
        }
        // An empty datagram fails at step 5, and without peek it has already been taken from the
        // queue.
        if (received == 0) {
            Fail(5, UdpErrorEmptyDatagram);
            return 0;
        }
        LastLength = static_cast<std::int32_t>(received);
        BytesReceived += static_cast<std::uint32_t>(received);
        return LastLength;
    }
}

std::int32_t TUDP::ReceiveFrom(void* buffer, std::int32_t size, sockaddr_in* source, bool peek) {
    return ReceiveDatagram(buffer, size, source, peek, UdpErrorFewPending);
}

bool TUDP::Receive(void* buffer, std::int32_t size, bool peek) {
    return ReceiveDatagram(buffer, size, nullptr, peek, 0) > 0;
}

std::int32_t TUDP::Discard() {
    BytesDiscarded = 0;
    std::int32_t reads = 0;
    // Each datagram is read into a buffer of exactly its size. The loop ends when the queue is
    // empty or at the first failed receive.
    for (std::int32_t size = PendingSize(); size > 0; size = PendingSize()) {
        std::vector<std::uint8_t> buffer(static_cast<std::size_t>(size));
        if (!Receive(buffer.data(), size, false)) {
            break;
        }
        BytesDiscarded += static_cast<std::uint32_t>(size);
        ++reads;
    }
    return reads;
}

bool TUDP::Wait(bool read, bool write, bool exception, std::int32_t milliseconds) {
    LastError = 0;
    if (Socket == NoSocket) {
        LastLength = 0;
        return Fail(1, EBADF);
    }
    bool ready = false;
    int error = 0;
    // The flag, not only the wake, keeps an interrupted endpoint from waiting: a drain
    // that ran beside Interrupt may have taken its signal.
    const bool waited = SocketWait(Socket, wake_, read, write, exception,
                                   interrupted_ ? 0 : milliseconds, ready, error);
    // A nudge wakes one wait; an interrupt every wait that follows.
    if (!interrupted_) {
        // Draining after the wait turns a Nudge into a wake for one wait; an interrupt keeps its
        // byte in the pipe.
        SocketWakeDrain(wake_);
    }
    if (!waited) {
        LastLength = 0;
        return Fail(1, error);
    }
    return ready;
}

void TUDP::Interrupt() {
    // The flag is set before the signal, so a Wait woken by that signal sees the flag and does not
    // drain it.
    interrupted_ = true;
    SocketWakeSignal(wake_);
}

void TUDP::Nudge() {
    // Only signals the wake: the current or next Wait returns early and then drains it.
    SocketWakeSignal(wake_);
}
