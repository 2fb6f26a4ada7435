#pragma once

#include "protocols/FixedRecord.h"
#include "protocols/ParameterItems.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A gateway command as the addressed device reads it.
struct GatewayCommand {
    std::uint8_t Command = 0;
    MacAddress Mac{};
    std::vector<ParameterItem> Items;
};

// Device side: reads a received gateway command datagram. Returns None and fills
// command when the datagram is exactly 9 + L bytes, sums to 0, carries cmdWrite
// or cmdNetworkChanged (the latter with L = 0) and its items are all known
// gateway codes of the right size. Otherwise returns the first reason found
// (BadLength, BadChecksum, UnknownCommand, UnknownItem, TruncatedItem) and
// leaves command untouched. Reads nothing outside the length given.
CommandRefusal DecodeGatewayCommand(const std::uint8_t* data, std::size_t length,
                                    GatewayCommand& command);
