#pragma once

#include "search/SocketPlatform.h"

#include <atomic>
#include <cstdint>
#include <string>

// Error codes of the endpoint's own, besides the system's socket error codes.
inline constexpr std::int32_t UdpErrorNotOpen = 50000;       // not open, or a bad argument
inline constexpr std::int32_t UdpErrorEmptyDatagram = 50001; // the peer sent 0 bytes
inline constexpr std::int32_t UdpErrorFewPending = 50002;    // fewer bytes waiting than asked

// An IPv4 UDP endpoint. Every operation but Wait starts by clearing ErrorStep and
// LastError; a failing one sets ErrorStep to the number of the step that failed and
// LastError to the system's error code or one of the codes above, then throws the
// int 0 when ThrowOnError is set and otherwise returns false (or 0).
//
// An endpoint opened for broadcasting on a local unicast address receives what
// arrives on that address's interface at its port: replies sent to the address
// itself, to 255.255.255.255 and to the interface's subnet broadcast address, and
// its datagrams leave from that address and interface.
class TUDP {
public:
    // Starts the socket library for this endpoint; when that fails ErrorStep is 1
    // and LastError the reason (thrown with ThrowOnError).
    TUDP(bool throwOnError, bool checkPending);
    virtual ~TUDP();
    TUDP(const TUDP&) = delete;
    TUDP& operator=(const TUDP&) = delete;

    // Opens a datagram socket on localName:localPort whose sends go to
    // remoteName:remotePort (RemoteAddr). Names are dotted IPv4 texts or host names.
    // A local 255.255.255.255 leaves the socket unbound. Fails with step 1 (50000)
    // when a socket exists already or a name is empty, 2 or 3 when the local or
    // remote name cannot be resolved, 4 when no socket can be made, 6 when it
    // cannot be bound (the socket is closed again).
    bool OpenBroadcast(const std::string& localName, std::uint16_t localPort,
                       const std::string& remoteName, std::uint16_t remotePort);
    // As OpenBroadcast up to step 4, then binds (step 6), connects to the remote
    // address when remotePort is not 0 (step 7) and reads the bound address back
    // into LocalAddr (step 8). Every failure after step 4 closes the socket.
    bool OpenConnected(const std::string& localName, std::uint16_t localPort,
                       const std::string& remoteName, std::uint16_t remotePort);
    // Closes the socket, if any. A failing close records step 1 and the code but
    // forgets the socket anyway. True when nothing failed.
    bool Close();
    // Sets the socket's broadcast permission. Step 1 (50000) without a socket, 2
    // when the system refuses.
    bool SetBroadcast(std::int32_t value);
    // Sends length bytes to address. Step 1 (50000) without a socket or with bad
    // arguments, 2 on a send error, 3 when fewer bytes went out. Adds length to
    // BytesSent on success.
    bool SendTo(const void* data, std::int32_t length, const sockaddr_in& address);
    // Receives one datagram of at most size bytes (the rest of a longer one is lost)
    // and its source address (when source is not null); with peek it stays queued.
    // Waits for one when none is queued. Returns the length (also in LastLength,
    // added to BytesReceived), or 0 on failure: step 1 (50000) without a socket or
    // with size below 1; with CheckPending, step 2 when the count cannot be had and
    // 3 (50002) when fewer than size bytes wait; 4 on a receive error; 5 (50001) for
    // an empty datagram.
    std::int32_t ReceiveFrom(void* buffer, std::int32_t size, sockaddr_in* source, bool peek);
    // ReceiveFrom for a connected socket, without the source; true on success. Its
    // step 3 leaves LastError at 0.
    virtual bool Receive(void* buffer, std::int32_t size, bool peek);
    // The size of the next datagram waiting for this endpoint, 0 when none waits.
    // Datagrams at the head of the queue that are empty or that reached this port on
    // another interface or address are dropped on the way, since they would hide
    // the ones behind them. 0 with step 1 (50000 without a socket).
    virtual std::int32_t PendingSize();
    // Reads and drops every waiting datagram; returns the number of reads and sets
    // BytesDiscarded to their total size. Stops at the first failed read.
    virtual std::int32_t Discard();
    // Waits up to milliseconds (below 0 counts as 0) until the socket is readable,
    // writable or has an exception, as asked. True when it is; false on timeout or
    // after Interrupt. Clears only LastError; a failed wait records step 1 and the
    // code (EBADF without a socket) and sets LastLength to 0.
    bool Wait(bool read, bool write, bool exception, std::int32_t milliseconds);
    // From any thread: makes the Wait in progress, and every later one, return at
    // once. The socket stays open for its owner to close.
    void Interrupt();
    // From any thread: makes the Wait in progress return at once, or the next one
    // when none is in progress; the waits after that wait as before.
    void Nudge();

    TSocket Socket = NoSocket;
    bool IsOpen = false;
    bool ThrowOnError;
    bool CheckPending;
    sockaddr_in RemoteAddr{};
    sockaddr_in LocalAddr{};
    std::uint32_t BytesReceived = 0;
    std::uint32_t BytesSent = 0;
    std::int32_t LastLength = 0;
    std::int32_t ErrorStep = 0;
    std::int32_t LastError = 0;
    std::uint32_t BytesDiscarded = 0;

private:
    void Succeed();
    bool Fail(std::int32_t step, std::int32_t code);
    bool OpenSocket(const std::string& localName, std::uint16_t localPort,
                    const std::string& remoteName, std::uint16_t remotePort);
    bool FailClosing(std::int32_t step, std::int32_t code);
    bool BindForBroadcast();
    bool IsForeign(const TArrival& arrival) const;
    std::int32_t Pending(bool& failed, std::int32_t& code);
    std::int32_t ReceiveDatagram(void* buffer, std::int32_t size, sockaddr_in* source, bool peek,
                                 std::int32_t fewPendingCode);

    bool started_ = false;
    TSocketWake wake_;
    // Set by Interrupt: the wake is never drained again.
    std::atomic<bool> interrupted_{false};
    // Set while the socket listens on every address for one interface's traffic.
    TDeparture departure_;
    std::uint32_t subnetBroadcast_ = 0;
};
