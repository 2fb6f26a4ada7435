/*
 * Checks CsvRecord, which turns a list of fields into one CRLF-terminated record, against the test
 * reader ReadCsv. Round trips parse two copies of each record back to back, so a record with wrong
 * quoting or a wrong terminator would merge with or split from its neighbour. Line tests fix the
 * exact output text, and the refusal tests make sure the reader itself rejects malformed input
 * instead of accepting it.
 */
#include "report/Csv.h"

#include "CsvReader.h"

#include <gtest/gtest.h>

namespace {

using Fields = std::vector<std::string>;

struct RoundTripCase {
    const char* Label;
    Fields Values;
};

class CsvRoundTripTest : public testing::TestWithParam<RoundTripCase> {};

TEST_P(CsvRoundTripTest, ReaderGetsTheFieldsBack) {
    const Fields& values = GetParam().Values;
    const std::string record = CsvRecord(values);
    // The reader gets two records in a row: an unquoted line break or a missing terminator would
    // change the record count from two.
    const auto read = ReadCsv(record + CsvRecord(values));
    ASSERT_TRUE(read.has_value()) << record;
    ASSERT_EQ(read->size(), 2U) << "one record each, whatever the fields hold";
    EXPECT_EQ((*read)[0], values);
    EXPECT_EQ((*read)[1], values);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, CsvRoundTripTest,
    testing::Values(RoundTripCase{"plain", {"gateway", "Hall 2", "10.0.0.9"}},
                    RoundTripCase{"comma", {"a,b", ",", "c"}},
                    RoundTripCase{"quotes", {"say \"hi\"", "\"", "\"\""}},
                    RoundTripCase{"line breaks", {"one\r\ntwo", "three\nfour", "five\rsix"}},
                    RoundTripCase{"empty fields", {"", "x", ""}},
                    RoundTripCase{"one empty field", {""}},
                    RoundTripCase{"UTF-8",
                                  {"Halle \u00e4\u20ac", "\u0420\u043e\u0443\u0442\u0435\u0440"}},
                    RoundTripCase{"spaces kept", {" lead", "trail ", " "}},
                    RoundTripCase{"everything", {"\"a\",\r\nb\u00fc"}}),
    [](const auto& paramInfo) {
        // Test parameter names may hold only letters, digits and underscores, so every other
        // character becomes '_'.
        std::string name = paramInfo.param.Label;
        for (char& c : name) {
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

struct LineCase {
    Fields Values;
    const char* Line;
};

class CsvLineTest : public testing::TestWithParam<LineCase> {};

// Fields without a comma, quote or line break go out bare, so spreadsheets and
// scripts that split at commas read them too.
TEST_P(CsvLineTest, QuotesOnlyWhereNeeded) {
    EXPECT_EQ(CsvRecord(GetParam().Values), GetParam().Line);
}

// Quotes inside a field are doubled, and two empty fields make just a comma before the CRLF.
INSTANTIATE_TEST_SUITE_P(Fields, CsvLineTest,
                         testing::Values(LineCase{{"a", "b c"}, "a,b c\r\n"},
                                         LineCase{{"a,b"}, "\"a,b\"\r\n"},
                                         LineCase{{"x\"y"}, "\"x\"\"y\"\r\n"},
                                         LineCase{{"", ""}, ",\r\n"}));

// The reader the other tests trust must refuse what RFC 4180 does not allow.
class CsvReaderRefusesTest : public testing::TestWithParam<const char*> {};

TEST_P(CsvReaderRefusesTest, BrokenText) {
    EXPECT_FALSE(ReadCsv(GetParam()).has_value()) << GetParam();
}

// In order, these are: a quote inside a bare field, text after a closing quote, a bare LF, a
// missing final CRLF, an unclosed quote, and a bare CR.
INSTANTIATE_TEST_SUITE_P(Text, CsvReaderRefusesTest,
                         testing::Values("a\"b\r\n", "\"a\"x\r\n", "a\nb\r\n", "a,b", "\"open\r\n",
                                         "a\rb\r\n"));

} // namespace
