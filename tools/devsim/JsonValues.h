#pragma once

#include "protocols/FixedRecord.h"
#include "protocols/Zor.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

// Conversions between the simulator's JSON values and the records' values. The
// readers return an error text naming what was expected, empty on success; on
// an error the output is unchanged.

// Dotted IPv4 text <-> the records' address value (first octet lowest).
std::string ReadAddress(const nlohmann::json& value, std::uint32_t& address);
nlohmann::json AddressJson(std::uint32_t address);

// A whole number from 0 to max; true and false count as 1 and 0.
std::string ReadNumber(const nlohmann::json& value, std::uint32_t max, std::uint32_t& number);

// "02:5A:01:00:00:07" (hexadecimal pairs, either case) <-> 6 bytes; out in
// upper case.
std::string ReadMac(const nlohmann::json& value, MacAddress& mac);
std::string MacText(const MacAddress& mac);

// 32 hexadecimal digits <-> a router's 16-byte token.
std::string ReadToken(const nlohmann::json& value, RouterToken& token);
nlohmann::json TokenJson(const RouterToken& token);

// JSON's UTF-8 text <-> the records' Windows-1252 text. Refused: text longer
// than maxBytes once converted, or holding a NUL.
std::string ReadAnsiText(const nlohmann::json& value, std::size_t maxBytes, std::string& text);
nlohmann::json AnsiJson(const std::string& text);
