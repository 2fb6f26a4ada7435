/*
 * Checks the path from a typed password to a sealed router command. EncodePassword trims the
 * password, prefixes "1:" and base64-encodes it, and DecodePassword reverses that. CommandKey and
 * DeriveCommandKey turn that text and a 16-byte challenge into an AES key. SealRouterCommand puts
 * a fresh challenge in bytes 7 to 22 and encrypts bytes 23 to 150; after FrameChecksum,
 * OpenRouterCommand must read the command back.
 */
#include "protocols/Auth.h"

#include "LogToFile.h"
#include "TestBytes.h"
#include "protocols/FrameChecksum.h"
#include "protocols/Kxgateway.h"
#include "protocols/Md5.h"
#include "protocols/ZorOpener.h"
#include "support/Func.h"
#include "support/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const MacAddress RouterMac = {0x00, 0x50, 0xC2, 0x01, 0x02, 0x03};
const RouterToken Token = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7,
                           0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF};
const std::string EmptyPassword = "MTo="; // base64 of "1:"

// Bytes count up from 0, giving 00 to 0F as the Rnd log line below shows; the known MD5 answers
// depend on exactly these bytes.
RouterChallenge Counting() {
    RouterChallenge challenge{};
    for (std::size_t i = 0; i < challenge.size(); ++i) {
        challenge[i] = static_cast<std::uint8_t>(i);
    }
    return challenge;
}

// Only leading and trailing blanks and control characters go. A password that cannot be encoded,
// or whose result would not fit, gives an empty string. For example, 92 letters plus "1:" are 94
// bytes, which encode to 128 characters and are refused.
TEST(EncodePassword, TrimsPrefixesAndEncodes) {
    struct Case {
        const char* name;
        std::u16string password;
        std::string text;
    };
    const Case cases[] = {
        {"empty password", u"", "MTo="},
        {"blanks around abc", u"  abc  ", "MTphYmM="},
        {"control characters around abc", u"\t\r\nabc\x1F ", "MTphYmM="},
        {"only blanks", u"   ", "MTo="},
        {"inner blank kept", u"a b", "MTphIGI="},
        {"UTF-8, encoded as the devices expect", u"\u00E4", "MTnDpA=="},
        {"unpaired surrogate", u"a\xD800", ""},
        {"UTF-8 over 255 bytes", std::u16string(254, u'a'), ""},
        {"base64 text of 128 characters", std::u16string(92, u'a'), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EncodePassword(c.password), c.text);
    }
}

// 91 letters plus "1:" are 93 bytes, and 93 / 3 × 4 = 124 characters, the most accepted; decoding
// gives prefix and letters back unchanged.
TEST(EncodePassword, LongestTextThatFitsHas124Characters) {
    const std::string text = EncodePassword(std::u16string(91, u'x'));
    EXPECT_EQ(text.size(), 124u);
    EXPECT_EQ(DecodePassword(text), "1:" + std::string(91, 'x'));
}

// Malformed base64, or text that does not fit, decodes to an empty string, the same as the empty
// text.
TEST(DecodePassword, Texts) {
    struct Case {
        std::string text;
        std::string decoded;
    };
    const Case cases[] = {
        {"MTo=", "1:"},
        {"MTphYmM=", "1:abc"},
        {"", ""},
        {"MTphY", ""},               // length 5
        {"MTph*mM=", ""},            // outside the alphabet
        {std::string(172, 'Q'), ""}, // 129 bytes do not fit the 128-byte buffer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DecodePassword(c.text), c.decoded);
    }
}

// Independently computed MD5 values of the text followed by bytes 00..0F.
TEST(CommandKey, KnownAnswers) {
    struct Case {
        const char* name;
        std::string passwordText;
        std::string key;
    };
    // The text has 4 + 24 × 4 = 100 characters and the next case 108; equal keys show that
    // characters past the first 96 play no part, while changing index 95 below does change the
    // key.
    std::string longText = "MTph";
    for (int i = 0; i < 24; ++i) {
        longText += "QUJD";
    }
    const Case cases[] = {
        {"empty password", EmptyPassword, "0e62a51c22a0a8f817bd2e73125ce217"},
        {"text of exactly 96 characters", longText, "88283c302cb29abc8b56a914f6af17c9"},
        {"only the first 96 characters count", longText + "QUJDQUJD",
         "88283c302cb29abc8b56a914f6af17c9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AesKey key{};
        ASSERT_TRUE(CommandKey(c.passwordText, Counting(), key));
        EXPECT_EQ(ToVector(key), Hex(c.key));
        AesKey logged{};
        // DeriveCommandKey must give CommandKey's key; the two differ only in what they log.
        ASSERT_TRUE(DeriveCommandKey(c.passwordText, Counting(), logged));
        EXPECT_EQ(logged, key);
    }
    AesKey a{};
    AesKey b{};
    ASSERT_TRUE(CommandKey(longText, Counting(), a));
    std::string changedAt95 = longText;
    changedAt95[95] = 'X';
    ASSERT_TRUE(CommandKey(changedAt95, Counting(), b));
    EXPECT_NE(a, b);
}

// A frame with the one-byte item "B/IP out of service" (two item bytes).
RouterCommandFrame OneItemFrame() {
    RouterCommandFrame frame;
    MakeRouterCommand(frame, cmdWrite, RouterMac, Token);
    EXPECT_TRUE(frame.Items().AppendU8(rpBipOutOfService, 1));
    return frame;
}

// The 128 sealed bytes decrypted the way a router does it.
std::vector<std::uint8_t> Unseal(const RouterCommandFrame& frame, const std::string& passwordText) {
    RouterChallenge challenge{};
    // The challenge travels in clear at bytes 7 to 22, so a router rebuilds the key from it and
    // the password it knows.
    std::copy_n(frame.Bytes.begin() + 7, 16, challenge.begin());
    AesKey key{};
    EXPECT_TRUE(CommandKey(passwordText, challenge, key));
    std::vector<std::uint8_t> plain(128);
    // The sealed part is the 128 bytes from offset 23, decrypted in CBC mode with the constant
    // RouterCommandIv, so only the challenge makes two sealings differ.
    EXPECT_TRUE(
        AesCbcDecrypt(key, RouterCommandIv, std::span(frame.Bytes).subspan(23, 128), plain));
    return plain;
}

TEST(SealRouterCommand, RouterReadsItemsAndTokenWithTheRightKey) {
    const RouterCommandFrame plainFrame = OneItemFrame();
    // Before sealing: L, the item, zeros from byte 26 to 134, the token.
    EXPECT_EQ(plainFrame.Bytes[23], 2);
    EXPECT_EQ(plainFrame.Bytes[24], rpBipOutOfService);
    EXPECT_EQ(plainFrame.Bytes[25], 1);
    EXPECT_TRUE(std::all_of(plainFrame.Bytes.begin() + 26, plainFrame.Bytes.begin() + 135,
                            [](std::uint8_t b) { return b == 0; }));

    RouterCommandFrame frame = plainFrame;
    ASSERT_TRUE(SealRouterCommand(frame, EmptyPassword));
    // The header stays in clear.
    EXPECT_TRUE(std::equal(frame.Bytes.begin(), frame.Bytes.begin() + 7, plainFrame.Bytes.begin()));
    EXPECT_NE(ToVector(std::span(frame.Bytes).subspan(23, 128)),
              ToVector(std::span(plainFrame.Bytes).subspan(23, 128)));
    EXPECT_EQ(Unseal(frame, EmptyPassword), ToVector(std::span(plainFrame.Bytes).subspan(23, 128)));

    // The checksum is computed after sealing, so the byte sum of the encrypted frame comes to zero
    // and OpenRouterCommand sees the frame as it travels.
    FrameChecksum(frame.Bytes.data(), frame.Bytes.size());
    EXPECT_EQ(ByteSum(frame.Bytes), 0);
    RouterCommand command;
    ASSERT_EQ(OpenRouterCommand(frame.Bytes.data(), frame.Bytes.size(), EmptyPassword, command),
              CommandRefusal::None);
    EXPECT_EQ(command.Command, cmdWrite);
    EXPECT_EQ(command.Mac, RouterMac);
    EXPECT_EQ(command.DeviceToken, Token);
    EXPECT_EQ(command.Items, (std::vector<ParameterItem>{{rpBipOutOfService, {1}}}));
}

TEST(SealRouterCommand, TwoSealsOfTheSameCommandDiffer) {
    RouterCommandFrame first = OneItemFrame();
    RouterCommandFrame second = OneItemFrame();
    ASSERT_TRUE(SealRouterCommand(first, EmptyPassword));
    ASSERT_TRUE(SealRouterCommand(second, EmptyPassword));
    // Each sealing draws a new challenge, so challenge and ciphertext differ, yet both decrypt to
    // the same plaintext.
    EXPECT_NE(ToVector(std::span(first.Bytes).subspan(7, 16)),
              ToVector(std::span(second.Bytes).subspan(7, 16)));
    EXPECT_NE(ToVector(std::span(first.Bytes).subspan(23, 128)),
              ToVector(std::span(second.Bytes).subspan(23, 128)));
    EXPECT_EQ(Unseal(first, EmptyPassword), Unseal(second, EmptyPassword));
}

TEST(SealRouterCommand, WrongPasswordGivesOtherBytes) {
    RouterCommandFrame frame = OneItemFrame();
    ASSERT_TRUE(SealRouterCommand(frame, EncodePassword(u"secret")));
    const RouterCommandFrame plainFrame = OneItemFrame();
    // The empty password's key must not recover what was sealed under "secret".
    EXPECT_NE(Unseal(frame, EmptyPassword), ToVector(std::span(plainFrame.Bytes).subspan(23, 128)));
}

// The checksum covers the bytes as they travel, encrypted.
TEST(SealRouterCommand, ChecksumFollowsEveryEncryptedByte) {
    RouterCommandFrame frame = OneItemFrame();
    ASSERT_TRUE(SealRouterCommand(frame, EmptyPassword));
    FrameChecksum(frame.Bytes.data(), frame.Bytes.size());
    for (std::size_t i = 23; i < 151; ++i) {
        SCOPED_TRACE(i);
        RouterCommandFrame changed = frame;
        // Flipping the lowest bit of each encrypted byte in turn must always move the checksum in
        // byte 151.
        changed.Bytes[i] ^= 0x01;
        FrameChecksum(changed.Bytes.data(), changed.Bytes.size());
        EXPECT_NE(changed.Bytes[151], frame.Bytes[151]);
    }
}

class LogToFile : public testing::Test {
protected:
    // Returns the text log_ has gathered.
    std::string Log() const { return log_.Text(); }

private:
    TLogToFile log_;
};

TEST_F(LogToFile, SealingLogsThreeUnstampedLinesWithoutSecrets) {
    const std::string passwordText = EncodePassword(u"Sesame-42");
    RouterCommandFrame frame = OneItemFrame();
    ASSERT_TRUE(SealRouterCommand(frame, passwordText));

    std::string challengeHex;
    for (std::size_t i = 7; i < 23; ++i) {
        challengeHex += FormatText("%02X ", frame.Bytes[i]);
    }
    // Three CRLF lines with no time stamp: password and key as eight asterisks, the challenge in
    // clear as two hex digits and a space per byte, matching bytes 7 to 22.
    EXPECT_EQ(Log(), "password>********\r\nRnd:" + challengeHex + "\r\nKey:********\r\n");

    // The key is rebuilt from the challenge to check that neither it nor the password text appears
    // in the log.
    RouterChallenge challenge{};
    std::copy_n(frame.Bytes.begin() + 7, 16, challenge.begin());
    AesKey key{};
    ASSERT_TRUE(CommandKey(passwordText, challenge, key));
    std::string keyHex;
    for (std::uint8_t b : key) {
        keyHex += FormatText("%02X ", b);
    }
    EXPECT_EQ(Log().find(passwordText), std::string::npos);
    EXPECT_EQ(Log().find(keyHex), std::string::npos);
}

TEST_F(LogToFile, DeviceSideKeyWritesNothing) {
    AesKey key{};
    ASSERT_TRUE(CommandKey(EmptyPassword, Counting(), key));
    // CommandKey logs nothing, while DeriveCommandKey logs the masked password and the challenge
    // but no Key line.
    EXPECT_EQ(Log(), "");
    ASSERT_TRUE(DeriveCommandKey(EmptyPassword, Counting(), key));
    EXPECT_EQ(Log(), "password>********\r\nRnd:00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F "
                     "\r\n");
}

} // namespace
