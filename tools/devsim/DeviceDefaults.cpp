#include "DeviceDefaults.h"

#include "protocols/Auth.h"
#include "protocols/Bsc.h"
#include "protocols/Drav2.h"
#include "protocols/Kxgateway.h"
#include "protocols/Zor.h"

#include <string>

namespace {

constexpr std::uint32_t FirstSerialNumber = 24000001;
constexpr std::uint32_t Mask = Ipv4(255, 255, 0, 0);
constexpr std::uint32_t Router = Ipv4(10, 77, 0, 254);
constexpr std::uint16_t BacnetPort = 47808;

// The index fills the last three bytes, high byte first, so index 300 gives ...:00:01:2C. Only the
// low 24 bits are used, which covers every index below MaxDevices.
MacAddress DefaultMac(DeviceTypeCode family, std::size_t index) {
    return {0x02,
            0x5A,
            static_cast<std::uint8_t>(family),
            static_cast<std::uint8_t>(index >> 16),
            static_cast<std::uint8_t>(index >> 8),
            static_cast<std::uint8_t>(index)};
}

// 10.77.100.1 and up, 250 devices per block; never the router's address.
std::uint32_t DefaultAddress(std::size_t index) {
    return Ipv4(10, 77, static_cast<std::uint8_t>(100 + index / 250 % 150),
                static_cast<std::uint8_t>(index % 250 + 1));
}

std::uint32_t DefaultSerial(std::size_t index) {
    // Index 0 gives 24000001; the I/O module holds the same number as decimal text.
    return FirstSerialNumber + static_cast<std::uint32_t>(index);
}

std::string Numbered(const char* name, std::size_t index) {
    // Names count from 1, so index 0 gives "Gateway 1".
    return std::string(name) + " " + std::to_string(index + 1);
}

// Opaque but different for every index (splitmix64 steps).
RouterToken DefaultToken(std::size_t index) {
    RouterToken token{};
    // The start state is offset by the index, so each index produces its own sequence.
    std::uint64_t state = 0x5A1D2E3F00000000ULL + index;
    // Each step fills 8 bytes, lowest byte of z first, so the token size is taken to be a multiple
    // of 8.
    for (std::size_t i = 0; i < token.size(); i += 8) {
        state += 0x9E3779B97F4A7C15ULL;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        z ^= z >> 31;
        for (std::size_t k = 0; k < 8; ++k) {
            token[i + k] = static_cast<std::uint8_t>(z >> (8 * k));
        }
    }
    return token;
}

GatewayInfo DefaultGateway(std::size_t index) {
    GatewayInfo info;
    info.SetName(Numbered("Gateway", index));
    info.SetMac(DefaultMac(dtGateway, index));
    info.SetIpAddress(DefaultAddress(index));
    info.SetSubnetMask(Mask);
    info.SetGateway(Router);
    info.SetDhcp(0);
    info.SetAllowedIp(0);
    info.SetAllowedMask(0);
    info.SetSerialNumber(DefaultSerial(index));
    info.SetProductionDate("2024-03-15");
    info.SetMode(0);
    info.SetBaudRate(9600);
    info.SetParity(0);
    info.SetStopBits(1);
    info.SetModbusTimeout(1000);
    info.SetTerminator(0);
    // Holds the encoding of an empty password, and the Flags value of 0 below leaves the password
    // bit clear.
    info.SetPassword(EncodePassword(u""));
    // The current settings copy the configured ones set above, so these calls must come after
    // those setters.
    info.SetCurrentIp(info.IpAddress());
    info.SetCurrentMask(info.SubnetMask());
    info.SetCurrentGateway(info.Gateway());
    info.SetVersionMinor(4);
    info.SetVersionMajor(1);
    info.SetFlags(0);
    return info;
}

// Shared by plain routers and router SCs. The family sets the MAC's family byte and the magic sets
// the record's magic text, so both record types must offer all of these setters.
template <class Info>
Info DefaultRouter(DeviceTypeCode family, std::string_view magic, const char* name,
                   std::size_t index) {
    Info info;
    info.SetMagic(magic);
    info.SetMac(DefaultMac(family, index));
    info.SetName(Numbered(name, index));
    info.SetIpAddress(DefaultAddress(index));
    info.SetSubnetMask(Mask);
    info.SetGateway(Router);
    info.SetDnsServer(Router);
    info.SetAllowedIp(0);
    info.SetAllowedMask(0);
    info.SetSerialNumber(DefaultSerial(index));
    info.SetProductionDate("2024-03-15");
    info.SetCurrentIp(info.IpAddress());
    info.SetCurrentMask(info.SubnetMask());
    info.SetCurrentGateway(info.Gateway());
    info.SetDhcp(0);
    info.SetVersionMinor(1);
    info.SetVersionMajor(2);
    info.SetFlags(0);
    info.SetBipNet(1);
    info.SetBipPort(BacnetPort);
    info.SetEthNet(2);
    info.SetMstpNet(3);
    info.SetMstpMac(1);
    info.SetMstpMaxMaster(127);
    info.SetMstpMaxInfoFrames(1);
    info.SetCommandStatus(0);
    info.SetLocation("Simulated");
    info.SetDeviceToken(DefaultToken(index));
    return info;
}

// The SC fields are added after the shared router fields, and its second BACnet port uses the same
// BacnetPort value.
RouterScInfo DefaultRouterSc(std::size_t index) {
    auto info = DefaultRouter<RouterScInfo>(dtRouterSC, RouterScMagic, "Router SC", index);
    info.SetBipv6Net(4);
    info.SetBipv6Port(BacnetPort);
    info.SetBscNet(5);
    info.SetBscPort(443);
    info.SetScFlags(0);
    return info;
}

DRAV2_INFO DefaultIoModule(std::size_t index) {
    DRAV2_INFO info;
    info.Magic = Drav2Magic;
    info.Extra = "0";
    info.DeviceKind = "DRAV2-IO";
    info.Version = "1.0";
    info.SerialNumber = std::to_string(DefaultSerial(index));
    info.Mac = DefaultMac(dtIoModule, index);
    info.Name = Numbered("I/O module", index);
    info.Location = "Simulated";
    return info;
}

} // namespace

SimDevice MakeDefaultDevice(DeviceTypeCode family, std::size_t index) {
    switch (family) {
    case dtGateway:
        return SimDevice(DefaultGateway(index));
    case dtRouter: {
        SimDevice device(DefaultRouter<RouterInfo>(dtRouter, RouterMagic, "Router", index));
        // Routers keep their password text on the SimDevice, not in the record as gateways do.
        device.SetRouterPasswordText(EncodePassword(u""));
        return device;
    }
    case dtRouterSC: {
        SimDevice device(DefaultRouterSc(index));
        device.SetRouterPasswordText(EncodePassword(u""));
        return device;
    }
    // dtIoModule and any other value both give an I/O module.
    default:
        return SimDevice(DefaultIoModule(index));
    }
}
