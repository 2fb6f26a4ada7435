#pragma once

#include <cstdint>
#include <vector>

// One monitor's area on the virtual desktop, as the user interface reports it.
struct TMonitor {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};

// The monitors in the system's order; the first is the primary one.
using TMonitorList = std::vector<TMonitor>;

// A rectangle by its edges; Right and Bottom lie just outside it.
struct TScreenRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;

    bool operator==(const TScreenRect&) const = default;
};
