/*
 * Computes an MD5 digest with OpenSSL's one-shot EVP call and writes digest only when the call
 * succeeds and yields 16 bytes.
 */
#include "protocols/Md5.h"

#include <openssl/evp.h>

bool Md5(std::span<const std::uint8_t> bytes, Md5Digest& digest) {
    Md5Digest result{};
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), result.data(), &size, EVP_md5(), nullptr) != 1 ||
        size != result.size()) {
        return false;
    }
    digest = result;
    return true;
}
