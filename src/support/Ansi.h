#pragma once

#include <string>
#include <string_view>

// The program's 8-bit text is Windows-1252 ("ANSI"); these convert it at the boundary
// to the user interface's UTF-16.

// Every byte becomes one UTF-16 unit. The five bytes that 1252 leaves undefined (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) become the control characters of the same value, so that
// they survive a round trip.
std::u16string AnsiToWide(std::string_view text);

// Every character becomes one byte; a character that 1252 cannot hold (including a
// surrogate pair, or a lone surrogate) becomes one '?'.
std::string WideToAnsi(std::u16string_view text);

// The text in UTF-8, of any length: every byte becomes the character AnsiToWide
// gives it (none lies outside the basic plane, so nothing is refused).
std::string AnsiToUtf8(std::string_view text);

// Upper case by the rules of code page 1252: a-z, and the accented letters that have
// an upper-case form in 1252 (0xE0-0xFE except 0xF7, and 0x9A, 0x9C, 0x9E, 0xFF). All
// other bytes stay as they are.
std::string AnsiUpperCase(std::string_view text);
