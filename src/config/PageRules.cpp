/*
 * Implements the device-independent rules the configuration pages apply to their controls. Two of
 * them filter keys and enable the Update button; the others are pure checks that turn an edit's
 * text into a device name, a dotted-quad verdict or a Modbus timeout, or judge an address as a
 * subnet mask. None of them touches a device; the Update functions call them before comparing a
 * page with a device's answer.
 */
#include "config/PageRules.h"

#include "protocols/GatewayValues.h"
#include "support/Ansi.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr char16_t kBackspace = 8;

// Parts of a dotted address and the largest value of one.
constexpr int kAddressParts = 4;
constexpr unsigned kMaxOctet = 255;
constexpr std::size_t kMaxOctetDigits = 3;

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

} // namespace

bool IpEditKeyPasses(char16_t key) {
    return (key >= u'0' && key <= u'9') || key == u'.' || key == kBackspace;
}

bool PasswordUpdateEnabled(bool showPassword, const std::u16string& password,
                           const std::u16string& retype) {
    return showPassword || password == retype;
}

std::string DeviceNameFromEdit(const std::u16string& text) {
    const std::string name = WideToAnsi(text);
    // find returns npos when the text holds no NUL, and min then cuts the name to
    // DeviceNameLength. For "AB\0C" the name is "AB".
    return name.substr(0, std::min(name.find('\0'), DeviceNameLength));
}

bool DeviceNameFits(std::u16string_view text) {
    // The round trip through 8-bit text alters any character that text cannot hold, so an unequal
    // result means the device would store something other than what was typed.
    return text.size() <= DeviceNameLength && AnsiToWide(WideToAnsi(text)) == text &&
           text.find(u'\0') == std::u16string_view::npos;
}

bool IsDottedQuad(std::u16string_view text) {
    std::size_t at = 0;
    for (int part = 0; part < kAddressParts; ++part) {
        if (part > 0) {
            if (at >= text.size() || text[at] != u'.') {
                return false;
            }
            ++at;
        }
        const std::size_t start = at;
        unsigned value = 0;
        // Each part takes at most three digits: "0001" stops after "000" and then fails on the
        // '1', where a dot or the end is needed.
        while (at < text.size() && IsDigit(text[at]) && at - start < kMaxOctetDigits) {
            value = value * 10 + static_cast<unsigned>(text[at] - u'0');
            ++at;
        }
        // A part with no digits, as in "1..2.3", or a value above 255, as in "256", fails here.
        if (at == start || value > kMaxOctet) {
            return false;
        }
    }
    // Text after the fourth part, as in "1.2.3.4.", fails here.
    return at == text.size();
}

bool IsSubnetMask(std::uint32_t address) {
    // The first octet is in the lowest byte: in the usual order the ones come
    // first, so the inverted mask plus one must be a power of two (or zero).
    const std::uint32_t mask = ((address & 0xFFU) << 24) | ((address & 0xFF00U) << 8) |
                               ((address >> 8) & 0xFF00U) | (address >> 24);
    const std::uint32_t hostBits = ~mask;
    return (hostBits & (hostBits + 1)) == 0;
}

std::int32_t ModbusTimeoutFromEdit(std::u16string_view text) {
    if (text.empty()) {
        return -1;
    }
    std::int32_t value = 0;
    for (char16_t c : text) {
        if (!IsDigit(c)) {
            return -1;
        }
        value = value * 10 + (c - u'0');
        // Stopping as soon as the value passes the maximum keeps it far from overflow, however
        // many digits follow.
        if (value > GatewayMaxTimeout) {
            return -1;
        }
    }
    // Leading zeros are read, so "0050" gives 50; "0" or "000" reads 0 and is refused.
    return value >= GatewayMinTimeout ? value : -1;
}
