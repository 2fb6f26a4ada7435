#pragma once

#include "protocols/CommandByte.h"
#include "protocols/FixedRecord.h"
#include "protocols/ParameterItems.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Byte layout of a router's 200-byte discovery answer; a router/SC answer
// starts with the same 200 bytes.
namespace RouterLayout {
inline constexpr RecordField Magic{0, 14};              // "ZOR_ROUTER2021", no NUL
inline constexpr RecordField Mac{14, 6};                // identity and command address
inline constexpr RecordField Reserved{20, 4};           // not interpreted
inline constexpr RecordField Name{24, 20};              // NUL-terminated
inline constexpr RecordField IpAddress{44, 4};          // configured address, network order
inline constexpr RecordField SubnetMask{48, 4};         // configured mask
inline constexpr RecordField Gateway{52, 4};            // configured default gateway
inline constexpr RecordField DnsServer{56, 4};          // configured DNS server
inline constexpr RecordField AllowedIp{60, 4};          // access filter address
inline constexpr RecordField AllowedMask{64, 4};        // access filter mask
inline constexpr RecordField SerialNumber{68, 4};       // unsigned 32-bit
inline constexpr RecordField ProductionDate{72, 20};    // NUL-terminated
inline constexpr RecordField CurrentIp{92, 4};          // address in use
inline constexpr RecordField CurrentMask{96, 4};        // mask in use
inline constexpr RecordField CurrentGateway{100, 4};    // gateway in use
inline constexpr RecordField Dhcp{104, 1};              // 1 on, 0 off
inline constexpr RecordField VersionMinor{105, 1};      // firmware minor number
inline constexpr RecordField VersionMajor{106, 1};      // firmware major number
inline constexpr RecordField Flags{107, 1};             // password and out-of-service bits
inline constexpr RecordField BipNet{108, 2};            // BACnet/IP network number
inline constexpr RecordField BipPort{110, 2};           // BACnet/IP UDP port
inline constexpr RecordField EthNet{112, 2};            // BACnet Ethernet network number
inline constexpr RecordField MstpNet{114, 2};           // MS/TP network number
inline constexpr RecordField MstpMac{116, 1};           // MS/TP MAC address
inline constexpr RecordField MstpMaxMaster{117, 1};     // MS/TP max master
inline constexpr RecordField MstpMaxInfoFrames{118, 1}; // MS/TP max info frames
inline constexpr RecordField CommandStatus{119, 1};     // 1: last command's proof refused
inline constexpr RecordField Location{120, 64};         // NUL-terminated
inline constexpr RecordField DeviceToken{184, 16};      // copied into every command

// Size of the router answer datagram and record.
inline constexpr std::size_t Size = 200;
} // namespace RouterLayout

// Magic text of a router answer.
inline constexpr std::string_view RouterMagic = "ZOR_ROUTER2021";

// Bits of the router Flags byte.
inline constexpr std::uint8_t RouterFlagPassword = 0x01;   // with bit 1 clear: password needed
inline constexpr std::uint8_t RouterFlagNoPassword = 0x02; // overrides bit 0
inline constexpr std::uint8_t RouterFlagBipOutOfService = 0x04;
inline constexpr std::uint8_t RouterFlagEthOutOfService = 0x08;

// Commands to a router with these flags must carry the proof of its password;
// otherwise the proof of the empty password is used.
constexpr bool RouterNeedsPassword(std::uint8_t flags) {
    return (flags & RouterFlagPassword) != 0 && (flags & RouterFlagNoPassword) == 0;
}

// The opaque 16 bytes a router hands out and expects back in every command.
using RouterToken = std::array<std::uint8_t, 16>;

// The fields that router and router/SC answers share, over a record of N bytes.
// Addresses are the 4 network-order bytes read little-endian.
template <std::size_t N> class RouterRecord : public FixedRecord<N> {
    static_assert(N >= RouterLayout::Size);
    using Base = FixedRecord<N>;

public:
    // The 14 magic bytes up to a NUL, if any.
    std::string Magic() const { return Base::template Text<RouterLayout::Magic>(); }
    MacAddress Mac() const { return Base::template Array<RouterLayout::Mac>(); }
    std::string Name() const { return Base::template Text<RouterLayout::Name>(); }
    std::uint32_t IpAddress() const { return Base::template U32<RouterLayout::IpAddress>(); }
    std::uint32_t SubnetMask() const { return Base::template U32<RouterLayout::SubnetMask>(); }
    std::uint32_t Gateway() const { return Base::template U32<RouterLayout::Gateway>(); }
    std::uint32_t DnsServer() const { return Base::template U32<RouterLayout::DnsServer>(); }
    std::uint32_t AllowedIp() const { return Base::template U32<RouterLayout::AllowedIp>(); }
    std::uint32_t AllowedMask() const { return Base::template U32<RouterLayout::AllowedMask>(); }
    std::uint32_t SerialNumber() const { return Base::template U32<RouterLayout::SerialNumber>(); }
    std::string ProductionDate() const {
        return Base::template Text<RouterLayout::ProductionDate>();
    }
    std::uint32_t CurrentIp() const { return Base::template U32<RouterLayout::CurrentIp>(); }
    std::uint32_t CurrentMask() const { return Base::template U32<RouterLayout::CurrentMask>(); }
    std::uint32_t CurrentGateway() const {
        return Base::template U32<RouterLayout::CurrentGateway>();
    }
    std::uint8_t Dhcp() const { return Base::template U8<RouterLayout::Dhcp>(); }
    std::uint8_t VersionMinor() const { return Base::template U8<RouterLayout::VersionMinor>(); }
    std::uint8_t VersionMajor() const { return Base::template U8<RouterLayout::VersionMajor>(); }
    std::uint8_t Flags() const { return Base::template U8<RouterLayout::Flags>(); }
    std::uint16_t BipNet() const { return Base::template U16<RouterLayout::BipNet>(); }
    std::uint16_t BipPort() const { return Base::template U16<RouterLayout::BipPort>(); }
    std::uint16_t EthNet() const { return Base::template U16<RouterLayout::EthNet>(); }
    std::uint16_t MstpNet() const { return Base::template U16<RouterLayout::MstpNet>(); }
    std::uint8_t MstpMac() const { return Base::template U8<RouterLayout::MstpMac>(); }
    std::uint8_t MstpMaxMaster() const { return Base::template U8<RouterLayout::MstpMaxMaster>(); }
    std::uint8_t MstpMaxInfoFrames() const {
        return Base::template U8<RouterLayout::MstpMaxInfoFrames>();
    }
    std::uint8_t CommandStatus() const { return Base::template U8<RouterLayout::CommandStatus>(); }
    std::string Location() const { return Base::template Text<RouterLayout::Location>(); }
    RouterToken DeviceToken() const { return Base::template Array<RouterLayout::DeviceToken>(); }

    // Writes up to 14 bytes with no NUL kept (a shorter text is NUL-padded).
    void SetMagic(std::string_view value) { Base::template SetRawText<RouterLayout::Magic>(value); }
    void SetMac(const MacAddress& value) { Base::template SetArray<RouterLayout::Mac>(value); }
    // Text setters cut the text so that the field keeps its terminating NUL.
    void SetName(std::string_view value) { Base::template SetText<RouterLayout::Name>(value); }
    void SetIpAddress(std::uint32_t value) {
        Base::template SetU32<RouterLayout::IpAddress>(value);
    }
    void SetSubnetMask(std::uint32_t value) {
        Base::template SetU32<RouterLayout::SubnetMask>(value);
    }
    void SetGateway(std::uint32_t value) { Base::template SetU32<RouterLayout::Gateway>(value); }
    void SetDnsServer(std::uint32_t value) {
        Base::template SetU32<RouterLayout::DnsServer>(value);
    }
    void SetAllowedIp(std::uint32_t value) {
        Base::template SetU32<RouterLayout::AllowedIp>(value);
    }
    void SetAllowedMask(std::uint32_t value) {
        Base::template SetU32<RouterLayout::AllowedMask>(value);
    }
    void SetSerialNumber(std::uint32_t value) {
        Base::template SetU32<RouterLayout::SerialNumber>(value);
    }
    void SetProductionDate(std::string_view value) {
        Base::template SetText<RouterLayout::ProductionDate>(value);
    }
    void SetCurrentIp(std::uint32_t value) {
        Base::template SetU32<RouterLayout::CurrentIp>(value);
    }
    void SetCurrentMask(std::uint32_t value) {
        Base::template SetU32<RouterLayout::CurrentMask>(value);
    }
    void SetCurrentGateway(std::uint32_t value) {
        Base::template SetU32<RouterLayout::CurrentGateway>(value);
    }
    void SetDhcp(std::uint8_t value) { Base::template SetU8<RouterLayout::Dhcp>(value); }
    void SetVersionMinor(std::uint8_t value) {
        Base::template SetU8<RouterLayout::VersionMinor>(value);
    }
    void SetVersionMajor(std::uint8_t value) {
        Base::template SetU8<RouterLayout::VersionMajor>(value);
    }
    void SetFlags(std::uint8_t value) { Base::template SetU8<RouterLayout::Flags>(value); }
    void SetBipNet(std::uint16_t value) { Base::template SetU16<RouterLayout::BipNet>(value); }
    void SetBipPort(std::uint16_t value) { Base::template SetU16<RouterLayout::BipPort>(value); }
    void SetEthNet(std::uint16_t value) { Base::template SetU16<RouterLayout::EthNet>(value); }
    void SetMstpNet(std::uint16_t value) { Base::template SetU16<RouterLayout::MstpNet>(value); }
    void SetMstpMac(std::uint8_t value) { Base::template SetU8<RouterLayout::MstpMac>(value); }
    void SetMstpMaxMaster(std::uint8_t value) {
        Base::template SetU8<RouterLayout::MstpMaxMaster>(value);
    }
    void SetMstpMaxInfoFrames(std::uint8_t value) {
        Base::template SetU8<RouterLayout::MstpMaxInfoFrames>(value);
    }
    void SetCommandStatus(std::uint8_t value) {
        Base::template SetU8<RouterLayout::CommandStatus>(value);
    }
    void SetLocation(std::string_view value) {
        Base::template SetText<RouterLayout::Location>(value);
    }
    void SetDeviceToken(const RouterToken& value) {
        Base::template SetArray<RouterLayout::DeviceToken>(value);
    }
};

// A router's discovery answer, byte for byte.
class RouterInfo : public RouterRecord<RouterLayout::Size> {};

// Accepts a datagram as a router answer when it is exactly 200 bytes long and
// starts with "ZOR_ROUTER2021"; then copies the 200 bytes into destination and
// returns true. Otherwise returns false and leaves destination untouched.
bool ParseRouterInfo(const std::uint8_t* data, std::size_t length, RouterInfo& destination);

// Two router records describe the same device when their MAC fields are equal.
bool IsSameRouter(const RouterInfo& a, const RouterInfo& b);

// Parameter item codes of router commands.
enum RouterItemCode : std::uint8_t {
    rpName = 1,
    rpIpAddress = 3,
    rpSubnetMask = 4,
    rpGateway = 5,
    rpDhcp = 6,
    rpAllowedIp = 7,
    rpAllowedMask = 8,
    rpDnsServer = 11,
    rpBipNet = 27,
    rpBipOutOfService = 28,
    rpBipPort = 30,
    rpMstpNet = 34,
    rpMstpMac = 35,
    rpMstpMaxMaster = 36,
    rpMstpMaxInfoFrames = 37,
    rpEthNet = 41,
    rpEthOutOfService = 42,
};

// Item code -> value size for router commands.
std::span<const ItemFormat> RouterItemTable();

// Byte layout of the 152-byte router command frame.
namespace RouterFrameLayout {
inline constexpr RecordField Command{0, 1};    // cmdWrite
inline constexpr RecordField Mac{1, 6};        // the addressed router
inline constexpr RecordField Challenge{7, 16}; // random, in clear; feeds the key
inline constexpr RecordField Length{23, 1};    // L, encrypted
inline constexpr RecordField Items{24, 111};   // L item bytes then zeros, encrypted
inline constexpr RecordField Token{135, 16};   // the router's DeviceToken, encrypted
inline constexpr RecordField Checksum{151, 1}; // over the encrypted bytes
// The eight AES blocks that sealing encrypts: L, items, token.
inline constexpr RecordField Sealed{23, 128};

// Size of the frame on the wire.
inline constexpr std::size_t Size = 152;
} // namespace RouterFrameLayout

// A router command frame, 152 bytes.
struct RouterCommandFrame {
    std::array<std::uint8_t, RouterFrameLayout::Size> Bytes{};

    // Appender for the items from byte 24 (at most 111 bytes; L at byte 23;
    // codes and sizes from RouterItemTable()). It refers to this frame.
    ItemAppender Items();
    // L, the item bytes appended so far (meaningful before sealing).
    std::size_t ItemLength() const { return Bytes[RouterFrameLayout::Length.Offset]; }
};

// Starts a router command: all 152 bytes 0, then the command byte at 0, the MAC
// at 1 and the token at 135.
void MakeRouterCommand(RouterCommandFrame& frame, std::uint8_t command, const MacAddress& mac,
                       const RouterToken& token);
