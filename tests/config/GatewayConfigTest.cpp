/*
 * Tests the gateway configuration pages: UpdateGatewayNetwork, UpdateGatewayRs485,
 * UpdateGatewayMode and UpdateGatewayPassword compare a page with the device's last answer and
 * build a ConfigResult without sending anything. The fixture fills that answer and derives the
 * pages from it, so an untouched page is unchanged. Each test edits some fields and checks the
 * write frame's items as GatewayItems decodes them, its exact bytes where given, the log lines,
 * the queued tasks and the restart countdown. Refusals and other stops must leave the result
 * empty, as ExpectNothingSent checks, and table-driven tests name each case with SCOPED_TRACE.
 */
#include "config/GatewayConfig.h"

#include "ConfigFixture.h"
#include "TestBytes.h"
#include "search/Ipadr.h"
#include "support/Ansi.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Device text is widened with AnsiToWide, so page fields compare with the record's text in the
// same code page.
std::u16string Wide(const std::string& text) {
    return AnsiToWide(text);
}

// A gateway as it last answered, reached through an idle search thread.
class GatewayConfigTest : public ::testing::Test {
protected:
    // Every field the pages compare against is set, so the pages built below match it exactly.
    GatewayConfigTest() {
        GatewayInfo& info = device.GatewayInfo;
        info.SetName("Hall 3");
        info.SetMac(TestMac);
        info.SetIpAddress(TextToAddress(std::string("192.168.1.20")));
        info.SetSubnetMask(TextToAddress(std::string("255.255.255.0")));
        info.SetGateway(TextToAddress(std::string("192.168.1.1")));
        info.SetDhcp(0);
        info.SetAllowedIp(TextToAddress(std::string("192.168.1.0")));
        info.SetAllowedMask(TextToAddress(std::string("255.255.255.0")));
        info.SetMode(0);
        info.SetBaudRate(19200);
        info.SetParity(1);
        info.SetStopBits(1);
        info.SetModbusTimeout(1000);
        info.SetTerminator(0);
        info.SetPassword("MTpzZWNyZXQ="); // "1:secret"
        device.DeviceType = dtGateway;
        // With a thread attached the results list the tasks to queue; one test clears it to see
        // the difference.
        device.Thread = thread.Get();
    }

    // The network page as the detail page fills it from the answer.
    GatewayNetworkPage NetworkPage() const {
        // Each field is read back through the record's getters, so an untouched page equals the
        // answer field by field.
        const GatewayInfo& info = device.GatewayInfo;
        GatewayNetworkPage page;
        page.EditName = Wide(info.Name());
        page.EditIP = Wide(AddressToText(info.IpAddress()));
        page.EditMask = Wide(AddressToText(info.SubnetMask()));
        page.EditGateway = Wide(AddressToText(info.Gateway()));
        page.EditAllowIP = Wide(AddressToText(info.AllowedIp()));
        page.EditAllowMask = Wide(AddressToText(info.AllowedMask()));
        page.CheckBoxDHCP = info.Dhcp() != 0;
        return page;
    }

    // The RS-485 page as filled from the answer (19200 is item 6, EVEN item 1).
    GatewayRs485Page Rs485Page() const {
        GatewayRs485Page page;
        page.ComboBoxBaudRate = 6;
        page.ComboBoxParity = 1;
        page.ComboBoxParityText = u"EVEN";
        // Index 0 of the stop-bit list means one stop bit, matching SetStopBits(1); index 1 is
        // sent as 2 in the RS-485 cases.
        page.ComboBoxStopBits = 0;
        // The timeout as text, equal to the stored 1000.
        page.EditTimeout = u"1000";
        page.CheckBoxTerminator = false;
        return page;
    }

    IdleThread thread;
    FOUND_DEVICE device;
};

TEST_F(GatewayConfigTest, NetworkPageSendsChangedItemsInPageOrder) {
    struct Case {
        const char* name;
        std::function<void(GatewayNetworkPage&)> edit;
        std::vector<std::uint8_t> codes;
        bool networkChanged;
    };
    // codes lists the item codes expected, in order; networkChanged says whether the
    // network-changed frame and a restart must follow.
    const Case cases[] = {
        {"allowed mask only", [](auto& p) { p.EditAllowMask = u"255.255.0.0"; }, {8}, false},
        {"allowed address only", [](auto& p) { p.EditAllowIP = u"10.0.0.0"; }, {7}, false},
        {"allowed subnet only",
         [](auto& p) {
             p.EditAllowIP = u"10.0.0.0";
             p.EditAllowMask = u"255.0.0.0";
         },
         {7, 8},
         false},
        {"name only", [](auto& p) { p.EditName = u"Hall 4"; }, {1}, true},
        {"address only", [](auto& p) { p.EditIP = u"192.168.1.21"; }, {3}, true},
        {"mask only", [](auto& p) { p.EditMask = u"255.255.0.0"; }, {4}, true},
        {"gateway only", [](auto& p) { p.EditGateway = u"192.168.1.254"; }, {5}, true},
        {"DHCP only", [](auto& p) { p.CheckBoxDHCP = true; }, {6}, true},
        {"name and DHCP",
         [](auto& p) {
             p.EditName = u"Gate B";
             p.CheckBoxDHCP = true;
         },
         {1, 6},
         true},
        {"everything, DHCP last",
         [](auto& p) {
             // The fields are set in reverse, yet the codes come out in page order with DHCP last,
             // so the item order does not follow the edits.
             p.CheckBoxDHCP = true;
             p.EditAllowMask = u"255.0.0.0";
             p.EditAllowIP = u"10.0.0.0";
             p.EditGateway = u"10.0.0.1";
             p.EditMask = u"255.0.0.0";
             p.EditIP = u"10.0.0.7";
             p.EditName = u"Gate B";
         },
         {1, 3, 4, 5, 7, 8, 6},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GatewayNetworkPage page = NetworkPage();
        c.edit(page);
        const ConfigResult result = UpdateGatewayNetwork(page, &device);
        ASSERT_EQ(result.Stop, ConfigStop::None);
        const std::vector<ParameterItem> items = GatewayItems(result.Command);
        EXPECT_EQ(Codes(items), c.codes);
        std::size_t length = 0;
        // Each item is one code byte plus its value bytes.
        for (const ParameterItem& item : items) {
            length += 1 + item.Value.size();
        }
        // The frame is 9 bytes plus the items, and byte 7 carries their length: for the allowed
        // mask alone, 1 + 4 = 5 item bytes give a 14-byte frame.
        EXPECT_EQ(result.Command.size(), 9 + length);
        EXPECT_EQ(result.Command[7], length);
        EXPECT_EQ(result.LogLines.size(), c.codes.size());
        // Allowed address and mask changes are not network changes: they queue the write frame
        // alone and start no countdown.
        ASSERT_EQ(result.Queue.size(), c.networkChanged ? 2u : 1u);
        EXPECT_EQ(result.Queue[0].Kind, tkGatewayCommand);
        EXPECT_EQ(result.Queue[0].Bytes, result.Command);
        if (c.networkChanged) {
            EXPECT_EQ(result.Queue[1].Bytes, Hex("4E 00 11 22 33 44 55 00 B3"));
            EXPECT_EQ(result.RestartCountdown, RestartTicks);
        } else {
            EXPECT_FALSE(result.RestartCountdown.has_value());
        }
        // None of these gateway results asks for the pending mark.
        EXPECT_FALSE(result.SetCommandPending);
    }
}

TEST_F(GatewayConfigTest, AllowedMaskAloneIsOneFrameOfFiveItemBytes) {
    GatewayNetworkPage page = NetworkPage();
    page.EditAllowMask = u"255.255.0.0";
    const ConfigResult result = UpdateGatewayNetwork(page, &device);
    // Pinned byte for byte: bytes 1 to 6 are TestMac, byte 7 is the item length 5, then item 08
    // and the four mask bytes, then one last byte.
    EXPECT_EQ(result.Command, Hex("57 00 11 22 33 44 55 05 08 FF FF 00 00 9F"));
    ASSERT_EQ(result.Queue.size(), 1u);
    EXPECT_EQ(result.LogLines,
              std::vector<std::string>{" Update AllowMask: 255.255.0.0 (00:11:22:33:44:55)"});
    EXPECT_FALSE(result.RestartCountdown.has_value());
}

TEST_F(GatewayConfigTest, NameAndDhcpGiveTheWriteThenTheNetworkChangedFrame) {
    GatewayNetworkPage page = NetworkPage();
    page.EditName = u"Gate B";
    page.CheckBoxDHCP = true;
    const ConfigResult result = UpdateGatewayNetwork(page, &device);
    // The name item is code 1 and 19 value bytes (the name, then zeros), followed by the DHCP item
    // 06 01; the length byte 16 hex is 22, that is 20 + 2.
    const std::vector<std::uint8_t> write = Hex("57 00 11 22 33 44 55 16"
                                                "01 47 61 74 65 20 42 00 00 00 00 00 00 00 00 00"
                                                "00 00 00 00 06 01 A9");
    EXPECT_EQ(result.Command, write);
    ASSERT_EQ(result.Queue.size(), 2u);
    EXPECT_EQ(result.Queue[0].Bytes, write);
    EXPECT_EQ(result.Queue[1].Bytes, Hex("4E 00 11 22 33 44 55 00 B3"));
    EXPECT_EQ(result.LogLines, (std::vector<std::string>{
                                   " Update hostname: Gate B (00:11:22:33:44:55)",
                                   " Update DHCP: 1 (00:11:22:33:44:55)",
                               }));
    // DHCP counts as a network change, so the countdown starts.
    EXPECT_EQ(result.RestartCountdown, RestartTicks);
}

TEST_F(GatewayConfigTest, NetworkValuesAndTheirLogLines) {
    struct Case {
        const char* name;
        std::function<void(GatewayNetworkPage&)> edit;
        std::vector<std::uint8_t> item;
        std::string line;
    };
    const Case cases[] = {
        {"name of 18 characters", [](auto& p) { p.EditName = u"Warehouse North Ga"; },
         Hex("01 57 61 72 65 68 6F 75 73 65 20 4E 6F 72 74 68 20 47 61 00"),
         " Update hostname: Warehouse North Ga (00:11:22:33:44:55)"},
        {"name in Windows-1252", [](auto& p) { p.EditName = u"K\u00FChlraum"; },
         Hex("01 4B FC 68 6C 72 61 75 6D 00 00 00 00 00 00 00 00 00 00 00"),
         " Update hostname: K\xFChlraum (00:11:22:33:44:55)"},
        {"address with leading zeros", [](auto& p) { p.EditIP = u"010.001.002.003"; },
         Hex("03 0A 01 02 03"), " Update IP: 10.1.2.3 (00:11:22:33:44:55)"},
        {"mask", [](auto& p) { p.EditMask = u"255.255.255.128"; }, Hex("04 FF FF FF 80"),
         " Update mask: 255.255.255.128 (00:11:22:33:44:55)"},
        {"gateway", [](auto& p) { p.EditGateway = u"192.168.1.254"; }, Hex("05 C0 A8 01 FE"),
         " Update gateway: 192.168.1.254 (00:11:22:33:44:55)"},
        {"allowed address", [](auto& p) { p.EditAllowIP = u"10.1.0.0"; }, Hex("07 0A 01 00 00"),
         " Update AllowIP: 10.1.0.0 (00:11:22:33:44:55)"},
        {"allowed address 0.0.0.0", [](auto& p) { p.EditAllowIP = u"0.0.0.0"; },
         Hex("07 00 00 00 00"), " Update AllowIP: 0.0.0.0 (00:11:22:33:44:55)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GatewayNetworkPage page = NetworkPage();
        c.edit(page);
        const ConfigResult result = UpdateGatewayNetwork(page, &device);
        ASSERT_EQ(result.Stop, ConfigStop::None);
        const std::vector<ParameterItem> items = GatewayItems(result.Command);
        // Each case changes one field, so exactly one item is expected.
        ASSERT_EQ(items.size(), 1u);
        std::vector<std::uint8_t> item{items[0].Code};
        // Code and value are joined back into one byte list to compare with the case's hex.
        item.insert(item.end(), items[0].Value.begin(), items[0].Value.end());
        EXPECT_EQ(item, c.item);
        EXPECT_EQ(result.LogLines, std::vector<std::string>{c.line});
    }
}

TEST_F(GatewayConfigTest, DhcpOffIsSentAsZero) {
    // The record says DHCP on, so clearing the box is a change and sends value 0.
    device.GatewayInfo.SetDhcp(1);
    GatewayNetworkPage page = NetworkPage();
    page.CheckBoxDHCP = false;
    const ConfigResult result = UpdateGatewayNetwork(page, &device);
    EXPECT_EQ(GatewayItems(result.Command), (std::vector<ParameterItem>{{gpDhcp, {0}}}));
    EXPECT_EQ(result.LogLines, std::vector<std::string>{" Update DHCP: 0 (00:11:22:33:44:55)"});
}

TEST_F(GatewayConfigTest, ZeroAddressOrGatewayRefusesTheWholeClick) {
    struct Case {
        const char* name;
        std::function<void(GatewayNetworkPage&)> edit;
    };
    const Case cases[] = {
        {"address 0.0.0.0", [](auto& p) { p.EditIP = u"0.0.0.0"; }},
        {"address without digits", [](auto& p) { p.EditIP = u"abc"; }},
        {"address empty", [](auto& p) { p.EditIP = u""; }},
        {"address octets wrapping to 0", [](auto& p) { p.EditIP = u"256.512.0.0"; }},
        {"gateway 0.0.0.0", [](auto& p) { p.EditGateway = u"0.0.0.0"; }},
        {"gateway empty", [](auto& p) { p.EditGateway = u""; }},
        {"address with an empty part", [](auto& p) { p.EditIP = u"999.1..1"; }},
        {"address of three parts", [](auto& p) { p.EditIP = u"10.77.1"; }},
        {"address octet above 255", [](auto& p) { p.EditIP = u"300.1.2.3"; }},
        {"address with a fifth part", [](auto& p) { p.EditIP = u"10.77.1.2.3"; }},
        {"mask of three parts", [](auto& p) { p.EditMask = u"255.255.255"; }},
        {"mask with holes", [](auto& p) { p.EditMask = u"255.0.255.0"; }},
        {"mask with a stray bit", [](auto& p) { p.EditMask = u"255.255.255.1"; }},
        {"gateway of three parts", [](auto& p) { p.EditGateway = u"192.168.1"; }},
        {"allowed address emptied", [](auto& p) { p.EditAllowIP = u""; }},
        {"allowed address with an empty part", [](auto& p) { p.EditAllowIP = u"10..0.0"; }},
        {"allowed mask with holes", [](auto& p) { p.EditAllowMask = u"255.255.0.255"; }},
        {"allowed mask with a trailing dot", [](auto& p) { p.EditAllowMask = u"255.255.0.0."; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GatewayNetworkPage page = NetworkPage();
        // Name and DHCP are changed first, so each refusal is seen to drop valid changes too.
        page.EditName = u"Renamed";
        page.CheckBoxDHCP = true;
        c.edit(page);
        const ConfigResult result = UpdateGatewayNetwork(page, &device);
        EXPECT_EQ(result.Stop, ConfigStop::Refused);
        ASSERT_TRUE(result.Message.has_value());
        // The address checks all refuse with message key 73 and its English text.
        EXPECT_EQ(result.Message->Key, 73);
        EXPECT_EQ(result.Message->Text, "Wrong IP address ! Try again...");
        ExpectNothingSent(result);
    }
}

TEST_F(GatewayConfigTest, NameTheDeviceCannotStoreRefusesTheWholeClick) {
    struct Case {
        const char* name;
        std::u16string text;
    };
    // The name must fit the gateway's code page and 18 characters: Cyrillic text, even one letter,
    // and 19 characters or more are refused.
    const Case cases[] = {
        {"Cyrillic", u"\u041A\u043E\u0442\u0435\u043B"},
        {"one Cyrillic letter", u"Hall \u0411"},
        {"19 characters", u"Warehouse North Gat"},
        {"over-long", u"Warehouse North Gate 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GatewayNetworkPage page = NetworkPage();
        page.EditName = c.text;
        page.CheckBoxDHCP = true;
        const ConfigResult result = UpdateGatewayNetwork(page, &device);
        EXPECT_EQ(result.Stop, ConfigStop::Refused);
        ASSERT_TRUE(result.Message.has_value());
        EXPECT_EQ(result.Message->Key, DeviceNameRefusedKey);
        ExpectNothingSent(result);
    }
}

TEST_F(GatewayConfigTest, UnchangedMaskIsSentAsTheDeviceHasIt) {
    // A device that reports a mask with holes can still be renamed.
    device.GatewayInfo.SetSubnetMask(TextToAddress(std::string("255.0.255.0")));
    GatewayNetworkPage page = NetworkPage();
    page.EditAllowIP = u"10.1.0.0";
    // Only changed fields are checked: this mask is refused when typed, as above, but passes here
    // because it is unchanged and not sent.
    const ConfigResult result = UpdateGatewayNetwork(page, &device);
    ASSERT_EQ(result.Stop, ConfigStop::None);
    EXPECT_EQ(Codes(GatewayItems(result.Command)), std::vector<std::uint8_t>{gpAllowedIp});
}

TEST_F(GatewayConfigTest, TimeoutOutsideTheRangeRefusesTheWholeClick) {
    // The timeout must be plain decimal from 1 to 5000; 0, 5001, a sign, letters, blanks, empty
    // text and 4294967297, which would wrap to 1 in 32 bits, are all refused.
    for (const std::u16string text :
         {u"0", u"5001", u"99999", u"-20", u"fast", u"", u" 250ms", u"4294967297"}) {
        SCOPED_TRACE(std::string(text.begin(), text.end()));
        GatewayRs485Page page = Rs485Page();
        // A baud rate change is made too, so the refusal must drop it as well.
        page.ComboBoxBaudRate = 9;
        page.EditTimeout = text;
        const ConfigResult result = UpdateGatewayRs485(page, &device);
        EXPECT_EQ(result.Stop, ConfigStop::Refused);
        ASSERT_TRUE(result.Message.has_value());
        EXPECT_EQ(result.Message->Key, ModbusTimeoutRefusedKey);
        ExpectNothingSent(result);
    }
}

TEST_F(GatewayConfigTest, UnchangedZeroAddressIsRefusedToo) {
    // The address check looks at the value on the page, not only at changes: a device that reports
    // address 0 refuses even an untouched page.
    device.GatewayInfo.SetIpAddress(0);
    const ConfigResult result = UpdateGatewayNetwork(NetworkPage(), &device);
    EXPECT_EQ(result.Stop, ConfigStop::Refused);
    ExpectNothingSent(result);
}

TEST_F(GatewayConfigTest, UnchangedPagesSendNothing) {
    GatewayRs485Page noSelection;
    noSelection.EditTimeout = u"1000";
    GatewayModePage sameMode;
    sameMode.RadioGroupMode = 0;
    GatewayPasswordPage samePassword;
    samePassword.EditPassword = u"secret";
    GatewayPasswordPage trimmedPassword;
    // Blanks around the password are trimmed before comparing, so this equals the stored password.
    trimmedPassword.EditPassword = u"  secret\t";
    const std::vector<std::pair<const char*, ConfigResult>> cases = {
        {"network", UpdateGatewayNetwork(NetworkPage(), &device)},
        {"RS-485", UpdateGatewayRs485(Rs485Page(), &device)},
        {"RS-485 without selections", UpdateGatewayRs485(noSelection, &device)},
        {"mode", UpdateGatewayMode(sameMode, &device)},
        {"mode without selection", UpdateGatewayMode(GatewayModePage{}, &device)},
        {"password", UpdateGatewayPassword(samePassword, &device)},
        {"password with blanks around it", UpdateGatewayPassword(trimmedPassword, &device)},
    };
    for (const auto& [name, result] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(result.Stop, ConfigStop::NothingChanged);
        EXPECT_FALSE(result.Message.has_value());
        ExpectNothingSent(result);
    }
    // Nothing reached the thread's queue either, since building a result never queues by itself.
    EXPECT_TRUE(thread.Take().empty());
}

TEST_F(GatewayConfigTest, OnlyASelectedGatewayIsConfigured) {
    GatewayNetworkPage network = NetworkPage();
    network.EditName = u"Renamed";
    GatewayRs485Page rs485 = Rs485Page();
    rs485.CheckBoxTerminator = true;
    GatewayModePage mode;
    mode.RadioGroupMode = 1;
    GatewayPasswordPage password;
    password.EditPassword = u"changed";
    // Any type other than a gateway, or no selection at all, stops every page with NoDevice and no
    // message.
    for (std::int32_t type : {dtNone, dtIoModule, dtRouter, dtRouterSC}) {
        SCOPED_TRACE(type);
        device.DeviceType = type;
        for (const FOUND_DEVICE* selected : {static_cast<const FOUND_DEVICE*>(&device),
                                             static_cast<const FOUND_DEVICE*>(nullptr)}) {
            for (const ConfigResult& result :
                 {UpdateGatewayNetwork(network, selected), UpdateGatewayRs485(rs485, selected),
                  UpdateGatewayMode(mode, selected), UpdateGatewayPassword(password, selected)}) {
                EXPECT_EQ(result.Stop, ConfigStop::NoDevice);
                EXPECT_FALSE(result.Message.has_value());
                ExpectNothingSent(result);
            }
        }
    }
}

// Without a thread the frame and log lines still come out, but nothing is listed to queue and no
// countdown starts, though the network changed.
TEST_F(GatewayConfigTest, WithoutThreadTheCommandIsBuiltAndLoggedButNotQueued) {
    device.Thread = nullptr;
    GatewayNetworkPage page = NetworkPage();
    page.EditName = u"Gate B";
    page.CheckBoxDHCP = true;
    const ConfigResult result = UpdateGatewayNetwork(page, &device);
    EXPECT_EQ(result.Stop, ConfigStop::None);
    EXPECT_EQ(Codes(GatewayItems(result.Command)), (std::vector<std::uint8_t>{1, 6}));
    EXPECT_EQ(result.LogLines.size(), 2u);
    EXPECT_TRUE(result.Queue.empty());
    EXPECT_FALSE(result.RestartCountdown.has_value());
}

TEST_F(GatewayConfigTest, Rs485PageItemsAndLogLines) {
    struct Case {
        const char* name;
        std::function<void(GatewayRs485Page&)> edit;
        std::vector<ParameterItem> items;
        std::vector<std::string> lines;
    };
    // Every log line ends in the device's MAC in brackets.
    const std::string mac = " (00:11:22:33:44:55)";
    // The baud rate goes as four bytes, low byte first: index 9 is 115200, which is 0x0001C200,
    // sent 00 C2 01 00; index 0 is 300, sent 2C 01 00 00; -1 and 10 send nothing. The timeout goes
    // as two bytes, low first: 5000 is 88 13.
    const Case cases[] = {
        {"baud rate 115200",
         [](auto& p) { p.ComboBoxBaudRate = 9; },
         {{gpBaudRate, {0x00, 0xC2, 0x01, 0x00}}},
         {" Update baudrate: 115200" + mac}},
        {"baud rate 300",
         [](auto& p) { p.ComboBoxBaudRate = 0; },
         {{gpBaudRate, {0x2C, 0x01, 0x00, 0x00}}},
         {" Update baudrate: 300" + mac}},
        {"baud rate without selection", [](auto& p) { p.ComboBoxBaudRate = -1; }, {}, {}},
        {"baud rate index past the table", [](auto& p) { p.ComboBoxBaudRate = 10; }, {}, {}},
        {"parity none",
         [](auto& p) {
             // Parity is sent as the selected index but logged with the combo box's text, so both
             // fields are set.
             p.ComboBoxParity = 0;
             p.ComboBoxParityText = u"NONE";
         },
         {{gpParity, {0}}},
         {" Update parity: NONE" + mac}},
        {"parity odd",
         [](auto& p) {
             p.ComboBoxParity = 2;
             p.ComboBoxParityText = u"ODD";
         },
         {{gpParity, {2}}},
         {" Update parity: ODD" + mac}},
        {"parity without selection", [](auto& p) { p.ComboBoxParity = -1; }, {}, {}},
        {"two stop bits",
         [](auto& p) { p.ComboBoxStopBits = 1; },
         {{gpStopBits, {2}}},
         {" Update stopbits: 2" + mac}},
        {"stop bits without selection", [](auto& p) { p.ComboBoxStopBits = -1; }, {}, {}},
        {"timeout 5000",
         [](auto& p) { p.EditTimeout = u"5000"; },
         {{gpModbusTimeout, {0x88, 0x13}}},
         {" Update timeout: 5000" + mac}},
        {"timeout 1",
         [](auto& p) { p.EditTimeout = u"1"; },
         {{gpModbusTimeout, {0x01, 0x00}}},
         {" Update timeout: 1" + mac}},
        {"timeout with leading zeros",
         [](auto& p) { p.EditTimeout = u"0250"; },
         {{gpModbusTimeout, {0xFA, 0x00}}},
         {" Update timeout: 250" + mac}},
        {"terminator on",
         [](auto& p) { p.CheckBoxTerminator = true; },
         {{gpTerminator, {1}}},
         {" Update Terminator: 1" + mac}},
        {"everything, in page order",
         [](auto& p) {
             // Set in reverse again; the items still follow the page: baud rate, parity, stop
             // bits, timeout, terminator. Index 5 is 9600, sent 80 25 00 00, and 200 is sent C8
             // 00.
             p.CheckBoxTerminator = true;
             p.EditTimeout = u"200";
             p.ComboBoxStopBits = 1;
             p.ComboBoxParity = 0;
             p.ComboBoxParityText = u"NONE";
             p.ComboBoxBaudRate = 5;
         },
         {{gpBaudRate, {0x80, 0x25, 0x00, 0x00}},
          {gpParity, {0}},
          {gpStopBits, {2}},
          {gpModbusTimeout, {0xC8, 0x00}},
          {gpTerminator, {1}}},
         {" Update baudrate: 9600" + mac, " Update parity: NONE" + mac, " Update stopbits: 2" + mac,
          " Update timeout: 200" + mac, " Update Terminator: 1" + mac}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GatewayRs485Page page = Rs485Page();
        c.edit(page);
        const ConfigResult result = UpdateGatewayRs485(page, &device);
        // The log lines are checked before the branch, so the cases that change nothing also prove
        // that nothing was logged.
        EXPECT_EQ(result.LogLines, c.lines);
        if (c.items.empty()) {
            EXPECT_EQ(result.Stop, ConfigStop::NothingChanged);
            ExpectNothingSent(result);
            continue;
        }
        ASSERT_EQ(result.Stop, ConfigStop::None);
        EXPECT_EQ(GatewayItems(result.Command), c.items);
        ASSERT_EQ(result.Queue.size(), 1u);
        // No RS-485 change here starts a restart countdown.
        EXPECT_FALSE(result.RestartCountdown.has_value());
    }
}

TEST_F(GatewayConfigTest, TimeoutOf5000TravelsAs8813) {
    // The stored timeout is lowered to 100 so that 5000 is a change; 5000 is 0x1388, sent low byte
    // first as 88 13 after the length 03 and item code 0D.
    device.GatewayInfo.SetModbusTimeout(100);
    GatewayRs485Page page = Rs485Page();
    page.EditTimeout = u"5000";
    EXPECT_EQ(UpdateGatewayRs485(page, &device).Command,
              Hex("57 00 11 22 33 44 55 03 0D 88 13 FF"));
}

TEST_F(GatewayConfigTest, ModePageSendsTheSelectedIndex) {
    struct Case {
        int selected;
        std::vector<ParameterItem> items;
        std::vector<std::string> lines;
    };
    // Mode 1 is sent as its index; 0 equals the stored mode, and -1 and 2 are not taken as a
    // selection, so these send nothing.
    const Case cases[] = {
        {1, {{gpMode, {1}}}, {" Update mode: 1 (00:11:22:33:44:55)"}},
        {0, {}, {}},
        {-1, {}, {}},
        {2, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        GatewayModePage page;
        page.RadioGroupMode = c.selected;
        const ConfigResult result = UpdateGatewayMode(page, &device);
        EXPECT_EQ(result.LogLines, c.lines);
        if (c.items.empty()) {
            EXPECT_EQ(result.Stop, ConfigStop::NothingChanged);
            ExpectNothingSent(result);
        } else {
            EXPECT_EQ(GatewayItems(result.Command), c.items);
            EXPECT_EQ(result.Queue.size(), 1u);
        }
    }
}

// Passwords of known encoded lengths: "1:" and n bytes encode to 4 * ceil((2 + n) / 3)
// characters, so 52 bytes give 72 and 53 bytes already 76.
TEST_F(GatewayConfigTest, PasswordPageSendsTheEncodedPasswordUpTo72Characters) {
    struct Case {
        const char* name;
        std::u16string password;
        std::string stored;
        // The cases cover new, trimmed and longest passwords; an empty one clears a set password
        // by sending MTo=, but changes nothing on an empty record or one that already holds MTo=.
        std::string sent; // PasswordText of the item, empty: nothing sent
    };
    const Case cases[] = {
        {"new password", u"n3w-Pass", "MTpzZWNyZXQ=", "MTpuM3ctUGFzcw=="},
        {"blanks around are dropped", u" n3w-Pass\t", "MTpzZWNyZXQ=", "MTpuM3ctUGFzcw=="},
        {"52 characters, 72 encoded", std::u16string(52, u'x'), "MTpzZWNyZXQ=",
         "MTp4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4"},
        {"empty password clears a set one", u"", "MTpzZWNyZXQ=", "MTo="},
        {"empty password on an empty record", u"", "", ""},
        {"empty password already stored", u"", "MTo=", ""},
        {"blanks only are the empty password", u"   ", "MTo=", ""},
        {"password on an empty record", u"first", "", "MTpmaXJzdA=="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.GatewayInfo.SetPassword(c.stored);
        GatewayPasswordPage page;
        page.EditPassword = c.password;
        const ConfigResult result = UpdateGatewayPassword(page, &device);
        if (c.sent.empty()) {
            EXPECT_EQ(result.Stop, ConfigStop::NothingChanged);
            ExpectNothingSent(result);
            continue;
        }
        ASSERT_EQ(result.Stop, ConfigStop::None);
        // The item value is a length byte and then the encoded text, so 72 characters make 73
        // bytes.
        std::vector<std::uint8_t> value{static_cast<std::uint8_t>(c.sent.size())};
        value.insert(value.end(), c.sent.begin(), c.sent.end());
        EXPECT_EQ(GatewayItems(result.Command), (std::vector<ParameterItem>{{gpPassword, value}}));
        // Both the new password and its encoded form are masked in the log.
        EXPECT_EQ(result.LogLines, std::vector<std::string>{" Update Password: ******** "
                                                            "(********) (00:11:22:33:44:55)"});
        EXPECT_EQ(result.Queue.size(), 1u);
        EXPECT_FALSE(result.RestartCountdown.has_value());
    }
}

TEST_F(GatewayConfigTest, PasswordWithAccentsIsSentAt72EncodedCharacters) {
    GatewayPasswordPage page;
    // The limit counts UTF-8 bytes, not characters: 50 of x and one two-byte character make 52
    // bytes, so 4 * ceil(54 / 3) = 72 encoded characters, the most allowed.
    page.EditPassword = std::u16string(50, u'x') + u"\u00E9"; // 52 UTF-8 bytes
    const ConfigResult result = UpdateGatewayPassword(page, &device);
    ASSERT_EQ(result.Stop, ConfigStop::None);
    const std::vector<ParameterItem> items = GatewayItems(result.Command);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].Value.size(), 73u);
    EXPECT_EQ(items[0].Value[0], 72);
}

TEST_F(GatewayConfigTest, TooLongPasswordIsRefusedBeforeTheSelectionIsLookedAt) {
    struct Case {
        const char* name;
        std::u16string password;
    };
    // 53 and 55 bytes both give 4 * 19 = 76; 27 two-byte characters are 54 bytes and also give 76,
    // over the limit with only 27 characters.
    const Case cases[] = {
        {"53 characters, 76 encoded", std::u16string(53, u'x')},
        {"55 characters, 76 encoded", std::u16string(55, u'x')},
        {"27 two-byte characters, 76 encoded", std::u16string(27, u'\u00E9')},
        {"too long for the encoder at all", std::u16string(300, u'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GatewayPasswordPage page;
        page.EditPassword = c.password;
        // The length check runs before the selection check, so even a null selection gets the
        // too-long refusal with key 40 rather than NoDevice.
        for (const FOUND_DEVICE* selected : {static_cast<const FOUND_DEVICE*>(&device),
                                             static_cast<const FOUND_DEVICE*>(nullptr)}) {
            const ConfigResult result = UpdateGatewayPassword(page, selected);
            EXPECT_EQ(result.Stop, ConfigStop::Refused);
            ASSERT_TRUE(result.Message.has_value());
            EXPECT_EQ(result.Message->Key, 40);
            EXPECT_EQ(result.Message->Text, "Password is too long ...");
            ExpectNothingSent(result);
        }
    }
}

} // namespace
