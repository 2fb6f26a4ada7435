#pragma once

#include "SimDevice.h"

#include <type_traits>
#include <variant>

// True when both hold the same family with equal fields (every field of the
// I/O-module record, which has no == of its own, byte for byte the others).
inline bool SameRecord(const SimDevice::Record& a, const SimDevice::Record& b) {
    if (a.index() != b.index()) {
        return false;
    }
    return std::visit(
        [&b](const auto& left) {
            using R = std::decay_t<decltype(left)>;
            const R& right = std::get<R>(b);
            if constexpr (std::is_same_v<R, DRAV2_INFO>) {
                return left.Magic == right.Magic && left.Extra == right.Extra &&
                       left.DeviceKind == right.DeviceKind && left.Version == right.Version &&
                       left.SerialNumber == right.SerialNumber && left.MacText == right.MacText &&
                       left.Mac == right.Mac && left.Name == right.Name &&
                       left.Location == right.Location && left.Address == right.Address;
            } else {
                return left == right;
            }
        },
        a);
}
