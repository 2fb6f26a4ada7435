// The scanner's pieces that need no network: its command line, its settings keys
// turned into the configuration pages' commands, and its JSON form of a device.

#include "ScanOptions.h"
#include "ScanOutput.h"
#include "ScanSettings.h"
#include "search/Ipadr.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

int Parse(std::vector<const char*> words, TScanOptions& options, std::string& err) {
    words.insert(words.begin(), "zelmo-scan");
    std::ostringstream out;
    std::ostringstream errors;
    const auto exit =
        ParseScanOptions(static_cast<int>(words.size()), words.data(), options, out, errors);
    err = errors.str();
    return exit.value_or(-1);
}

struct ArgumentsCase {
    std::vector<const char*> Words;
    int Exit; // -1: the scan runs
    const char* Message;
};

TEST(ScanToolTest, CommandLineIsCheckedBeforeAnythingRuns) {
    const ArgumentsCase cases[] = {
        {{"--interface", "10.77.1.1", "--wait", "0.5", "--json"}, -1, ""},
        {{"--set-gateway", "02:5a:01:00:00:01", "name=x", "baudRate=19200"}, -1, ""},
        {{"--set-router", "02:5A:03:00:00:01", "mstpMac=42", "--password", "p"}, -1, ""},
        {{"--help"}, 0, ""},
        {{"--wait", "-1"}, 2, "--wait"},
        {{"--interface", "10.77.1"}, 2, "bad interface address '10.77.1'"},
        {{"--set-gateway", "02:5A:01:00:00:1", "name=x"}, 2, "bad MAC address"},
        {{"--set-gateway", "02:5A:01:00:00:01", "name"}, 2, "expected KEY=VALUE"},
        {{"--set-gateway", "02:5A:01:00:00:01", "color=red"}, 2, "unknown gateway setting"},
        {{"--set-gateway", "02:5A:01:00:00:01", "baudRate=14400"}, 2, "bad value '14400'"},
        {{"--set-gateway", "02:5A:01:00:00:01", "stopBits=3"}, 2, "bad value '3'"},
        {{"--set-gateway", "02:5A:01:00:00:01", "ipAddress=10.1.2"}, 2, "bad value"},
        {{"--set-router", "02:5A:03:00:00:01", "mstpNet=65536"}, 2, "bad value '65536'"},
        {{"--set-router", "02:5A:03:00:00:01", "baudRate=9600"}, 2, "unknown router setting"},
        {{"--set-router", "02:5A:03:00:00:01", "dhcp=yes"}, 2, "bad value 'yes'"},
        {{"--bogus"}, 2, "--bogus"},
    };
    for (const ArgumentsCase& c : cases) {
        SCOPED_TRACE(c.Words.front() + std::string(" ") + c.Words.back());
        TScanOptions options;
        std::string err;
        EXPECT_EQ(Parse(c.Words, options, err), c.Exit);
        EXPECT_NE(err.find(c.Message), std::string::npos) << err;
    }
}

TEST(ScanToolTest, RepeatedChangesKeepTheirOwnMacAndValues) {
    TScanOptions options;
    std::string err;
    ASSERT_EQ(Parse({"--set-gateway", "02:5A:01:00:00:01", "name=a", "--set-gateway",
                     "02:5A:01:00:00:02", "mode=1", "dhcp=true"},
                    options, err),
              -1)
        << err;
    ASSERT_EQ(options.GatewayChanges.size(), 2U);
    EXPECT_EQ(options.GatewayChanges[0].Mac, (MacAddress{0x02, 0x5A, 0x01, 0, 0, 0x01}));
    EXPECT_EQ(options.GatewayChanges[0].Values, (TSettingValues{{"name", "a"}}));
    EXPECT_EQ(options.GatewayChanges[1].Mac, (MacAddress{0x02, 0x5A, 0x01, 0, 0, 0x02}));
    EXPECT_EQ(options.GatewayChanges[1].Values, (TSettingValues{{"mode", "1"}, {"dhcp", "true"}}));
}

FOUND_DEVICE Gateway() {
    FOUND_DEVICE device;
    device.DeviceType = dtGateway;
    GatewayInfo& info = device.GatewayInfo;
    info.SetName("Hall");
    info.SetMac({0x02, 0x5A, 0x01, 0, 0, 0x01});
    info.SetIpAddress(TextToAddress("10.77.1.50"));
    info.SetSubnetMask(TextToAddress("255.255.255.0"));
    info.SetGateway(TextToAddress("10.77.1.254"));
    info.SetBaudRate(9600);
    info.SetParity(0);
    info.SetStopBits(1);
    info.SetModbusTimeout(1000);
    return device;
}

struct UpdateCase {
    TSettingValues Values;
    // The item bytes of each page's frame, in order; empty: the page is unchanged.
    std::vector<std::vector<std::uint8_t>> Items;
};

TEST(ScanToolTest, GatewaySettingsBecomeOneCommandPerTouchedPage) {
    const UpdateCase cases[] = {
        {{{"baudRate", "19200"}}, {{10, 0x00, 0x4B, 0x00, 0x00}}},
        {{{"parity", "2"}, {"stopBits", "2"}}, {{11, 2, 12, 2}}},
        {{{"mode", "1"}}, {{9, 1}}},
        {{{"allowedIp", "10.77.1.0"}}, {{7, 10, 77, 1, 0}}},
        {{{"ipAddress", "10.77.1.50"}}, {{}}},
        {{{"dhcp", "true"}, {"modbusTimeout", "250"}}, {{6, 1}, {13, 250, 0}}},
    };
    const FOUND_DEVICE device = Gateway();
    for (const UpdateCase& c : cases) {
        SCOPED_TRACE(c.Values.begin()->first);
        ASSERT_EQ(CheckGatewaySettings(c.Values), "");
        const std::vector<ConfigResult> results = GatewayUpdates(device, c.Values);
        ASSERT_EQ(results.size(), c.Items.size());
        for (std::size_t i = 0; i < results.size(); ++i) {
            if (c.Items[i].empty()) {
                EXPECT_EQ(results[i].Stop, ConfigStop::NothingChanged);
                continue;
            }
            ASSERT_EQ(results[i].Stop, ConfigStop::None);
            const std::vector<std::uint8_t>& command = results[i].Command;
            ASSERT_EQ(command.size(), 9 + c.Items[i].size());
            EXPECT_EQ(command[0], 'W');
            EXPECT_EQ(std::vector<std::uint8_t>(command.begin() + 8, command.end() - 1),
                      c.Items[i]);
        }
    }
}

TEST(ScanToolTest, RouterPortSettingsFollowTheEnabledBoxes) {
    FOUND_DEVICE device;
    device.DeviceType = dtRouter;
    device.RouterInfo.SetMagic(RouterMagic);
    device.RouterInfo.SetFlags(RouterFlagEthOutOfService);
    device.RouterInfo.SetGateway(TextToAddress("10.77.1.254"));
    const std::string password = "MTo=";
    const std::vector<ConfigResult> bip =
        RouterUpdates(device, {{"bipOutOfService", "1"}}, password);
    ASSERT_EQ(bip.size(), 1U);
    EXPECT_EQ(bip[0].Stop, ConfigStop::None);
    const std::vector<ConfigResult> eth =
        RouterUpdates(device, {{"ethOutOfService", "true"}}, password);
    ASSERT_EQ(eth.size(), 1U);
    EXPECT_EQ(eth[0].Stop, ConfigStop::NothingChanged) << "already out of service";
}

TEST(ScanToolTest, DeviceJsonHasSensibleTypesAndUtf8Texts) {
    FOUND_DEVICE device = Gateway();
    device.GatewayInfo.SetName("Halle \xE4\x80");
    device.GatewayInfo.SetCurrentIp(TextToAddress("10.77.1.51"));
    const nlohmann::ordered_json json = DeviceJson(device, false);
    EXPECT_EQ(json.at("family"), "gateway");
    EXPECT_EQ(json.at("name"), "Halle \u00e4\u20ac");
    EXPECT_EQ(json.at("ip"), "10.77.1.51");
    EXPECT_EQ(json.at("mac"), "02:5A:01:00:00:01");
    EXPECT_EQ(json.at("interface"), "");
    EXPECT_EQ(json.at("record").at("ipAddress"), "10.77.1.50");
    EXPECT_EQ(json.at("record").at("baudRate"), 9600);
    EXPECT_FALSE(json.contains("passwordRefused")) << "routers only";
    EXPECT_EQ(DeviceLine(device), "gateway\tHalle \u00e4\u20ac\t10.77.1.51\t02:5A:01:00:00:01\t");

    FOUND_DEVICE router;
    router.DeviceType = dtRouterSC;
    router.RouterScInfo.SetBscPort(4443);
    router.RouterScInfo.SetDeviceToken({0xAB, 0x01});
    const nlohmann::ordered_json routerJson = DeviceJson(router, true);
    EXPECT_EQ(routerJson.at("family"), "router-sc");
    EXPECT_EQ(routerJson.at("passwordRefused"), true);
    EXPECT_EQ(routerJson.at("record").at("bscPort"), 4443);
    EXPECT_EQ(routerJson.at("record").at("deviceToken"), "AB010000000000000000000000000000");
}

} // namespace
