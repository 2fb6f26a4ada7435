#include "diagnose/Diagnose.h"

#include "diagnose/Checks.h"
#include "diagnose/DeviceFacts.h"
#include "search/Ipadr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Ip and Mac let the device builders and cases write addresses as readable literals.
std::uint32_t Ip(const char* text) {
    return TextToAddress(std::string(text));
}

MacAddress Mac(std::uint8_t last) {
    // The first byte 0x02 marks a locally administered unicast MAC, so each n gives a distinct
    // test address; Mac(1) prints as 02:5A:01:00:00:01.
    return {0x02, 0x5A, 0x01, 0x00, 0x00, last};
}

// The PC: two addresses on one adapter, and a second adapter on another network.
const std::uint32_t kLanA = Ip("192.168.1.100");
// The third field groups addresses by adapter: kLanA and kLanA2 share 1, so a device seen through
// both is not reported, while kLanB on adapter 2 is a separate adapter.
const std::uint32_t kLanA2 = Ip("192.168.1.101");
const std::uint32_t kLanB = Ip("10.0.0.100");
const std::vector<TInterfaceNetwork> kNetworks = {
    {kLanA, Ip("255.255.255.0"), 1},
    {kLanA2, Ip("255.255.255.0"), 1},
    {kLanB, Ip("255.0.0.0"), 2},
};

// Healthy devices in 192.168.1.0/24 unless a case changes them.
FOUND_DEVICE Gateway(std::uint8_t n) {
    FOUND_DEVICE d;
    d.DeviceType = dtGateway;
    GatewayInfo& r = d.GatewayInfo;
    r.SetMac(Mac(n));
    r.SetName("gw");
    r.SetIpAddress(Ip("192.168.1.10") + (static_cast<std::uint32_t>(n) << 24));
    r.SetSubnetMask(Ip("255.255.255.0"));
    r.SetGateway(Ip("192.168.1.1"));
    // The current values copy the configured ones, so a case can make a device misbehave by
    // changing only one of the two sides.
    r.SetCurrentIp(r.IpAddress());
    r.SetCurrentMask(r.SubnetMask());
    r.SetCurrentGateway(r.Gateway());
    return d;
}

// Fills the fields that RouterInfo and RouterScInfo share. MstpNet (100+n) and EthNet (2000+n)
// differ from router to router. Every router gets B/IP network 1000 on UDP 47808, so all routers
// look like members of one B/IP network. MS/TP MAC 1 with max master 127 is inside the allowed
// range.
template <typename Record> void HealthyRouter(Record& r, std::uint8_t n) {
    r.SetMac(Mac(n));
    r.SetName("rtr");
    r.SetIpAddress(Ip("192.168.1.10") + (static_cast<std::uint32_t>(n) << 24));
    r.SetSubnetMask(Ip("255.255.255.0"));
    r.SetGateway(Ip("192.168.1.1"));
    r.SetCurrentIp(r.IpAddress());
    r.SetCurrentMask(r.SubnetMask());
    r.SetCurrentGateway(r.Gateway());
    r.SetMstpNet(static_cast<std::uint16_t>(100 + n));
    r.SetBipNet(1000);
    r.SetBipPort(47808);
    r.SetEthNet(static_cast<std::uint16_t>(2000 + n));
    r.SetMstpMac(1);
    r.SetMstpMaxMaster(127);
}

FOUND_DEVICE Router(std::uint8_t n) {
    FOUND_DEVICE d;
    d.DeviceType = dtRouter;
    d.RouterInfo.SetMagic(RouterMagic);
    HealthyRouter(d.RouterInfo, n);
    return d;
}

FOUND_DEVICE RouterSc(std::uint8_t n) {
    FOUND_DEVICE d;
    d.DeviceType = dtRouterSC;
    RouterScInfo& r = d.RouterScInfo;
    r.SetMagic(RouterScMagic);
    HealthyRouter(r, n);
    r.SetBipv6Net(static_cast<std::uint16_t>(3000 + n));
    r.SetBscNet(static_cast<std::uint16_t>(4000 + n));
    // RouterInfo gets a copy of the router part taken here. A case that later edits RouterScInfo
    // changes only that record.
    d.RouterInfo = r.RouterPart();
    return d;
}

FOUND_DEVICE IoModule(std::uint8_t n, const char* serial) {
    FOUND_DEVICE d;
    d.DeviceType = dtIoModule;
    DRAV2_INFO& r = d.IoModuleInfo;
    r.Magic = Drav2Magic;
    r.DeviceKind = "DI8";
    r.SerialNumber = serial;
    r.Mac = Mac(n);
    // MacText is derived from Mac, so the text form and the bytes always agree.
    r.MacText = MacToText(r.Mac);
    r.Name = "io";
    r.Address = Ip("192.168.1.10") + (static_cast<std::uint32_t>(n) << 24);
    return d;
}

// The found devices with the answers behind them, as the search leaves them.
struct TScene {
    // Devices is indexed in Add order; the index lists in the expected findings use those indices.
    FOUND_DEVICE_LIST Devices;
    TAnswerSightings Sightings;

    // Adds device as answering through interface.
    FOUND_DEVICE& Add(const FOUND_DEVICE& device, std::uint32_t interface = kLanA) {
        // Sightings are keyed by the stored entry's address, not by the argument, so Seen must be
        // given the entry that Devices returns.
        FOUND_DEVICE* entry = Devices.Add(device);
        Seen(*entry, interface);
        return *entry;
    }
    // Calling Seen again with another interface records a second answer for the same entry. This
    // is how cases make one device answer through two adapters.
    void Seen(const FOUND_DEVICE& entry, std::uint32_t interface) {
        Sightings.Record(&entry, {interface, CurrentAddress(entry), DeviceMac(entry)});
    }
};

using TKeyed = std::pair<std::string, std::vector<int>>;

// Build fills an empty scene; Expected lists every finding the scene should produce, so any extra
// finding fails the case.
struct TCheckCase {
    const char* Name;
    std::function<void(TScene&)> Build;
    // Every finding expected: its key and the devices it concerns.
    std::vector<TKeyed> Expected;
};

// Lets gtest print a failing parameter by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const TCheckCase& c) {
    return out << c.Name;
}

class CheckTest : public ::testing::TestWithParam<TCheckCase> {};

TEST_P(CheckTest, FindsExactlyTheExpected) {
    TScene scene;
    GetParam().Build(scene);
    const TDiagnosis diagnosis = Diagnose(scene.Devices, scene.Sightings, kNetworks);
    std::vector<TKeyed> found;
    for (const TFinding& finding : diagnosis.Findings) {
        found.emplace_back(finding.Key, finding.Devices);
        // A '%' left in a message means a placeholder was not filled. The check also forbids a
        // literal percent sign in any finding text.
        EXPECT_EQ(FindingMessage(finding).find('%'), std::string::npos) << FindingMessage(finding);
    }
    std::vector<TKeyed> expected = GetParam().Expected;
    // Both sides are sorted, so the comparison ignores finding order but still counts duplicates.
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
}

namespace K = FindingKeys;

const TCheckCase kCases[] = {
    {"Healthy",
     [](TScene& s) {
         s.Add(Gateway(1));
         s.Add(IoModule(2, "100"));
         s.Add(Router(3));
         s.Add(RouterSc(4));
     },
     {}},
    // Address conflict.
    {"TwoMacsOneAddress",
     [](TScene& s) {
         s.Add(Gateway(1));
         FOUND_DEVICE other = Router(2);
         // Router 2 takes gateway 1's current address but keeps its own MAC, so the two MACs
         // answer from one address and both indices 0 and 1 are reported.
         other.RouterInfo.SetCurrentIp(Gateway(1).GatewayInfo.CurrentIp());
         s.Add(other);
     },
     {{K::AddressConflict, {0, 1}}}},
    {"OneMacTwoAdaptersIsFoundTwiceNotConflict",
     [](TScene& s) { s.Seen(s.Add(Gateway(1)), kLanB); },
     {{K::FoundTwice, {0}}}},
    {"TwoAddressesOfOneAdapterAreNormal", [](TScene& s) { s.Seen(s.Add(Gateway(1)), kLanA2); }, {}},
    // Foreign subnet.
    {"GatewayInOtherSubnet",
     [](TScene& s) {
         FOUND_DEVICE d = Gateway(1);
         // The gateway is moved too, so only ForeignSubnet fires and GatewayOutsideSubnet does
         // not.
         d.GatewayInfo.SetCurrentIp(Ip("192.168.5.10"));
         d.GatewayInfo.SetCurrentGateway(Ip("192.168.5.1"));
         s.Add(d);
     },
     {{K::ForeignSubnet, {0}}}},
    {"IoModuleInOtherSubnet",
     [](TScene& s) {
         FOUND_DEVICE d = IoModule(1, "7");
         d.IoModuleInfo.Address = Ip("172.16.0.5");
         s.Add(d);
     },
     {{K::ForeignSubnet, {0}}}},
    {"OtherSubnetOfOneAdapterButInTheOthers",
     [](TScene& s) { s.Seen(s.Add(Gateway(1), kLanB), kLanA); },
     {{K::FoundTwice, {0}}}},
    // Default gateway.
    {"CurrentGatewayOutside",
     [](TScene& s) {
         FOUND_DEVICE d = Gateway(1);
         d.GatewayInfo.SetCurrentGateway(Ip("192.168.2.1"));
         s.Add(d);
     },
     {{K::GatewayOutsideSubnet, {0}}}},
    {"ConfiguredGatewayOutsideWithDhcpOff",
     [](TScene& s) {
         FOUND_DEVICE d = Router(1);
         // Only the configured gateway is wrong; the current one still matches. DHCP is left at
         // its default, which is off.
         d.RouterInfo.SetGateway(Ip("10.0.0.1"));
         s.Add(d);
     },
     {{K::GatewayOutsideSubnet, {0}}}},
    {"ConfiguredGatewayIgnoredWithDhcpOn",
     [](TScene& s) {
         FOUND_DEVICE d = Gateway(1);
         d.GatewayInfo.SetDhcp(1);
         // With DHCP on, a configured gateway of 0 is not reported.
         d.GatewayInfo.SetGateway(0);
         s.Add(d);
     },
     {}},
    {"NoGatewayWithDhcpOff",
     [](TScene& s) {
         FOUND_DEVICE d = Gateway(1);
         // With DHCP off and both gateways 0, the finding is GatewayMissing, not
         // GatewayOutsideSubnet.
         d.GatewayInfo.SetGateway(0);
         d.GatewayInfo.SetCurrentGateway(0);
         s.Add(d);
     },
     {{K::GatewayMissing, {0}}}},
    // Hidden duplicates.
    {"TwoModulesOneSerial",
     [](TScene& s) {
         const FOUND_DEVICE& entry = s.Add(IoModule(1, "55"));
         // One list entry gets a second answer with a different address and MAC (Mac(9)). Two
         // devices hidden behind one entry count as a hidden duplicate.
         s.Sightings.Record(&entry, {kLanA, Ip("192.168.1.77"), Mac(9)});
     },
     {{K::HiddenDuplicate, {0}}}},
    {"TwoModulesTwoSerials",
     [](TScene& s) {
         s.Add(IoModule(1, "55"));
         s.Add(IoModule(2, "56"));
     },
     {}},
    // BACnet network numbers.
    {"NetworkNumberZero",
     [](TScene& s) {
         FOUND_DEVICE d = Router(1);
         d.RouterInfo.SetBipNet(0);
         s.Add(d);
     },
     {{K::BacnetNetInvalid, {0}}}},
    {"NetworkNumber65535OnMstp",
     [](TScene& s) {
         FOUND_DEVICE d = Router(1);
         // 0 and 65535 are both rejected, so a valid number lies in 1 to 65534.
         d.RouterInfo.SetMstpNet(65535);
         s.Add(d);
     },
     {{K::BacnetNetInvalid, {0}}}},
    {"OutOfServicePortNotChecked",
     [](TScene& s) {
         FOUND_DEVICE d = Router(1);
         d.RouterInfo.SetBipNet(0);
         // A port flagged out of service is not checked, so its bad number 0 produces nothing.
         d.RouterInfo.SetFlags(RouterFlagBipOutOfService);
         s.Add(d);
     },
     {}},
    {"TwoPortsOneNumber",
     [](TScene& s) {
         FOUND_DEVICE d = Router(1);
         // The Ethernet port takes the MS/TP number 101 of the same router.
         d.RouterInfo.SetEthNet(d.RouterInfo.MstpNet());
         s.Add(d);
     },
     {{K::BacnetNetTwoPorts, {0}}}},
    {"TwoPortsOneNumberButOneOutOfService",
     [](TScene& s) {
         FOUND_DEVICE d = Router(1);
         d.RouterInfo.SetEthNet(d.RouterInfo.MstpNet());
         d.RouterInfo.SetFlags(RouterFlagEthOutOfService);
         s.Add(d);
     },
     {}},
    {"SecureConnectPortSharesMstpNumber",
     [](TScene& s) {
         FOUND_DEVICE d = RouterSc(1);
         d.RouterScInfo.SetBscNet(d.RouterScInfo.MstpNet());
         s.Add(d);
     },
     {{K::BacnetNetTwoPorts, {0}}}},
    {"SecureConnectPortOutOfService",
     [](TScene& s) {
         FOUND_DEVICE d = RouterSc(1);
         d.RouterScInfo.SetBscNet(d.RouterScInfo.MstpNet());
         d.RouterScInfo.SetScFlags(ScFlagBscOutOfService);
         s.Add(d);
     },
     {}},
    {"MstpNumberOnTwoRouters",
     [](TScene& s) {
         s.Add(Router(1));
         FOUND_DEVICE d = Router(2);
         // Router 2's MS/TP number becomes router 1's, 101, so two routers claim one MS/TP
         // network.
         d.RouterInfo.SetMstpNet(Router(1).RouterInfo.MstpNet());
         s.Add(d);
     },
     {{K::MstpNetShared, {0, 1}}}},
    {"MstpNumberIsAnotherRoutersBipNumber",
     [](TScene& s) {
         s.Add(Router(1));
         FOUND_DEVICE d = Router(2);
         d.RouterInfo.SetMstpNet(1000);
         s.Add(d);
     },
     // Router 2's own B/IP port has 1000 too.
     {{K::MstpNetClash, {0, 1}}, {K::BacnetNetTwoPorts, {1}}}},
    {"MstpNumberIsAnotherRoutersEthernetNumber",
     [](TScene& s) {
         s.Add(Router(1));
         FOUND_DEVICE d = Router(2);
         d.RouterInfo.SetMstpNet(Router(1).RouterInfo.EthNet());
         s.Add(d);
     },
     {{K::MstpNetClash, {0, 1}}}},
    {"MstpNumberIsAnotherRoutersOutOfServiceBipNumber",
     [](TScene& s) {
         FOUND_DEVICE a = Router(1);
         // Router 1's B/IP number 500 is out of service, so router 2 using 500 for MS/TP is not a
         // clash.
         a.RouterInfo.SetBipNet(500);
         a.RouterInfo.SetFlags(RouterFlagBipOutOfService);
         s.Add(a);
         FOUND_DEVICE b = Router(2);
         b.RouterInfo.SetMstpNet(500);
         s.Add(b);
     },
     {}},
    {"OneBipNetworkTwoNumbers",
     [](TScene& s) {
         s.Add(Router(1));
         FOUND_DEVICE d = Router(2);
         // Both routers sit in one subnet on UDP 47808, so 1000 and 1001 split one B/IP network
         // across two numbers.
         d.RouterInfo.SetBipNet(1001);
         s.Add(d);
     },
     {{K::BipNetSplit, {0, 1}}}},
    {"TwoNumbersOnOtherUdpPorts",
     [](TScene& s) {
         s.Add(Router(1));
         FOUND_DEVICE d = Router(2);
         d.RouterInfo.SetBipNet(1001);
         // A different UDP port makes a separate B/IP network, so different numbers are allowed
         // there.
         d.RouterInfo.SetBipPort(47809);
         s.Add(d);
     },
     {}},
    {"TwoNumbersInOneSubnetBehindTwoAdapters",
     [](TScene& s) {
         s.Add(Router(1));
         FOUND_DEVICE d = Router(2);
         d.RouterInfo.SetBipNet(1001);
         s.Add(d, kLanB);
     },
     // Router 2 is in 192.168.1.0/24, which the adapter of 10.0.0.100 does not reach.
     {{K::ForeignSubnet, {1}}}},
    {"TwoNumbersWithOneBipOutOfService",
     [](TScene& s) {
         s.Add(Router(1));
         FOUND_DEVICE d = Router(2);
         d.RouterInfo.SetBipNet(1001);
         d.RouterInfo.SetFlags(RouterFlagBipOutOfService);
         s.Add(d);
     },
     {}},
    // MS/TP settings.
    {"MstpMacAboveMasters",
     [](TScene& s) {
         FOUND_DEVICE d = Router(1);
         // 128 is above the MS/TP master range 0 to 127.
         d.RouterInfo.SetMstpMac(128);
         s.Add(d);
     },
     {{K::MstpMacRange, {0}}}},
    {"MaxMasterBelowOwnMac",
     [](TScene& s) {
         FOUND_DEVICE d = Router(1);
         d.RouterInfo.SetMstpMac(20);
         // Max master 19 is below the router's own MAC 20. Equal values, as in the next case,
         // pass.
         d.RouterInfo.SetMstpMaxMaster(19);
         s.Add(d);
     },
     {{K::MstpMaxMasterLow, {0}}}},
    {"MaxMasterEqualToOwnMac",
     [](TScene& s) {
         FOUND_DEVICE d = RouterSc(1);
         d.RouterScInfo.SetMstpMac(127);
         d.RouterScInfo.SetMstpMaxMaster(127);
         s.Add(d);
     },
     {}},
};

// The case names become test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Checks, CheckTest, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.Name); });

// Device 0 has MS/TP MAC 200, which gives a warning. Devices 1 and 2 share an address, which gives
// an error. The error is listed first, so ByDevice maps device 0 to finding 1 and devices 1 and 2
// to finding 0. Worst(3) names no device and yields nullopt.
TEST(DiagnosisTest, ErrorsComeFirstAndEveryDeviceKnowsItsFindings) {
    TScene scene;
    FOUND_DEVICE warned = Router(1);
    warned.RouterInfo.SetMstpMac(200);
    scene.Add(warned);
    scene.Add(Gateway(2));
    FOUND_DEVICE clash = Gateway(3);
    clash.GatewayInfo.SetCurrentIp(Gateway(2).GatewayInfo.CurrentIp());
    scene.Add(clash);

    const TDiagnosis diagnosis = Diagnose(scene.Devices, scene.Sightings, kNetworks);
    ASSERT_EQ(diagnosis.Findings.size(), 2U);
    EXPECT_EQ(diagnosis.Findings[0].Key, FindingKeys::AddressConflict);
    EXPECT_EQ(diagnosis.Findings[1].Key, FindingKeys::MstpMacRange);
    EXPECT_EQ(diagnosis.Errors, 1);
    EXPECT_EQ(diagnosis.Warnings, 1);
    EXPECT_EQ(diagnosis.ByDevice, (std::vector<std::vector<int>>{{1}, {0}, {0}}));
    EXPECT_EQ(diagnosis.Worst(0), TSeverity::Warning);
    EXPECT_EQ(diagnosis.Worst(2), TSeverity::Error);
    EXPECT_EQ(diagnosis.Worst(3), std::nullopt);
}

// The current gateway is moved with the address, so this single ForeignSubnet message is the only
// finding. It names the device, both subnets, the adapter that found it and the remedy.
TEST(DiagnosisTest, MessageNamesTheDevicesAndTheFix) {
    TScene scene;
    FOUND_DEVICE d = Gateway(1);
    d.GatewayInfo.SetCurrentIp(Ip("192.168.5.10"));
    d.GatewayInfo.SetCurrentGateway(Ip("192.168.5.1"));
    scene.Add(d);
    const TDiagnosis diagnosis = Diagnose(scene.Devices, scene.Sightings, kNetworks);
    ASSERT_EQ(diagnosis.Findings.size(), 1U);
    EXPECT_EQ(FindingMessage(diagnosis.Findings[0]),
              "gateway \"gw\" (192.168.5.10, 02:5A:01:00:00:01) is in subnet 192.168.5.0/24, not "
              "in the subnet 192.168.1.0/24 of the interface 192.168.1.100 that found it: this "
              "PC cannot reach it by TCP or its web page. Move it into 192.168.1.0/24 on its "
              "Network page.");
}

TEST(SightingsTest, RepeatsAreOneAndTheCountIsBounded) {
    TAnswerSightings sightings;
    FOUND_DEVICE entry;
    // Each round records 2*MaxPerEntry distinct addresses. The second round repeats the first, so
    // repeats add nothing and entries past the bound are dropped, leaving exactly MaxPerEntry.
    for (int round = 0; round < 2; ++round) {
        for (std::uint32_t n = 0; n < 2 * TAnswerSightings::MaxPerEntry; ++n) {
            sightings.Record(&entry, {kLanA, n, Mac(1)});
        }
    }
    EXPECT_EQ(sightings.Of(&entry).size(), TAnswerSightings::MaxPerEntry);
    // Forget removes every sighting of the entry.
    sightings.Forget(&entry);
    EXPECT_TRUE(sightings.Of(&entry).empty());
}

struct TFillCase {
    const char* Format;
    std::vector<std::string> Parameters;
    const char* Expected;
};

class FillPlaceholdersTest : public ::testing::TestWithParam<TFillCase> {};

TEST_P(FillPlaceholdersTest, ReplacesNumberedPlaceholders) {
    EXPECT_EQ(FillPlaceholders(GetParam().Format, GetParam().Parameters), GetParam().Expected);
}

// In these cases, placeholders may repeat or appear out of order. A missing parameter becomes
// empty, %% becomes %, a stray % stays as written, and parameter text is not scanned again.
INSTANTIATE_TEST_SUITE_P(
    Texts, FillPlaceholdersTest,
    ::testing::Values(TFillCase{"%1 and %2", {"a", "b"}, "a and b"},
                      TFillCase{"%2 before %1, %2 again", {"a", "b"}, "b before a, b again"},
                      TFillCase{"missing %3.", {"a"}, "missing ."},
                      TFillCase{"100%% of %1", {"x"}, "100% of x"},
                      TFillCase{"%x and trailing %", {}, "%x and trailing %"},
                      // A parameter that holds a placeholder is not filled again.
                      TFillCase{"%1", {"%2"}, "%2"}));

} // namespace
