/*
 * Maps each found-device family to the record that holds its name, current address and MAC
 * address, and builds the device labels and subnet texts used in finding messages. Each switch
 * covers gateway, I/O module, router and router/SC. Any other type gets the word "device", an
 * empty name, address 0 and a default MAC.
 */
#include "diagnose/DeviceFacts.h"

#include "search/Ipadr.h"

#include <bit>

namespace {

const char* FamilyWord(std::int32_t deviceType) {
    switch (deviceType) {
    case dtGateway:
        return "gateway";
    case dtIoModule:
        return "I/O module";
    case dtRouter:
        return "router";
    case dtRouterSC:
        return "router/SC";
    default:
        return "device";
    }
}

std::string DeviceName(const FOUND_DEVICE& entry) {
    switch (entry.DeviceType) {
    case dtGateway:
        return entry.GatewayInfo.Name();
    case dtIoModule:
        return entry.IoModuleInfo.Name;
    case dtRouter:
        return entry.RouterInfo.Name();
    case dtRouterSC:
        return entry.RouterScInfo.Name();
    default:
        return {};
    }
}

} // namespace

std::uint32_t CurrentAddress(const FOUND_DEVICE& entry) {
    switch (entry.DeviceType) {
    case dtGateway:
        return entry.GatewayInfo.CurrentIp();
    case dtIoModule:
        return entry.IoModuleInfo.Address;
    case dtRouter:
        return entry.RouterInfo.CurrentIp();
    case dtRouterSC:
        return entry.RouterScInfo.CurrentIp();
    default:
        return 0;
    }
}

MacAddress DeviceMac(const FOUND_DEVICE& entry) {
    switch (entry.DeviceType) {
    case dtGateway:
        return entry.GatewayInfo.Mac();
    case dtIoModule:
        return entry.IoModuleInfo.Mac;
    case dtRouter:
        return entry.RouterInfo.Mac();
    case dtRouterSC:
        return entry.RouterScInfo.Mac();
    default:
        return {};
    }
}

std::string DeviceLabel(const FOUND_DEVICE& entry) {
    return DeviceLabel(entry, CurrentAddress(entry), DeviceMac(entry));
}

// The label is the family word, then the quoted name, then address and MAC in parentheses. This
// form lets a finding name one particular answer instead of the record's current values.
std::string DeviceLabel(const FOUND_DEVICE& entry, std::uint32_t address, const MacAddress& mac) {
    return std::string(FamilyWord(entry.DeviceType)) + " \"" + DeviceName(entry) + "\" (" +
           AddressToText(address) + ", " + MacToText(mac) + ")";
}

std::string SubnetText(std::uint32_t address, std::uint32_t mask) {
    return AddressToText(address & mask) + "/" + std::to_string(std::popcount(mask));
}
