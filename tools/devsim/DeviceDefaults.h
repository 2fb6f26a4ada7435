#pragma once

#include "SimDevice.h"
#include "protocols/DeviceType.h"

#include <cstddef>
#include <cstdint>

// A working device of the family (dtGateway, dtIoModule, dtRouter, dtRouterSC;
// any other value gives an I/O module) with every field set: the device at
// position index of the simulator's list. MAC addresses (locally administered,
// 02:5A:family:index), serial numbers, names, addresses and router tokens
// differ from index to index, so a list of defaults holds distinct devices.
SimDevice MakeDefaultDevice(DeviceTypeCode family, std::size_t index);

// An IPv4 address as the records hold it: first octet in the lowest byte.
constexpr std::uint32_t Ipv4(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
    return static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b) << 8 |
           static_cast<std::uint32_t>(c) << 16 | static_cast<std::uint32_t>(d) << 24;
}
