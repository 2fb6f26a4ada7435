/*
 * Converts text between UTF-16, UTF-8 and, through AnsiToWide, the 8-bit code page. WideToUtf8
 * joins surrogate pairs and encodes each code point with AppendUtf8, and it fails as a whole by
 * returning an empty string. Utf8ToWide never fails: DecodeAt, guided by LeadOf's lead-byte rules,
 * turns each malformed part into U+FFFD, and code points above U+FFFF are split back into pairs.
 * Both keep their results within the buffer limits below.
 */
#include "support/Ansi.h"
#include "support/Func.h"

namespace {

// Longest UTF-8 result: a 256-byte buffer with its terminating zero.
constexpr std::size_t kMaxUtf8Bytes = 255;
// Longest UTF-16 result: a 1024-unit buffer with its terminating zero.
constexpr std::size_t kMaxWideUnits = 1023;
constexpr char16_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Writes one to four bytes depending on the range of code; callers pass at most U+10FFFF. Example:
// U+00E9 is below 0x800, so it gives 0xC0|3 = 0xC3 and then 0x80|0x29 = 0xA9.
void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// What a lead byte promises: how many continuation bytes follow, the range the first
// of them must lie in (which excludes overlong forms, surrogates and values above
// U+10FFFF), and the payload bits of the lead byte itself.
struct Lead {
    int following;
    unsigned char low;
    unsigned char high;
    char32_t bits;
};

// Rejects 0x80–0xC1 (continuation bytes and overlong two-byte leads) and 0xF5–0xFF. The narrower
// first-continuation ranges exclude the rest: after E0 only A0–BF is allowed, so nothing below
// U+0800; after ED only 80–9F, so no surrogates; after F4 only 80–8F, so nothing above U+10FFFF.
bool LeadOf(unsigned char byte, Lead& lead) {
    if (byte >= 0xC2 && byte <= 0xDF) {
        lead = {1, 0x80, 0xBF, byte & 0x1FU};
    } else if (byte == 0xE0) {
        lead = {2, 0xA0, 0xBF, 0};
    } else if (byte == 0xED) {
        lead = {2, 0x80, 0x9F, 0x0D};
    } else if (byte >= 0xE1 && byte <= 0xEF) {
        lead = {2, 0x80, 0xBF, byte & 0x0FU};
    } else if (byte == 0xF0) {
        lead = {3, 0x90, 0xBF, 0};
    } else if (byte >= 0xF1 && byte <= 0xF3) {
        lead = {3, 0x80, 0xBF, byte & 0x07U};
    } else if (byte == 0xF4) {
        lead = {3, 0x80, 0x8F, 0x04};
    } else {
        return false;
    }
    return true;
}

// Decodes the character at index and moves index past it; a maximal invalid part
// gives kReplacement.
char32_t DecodeAt(const std::string& text, std::size_t& index) {
    // Requires index < text.size(). The lead byte is consumed even when it is rejected, so a bad
    // lead costs exactly one byte.
    const auto first = static_cast<unsigned char>(text[index++]);
    if (first < 0x80) {
        return first;
    }
    Lead lead{};
    if (!LeadOf(first, lead)) {
        return kReplacement;
    }
    char32_t code = lead.bits;
    for (int step = 0; step < lead.following; ++step) {
        if (index >= text.size()) {
            return kReplacement;
        }
        const auto next = static_cast<unsigned char>(text[index]);
        const unsigned char low = step == 0 ? lead.low : 0x80;
        const unsigned char high = step == 0 ? lead.high : 0xBF;
        // An out-of-range byte is not consumed and starts the next character: E2 82 41 gives
        // U+FFFD, then 'A'. A sequence cut off by the end of the text gives a single U+FFFD.
        if (next < low || next > high) {
            return kReplacement;
        }
        // Example: for E2 82 AC, code goes 2, then 0x82, then (0x82 << 6) | 0x2C = 0x20AC.
        code = (code << 6) | (next & 0x3FU);
        ++index;
    }
    return code;
}

} // namespace

// All or nothing: a lone surrogate, or more than kMaxUtf8Bytes bytes of output, gives an empty
// string, the same as an empty input does.
std::string WideToUtf8(const std::u16string& text) {
    std::string utf8;
    for (std::size_t index = 0; index < text.size(); ++index) {
        char32_t code = text[index];
        if (IsHighSurrogate(code)) {
            if (index + 1 >= text.size() || !IsLowSurrogate(text[index + 1])) {
                return {};
            }
            // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (text[index + 1] - 0xDC00);
            ++index;
        } else if (IsLowSurrogate(code)) {
            return {};
        }
        AppendUtf8(utf8, code);
        // The limit is checked after each character, so a multi-byte character that crosses 255
        // bytes fails the whole text.
        if (utf8.size() > kMaxUtf8Bytes) {
            return {};
        }
    }
    return utf8;
}

std::string AnsiToUtf8(std::string_view text) {
    std::string utf8;
    for (const char16_t unit : AnsiToWide(text)) {
        AppendUtf8(utf8, unit);
    }
    return utf8;
}

// Stops before the first character that would pass kMaxWideUnits and drops the rest, so a
// surrogate pair is never split.
std::u16string Utf8ToWide(const std::string& text) {
    std::u16string wide;
    std::size_t index = 0;
    while (index < text.size()) {
        const char32_t code = DecodeAt(text, index);
        const std::size_t units = code >= 0x10000 ? 2 : 1;
        if (wide.size() + units > kMaxWideUnits) {
            break;
        }
        if (units == 2) {
            // Example: U+1F600 minus 0x10000 is 0xF600, which gives D83D and DE00.
            wide.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
            wide.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            wide.push_back(static_cast<char16_t>(code));
        }
    }
    return wide;
}
