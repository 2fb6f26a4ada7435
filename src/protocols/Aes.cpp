/*
 * Implements AES-128-CBC without padding over the OpenSSL EVP interface. Both public functions
 * pass their direction to one helper, which builds a new cipher context for each call, runs the
 * whole input through it in one update and checks that finalising adds no bytes. Nothing is kept
 * between calls.
 */
#include "protocols/Aes.h"

#include <openssl/evp.h>

#include <limits>
#include <memory>

namespace {

// Deleter for the context's unique_ptr, so every early return in Run frees the context.
struct ContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

// One chain from iv over whole blocks, in a context of its own so that callers
// on different threads never share cipher state.
bool Run(bool encrypt, const AesKey& key, const AesBlock& iv, std::span<const std::uint8_t> input,
         std::span<std::uint8_t> output) {
    // The int bound exists because EVP_CipherUpdate takes its length as an int. The whole-block
    // check means the final step never needs padding.
    if (input.size() != output.size() || input.size() % AesBlockSize != 0 ||
        input.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return false;
    }
    std::unique_ptr<EVP_CIPHER_CTX, ContextFree> context(EVP_CIPHER_CTX_new());
    // Padding is switched off after init. With it on, encryption would add a block and decryption
    // would strip one, so the output size would no longer match the input.
    if (!context ||
        EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key.data(), iv.data(),
                          encrypt ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1) {
        return false;
    }
    int written = 0;
    if (EVP_CipherUpdate(context.get(), output.data(), &written, input.data(),
                         static_cast<int>(input.size())) != 1 ||
        static_cast<std::size_t>(written) != input.size()) {
        return false;
    }
    int tail = 0;
    // With padding off and whole blocks in, finalising must produce nothing; any leftover byte
    // counts as failure.
    return EVP_CipherFinal_ex(context.get(), output.data() + written, &tail) == 1 && tail == 0;
}

} // namespace

bool AesCbcEncrypt(const AesKey& key, const AesBlock& iv, std::span<const std::uint8_t> input,
                   std::span<std::uint8_t> output) {
    return Run(true, key, iv, input, output);
}

bool AesCbcDecrypt(const AesKey& key, const AesBlock& iv, std::span<const std::uint8_t> input,
                   std::span<std::uint8_t> output) {
    return Run(false, key, iv, input, output);
}
