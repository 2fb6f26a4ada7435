#pragma once

#include <cstddef>
#include <string>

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
