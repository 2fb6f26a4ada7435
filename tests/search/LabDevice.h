#pragma once

#include <cstdint>
#include <netinet/in.h>
#include <optional>
#include <string>
#include <vector>

// The parts of the network lab (tools/lab/zelmo-lab) that the search tests use,
// read from the variables the lab gives its command.
struct TLab {
    std::string PcAddress;       // first address of the pc's first interface
    std::string PcSecondAddress; // second address of the same interface
    std::string PcOtherAddress;  // address of the pc's second interface
    std::string Dev1Namespace, Dev1Interface, Dev1Address;
    std::string Dev2Namespace, Dev2Interface;

    // Empty when a variable is missing.
    static std::optional<TLab> FromEnvironment();
};

// The address value of a dotted text (network-order bytes read little-endian).
std::uint32_t AddressOf(const std::string& text);
// The directed broadcast address of a lab address; every lab network is a /24.
std::string SubnetBroadcastOf(const std::string& text);

// A fake device: a UDP socket in a device namespace of the lab, listening on every
// address at its port and sending through the device's interface.
class TLabDevice {
public:
    struct TDatagram {
        std::vector<std::uint8_t> Bytes;
        sockaddr_in Source{};
    };

    TLabDevice(const std::string& netns, const std::string& interface, std::uint16_t port);
    ~TLabDevice();
    TLabDevice(const TLabDevice&) = delete;
    TLabDevice& operator=(const TLabDevice&) = delete;

    // The next datagram, or none after 10 s of silence (so a broken search fails the
    // test instead of hanging it).
    std::optional<TDatagram> Receive();
    // Sends bytes to address:port; false when the system refuses.
    bool Send(const std::string& address, std::uint16_t port,
              const std::vector<std::uint8_t>& bytes);

private:
    int socket_ = -1;
};
