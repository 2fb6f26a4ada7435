/*
 * Text conversion and formatting helpers. TextToInt narrows the text to ANSI before parsing it,
 * and IpToText and HexText build their texts byte by byte. FormatText first formats into a stack
 * buffer and formats a second time, into a string of exactly the right size, only when the first
 * result was cut.
 */
#include "support/Func.h"

#include "support/Ansi.h"
#include "support/Atol.h"

#include <cstdarg>
#include <cstdio>

namespace {

// Most formatted texts fit here, which spares the second formatting pass.
constexpr std::size_t kFirstTry = 256;

} // namespace

std::int32_t TextToInt(const std::u16string& text) {
    return AtolLow32(WideToAnsi(text));
}

std::string IpToText(std::uint32_t address) {
    return FormatText("%u.%u.%u.%u", address & 0xFFU, (address >> 8) & 0xFFU,
                      (address >> 16) & 0xFFU, (address >> 24) & 0xFFU);
}

std::string HexText(std::span<const std::uint8_t> bytes, std::string_view separator) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i != 0) {
            text += separator;
        }
        // High nibble first: byte 0x3C gives "3C".
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0x0F];
    }
    return text;
}

std::string FormatText(const char* format, ...) {
    char first[kFirstTry];
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    // The first vsnprintf consumes the arguments, so the second pass needs this copy.
    va_copy(again, arguments);
    const int size = std::vsnprintf(first, sizeof first, format, arguments);
    va_end(arguments);
    std::string text;
    // The size excludes the terminating zero, so 256 or more means the text was cut: for 300, the
    // string grows to 300 and receives 301 bytes of room, including the terminator. A negative
    // size leaves the text empty.
    if (size >= 0 && static_cast<std::size_t>(size) < sizeof first) {
        text.assign(first, static_cast<std::size_t>(size));
    } else if (size >= 0) {
        text.resize(static_cast<std::size_t>(size));
        std::vsnprintf(text.data(), text.size() + 1, format, again);
    }
    va_end(again);
    return text;
}
