#include "protocols/Base64.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

namespace {

TEST(Base64Encode, KnownTexts) {
    struct Case {
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {
        {"", ""},
        {"a", "YQ=="},
        {"ab", "YWI="},
        {"abc", "YWJj"},
        {"1:", "MTo="},
        {"1:abc", "MTphYmM="},
        {"\x41\xC3\xA9", "QMKp"},                 // standard base64 would give QcOp
        {std::string("\x00\x80\x00", 3), "/4AA"}, // a signed second byte borrows from the first
        {std::string("\x01\x00\xFF", 3), "AP//"}, // a signed third byte borrows from the second
        {"\xFF\x7F\x7F", "/39/"},                 // bytes below 0x80 follow the standard
        {"\xC3\x41\x41", "w0FB"},                 // the first byte of a group is unsigned
        {"1:\xC3\xA4", "MTnDpA=="},               // standard base64 would give MTrDpA==
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::array<char, 128> out{};
        out.fill('#');
        EXPECT_TRUE(Base64Encode(c.bytes, out.data(), out.size()));
        EXPECT_EQ(std::string(out.data()), c.text);
    }
}

TEST(Base64Encode, OutputMustBeSmallerThanTheBuffer) {
    struct Case {
        std::size_t inputSize;
        std::size_t bufferSize;
        bool fits;
    };
    const Case cases[] = {
        {3, 5, true},     {3, 4, false}, {93, 125, true}, {93, 124, false},
        {94, 128, false}, {0, 1, true},  {0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.inputSize << " bytes into " << c.bufferSize);
        std::array<char, 200> out{};
        out.fill('#');
        EXPECT_EQ(Base64Encode(std::string(c.inputSize, 'x'), out.data(), c.bufferSize), c.fits);
        if (!c.fits && c.bufferSize > 0) {
            EXPECT_EQ(out[0], '\0');
        }
        // Nothing is written past the buffer.
        EXPECT_EQ(out[c.bufferSize], '#');
    }
}

TEST(Base64Decode, KnownTexts) {
    struct Case {
        std::string text;
        std::string bytes;
    };
    const Case cases[] = {
        {"", ""},
        {"YQ==", "a"},
        {"YWI=", "ab"},
        {"YWJj", "abc"},
        {"MTphYmM=", "1:abc"},
        {"QMKp", "\x40\xC2\xA9"}, // the quirky encoding of 41 C3 A9 does not come back
        {"QcOp", "\x41\xC3\xA9"},
        {"AP+A", std::string("\x00\xFF\x80", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::array<char, 128> out{};
        out.fill('#');
        std::size_t length = 999;
        EXPECT_TRUE(Base64Decode(c.text, out.data(), out.size(), &length));
        EXPECT_EQ(length, c.bytes.size());
        EXPECT_EQ(std::string(out.data(), length), c.bytes);
        EXPECT_EQ(out[length], '\0');
    }
}

// Below 0x80 the devices' encoding is the standard one, so texts come back.
TEST(Base64, SevenBitTextsRoundTrip) {
    std::mt19937 random(1321);
    for (std::size_t size = 0; size <= 93; ++size) {
        SCOPED_TRACE(size);
        std::string bytes(size, '\0');
        for (char& c : bytes) {
            c = static_cast<char>(random() % 0x80);
        }
        std::array<char, 128> text{};
        ASSERT_TRUE(Base64Encode(bytes, text.data(), text.size()));
        EXPECT_EQ(std::string(text.data()).size(), (size + 2) / 3 * 4);
        std::array<char, 128> decoded{};
        std::size_t length = 0;
        ASSERT_TRUE(Base64Decode(text.data(), decoded.data(), decoded.size(), &length));
        EXPECT_EQ(std::string(decoded.data(), length), bytes);
    }
}

TEST(Base64Decode, RefusesWhatIsNotBase64) {
    const std::string cases[] = {
        "YWJjZ",    // length 5
        "YWI",      // length 3
        "YW*j",     // outside the alphabet
        "YW j",     // blank
        "YWJ\n",    // line break
        "YW=j",     // "=" before the last two places
        "YW=jYWJj", // "=" in an earlier group
        "YWJj=YWI", // "=" in an earlier group
        "YWI=YWJj", // padding in the middle
        "Y===",     // three "="
        "====",     // only padding
        "YW=a",     // "=" followed by a letter
        std::string("YW\0j", 4),
        "\xC3\xA4YWJ", // 8-bit bytes
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        std::array<char, 128> out{};
        out.fill('#');
        EXPECT_FALSE(Base64Decode(text, out.data(), out.size()));
        EXPECT_EQ(out[0], '\0');
    }
}

TEST(Base64Decode, DecodedBytesAndNulMustFit) {
    struct Case {
        std::string text;
        std::size_t bufferSize;
        bool fits;
    };
    const Case cases[] = {
        {"YWJj", 4, true}, {"YWJj", 3, false}, {"YWI=", 3, true}, {"YWI=", 2, false},
        {"YQ==", 2, true}, {"", 1, true},      {"", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " into " << c.bufferSize);
        std::array<char, 16> out{};
        out.fill('#');
        EXPECT_EQ(Base64Decode(c.text, out.data(), c.bufferSize), c.fits);
        EXPECT_EQ(out[c.bufferSize], '#');
    }
}

} // namespace
