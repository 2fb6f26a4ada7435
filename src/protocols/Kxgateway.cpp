/*
 * Reads gateway discovery answers and builds gateway command frames. ParseGatewayInfo copies a
 * 167-byte datagram into a scratch record and runs FieldsInRange on it. Only after those checks
 * pass does it overwrite the caller's record. GatewayCommandFrame writes the command byte and MAC
 * into its buffer and lets an ItemAppender add items, which keeps L at byte 7. Close or Encode
 * then stores the checksum at byte 8 + L.
 */
#include "protocols/Kxgateway.h"

#include "protocols/FrameChecksum.h"
#include "protocols/GatewayValues.h"

#include <algorithm>
#include <cstring>

namespace {

namespace L = GatewayLayout;

// The build fails if any layout field leaves a gap, overlaps another or the fields do not end at
// byte 167.
static_assert(FieldsTile(
    std::array{L::Name,         L::Mac,          L::IpAddress,   L::SubnetMask,   L::Gateway,
               L::Dhcp,         L::AllowedIp,    L::AllowedMask, L::SerialNumber, L::ProductionDate,
               L::Mode,         L::BaudRate,     L::Parity,      L::StopBits,     L::ModbusTimeout,
               L::Terminator,   L::Password,     L::CurrentIp,   L::CurrentMask,  L::CurrentGateway,
               L::VersionMinor, L::VersionMajor, L::Flags},
    L::Size));
// The record's size equals the wire size, so the class holds nothing beyond the answer bytes.
static_assert(sizeof(GatewayInfo) == L::Size);

// Each entry gives an item code, its value size in bytes and whether the value is a count byte
// plus up to that many bytes. The name item carries the whole 19-byte field, and the password item
// carries up to 72 text bytes.
constexpr std::array<ItemFormat, 14> GatewayItems = {{
    {gpName, 19, false},
    {gpIpAddress, 4, false},
    {gpSubnetMask, 4, false},
    {gpGateway, 4, false},
    {gpDhcp, 1, false},
    {gpAllowedIp, 4, false},
    {gpAllowedMask, 4, false},
    {gpMode, 1, false},
    {gpBaudRate, 4, false},
    {gpParity, 1, false},
    {gpStopBits, 1, false},
    {gpModbusTimeout, 2, false},
    {gpTerminator, 1, false},
    {gpPassword, GatewayMaxPasswordText, true},
}};

// The field checks of a 167-byte answer, on a record holding it.
bool FieldsInRange(const GatewayInfo& info) {
    const auto name = info.Bytes().first<L::Name.Size>();
    if (std::find(name.begin(), name.end(), std::uint8_t{0}) == name.end()) {
        return false;
    }
    if (info.Mode() >= GatewayModeCount) {
        return false;
    }
    if (std::find(GatewayBaudRates.begin(), GatewayBaudRates.end(), info.BaudRate()) ==
        GatewayBaudRates.end()) {
        return false;
    }
    if (info.Parity() >= GatewayParityTexts.size()) {
        return false;
    }
    if (info.StopBits() < GatewayMinStopBits || info.StopBits() > GatewayMaxStopBits) {
        return false;
    }
    return info.Terminator() <= 1;
}

} // namespace

bool ParseGatewayInfo(const std::uint8_t* data, std::size_t length, GatewayInfo& destination) {
    if (data == nullptr || length != L::Size) {
        return false;
    }
    GatewayInfo candidate;
    // The checks run on this copy, so destination stays untouched when the answer is refused.
    std::memcpy(candidate.Bytes().data(), data, L::Size);
    if (!FieldsInRange(candidate)) {
        return false;
    }
    destination = candidate;
    return true;
}

bool IsSameGateway(const GatewayInfo& a, const GatewayInfo& b) {
    return a.Mac() == b.Mac();
}

std::span<const ItemFormat> GatewayItemTable() {
    return GatewayItems;
}

GatewayCommandFrame::GatewayCommandFrame(std::uint8_t command, const MacAddress& mac) {
    LeWriter writer(bytes_, GatewayFrameLayout::Command);
    writer.U8(command);
    writer.Bytes(mac);
}

ItemAppender GatewayCommandFrame::Items() {
    return ItemAppender(
        std::span(bytes_).subspan(GatewayFrameLayout::Items, GatewayFrameLayout::MaxItems),
        bytes_[GatewayFrameLayout::Length], GatewayItemTable());
}

void GatewayCommandFrame::Close() {
    // Sums bytes 0 .. 7 + L and writes the result to byte 8 + L. With L = 0 the checksum lands at
    // byte 8.
    FrameChecksum(bytes_.data(), WireSize());
}

std::size_t GatewayCommandFrame::Encode(std::span<std::uint8_t> out) {
    const std::size_t size = WireSize();
    if (out.size() < size) {
        return 0;
    }
    // Close runs on every Encode, so items appended after an earlier Close still get a correct
    // checksum.
    Close();
    std::copy_n(bytes_.begin(), size, out.begin());
    return size;
}
