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

// The discovery probe that gateways and both router kinds answer; it travels
// without a terminating NUL.
inline constexpr std::string_view GatewayProbe = "KX-TCPGateway";

// Byte layout of a gateway's 167-byte discovery answer.
namespace GatewayLayout {
inline constexpr RecordField Name{0, 19};            // NUL-terminated, at most 18 characters
inline constexpr RecordField Mac{19, 6};             // identity and command address
inline constexpr RecordField IpAddress{25, 4};       // configured address, network order
inline constexpr RecordField SubnetMask{29, 4};      // configured mask
inline constexpr RecordField Gateway{33, 4};         // configured default gateway
inline constexpr RecordField Dhcp{37, 1};            // 1 on, 0 off
inline constexpr RecordField AllowedIp{38, 4};       // access filter address
inline constexpr RecordField AllowedMask{42, 4};     // access filter mask
inline constexpr RecordField SerialNumber{46, 4};    // unsigned 32-bit
inline constexpr RecordField ProductionDate{50, 19}; // NUL-terminated text
inline constexpr RecordField Mode{69, 1};            // 0 Modbus TCP, 1 RTU over TCP
inline constexpr RecordField BaudRate{70, 4};        // bit/s, one of GatewayBaudRates
inline constexpr RecordField Parity{74, 1};          // 0 none, 1 even, 2 odd
inline constexpr RecordField StopBits{75, 1};        // 1 or 2
inline constexpr RecordField ModbusTimeout{76, 2};   // milliseconds
inline constexpr RecordField Terminator{78, 1};      // 1 on, 0 off
inline constexpr RecordField Password{79, 73};       // PasswordText, NUL-terminated, <= 72
inline constexpr RecordField CurrentIp{152, 4};      // address in use
inline constexpr RecordField CurrentMask{156, 4};    // mask in use
inline constexpr RecordField CurrentGateway{160, 4}; // gateway in use
inline constexpr RecordField VersionMinor{164, 1};   // firmware minor number
inline constexpr RecordField VersionMajor{165, 1};   // firmware major number
inline constexpr RecordField Flags{166, 1};          // bit 0: password protection on

// Size of the answer datagram and of the record.
inline constexpr std::size_t Size = 167;
} // namespace GatewayLayout

// The RS-485 rates a gateway may report, in bit/s.
inline constexpr std::array<std::uint32_t, 10> GatewayBaudRates = {
    300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

// A gateway's discovery answer, byte for byte. Addresses are returned and taken
// as the 4 network-order bytes read little-endian (first octet lowest).
class GatewayInfo : public FixedRecord<GatewayLayout::Size> {
public:
    std::string Name() const { return Text<GatewayLayout::Name>(); }
    MacAddress Mac() const { return Array<GatewayLayout::Mac>(); }
    std::uint32_t IpAddress() const { return U32<GatewayLayout::IpAddress>(); }
    std::uint32_t SubnetMask() const { return U32<GatewayLayout::SubnetMask>(); }
    std::uint32_t Gateway() const { return U32<GatewayLayout::Gateway>(); }
    std::uint8_t Dhcp() const { return U8<GatewayLayout::Dhcp>(); }
    std::uint32_t AllowedIp() const { return U32<GatewayLayout::AllowedIp>(); }
    std::uint32_t AllowedMask() const { return U32<GatewayLayout::AllowedMask>(); }
    std::uint32_t SerialNumber() const { return U32<GatewayLayout::SerialNumber>(); }
    std::string ProductionDate() const { return Text<GatewayLayout::ProductionDate>(); }
    std::uint8_t Mode() const { return U8<GatewayLayout::Mode>(); }
    std::uint32_t BaudRate() const { return U32<GatewayLayout::BaudRate>(); }
    std::uint8_t Parity() const { return U8<GatewayLayout::Parity>(); }
    std::uint8_t StopBits() const { return U8<GatewayLayout::StopBits>(); }
    std::uint16_t ModbusTimeout() const { return U16<GatewayLayout::ModbusTimeout>(); }
    std::uint8_t Terminator() const { return U8<GatewayLayout::Terminator>(); }
    std::string Password() const { return Text<GatewayLayout::Password>(); }
    std::uint32_t CurrentIp() const { return U32<GatewayLayout::CurrentIp>(); }
    std::uint32_t CurrentMask() const { return U32<GatewayLayout::CurrentMask>(); }
    std::uint32_t CurrentGateway() const { return U32<GatewayLayout::CurrentGateway>(); }
    std::uint8_t VersionMinor() const { return U8<GatewayLayout::VersionMinor>(); }
    std::uint8_t VersionMajor() const { return U8<GatewayLayout::VersionMajor>(); }
    std::uint8_t Flags() const { return U8<GatewayLayout::Flags>(); }

    // Text setters cut the text so that the field keeps its terminating NUL.
    void SetName(std::string_view value) { SetText<GatewayLayout::Name>(value); }
    void SetMac(const MacAddress& value) { SetArray<GatewayLayout::Mac>(value); }
    void SetIpAddress(std::uint32_t value) { SetU32<GatewayLayout::IpAddress>(value); }
    void SetSubnetMask(std::uint32_t value) { SetU32<GatewayLayout::SubnetMask>(value); }
    void SetGateway(std::uint32_t value) { SetU32<GatewayLayout::Gateway>(value); }
    void SetDhcp(std::uint8_t value) { SetU8<GatewayLayout::Dhcp>(value); }
    void SetAllowedIp(std::uint32_t value) { SetU32<GatewayLayout::AllowedIp>(value); }
    void SetAllowedMask(std::uint32_t value) { SetU32<GatewayLayout::AllowedMask>(value); }
    void SetSerialNumber(std::uint32_t value) { SetU32<GatewayLayout::SerialNumber>(value); }
    void SetProductionDate(std::string_view value) {
        SetText<GatewayLayout::ProductionDate>(value);
    }
    void SetMode(std::uint8_t value) { SetU8<GatewayLayout::Mode>(value); }
    void SetBaudRate(std::uint32_t value) { SetU32<GatewayLayout::BaudRate>(value); }
    void SetParity(std::uint8_t value) { SetU8<GatewayLayout::Parity>(value); }
    void SetStopBits(std::uint8_t value) { SetU8<GatewayLayout::StopBits>(value); }
    void SetModbusTimeout(std::uint16_t value) { SetU16<GatewayLayout::ModbusTimeout>(value); }
    void SetTerminator(std::uint8_t value) { SetU8<GatewayLayout::Terminator>(value); }
    void SetPassword(std::string_view value) { SetText<GatewayLayout::Password>(value); }
    void SetCurrentIp(std::uint32_t value) { SetU32<GatewayLayout::CurrentIp>(value); }
    void SetCurrentMask(std::uint32_t value) { SetU32<GatewayLayout::CurrentMask>(value); }
    void SetCurrentGateway(std::uint32_t value) { SetU32<GatewayLayout::CurrentGateway>(value); }
    void SetVersionMinor(std::uint8_t value) { SetU8<GatewayLayout::VersionMinor>(value); }
    void SetVersionMajor(std::uint8_t value) { SetU8<GatewayLayout::VersionMajor>(value); }
    void SetFlags(std::uint8_t value) { SetU8<GatewayLayout::Flags>(value); }
};

// Accepts a datagram as a gateway answer when it is exactly 167 bytes long, its
// name holds a NUL within 19 bytes and its mode, baud rate, parity, stop bits
// and terminator are in range; then copies the 167 bytes into destination and
// returns true. Otherwise returns false and leaves destination untouched.
bool ParseGatewayInfo(const std::uint8_t* data, std::size_t length, GatewayInfo& destination);

// Two gateway records describe the same device when their MAC fields are equal.
bool IsSameGateway(const GatewayInfo& a, const GatewayInfo& b);

// Parameter item codes of gateway commands.
enum GatewayItemCode : std::uint8_t {
    gpName = 1,
    gpIpAddress = 3,
    gpSubnetMask = 4,
    gpGateway = 5,
    gpDhcp = 6,
    gpAllowedIp = 7,
    gpAllowedMask = 8,
    gpMode = 9,
    gpBaudRate = 10,
    gpParity = 11,
    gpStopBits = 12,
    gpModbusTimeout = 13,
    gpTerminator = 14,
    gpPassword = 17,
};

// Item code -> value size for gateway commands (password: length-prefixed, n <= 72).
std::span<const ItemFormat> GatewayItemTable();

// Byte layout of a gateway command frame: header, L item bytes, checksum.
namespace GatewayFrameLayout {
inline constexpr std::size_t Command = 0;    // cmdWrite or cmdNetworkChanged
inline constexpr std::size_t Mac = 1;        // 6 bytes: the addressed gateway
inline constexpr std::size_t Length = 7;     // L, item bytes that follow
inline constexpr std::size_t Items = 8;      // L item bytes, then the checksum
inline constexpr std::size_t MaxItems = 256; // item room of the buffer; L itself stops at 255
inline constexpr std::size_t MinSize = 9;    // header, L = 0, checksum
inline constexpr std::size_t MaxSize = 265;  // buffer size handed to the search thread
} // namespace GatewayFrameLayout

// A gateway command being built in its 265-byte buffer: the command byte, the
// MAC, then the items appended through Items(); Close() stores the checksum.
class GatewayCommandFrame {
public:
    // A frame with no items: the 265-byte buffer zero-filled, then the command
    // byte and the MAC.
    GatewayCommandFrame(std::uint8_t command, const MacAddress& mac);

    // Appender for this frame's items (at most 255 item bytes, as L is one byte; codes and value
    // sizes from GatewayItemTable()). It refers to this frame.
    ItemAppender Items();
    // L, the item bytes appended so far.
    std::size_t ItemLength() const { return bytes_[GatewayFrameLayout::Length]; }
    // Bytes on the wire: 9 + L.
    std::size_t WireSize() const { return GatewayFrameLayout::MinSize + ItemLength(); }

    // Stores the checksum after the items; call after the last item.
    void Close();
    // The whole 265-byte buffer, as the search thread's queue takes it.
    const std::array<std::uint8_t, GatewayFrameLayout::MaxSize>& Buffer() const { return bytes_; }

    // Closes the frame and copies its 9 + L wire bytes to out. Returns the byte
    // count written, or 0 (out untouched) when out is shorter than that.
    std::size_t Encode(std::span<std::uint8_t> out);

private:
    std::array<std::uint8_t, GatewayFrameLayout::MaxSize> bytes_{};
};
