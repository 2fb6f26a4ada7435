/*
 * Checks the fixed-size answer records of routers. ParseRouterInfo and ParseRouterScInfo accept a
 * datagram only when both its length (200 or 228 bytes) and its magic match, and leave the record
 * untouched otherwise. Further tests pin each getter and setter to its byte offset in
 * little-endian order. They also cover the truncation of text fields, the router part of a
 * router/SC record, identity by MAC, Reset, and the password-needed rule on the flag byte.
 */
#include "TestBytes.h"
#include "protocols/Bsc.h"
#include "protocols/Zor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The bytes after the magic are filled with 0x33, so that between cases only the magic and the
// size differ.
std::vector<std::uint8_t> Answer(std::size_t size, const std::string& magic) {
    std::vector<std::uint8_t> bytes(size, 0x33);
    std::copy(magic.begin(), magic.end(), bytes.begin());
    return bytes;
}

TEST(RouterParsers, MagicAndLengthDecideTogether) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> datagram;
        bool router;
        bool routerSc;
    };
    // Each magic is accepted only with its own length and in exact case; an empty datagram fails
    // both parsers.
    const Case cases[] = {
        {"router answer", Answer(200, "ZOR_ROUTER2021"), true, false},
        {"router/SC answer", Answer(228, "ZOR_ROUTER/BSC"), false, true},
        {"200 bytes with the SC magic", Answer(200, "ZOR_ROUTER/BSC"), false, false},
        {"228 bytes with the router magic", Answer(228, "ZOR_ROUTER2021"), false, false},
        {"199 bytes with the router magic", Answer(199, "ZOR_ROUTER2021"), false, false},
        {"201 bytes with the router magic", Answer(201, "ZOR_ROUTER2021"), false, false},
        {"227 bytes with the SC magic", Answer(227, "ZOR_ROUTER/BSC"), false, false},
        {"229 bytes with the SC magic", Answer(229, "ZOR_ROUTER/BSC"), false, false},
        {"magic in lower case", Answer(200, "zor_router2021"), false, false},
        {"magic one letter off", Answer(200, "ZOR_ROUTER2020"), false, false},
        {"empty", {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The copy is exactly the datagram's size, so any read past its end goes outside the
        // allocation.
        const std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[c.datagram.size()]);
        std::copy(c.datagram.begin(), c.datagram.end(), exact.get());
        // Records are given a name first, so a refused parse can be seen to leave them unchanged.
        RouterInfo router;
        router.SetName("before");
        const RouterInfo routerBefore = router;
        RouterScInfo routerSc;
        routerSc.SetName("before");
        const RouterScInfo routerScBefore = routerSc;
        EXPECT_EQ(ParseRouterInfo(exact.get(), c.datagram.size(), router), c.router);
        EXPECT_EQ(ParseRouterScInfo(exact.get(), c.datagram.size(), routerSc), c.routerSc);
        if (c.router) {
            EXPECT_EQ(ToVector(router.Bytes()), c.datagram);
        } else {
            EXPECT_TRUE(router == routerBefore);
        }
        if (c.routerSc) {
            EXPECT_EQ(ToVector(routerSc.Bytes()), c.datagram);
        } else {
            EXPECT_TRUE(routerSc == routerScBefore);
        }
    }
}

// With byte i holding i, every field's value follows from its offset alone.
TEST(RouterScInfo, FieldsReadTheirOffsetsLittleEndian) {
    RouterScInfo info;
    for (std::size_t i = 0; i < RouterScInfo::Size; ++i) {
        info.Bytes()[i] = static_cast<std::uint8_t>(i);
    }
    struct Case {
        const char* name;
        std::uint32_t actual;
        std::uint32_t expected;
    };
    // For example, IpAddress reads bytes 44 to 47, which hold 0x2C to 0x2F and give 0x2F2E2D2C in
    // little-endian order. Single-byte fields simply return their offset, such as Dhcp at 104. The
    // SC-only fields start at 216 (0xD8).
    const Case cases[] = {
        {"IpAddress", info.IpAddress(), 0x2F2E2D2C},
        {"SubnetMask", info.SubnetMask(), 0x33323130},
        {"Gateway", info.Gateway(), 0x37363534},
        {"DnsServer", info.DnsServer(), 0x3B3A3938},
        {"AllowedIp", info.AllowedIp(), 0x3F3E3D3C},
        {"AllowedMask", info.AllowedMask(), 0x43424140},
        {"SerialNumber", info.SerialNumber(), 0x47464544},
        {"CurrentIp", info.CurrentIp(), 0x5F5E5D5C},
        {"CurrentMask", info.CurrentMask(), 0x63626160},
        {"CurrentGateway", info.CurrentGateway(), 0x67666564},
        {"Dhcp", info.Dhcp(), 104},
        {"VersionMinor", info.VersionMinor(), 105},
        {"VersionMajor", info.VersionMajor(), 106},
        {"Flags", info.Flags(), 107},
        {"BipNet", info.BipNet(), 0x6D6C},
        {"BipPort", info.BipPort(), 0x6F6E},
        {"EthNet", info.EthNet(), 0x7170},
        {"MstpNet", info.MstpNet(), 0x7372},
        {"MstpMac", info.MstpMac(), 116},
        {"MstpMaxMaster", info.MstpMaxMaster(), 117},
        {"MstpMaxInfoFrames", info.MstpMaxInfoFrames(), 118},
        {"CommandStatus", info.CommandStatus(), 119},
        {"Bipv6Net", info.Bipv6Net(), 0xD9D8},
        {"Bipv6Port", info.Bipv6Port(), 0xDBDA},
        {"BscNet", info.BscNet(), 0xDDDC},
        {"BscPort", info.BscPort(), 0xDFDE},
        {"ScFlags", info.ScFlags(), 224},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.actual, c.expected);
    }
    // The MAC occupies bytes 14 to 19 and the token bytes 184 to 199.
    EXPECT_EQ(info.Mac(), (MacAddress{14, 15, 16, 17, 18, 19}));
    RouterToken token{};
    for (std::size_t i = 0; i < token.size(); ++i) {
        token[i] = static_cast<std::uint8_t>(184 + i);
    }
    EXPECT_EQ(info.DeviceToken(), token);
}

// The setters truncate. The name keeps 19 of 25 characters, with a NUL at byte 43, and the
// location keeps 63 of 70, with a NUL at 183, so the last byte of both fields stays free for the
// terminator.
TEST(RouterInfo, TextFields) {
    RouterInfo info;
    info.SetMagic(RouterMagic);
    info.SetName(std::string(25, 'N'));
    info.SetProductionDate("2022-01-31");
    info.SetLocation(std::string(70, 'L'));
    EXPECT_EQ(info.Magic(), "ZOR_ROUTER2021");
    // The magic fills its 14 bytes without a NUL; the name after it stays apart.
    EXPECT_EQ(info.Bytes()[13], '1');
    EXPECT_EQ(info.Name(), std::string(19, 'N'));
    EXPECT_EQ(info.Bytes()[43], 0);
    EXPECT_EQ(info.ProductionDate(), "2022-01-31");
    EXPECT_EQ(info.Location(), std::string(63, 'L'));
    EXPECT_EQ(info.Bytes()[183], 0);
}

// Starting from a zeroed record, each setter writes only its own bytes, little-endian: 0x6401A8C0
// becomes C0 A8 01 64 at offset 44, and 443 (0x01BB) becomes BB 01 at 222. Every other byte must
// stay zero.
TEST(RouterInfo, SettersLandOnTheirOffsets) {
    RouterScInfo info;
    info.SetMac({1, 2, 3, 4, 5, 6});
    info.SetIpAddress(0x6401A8C0);
    info.SetBipPort(47808);
    info.SetMstpMaxInfoFrames(9);
    info.SetCommandStatus(1);
    info.SetDeviceToken({0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB,
                         0xFC, 0xFD, 0xFE, 0xFF});
    info.SetBscPort(443);
    info.SetScFlags(3);
    std::vector<std::uint8_t> expected(RouterScInfo::Size, 0);
    auto put = [&expected](std::size_t offset, const std::vector<std::uint8_t>& bytes) {
        std::copy(bytes.begin(), bytes.end(), expected.begin() + offset);
    };
    put(14, Hex("01 02 03 04 05 06"));
    put(44, Hex("C0 A8 01 64"));
    put(110, Hex("C0 BA"));
    put(118, Hex("09 01"));
    put(184, Hex("F0 F1 F2 F3 F4 F5 F6 F7 F8 F9 FA FB FC FD FE FF"));
    put(222, Hex("BB 01"));
    put(224, Hex("03"));
    EXPECT_EQ(ToVector(info.Bytes()), expected);
}

// Each byte is set to i * 7, which is distinct for every offset below 256, so a copy shifted by
// any amount would show.
TEST(RouterScInfo, RouterPartIsTheFirst200Bytes) {
    std::vector<std::uint8_t> datagram = Answer(228, "ZOR_ROUTER/BSC");
    for (std::size_t i = 14; i < datagram.size(); ++i) {
        datagram[i] = static_cast<std::uint8_t>(i * 7);
    }
    RouterScInfo sc;
    ASSERT_TRUE(ParseRouterScInfo(datagram.data(), datagram.size(), sc));
    const RouterInfo part = sc.RouterPart();
    EXPECT_EQ(ToVector(part.Bytes()),
              std::vector<std::uint8_t>(datagram.begin(), datagram.begin() + 200));
    EXPECT_EQ(part.Mac(), sc.Mac());
}

// Identity goes by MAC: a different name or BscNet still counts as the same device, but one
// changed MAC byte does not. Reset clears all 228 bytes.
TEST(RouterRecords, ResetAndIdentity) {
    RouterInfo a;
    a.SetMac({0xA, 0xB, 0xC, 0xD, 0xE, 0xF});
    RouterInfo b;
    b.SetMac(a.Mac());
    b.SetName("other name");
    RouterInfo c = a;
    c.SetMac({0xA, 0xB, 0xC, 0xD, 0xE, 0x0});
    EXPECT_TRUE(IsSameRouter(a, b));
    EXPECT_FALSE(IsSameRouter(a, c));

    RouterScInfo d;
    d.SetMac(a.Mac());
    RouterScInfo e;
    e.SetMac(a.Mac());
    e.SetBscNet(5);
    EXPECT_TRUE(IsSameRouterSc(d, e));
    e.SetMac(c.Mac());
    EXPECT_FALSE(IsSameRouterSc(d, e));

    e.Reset();
    EXPECT_EQ(ToVector(e.Bytes()), std::vector<std::uint8_t>(RouterScInfo::Size, 0));
}

// A password is needed when bit 0 is set and bit 1 is clear. Other bits don't matter, as 0x0D
// (bits 0, 2 and 3) shows.
TEST(RouterFlags, PasswordNeededOnlyWithBitZeroAndWithoutBitOne) {
    const struct {
        std::uint8_t flags;
        bool needed;
    } cases[] = {{0x00, false}, {0x01, true}, {0x02, false}, {0x03, false}, {0x0D, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.flags));
        EXPECT_EQ(RouterNeedsPassword(c.flags), c.needed);
    }
}

} // namespace
