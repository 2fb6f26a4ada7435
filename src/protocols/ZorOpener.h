#pragma once

#include "protocols/Auth.h"
#include "protocols/FixedRecord.h"
#include "protocols/ParameterItems.h"
#include "protocols/Zor.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// A router command as the addressed device reads it after decryption.
struct RouterCommand {
    std::uint8_t Command = 0;
    MacAddress Mac{};
    RouterChallenge Challenge{};
    std::vector<ParameterItem> Items;
    RouterToken DeviceToken{};
};

// Device side: reads a received router command with the device's own
// PasswordText. Checks that the datagram is exactly 152 bytes and sums to 0,
// derives the key from passwordText and the challenge (without logging),
// decrypts bytes 23 to 150 and splits the items by the router table. Returns
// None and fills command on success; otherwise BadLength, BadChecksum,
// ItemsTooLong (L > 111, the usual sign of a wrong password), UnknownItem,
// TruncatedItem or CryptoFailure. Comparing the token with its own is left to
// the device. Reads nothing outside the length given.
CommandRefusal OpenRouterCommand(const std::uint8_t* data, std::size_t length,
                                 std::string_view passwordText, RouterCommand& command);
