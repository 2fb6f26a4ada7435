/*
 * Turns a command's parameter items into JSON for the event log by looking up each item's code in
 * a per-family table of names and value kinds. The gateway table is used when the family is
 * dtGateway, and the router table for every other family. Value decodes the item's bytes according
 * to the kind. The JsonValues helpers give the same text forms that the device JSON uses, and
 * items with unknown codes are kept as hexadecimal.
 */
#include "ItemJson.h"

#include "JsonValues.h"
#include "protocols/ByteOrder.h"
#include "protocols/Kxgateway.h"
#include "protocols/Zor.h"
#include "support/Func.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>

namespace {

// Address is a 32-bit little-endian value, and Text a NUL-terminated string. Prefixed is a length
// byte followed by that many bytes. Number is an unsigned value whose width is the item's byte
// count.
enum class ValueKind { Number, Address, Text, Prefixed };

struct ItemName {
    std::uint8_t Code;
    const char* Name;
    ValueKind Kind;
};

constexpr std::array<ItemName, 14> GatewayItems = {{
    {gpName, "name", ValueKind::Text},
    {gpIpAddress, "ipAddress", ValueKind::Address},
    {gpSubnetMask, "subnetMask", ValueKind::Address},
    {gpGateway, "gateway", ValueKind::Address},
    {gpDhcp, "dhcp", ValueKind::Number},
    {gpAllowedIp, "allowedIp", ValueKind::Address},
    {gpAllowedMask, "allowedMask", ValueKind::Address},
    {gpMode, "mode", ValueKind::Number},
    {gpBaudRate, "baudRate", ValueKind::Number},
    {gpParity, "parity", ValueKind::Number},
    {gpStopBits, "stopBits", ValueKind::Number},
    {gpModbusTimeout, "modbusTimeout", ValueKind::Number},
    {gpTerminator, "terminator", ValueKind::Number},
    {gpPassword, "passwordText", ValueKind::Prefixed},
}};

constexpr std::array<ItemName, 17> RouterItems = {{
    {rpName, "name", ValueKind::Text},
    {rpIpAddress, "ipAddress", ValueKind::Address},
    {rpSubnetMask, "subnetMask", ValueKind::Address},
    {rpGateway, "gateway", ValueKind::Address},
    {rpDnsServer, "dnsServer", ValueKind::Address},
    {rpAllowedIp, "allowedIp", ValueKind::Address},
    {rpAllowedMask, "allowedMask", ValueKind::Address},
    {rpDhcp, "dhcp", ValueKind::Number},
    {rpMstpNet, "mstpNet", ValueKind::Number},
    {rpMstpMac, "mstpMac", ValueKind::Number},
    {rpMstpMaxMaster, "mstpMaxMaster", ValueKind::Number},
    {rpMstpMaxInfoFrames, "mstpMaxInfoFrames", ValueKind::Number},
    {rpBipOutOfService, "bipOutOfService", ValueKind::Number},
    {rpBipNet, "bipNet", ValueKind::Number},
    {rpBipPort, "bipPort", ValueKind::Number},
    {rpEthOutOfService, "ethOutOfService", ValueKind::Number},
    {rpEthNet, "ethNet", ValueKind::Number},
}};

const ItemName* FindName(DeviceTypeCode family, std::uint8_t code) {
    // Any family other than dtGateway, including I/O modules, is looked up in the router table.
    const std::span<const ItemName> names =
        family == dtGateway ? std::span<const ItemName>(GatewayItems) : RouterItems;
    const auto found =
        std::ranges::find_if(names, [code](const ItemName& name) { return name.Code == code; });
    return found == names.end() ? nullptr : &*found;
}

nlohmann::json Value(ValueKind kind, const std::vector<std::uint8_t>& value) {
    LeReader reader(value);
    switch (kind) {
    case ValueKind::Address:
        // The first four bytes are read with the first octet lowest, the same order that
        // ReadAddress produces.
        return AddressJson(reader.U32());
    case ValueKind::Text: {
        // The text stops at the first NUL; if there is no NUL, the whole value is used.
        const auto end = std::find(value.begin(), value.end(), std::uint8_t{0});
        return AnsiJson(std::string(value.begin(), end));
    }
    case ValueKind::Prefixed: {
        // The first byte gives the length of the text that follows, e.g. the bytes 03 'a' 'b' 'c'
        // give "abc".
        const auto bytes = reader.Bytes(reader.U8());
        return AnsiJson(std::string(bytes.begin(), bytes.end()));
    }
    default:
        // Widths of 1, 2 or 4 bytes become JSON numbers. Any other width, such as a 3-byte value,
        // falls back to hexadecimal text.
        switch (value.size()) {
        case 1:
            return reader.U8();
        case 2:
            return reader.U16();
        case 4:
            return reader.U32();
        default:
            return HexText(value);
        }
    }
}

} // namespace

nlohmann::json ItemsJson(DeviceTypeCode family, const std::vector<ParameterItem>& items) {
    nlohmann::json list = nlohmann::json::array();
    for (const ParameterItem& item : items) {
        // Unknown codes still appear, with their raw bytes as hexadecimal and no "name" key, so
        // the log keeps every item in its order.
        nlohmann::json entry = {{"code", item.Code}};
        if (const ItemName* name = FindName(family, item.Code)) {
            entry["name"] = name->Name;
            entry["value"] = Value(name->Kind, item.Value);
        } else {
            entry["value"] = HexText(item.Value);
        }
        list.push_back(std::move(entry));
    }
    return list;
}
