/*
 * Checks the MD5 and AES-128-CBC helpers against published known-answer vectors, and checks that
 * AES refuses inputs it cannot process. Key decodes hex into a zero-initialised AesKey and also
 * builds the IV, so an AesKey must convert to an AesBlock. Each table-driven loop puts its cases
 * under SCOPED_TRACE, so a failed assertion names the vector that failed.
 */
#include "TestBytes.h"
#include "protocols/Aes.h"
#include "protocols/Md5.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Copies the decoded bytes over a zeroed key, so a shorter string leaves the tail bytes zero.
// Every caller here passes exactly 32 hex digits, which fill the 16-byte key.
AesKey Key(const std::string& hex) {
    AesKey key{};
    const auto bytes = Hex(hex);
    std::copy(bytes.begin(), bytes.end(), key.begin());
    return key;
}

// The test suite of RFC 1321, appendix A.5.
TEST(Md5, Rfc1321Vectors) {
    struct Case {
        std::string message;
        std::string digest;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"1234567890123456789012345678901234567890123456789012345678901234567890123456789"
         "0",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // MD5 works on bytes, so the characters are copied as raw bytes. The empty message gives
        // an empty vector, which still has a digest.
        const std::vector<std::uint8_t> bytes(c.message.begin(), c.message.end());
        Md5Digest digest{};
        // On failure ASSERT_TRUE ends the whole test, so the remaining vectors are skipped.
        ASSERT_TRUE(Md5(bytes, digest));
        // ToVector turns the fixed digest array into a vector, so it compares directly with Hex's
        // output.
        EXPECT_EQ(ToVector(digest), Hex(c.digest));
    }
}

// FIPS-197 appendix C.1 (one block: CBC with a zero vector is the plain cipher)
// and NIST SP 800-38A F.2.1/F.2.2 (CBC-AES128).
TEST(Aes, KnownAnswerVectors) {
    struct Case {
        const char* name;
        std::string key;
        std::string iv;
        std::string plain;
        std::string cipher;
    };
    // Hex must skip the blanks between 16-byte blocks. The second case has four blocks (64 bytes),
    // so chaining from each block into the next is exercised, not just the first block.
    const Case cases[] = {
        {"FIPS-197 C.1", "000102030405060708090a0b0c0d0e0f", "00000000000000000000000000000000",
         "00112233445566778899aabbccddeeff", "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"SP 800-38A CBC-AES128", "2b7e151628aed2a6abf7158809cf4f3c",
         "000102030405060708090a0b0c0d0e0f",
         "6bc1bee22e409f96e93d7e117393172a ae2d8a571e03ac9c9eb76fac45af8e51"
         "30c81c46a35ce411e5fbc1191a0a52ef f69f2445df4f9b17ad2b417be66c3710",
         "7649abac8119b246cee98e9b12e9197d 5086cb9b507219ee95db113a917678b2"
         "73bed6b8e3c1743b7116e69e22229516 3ff1caa1681fac09120eca307586e1a7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AesKey key = Key(c.key);
        // The IV is built through Key because a key and a block are both 16 bytes.
        const AesBlock iv = Key(c.iv);
        const std::vector<std::uint8_t> plain = Hex(c.plain);
        const std::vector<std::uint8_t> cipher = Hex(c.cipher);

        // The output is sized exactly to the input, because the size-mismatch test below shows
        // that any other size is refused.
        std::vector<std::uint8_t> out(plain.size());
        ASSERT_TRUE(AesCbcEncrypt(key, iv, plain, out));
        EXPECT_EQ(out, cipher);
        // Decryption reuses out and overwrites the ciphertext that was just checked.
        ASSERT_TRUE(AesCbcDecrypt(key, iv, cipher, out));
        EXPECT_EQ(out, plain);

        // In place, as the router frame is sealed.
        std::vector<std::uint8_t> inPlace = plain;
        // Input and output are the same vector, so each plaintext block must be read before its
        // ciphertext is written over it.
        ASSERT_TRUE(AesCbcEncrypt(key, iv, inPlace, inPlace));
        EXPECT_EQ(inPlace, cipher);
    }
}

TEST(Aes, RefusesPartialBlocksAndMismatchedSizes) {
    const AesKey key{};
    const AesBlock iv{};
    struct Case {
        std::size_t in;
        std::size_t out;
    };
    // Each pair breaks one rule: 15 and 17 are not multiples of the 16-byte block, while 16 to 32
    // and 32 to 16 are whole blocks whose output size differs from the input size.
    const Case cases[] = {{15, 15}, {17, 17}, {16, 32}, {32, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in << " -> " << c.out);
        // The input bytes are nonzero and the output starts at zero.
        const std::vector<std::uint8_t> input(c.in, 1);
        std::vector<std::uint8_t> output(c.out, 0);
        EXPECT_FALSE(AesCbcEncrypt(key, iv, input, output));
        EXPECT_FALSE(AesCbcDecrypt(key, iv, input, output));
    }
}

} // namespace
