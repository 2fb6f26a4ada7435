/*
 * Tests the DRAV2 record. The parser splits a text of eight fields, separated by a two-byte
 * separator, into DRAV2_INFO; the tests also cover resetting the record, comparing identities, and
 * building an answer that the parser reads back. Join and ValidFields build the texts, and
 * ParseExact copies each text into a heap block of exactly its size, so an address checker catches
 * any read past it. Across the cases, an accepted text fills every text field and a refused one
 * leaves them all empty. The parser never writes Address, and a refusal leaves Mac as it was.
 */
#include "protocols/Drav2.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The separator is two raw bytes, not one character. Only the full pair splits fields, which the
// lone-half case relies on.
const std::string Sep = "\xC2\xAE";

// Puts the separator between fields only, never before the first field or after the last.
std::string Join(const std::vector<std::string>& fields) {
    std::string text;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        text += (i > 0 ? Sep : "") + fields[i];
    }
    return text;
}

// Field order is magic, extra, device kind, version, serial, MAC text, name and location, as
// AcceptsAllEightFields reads them back. The MAC is in lower case here so that the parser's
// upper-casing shows.
std::vector<std::string> ValidFields() {
    return {"DRAV2DA",           "x1",         "DRAV2-8DI", "1.04", "00123",
            "0a:1b:2c:3d:4e:5f", "Pump house", "Basement"};
}

// Parses exactly the bytes given, from a heap block of that size, so that the
// address checker sees any read beyond them.
bool ParseExact(DRAV2_INFO& record, const std::string& bytes) {
    // For an empty text this is new char[0], which still gives a valid pointer with zero readable
    // bytes.
    const std::unique_ptr<char[]> exact(new char[bytes.size()]);
    std::memcpy(exact.get(), bytes.data(), bytes.size());
    return ParseDrav2Info(record, exact.get(), bytes.size());
}

// Looks at the eight text fields only; Mac and Address are left out because a rejection and a
// reset keep them.
bool IsEmpty(const DRAV2_INFO& r) {
    return r.Magic.empty() && r.Extra.empty() && r.DeviceKind.empty() && r.Version.empty() &&
           r.SerialNumber.empty() && r.MacText.empty() && r.Name.empty() && r.Location.empty();
}

TEST(Drav2Parser, AcceptsAllEightFields) {
    DRAV2_INFO record;
    ASSERT_TRUE(ParseExact(record, Join(ValidFields())));
    EXPECT_EQ(record.Magic, "DRAV2DA");
    EXPECT_EQ(record.Extra, "x1");
    EXPECT_EQ(record.DeviceKind, "DRAV2-8DI");
    EXPECT_EQ(record.Version, "1.04");
    EXPECT_EQ(record.SerialNumber, "00123");
    // The parser upper-cases the MAC text and also decodes its six hex values into Mac.
    EXPECT_EQ(record.MacText, "0A:1B:2C:3D:4E:5F");
    EXPECT_EQ(record.Mac, (MacAddress{0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F}));
    EXPECT_EQ(record.Name, "Pump house");
    EXPECT_EQ(record.Location, "Basement");
}

TEST(Drav2Parser, AcceptanceRules) {
    struct Case {
        const char* name;
        std::string text;
        bool accepted;
        std::string location; // when accepted
    };
    // Replaces one field of the valid record, so each case breaks exactly one rule.
    auto with = [](std::size_t index, const std::string& value) {
        std::vector<std::string> fields = ValidFields();
        fields[index] = value;
        return Join(fields);
    };
    std::vector<std::string> seven = ValidFields();
    seven.pop_back();
    // The cases set these rules. Each text field holds at most 64 bytes, and a trailing separator
    // after seven fields gives an empty eighth field. The first NUL ends the text, so a NUL in the
    // name leaves too few fields. The magic must match exactly. The MAC needs six hex values, with
    // blanks allowed before each value.
    const Case cases[] = {
        {"seven fields", Join(seven), false, ""},
        {"seven fields and a trailing separator", Join(seven) + Sep, true, ""},
        {"empty text", "", false, ""},
        {"name of 64 bytes", with(6, std::string(64, 'n')), true, "Basement"},
        {"name of 65 bytes", with(6, std::string(65, 'n')), false, ""},
        {"location of 64 bytes", with(7, std::string(64, 'l')), true, std::string(64, 'l')},
        {"location of 65 bytes", with(7, std::string(65, 'l')), false, ""},
        {"magic of 65 bytes", with(0, std::string(65, 'm')), false, ""},
        {"magic in lower case", with(0, "drav2da"), false, ""},
        {"magic with a blank", with(0, "DRAV2DA "), false, ""},
        {"MAC of three values", with(5, "0a:1b:2c"), false, ""},
        {"MAC with a letter out of range", with(5, "0a:1b:2c:3d:4e:zz"), false, ""},
        {"MAC with blanks before values", with(5, " 1: 2: 3: 4: 5: 6"), true, "Basement"},
        {"bytes after the eighth separator are ignored",
         Join(ValidFields()) + Sep + "junk" + Sep + std::string(100, 'j'), true, "Basement"},
        {"text ends at its first NUL", Join(ValidFields()) + std::string(1, '\0') + "tail", true,
         "Basement"},
        {"NUL before the last field", with(6, std::string("Na\0me", 5)), false, ""},
        {"lone half of a separator is field text", with(7, "Base\xC2ment"), true, "Base\xC2ment"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DRAV2_INFO record;
        // The leftover Name shows that a refusal clears old text. The Address value must come
        // through every case unchanged.
        record.Name = "left over";
        record.Address = 0x0100000A;
        EXPECT_EQ(ParseExact(record, c.text), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(record.Location, c.location);
        } else {
            EXPECT_TRUE(IsEmpty(record));
        }
        EXPECT_EQ(record.Address, 0x0100000Au);
    }
}

// The receive buffer may hold more than the datagram; length decides.
TEST(Drav2Parser, ReadsNothingPastLength) {
    // Cutting the location short still gives eight fields, so the text is accepted and the last
    // field simply ends at the given length.
    const std::string full = Join(ValidFields());
    const std::string cut = full.substr(0, full.size() - 3); // "Basem"
    DRAV2_INFO record;
    ASSERT_TRUE(ParseExact(record, cut));
    EXPECT_EQ(record.Location, "Basem");
    // A null text of length zero is refused like any empty text.
    EXPECT_FALSE(ParseDrav2Info(record, nullptr, 0));
}

TEST(Drav2Parser, MacTextIsUpperCasedByWindows1252Rules) {
    std::vector<std::string> fields = ValidFields();
    // The MAC field has extra text, including bytes above 0x7F, after its six values. The six
    // values still decode, and the whole field is upper-cased: in the expected bytes, 0xE9 becomes
    // 0xC9, 0x9A becomes 0x8A and 0xFF becomes 0x9F.
    fields[5] = "aa:bb:cc:dd:ee:ff m\xE9\x9A\xFF";
    DRAV2_INFO record;
    ASSERT_TRUE(ParseExact(record, Join(fields)));
    EXPECT_EQ(record.MacText, "AA:BB:CC:DD:EE:FF M\xC9\x8A\x9F");
    EXPECT_EQ(record.Mac, (MacAddress{0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}));
}

// After a valid parse, a text of one field is refused. The texts are cleared, but Mac keeps the
// value from the earlier parse.
TEST(Drav2Parser, RejectionKeepsMacAndAddress) {
    DRAV2_INFO record;
    ASSERT_TRUE(ParseExact(record, Join(ValidFields())));
    record.Address = 0x0201A8C0;
    EXPECT_FALSE(ParseExact(record, "DRAV2DA"));
    EXPECT_TRUE(IsEmpty(record));
    EXPECT_EQ(record.Mac, (MacAddress{0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F}));
    EXPECT_EQ(record.Address, 0x0201A8C0u);
}

TEST(Drav2Info, ResetEmptiesTextsOnly) {
    DRAV2_INFO record;
    ASSERT_TRUE(ParseExact(record, Join(ValidFields())));
    record.Address = 7;
    ResetDrav2Info(record);
    EXPECT_TRUE(IsEmpty(record));
    EXPECT_EQ(record.Mac, (MacAddress{0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F}));
    EXPECT_EQ(record.Address, 7u);
}

// The candidate's magic is required, kind and serial are compared case-sensitively, and fields the
// entry leaves empty (Extra, Version) do not matter.
TEST(Drav2Info, Identity) {
    DRAV2_INFO entry;
    entry.Magic = "DRAV2DA";
    entry.DeviceKind = "DRAV2-8DI";
    entry.SerialNumber = "ab12";
    struct Case {
        const char* name;
        std::string magic, kind, serial;
        bool same;
    };
    const Case cases[] = {
        {"same kind and serial", "DRAV2DA", "DRAV2-8DI", "ab12", true},
        {"serial differs in case only", "DRAV2DA", "DRAV2-8DI", "AB12", false},
        {"other kind", "DRAV2DA", "DRAV2-4AO", "ab12", false},
        {"candidate without magic", "", "DRAV2-8DI", "ab12", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DRAV2_INFO candidate;
        candidate.Magic = c.magic;
        candidate.DeviceKind = c.kind;
        candidate.SerialNumber = c.serial;
        candidate.Mac = {1, 2, 3, 4, 5, 6}; // the MAC takes no part
        EXPECT_EQ(IsSameIoModule(candidate, entry), c.same);
    }
}

// The builder writes Mac as upper-case, colon-separated hex and never uses MacText. The datagram
// starts with "DRAV2DA", which is what Drav2Magic yields here.
TEST(Drav2Answer, BuildsWhatTheParserReadsBack) {
    DRAV2_INFO device;
    device.Magic = Drav2Magic;
    device.Extra = "e";
    device.DeviceKind = "DRAV2-8DI";
    device.Version = "2.1";
    device.SerialNumber = "42";
    device.Mac = {0x00, 0xA0, 0x1B, 0xFF, 0x10, 0x0C};
    device.MacText = "ignored";
    device.Name = "Io";
    device.Location = "Hall";
    std::string datagram;
    ASSERT_TRUE(BuildDrav2Answer(device, datagram));
    EXPECT_EQ(datagram,
              Join({"DRAV2DA", "e", "DRAV2-8DI", "2.1", "42", "00:A0:1B:FF:10:0C", "Io", "Hall"}));
    DRAV2_INFO parsed;
    ASSERT_TRUE(ParseExact(parsed, datagram));
    EXPECT_EQ(parsed.Mac, device.Mac);
    EXPECT_EQ(parsed.MacText, "00:A0:1B:FF:10:0C");
    EXPECT_EQ(parsed.Location, "Hall");
}

// Each location breaks a rule that the parser enforces. On refusal the output string must stay
// exactly as it was.
TEST(Drav2Answer, RefusesFieldsTheParserCouldNotReadBack) {
    struct Case {
        const char* name;
        std::string location;
    };
    const Case cases[] = {
        {"65 bytes", std::string(65, 'x')},
        {"separator inside", "a" + Sep + "b"},
        {"NUL inside", std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DRAV2_INFO device;
        device.Magic = Drav2Magic;
        device.Location = c.location;
        std::string datagram = "unchanged";
        EXPECT_FALSE(BuildDrav2Answer(device, datagram));
        EXPECT_EQ(datagram, "unchanged");
    }
}

} // namespace
