#pragma once

#include "protocols/FixedRecord.h"
#include "protocols/Zor.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Byte layout of the router/SC answer after the 200 bytes it shares with a
// router answer (RouterLayout).
namespace RouterScLayout {
inline constexpr RecordField Reserved{200, 16}; // not interpreted
inline constexpr RecordField Bipv6Net{216, 2};  // BACnet/IPv6 network number
inline constexpr RecordField Bipv6Port{218, 2}; // BACnet/IPv6 UDP port
inline constexpr RecordField BscNet{220, 2};    // BACnet/SC network number
inline constexpr RecordField BscPort{222, 2};   // BACnet/SC TCP port
inline constexpr RecordField ScFlags{224, 1};   // out-of-service bits of the two ports
inline constexpr RecordField Reserved2{225, 3}; // not interpreted

// Size of the router/SC answer datagram and record.
inline constexpr std::size_t Size = 228;
} // namespace RouterScLayout

// Magic text of a router/SC answer.
inline constexpr std::string_view RouterScMagic = "ZOR_ROUTER/BSC";

// Bits of ScFlags.
inline constexpr std::uint8_t ScFlagBipv6OutOfService = 0x01;
inline constexpr std::uint8_t ScFlagBscOutOfService = 0x02;

// A router/SC discovery answer, byte for byte.
class RouterScInfo : public RouterRecord<RouterScLayout::Size> {
public:
    std::uint16_t Bipv6Net() const { return U16<RouterScLayout::Bipv6Net>(); }
    std::uint16_t Bipv6Port() const { return U16<RouterScLayout::Bipv6Port>(); }
    std::uint16_t BscNet() const { return U16<RouterScLayout::BscNet>(); }
    std::uint16_t BscPort() const { return U16<RouterScLayout::BscPort>(); }
    std::uint8_t ScFlags() const { return U8<RouterScLayout::ScFlags>(); }

    void SetBipv6Net(std::uint16_t value) { SetU16<RouterScLayout::Bipv6Net>(value); }
    void SetBipv6Port(std::uint16_t value) { SetU16<RouterScLayout::Bipv6Port>(value); }
    void SetBscNet(std::uint16_t value) { SetU16<RouterScLayout::BscNet>(value); }
    void SetBscPort(std::uint16_t value) { SetU16<RouterScLayout::BscPort>(value); }
    void SetScFlags(std::uint8_t value) { SetU8<RouterScLayout::ScFlags>(value); }

    // The first 200 bytes as a router record (what a found router/SC keeps in
    // its router area).
    RouterInfo RouterPart() const;
};

// Accepts a datagram as a router/SC answer when it is exactly 228 bytes long and
// starts with "ZOR_ROUTER/BSC"; then copies the 228 bytes into destination and
// returns true. Otherwise returns false and leaves destination untouched.
bool ParseRouterScInfo(const std::uint8_t* data, std::size_t length, RouterScInfo& destination);

// Two router/SC records describe the same device when their MAC fields are equal.
bool IsSameRouterSc(const RouterScInfo& a, const RouterScInfo& b);
