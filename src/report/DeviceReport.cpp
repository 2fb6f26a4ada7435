/*
 * Turns a found device entry into the shapes the program prints: a tab-separated line, a JSON
 * object and a flat list of named text fields. DeviceJson is the hub: it puts the common row
 * values first and the family's full record under RecordKey. DeviceFields flattens that object,
 * and DeviceFieldNames collects the names from blank entries of every family. Because ordered_json
 * keeps insertion order, the key order in the record builders becomes the field order and the CSV
 * column order.
 */
#include "report/DeviceReport.h"

#include "protocols/Auth.h"
#include "protocols/Bsc.h"
#include "protocols/Drav2.h"
#include "protocols/Kxgateway.h"
#include "protocols/Zor.h"
#include "search/DeviceAnswers.h"
#include "search/Ipadr.h"
#include "search/VIRoduviThread.h"
#include "support/Ansi.h"
#include "support/Func.h"

#include <algorithm>

namespace {

using json = nlohmann::ordered_json;

// What the output shows of a password: whether there is one, never the text, which
// is the password itself to anyone who decodes it.
constexpr const char* kHiddenPassword = "********";

// The stored password as the output may show it: an empty one (no text, or the stored
// form of the empty password) as it is, any other only as kHiddenPassword.
std::string ShownPasswordText(const std::string& passwordText) {
    // Any non-empty password shows as the same eight asterisks, so not even its length is
    // revealed.
    if (passwordText.empty() || passwordText == EncodePassword(u"")) {
        return passwordText;
    }
    return kHiddenPassword;
}

// Bytes below this one are the C0 control characters.
constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7F;
// The UTF-8 lead byte of U+0080 to U+00BF, and the range of the second byte that
// makes U+0080 to U+009F, the C1 control characters.
constexpr unsigned char kC1Lead = 0xC2;
// U+0080 to U+009F are encoded as C2 80 to C2 9F, so a C2 followed by a byte in this range is a C1
// control.
constexpr unsigned char kC1First = 0x80;
constexpr unsigned char kC1Last = 0x9F;

// Texts go through AnsiToUtf8, addresses through AddressToText and the password through
// ShownPasswordText. Numeric fields go in as JSON numbers.
json GatewayJson(const GatewayInfo& r) {
    return {
        {"name", AnsiToUtf8(r.Name())},
        {"mac", MacToText(r.Mac())},
        {"ipAddress", AddressToText(r.IpAddress())},
        {"subnetMask", AddressToText(r.SubnetMask())},
        {"gateway", AddressToText(r.Gateway())},
        {"dhcp", r.Dhcp()},
        {"allowedIp", AddressToText(r.AllowedIp())},
        {"allowedMask", AddressToText(r.AllowedMask())},
        {"serialNumber", r.SerialNumber()},
        {"productionDate", AnsiToUtf8(r.ProductionDate())},
        {"mode", r.Mode()},
        {"baudRate", r.BaudRate()},
        {"parity", r.Parity()},
        {"stopBits", r.StopBits()},
        {"modbusTimeout", r.ModbusTimeout()},
        {"terminator", r.Terminator()},
        {"passwordText", ShownPasswordText(r.Password())},
        {"currentIp", AddressToText(r.CurrentIp())},
        {"currentMask", AddressToText(r.CurrentMask())},
        {"currentGateway", AddressToText(r.CurrentGateway())},
        {"versionMinor", r.VersionMinor()},
        {"versionMajor", r.VersionMajor()},
        {"flags", r.Flags()},
    };
}

// The MAC is already text in this record, so it is converted like the other strings rather than
// with MacToText.
json IoModuleJson(const DRAV2_INFO& r) {
    return {
        {"magic", AnsiToUtf8(r.Magic)},
        {"extra", AnsiToUtf8(r.Extra)},
        {"deviceKind", AnsiToUtf8(r.DeviceKind)},
        {"version", AnsiToUtf8(r.Version)},
        {"serialNumber", AnsiToUtf8(r.SerialNumber)},
        {"mac", AnsiToUtf8(r.MacText)},
        {"name", AnsiToUtf8(r.Name)},
        {"location", AnsiToUtf8(r.Location)},
        {"address", AddressToText(r.Address)},
    };
}

// A template, so that RouterInfo and RouterScInfo, both RouterRecord types, share one key list.
template <typename Record> json RouterJson(const Record& r) {
    return {
        {"magic", AnsiToUtf8(r.Magic())},
        {"mac", MacToText(r.Mac())},
        {"name", AnsiToUtf8(r.Name())},
        {"ipAddress", AddressToText(r.IpAddress())},
        {"subnetMask", AddressToText(r.SubnetMask())},
        {"gateway", AddressToText(r.Gateway())},
        {"dnsServer", AddressToText(r.DnsServer())},
        {"allowedIp", AddressToText(r.AllowedIp())},
        {"allowedMask", AddressToText(r.AllowedMask())},
        {"serialNumber", r.SerialNumber()},
        {"productionDate", AnsiToUtf8(r.ProductionDate())},
        {"currentIp", AddressToText(r.CurrentIp())},
        {"currentMask", AddressToText(r.CurrentMask())},
        {"currentGateway", AddressToText(r.CurrentGateway())},
        {"dhcp", r.Dhcp()},
        {"versionMinor", r.VersionMinor()},
        {"versionMajor", r.VersionMajor()},
        {"flags", r.Flags()},
        {"bipNet", r.BipNet()},
        {"bipPort", r.BipPort()},
        {"ethNet", r.EthNet()},
        {"mstpNet", r.MstpNet()},
        {"mstpMac", r.MstpMac()},
        {"mstpMaxMaster", r.MstpMaxMaster()},
        {"mstpMaxInfoFrames", r.MstpMaxInfoFrames()},
        {"commandStatus", r.CommandStatus()},
        {"location", AnsiToUtf8(r.Location())},
        {"deviceToken", HexText(r.DeviceToken())},
    };
}

json RecordJson(const FOUND_DEVICE& entry) {
    switch (entry.DeviceType) {
    case dtGateway:
        return GatewayJson(entry.GatewayInfo);
    case dtIoModule:
        return IoModuleJson(entry.IoModuleInfo);
    case dtRouter:
        return RouterJson(entry.RouterInfo);
    // The router/SC record gets the router keys first, then its five own keys after them.
    case dtRouterSC: {
        const RouterScInfo& r = entry.RouterScInfo;
        json record = RouterJson(r);
        record["bipv6Net"] = r.Bipv6Net();
        record["bipv6Port"] = r.Bipv6Port();
        record["bscNet"] = r.BscNet();
        record["bscPort"] = r.BscPort();
        record["scFlags"] = r.ScFlags();
        return record;
    }
    // An unknown family gives an empty object, so it adds no record fields.
    default:
        return json::object();
    }
}

std::string InterfaceOf(const FOUND_DEVICE& entry) {
    // An entry with no Thread reports an empty interface.
    return entry.Thread ? entry.Thread->InterfaceAddress : std::string();
}

// A field's value as one text: strings as they are, numbers and flags as JSON writes them.
std::string FieldText(const json& value) {
    // A string such as a gives a, while the number 5 gives 5 and the flag true gives true, without
    // quotes.
    return value.is_string() ? value.get<std::string>() : value.dump();
}

} // namespace

std::string LineField(const std::string& utf8) {
    std::string field;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte == '\\') {
            field += "\\\\";
        } else if (byte == '\t') {
            field += "\\t";
        } else if (byte == '\n') {
            field += "\\n";
        } else if (byte == '\r') {
            field += "\\r";
        } else if (byte < kFirstPrintable || byte == kDelete) {
            field += FormatText("\\x%02X", byte);
        } else if (byte == kC1Lead && i + 1 < utf8.size() &&
                   static_cast<unsigned char>(utf8[i + 1]) >= kC1First &&
                   static_cast<unsigned char>(utf8[i + 1]) <= kC1Last) {
            field += FormatText("\\u%04X", static_cast<unsigned char>(utf8[i + 1]));
            // Skips the second byte of the pair just escaped; a C2 at the end of the text passes
            // through unchanged.
            ++i;
        } else {
            field += utf8[i];
        }
    }
    return field;
}

// An unknown type gives an empty name.
std::string FamilyName(std::int32_t deviceType) {
    switch (deviceType) {
    case dtGateway:
        return "gateway";
    case dtIoModule:
        return "io-module";
    case dtRouter:
        return "router";
    case dtRouterSC:
        return "router-sc";
    default:
        return {};
    }
}

std::string DeviceLine(const FOUND_DEVICE& entry) {
    const TDeviceRow row = DeviceRow(entry);
    // The family word is fixed text and needs no escaping. The other four columns go through
    // LineField, so a tab or newline in a name cannot split the line.
    return FamilyName(entry.DeviceType) + '\t' + LineField(AnsiToUtf8(row.Name)) + '\t' +
           LineField(row.Ip) + '\t' + LineField(AnsiToUtf8(row.Mac)) + '\t' +
           LineField(InterfaceOf(entry));
}

json DeviceJson(const FOUND_DEVICE& entry, bool passwordRefused) {
    const TDeviceRow row = DeviceRow(entry);
    json device = {
        {"family", FamilyName(entry.DeviceType)},
        {"name", AnsiToUtf8(row.Name)},
        {"ip", row.Ip},
        {"mac", AnsiToUtf8(row.Mac)},
        {"interface", InterfaceOf(entry)},
        {RecordKey, RecordJson(entry)},
    };
    // Only router families carry the password-refused flag; other families have no such key.
    if (entry.DeviceType == dtRouter || entry.DeviceType == dtRouterSC) {
        device[PasswordRefusedKey] = passwordRefused;
    }
    return device;
}

// Gateways and routers are identified by MAC, and I/O modules by device kind and serial number. An
// unknown family gives an empty text.
std::string DeviceIdentity(const FOUND_DEVICE& entry) {
    const std::string family = FamilyName(entry.DeviceType);
    switch (entry.DeviceType) {
    case dtGateway:
        return family + ' ' + MacToText(entry.GatewayInfo.Mac());
    case dtIoModule:
        return family + ' ' + AnsiToUtf8(entry.IoModuleInfo.DeviceKind) + ' ' +
               AnsiToUtf8(entry.IoModuleInfo.SerialNumber);
    case dtRouter:
        return family + ' ' + MacToText(entry.RouterInfo.Mac());
    case dtRouterSC:
        return family + ' ' + MacToText(entry.RouterScInfo.Mac());
    default:
        return {};
    }
}

// Top-level keys become field names as they are, and each record key becomes RecordKey, a dot and
// that key. The password-refused key is left out, so exports never carry it.
std::vector<TDeviceField> DeviceFields(const FOUND_DEVICE& entry) {
    const json device = DeviceJson(entry, false);
    std::vector<TDeviceField> fields;
    for (const auto& [key, value] : device.items()) {
        if (key == RecordKey) {
            for (const auto& [recordKey, recordValue] : value.items()) {
                fields.push_back({RecordKey + ("." + recordKey), FieldText(recordValue)});
            }
        } else if (key != PasswordRefusedKey) {
            fields.push_back({key, FieldText(value)});
        }
    }
    return fields;
}

std::vector<std::string> DeviceFieldNames() {
    std::vector<std::string> names;
    // Blank entries of each family, in this order, yield every possible name. A name seen earlier
    // is skipped, so shared names such as mac keep their first place, and the router/SC family
    // adds only its five extra record keys.
    for (const std::int32_t family : {dtGateway, dtIoModule, dtRouter, dtRouterSC}) {
        FOUND_DEVICE blank;
        blank.DeviceType = family;
        for (const TDeviceField& field : DeviceFields(blank)) {
            if (std::find(names.begin(), names.end(), field.Name) == names.end()) {
                names.push_back(field.Name);
            }
        }
    }
    return names;
}
