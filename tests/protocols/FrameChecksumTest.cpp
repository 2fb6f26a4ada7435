/*
 * Tests the frame checksum: FrameChecksum overwrites a frame's last byte so that the byte sum of
 * the whole frame is zero modulo 256, and FrameChecksumValid tests that sum.
 */
#include "protocols/FrameChecksum.h"

#include "TestBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

TEST(FrameChecksum, LastByteMakesTheSumZero) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> frame; // last byte is overwritten
        std::uint8_t checksum;
    };
    // The old last byte does not count. For the first frame, 4E+11+22+33+44+55 = 0x14D, whose low
    // byte is 0x4D, and 0x100 - 0x4D = 0xB3. A one-byte frame sums nothing, so its checksum is 0.
    const Case cases[] = {
        {"network-changed frame", Hex("4E 00 11 22 33 44 55 00 77"), 0xB3},
        {"sum of zero", Hex("00 00 00"), 0x00},
        {"sum of 0x100", Hex("80 80 FF"), 0x00},
        {"sum of 1", Hex("01 00"), 0xFF},
        {"one byte", Hex("5A"), 0x00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> frame = c.frame;
        FrameChecksum(frame.data(), frame.size());
        EXPECT_EQ(frame.back(), c.checksum);
        // Only the last byte may change.
        EXPECT_TRUE(std::equal(frame.begin(), frame.end() - 1, c.frame.begin()));
        EXPECT_TRUE(FrameChecksumValid(frame.data(), frame.size()));
        // Flipping bit 0x10 shifts the sum by 16 either way, which is never a multiple of 256, so
        // the check must fail.
        frame.front() ^= 0x10;
        EXPECT_FALSE(FrameChecksumValid(frame.data(), frame.size()));
    }
}

TEST(FrameChecksum, EmptyFrameIsLeftAloneAndNeverValid) {
    // A real byte behind the pointer shows that a zero-length call writes nothing. With no byte to
    // hold a checksum, a zero-length frame is never valid.
    std::uint8_t guard = 0x42;
    FrameChecksum(&guard, 0);
    EXPECT_EQ(guard, 0x42);
    EXPECT_FALSE(FrameChecksumValid(&guard, 0));
}

} // namespace
