#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// One datagram as the pc received it.
struct LabDatagram {
    std::vector<std::uint8_t> Bytes;
    std::string Source;      // dotted address it came from
    std::string Destination; // dotted address it was sent to (255.255.255.255: broadcast)
};

// A UDP socket of the pc on one interface: it sends to any address (broadcasts
// allowed) and receives both unicast and broadcast datagrams at its port. For
// tests inside the lab only.
class LabSocket {
public:
    LabSocket() = default;
    ~LabSocket();
    LabSocket(const LabSocket&) = delete;
    LabSocket& operator=(const LabSocket&) = delete;

    // Binds to port 0 on the interface. A receive waits at most
    // safetySeconds, so that a broken simulator fails a test instead of
    // hanging it. Returns false with the reason in error.
    bool Open(const std::string& interfaceName, int safetySeconds, std::string& error);

    bool Send(std::span<const std::uint8_t> bytes, const std::string& address, std::uint16_t port);
    bool Send(const std::string& text, const std::string& address, std::uint16_t port);

    // The next datagram; false when none came within the safety time.
    bool Receive(LabDatagram& datagram);

private:
    int fd_ = -1;
};
