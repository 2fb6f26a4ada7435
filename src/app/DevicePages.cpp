#include "app/DevicePages.h"

#include "protocols/Kxgateway.h"
#include "search/Ipadr.h"
#include "support/Func.h"

#include <cstddef>

int BaudRateIndex(std::uint32_t rate) {
    int index = 0;
    // Each rate of the list after the first that rate reaches moves it one item on.
    for (std::size_t next = 1; next < GatewayBaudRates.size(); ++next) {
        if (rate >= GatewayBaudRates[next]) {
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
