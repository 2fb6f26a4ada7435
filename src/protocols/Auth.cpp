/*
 * Turns a typed password into its stored base64 form and back, and derives and applies the
 * per-command AES key for router commands. SealRouterCommand draws a random challenge, gets the
 * key (MD5 of the password text and the challenge) through DeriveCommandKey, and encrypts the
 * sealed region into a scratch array. It writes the challenge and ciphertext into the frame only
 * after every step succeeded.
 */
#include "protocols/Auth.h"

#include "protocols/Base64.h"
#include "protocols/Md5.h"
#include "support/Func.h"
#include "support/Log.h"

#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

namespace F = RouterFrameLayout;

// What the log shows in place of a secret: the lines keep their shape, but the
// log file is handed around and must never carry a password or a key.
constexpr const char* Masked = "********";

// Characters with codes 0 to 32 are trimmed from both ends of a password.
bool IsTrimmed(char16_t c) {
    return c <= 32;
}

std::string HexBytes(std::span<const std::uint8_t> bytes) {
    std::string text;
    for (std::uint8_t byte : bytes) {
        text += FormatText("%02X ", byte);
    }
    return text;
}

} // namespace

std::string EncodePassword(const std::u16string& password) {
    auto first = std::find_if_not(password.begin(), password.end(), IsTrimmed);
    auto last = std::find_if_not(password.rbegin(), password.rend(), IsTrimmed).base();
    // For an all-blank password the two searches cross, with first at end() and last at begin().
    // Both are then set to end(), so only "1:" is encoded.
    if (first >= last) {
        first = last = password.end();
    }
    const std::string utf8 = WideToUtf8(u"1:" + std::u16string(first, last));
    // Because "1:" is never empty, an empty conversion result can only mean the conversion failed.
    if (utf8.empty()) {
        return {};
    }
    // The devices read the UTF-8 text as a C string: it ends at its first NUL.
    const std::string text = utf8.substr(0, utf8.find('\0'));
    std::array<char, PasswordBufferSize> buffer{};
    if (!Base64Encode(text, buffer.data(), buffer.size())) {
        return {};
    }
    return buffer.data();
}

std::string DecodePassword(std::string_view passwordText) {
    std::array<char, PasswordBufferSize> buffer{};
    if (!Base64Decode(passwordText, buffer.data(), buffer.size())) {
        return {};
    }
    // Read as a C string, the result stops at the first NUL among the decoded bytes.
    return buffer.data();
}

bool CommandKey(std::string_view passwordText, const RouterChallenge& challenge, AesKey& key) {
    // substr clamps the count, so a text shorter than 96 bytes is used whole.
    const std::string_view keyText = passwordText.substr(0, PasswordKeyBytes);
    std::vector<std::uint8_t> material(keyText.begin(), keyText.end());
    material.insert(material.end(), challenge.begin(), challenge.end());
    Md5Digest digest{};
    if (!Md5(material, digest)) {
        return false;
    }
    key = digest;
    return true;
}

bool DeriveCommandKey(std::string_view passwordText, const RouterChallenge& challenge,
                      AesKey& key) {
    LogPrint("password>%s", 0, Masked);
    LogPrint("Rnd:%s", 0, HexBytes(challenge).c_str());
    return CommandKey(passwordText, challenge, key);
}

bool SealRouterCommand(RouterCommandFrame& frame, std::string_view passwordText) {
    RouterChallenge challenge{};
    if (RAND_bytes(challenge.data(), static_cast<int>(challenge.size())) != 1) {
        return false;
    }
    AesKey key{};
    if (!DeriveCommandKey(passwordText, challenge, key)) {
        return false;
    }
    LogPrint("Key:%s", 0, Masked);
    // sealed is a view into frame.Bytes. It is encrypted into cipher first, and the ciphertext is
    // copied back only once the challenge and the key also succeeded, so a failure leaves the
    // frame as it was.
    const auto sealed = std::span(frame.Bytes).subspan(F::Sealed.Offset, F::Sealed.Size);
    std::array<std::uint8_t, F::Sealed.Size> cipher{};
    if (!AesCbcEncrypt(key, RouterCommandIv, sealed, cipher)) {
        return false;
    }
    std::copy(challenge.begin(), challenge.end(), frame.Bytes.begin() + F::Challenge.Offset);
    std::copy(cipher.begin(), cipher.end(), sealed.begin());
    return true;
}
