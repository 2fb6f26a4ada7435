// The simulator's device configuration: defaults that the program accepts,
// overrides of record fields, refused configurations, the state round trip and
// generated device lists.

#include "DeviceConfig.h"
#include "DeviceDefaults.h"
#include "DeviceJson.h"
#include "ItemJson.h"
#include "JsonValues.h"
#include "SameRecord.h"
#include "protocols/Auth.h"
#include "protocols/Bsc.h"
#include "protocols/Drav2.h"
#include "protocols/Kxgateway.h"
#include "protocols/Zor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using testing::HasSubstr;

// A default-built time point; every probe in this file is answered at this same instant.
const SimDevice::Clock::time_point Start{};

// Builds with default common settings. Any error text fails the current test, but the devices
// built so far are still returned to the caller.
std::vector<SimDevice> Build(const json& config, const std::vector<GenerateEntry>& generate = {}) {
    std::vector<SimDevice> devices;
    const std::string error = BuildDevices(config, generate, DeviceCommon{}, devices);
    EXPECT_EQ(error, "");
    return devices;
}

// Expects exactly one device. If none was built, a default gateway is returned so that the
// caller's checks fail rather than reading an empty vector.
SimDevice BuildOne(const json& object) {
    auto devices = Build(json::array({object}));
    EXPECT_EQ(devices.size(), 1u);
    return devices.empty() ? MakeDefaultDevice(dtGateway, 0) : devices.front();
}

// When the device gives no answer, the failure is recorded and an empty byte vector is returned,
// so the parser that follows fails instead of crashing.
std::vector<std::uint8_t> AnswerTo(SimDevice& device, ProbeKind probe) {
    auto answer = device.Answer(probe, Start);
    EXPECT_TRUE(answer.has_value());
    return answer.value_or(std::vector<std::uint8_t>{});
}

// A one-line entry is a device whose answer the program's own parser accepts.
class DefaultDeviceTest : public testing::TestWithParam<const char*> {};

// Each family is probed the way it answers: the gateway and both router kinds answer the Gateway
// probe, and I/O modules answer the IoModule probe. The bytes then go through the program's parser
// for that family.
TEST_P(DefaultDeviceTest, OneLineEntryAnswersInAFormTheProgramAccepts) {
    SimDevice device = BuildOne({{"family", GetParam()}});
    const std::string family = GetParam();
    if (family == "gateway") {
        const auto bytes = AnswerTo(device, ProbeKind::Gateway);
        GatewayInfo info;
        ASSERT_TRUE(ParseGatewayInfo(bytes.data(), bytes.size(), info));
        EXPECT_EQ(info.Mac(), device.Mac());
        // A default gateway reports a current address equal to its configured one.
        EXPECT_EQ(info.CurrentIp(), info.IpAddress());
        EXPECT_EQ(info.Password(), EncodePassword(u""));
    } else if (family == "router") {
        const auto bytes = AnswerTo(device, ProbeKind::Gateway);
        RouterInfo info;
        ASSERT_TRUE(ParseRouterInfo(bytes.data(), bytes.size(), info));
        // A default router does not ask for a password and reports command status 0.
        EXPECT_FALSE(RouterNeedsPassword(info.Flags()));
        EXPECT_EQ(info.CommandStatus(), 0);
    } else if (family == "router-sc") {
        const auto bytes = AnswerTo(device, ProbeKind::Gateway);
        RouterScInfo info;
        ASSERT_TRUE(ParseRouterScInfo(bytes.data(), bytes.size(), info));
        EXPECT_EQ(info.Mac(), device.Mac());
    } else {
        const auto bytes = AnswerTo(device, ProbeKind::IoModule);
        DRAV2_INFO info;
        ASSERT_TRUE(
            ParseDrav2Info(info, reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        EXPECT_EQ(info.Mac, device.Mac());
        EXPECT_FALSE(info.SerialNumber.empty());
    }
}

// Runs the test once for each family name listed.
INSTANTIATE_TEST_SUITE_P(Families, DefaultDeviceTest,
                         testing::Values("gateway", "io-module", "router", "router-sc"));

// One override: the entry and what the device must show for it.
struct OverrideCase {
    const char* Name;
    json Entry;
    // Runs its expectations against the device built from Entry.
    std::function<void(const SimDevice&)> Check;
};

// std::get throws std::bad_variant_access when Info holds another family's record, and gtest
// reports that as a failure.
const GatewayInfo& Gateway(const SimDevice& device) {
    return std::get<GatewayInfo>(device.Info());
}
const RouterInfo& Router(const SimDevice& device) {
    return std::get<RouterInfo>(device.Info());
}

TEST(DeviceConfigTest, KeysOverrideTheirFields) {
    const std::vector<OverrideCase> cases = {
        {"gateway name",
         {{"family", "gateway"}, {"name", "Boiler room"}},
         [](const SimDevice& d) { EXPECT_EQ(Gateway(d).Name(), "Boiler room"); }},
        {"gateway name in UTF-8 is stored as Windows-1252",
         {{"family", "gateway"}, {"name", "K\xC3\xBChlraum"}},
         [](const SimDevice& d) { EXPECT_EQ(Gateway(d).Name(), "K\xFChlraum"); }},
        {"configured address: the current one follows",
         {{"family", "gateway"}, {"ipAddress", "10.77.1.50"}, {"subnetMask", "255.255.255.0"}},
         [](const SimDevice& d) {
             // With no currentIp given, the current address and mask follow the configured ones.
             EXPECT_EQ(Gateway(d).IpAddress(), Ipv4(10, 77, 1, 50));
             EXPECT_EQ(Gateway(d).CurrentIp(), Ipv4(10, 77, 1, 50));
             EXPECT_EQ(Gateway(d).CurrentMask(), Ipv4(255, 255, 255, 0));
         }},
        {"current address given: it stays apart from the configured one",
         {{"family", "gateway"}, {"ipAddress", "10.77.1.50"}, {"currentIp", "10.77.1.9"}},
         [](const SimDevice& d) {
             // Once currentIp is given, the configured and current addresses are kept apart.
             EXPECT_EQ(Gateway(d).IpAddress(), Ipv4(10, 77, 1, 50));
             EXPECT_EQ(Gateway(d).CurrentIp(), Ipv4(10, 77, 1, 9));
         }},
        {"gateway numbers and flags",
         {{"family", "gateway"},
          {"baudRate", 115200},
          {"parity", 2},
          {"stopBits", 2},
          {"modbusTimeout", 5000},
          {"terminator", true},
          {"serialNumber", 4294967295u}},
         [](const SimDevice& d) {
             EXPECT_EQ(Gateway(d).BaudRate(), 115200u);
             EXPECT_EQ(Gateway(d).Parity(), 2);
             EXPECT_EQ(Gateway(d).StopBits(), 2);
             EXPECT_EQ(Gateway(d).ModbusTimeout(), 5000);
             // The JSON true for terminator is stored as 1.
             EXPECT_EQ(Gateway(d).Terminator(), 1);
             // 4294967295 is the largest 32-bit unsigned value, so the serial field takes the full
             // unsigned range.
             EXPECT_EQ(Gateway(d).SerialNumber(), 4294967295u);
         }},
        {"gateway password is stored encoded and switches protection on",
         {{"family", "gateway"}, {"password", "secret"}},
         [](const SimDevice& d) {
             EXPECT_EQ(Gateway(d).Password(), EncodePassword(u"secret"));
             // A password with no flags key sets bit 0 of Flags; the next row shows an explicit
             // flags value overriding it.
             EXPECT_EQ(Gateway(d).Flags() & 1, 1);
         }},
        {"explicit flags win over the password's default",
         {{"family", "gateway"}, {"password", "secret"}, {"flags", 0}},
         [](const SimDevice& d) { EXPECT_EQ(Gateway(d).Flags(), 0); }},
        {"mac in lower case",
         {{"family", "router"}, {"mac", "0a:1b:2c:3d:4e:5f"}},
         [](const SimDevice& d) {
             // Lower-case hex digits are accepted and read into the same bytes as upper case.
             EXPECT_EQ(d.Mac(), (MacAddress{0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F}));
         }},
        {"router password is kept apart and required",
         {{"family", "router"}, {"password", "secret"}},
         [](const SimDevice& d) {
             // The router's password is held on the device itself, apart from its record, and it
             // makes the record's flags require a password.
             EXPECT_EQ(d.RouterPasswordText(), EncodePassword(u"secret"));
             EXPECT_TRUE(RouterNeedsPassword(Router(d).Flags()));
         }},
        {"router token, location and BACnet numbers",
         {{"family", "router"},
          {"deviceToken", "00112233445566778899aabbccddeeff"},
          {"location", "Plant 2"},
          {"bipPort", 47809},
          {"mstpMaxMaster", 64}},
         [](const SimDevice& d) {
             // The 32 hex digits become the 16 token bytes in the same order.
             EXPECT_EQ(Router(d).DeviceToken(),
                       (RouterToken{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99,
                                    0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}));
             EXPECT_EQ(Router(d).Location(), "Plant 2");
             EXPECT_EQ(Router(d).BipPort(), 47809);
             EXPECT_EQ(Router(d).MstpMaxMaster(), 64);
         }},
        {"router/SC ports",
         {{"family", "router-sc"}, {"bscPort", 8443}, {"scFlags", 3}},
         [](const SimDevice& d) {
             const auto& info = std::get<RouterScInfo>(d.Info());
             EXPECT_EQ(info.BscPort(), 8443);
             EXPECT_EQ(info.ScFlags(), 3);
         }},
        {"I/O module texts",
         {{"family", "io-module"}, {"deviceKind", "DRAV2-8AI"}, {"serialNumber", "A-77"}},
         [](const SimDevice& d) {
             const auto& info = std::get<DRAV2_INFO>(d.Info());
             EXPECT_EQ(info.DeviceKind, "DRAV2-8AI");
             EXPECT_EQ(info.SerialNumber, "A-77");
         }},
        {"reply mode",
         {{"family", "io-module"}, {"reply", "broadcast"}},
         [](const SimDevice& d) { EXPECT_EQ(d.Reply(), ReplyMode::Broadcast); }},
    };
    // SCOPED_TRACE attaches the case name to any failure raised inside Check.
    for (const OverrideCase& test : cases) {
        SCOPED_TRACE(test.Name);
        test.Check(BuildOne(test.Entry));
    }
}

TEST(DeviceConfigTest, RefusedEntriesNameTheDeviceAndTheProblem) {
    // Each row pairs a refused configuration with text the error must contain: the missing or
    // unknown key, the unknown family, or the offending field. The two-device row names its bad
    // entry as device 2, counted from 1. Among the refused rows, parity is refused at 256 and at
    // -1, a MAC with five bytes and a short token are refused, password and passwordText cannot be
    // given together, and an I/O module takes no password.
    const std::vector<std::pair<json, const char*>> cases = {
        {json::array({{{"name", "x"}}}), "\"family\""},
        {json::array({{{"family", "toaster"}}}), "toaster"},
        {json::array({{{"family", "gateway"}, {"colour", "red"}}}), "colour"},
        {json::array({{{"family", "gateway"}, {"ipAddress", "10.77.1"}}}), "ipAddress"},
        {json::array({{{"family", "gateway"}, {"parity", 256}}}), "parity"},
        {json::array({{{"family", "gateway"}, {"parity", -1}}}), "parity"},
        {json::array({{{"family", "gateway"}, {"baudRate", "fast"}}}), "baudRate"},
        {json::array({{{"family", "gateway"}, {"name", "nineteen characters"}}}), "name"},
        {json::array({{{"family", "gateway"}, {"mac", "02:5A:01:00:00"}}}), "mac"},
        {json::array({{{"family", "router"}, {"deviceToken", "0011"}}}), "deviceToken"},
        {json::array({{{"family", "router"}, {"reply", "multicast"}}}), "reply"},
        {json::array({{{"family", "gateway"}, {"password", "a"}, {"passwordText", "MTph"}}}),
         "not both"},
        {json::array({{{"family", "gateway"}, {"password", std::string(60, 'p')}}}), "password"},
        {json::array({{{"family", "io-module"}, {"password", "x"}}}), "password"},
        // "\u00C2\u00AE" is 0xC2 0xAE in Windows-1252: the field separator.
        {json::array({{{"family", "io-module"}, {"name", "a\xC3\x82\xC2\xAE"}}}), "separator"},
        {json::array({{{"family", "io-module"}, {"location", std::string(65, 'x')}}}), "location"},
        {json::array({{{"family", "gateway"}}, {{"family", "router"}, {"bipNet", 70000}}}),
         "device 2"},
        {json::object({{"gateways", json::array()}}), "array of devices"},
    };
    // Each row's configuration is dumped into the trace, so a failure shows which configuration it
    // came from.
    for (const auto& [config, expected] : cases) {
        SCOPED_TRACE(config.dump());
        // The list starts with one device, so the check below can see that a refused build leaves
        // it as it was rather than clearing or extending it.
        std::vector<SimDevice> devices(1, MakeDefaultDevice(dtGateway, 0));
        const std::string error = BuildDevices(config, {}, DeviceCommon{}, devices);
        EXPECT_THAT(error, HasSubstr(expected));
        EXPECT_EQ(devices.size(), 1u) << "the list must stay as it was";
    }
}

TEST(DeviceConfigTest, StateJsonReadsBackIntoTheSameDevice) {
    // The entries cover all four families with overrides: a UTF-8 name, passwords, a separate
    // current address, broadcast reply, dhcp, location, a BSC number and a version.
    const json entries = json::array({
        {{"family", "gateway"},
         {"name", "G\xC3\xA4nge"},
         {"password", "pw"},
         {"currentIp", "10.77.1.9"},
         {"reply", "broadcast"}},
        {{"family", "router"}, {"password", "secret"}, {"dhcp", 1}, {"location", "Roof"}},
        {{"family", "router-sc"}, {"bscNet", 9}},
        {{"family", "io-module"}, {"version", "3.2"}},
    });
    const auto devices = Build(entries);
    for (std::size_t i = 0; i < devices.size(); ++i) {
        SCOPED_TRACE(i);
        // Read back at another position, whose defaults differ everywhere.
        SimDevice copy = MakeDefaultDevice(devices[i].Family(), i + 100);
        // DeviceToJson followed by ApplyDeviceJson must rebuild the record, the reply mode and the
        // router password text exactly; an error text stops the check for this index.
        ASSERT_EQ(ApplyDeviceJson(DeviceToJson(devices[i]), copy), "");
        EXPECT_TRUE(SameRecord(copy.Info(), devices[i].Info()));
        EXPECT_EQ(copy.Reply(), devices[i].Reply());
        EXPECT_EQ(copy.RouterPasswordText(), devices[i].RouterPasswordText());
    }
}

TEST(DeviceConfigTest, DevicesListedUnderDevicesKeyAreRead) {
    // The configuration may also be an object that holds the array under its devices key.
    const auto devices = Build({{"devices", json::array({{{"family", "router"}}})}});
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].Family(), dtRouter);
}

TEST(DeviceConfigTest, GeneratedDevicesFollowTheFileWithDistinctIdentities) {
    std::vector<GenerateEntry> generate;
    ASSERT_EQ(ParseGenerateList("gateway:1000,router:10,io-module:5,router-sc:2", generate), "");
    const auto devices = Build(json::array({{{"family", "gateway"}}}), generate);
    // The file's one device comes first, then the generated ones in the order listed: gateways at
    // 1 to 1000, routers at 1001 to 1010, I/O modules at 1011 to 1015 and router/SC at 1016 and
    // 1017.
    ASSERT_EQ(devices.size(), 1u + 1000 + 10 + 5 + 2);
    EXPECT_EQ(devices[1].Family(), dtGateway);
    EXPECT_EQ(devices[1001].Family(), dtRouter);
    EXPECT_EQ(devices[1011].Family(), dtIoModule);
    EXPECT_EQ(devices[1016].Family(), dtRouterSC);
    std::set<MacAddress> macs;
    std::set<std::uint32_t> gatewaySerials;
    std::set<RouterToken> tokens;
    for (const SimDevice& device : devices) {
        macs.insert(device.Mac());
        if (const auto* gateway = std::get_if<GatewayInfo>(&device.Info())) {
            gatewaySerials.insert(gateway->SerialNumber());
        }
        if (const auto* router = std::get_if<RouterInfo>(&device.Info())) {
            tokens.insert(router->DeviceToken());
        }
    }
    // All 1018 MACs differ, the 1001 gateway serials (1 from the file and 1000 generated) differ,
    // and the 10 router tokens differ.
    EXPECT_EQ(macs.size(), devices.size());
    EXPECT_EQ(gatewaySerials.size(), 1001u);
    EXPECT_EQ(tokens.size(), 10u);
}

TEST(DeviceConfigTest, GenerateSpecsAreCheckedWhole) {
    // The empty list is valid. A missing, zero, non-numeric, partly numeric or negative count is
    // refused, as are an unknown family and a trailing comma. Two counts of 600000 are refused
    // together.
    const std::vector<std::pair<const char*, bool>> cases = {
        {"gateway:1", true},
        {"io-module:2,router-sc:3", true},
        {"", true},
        {"gateway", false},
        {"gateway:", false},
        {"gateway:0", false},
        {"gateway:x", false},
        {"gateway:3x", false},
        {"gateway:-1", false},
        {"toaster:3", false},
        {"gateway:3,", false},
        {"gateway:600000,router:600000", false},
    };
    for (const auto& [list, valid] : cases) {
        SCOPED_TRACE(list);
        // entries starts with one entry, so a refused list can be seen to leave it untouched.
        std::vector<GenerateEntry> entries = {{dtRouter, 7}};
        const std::string error = ParseGenerateList(list, entries);
        EXPECT_EQ(error.empty(), valid) << error;
        if (!valid) {
            ASSERT_EQ(entries.size(), 1u);
            EXPECT_EQ(entries[0].Count, 7u) << "entries must stay as they were";
        }
    }
}

TEST(DeviceConfigTest, GenerateSpecCountsEachFamily) {
    std::vector<GenerateEntry> entries;
    // Entries keep the order of the list text, not a fixed order of families.
    ASSERT_EQ(ParseGenerateList("router-sc:3,gateway:12", entries), "");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Family, dtRouterSC);
    EXPECT_EQ(entries[0].Count, 3u);
    EXPECT_EQ(entries[1].Family, dtGateway);
    EXPECT_EQ(entries[1].Count, 12u);
}

TEST(DeviceConfigTest, CommonSettingsReachEveryDevice) {
    DeviceCommon common;
    common.Reply = ReplyMode::Broadcast;
    common.RestartTime = std::chrono::milliseconds(50);
    std::vector<SimDevice> devices;
    ASSERT_EQ(BuildDevices(json::array({{{"family", "gateway"}},
                                        {{"family", "router"}, {"reply", "unicast"}}}),
                           {{dtIoModule, 1}}, common, devices),
              "");
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0].Reply(), ReplyMode::Broadcast);
    // The router's own reply key wins over the common value; the gateway and the generated module
    // take the common broadcast.
    EXPECT_EQ(devices[1].Reply(), ReplyMode::Unicast);
    EXPECT_EQ(devices[2].Reply(), ReplyMode::Broadcast);
    for (const SimDevice& device : devices) {
        EXPECT_EQ(device.RestartTime(), std::chrono::milliseconds(50));
    }
}

// Commands in the event log: each item named by its device key, its value in
// the configuration's form.
TEST(ItemsJsonTest, NamesAndDecodesEveryValueKind) {
    struct Case {
        DeviceTypeCode Family;
        ParameterItem Item;
        json Expected;
    };
    // Item bytes are decoded by code within the family. Addresses become dotted text. Names end at
    // the first zero, and a byte such as 0xFC becomes a two-byte UTF-8 sequence. The password item
    // is its text after a leading length byte of 4. Numbers are little-endian: 0x88 0x13 gives
    // 0x1388 = 5000, 0x00 0xC2 0x01 0x00 gives 0x01C200 = 115200, and 0xC0 0xBA gives 0xBAC0 =
    // 47808. Codes with no known key, such as 99 for a router or 2 for a gateway, get no name, and
    // their bytes are shown as upper-case hex.
    const std::vector<Case> cases = {
        {dtGateway,
         {gpIpAddress, {10, 77, 1, 77}},
         {{"code", 3}, {"name", "ipAddress"}, {"value", "10.77.1.77"}}},
        {dtGateway,
         {gpName, {'P', 'u', 'm', 'p', 0, 0}},
         {{"code", 1}, {"name", "name"}, {"value", "Pump"}}},
        {dtGateway,
         {gpName, {'K', 0xFC, 'h', 'l', 0}},
         {{"code", 1}, {"name", "name"}, {"value", "K\xC3\xBChl"}}},
        {dtGateway,
         {gpPassword, {4, 'M', 'T', 'o', '='}},
         {{"code", 17}, {"name", "passwordText"}, {"value", "MTo="}}},
        {dtGateway,
         {gpModbusTimeout, {0x88, 0x13}},
         {{"code", 13}, {"name", "modbusTimeout"}, {"value", 5000}}},
        {dtGateway,
         {gpBaudRate, {0x00, 0xC2, 0x01, 0x00}},
         {{"code", 10}, {"name", "baudRate"}, {"value", 115200}}},
        {dtRouter,
         {rpBipPort, {0xC0, 0xBA}},
         {{"code", 30}, {"name", "bipPort"}, {"value", 47808}}},
        {dtRouter,
         {rpDnsServer, {10, 77, 2, 53}},
         {{"code", 11}, {"name", "dnsServer"}, {"value", "10.77.2.53"}}},
        {dtRouter,
         {rpEthOutOfService, {1}},
         {{"code", 42}, {"name", "ethOutOfService"}, {"value", 1}}},
        {dtRouter, {99, {0xAB, 0x01}}, {{"code", 99}, {"value", "AB01"}}},
        {dtGateway, {2, {1, 2, 3, 4}}, {{"code", 2}, {"value", "01020304"}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Expected.dump());
        // Each item is passed on its own, so the result must be a one-element array.
        EXPECT_EQ(ItemsJson(test.Family, {test.Item}), json::array({test.Expected}));
    }
}

} // namespace
