#include "app/DevicePages.h"

#include "search/Ipadr.h"
#include "support/Func.h"

#include <array>

namespace {

// The rates at which the baud-rate list moves on to its next item.
constexpr std::array<std::uint32_t, 9> BaudRateThresholds = {600,   1200,  2400,  4800,  9600,
                                                             19200, 38400, 57600, 115200};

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
