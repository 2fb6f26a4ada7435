#pragma once

#include <cstddef>
#include <cstdint>
#include <netinet/in.h>
#include <string>
#include <vector>

// The search engine's only contact with the operating system's network services.
// Every socket call of the UDP endpoint and of the interface enumeration goes
// through these functions, so another platform is one more implementation file of
// this header. Error codes are the system's own (errno here).

// An open socket of the operating system; NoSocket while closed.
using TSocket = int;
inline constexpr TSocket NoSocket = -1;

// Where a received datagram came in: the interface and the destination address it
// carried (network-order bytes read little-endian). Known is false when the system
// did not say.
struct TArrival {
    bool Known = false;
    unsigned InterfaceIndex = 0;
    std::uint32_t Destination = 0;
};

// Where a datagram leaves from: the interface and the source address to put on it.
// An InterfaceIndex of 0 leaves both to the system's routing.
struct TDeparture {
    unsigned InterfaceIndex = 0;
    std::uint32_t Source = 0;
};

// One IPv4 address of a local interface. Broadcast is the interface's directed
// broadcast address, 0 when the interface has none; Netmask 0 when the system did
// not tell it.
struct TLocalAddress {
    std::uint32_t Address = 0;
    unsigned InterfaceIndex = 0;
    std::uint32_t Broadcast = 0;
    std::uint32_t Netmask = 0;
};

// A way to wake one waiting socket from another thread: once signalled, every
// later SocketWait on it returns at once, until SocketWakeDrain.
struct TSocketWake {
    int ReadEnd = -1;
    int WriteEnd = -1;
};

// The socket library is ready for use by one more endpoint; false with error when
// it cannot be started. Every successful start is matched by one SocketRelease.
bool SocketStart(int& error);
void SocketRelease();

// The calling thread's last socket error code.
int SocketLastError();

// The address of a dotted IPv4 text, or, when the text does not read as one other
// than 255.255.255.255, of the first IPv4 address a host-name lookup gives. False
// with error when the lookup fails.
bool SocketResolve(const std::string& name, std::uint32_t& address, int& error);

// A new IPv4 datagram socket, or NoSocket with error.
TSocket SocketCreateDatagram(int& error);
// Closes the socket; false with error when the system reports a failure (the
// socket is gone all the same).
bool SocketClose(TSocket socket, int& error);

// Socket options; each returns false with error when the system refuses.
bool SocketSetReuseAddress(TSocket socket, int value, int& error);
bool SocketSetBroadcast(TSocket socket, int value, int& error);
// Asks for a receive buffer of the given size, beyond the system's usual cap when
// the process may do so.
bool SocketSetReceiveBuffer(TSocket socket, int bytes, int& error);
// Makes every later receive report its TArrival.
bool SocketReportArrival(TSocket socket, int& error);

bool SocketBind(TSocket socket, const sockaddr_in& address, int& error);
bool SocketConnect(TSocket socket, const sockaddr_in& address, int& error);
// The address and port the socket is bound to.
bool SocketLocalName(TSocket socket, sockaddr_in& address, int& error);

// Sends one datagram to the address (to the connected peer when address is null),
// leaving from departure. The bytes sent, or -1 with error.
std::ptrdiff_t SocketSend(TSocket socket, const void* data, std::size_t length,
                          const sockaddr_in* address, const TDeparture& departure, int& error);
// Receives one datagram of at most size bytes (the rest of a longer one is lost);
// with peek it stays queued, with dontWait an empty queue is the error EAGAIN
// instead of a wait. Fills source and arrival when they are given. The length
// received, or -1 with error.
std::ptrdiff_t SocketReceive(TSocket socket, void* buffer, std::size_t size, sockaddr_in* source,
                             TArrival* arrival, bool peek, bool dontWait, int& error);
// The byte count of the next queued datagram (0 for an empty one or none).
bool SocketPendingBytes(TSocket socket, int& count, int& error);

// Waits up to milliseconds for the socket to become ready in one of the asked
// ways, or for wake to be signalled. ready tells whether the socket became ready;
// false with error when the wait itself failed.
bool SocketWait(TSocket socket, const TSocketWake& wake, bool read, bool write, bool exception,
                int milliseconds, bool& ready, int& error);

bool SocketWakeCreate(TSocketWake& wake, int& error);
// Safe from any thread while the wake exists.
void SocketWakeSignal(const TSocketWake& wake);
// Takes back every signal so far: the next SocketWait waits again.
void SocketWakeDrain(const TSocketWake& wake);
void SocketWakeRelease(TSocketWake& wake);

// Every IPv4 address of the machine's interfaces, in the system's order; empty
// when the system does not tell.
std::vector<TLocalAddress> SocketLocalAddresses();
