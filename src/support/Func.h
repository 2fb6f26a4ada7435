#pragma once

#include <cstdint>
#include <string>

// Small program-wide services shared by the windows.

// The text in UTF-8; empty when the result would need more than 255 bytes or the text
// is not valid UTF-16 (an unpaired surrogate).
std::string WideToUtf8(const std::u16string& text);

// The UTF-8 text in UTF-16, at most 1023 units: a longer text is cut before the first
// character that does not fit whole. Each invalid sequence (stray or missing
// continuation bytes, overlong forms, surrogates, values above U+10FFFF) becomes one
// U+FFFD per maximal invalid part, as Unicode recommends.
std::u16string Utf8ToWide(const std::string& text);

// The number at the start of the text by the C atol rules (leading white space, one
// optional sign, decimal digits up to the first other character; no digits give 0),
// the low 32 bits of it.
std::int32_t TextToInt(const std::u16string& text);

// The IPv4 address as dotted decimal, first octet taken from the lowest byte.
std::string IpToText(std::uint32_t address);

// printf-style formatting into a text of any length; empty when the format is
// refused by the C library.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
