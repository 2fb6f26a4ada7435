/*
 * Converts between the program's 32-bit address form and dotted text, and writes MAC addresses as
 * text.
 */
#include "search/Ipadr.h"

#include "support/Ansi.h"
#include "support/Atol.h"
#include "support/Func.h"

#include <string_view>

namespace {

constexpr int kParts = 4;
constexpr unsigned kBitsPerPart = 8;
constexpr std::uint32_t kPartMask = 0xFFU;

} // namespace

std::uint32_t TextToAddress(const std::string& text) {
    std::uint32_t address = 0;
    std::string_view rest = text;
    for (int part = 0; part < kParts && !rest.empty(); ++part) {
        const auto value = static_cast<std::uint32_t>(AtolLow32(rest)) & kPartMask;
        address |= value << (kBitsPerPart * static_cast<unsigned>(part));
        const std::size_t dot = rest.find('.');
        // Without a further dot, rest becomes empty and the loop ends, so "10.1" fills only two
        // parts.
        rest = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
    }
    return address;
}

std::uint32_t TextToAddress(const std::u16string& text) {
    return TextToAddress(WideToAnsi(text));
}

std::string AddressToText(std::uint32_t address) {
    return IpToText(address);
}

bool SameAddress(std::uint32_t address, std::uint32_t value) {
    return address == value;
}

std::string MacToText(std::span<const std::uint8_t, 6> mac) {
    return HexText(mac, ":");
}
