#pragma once

#include <cstdint>
#include <span>
#include <string>

// IPv4 addresses as the program keeps them: the 4 network-order bytes read
// little-endian, so the first dotted number is the lowest byte.

// Reads up to four dotted parts, each the number C atol reads at its start cut to
// its low 8 bits; parts beyond the fourth are ignored, missing ones stay 0. Nothing
// is validated: "300.1.1.1" gives 44.1.1.1, "10.1.2" 10.1.2.0, a text without digits
// 0.0.0.0.
std::uint32_t TextToAddress(const std::string& text);
// The same for the UTF-16 text of an edit field, converted to 8-bit text first.
std::uint32_t TextToAddress(const std::u16string& text);
// The four bytes in order as decimal numbers joined by ".", such as 192.168.1.20.
std::string AddressToText(std::uint32_t address);
// True when both are the same address.
bool SameAddress(std::uint32_t address, std::uint32_t value);
// The six bytes as upper-case hexadecimal pairs joined by ":", such as
// 00:1A:2B:3C:4D:5E.
std::string MacToText(std::span<const std::uint8_t, 6> mac);
