#include "app/DevicePages.h"

#include "protocols/Kxgateway.h"
#include "search/Ipadr.h"
#include "support/Func.h"

#include <algorithm>
#include <cstddef>

namespace {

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
