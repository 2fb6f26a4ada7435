#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// How the configuration pages read and enable their controls, apart from any
// device.

// The longest device name a command carries; the item adds one NUL.
inline constexpr std::size_t DeviceNameLength = 18;

// True when a key typed into an IPv4 edit may reach it: a decimal digit, "." or
// backspace (code 8). Every other key is swallowed.
bool IpEditKeyPasses(char16_t key);

// Whether the gateway password page's Update button is enabled: always while the
// password is shown in clear, otherwise exactly when both edits hold the same
// text, compared case-sensitively.
bool PasswordUpdateEnabled(bool showPassword, const std::u16string& password,
                           const std::u16string& retype);

// The name a command sends for the text of a name edit: its Windows-1252 bytes
// up to the first NUL, cut to DeviceNameLength characters.
std::string DeviceNameFromEdit(const std::u16string& text);

// True when text can go to the device as a name exactly as typed: at most
// DeviceNameLength characters, each one the device's 8-bit (Windows-1252) text
// holds. A text that fails would reach the device cut or with '?' in place of
// letters.
bool DeviceNameFits(std::u16string_view text);

// True when text is an IPv4 address written as four decimal numbers 0 to 255
// joined by dots: no empty part, no sign or blank, nothing after the fourth.
// Texts that TextToAddress would still read ("10.77.1", "999.1..1") are false.
bool IsDottedQuad(std::u16string_view text);

// True when address (first octet in the lowest byte) is a subnet mask: ones from
// the most significant bit down, then only zeros. 0.0.0.0 and 255.255.255.255 are
// masks.
bool IsSubnetMask(std::uint32_t address);

// The timeout typed into a timeout edit: its decimal digits (nothing else) read as
// a number within GatewayMinTimeout to GatewayMaxTimeout; -1 for any other text.
std::int32_t ModbusTimeoutFromEdit(std::u16string_view text);
