#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Where the simulator listens: an interface, a local address, or both; neither
// means every interface.
struct ListenPlace {
    // Interface name; empty: any interface (or the one holding Address).
    std::string Interface;
    // The local address answers come from; 0: the address of the interface a
    // probe arrived on that suits the probe's source.
    std::uint32_t Address = 0;
};

// One datagram as it arrived.
struct ReceivedDatagram {
    std::vector<std::uint8_t> Bytes;
    std::uint32_t SourceAddress = 0; // first octet lowest, as the records
    std::uint16_t SourcePort = 0;
    int InterfaceIndex = 0;         // interface it arrived on
    std::uint32_t LocalAddress = 0; // the address to answer from
};

// The simulator's UDP socket on one interface (or on all): bound to the
// wildcard address so that broadcasts arrive, told the arrival interface of
// every datagram so that answers leave through it. All socket calls of the
// simulator are here.
class UdpEndpoint {
public:
    UdpEndpoint() = default;
    ~UdpEndpoint();
    UdpEndpoint(UdpEndpoint&& other) noexcept;
    UdpEndpoint& operator=(UdpEndpoint&&) = delete;
    UdpEndpoint(const UdpEndpoint&) = delete;
    UdpEndpoint& operator=(const UdpEndpoint&) = delete;

    // Opens the socket on port for place. Returns false with the reason in error.
    bool Open(const ListenPlace& place, std::uint16_t port, std::string& error);

    int Descriptor() const { return fd_; }
    // A readable name for logs: the interface, the address, or "*".
    std::string Name() const;

    // Takes one waiting datagram without blocking; false when none is waiting
    // or the socket failed.
    bool Receive(ReceivedDatagram& datagram);

    // Sends bytes to address:port (255.255.255.255 for a broadcast) out of
    // interfaceIndex from localAddress. Returns false with the system's reason
    // in error.
    bool Send(std::span<const std::uint8_t> bytes, std::uint32_t address, std::uint16_t port,
              int interfaceIndex, std::uint32_t localAddress, std::string& error);

private:
    int fd_ = -1;
    ListenPlace place_;
};

// The place for --listen ADDR: the interface that holds ADDR and ADDR itself;
// 0.0.0.0 means every interface. Returns false with the reason in error when
// the text is not an address or no interface holds it.
bool EndpointForAddress(const std::string& text, ListenPlace& place, std::string& error);
