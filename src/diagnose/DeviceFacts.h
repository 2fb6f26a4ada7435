#pragma once

#include "search/FoundDeviceList.h"

#include <cstdint>
#include <string>

// What the checks read of a found device whatever its family.

// The address the device uses now: the current IP of a gateway or router, the source
// of an I/O module's answer; 0 for a blank entry.
std::uint32_t CurrentAddress(const FOUND_DEVICE& entry);
// The MAC address of the family's record; zeros for a blank entry.
MacAddress DeviceMac(const FOUND_DEVICE& entry);
// How a message names the device: family, name, IP and MAC address, such as
// "router \"Boiler\" (192.168.1.20, 02:5A:01:00:00:01)" (8-bit text).
std::string DeviceLabel(const FOUND_DEVICE& entry);
// The same with the address and MAC address of one particular answer.
std::string DeviceLabel(const FOUND_DEVICE& entry, std::uint32_t address, const MacAddress& mac);

// The dotted subnet of address under mask with its prefix length, such as
// "192.168.1.0/24".
std::string SubnetText(std::uint32_t address, std::uint32_t mask);
// True when both addresses lie in one subnet of mask.
constexpr bool InSubnet(std::uint32_t a, std::uint32_t b, std::uint32_t mask) {
    return ((a ^ b) & mask) == 0;
}
