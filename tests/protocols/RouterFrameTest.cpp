/*
 * Checks how router command frames are built, bounded and opened. MakeRouterCommand lays out a
 * 152-byte frame, Items() appends typed parameter items after a length byte at offset 23,
 * SealRouterCommand encrypts bytes 23 to 150 under a password, and the checksum is applied last.
 * The opener tests feed OpenRouterCommand hand-made, resized, wrongly keyed and randomly mutated
 * datagrams. Each must give its expected refusal, or else items that a fresh frame can hold again.
 * Sealed and PlainWithToken build encrypted frames from chosen clear contents, so malformed item
 * data gets past decryption and reaches the item parser.
 */
#include "TestBytes.h"
#include "protocols/Auth.h"
#include "protocols/FrameChecksum.h"
#include "protocols/Kxgateway.h"
#include "protocols/Zor.h"
#include "protocols/ZorOpener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <vector>

namespace {

const MacAddress RouterMac = {0x00, 0x50, 0xC2, 0x01, 0x02, 0x03};
// The token sits at frame bytes 135 to 150, after the item area, and several tests check that
// appends never reach it.
const RouterToken Token = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7,
                           0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF};
const std::string PasswordText = "MTpzZWNyZXQ="; // "1:secret"

// The frame is prefilled with 0xEE so that any byte MakeRouterCommand leaves alone shows up. The
// expected result is the command letter at 0, the MAC at 1 to 6, the token at 135 to 150 and zeros
// everywhere else.
TEST(RouterFrame, MakeRouterCommandStartsFromZeros) {
    RouterCommandFrame frame;
    frame.Bytes.fill(0xEE);
    MakeRouterCommand(frame, cmdWrite, RouterMac, Token);
    std::vector<std::uint8_t> expected(152, 0);
    expected[0] = 'W';
    std::copy(RouterMac.begin(), RouterMac.end(), expected.begin() + 1);
    std::copy(Token.begin(), Token.end(), expected.begin() + 135);
    EXPECT_EQ(ToVector(frame.Bytes), expected);
    EXPECT_EQ(frame.ItemLength(), 0u);
}

// Each item is one code byte followed by its value in little-endian order. For example 47808 is
// 0xBAC0 and lands as C0 BA, so the three items take 2 + 3 + 3 = 8 bytes, which byte 23 records;
// byte 33, after them, stays zero.
TEST(RouterFrame, ItemsGoFromByte24WithLAtByte23) {
    RouterCommandFrame frame;
    MakeRouterCommand(frame, cmdWrite, RouterMac, Token);
    auto items = frame.Items();
    ASSERT_TRUE(items.AppendU8(rpBipOutOfService, 1));
    ASSERT_TRUE(items.AppendU16(rpBipNet, 0x1234));
    ASSERT_TRUE(items.AppendU16(rpBipPort, 47808));
    EXPECT_EQ(frame.ItemLength(), 8u);
    EXPECT_EQ(ToVector(std::span(frame.Bytes).subspan(23, 10)),
              Hex("08 1C 01 1B 34 12 1E C0 BA 00"));
    EXPECT_EQ(ToVector(std::span(frame.Bytes).subspan(135, 16)), ToVector(Token));
}

// A text item takes 20 bytes (its code plus a 19-byte field), each address item takes 5 and the
// DHCP flag takes 2: 20 + 30 + 2 = 52.
TEST(RouterFrame, FullNetworkPageHolds52ItemBytes) {
    RouterCommandFrame frame;
    MakeRouterCommand(frame, cmdWrite, RouterMac, Token);
    auto items = frame.Items();
    EXPECT_TRUE(items.AppendText(rpName, "Router"));
    for (std::uint8_t code :
         {rpIpAddress, rpSubnetMask, rpGateway, rpDnsServer, rpAllowedIp, rpAllowedMask}) {
        EXPECT_TRUE(items.AppendU32(code, 0x0100000A));
    }
    EXPECT_TRUE(items.AppendU8(rpDhcp, 1));
    EXPECT_EQ(frame.ItemLength(), 52u);
}

// L can reach at most 111, because the item area ends just before the token. An append is refused
// for a code routers don't know or for a width that doesn't match the item, and a refused append
// must leave every frame byte as it was.
TEST(RouterFrame, AppenderKeepsToTheTableAnd111Bytes) {
    RouterCommandFrame frame;
    MakeRouterCommand(frame, cmdWrite, RouterMac, Token);
    auto items = frame.Items();
    // Gateway-only codes are unknown to routers.
    EXPECT_FALSE(items.AppendU8(9, 0));
    EXPECT_FALSE(items.AppendPrefixed(17, "MTo="));
    EXPECT_FALSE(items.AppendU8(rpMstpNet, 1)); // two-byte item
    // Five name items fill 100 bytes; three 2-byte items make 109; 111 is the end.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(items.AppendText(rpName, "n"));
    }
    ASSERT_TRUE(items.AppendU16(rpMstpNet, 1));
    ASSERT_TRUE(items.AppendU16(rpBipNet, 1));
    ASSERT_TRUE(items.AppendU16(rpEthNet, 1));
    EXPECT_EQ(frame.ItemLength(), 109u);
    const RouterCommandFrame before = frame;
    // At 109 bytes, an item with a 2-byte value needs 3 more bytes (112) and an address needs 5,
    // so both are refused. A one-byte item needs exactly 2, reaching 111, after which nothing more
    // fits.
    EXPECT_FALSE(items.AppendU16(rpBipPort, 1));
    EXPECT_FALSE(items.AppendU32(rpDnsServer, 1));
    EXPECT_EQ(frame.Bytes, before.Bytes);
    EXPECT_TRUE(items.AppendU8(rpMstpMac, 1));
    EXPECT_EQ(frame.ItemLength(), 111u);
    EXPECT_FALSE(items.AppendU8(rpMstpMac, 1));
    // The token after the items is never touched.
    EXPECT_EQ(ToVector(std::span(frame.Bytes).subspan(135, 16)), ToVector(Token));
}

// A router frame whose 128 sealed bytes are given in clear and encrypted here
// with a fixed challenge, so that hostile contents can be made on purpose.
std::vector<std::uint8_t> Sealed(std::uint8_t command, const std::vector<std::uint8_t>& plain) {
    std::vector<std::uint8_t> frame(152, 0);
    frame[0] = command;
    std::copy(RouterMac.begin(), RouterMac.end(), frame.begin() + 1);
    // The challenge bytes 0x30, 0x31 and so on are fixed so the frame is reproducible. The key
    // comes from the password and this challenge, which is written at bytes 7 to 22, where the
    // opener reports it from.
    RouterChallenge challenge{};
    for (std::size_t i = 0; i < challenge.size(); ++i) {
        challenge[i] = static_cast<std::uint8_t>(0x30 + i);
    }
    std::copy(challenge.begin(), challenge.end(), frame.begin() + 7);
    std::vector<std::uint8_t> block = plain;
    // Short clear text is zero-padded to the 128 bytes that the encrypted region spans, frame
    // bytes 23 to 150.
    block.resize(128, 0);
    AesKey key{};
    EXPECT_TRUE(CommandKey(PasswordText, challenge, key));
    EXPECT_TRUE(AesCbcEncrypt(key, RouterCommandIv, block, std::span(frame).subspan(23, 128)));
    // The checksum goes last, over the finished frame, while byte 151 is still zero.
    FrameChecksum(frame.data(), frame.size());
    return frame;
}

// Lays out the clear block as the opener reads it: L and the items are zero-padded to 112 bytes,
// then the token follows, so 23 + 112 puts the token at frame byte 135.
std::vector<std::uint8_t> PlainWithToken(const std::vector<std::uint8_t>& head) {
    std::vector<std::uint8_t> plain = head;
    plain.resize(112, 0);
    plain.insert(plain.end(), Token.begin(), Token.end());
    return plain;
}

// Each case breaks one rule of an otherwise valid frame; {2, rpDhcp, 1} means L = 2 with a single
// DHCP item.
TEST(RouterOpener, RefusesHostileFrames) {
    const std::vector<std::uint8_t> good = Sealed('W', PlainWithToken({2, rpDhcp, 1}));
    auto resized = [&good](std::size_t size) {
        std::vector<std::uint8_t> frame = good;
        frame.resize(size, 0);
        return frame;
    };
    std::vector<std::uint8_t> badSum = good;
    // Flipping the top bit of the last byte leaves everything valid except the checksum.
    badSum[151] ^= 0x80;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> datagram;
        CommandRefusal expected;
    };
    // With L = 3, rpIpAddress gets only 2 of its 4 value bytes. With L = 111, the 20-byte name is
    // followed by zero bytes that still lie inside L, and these are expected to be refused as an
    // unknown item, so padding inside L is read as item codes.
    const Case cases[] = {
        {"empty", {}, CommandRefusal::BadLength},
        {"151 bytes", resized(151), CommandRefusal::BadLength},
        {"153 bytes", resized(153), CommandRefusal::BadLength},
        {"wrong checksum", badSum, CommandRefusal::BadChecksum},
        {"command N", Sealed('N', PlainWithToken({2, rpDhcp, 1})), CommandRefusal::UnknownCommand},
        {"L of 112", Sealed('W', PlainWithToken({112})), CommandRefusal::ItemsTooLong},
        {"L of 255", Sealed('W', PlainWithToken({255})), CommandRefusal::ItemsTooLong},
        {"gateway-only code 17", Sealed('W', PlainWithToken({3, 17, 1, 'a'})),
         CommandRefusal::UnknownItem},
        {"address cut by L", Sealed('W', PlainWithToken({3, rpIpAddress, 10, 0})),
         CommandRefusal::TruncatedItem},
        {"L of 111 ends inside an item", Sealed('W', PlainWithToken({111, rpName})),
         CommandRefusal::UnknownItem},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[c.datagram.size() + 1]);
        std::copy(c.datagram.begin(), c.datagram.end(), exact.get());
        RouterCommand command;
        // 0x77 is a sentinel: each refusal must leave the output's Command as it was.
        command.Command = 0x77;
        EXPECT_EQ(OpenRouterCommand(exact.get(), c.datagram.size(), PasswordText, command),
                  c.expected);
        EXPECT_EQ(command.Command, 0x77);
    }
}

// This is a round trip through the program's own sealer. An opened text item carries its full
// 19-byte field, zero-padded, and the challenge reported is the one sealing wrote at bytes 7 to
// 22.
TEST(RouterOpener, ReadsAFrameSealedByTheProgram) {
    RouterCommandFrame frame;
    MakeRouterCommand(frame, cmdWrite, RouterMac, Token);
    ASSERT_TRUE(frame.Items().AppendText(rpName, "Roof"));
    ASSERT_TRUE(frame.Items().AppendU8(rpMstpMaxMaster, 127));
    ASSERT_TRUE(SealRouterCommand(frame, PasswordText));
    // The checksum is applied after sealing, since sealing rewrites bytes that the checksum
    // covers.
    FrameChecksum(frame.Bytes.data(), frame.Bytes.size());

    RouterCommand command;
    ASSERT_EQ(OpenRouterCommand(frame.Bytes.data(), frame.Bytes.size(), PasswordText, command),
              CommandRefusal::None);
    std::vector<std::uint8_t> name = {'R', 'o', 'o', 'f'};
    name.resize(19, 0);
    EXPECT_EQ(command.Items,
              (std::vector<ParameterItem>{{rpName, name}, {rpMstpMaxMaster, {127}}}));
    EXPECT_EQ(command.DeviceToken, Token);
    EXPECT_EQ(ToVector(command.Challenge), ToVector(std::span(frame.Bytes).subspan(7, 16)));
}

// A frame sealed under another password decrypts to noise: it is refused, or
// at the very least its token is not the router's.
TEST(RouterOpener, WrongPasswordNeverYieldsTheToken) {
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        RouterCommandFrame frame;
        MakeRouterCommand(frame, cmdWrite, RouterMac, Token);
        ASSERT_TRUE(frame.Items().AppendU8(rpDhcp, 1));
        ASSERT_TRUE(SealRouterCommand(frame, "MTo="));
        FrameChecksum(frame.Bytes.data(), frame.Bytes.size());
        RouterCommand command;
        const CommandRefusal refusal =
            OpenRouterCommand(frame.Bytes.data(), frame.Bytes.size(), PasswordText, command);
        // Decrypted noise could in rare cases pass every check, so an accepted frame also passes
        // the test as long as its token isn't the router's.
        EXPECT_TRUE(refusal != CommandRefusal::None || command.DeviceToken != Token);
    }
}

// Random changes of a valid frame (checksum repaired) never crash the opener,
// and whatever it accepts holds items that fit a fresh frame exactly.
TEST(RouterOpener, MutatedFramesAreRefusedOrWellFormed) {
    // L = 5 covers an out-of-service item (2 bytes) and rpMstpNet with value 7 (3 bytes).
    const std::vector<std::uint8_t> original =
        Sealed('W', PlainWithToken({5, rpBipOutOfService, 0, rpMstpNet, 7, 0}));
    // The seed is fixed so that a failing round repeats on every run.
    std::mt19937 random(5150);
    for (int round = 0; round < 2000; ++round) {
        std::vector<std::uint8_t> datagram = original;
        // The byte replaced lies between offsets 7 and 150, so only the challenge or the encrypted
        // block changes, never the command, MAC or checksum byte. Byte 151 is zeroed so
        // FrameChecksum sees the frame in the same state Sealed did.
        datagram[7 + random() % 144] = static_cast<std::uint8_t>(random());
        datagram[151] = 0;
        FrameChecksum(datagram.data(), datagram.size());
        RouterCommand command;
        if (OpenRouterCommand(datagram.data(), datagram.size(), PasswordText, command) !=
            CommandRefusal::None) {
            continue;
        }
        // Every accepted item must go back through the normal appender and fit within 111 bytes,
        // so the opener never accepts items the builder would refuse.
        RouterCommandFrame rebuilt;
        MakeRouterCommand(rebuilt, command.Command, command.Mac, command.DeviceToken);
        for (const ParameterItem& item : command.Items) {
            ASSERT_TRUE(rebuilt.Items().Append(item.Code, item.Value));
        }
        ASSERT_LE(rebuilt.ItemLength(), 111u);
    }
}

} // namespace
