// The scanner's pieces that need no network: its command line, its settings keys
// turned into the configuration pages' commands, and its JSON form of a device.

#include "ScanCommands.h"
#include "ScanFindings.h"
#include "ScanOptions.h"
#include "ScanSettings.h"
#include "ScanWatch.h"
#include "diagnose/Checks.h"
#include "protocols/Auth.h"
#include "report/DeviceReport.h"
#include "search/Ipadr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Prepends the program name as argv[0]. Returns the exit code when the parser ends the program, or
// -1 when the scan would run. Stderr goes into err and stdout is dropped.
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
        {{"--expect", "3"}, -1, ""},
        {{"--expect", "-1"}, 2, "--expect"},
        {{"--set-gateway", "02:5a:01:00:00:01", "name=x", "baudRate=19200"}, -1, ""},
        {{"--set-router", "02:5A:03:00:00:01", "mstpMac=42", "--password", "p"}, -1, ""},
        {{"--help"}, 0, ""},
        {{"--check", "--json"}, -1, ""},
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
        {{"--watch", "2", "--missing-after", "1", "--json"}, -1, ""},
        {{"--watch", "0"}, 2, "--watch"},
        {{"--watch", "1", "--missing-after", "0"}, 2, "--missing-after"},
        {{"--watch", "1", "--set-gateway", "02:5A:01:00:00:01", "name=x"},
         2,
         "--watch sends no commands"},
    };
    for (const ArgumentsCase& c : cases) {
        // Traces the first and last word, for example "--set-gateway baudRate=14400".
        SCOPED_TRACE(c.Words.front() + std::string(" ") + c.Words.back());
        TScanOptions options;
        std::string err;
        EXPECT_EQ(Parse(c.Words, options, err), c.Exit);
        // An empty Message is found at position 0 of any text, so those cases check only the exit
        // code.
        EXPECT_NE(err.find(c.Message), std::string::npos) << err;
    }
}

TEST(ScanToolTest, HelpNamesEveryFindingKeyAndTheCheckExit) {
    const char* words[] = {"zelmo-scan", "--help"};
    TScanOptions options;
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(ParseScanOptions(2, words, options, out, err), ScanExitOk);
    // The help text must name every finding key, so scripts that read the keys can look them up.
    for (const char* key : FindingKeys::All) {
        EXPECT_NE(out.str().find(key), std::string::npos) << key;
    }
    EXPECT_NE(out.str().find("3 --check found an error"), std::string::npos);
    EXPECT_NE(out.str().find("--check"), std::string::npos);
}

TEST(ScanToolTest, FindingsOfADeviceAreItsJsonArrayAndCheckLines) {
    FOUND_DEVICE_LIST devices;
    // The first router has the MS/TP MAC address 130, outside 0 to 127. The second reuses its
    // settings with its own MAC, MS/TP MAC 1, max master 0 and MS/TP net 17.
    FOUND_DEVICE router;
    router.DeviceType = dtRouter;
    router.RouterInfo.SetName("R\xE4");
    router.RouterInfo.SetMstpNet(7);
    router.RouterInfo.SetBipNet(8);
    router.RouterInfo.SetEthNet(9);
    router.RouterInfo.SetGateway(TextToAddress("10.0.0.1"));
    router.RouterInfo.SetMstpMac(130);
    devices.Add(router);
    router.RouterInfo.SetMac({1});
    router.RouterInfo.SetMstpMac(1);
    router.RouterInfo.SetMstpMaxMaster(0);
    router.RouterInfo.SetMstpNet(17);
    devices.Add(router);
    // Diagnose runs with no answer sightings, so the findings come only from the two records.
    const TDiagnosis diagnosis = Diagnose(devices, TAnswerSightings(), {});
    ASSERT_EQ(diagnosis.Errors + diagnosis.Warnings, 2);

    // FindingsJson takes a device index. Index 2, past both routers, gives an empty array.
    const nlohmann::ordered_json first = FindingsJson(diagnosis, 0);
    ASSERT_EQ(first.size(), 1U);
    EXPECT_EQ(first[0].at("severity"), "warning");
    EXPECT_EQ(first[0].at("key"), FindingKeys::MstpMacRange);
    EXPECT_EQ(first[0].at("message"),
              "router \"R\u00e4\" (0.0.0.0, 00:00:00:00:00:00) has the MS/TP MAC address 130; "
              "a master must have 0 to 127. Set it on the MS/TP page.");
    ASSERT_EQ(FindingsJson(diagnosis, 1).size(), 1U);
    EXPECT_EQ(FindingsJson(diagnosis, 1)[0].at("key"), FindingKeys::MstpMaxMasterLow);
    EXPECT_EQ(FindingsJson(diagnosis, 2), nlohmann::ordered_json::array());
    EXPECT_EQ(FindingLine(diagnosis.Findings[0]).rfind("warning mstp-mac-range: router ", 0), 0U);
    EXPECT_EQ(FindingSummary(diagnosis), "0 errors, 2 warnings");
}

TEST(ScanToolTest, RepeatedChangesKeepTheirOwnMacAndValues) {
    TScanOptions options;
    std::string err;
    // Each --set-gateway starts its own change, and the KEY=VALUE words after it belong to that
    // MAC. The values keep their order.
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

// The current settings that the update cases are compared against; a value equal to these changes
// nothing.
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
    // Each frame's items are an item number and its value bytes, little-endian. 19200 is 0x4B00,
    // so it becomes 00 4B 00 00 after item 10, and 250 becomes 250 0 after item 13. An ipAddress
    // equal to the current one gives NothingChanged. dhcp and modbusTimeout touch two pages, so
    // they give two frames.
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
            // A frame is 'W', seven more header bytes, the items from index 8, and one trailing
            // byte. Hence the size is 9 plus the number of item bytes.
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
    // The router already has the Ethernet out-of-service flag set. So the BACnet/IP flag gives a
    // command, while the Ethernet flag gives NothingChanged.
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
    // "ip" comes from the current address, 10.77.1.51. record.ipAddress is the stored setting,
    // 10.77.1.50.
    device.GatewayInfo.SetCurrentIp(TextToAddress("10.77.1.51"));
    const nlohmann::ordered_json json = DeviceJson(device, false);
    EXPECT_EQ(json.at("family"), "gateway");
    // The bytes \xE4 and \x80 come out as ä and € in UTF-8.
    EXPECT_EQ(json.at("name"), "Halle \u00e4\u20ac");
    EXPECT_EQ(json.at("ip"), "10.77.1.51");
    EXPECT_EQ(json.at("mac"), "02:5A:01:00:00:01");
    EXPECT_EQ(json.at("interface"), "");
    EXPECT_EQ(json.at("record").at("ipAddress"), "10.77.1.50");
    EXPECT_EQ(json.at("record").at("baudRate"), 9600);
    EXPECT_FALSE(json.contains("passwordRefused")) << "routers only";
    // The text line has five tab-separated fields: family, name, IP, MAC and interface. Here the
    // interface is empty, so the line ends in a tab.
    EXPECT_EQ(DeviceLine(device), "gateway\tHalle \u00e4\u20ac\t10.77.1.51\t02:5A:01:00:00:01\t");

    FOUND_DEVICE router;
    router.DeviceType = dtRouterSC;
    router.RouterScInfo.SetBscPort(4443);
    router.RouterScInfo.SetDeviceToken({0xAB, 0x01});
    const nlohmann::ordered_json routerJson = DeviceJson(router, true);
    EXPECT_EQ(routerJson.at("family"), "router-sc");
    // passwordRefused follows the second argument of DeviceJson, and only routers carry it.
    EXPECT_EQ(routerJson.at("passwordRefused"), true);
    EXPECT_EQ(routerJson.at("record").at("bscPort"), 4443);
    // The device token prints as 32 hex digits; bytes never set appear as zeros.
    EXPECT_EQ(routerJson.at("record").at("deviceToken"), "AB010000000000000000000000000000");
}

std::vector<std::string> Fields(const std::string& line) {
    // Splits on every tab and keeps empty fields: n tabs give n+1 fields, and an empty line gives
    // one empty field.
    std::vector<std::string> fields(1);
    for (const char c : line) {
        if (c == '\t') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

bool HasControlCharacter(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Also counts C1 controls in UTF-8 form, 0xC2 followed by 0x80 to 0x9F. For example,
        // U+0085 is the bytes C2 85.
        const bool c1 = byte == 0xC2 && i + 1 < text.size() &&
                        static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(text[i + 1]) <= 0x9F;
        if (byte < 0x20 || byte == 0x7F || c1) {
            return true;
        }
    }
    return false;
}

FOUND_DEVICE IoModuleNamed(const std::string& name, const std::string& macText) {
    FOUND_DEVICE device;
    device.DeviceType = dtIoModule;
    device.IoModuleInfo.Magic = Drav2Magic;
    device.IoModuleInfo.DeviceKind = "DRAV2-8DI";
    device.IoModuleInfo.Name = name;
    device.IoModuleInfo.MacText = macText;
    device.IoModuleInfo.Address = TextToAddress("10.77.2.9");
    return device;
}

// A device names itself: with a line break or a tab in its name it could add lines
// that scripts read as other devices, or shift the fields of its own.
TEST(ScanToolTest, EveryControlCharacterOfADeviceTextIsEscapedInTheLine) {
    std::vector<char> controls;
    // All 32 C0 controls plus DEL, 33 bytes in all. all gathers them for a single name below.
    for (int byte = 0x00; byte <= 0x1F; ++byte) {
        controls.push_back(static_cast<char>(byte));
    }
    controls.push_back(static_cast<char>(0x7F));
    std::string all;
    for (const char control : controls) {
        SCOPED_TRACE(static_cast<int>(control));
        all += control;
        const std::string text = std::string("a") + control + "b";
        for (const FOUND_DEVICE& device :
             {IoModuleNamed(text, "01:02"), IoModuleNamed("m", text)}) {
            const std::string line = DeviceLine(device);
            std::string withoutTabs = line;
            // Tabs are the field separators, so they are turned into spaces; any other control
            // byte left over fails the check.
            std::replace(withoutTabs.begin(), withoutTabs.end(), '\t', ' ');
            EXPECT_FALSE(HasControlCharacter(withoutTabs)) << line;
            EXPECT_EQ(Fields(line).size(), 5U) << line;
        }
    }
    // A newline followed by a complete router line. Unescaped, it would print as a second device.
    const std::string forged = "x\nrouter\tEvil\t10.77.1.66\t02:5A:03:00:00:66\t10.77.1.1";
    const struct {
        std::string Name;
        const char* Field;
    } exact[] = {
        {"a\tb", "a\\tb"},
        {"a\nb\rc", "a\\nb\\rc"},
        {"back\\slash", "back\\\\slash"},
        {std::string("nul") + '\0' + "bell\a", "nul\\x00bell\\x07"},
        {"del\x7F", "del\\x7F"},
        {"c1 \x81 euro \x80", "c1 \\u0081 euro \u20ac"},
        {all, nullptr},
        {forged, nullptr},
    };
    for (const auto& c : exact) {
        const std::string line = DeviceLine(IoModuleNamed(c.Name, "0A:0B:0C:0D:0E:0F"));
        const std::vector<std::string> fields = Fields(line);
        ASSERT_EQ(fields.size(), 5U) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        EXPECT_FALSE(HasControlCharacter(fields[1])) << line;
        EXPECT_EQ(fields[2], "10.77.2.9");
        EXPECT_EQ(fields[3], "0A:0B:0C:0D:0E:0F");
        // Cases without an exact text check only the line's shape: five fields, no newline and no
        // control character in the name.
        if (c.Field != nullptr) {
            EXPECT_EQ(fields[1], c.Field);
        }
    }
}

// The stored password text is base64 of "1:" and the password: printing it prints
// the password. The output only tells whether the gateway has one.
TEST(ScanToolTest, JsonNeverShowsAGatewaysPassword) {
    FOUND_DEVICE device = Gateway();
    // A gateway without a password shows an empty text. The stored form of the empty password is
    // shown as it is, and any other password is masked.
    EXPECT_EQ(DeviceJson(device, false).at("record").at("passwordText"), "");
    device.GatewayInfo.SetPassword(EncodePassword(u""));
    EXPECT_EQ(DeviceJson(device, false).at("record").at("passwordText"), "MTo=")
        << "the stored form of the empty password tells nothing";
    device.GatewayInfo.SetPassword("MTpzZWNyZXQ=");
    const nlohmann::ordered_json json = DeviceJson(device, false);
    EXPECT_EQ(json.at("record").at("passwordText"), "********");
    // Neither the JSON nor the text line may contain the stored text, not even its first four
    // characters.
    EXPECT_EQ(json.dump().find("MTpz"), std::string::npos);
    EXPECT_EQ(DeviceLine(device).find("MTpz"), std::string::npos);
}

// The window unlocks a protected gateway only with its password before any page can
// be changed; the scanner keeps the same rule with --password.
TEST(ScanToolTest, AProtectedGatewayTakesCommandsOnlyWithItsPassword) {
    const struct {
        const char* Label;
        bool JumperOn;
        const char* Password;
        bool Sent;
    } cases[] = {
        {"no --password", false, "", false},
        {"wrong --password", false, "guess", false},
        {"right --password", false, "secret", true},
        {"jumper on: no password needed", true, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        FOUND_DEVICE gateway = Gateway();
        gateway.GatewayInfo.SetPassword(EncodePassword(u"secret"));
        // Flags 1 means protected. With the jumper on (flags 0), the change goes out without a
        // password.
        gateway.GatewayInfo.SetFlags(c.JumperOn ? 0 : 1);
        FOUND_DEVICE_LIST devices;
        const FOUND_DEVICE* entry = devices.Add(gateway);
        TScanOptions options;
        options.Password = c.Password;
        options.GatewayChanges.push_back({gateway.GatewayInfo.Mac(), {{"mode", "1"}}});
        std::ostringstream err;

        EXPECT_EQ(SendChanges(devices, options, err), c.Sent) << err.str();
        // Authorized is set on the list's own entry only when the change was sent.
        EXPECT_EQ(entry->Authorized, c.Sent ? 1 : 0);
        EXPECT_EQ(err.str().find("protected by a password") != std::string::npos, !c.Sent)
            << err.str();
    }
}

TEST(ScanToolTest, ARouterScIsFoundButTakesNoCommands) {
    FOUND_DEVICE sc;
    sc.DeviceType = dtRouterSC;
    sc.RouterScInfo.SetMagic(RouterScMagic);
    sc.RouterScInfo.SetMac({0x02, 0x5A, 0x04, 0, 0, 0x01});
    sc.RouterInfo = sc.RouterScInfo.RouterPart();
    FOUND_DEVICE_LIST devices;
    devices.Add(sc);
    TScanOptions options;
    // The first change names a router-sc, which is found but refused. The second names a MAC that
    // is not in the list. Both errors are reported in order, and SendChanges returns false.
    options.RouterChanges.push_back({sc.RouterScInfo.Mac(), {{"mstpMac", "42"}}});
    options.RouterChanges.push_back({{0x02, 0x5A, 0x03, 0, 0, 0x09}, {{"mstpMac", "42"}}});
    std::ostringstream err;

    EXPECT_FALSE(SendChanges(devices, options, err));
    EXPECT_EQ(err.str(), "zelmo-scan: router-sc 02:5A:04:00:00:01: this model (ZOR-RTR/SC) takes "
                         "no commands\n"
                         "zelmo-scan: no router 02:5A:03:00:00:09 found\n");
}

TEST(ScanToolTest, WatchLinesNameTheEventTheDeviceAndTheChanges) {
    TListEvent event;
    event.Kind = TListEventKind::Changed;
    event.Identity = "gateway 02:5A:01:00:00:01";
    event.Device = {{"family", "gateway"},        {"name", "Tor \"2\""},      {"ip", "10.77.1.5"},
                    {"mac", "02:5A:01:00:00:01"}, {"interface", "10.77.1.1"}, {"record.dhcp", "0"}};
    event.Changes = {{"name", "Tor", "Tor \"2\""}, {"record.dhcp", "1", "0"}};
    // 2026-12-13 02:03:04 UTC
    const std::time_t time = 1797127384;

    // The JSON form carries only the summary fields and the changes, not every record field of the
    // device.
    const nlohmann::json line = nlohmann::json::parse(WatchLine(event, time, true));
    EXPECT_EQ(line.at("time"), "2026-12-13T02:03:04Z");
    EXPECT_EQ(line.at("event"), "changed");
    EXPECT_EQ(line.at("identity"), "gateway 02:5A:01:00:00:01");
    EXPECT_EQ(line.at("name"), "Tor \"2\"");
    EXPECT_EQ(line.at("ip"), "10.77.1.5");
    EXPECT_EQ(line.at("interface"), "10.77.1.1");
    EXPECT_FALSE(line.contains("record.dhcp")) << "only the summary and the changes";
    ASSERT_EQ(line.at("changes").size(), 2U);
    EXPECT_EQ(line.at("changes")[1],
              (nlohmann::json{{"field", "record.dhcp"}, {"old", "1"}, {"new", "0"}}));

    // The text form has the time, the event, the family, the summary fields and then the changes.
    // Changes are written as "field: old -> new" and joined by "; ".
    EXPECT_EQ(WatchLine(event, time, false),
              "2026-12-13T02:03:04Z\tchanged\tgateway\tTor \"2\"\t10.77.1.5\t02:5A:01:00:00:01\t"
              "10.77.1.1\tname: Tor -> Tor \"2\"; record.dhcp: 1 -> 0");

    event.Kind = TListEventKind::Appeared;
    event.Changes.clear();
    // An event without changes has no "changes" key in JSON and no changes field in text.
    EXPECT_FALSE(nlohmann::json::parse(WatchLine(event, time, true)).contains("changes"));
    EXPECT_EQ(WatchLine(event, time, false),
              "2026-12-13T02:03:04Z\tappeared\tgateway\tTor \"2\"\t10.77.1.5\t02:5A:01:00:00:01\t"
              "10.77.1.1");
}

// A name from the network is one field of one text line, whatever it holds, and the
// JSON form keeps it as it is.
struct TWatchNameCase {
    const char* Name;
    const char* Field;
};

class ScanToolWatchNameTest : public testing::TestWithParam<TWatchNameCase> {};

TEST_P(ScanToolWatchNameTest, TextLinesEscapeControlCharacters) {
    TListEvent event;
    event.Kind = TListEventKind::Changed;
    event.Identity = "gateway 02:5A:01:00:00:01";
    event.Device = {{"family", "gateway"},
                    {"name", GetParam().Name},
                    {"ip", "10.77.1.5"},
                    {"mac", "02:5A:01:00:00:01"},
                    {"interface", "10.77.1.1"}};
    event.Changes = {{"name", "Tor", GetParam().Name}};
    const std::time_t time = 1797127384;

    const std::string text = WatchLine(event, time, false);
    EXPECT_EQ(text.find('\n'), std::string::npos) << text;
    // The text form escapes tabs, line breaks, backslashes and other controls, so the name stays
    // one field of one line.
    EXPECT_EQ(text, std::string("2026-12-13T02:03:04Z\tchanged\tgateway\t") + GetParam().Field +
                        "\t10.77.1.5\t02:5A:01:00:00:01\t10.77.1.1\tname: Tor -> " +
                        GetParam().Field);
    // The JSON form keeps the name exactly as it came from the network.
    EXPECT_EQ(nlohmann::json::parse(WatchLine(event, time, true)).at("name"), GetParam().Name);
}

INSTANTIATE_TEST_SUITE_P(Names, ScanToolWatchNameTest,
                         testing::Values(TWatchNameCase{"Tor 2", "Tor 2"},
                                         TWatchNameCase{"Tor\t2\nfake\tline",
                                                        "Tor\\t2\\nfake\\tline"},
                                         TWatchNameCase{"back\\slash\r", "back\\\\slash\\r"},
                                         TWatchNameCase{"bell\x07\x7F", "bell\\x07\\x7F"}));

} // namespace
