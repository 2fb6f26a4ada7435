/*
 * Checks at compile time that the router answer and command frame layouts fit together, and
 * implements the router helpers the header declares. ParseRouterInfo and IsSameRouter work on
 * whole 200-byte answers. RouterItemTable gives ItemAppender and SplitItems the item codes and
 * sizes. MakeRouterCommand zeroes a frame and writes its header, after which Items() appends
 * parameters into bytes 24 to 134 and keeps L at byte 23.
 */
#include "protocols/Zor.h"

#include <algorithm>
#include <cstring>

namespace {

namespace L = RouterLayout;
namespace F = RouterFrameLayout;

// The fields are listed in offset order, from Magic at 0 to DeviceToken ending at 184 + 16 = 200,
// together with the record size.
static_assert(FieldsTile(std::array{L::Magic,          L::Mac,
                                    L::Reserved,       L::Name,
                                    L::IpAddress,      L::SubnetMask,
                                    L::Gateway,        L::DnsServer,
                                    L::AllowedIp,      L::AllowedMask,
                                    L::SerialNumber,   L::ProductionDate,
                                    L::CurrentIp,      L::CurrentMask,
                                    L::CurrentGateway, L::Dhcp,
                                    L::VersionMinor,   L::VersionMajor,
                                    L::Flags,          L::BipNet,
                                    L::BipPort,        L::EthNet,
                                    L::MstpNet,        L::MstpMac,
                                    L::MstpMaxMaster,  L::MstpMaxInfoFrames,
                                    L::CommandStatus,  L::Location,
                                    L::DeviceToken},
                         L::Size));
static_assert(sizeof(RouterInfo) == L::Size);
static_assert(RouterMagic.size() == L::Magic.Size);

static_assert(FieldsTile(std::array{F::Command, F::Mac, F::Challenge, F::Length, F::Items, F::Token,
                                    F::Checksum},
                         F::Size));
// Sealing covers L, the items and the token: 23 + 128 = 151 is the checksum offset, and 128 / 16
// gives eight whole AES blocks.
static_assert(F::Sealed.Offset == F::Length.Offset &&
              F::Sealed.Offset + F::Sealed.Size == F::Checksum.Offset && F::Sealed.Size % 16 == 0);

// Each RouterItemCode appears once. Addresses take 4 bytes to match AppendU32, network numbers and
// ports take 2 to match AppendU16, and switches take 1.
constexpr std::array<ItemFormat, 17> RouterItems = {{
    {rpName, 19, false},
    {rpIpAddress, 4, false},
    {rpSubnetMask, 4, false},
    {rpGateway, 4, false},
    {rpDnsServer, 4, false},
    {rpAllowedIp, 4, false},
    {rpAllowedMask, 4, false},
    {rpDhcp, 1, false},
    {rpMstpNet, 2, false},
    {rpMstpMac, 1, false},
    {rpMstpMaxMaster, 1, false},
    {rpMstpMaxInfoFrames, 1, false},
    {rpBipOutOfService, 1, false},
    {rpBipNet, 2, false},
    {rpBipPort, 2, false},
    {rpEthOutOfService, 1, false},
    {rpEthNet, 2, false},
}};

} // namespace

bool ParseRouterInfo(const std::uint8_t* data, std::size_t length, RouterInfo& destination) {
    // The length test runs before memcmp, so the 14 magic bytes are known to exist.
    if (data == nullptr || length != L::Size ||
        std::memcmp(data, RouterMagic.data(), RouterMagic.size()) != 0) {
        return false;
    }
    std::memcpy(destination.Bytes().data(), data, L::Size);
    return true;
}

// Only the MAC is compared, so answers that differ in name or current address still count as one
// device.
bool IsSameRouter(const RouterInfo& a, const RouterInfo& b) {
    return a.Mac() == b.Mac();
}

std::span<const ItemFormat> RouterItemTable() {
    return RouterItems;
}

ItemAppender RouterCommandFrame::Items() {
    return ItemAppender(std::span(Bytes).subspan(F::Items.Offset, F::Items.Size),
                        Bytes[F::Length.Offset], RouterItemTable());
}

void MakeRouterCommand(RouterCommandFrame& frame, std::uint8_t command, const MacAddress& mac,
                       const RouterToken& token) {
    // Zeroing first leaves L at 0, the item area empty and the challenge all zero.
    frame.Bytes.fill(0);
    LeWriter(frame.Bytes, F::Command.Offset).U8(command);
    LeWriter(frame.Bytes, F::Mac.Offset).Bytes(mac);
    LeWriter(frame.Bytes, F::Token.Offset).Bytes(token);
}
