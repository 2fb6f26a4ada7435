/*
 * Encodes and decodes base64 into caller buffers as NUL-terminated text. Encoding copies the
 * devices' signed treatment of the second and third byte of each group. Decoding is standard and
 * first validates the whole text through DecodedSize, so bytes are written only when the text is
 * valid and fits. Either way, a failure leaves the empty text when the buffer has room for it.
 */
#include "protocols/Base64.h"

#include <cstdint>
#include <string_view>

namespace {

constexpr std::string_view Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value of a base64 character, or -1 outside the alphabet.
int CharValue(char c) {
    const std::size_t at = Alphabet.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

void SetEmpty(char* out, std::size_t outSize) {
    if (out != nullptr && outSize > 0) {
        out[0] = '\0';
    }
}

// Validates text and returns the decoded size, or -1 when text is not base64.
long DecodedSize(std::string_view text) {
    if (text.size() % 4 != 0) {
        return -1;
    }
    std::size_t padding = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '=') {
            // A "=" is allowed only among the last two characters. Once one is seen, any later
            // character other than "=" is rejected.
            if (i + 2 < text.size()) {
                return -1;
            }
            ++padding;
        } else if (padding > 0 || CharValue(text[i]) < 0) {
            return -1;
        }
    }
    // Example: "QUI=" has one padding character, so the size is 4 / 4 * 3 - 1 = 2 bytes.
    return static_cast<long>(text.size() / 4 * 3 - padding);
}

} // namespace

bool Base64Encode(std::string_view bytes, char* out, std::size_t outSize) {
    const std::size_t groups = (bytes.size() + 2) / 3;
    // groups * 4 characters plus the NUL must fit. For 2 input bytes, groups is 1 and outSize must
    // be at least 5.
    if (out == nullptr || groups * 4 >= outSize) {
        SetEmpty(out, outSize);
        return false;
    }
    auto byteAt = [&bytes](std::size_t i) -> std::uint8_t {
        return i < bytes.size() ? static_cast<std::uint8_t>(bytes[i]) : 0;
    };
    for (std::size_t g = 0; g < groups; ++g) {
        // The devices take the second and third byte as signed values; their
        // borrows reach into the neighbouring six-bit groups.
        const std::int32_t b0 = byteAt(3 * g);
        const std::int32_t b1 = static_cast<std::int8_t>(byteAt(3 * g + 1));
        const std::int32_t b2 = static_cast<std::int8_t>(byteAt(3 * g + 2));
        // A byte of 0x80 or above in the second or third place counts as negative, e.g. 0xC3 as
        // -61. It subtracts from value and changes the bits taken for the earlier characters. The
        // mask keeps every index within 0 to 63.
        const std::int32_t value = b0 * 65536 + b1 * 256 + b2;
        for (std::size_t k = 0; k < 4; ++k) {
            out[4 * g + k] = Alphabet[static_cast<std::size_t>((value >> (18 - 6 * k)) & 63)];
        }
    }
    const std::size_t length = groups * 4;
    // Padding overwrites the characters produced from the zero bytes that byteAt supplies past the
    // end.
    if (bytes.size() % 3 == 2) {
        out[length - 1] = '=';
    } else if (bytes.size() % 3 == 1) {
        out[length - 2] = '=';
        out[length - 1] = '=';
    }
    out[length] = '\0';
    return true;
}

bool Base64Decode(std::string_view text, char* out, std::size_t outSize,
                  std::size_t* decodedLength) {
    const long size = DecodedSize(text);
    if (out == nullptr || size < 0 || static_cast<std::size_t>(size) + 1 > outSize) {
        SetEmpty(out, outSize);
        return false;
    }
    std::size_t written = 0;
    for (std::size_t g = 0; g < text.size(); g += 4) {
        std::uint32_t value = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            // A "=" counts as zero bits. The size limit in the next loop stops before writing the
            // bytes those bits would make.
            const int bits = text[g + k] == '=' ? 0 : CharValue(text[g + k]);
            value = (value << 6) | static_cast<std::uint32_t>(bits);
        }
        for (std::size_t k = 0; k < 3 && written < static_cast<std::size_t>(size); ++k) {
            out[written++] = static_cast<char>((value >> (16 - 8 * k)) & 0xFF);
        }
    }
    out[written] = '\0';
    if (decodedLength != nullptr) {
        *decodedLength = written;
    }
    return true;
}
