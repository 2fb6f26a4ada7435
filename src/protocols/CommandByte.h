#pragma once

#include <cstdint>

// The first byte of every command frame, gateway or router.
inline constexpr std::uint8_t cmdWrite = 0x57;          // 'W': parameter items follow
inline constexpr std::uint8_t cmdNetworkChanged = 0x4E; // 'N': network settings changed (gateways)
