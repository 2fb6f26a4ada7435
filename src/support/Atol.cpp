#include "support/Atol.h"

namespace {

// White space of the C locale.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

std::int32_t AtolLow32(std::string_view text) {
    std::size_t index = 0;
    while (index < text.size() && IsSpace(text[index])) {
        ++index;
    }
    bool negative = false;
    if (index < text.size() && (text[index] == '+' || text[index] == '-')) {
        negative = text[index] == '-';
        ++index;
    }
    // Unsigned arithmetic wraps, which keeps exactly the low 32 bits.
    std::uint32_t value = 0;
    while (index < text.size() && text[index] >= '0' && text[index] <= '9') {
        value = value * 10U + static_cast<std::uint32_t>(text[index] - '0');
        ++index;
    }
    if (negative) {
        value = 0U - value;
    }
    return static_cast<std::int32_t>(value);
}
