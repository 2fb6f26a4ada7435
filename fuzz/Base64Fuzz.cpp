// Base64 texts and stored passwords from device answers and settings files: decoding
// stays inside its buffer, says false with an empty text when it refuses, and what it
// decodes encodes to a text that decodes back to the same bytes.
#include "FuzzCheck.h"
#include "protocols/Auth.h"
#include "protocols/Base64.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

namespace {

// Below 0x80 the devices' encoding is standard base64, so decoding undoes it.
bool Plain(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // The first byte is the output buffer's size, so that short buffers are tried too;
    // the buffer is exactly that long, so that ASan sees any write beyond it.
    const std::size_t outSize = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto out = std::make_unique<char[]>(std::max<std::size_t>(outSize, 1));
    std::size_t decodedLength = 12345;
    if (Base64Decode(text, out.get(), outSize, &decodedLength)) {
        Require(decodedLength < outSize && out[decodedLength] == '\0',
                "the decoded bytes and their NUL fit the buffer");
        const std::string decoded(out.get(), decodedLength);
        if (Plain(decoded)) {
            std::string encoded(4 * (decoded.size() / 3 + 1) + 1, '\0');
            Require(Base64Encode(decoded, encoded.data(), encoded.size()),
                    "decoded bytes encode again");
            encoded.resize(encoded.find('\0'));
            std::string again(decoded.size() + 1, '\0');
            std::size_t againLength = 0;
            Require(Base64Decode(encoded, again.data(), again.size(), &againLength) &&
                        std::string_view(again.data(), againLength) == decoded,
                    "encoding and decoding give the bytes back");
        }
    } else if (outSize > 0) {
        Require(out[0] == '\0', "a refused text leaves the empty text");
    }

    const std::string password = DecodePassword(text);
    Require(password.size() < PasswordBufferSize, "a password fits its buffer");
    Require(password.find('\0') == std::string::npos, "a password ends at its first NUL");
    return 0;
}
