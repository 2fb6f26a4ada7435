/*
 * Checks the page input rules as tables of cases: which keys the address edit lets through, when
 * the password update is enabled, how an edited device name is cut to bytes, which texts count as
 * dotted quads and subnet masks, which names fit the device, and which timeout texts are accepted.
 * Each table runs its cases in a loop, and SCOPED_TRACE labels any failure with the key, name or
 * text that caused it.
 */
#include "config/PageRules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Only ASCII digits, the dot and key code 8 (backspace) pass. Other control codes, punctuation,
// letters and digits from other scripts or the full-width range are held back.
TEST(PageRules, IpEditPassesDigitsDotAndBackspaceOnly) {
    struct Case {
        char16_t key;
        bool passes;
    };
    const Case cases[] = {
        {u'0', true},  {u'5', true},  {u'9', true},    {u'.', true},    {8, true},
        {u'/', false}, {u':', false}, {u',', false},   {u' ', false},   {u'a', false},
        {u'A', false}, {u'-', false}, {0, false},      {7, false},      {9, false},
        {13, false},   {127, false},  {0x0660, false}, {0xFF10, false}, {u'\u00B7', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        EXPECT_EQ(IpEditKeyPasses(c.key), c.passes);
    }
}

// With the password shown, the retype edit is ignored. Otherwise the two texts must match exactly,
// code unit for code unit, so case, length and a trailing blank all count. Two empty texts still
// enable the update.
TEST(PageRules, PasswordUpdateNeedsEqualEditsUnlessShown) {
    struct Case {
        const char* name;
        bool show;
        std::u16string password;
        std::u16string retype;
        bool enabled;
    };
    const Case cases[] = {
        {"equal", false, u"secret", u"secret", true},
        {"both empty", false, u"", u"", true},
        {"retype differs", false, u"secret", u"secreT", false},
        {"case differs", false, u"Secret", u"secret", false},
        {"retype shorter", false, u"secret", u"secre", false},
        {"retype empty", false, u"secret", u"", false},
        {"trailing blank", false, u"secret", u"secret ", false},
        {"shown, retype differs", true, u"secret", u"other", true},
        {"shown, retype empty", true, u"secret", u"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PasswordUpdateEnabled(c.show, c.password, c.retype), c.enabled);
    }
}

// The name is converted to single-byte code page 1252 text and stops at the first NUL. It is then
// cut to 18 bytes. Accented Latin letters take one byte each, so "Kühlraum Étage 2 Nord" (21
// characters) ends after "2 N". A character with no 1252 byte becomes '?'.
TEST(PageRules, DeviceNameIsCutTo18AnsiBytesAtTheFirstNul) {
    struct Case {
        const char* name;
        std::u16string edit;
        std::string expected;
    };
    const Case cases[] = {
        {"short", u"Hall 3", "Hall 3"},
        {"empty", u"", ""},
        {"exactly 18", u"ABCDEFGHIJKLMNOPQR", "ABCDEFGHIJKLMNOPQR"},
        {"19 cut", u"ABCDEFGHIJKLMNOPQRS", "ABCDEFGHIJKLMNOPQR"},
        {"long cut", u"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQR"},
        {"accented letters are one byte each", u"K\u00FChlraum \u00C9tage 2 Nord",
         "K\xFChlraum \xC9tage 2 N"},
        {"euro sign in 1252", u"\u20AC", "\x80"},
        {"not in 1252", u"\u4E2D", "?"},
        {"NUL ends the name", std::u16string(u"ab\0cd", 5), "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DeviceNameFromEdit(c.edit), c.expected);
    }
}

// Each of four dot-separated parts must have one to three ASCII digits and a value of at most 255.
// Leading zeros are allowed within three digits ("010"), but "0010" is refused. Empty parts, a
// fifth part, blanks, signs, commas and full-width digits all fail.
TEST(PageRules, DottedQuadIsFourNumbersUpTo255) {
    struct Case {
        std::u16string text;
        bool valid;
    };
    const Case cases[] = {
        {u"10.77.1.20", true},      {u"0.0.0.0", true},
        {u"255.255.255.255", true}, {u"010.001.1.0", true},
        {u"999.1..1", false},       {u"10.77.1", false},
        {u"10.77.1.", false},       {u".10.77.1.1", false},
        {u"10.77.1.1.", false},     {u"10.77.1.1.5", false},
        {u"256.1.1.1", false},      {u"1.1.1.256", false},
        {u"1000.1.1.1", false},     {u"0010.1.1.1", false},
        {u"10..1.1", false},        {u"", false},
        {u"....", false},           {u"10.77.1.1 ", false},
        {u" 10.77.1.1", false},     {u"10.77.-1.1", false},
        {u"+10.77.1.1", false},     {u"10.77.1.a", false},
        {u"10,77,1,1", false},      {u"\uFF11.1.1.1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        EXPECT_EQ(IsDottedQuad(c.text), c.valid);
    }
}

// Addresses keep the first octet in the lowest byte.
constexpr std::uint32_t Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    // With the first octet in the low byte, Quad(255, 255, 255, 0) gives 0x00FFFFFF.
    return a | (b << 8) | (c << 16) | (d << 24);
}

// The ones must run unbroken from the first octet's top bit, in address order. Quad(255, 255, 255,
// 252) passes, but Quad(255, 255, 255, 1) fails because its last octet sets a low bit. All zeros
// and all ones both pass.
TEST(PageRules, SubnetMaskHasContiguousOnes) {
    struct Case {
        std::uint32_t mask;
        bool valid;
    };
    const Case cases[] = {
        {Quad(255, 255, 255, 0), true},   {Quad(255, 255, 0, 0), true},
        {Quad(255, 255, 255, 252), true}, {Quad(128, 0, 0, 0), true},
        {Quad(0, 0, 0, 0), true},         {Quad(255, 255, 255, 255), true},
        {Quad(255, 0, 255, 0), false},    {Quad(0, 255, 255, 255), false},
        {Quad(255, 255, 255, 1), false},  {Quad(255, 254, 255, 0), false},
        {Quad(0, 0, 0, 255), false},      {Quad(255, 255, 253, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(IsSubnetMask(c.mask), c.valid);
    }
}

// Unlike DeviceNameFromEdit, which cuts long text and writes '?', this refuses any text that the
// device could not store as it stands. It fails on more than 18 characters, any character outside
// code page 1252 (even a single one, or a surrogate pair), and an embedded NUL.
TEST(PageRules, DeviceNameFitsOnlyWhatTheDeviceStores) {
    struct Case {
        const char* name;
        std::u16string text;
        bool fits;
    };
    const Case cases[] = {
        {"plain", u"Boiler gw", true},
        {"empty", u"", true},
        {"exactly 18", u"ABCDEFGHIJKLMNOPQR", true},
        {"19 characters", u"ABCDEFGHIJKLMNOPQRS", false},
        {"Western European letters", u"K\u00FChlraum \u00C9tage", true},
        {"euro sign and dashes of 1252", u"\u20AC \u2013 \u0160", true},
        {"Cyrillic", u"\u041A\u043E\u0442\u0435\u043B", false},
        {"one Cyrillic letter among Latin", u"Boiler \u0411", false},
        {"Chinese", u"\u4E2D", false},
        {"surrogate pair", u"\U0001F600", false},
        {"NUL inside", std::u16string(u"ab\0cd", 5), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DeviceNameFits(c.text), c.fits);
    }
}

// Only plain ASCII digits with a value from 1 to 5000 are accepted, and leading zeros are allowed.
// Everything else gives -1. This includes 4294967297, which would become 1 if cut to 32 bits.
TEST(PageRules, ModbusTimeoutIsDigitsWithinTheGatewaysRange) {
    struct Case {
        std::u16string text;
        std::int32_t timeout;
    };
    const Case cases[] = {
        {u"1", 1},      {u"750", 750},  {u"5000", 5000},     {u"05000", 5000}, {u"0", -1},
        {u"5001", -1},  {u"99999", -1}, {u"", -1},           {u"-20", -1},     {u" 250", -1},
        {u"250ms", -1}, {u"fast", -1},  {u"4294967297", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        EXPECT_EQ(ModbusTimeoutFromEdit(c.text), c.timeout);
    }
}

} // namespace
