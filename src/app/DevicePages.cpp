#include "app/DevicePages.h"

#include "protocols/Auth.h"
#include "search/Ipadr.h"
#include "support/Func.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace {

// The rates at which the baud-rate list moves on to its next item.
constexpr std::array<std::uint32_t, 9> BaudRateThresholds = {600,   1200,  2400,  4800,  9600,
                                                             19200, 38400, 57600, 115200};

// Flags bit 0 of a gateway: set while the password jumper is off.
constexpr std::uint8_t GatewayJumperOff = 0x01;

// Decoded stored passwords begin with this mark, which is not part of the password.
constexpr std::string_view PasswordPrefix = "1:";

std::string WithoutPrefix(const std::string& decoded) {
    return decoded.size() >= PasswordPrefix.size() ? decoded.substr(PasswordPrefix.size())
                                                   : decoded;
}

// A router record without what its pages do not show: whether the last command's
// proof was refused, and the token for the next command, which a router may change
// at every answer. The router/SC record has them at the same places.
template <typename Record> Record ShownPart(Record record) {
    const auto bytes = record.Bytes();
    for (const RecordField field :
         {RouterLayout::Reserved, RouterLayout::CommandStatus, RouterLayout::DeviceToken}) {
        std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(field.Offset), field.Size, 0);
    }
    return record;
}

} // namespace

int BaudRateIndex(std::uint32_t rate) {
    int index = 0;
    for (std::uint32_t threshold : BaudRateThresholds) {
        if (rate >= threshold) {
            ++index;
        }
    }
    return index;
}

std::string SerialNumberText(std::uint32_t serialNumber) {
    return FormatText("%08u", serialNumber);
}

std::string VersionText(std::uint8_t major, std::uint8_t minor) {
    return std::to_string(major) + "." + std::to_string(minor);
}

bool GatewayJumperOn(const GatewayInfo& record) {
    return (record.Flags() & GatewayJumperOff) == 0;
}

std::optional<std::uint32_t> DeviceCurrentAddress(const FOUND_DEVICE& device) {
    switch (device.DeviceType) {
    case dtGateway:
        return device.GatewayInfo.CurrentIp();
    case dtIoModule:
        return device.IoModuleInfo.Address;
    case dtRouter:
        return device.RouterInfo.CurrentIp();
    case dtRouterSC:
        return device.RouterScInfo.CurrentIp();
    default:
        return std::nullopt;
    }
}

std::string DeviceWebUrl(std::uint32_t address) {
    return "http://" + AddressToText(address) + "/";
}

GATEWAY_ACCESS UnlockGateway(FOUND_DEVICE& device,
                             const std::function<std::optional<std::string>()>& askPassword) {
    const std::string stored = device.GatewayInfo.Password();
    GATEWAY_ACCESS access;
    if (GatewayJumperOn(device.GatewayInfo)) {
        device.Authorized = 1;
    }
    if (device.Authorized == 0) {
        const std::string decoded = DecodePassword(stored);
        if (decoded.empty()) {
            return access;
        }
        if (decoded != PasswordPrefix) {
            const std::optional<std::string> typed = askPassword();
            if (typed != stored) {
                access.WrongPassword = typed.has_value();
                return access;
            }
        }
        device.Authorized = 1;
    }
    // Shown every time, not only when the gateway is unlocked: empty password edits
    // on a later visit would offer to clear the gateway's password by mistake.
    if (!stored.empty()) {
        access.Password = WithoutPrefix(DecodePassword(stored));
    }
    access.Granted = true;
    return access;
}

bool SameShownRecord(const FOUND_DEVICE& shown, const FOUND_DEVICE& now) {
    if (shown.DeviceType != now.DeviceType) {
        return false;
    }
    switch (now.DeviceType) {
    case dtGateway:
        return shown.GatewayInfo == now.GatewayInfo;
    case dtRouter:
        return ShownPart(shown.RouterInfo) == ShownPart(now.RouterInfo);
    case dtRouterSC:
        return ShownPart(shown.RouterScInfo) == ShownPart(now.RouterScInfo);
    default:
        return false;
    }
}
