/*
 * Tests text helpers. TextToInt and AtolLow32 parse numbers by atol rules and keep the low 32
 * bits. IpToText and HexText format addresses and bytes, and FormatText applies printf-style
 * formatting. WideToUtf8 and Utf8ToWide convert between UTF-16 and UTF-8 within length limits.
 * Each test checks a table of inputs against exact outputs.
 */
#include "support/Atol.h"
#include "support/Func.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Parsing skips leading ASCII whitespace, takes one optional sign and stops at the first
// non-digit, so "0x10" and "- 5" both give 0. Only the low 32 bits stay: 2147483648 wraps to the
// minimum, and 4294967297, which is 2^32 + 1, gives 1. A no-break space and a fullwidth digit
// count as neither blank nor digit.
TEST(TextToInt, FollowsAtolRulesAndKeepsTheLow32Bits) {
    const struct {
        std::u16string text;
        std::int32_t value;
    } cases[] = {
        {u" 12ab", 12},
        {u"abc", 0},
        {u"", 0},
        {u"\t\n -42", -42},
        {u"+7", 7},
        {u"0x10", 0},
        {u"- 5", 0},
        {u"--5", 0},
        {u"2147483647", 2147483647},
        {u"-2147483648", -2147483647 - 1},
        {u"2147483648", -2147483647 - 1},
        {u"4294967297", 1},
        {u"99999999999999999999999999", static_cast<std::int32_t>(0xE3FFFFFFU)},
        {u"\u00A0 5", 0},
        {u"\uFF15", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        EXPECT_EQ(TextToInt(c.text), c.value);
    }
}

TEST(AtolLow32, AgreesWithTextToIntOnAnsiText) {
    EXPECT_EQ(AtolLow32(" 42"), 42);
    EXPECT_EQ(AtolLow32("12abc"), 12);
    EXPECT_EQ(AtolLow32("-1"), -1);
}

// The lowest byte becomes the first octet: 0x01024D0A gives 0x0A = 10 and 0x4D = 77, then 2 and 1.
TEST(IpToText, TakesTheFirstOctetFromTheLowestByte) {
    const struct {
        std::uint32_t address;
        const char* text;
    } cases[] = {
        {0x0100007FU, "127.0.0.1"},
        {0U, "0.0.0.0"},
        {0xFFFFFFFFU, "255.255.255.255"},
        {0x01024D0AU, "10.77.2.1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IpToText(c.address), c.text);
    }
}

// Each byte becomes two upper-case digits, with the separator only between pairs. One byte
// therefore yields no separator, and an empty span yields "".
TEST(HexText, WritesUpperCasePairsJoinedBySeparator) {
    const std::uint8_t mac[] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0xFE};
    const std::uint8_t one[] = {0x0F};
    EXPECT_EQ(HexText(mac, ":"), "00:1A:2B:3C:4D:FE");
    EXPECT_EQ(HexText(mac), "001A2B3C4DFE");
    EXPECT_EQ(HexText(one, ":"), "0F");
    EXPECT_EQ(HexText({}, ":"), "");
}

TEST(FormatText, FormatsTextsOfAnyLength) {
    EXPECT_EQ(FormatText("%s-%d-%04X", "SN", -3, 0xBEEFU), "SN--3-BEEF");
    const std::string longText(5000, 'q');
    // The 5000-character argument shows that a result longer than any small fixed buffer comes
    // back whole.
    EXPECT_EQ(FormatText("<%s>", longText.c_str()), "<" + longText + ">");
    EXPECT_EQ(FormatText("%s", ""), "");
}

// A result over 255 bytes becomes empty rather than cut. 85 euro signs of 3 bytes each make
// exactly 255, while 254 'a' plus a 2-byte 'ä' make 256. Any unpaired surrogate also gives empty
// text.
TEST(WideToUtf8, EncodesUpTo255Bytes) {
    const struct {
        const char* label;
        std::u16string wide;
        std::string utf8;
    } cases[] = {
        {"ascii", u"secret", "secret"},
        {"two bytes", u"\u00E4", "\xC3\xA4"},
        {"three bytes", u"\u20AC", "\xE2\x82\xAC"},
        {"surrogate pair", u"\U0001F600", "\xF0\x9F\x98\x80"},
        {"empty", u"", ""},
        {"exactly 255 bytes", std::u16string(255, u'a'), std::string(255, 'a')},
        {"256 bytes is too long", std::u16string(256, u'a'), ""},
        {"85 euro signs are 255 bytes", std::u16string(85, u'\u20AC'),
         [] {
             std::string s;
             for (int i = 0; i < 85; ++i) {
                 s += "\xE2\x82\xAC";
             }
             return s;
         }()},
        {"a character crossing 255 bytes", std::u16string(254, u'a') + u"\u00E4", ""},
        {"unpaired high surrogate", std::u16string(u"a") + char16_t(0xD83D) + u"b", ""},
        {"unpaired low surrogate", std::u16string(1, char16_t(0xDE00)), ""},
        {"high surrogate at the end", std::u16string(u"a") + char16_t(0xD83D), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(WideToUtf8(c.wide), c.utf8);
    }
}

// Each byte of an overlong, surrogate or out-of-range sequence gets its own replacement, so
// "\xC0\xAF" gives two. A truncated sequence gives one, as does a stray continuation byte.
TEST(Utf8ToWide, DecodesAndReplacesEachInvalidPartWithOneReplacementCharacter) {
    const std::u16string r(1, u'\uFFFD');
    const struct {
        const char* label;
        std::string utf8;
        std::u16string wide;
    } cases[] = {
        {"ascii", "abc", u"abc"},
        {"mixed", "\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80", u"\u00E4\u20AC\U0001F600"},
        {"stray continuation", "a\x80z", u"a" + r + u"z"},
        {"truncated three-byte at the end", "a\xE2\x82", u"a" + r},
        {"truncated three-byte in the middle", "\xE2\x82z", r + u"z"},
        {"overlong slash", "\xC0\xAF", r + r},
        {"overlong three-byte", "\xE0\x80\xAF", r + r + r},
        {"encoded surrogate", "\xED\xA0\x80", r + r + r},
        {"above U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
        {"invalid lead bytes", "\xFE\xFF", r + r},
        {"latin-1 text", "M\xFCller", u"M" + r + u"ller"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Utf8ToWide(c.utf8), c.wide);
    }
}

// Output stops at 1023 units, and a surrogate pair is kept only when both its units fit. 1021 + 2
// = 1023 fits, but 1022 + 2 = 1024 does not, so that pair is dropped whole.
TEST(Utf8ToWide, KeepsAtMost1023UnitsWithoutSplittingAPair) {
    EXPECT_EQ(Utf8ToWide(std::string(1023, 'a')), std::u16string(1023, u'a'));
    EXPECT_EQ(Utf8ToWide(std::string(3000, 'a')), std::u16string(1023, u'a'));
    // 1022 units, then a pair that would end at unit 1024: it is left out whole.
    const std::string pairAtTheEdge = std::string(1022, 'a') + "\xF0\x9F\x98\x80";
    EXPECT_EQ(Utf8ToWide(pairAtTheEdge), std::u16string(1022, u'a'));
    const std::string pairJustFits = std::string(1021, 'a') + "\xF0\x9F\x98\x80";
    EXPECT_EQ(Utf8ToWide(pairJustFits), std::u16string(1021, u'a') + u"\U0001F600");
}

// The text mixes one-, two- and three-byte characters, U+FFFF and a surrogate pair, and all must
// survive the round trip unchanged.
TEST(Utf8, RoundTripsEveryCharacterKind) {
    const std::u16string text = u"Passw\u00F6rd \u20AC \U0001F600 \uFFFF x";
    EXPECT_EQ(Utf8ToWide(WideToUtf8(text)), text);
}

} // namespace
