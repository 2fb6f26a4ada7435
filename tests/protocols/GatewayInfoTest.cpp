/*
 * Tests GatewayInfo, a fixed 167-byte gateway answer that getters and setters read and write at
 * fixed offsets, and ParseGatewayInfo, which copies a datagram into it only when the size and each
 * range-checked setting are valid. The tests build a valid answer with setters, take its Bytes()
 * as the datagram, and change single bytes to probe each rule. On refusal the destination must
 * still equal its earlier value. IsSameGateway compares the MAC alone.
 */
#include "TestBytes.h"
#include "protocols/Kxgateway.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A well-formed gateway answer with every setting in range.
GatewayInfo ValidGateway() {
    // Every range-checked setting is given an in-range value, so each acceptance case changes
    // exactly one of them.
    GatewayInfo info;
    info.SetName("KX-GW");
    info.SetMac({0x00, 0x11, 0x22, 0x33, 0x44, 0x55});
    info.SetMode(1);
    info.SetBaudRate(19200);
    info.SetParity(1);
    info.SetStopBits(1);
    info.SetTerminator(1);
    return info;
}

std::vector<std::uint8_t> Datagram(const GatewayInfo& info) {
    return ToVector(info.Bytes());
}

TEST(GatewayParser, AcceptanceRules) {
    struct Case {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> change;
        bool accepted;
    };
    // Offsets come from the cases: the name is bytes 0 to 18 and must hold a NUL, mode at 69 is 0
    // or 1, and the baud rate at 70 to 73 is little-endian and must be listed. Parity at 74 is 0
    // to 2, stop bits at 75 are 1 or 2, and the terminator at 78 is 0 or 1. The password at 79 to
    // 151 and the flags at 166 are not checked.
    const Case cases[] = {
        {"valid answer", [](auto&) {}, true},
        {"166 bytes", [](auto& d) { d.pop_back(); }, false},
        {"168 bytes", [](auto& d) { d.push_back(0); }, false},
        {"empty", [](auto& d) { d.clear(); }, false},
        {"name of 18 characters", [](auto& d) { std::fill_n(d.begin(), 18, 'A'); }, true},
        {"name without NUL in 19 bytes", [](auto& d) { std::fill_n(d.begin(), 19, 'A'); }, false},
        {"mode 2", [](auto& d) { d[69] = 2; }, false},
        {"mode 0", [](auto& d) { d[69] = 0; }, true},
        {"baud 14400", [](auto& d) { d[70] = 0x40, d[71] = 0x38, d[72] = 0, d[73] = 0; }, false},
        {"baud 115200", [](auto& d) { d[70] = 0x00, d[71] = 0xC2, d[72] = 0x01, d[73] = 0; }, true},
        {"baud 0", [](auto& d) { d[70] = 0, d[71] = 0, d[72] = 0, d[73] = 0; }, false},
        {"parity 2", [](auto& d) { d[74] = 2; }, true},
        {"parity 3", [](auto& d) { d[74] = 3; }, false},
        {"stop bits 2", [](auto& d) { d[75] = 2; }, true},
        {"stop bits 0", [](auto& d) { d[75] = 0; }, false},
        {"stop bits 3", [](auto& d) { d[75] = 3; }, false},
        {"terminator 0", [](auto& d) { d[78] = 0; }, true},
        {"terminator 2", [](auto& d) { d[78] = 2; }, false},
        {"password and flags are not checked",
         [](auto& d) { std::fill(d.begin() + 79, d.begin() + 152, 0xFF), d[166] = 0xFF; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> datagram = Datagram(ValidGateway());
        c.change(datagram);
        GatewayInfo destination;
        destination.SetName("previous");
        const GatewayInfo before = destination;
        // An exact-size heap copy lets the address checker catch any read past the end.
        const std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[datagram.size()]);
        std::copy(datagram.begin(), datagram.end(), exact.get());
        EXPECT_EQ(ParseGatewayInfo(exact.get(), datagram.size(), destination), c.accepted);
        if (c.accepted) {
            // An accepted answer is copied whole, with all 167 bytes unchanged.
            EXPECT_EQ(ToVector(destination.Bytes()), datagram);
        } else {
            EXPECT_TRUE(destination == before);
        }
    }
}

TEST(GatewayParser, EveryListedBaudRateIsAccepted) {
    // Each rate in GatewayBaudRates must pass the parser and read back the same.
    for (std::uint32_t rate : GatewayBaudRates) {
        SCOPED_TRACE(rate);
        GatewayInfo info = ValidGateway();
        info.SetBaudRate(rate);
        GatewayInfo destination;
        EXPECT_TRUE(ParseGatewayInfo(info.Bytes().data(), GatewayInfo::Size, destination));
        EXPECT_EQ(destination.BaudRate(), rate);
    }
}

// Every getter reads its own bytes: with byte i holding i, each field's value
// is known from its offset alone.
TEST(GatewayInfo, FieldsReadTheirOffsetsLittleEndian) {
    GatewayInfo info;
    // With byte i holding i, a 32-bit field at offset 25 reads 0x1C1B1A19, and a one-byte field at
    // 37 reads 37.
    for (std::size_t i = 0; i < GatewayInfo::Size; ++i) {
        info.Bytes()[i] = static_cast<std::uint8_t>(i);
    }
    struct Case {
        const char* name;
        std::uint32_t actual;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"IpAddress", info.IpAddress(), 0x1C1B1A19},
        {"SubnetMask", info.SubnetMask(), 0x201F1E1D},
        {"Gateway", info.Gateway(), 0x24232221},
        {"Dhcp", info.Dhcp(), 37},
        {"AllowedIp", info.AllowedIp(), 0x29282726},
        {"AllowedMask", info.AllowedMask(), 0x2D2C2B2A},
        {"SerialNumber", info.SerialNumber(), 0x31302F2E},
        {"Mode", info.Mode(), 69},
        {"BaudRate", info.BaudRate(), 0x49484746},
        {"Parity", info.Parity(), 74},
        {"StopBits", info.StopBits(), 75},
        {"ModbusTimeout", info.ModbusTimeout(), 0x4D4C},
        {"Terminator", info.Terminator(), 78},
        {"CurrentIp", info.CurrentIp(), 0x9B9A9998},
        {"CurrentMask", info.CurrentMask(), 0x9F9E9D9C},
        {"CurrentGateway", info.CurrentGateway(), 0xA3A2A1A0},
        {"VersionMinor", info.VersionMinor(), 164},
        {"VersionMajor", info.VersionMajor(), 165},
        {"Flags", info.Flags(), 166},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.actual, c.expected);
    }
    EXPECT_EQ(info.Mac(), (MacAddress{19, 20, 21, 22, 23, 24}));
}

TEST(GatewayInfo, TextFieldsEndAtTheirNulOrFieldEnd) {
    GatewayInfo info = ValidGateway();
    info.SetProductionDate("2021-03-04");
    info.SetPassword("MTo=");
    EXPECT_EQ(info.Name(), "KX-GW");
    EXPECT_EQ(info.ProductionDate(), "2021-03-04");
    EXPECT_EQ(info.Password(), "MTo=");
    // A hostile answer without NUL in the date still yields only the field.
    std::fill_n(info.Bytes().begin() + 50, 19, 'D');
    // Nineteen 'D's fill the whole date field with no NUL, and the getter stops at the field's end
    // instead of reading on into the mode byte at 69.
    EXPECT_EQ(info.ProductionDate(), std::string(19, 'D'));
}

TEST(GatewayInfo, SettersWriteOnlyTheirFieldAndKeepTextsTerminated) {
    struct Case {
        const char* name;
        std::function<void(GatewayInfo&)> set;
        std::size_t offset;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"Name cut to 18", [](auto& g) { g.SetName(std::string(30, 'N')); }, 0,
         [] {
             std::vector<std::uint8_t> b(18, 'N');
             b.push_back(0);
             return b;
         }()},
        {"IpAddress", [](auto& g) { g.SetIpAddress(0x0101A8C0); }, 25, Hex("C0 A8 01 01")},
        {"ModbusTimeout", [](auto& g) { g.SetModbusTimeout(5000); }, 76, Hex("88 13")},
        {"BaudRate", [](auto& g) { g.SetBaudRate(115200); }, 70, Hex("00 C2 01 00")},
        {"Password cut to 72", [](auto& g) { g.SetPassword(std::string(80, 'P')); }, 79,
         [] {
             std::vector<std::uint8_t> b(72, 'P');
             b.push_back(0);
             return b;
         }()},
        {"Flags", [](auto& g) { g.SetFlags(0x81); }, 166, Hex("81")},
        {"CurrentGateway", [](auto& g) { g.SetCurrentGateway(0x04030201); }, 160,
         Hex("01 02 03 04")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GatewayInfo info;
        // Filling with 0xEE shows that every byte outside the set field is left as it was.
        std::fill(info.Bytes().begin(), info.Bytes().end(), 0xEE);
        c.set(info);
        std::vector<std::uint8_t> expected(GatewayInfo::Size, 0xEE);
        // The name is cut to 18 characters plus a NUL, and the password to 72 plus a NUL, so
        // neither setter writes past its field.
        std::copy(c.bytes.begin(), c.bytes.end(), expected.begin() + c.offset);
        EXPECT_EQ(ToVector(info.Bytes()), expected);
    }
}

TEST(GatewayInfo, ResetZeroesAllBytes) {
    GatewayInfo info = ValidGateway();
    info.Reset();
    EXPECT_EQ(ToVector(info.Bytes()), std::vector<std::uint8_t>(GatewayInfo::Size, 0));
}

TEST(GatewayInfo, IdentityIsTheMacAlone) {
    const GatewayInfo a = ValidGateway();
    GatewayInfo sameMac;
    // An otherwise default record with only the same MAC still counts as the same gateway.
    sameMac.SetMac(a.Mac());
    GatewayInfo otherMac = a;
    otherMac.SetMac({0x00, 0x11, 0x22, 0x33, 0x44, 0x56});
    EXPECT_TRUE(IsSameGateway(a, sameMac));
    EXPECT_FALSE(IsSameGateway(a, otherMac));
}

} // namespace
