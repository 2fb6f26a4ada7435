/*
 * Tests the address helpers. TextToAddress turns dotted text into the program's 32-bit value,
 * AddressToText writes the value back, SameAddress compares two values, and MacToText formats six
 * bytes. The cases pin down how malformed text is read and that text and value survive a round
 * trip.
 */
#include "search/Ipadr.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace {

// The program's address value of a.b.c.d: first octet in the lowest byte.
constexpr std::uint32_t Address(std::uint32_t a, std::uint32_t b, std::uint32_t c,
                                std::uint32_t d) {
    return a | (b << 8) | (c << 16) | (d << 24);
}

TEST(IpadrTest, TextToAddressReadsEachPartAsAtolCutToEightBits) {
    struct Case {
        const char* text;
        std::uint32_t expected;
    };
    // 300 keeps its low eight bits, 300 - 256 = 44, and 4294967306 = 2^32 + 10 becomes 10. Missing
    // or empty parts read 0, parts past the fourth are ignored, "-1" becomes 255, and text after a
    // number's digits is skipped.
    const Case cases[] = {
        {"192.168.1.20", Address(192, 168, 1, 20)},
        {"10.1.2", Address(10, 1, 2, 0)},
        {"300.1.1.1", Address(44, 1, 1, 1)},
        {"no digits", Address(0, 0, 0, 0)},
        {"", Address(0, 0, 0, 0)},
        {"1.2.3.4.5", Address(1, 2, 3, 4)},
        {"1..3.4", Address(1, 0, 3, 4)},
        {" 7.-1.+3.9x", Address(7, 255, 3, 9)},
        {"10.0.0.1 trailing", Address(10, 0, 0, 1)},
        {"255.255.255.255", Address(255, 255, 255, 255)},
        {"4294967306.1.1.1", Address(10, 1, 1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextToAddress(std::string(c.text)), c.expected);
    }
}

TEST(IpadrTest, WideTextToAddressConvertsToAnsiFirst) {
    struct Case {
        std::u16string text;
        std::uint32_t expected;
    };
    // A non-ASCII character yields no digits, so its part reads 0. This holds for the accented
    // letter and for the part starting with an Arabic-Indic digit.
    const Case cases[] = {
        {u"10.77.1.2", Address(10, 77, 1, 2)},
        {u"10.\u00e9.1.2", Address(10, 0, 1, 2)},
        {u"\u0661.2.3.4", Address(0, 2, 3, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.expected));
        EXPECT_EQ(TextToAddress(c.text), c.expected);
    }
}

TEST(IpadrTest, AddressToTextWritesTheBytesInOrder) {
    struct Case {
        std::uint32_t address;
        const char* expected;
    };
    const Case cases[] = {
        {Address(0xC0, 0xA8, 0x01, 0x14), "192.168.1.20"},
        {0, "0.0.0.0"},
        {0xFFFFFFFFU, "255.255.255.255"},
        {Address(127, 0, 0, 1), "127.0.0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(AddressToText(c.address), c.expected);
        // Round trip: the written text parses back to the same value.
        EXPECT_EQ(TextToAddress(AddressToText(c.address)), c.address);
    }
}

TEST(IpadrTest, SameAddressComparesTheWholeValue) {
    EXPECT_TRUE(SameAddress(Address(10, 0, 0, 1), Address(10, 0, 0, 1)));
    // The same octets in reverse order are a different value.
    EXPECT_FALSE(SameAddress(Address(10, 0, 0, 1), Address(1, 0, 0, 10)));
    EXPECT_FALSE(SameAddress(Address(10, 0, 0, 1), Address(10, 0, 0, 2)));
}

TEST(IpadrTest, MacToTextIsUpperCaseHexPairsJoinedByColons) {
    struct Case {
        std::array<std::uint8_t, 6> mac;
        const char* expected;
    };
    // Lower-case input still prints in upper case, and single digits are padded to two.
    const Case cases[] = {
        {{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}, "00:1A:2B:3C:4D:5E"},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "FF:FF:FF:FF:FF:FF"},
        {{0x0a, 0xb0, 0x01, 0x10, 0x9f, 0xf9}, "0A:B0:01:10:9F:F9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(MacToText(c.mac), c.expected);
    }
}

} // namespace
