/*
 * Converts between Windows-1252 bytes and UTF-16 units, and upper-cases 1252 text. Only bytes 0x80
 * to 0x9F differ from Latin-1, so both conversions use the 32-entry kSpecial table for that range
 * and pass every other value through unchanged.
 */
#include "support/Ansi.h"

#include <array>
#include <cstdint>

namespace {

// First byte whose character is not the Latin-1 character of the same value.
constexpr unsigned kSpecialFirst = 0x80;
// The characters of the bytes 0x80 to 0x9F; the undefined bytes keep their own value.
constexpr std::array<char16_t, 32> kSpecial = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool IsSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDFFF;
}
bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

char ToAnsi(char16_t unit) {
    // Units below 0x80, and from 0xA0 to 0xFF, are the same in both encodings. Any other unit is
    // searched in kSpecial, whose index gives the byte; for example, 0x20AC is entry 0 and becomes
    // 0x80. The undefined bytes are found as themselves, so 0x0081 becomes 0x81. A unit that
    // matches nothing, such as 0x0100, becomes '?'.
    if (unit < kSpecialFirst || (unit >= kSpecialFirst + kSpecial.size() && unit <= 0xFF)) {
        return static_cast<char>(unit);
    }
    for (std::size_t index = 0; index < kSpecial.size(); ++index) {
        if (kSpecial[index] == unit) {
            return static_cast<char>(kSpecialFirst + index);
        }
    }
    return '?';
}

unsigned char UpperOf(unsigned char byte) {
    constexpr unsigned char kCaseDistance = 0x20;
    // Lower-case letters lie 0x20 above their upper forms here, for example 0xE9 becomes 0xC9;
    // 0xF7 is left unchanged.
    if ((byte >= 'a' && byte <= 'z') || (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7)) {
        return static_cast<unsigned char>(byte - kCaseDistance);
    }
    switch (byte) {
    case 0x9A: // s caron
    case 0x9C: // oe ligature
    case 0x9E: // z caron
        // These three have their upper forms 0x10 lower, so 0x9A becomes 0x8A.
        return static_cast<unsigned char>(byte - 0x10);
    case 0xFF: // y diaeresis
        return 0x9F;
    default:
        return byte;
    }
}

} // namespace

std::u16string AnsiToWide(std::string_view text) {
    std::u16string wide;
    wide.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes 0x80 to 0x9F index kSpecial, for example 0x80 gives kSpecial[0]. Every other byte
        // keeps its value as a UTF-16 unit.
        if (byte >= kSpecialFirst && byte < kSpecialFirst + kSpecial.size()) {
            wide.push_back(kSpecial[byte - kSpecialFirst]);
        } else {
            wide.push_back(static_cast<char16_t>(byte));
        }
    }
    return wide;
}

std::string WideToAnsi(std::u16string_view text) {
    std::string ansi;
    ansi.reserve(text.size());
    for (std::size_t index = 0; index < text.size(); ++index) {
        const char16_t unit = text[index];
        if (IsSurrogate(unit)) {
            // A pair stands for one character outside the 1252 repertoire.
            if (IsHighSurrogate(unit) && index + 1 < text.size() &&
                IsLowSurrogate(text[index + 1])) {
                ++index;
            }
            ansi.push_back('?');
            continue;
        }
        ansi.push_back(ToAnsi(unit));
    }
    return ansi;
}

std::string AnsiUpperCase(std::string_view text) {
    std::string upper;
    upper.reserve(text.size());
    for (const char c : text) {
        // The cast to unsigned char makes bytes above 0x7F compare as 0x80 to 0xFF.
        upper.push_back(static_cast<char>(UpperOf(static_cast<unsigned char>(c))));
    }
    return upper;
}
