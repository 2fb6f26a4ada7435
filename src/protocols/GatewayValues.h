#pragma once

#include "protocols/Kxgateway.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The values a gateway's settings take, beside its record layout (Kxgateway.h): the
// window's lists, the configuration rules, the scanner and the simulator use them.

// The parities a gateway takes, indexed by their Parity value, as the RS-485 page
// lists them.
inline constexpr std::array<std::string_view, 3> GatewayParityTexts = {"NONE", "EVEN", "ODD"};
// The stop bits a gateway takes.
inline constexpr std::uint8_t GatewayMinStopBits = 1;
inline constexpr std::uint8_t GatewayMaxStopBits = 2;
// The Mode values: 0 Modbus TCP, 1 Modbus RTU over TCP.
inline constexpr std::uint8_t GatewayModeCount = 2;
// The Modbus timeouts a gateway takes, in milliseconds.
inline constexpr std::uint16_t GatewayMinTimeout = 1;
inline constexpr std::uint16_t GatewayMaxTimeout = 5000;
// The longest PasswordText a gateway stores: its field less the terminating NUL.
inline constexpr std::size_t GatewayMaxPasswordText = GatewayLayout::Password.Size - 1;
