/*
 * Checks the code page 1252 conversions against UTF-16 and UTF-8. It covers round trips for chosen
 * bytes and for all 256, and one question mark for each character the page cannot hold. It also
 * checks upper casing within the page. Each table row names itself through SCOPED_TRACE, so a
 * failure points at its case.
 */
#include "support/Ansi.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One byte string and the UTF-16 text it must convert to and back from.
struct AnsiCase {
    const char* label;
    std::string ansi;
    std::u16string wide;
};

// Byte-for-character pairs that round-trip both ways.
const AnsiCase kRoundTrips[] = {
    {"ascii", "Zelmo 1.0", u"Zelmo 1.0"},
    {"euro", "\x80", u"\u20AC"},
    {"quotes and dashes", "\x93\x94\x96\x97", u"\u201C\u201D\u2013\u2014"},
    {"s and z caron, oe, Y diaeresis", "\x8A\x9A\x8E\x9E\x8C\x9C\x9F",
     u"\u0160\u0161\u017D\u017E\u0152\u0153\u0178"},
    {"trade mark and ellipsis", "\x99\x85", u"\u2122\u2026"},
    {"latin-1 half", "\xA0\xC4\xD6\xDC\xDF\xE4\xF6\xFC\xFF", u"\u00A0ÄÖÜßäöüÿ"},
    {"bytes 1252 leaves undefined", "\x81\x8D\x8F\x90\x9D", u"\u0081\u008D\u008F\u0090\u009D"},
    {"zero byte kept", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
};

TEST(Ansi, ConvertsBothWays) {
    // Every row is checked in both directions, so the two conversions must be exact inverses for
    // these bytes.
    for (const auto& c : kRoundTrips) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(AnsiToWide(c.ansi), c.wide);
        EXPECT_EQ(WideToAnsi(c.wide), c.ansi);
    }
}

TEST(Ansi, ConvertsToUtf8) {
    const struct {
        const char* label;
        std::string ansi;
        std::string utf8;
    } cases[] = {
        {"ascii", "Zelmo 1.0", "Zelmo 1.0"},
        {"latin-1 half", "\xC4\xF6\xFF", "\xC3\x84\xC3\xB6\xC3\xBF"},
        {"euro and trade mark", "\x80\x99", "\xE2\x82\xAC\xE2\x84\xA2"},
        {"byte 1252 leaves undefined", "\x81", "\xC2\x81"},
        {"empty", "", ""},
    };
    // Bytes below 0x80 stay single bytes, and the others become the two- or three-byte UTF-8
    // sequences listed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(AnsiToUtf8(c.ansi), c.utf8);
    }
}

// Covers every byte value, including 0 and the ones the page leaves undefined.
TEST(Ansi, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    for (int byte = 0; byte < 256; ++byte) {
        all.push_back(static_cast<char>(byte));
    }
    const std::u16string wide = AnsiToWide(all);
    // An equal length shows each byte became exactly one UTF-16 unit.
    EXPECT_EQ(wide.size(), all.size());
    EXPECT_EQ(WideToAnsi(wide), all);
}

// Each character without a byte becomes one question mark. A valid surrogate pair counts as one
// character, and a lone surrogate, high or low and even at the end, also becomes one. U+0080 has
// no byte of its own, because its byte decodes to another character.
TEST(Ansi, UnmappableCharactersBecomeOneQuestionMarkEach) {
    const struct {
        const char* label;
        std::u16string wide;
        std::string ansi;
    } cases[] = {
        {"cyrillic", u"\u0416x", "?x"},
        {"C1 control with a 1252 character", u"\u0080", "?"},
        {"surrogate pair is one character", u"a\U0001F600b", "a?b"},
        {"lone high surrogate", std::u16string(u"a") + char16_t(0xD800) + u"b", "a?b"},
        {"lone low surrogate", std::u16string(1, char16_t(0xDC00)), "?"},
        {"high surrogate at the end", std::u16string(1, char16_t(0xDBFF)), "?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(WideToAnsi(c.wide), c.ansi);
    }
}

// Only letters with an upper-case partner in the page change. Bytes already upper case,
// punctuation and letters without a partner stay as they are.
TEST(Ansi, UpperCaseFollowsCodePage1252) {
    const struct {
        const char* label;
        std::string lower;
        std::string upper;
    } cases[] = {
        {"ascii letters", "abc xyz 09 ABC", "ABC XYZ 09 ABC"},
        {"accented", "\xE0\xE9\xF6\xFE", "\xC0\xC9\xD6\xDE"},
        {"division sign stays", "\xF7", "\xF7"},
        {"sharp s and micro have no upper case", "\xDF\xB5", "\xDF\xB5"},
        {"caron letters and oe", "\x9A\x9C\x9E", "\x8A\x8C\x8E"},
        {"y diaeresis", "\xFF", "\x9F"},
        {"upper case stays", "\xC0\x8A\x9F", "\xC0\x8A\x9F"},
        {"punctuation stays", "[]{}@`", "[]{}@`"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(AnsiUpperCase(c.lower), c.upper);
    }
}

} // namespace
