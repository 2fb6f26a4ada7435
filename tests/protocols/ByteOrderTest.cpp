/*
 * Tests LeReader and LeWriter, cursors over a byte span that read and write unsigned integers low
 * byte first. A read or write that would pass the end does nothing and clears Ok, and every later
 * call then fails too, even one that would fit.
 */
#include "protocols/ByteOrder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

TEST(LeReader, ReadsLittleEndianInOrder) {
    const std::array<std::uint8_t, 9> bytes = {0x01, 0x34, 0x12, 0x78, 0x56,
                                               0x34, 0x12, 0xAA, 0xBB};
    // Reads advance by 1 + 2 + 4 + 2 bytes, using up all nine, so Remaining ends at zero.
    LeReader reader(bytes);
    EXPECT_EQ(reader.U8(), 0x01);
    EXPECT_EQ(reader.U16(), 0x1234);
    EXPECT_EQ(reader.U32(), 0x12345678u);
    const auto rest = reader.Bytes(2);
    ASSERT_EQ(rest.size(), 2u);
    EXPECT_EQ(rest[0], 0xAA);
    EXPECT_EQ(rest[1], 0xBB);
    EXPECT_TRUE(reader.Ok());
    EXPECT_EQ(reader.Remaining(), 0u);
}

TEST(LeReader, ReadPastEndFailsForGoodAndReadsNothing) {
    struct Case {
        const char* name;
        std::size_t size;
        // Performs the read; true when it returned zero or an empty view.
        std::function<bool(LeReader&)> readGivesNothing;
    };
    const Case cases[] = {
        {"U8 of nothing", 0, [](LeReader& r) { return r.U8() == 0; }},
        {"U16 of one byte", 1, [](LeReader& r) { return r.U16() == 0; }},
        {"U32 of three bytes", 3, [](LeReader& r) { return r.U32() == 0; }},
        {"Bytes(6) of five", 5, [](LeReader& r) { return r.Bytes(6).empty(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> bytes(c.size, 0xFF);
        LeReader reader(bytes);
        EXPECT_TRUE(c.readGivesNothing(reader));
        EXPECT_FALSE(reader.Ok());
        // Position stays at 0 after the failure, yet Remaining reports 0, so a failed reader looks
        // empty.
        EXPECT_EQ(reader.Position(), 0u);
        EXPECT_EQ(reader.Remaining(), 0u);
        // Sticky: even a read that would fit now fails.
        if (c.size > 0) {
            EXPECT_EQ(reader.U8(), 0);
            EXPECT_FALSE(reader.Ok());
        }
    }
}

TEST(LeReader, StartBeyondTheEndIsAFailedReader) {
    const std::array<std::uint8_t, 2> bytes = {1, 2};
    // Start 3 lies past a two-byte span, so the reader fails from the outset.
    LeReader reader(bytes, 3);
    EXPECT_FALSE(reader.Ok());
    EXPECT_EQ(reader.U8(), 0);
}

TEST(LeWriter, WritesLittleEndianAtPosition) {
    std::array<std::uint8_t, 12> bytes{};
    // Writing starts at offset 1, so byte 0 stays zero; U16 0x1234 lands as 34 12.
    LeWriter writer(bytes, 1);
    writer.U8(0x01);
    writer.U16(0x1234);
    writer.U32(0x12345678);
    const std::array<std::uint8_t, 2> tail = {0xAA, 0xBB};
    writer.Bytes(tail);
    writer.Fill(0xEE, 2);
    EXPECT_TRUE(writer.Ok());
    const std::array<std::uint8_t, 12> expected = {0x00, 0x01, 0x34, 0x12, 0x78, 0x56,
                                                   0x34, 0x12, 0xAA, 0xBB, 0xEE, 0xEE};
    EXPECT_EQ(bytes, expected);
}

TEST(LeWriter, WritePastEndWritesNothing) {
    std::array<std::uint8_t, 3> bytes = {9, 9, 9};
    LeWriter writer(bytes, 1);
    // Only two bytes remain after offset 1, so the four-byte write fails whole, and the U8 after
    // it writes nothing either.
    writer.U32(0x11223344);
    EXPECT_FALSE(writer.Ok());
    writer.U8(0x55);
    EXPECT_FALSE(writer.Ok());
    const std::array<std::uint8_t, 3> unchanged = {9, 9, 9};
    EXPECT_EQ(bytes, unchanged);
}

} // namespace
