/*
 * Tests GatewayCommandFrame and DecodeGatewayCommand. The frame builds a datagram of a command
 * byte, the six-byte MAC, a one-byte item length L, the items and a checksum byte; the decoder
 * reads such datagrams back into a GatewayCommand. Items are added through the ItemAppender
 * returned by Items(), which refuses anything the device could not read and leaves the frame
 * unchanged when it refuses. Encode copies the wire bytes into a caller's buffer. The decoder
 * tests feed hand-built and randomly mutated datagrams and require either the expected
 * CommandRefusal or items that rebuild the same bytes.
 */
#include "TestBytes.h"
#include "protocols/Kxgateway.h"
#include "protocols/KxgatewayDecoder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

const MacAddress TestMac = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};

// Encode returns the number of wire bytes written, so only that prefix of the MaxSize buffer is
// kept.
std::vector<std::uint8_t> Encoded(GatewayCommandFrame& frame) {
    std::array<std::uint8_t, GatewayFrameLayout::MaxSize> out{};
    const std::size_t size = frame.Encode(out);
    return {out.begin(), out.begin() + static_cast<std::ptrdiff_t>(size)};
}

// Frames and their bytes worked out by hand.
TEST(GatewayFrame, KnownFrames) {
    struct Case {
        const char* name;
        std::uint8_t command;
        std::function<void(ItemAppender)> items;
        std::vector<std::uint8_t> wire;
    };
    // Each item is its code byte followed by its value, with multi-byte numbers little-endian:
    // 5000 is 0x1388 and goes out as 88 13. The prefixed password is a length byte 04 followed by
    // its four characters, so L = 1 + 1 + 4 = 6.
    const Case cases[] = {
        {"network changed", cmdNetworkChanged, [](ItemAppender) {},
         Hex("4E 00 11 22 33 44 55 00 B3")},
        {"allowed mask only", cmdWrite,
         [](ItemAppender items) { EXPECT_TRUE(items.AppendU32(gpAllowedMask, 0x00FFFFFF)); },
         Hex("57 00 11 22 33 44 55 05 08 FF FF FF 00 A0")},
        {"timeout 5000", cmdWrite,
         [](ItemAppender items) { EXPECT_TRUE(items.AppendU16(gpModbusTimeout, 5000)); },
         Hex("57 00 11 22 33 44 55 03 0D 88 13 FF")},
        {"baud rate and parity", cmdWrite,
         [](ItemAppender items) {
             EXPECT_TRUE(items.AppendU32(gpBaudRate, 9600));
             EXPECT_TRUE(items.AppendU8(gpParity, 2));
         },
         Hex("57 00 11 22 33 44 55 07 0A 80 25 00 00 0B 02 E7")},
        {"password", cmdWrite,
         [](ItemAppender items) { EXPECT_TRUE(items.AppendPrefixed(gpPassword, "MTo=")); },
         Hex("57 00 11 22 33 44 55 06 11 04 4D 54 6F 3D 42")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GatewayCommandFrame frame(c.command, TestMac);
        // The appender is passed by value, yet its appends land in frame, so it refers to the
        // frame.
        c.items(frame.Items());
        EXPECT_EQ(frame.WireSize(), c.wire.size());
        EXPECT_EQ(Encoded(frame), c.wire);
    }
}

// The name item is a fixed 19 bytes plus its code (20 bytes), and the DHCP item is code plus one
// byte (2 bytes), so L = 22 and the wire is 9 + 22 bytes.
TEST(GatewayFrame, NameAndDhcpGiveTwentyTwoItemBytesNameFirst) {
    GatewayCommandFrame frame(cmdWrite, TestMac);
    ASSERT_TRUE(frame.Items().AppendText(gpName, "Hall-7 gateway with a long name"));
    ASSERT_TRUE(frame.Items().AppendU8(gpDhcp, 1));
    const std::vector<std::uint8_t> wire = Encoded(frame);
    ASSERT_EQ(wire.size(), 9u + 22u);
    EXPECT_EQ(wire[7], 22);
    EXPECT_EQ(wire[8], gpName);
    // The name is cut to 18 characters and NUL-padded to 19 bytes.
    EXPECT_EQ(std::string(wire.begin() + 9, wire.begin() + 27), "Hall-7 gateway wit");
    EXPECT_EQ(wire[27], 0);
    EXPECT_EQ(wire[28], gpDhcp);
    EXPECT_EQ(wire[29], 1);
    // The checksum byte makes the whole wire sum to zero.
    EXPECT_EQ(ByteSum(wire), 0);
    // The queue takes the whole buffer; it holds the same wire bytes first.
    EXPECT_TRUE(std::equal(wire.begin(), wire.end(), frame.Buffer().begin()));
}

// The device cannot read codes 2, 15 or 16, a value of the wrong fixed width, a password over 72
// characters, a length prefix that disagrees with the bytes after it, or a prefixed value in a
// fixed-width item.
TEST(GatewayFrame, AppenderRefusesWhatTheDeviceCouldNotRead) {
    struct Case {
        const char* name;
        std::function<bool(ItemAppender)> append;
    };
    const std::vector<std::uint8_t> threeBytes(3, 1);
    const Case cases[] = {
        {"code 2 is never sent", [](ItemAppender i) { return i.AppendU8(2, 0); }},
        {"code 15 is never sent", [](ItemAppender i) { return i.AppendU8(15, 0); }},
        {"code 16 is never sent", [](ItemAppender i) { return i.AppendU8(16, 0); }},
        {"address with 3 bytes", [&](ItemAppender i) { return i.Append(gpIpAddress, threeBytes); }},
        {"one byte into a 2-byte item",
         [](ItemAppender i) { return i.AppendU8(gpModbusTimeout, 1); }},
        {"password of 73 characters",
         [](ItemAppender i) { return i.AppendPrefixed(gpPassword, std::string(73, 'A')); }},
        {"password prefix that lies",
         [](ItemAppender i) {
             // The prefix says 5, but only one byte follows it.
             return i.Append(gpPassword, std::vector<std::uint8_t>{5, 'A'});
         }},
        {"prefixed value into a fixed item",
         [](ItemAppender i) { return i.AppendPrefixed(gpName, "abc"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GatewayCommandFrame frame(cmdWrite, TestMac);
        // The whole buffer is copied before the append, so the check after it proves a refusal
        // changed no byte.
        const auto before = frame.Buffer();
        EXPECT_FALSE(c.append(frame.Items()));
        EXPECT_EQ(frame.ItemLength(), 0u);
        EXPECT_EQ(frame.Buffer(), before);
    }
}

TEST(GatewayFrame, PasswordOfSeventyTwoCharactersFits) {
    GatewayCommandFrame frame(cmdWrite, TestMac);
    EXPECT_TRUE(frame.Items().AppendPrefixed(gpPassword, std::string(72, 'A')));
    // 72 characters plus the length byte plus the code byte give 74.
    EXPECT_EQ(frame.ItemLength(), 74u);
}

// L is one byte: items stop at 255 bytes, and the frame stays as it was.
TEST(GatewayFrame, AppenderStopsBeforeTheLengthByteOverflows) {
    GatewayCommandFrame frame(cmdWrite, TestMac);
    std::size_t appended = 0;
    // Three passwords take 222 bytes; a fourth would make 296, which is more than 255.
    while (frame.Items().AppendPrefixed(gpPassword, std::string(72, 'A'))) {
        appended += 74;
    }
    EXPECT_EQ(frame.ItemLength(), appended);
    EXPECT_EQ(appended, 222u);
    // 33 bytes are left: a 19-byte name item (20 bytes) fits, then only 13.
    EXPECT_TRUE(frame.Items().AppendText(gpName, "n"));
    EXPECT_EQ(frame.ItemLength(), 242u);
    // 242 + 5 + 5 = 252 after both addresses, and a third address would reach 257.
    EXPECT_TRUE(frame.Items().AppendU32(gpIpAddress, 1));
    EXPECT_TRUE(frame.Items().AppendU32(gpSubnetMask, 1));
    EXPECT_EQ(frame.ItemLength(), 252u);
    EXPECT_FALSE(frame.Items().AppendU32(gpGateway, 1));
    EXPECT_TRUE(frame.Items().AppendU8(gpDhcp, 1));
    EXPECT_EQ(frame.ItemLength(), 254u);
    // Two more bytes would make L = 256, which its one byte cannot say.
    EXPECT_FALSE(frame.Items().AppendU8(gpMode, 1));
    EXPECT_EQ(frame.ItemLength(), 254u);
    const std::vector<std::uint8_t> wire = Encoded(frame);
    // 8 header bytes + 254 item bytes + 1 checksum byte = 263.
    EXPECT_EQ(wire.size(), 263u);
    EXPECT_EQ(ByteSum(wire), 0);
}

TEST(GatewayFrame, EncodeRefusesAShortBuffer) {
    GatewayCommandFrame frame(cmdWrite, TestMac);
    ASSERT_TRUE(frame.Items().AppendU8(gpDhcp, 1));
    // One DHCP item makes an 11-byte wire, so 10 bytes is one too few. Encode then returns 0 and
    // leaves the buffer as filled.
    std::array<std::uint8_t, 10> small{};
    small.fill(0x5A);
    EXPECT_EQ(frame.Encode(small), 0u);
    EXPECT_EQ(small, (std::array<std::uint8_t, 10>{0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A,
                                                   0x5A, 0x5A}));
    std::array<std::uint8_t, 11> exact{};
    EXPECT_EQ(frame.Encode(exact), 11u);
}

// Decoded values are raw item bytes: the name keeps its NUL padding to 19 bytes, 0x0A014D0A reads
// back little-endian as 0A 4D 01 0A, 1000 as E8 03, and the password keeps its length byte 8.
TEST(GatewayDecoder, ReadsBackEveryItemOfABuiltFrame) {
    GatewayCommandFrame frame(cmdWrite, TestMac);
    auto items = frame.Items();
    ASSERT_TRUE(items.AppendText(gpName, "GW"));
    ASSERT_TRUE(items.AppendU32(gpIpAddress, 0x0A014D0A));
    ASSERT_TRUE(items.AppendU16(gpModbusTimeout, 1000));
    ASSERT_TRUE(items.AppendPrefixed(gpPassword, "MTphYmM="));
    const std::vector<std::uint8_t> wire = Encoded(frame);

    GatewayCommand command;
    ASSERT_EQ(DecodeGatewayCommand(wire.data(), wire.size(), command), CommandRefusal::None);
    EXPECT_EQ(command.Command, cmdWrite);
    EXPECT_EQ(command.Mac, TestMac);
    std::vector<std::uint8_t> name = {'G', 'W'};
    name.resize(19, 0);
    const std::vector<ParameterItem> expected = {
        {gpName, name},
        {gpIpAddress, Hex("0A 4D 01 0A")},
        {gpModbusTimeout, Hex("E8 03")},
        {gpPassword, {8, 'M', 'T', 'p', 'h', 'Y', 'm', 'M', '='}},
    };
    EXPECT_EQ(command.Items, expected);
}

// Builds a datagram from header fields and item bytes, with a right checksum
// unless told otherwise.
std::vector<std::uint8_t> RawFrame(std::uint8_t command, std::uint8_t length,
                                   const std::vector<std::uint8_t>& items, bool goodSum = true) {
    // This is the same header as the frames above: the command byte, TestMac and L, taken as given
    // even when L disagrees with the items.
    std::vector<std::uint8_t> frame = {command, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, length};
    // Room for the items and the checksum first: GCC 12 at -O2 takes the insert's
    // growing path for a write past the header (a false -Warray-bounds).
    frame.reserve(frame.size() + items.size() + 1);
    frame.insert(frame.end(), items.begin(), items.end());
    frame.push_back(0);
    // The checksum is computed while the last byte is still 0, so that byte adds nothing to the
    // sum.
    frame.back() = static_cast<std::uint8_t>(0x100 - ByteSum(frame));
    if (!goodSum) {
        // Flipping the low bit puts the sum one away from zero.
        frame.back() ^= 0x01;
    }
    return frame;
}

TEST(GatewayDecoder, RefusesHostileDatagrams) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> datagram;
        CommandRefusal expected;
    };
    // Each case breaks one rule and keeps the rest. A datagram needs at least 9 bytes, L must
    // equal the item bytes actually present, 'N' carries no items, codes 0 and 2 are unknown, and
    // an item or password prefix that runs past L, or over 72, counts as truncated.
    const Case cases[] = {
        {"empty", {}, CommandRefusal::BadLength},
        {"eight bytes", Hex("4E 00 11 22 33 44 55 00"), CommandRefusal::BadLength},
        {"L says 1, nothing follows", RawFrame(cmdWrite, 1, {}), CommandRefusal::BadLength},
        {"L says 255, 2 bytes follow", RawFrame(cmdWrite, 255, {6, 1}), CommandRefusal::BadLength},
        {"L says 1, 2 bytes follow", RawFrame(cmdWrite, 1, {6, 1}), CommandRefusal::BadLength},
        {"wrong checksum", RawFrame(cmdNetworkChanged, 0, {}, false), CommandRefusal::BadChecksum},
        {"unknown command", RawFrame('X', 0, {}), CommandRefusal::UnknownCommand},
        {"N with items", RawFrame(cmdNetworkChanged, 2, {6, 1}), CommandRefusal::BadLength},
        {"item code 2", RawFrame(cmdWrite, 2, {2, 1}), CommandRefusal::UnknownItem},
        {"item code 0", RawFrame(cmdWrite, 2, {0, 0}), CommandRefusal::UnknownItem},
        {"address cut short", RawFrame(cmdWrite, 3, {3, 10, 0}), CommandRefusal::TruncatedItem},
        {"lone code byte", RawFrame(cmdWrite, 1, {9}), CommandRefusal::TruncatedItem},
        {"password longer than 72", RawFrame(cmdWrite, 2, {17, 73}), CommandRefusal::TruncatedItem},
        {"password prefix past the end", RawFrame(cmdWrite, 4, {17, 5, 'a', 'b'}),
         CommandRefusal::TruncatedItem},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[c.datagram.size() + 1]);
        std::copy(c.datagram.begin(), c.datagram.end(), exact.get());
        GatewayCommand command;
        // The sentinel shows that a refused decode leaves Command untouched and Items empty.
        command.Command = 0x77;
        EXPECT_EQ(DecodeGatewayCommand(exact.get(), c.datagram.size(), command), c.expected);
        EXPECT_EQ(command.Command, 0x77);
        EXPECT_TRUE(command.Items.empty());
    }
}

// Every single-byte change of a valid frame (checksum repaired, so that the
// item checks are reached) is either refused or decodes to items that build
// the very same datagram again.
TEST(GatewayDecoder, MutatedFramesAreRefusedOrRoundTrip) {
    GatewayCommandFrame frame(cmdWrite, TestMac);
    auto items = frame.Items();
    ASSERT_TRUE(items.AppendText(gpName, "GW"));
    ASSERT_TRUE(items.AppendU8(gpDhcp, 0));
    ASSERT_TRUE(items.AppendPrefixed(gpPassword, "MTo="));
    const std::vector<std::uint8_t> original = Encoded(frame);
    // A fixed seed makes the same mutations happen on every run.
    std::mt19937 random(20240611);
    std::size_t accepted = 0;
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::uint8_t> datagram = original;
        // The last byte is left out of the choice because it is the checksum, which is rewritten
        // below anyway.
        const std::size_t at = random() % (datagram.size() - 1);
        datagram[at] = static_cast<std::uint8_t>(random());
        if (round % 3 == 0) {
            // Every third round also cuts the datagram to a random length from 0 up to its full
            // size.
            datagram.resize(random() % (datagram.size() + 1));
        }
        if (!datagram.empty()) {
            // The old value is zeroed first so that it does not count in the new sum.
            datagram.back() = 0;
            datagram.back() = static_cast<std::uint8_t>(0x100 - ByteSum(datagram));
        }
        const std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[datagram.size() + 1]);
        std::copy(datagram.begin(), datagram.end(), exact.get());
        GatewayCommand command;
        if (DecodeGatewayCommand(exact.get(), datagram.size(), command) != CommandRefusal::None) {
            continue;
        }
        ++accepted;
        GatewayCommandFrame rebuilt(command.Command, command.Mac);
        for (const ParameterItem& item : command.Items) {
            // Raw Append must accept every decoded item, and the rebuilt bytes must equal the
            // mutated datagram.
            ASSERT_TRUE(rebuilt.Items().Append(item.Code, item.Value));
        }
        ASSERT_EQ(Encoded(rebuilt), datagram);
    }
    // At least one mutation must decode, so a decoder that refuses everything cannot pass.
    EXPECT_GT(accepted, 0u);
}

} // namespace
