/*
 * Checks the key=value settings given for a device against per-family tables of key names and
 * value kinds, then turns the accepted values into the configuration pages that the Update
 * functions send. Each page is first filled from the device's current answer, and only the given
 * keys overwrite their fields, so untouched fields go out unchanged. GatewayUpdates and
 * RouterUpdates build only the pages that hold at least one given key, in a fixed order, and
 * return one ConfigResult per page. The page builders call stoul on values unchecked, so the
 * values must first pass CheckGatewaySettings or CheckRouterSettings.
 */
#include "ScanSettings.h"

#include "config/GatewayConfig.h"
#include "config/RouterConfig.h"
#include "protocols/Bsc.h"
#include "protocols/GatewayValues.h"
#include "protocols/Kxgateway.h"
#include "protocols/Zor.h"
#include "search/Ipadr.h"
#include "support/Ansi.h"
#include "support/Func.h"

#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <cctype>
#include <cstdint>
#include <initializer_list>
#include <span>

namespace {

// Tells ValueFits how to test a value; BaudRate checks membership in GatewayBaudRates rather than
// a range.
enum class TValueKind { Text, Address, Flag, Number, BaudRate };

// One settable key: its kind and, for numbers, the range its field takes.
struct TSettingKey {
    const char* Key;
    TValueKind Kind;
    // Inclusive bounds, used only for Number keys.
    std::uint32_t Min = 0;
    std::uint32_t Max = 0;
};

constexpr std::uint32_t kByte = 0xFF;
constexpr std::uint32_t kWord = 0xFFFF;

// The key names accepted for gateways; CheckSettings refuses any name not listed here. Number
// ranges come from the gateway value tables, e.g. parity accepts 0 up to one less than the count
// of parity texts.
constexpr TSettingKey kGatewayKeys[] = {
    {"name", TValueKind::Text},
    {"ipAddress", TValueKind::Address},
    {"subnetMask", TValueKind::Address},
    {"gateway", TValueKind::Address},
    {"allowedIp", TValueKind::Address},
    {"allowedMask", TValueKind::Address},
    {"dhcp", TValueKind::Flag},
    {"baudRate", TValueKind::BaudRate},
    {"parity", TValueKind::Number, 0, GatewayParityTexts.size() - 1},
    {"stopBits", TValueKind::Number, GatewayMinStopBits, GatewayMaxStopBits},
    {"modbusTimeout", TValueKind::Number, GatewayMinTimeout, GatewayMaxTimeout},
    {"terminator", TValueKind::Flag},
    {"mode", TValueKind::Number, 0, GatewayModeCount - 1},
    {"password", TValueKind::Text},
};

// The key names accepted for routers; bipOutOfService and ethOutOfService stand for bits of the
// flags field rather than fields of their own.
constexpr TSettingKey kRouterKeys[] = {
    {"name", TValueKind::Text},
    {"ipAddress", TValueKind::Address},
    {"subnetMask", TValueKind::Address},
    {"gateway", TValueKind::Address},
    {"dnsServer", TValueKind::Address},
    {"allowedIp", TValueKind::Address},
    {"allowedMask", TValueKind::Address},
    {"dhcp", TValueKind::Flag},
    {"mstpNet", TValueKind::Number, 0, kWord},
    {"mstpMac", TValueKind::Number, 0, kByte},
    {"mstpMaxMaster", TValueKind::Number, 0, kByte},
    {"mstpMaxInfoFrames", TValueKind::Number, 0, kByte},
    {"bipOutOfService", TValueKind::Flag},
    {"bipNet", TValueKind::Number, 0, kWord},
    {"bipPort", TValueKind::Number, 0, kWord},
    {"ethOutOfService", TValueKind::Flag},
    {"ethNet", TValueKind::Number, 0, kWord},
};

// Accepts digits only, with no sign or spaces. At most nine digits keeps the value under
// 1,000,000,000, so stoul cannot throw and the cast to 32 bits loses nothing.
bool ReadNumber(const std::string& text, std::uint32_t& number) {
    constexpr std::size_t kMaxDigits = 9;
    if (text.empty() || text.size() > kMaxDigits ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    number = static_cast<std::uint32_t>(std::stoul(text));
    return true;
}

// Text accepts anything; Address must parse as dotted IPv4 through inet_pton; Flag accepts only 0,
// 1, false or true.
bool ValueFits(const TSettingKey& key, const std::string& value) {
    std::uint32_t number = 0;
    switch (key.Kind) {
    case TValueKind::Text:
        return true;
    case TValueKind::Address: {
        in_addr address{};
        return inet_pton(AF_INET, value.c_str(), &address) == 1;
    }
    case TValueKind::Flag:
        return value == "0" || value == "1" || value == "false" || value == "true";
    case TValueKind::Number:
        // Example: mstpMac takes 0 to 255, so "255" fits and "256" fails the range check.
        return ReadNumber(value, number) && number >= key.Min && number <= key.Max;
    case TValueKind::BaudRate:
        return ReadNumber(value, number) &&
               std::find(GatewayBaudRates.begin(), GatewayBaudRates.end(), number) !=
                   GatewayBaudRates.end();
    }
    // Reached only with a Kind value outside the listed enumerators.
    return false;
}

// Returns the first problem found as a message naming the family and the key, or an empty string
// when every pair passes. Key names must match exactly, case included.
std::string CheckSettings(const TSettingValues& values, std::span<const TSettingKey> keys,
                          const char* family) {
    for (const auto& [name, value] : values) {
        const auto key =
            std::find_if(keys.begin(), keys.end(),
                         [&setting = name](const TSettingKey& k) { return setting == k.Key; });
        if (key == keys.end()) {
            return std::string("unknown ") + family + " setting '" + name + "'";
        }
        if (!ValueFits(*key, value)) {
            return "bad value '" + value + "' for " + family + " setting '" + name + "'";
        }
    }
    return {};
}

// True when values holds any of keys; this decides which pages get built and sent.
bool Touches(const TSettingValues& values, std::initializer_list<const char*> keys) {
    return std::any_of(keys.begin(), keys.end(),
                       [&](const char* key) { return values.count(key) != 0; });
}

// An edit's text as the window shows a value of the record.
std::u16string Edit(const std::string& ansi) {
    return AnsiToWide(ansi);
}
std::u16string AddressEdit(std::uint32_t address) {
    return AnsiToWide(AddressToText(address));
}
std::u16string NumberEdit(std::uint32_t number) {
    return AnsiToWide(std::to_string(number));
}

// Puts a given value (UTF-8 text of the command line) into an edit.
void Put(const TSettingValues& values, const char* key, std::u16string& edit) {
    // Only a given key overwrites the edit, so an absent key leaves the record's value in place.
    if (const auto found = values.find(key); found != values.end()) {
        edit = Utf8ToWide(found->second);
    }
}
void PutFlag(const TSettingValues& values, const char* key, bool& box) {
    if (const auto found = values.find(key); found != values.end()) {
        // Any text other than 1 or true clears the box; after the checks, only 0 or false can
        // reach that branch.
        box = found->second == "1" || found->second == "true";
    }
}
void PutNumber(const TSettingValues& values, const char* key, int& index, int offset) {
    if (const auto found = values.find(key); found != values.end()) {
        // Turns a checked number into a combo index by subtracting offset; for stopBits, a value
        // equal to GatewayMinStopBits becomes index 0.
        index = static_cast<int>(std::stoul(found->second)) - offset;
    }
}

int BaudRateIndex(std::uint32_t rate) {
    const auto found = std::find(GatewayBaudRates.begin(), GatewayBaudRates.end(), rate);
    // -1 stands for no selection when rate is not in GatewayBaudRates.
    return found == GatewayBaudRates.end() ? -1
                                           : static_cast<int>(found - GatewayBaudRates.begin());
}

// A combo's index for a record value counted from first, or no selection.
int ComboIndex(std::uint32_t value, std::uint32_t first, int items) {
    // Example: with first 1 and items 2, value 1 gives 0, 2 gives 1, and 3 or 0 gives -1.
    return value >= first && value < first + static_cast<std::uint32_t>(items)
               ? static_cast<int>(value - first)
               : -1;
}

GatewayNetworkPage GatewayNetwork(const GatewayInfo& info, const TSettingValues& values) {
    GatewayNetworkPage page{Edit(info.Name()),
                            AddressEdit(info.IpAddress()),
                            AddressEdit(info.SubnetMask()),
                            AddressEdit(info.Gateway()),
                            AddressEdit(info.AllowedIp()),
                            AddressEdit(info.AllowedMask()),
                            info.Dhcp() != 0};
    Put(values, "name", page.EditName);
    Put(values, "ipAddress", page.EditIP);
    Put(values, "subnetMask", page.EditMask);
    Put(values, "gateway", page.EditGateway);
    Put(values, "allowedIp", page.EditAllowIP);
    Put(values, "allowedMask", page.EditAllowMask);
    PutFlag(values, "dhcp", page.CheckBoxDHCP);
    return page;
}

GatewayRs485Page GatewayRs485(const GatewayInfo& info, const TSettingValues& values) {
    GatewayRs485Page page;
    page.ComboBoxBaudRate = BaudRateIndex(info.BaudRate());
    // A given baud rate replaces the record's selection; the checks made sure it is in
    // GatewayBaudRates, so the index is found.
    if (const auto found = values.find("baudRate"); found != values.end()) {
        page.ComboBoxBaudRate =
            BaudRateIndex(static_cast<std::uint32_t>(std::stoul(found->second)));
    }
    page.ComboBoxParity = ComboIndex(info.Parity(), 0, static_cast<int>(GatewayParityTexts.size()));
    PutNumber(values, "parity", page.ComboBoxParity, 0);
    // The parity text is set only when the final selection is a valid index; with no selection it
    // keeps the page default.
    if (page.ComboBoxParity >= 0) {
        const std::string_view text =
            GatewayParityTexts[static_cast<std::size_t>(page.ComboBoxParity)];
        page.ComboBoxParityText.assign(text.begin(), text.end());
    }
    page.ComboBoxStopBits = ComboIndex(info.StopBits(), GatewayMinStopBits,
                                       GatewayMaxStopBits - GatewayMinStopBits + 1);
    PutNumber(values, "stopBits", page.ComboBoxStopBits, GatewayMinStopBits);
    // The timeout is an edit, so a given value is copied as text rather than read as a number.
    page.EditTimeout = NumberEdit(info.ModbusTimeout());
    Put(values, "modbusTimeout", page.EditTimeout);
    page.CheckBoxTerminator = info.Terminator() != 0;
    PutFlag(values, "terminator", page.CheckBoxTerminator);
    return page;
}

RouterNetworkPage RouterNetwork(const RouterInfo& info, const TSettingValues& values) {
    RouterNetworkPage page{Edit(info.Name()),
                           AddressEdit(info.IpAddress()),
                           AddressEdit(info.SubnetMask()),
                           AddressEdit(info.Gateway()),
                           AddressEdit(info.DnsServer()),
                           AddressEdit(info.AllowedIp()),
                           AddressEdit(info.AllowedMask()),
                           info.Dhcp() != 0};
    Put(values, "name", page.EditName_Zor);
    Put(values, "ipAddress", page.EditIP_Zor);
    Put(values, "subnetMask", page.EditMask_Zor);
    Put(values, "gateway", page.EditGateway_Zor);
    Put(values, "dnsServer", page.EditDnsServer);
    Put(values, "allowedIp", page.EditAllowIP_Zor);
    Put(values, "allowedMask", page.EditAllowMask_Zor);
    PutFlag(values, "dhcp", page.CheckBoxDHCP_Zor);
    return page;
}

RouterMstpPage RouterMstp(const RouterInfo& info, const TSettingValues& values) {
    // The MSTP numbers go into text edits, and a given value replaces the edit text as typed.
    RouterMstpPage page{NumberEdit(info.MstpNet()), NumberEdit(info.MstpMac()),
                        NumberEdit(info.MstpMaxMaster()), NumberEdit(info.MstpMaxInfoFrames())};
    Put(values, "mstpNet", page.EditMstpNet_ZOR);
    Put(values, "mstpMac", page.EditMstpMac_ZOR);
    Put(values, "mstpMaxMaster", page.EditMstpMaxMaster_ZOR);
    Put(values, "mstpMaxInfoFrames", page.EditMaxInfoFrames_ZOR);
    return page;
}

// The pages show a port's "Enabled" box; the settings name it out of service.
bool InService(const TSettingValues& values, const char* key, bool inService) {
    // Example: bipOutOfService=true sets outOfService, so the box comes back false; without the
    // key, the box keeps inService.
    bool outOfService = !inService;
    PutFlag(values, key, outOfService);
    return !outOfService;
}

RouterBipPage RouterBip(const RouterInfo& info, const TSettingValues& values) {
    // The Enabled box starts from whether the out-of-service flag bit is clear in the record.
    RouterBipPage page{(info.Flags() & RouterFlagBipOutOfService) == 0, NumberEdit(info.BipNet()),
                       NumberEdit(info.BipPort())};
    page.CheckBoxBipEnabled_ZOR = InService(values, "bipOutOfService", page.CheckBoxBipEnabled_ZOR);
    Put(values, "bipNet", page.EditBipNet_ZOR);
    Put(values, "bipPort", page.EditBipPort_ZOR);
    return page;
}

RouterEthPage RouterEth(const RouterInfo& info, const TSettingValues& values) {
    RouterEthPage page{(info.Flags() & RouterFlagEthOutOfService) == 0, NumberEdit(info.EthNet())};
    page.CheckBoxEthEnabled_ZOR = InService(values, "ethOutOfService", page.CheckBoxEthEnabled_ZOR);
    Put(values, "ethNet", page.EditEthNet_ZOR);
    return page;
}

} // namespace

bool ReadMacText(const std::string& text, MacAddress& mac) {
    // Seventeen characters fit six two-digit bytes and five colons.
    constexpr std::size_t kLength = 17;
    if (text.size() != kLength) {
        return false;
    }
    MacAddress bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Byte i sits at text[i*3] and text[i*3+1], and a colon must follow every byte but the
        // last. For example, i=1 reads positions 3 and 4 and needs a colon at 5. Either letter
        // case is accepted.
        const std::size_t at = i * 3;
        if (!std::isxdigit(static_cast<unsigned char>(text[at])) ||
            !std::isxdigit(static_cast<unsigned char>(text[at + 1])) ||
            (i + 1 < bytes.size() && text[at + 2] != ':')) {
            return false;
        }
        bytes[i] = static_cast<std::uint8_t>(std::stoul(text.substr(at, 2), nullptr, 16));
    }
    // mac is written only after every byte has parsed, so a failed read leaves it as it was.
    mac = bytes;
    return true;
}

std::string CheckGatewaySettings(const TSettingValues& values) {
    return CheckSettings(values, kGatewayKeys, "gateway");
}

std::string CheckRouterSettings(const TSettingValues& values) {
    return CheckSettings(values, kRouterKeys, "router");
}

// Pages are built in the order network, RS-485, mode, password, one ConfigResult each, and only
// for groups that hold a given key.
std::vector<ConfigResult> GatewayUpdates(const FOUND_DEVICE& device, const TSettingValues& values) {
    const GatewayInfo& info = device.GatewayInfo;
    std::vector<ConfigResult> results;
    if (Touches(values, {"name", "ipAddress", "subnetMask", "gateway", "allowedIp", "allowedMask",
                         "dhcp"})) {
        results.push_back(UpdateGatewayNetwork(GatewayNetwork(info, values), &device));
    }
    if (Touches(values, {"baudRate", "parity", "stopBits", "modbusTimeout", "terminator"})) {
        results.push_back(UpdateGatewayRs485(GatewayRs485(info, values), &device));
    }
    if (Touches(values, {"mode"})) {
        // The mode selection starts from the record's mode when it is 0 or 1, and is none
        // otherwise; a given mode replaces it.
        GatewayModePage page{ComboIndex(info.Mode(), 0, 2)};
        PutNumber(values, "mode", page.RadioGroupMode, 0);
        results.push_back(UpdateGatewayMode(page, &device));
    }
    if (Touches(values, {"password"})) {
        // The password page starts default-constructed, not from the record, and takes only the
        // given password.
        GatewayPasswordPage page;
        Put(values, "password", page.EditPassword);
        results.push_back(UpdateGatewayPassword(page, &device));
    }
    return results;
}

// passwordText is handed to every router update; pages go out in the order network, MSTP, BIP,
// Ethernet.
std::vector<ConfigResult> RouterUpdates(const FOUND_DEVICE& device, const TSettingValues& values,
                                        std::string_view passwordText) {
    const RouterInfo& info = device.RouterInfo;
    std::vector<ConfigResult> results;
    if (Touches(values, {"name", "ipAddress", "subnetMask", "gateway", "dnsServer", "allowedIp",
                         "allowedMask", "dhcp"})) {
        results.push_back(UpdateRouterNetwork(RouterNetwork(info, values), &device, passwordText));
    }
    if (Touches(values, {"mstpNet", "mstpMac", "mstpMaxMaster", "mstpMaxInfoFrames"})) {
        results.push_back(UpdateRouterMstp(RouterMstp(info, values), &device, passwordText));
    }
    if (Touches(values, {"bipOutOfService", "bipNet", "bipPort"})) {
        results.push_back(UpdateRouterBip(RouterBip(info, values), &device, passwordText));
    }
    if (Touches(values, {"ethOutOfService", "ethNet"})) {
        results.push_back(UpdateRouterEth(RouterEth(info, values), &device, passwordText));
    }
    return results;
}
