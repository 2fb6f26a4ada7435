#pragma once

#include <cstdint>

// The UDP port devices listen on for probes and commands.
inline constexpr std::uint16_t DevicePort = 1030;

// Family of a recognised answer or of a found device; stored as a 32-bit signed
// value in the search thread and in every found device.
enum DeviceTypeCode : std::int32_t {
    dtNone = 0,
    dtGateway = 1,
    dtIoModule = 2,
    dtRouter = 3,
    dtRouterSC = 4,
};
