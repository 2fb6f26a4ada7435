/*
 * Checks how the router detail pages become one sealed write command. A fixture holds a router's
 * last answer and builds each page from those stored values. Each case edits fields and calls the
 * matching Update function, then inspects the ConfigResult. It looks at the stop reason, the
 * refusal message, the log and closing lines, the restart countdown and the queued frame. Opened
 * seals a copy of the command with SealCommand, opens it with OpenRouterCommand and the password,
 * and returns the items the router would read. A page is sent only for a plain router with
 * changes, and only once the router password has been found.
 */
#include "config/RouterConfig.h"

#include "ConfigFixture.h"
#include "protocols/Auth.h"
#include "protocols/ZorOpener.h"
#include "search/Ipadr.h"
#include "support/Ansi.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Fixed device token stored in the fixture's RouterInfo. Opened requires every opened command to
// carry it back.
const RouterToken Token = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7,
                           0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF};
const std::string Password = "MTpzZWNyZXQ="; // "1:secret"
// Text that ends every log line for the fixture's router.
const std::string Mac = " (00:11:22:33:44:55)";

// Converts ANSI text to the UTF-16 form the page edits hold.
std::u16string Wide(const std::string& text) {
    return AnsiToWide(text);
}

// Decimal text of a stored number, as the number pages show it.
std::u16string Number(unsigned value) {
    return Wide(std::to_string(value));
}

// A router as it last answered, reached through an idle search thread. Public,
// so that the cases of a table can work on it.
class RouterConfigTest : public ::testing::Test {
public:
    // Flags 0x01 leaves bits 2 and 3 clear, so B/IP and Ethernet start enabled, and the password
    // is asked for. Pointing Thread at the idle thread lets results be queued.
    // WithoutThreadTheCommandIsBuiltAndLoggedButNotQueued clears it to see the other path.
    RouterConfigTest() {
        RouterInfo& info = device.RouterInfo;
        info.SetMagic("ZOR_ROUTER2021");
        info.SetMac(TestMac);
        info.SetName("Router 1");
        info.SetIpAddress(TextToAddress(std::string("10.77.0.20")));
        info.SetSubnetMask(TextToAddress(std::string("255.255.0.0")));
        info.SetGateway(TextToAddress(std::string("10.77.0.1")));
        info.SetDnsServer(TextToAddress(std::string("10.77.0.2")));
        info.SetAllowedIp(TextToAddress(std::string("10.77.0.0")));
        info.SetAllowedMask(TextToAddress(std::string("255.255.0.0")));
        info.SetDhcp(0);
        info.SetFlags(0x01);
        info.SetBipNet(1);
        info.SetBipPort(47808);
        info.SetEthNet(3);
        info.SetMstpNet(2);
        info.SetMstpMac(5);
        info.SetMstpMaxMaster(127);
        info.SetMstpMaxInfoFrames(1);
        info.SetDeviceToken(Token);
        device.DeviceType = dtRouter;
        device.Thread = thread.Get();
    }

    // The pages as the detail pages fill them from the answer.
    RouterNetworkPage NetworkPage() const {
        // Every field comes from the stored answer, so an untouched page equals the device state
        // and sends nothing. Each case changes only the fields it checks.
        const RouterInfo& info = device.RouterInfo;
        RouterNetworkPage page;
        page.EditName_Zor = Wide(info.Name());
        page.EditIP_Zor = Wide(AddressToText(info.IpAddress()));
        page.EditMask_Zor = Wide(AddressToText(info.SubnetMask()));
        page.EditGateway_Zor = Wide(AddressToText(info.Gateway()));
        page.EditDnsServer = Wide(AddressToText(info.DnsServer()));
        page.EditAllowIP_Zor = Wide(AddressToText(info.AllowedIp()));
        page.EditAllowMask_Zor = Wide(AddressToText(info.AllowedMask()));
        page.CheckBoxDHCP_Zor = info.Dhcp() != 0;
        return page;
    }
    RouterMstpPage MstpPage() const {
        const RouterInfo& info = device.RouterInfo;
        return {Number(info.MstpNet()), Number(info.MstpMac()), Number(info.MstpMaxMaster()),
                Number(info.MstpMaxInfoFrames())};
    }
    RouterBipPage BipPage() const {
        const RouterInfo& info = device.RouterInfo;
        // The B/IP box is checked when flag bit 2 is clear.
        return {(info.Flags() & 0x04) == 0, Number(info.BipNet()), Number(info.BipPort())};
    }
    RouterEthPage EthPage() const {
        const RouterInfo& info = device.RouterInfo;
        // The Ethernet box follows flag bit 3, independent of bit 2.
        return {(info.Flags() & 0x08) == 0, Number(info.EthNet())};
    }

    // The items of a result's command as the router reads it with its password;
    // fails the test unless the frame is one the router accepts.
    static std::vector<ParameterItem> Opened(const ConfigResult& result) {
        // A result must still carry the password to seal with. Sealing consumes SealWith and must
        // give a frame of 152 bytes that sums to zero. The router must then open it with the same
        // password as a 'W' command for the fixture's MAC and token.
        EXPECT_EQ(result.SealWith, Password);
        ConfigResult sealed = result;
        SealCommand(sealed);
        EXPECT_EQ(sealed.Stop, ConfigStop::None);
        EXPECT_FALSE(sealed.SealWith.has_value());
        // The frame length stays the same whatever the number of items.
        EXPECT_EQ(sealed.Command.size(), 152u);
        EXPECT_TRUE(SumsToZero(sealed.Command));
        RouterCommand command;
        EXPECT_EQ(
            OpenRouterCommand(sealed.Command.data(), sealed.Command.size(), Password, command),
            CommandRefusal::None);
        EXPECT_EQ(command.Command, 'W');
        EXPECT_EQ(command.Mac, TestMac);
        EXPECT_EQ(command.DeviceToken, Token);
        return command.Items;
    }

    IdleThread thread;
    FOUND_DEVICE device;
};

// The password is asked for only when flag bit 0 is set and bit 1 is clear. So 0x05, 0x0D and 0xFD
// ask, while 0x03, 0x07 and 0xFF do not. When it is not asked, the returned value is the fixed
// string "MTo=", and the callback must not run.
TEST_F(RouterConfigTest, PasswordIsAskedOnlyWhenFlagsNeedIt) {
    struct Case {
        std::uint8_t flags;
        bool asks;
    };
    const Case cases[] = {
        {0x00, false}, {0x01, true},  {0x02, false}, {0x03, false}, {0x05, true},  {0x0D, true},
        {0xFD, true},  {0xFE, false}, {0xFF, false}, {0x0C, false}, {0x06, false}, {0x07, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.flags));
        device.RouterInfo.SetFlags(c.flags);
        int asked = 0;
        const std::optional<std::string> password = RouterCommandPassword(&device, [&asked] {
            ++asked;
            return std::string("MTp0eXBlZA==");
        });
        ASSERT_TRUE(password.has_value());
        EXPECT_EQ(asked, c.asks ? 1 : 0);
        EXPECT_EQ(*password, c.asks ? "MTp0eXBlZA==" : "MTo=");
    }
}

// With no device, or a device of any type other than dtRouter, no value comes back and the
// callback is never run.
TEST_F(RouterConfigTest, PasswordIsNeverAskedWithoutASelectedRouter) {
    for (std::int32_t type : {dtNone, dtGateway, dtIoModule, dtRouterSC}) {
        SCOPED_TRACE(type);
        device.DeviceType = type;
        int asked = 0;
        const auto ask = [&asked] {
            ++asked;
            return std::string("MTo=");
        };
        EXPECT_FALSE(RouterCommandPassword(&device, ask).has_value());
        EXPECT_FALSE(RouterCommandPassword(nullptr, ask).has_value());
        EXPECT_EQ(asked, 0);
    }
}

// Whatever order the edits are made in, items follow the page order: name, address, mask, gateway,
// DNS server, allowed address, allowed mask, DHCP. Each change gives one item and one log line.
// Only changes to the allowed address or mask leave out the restart.
TEST_F(RouterConfigTest, NetworkPageSendsChangedItemsInPageOrder) {
    struct Case {
        const char* name;
        std::function<void(RouterNetworkPage&)> edit;
        std::vector<std::uint8_t> codes;
        std::size_t length;
        bool restart;
    };
    const Case cases[] = {
        {"DNS server only", [](auto& p) { p.EditDnsServer = u"10.77.0.53"; }, {11}, 5, true},
        {"allowed mask only", [](auto& p) { p.EditAllowMask_Zor = u"255.0.0.0"; }, {8}, 5, false},
        {"allowed subnet only",
         [](auto& p) {
             p.EditAllowIP_Zor = u"10.0.0.0";
             p.EditAllowMask_Zor = u"255.0.0.0";
         },
         {7, 8},
         10,
         false},
        {"name only", [](auto& p) { p.EditName_Zor = u"Router 2"; }, {1}, 20, true},
        {"address only", [](auto& p) { p.EditIP_Zor = u"10.77.0.21"; }, {3}, 5, true},
        {"mask only", [](auto& p) { p.EditMask_Zor = u"255.255.255.0"; }, {4}, 5, true},
        {"gateway only", [](auto& p) { p.EditGateway_Zor = u"10.77.0.254"; }, {5}, 5, true},
        {"DHCP only", [](auto& p) { p.CheckBoxDHCP_Zor = true; }, {6}, 2, true},
        {"everything, DHCP last",
         [](auto& p) {
             p.CheckBoxDHCP_Zor = true;
             p.EditAllowMask_Zor = u"255.0.0.0";
             p.EditAllowIP_Zor = u"10.0.0.0";
             p.EditDnsServer = u"10.0.0.53";
             p.EditGateway_Zor = u"10.0.0.1";
             p.EditMask_Zor = u"255.0.0.0";
             p.EditIP_Zor = u"10.0.0.7";
             p.EditName_Zor = u"Router 2";
         },
         {1, 3, 4, 5, 11, 7, 8, 6},
         52,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RouterNetworkPage page = NetworkPage();
        c.edit(page);
        const ConfigResult result = UpdateRouterNetwork(page, &device, Password);
        ASSERT_EQ(result.Stop, ConfigStop::None);
        const std::vector<ParameterItem> items = Opened(result);
        EXPECT_EQ(Codes(items), c.codes);
        std::size_t length = 0;
        for (const ParameterItem& item : items) {
            // Each item costs one code byte plus its value. An address is 1 + 4 = 5, DHCP is 1 + 1
            // = 2, and the name is 20 because its value is 19 bytes. That makes the full page 20 +
            // 6 × 5 + 2 = 52.
            length += 1 + item.Value.size();
        }
        EXPECT_EQ(length, c.length);
        ASSERT_EQ(result.Queue.size(), 1u);
        EXPECT_EQ(result.Queue[0].Kind, tkRouterCommand);
        EXPECT_EQ(result.Queue[0].Bytes, result.Command);
        EXPECT_TRUE(result.SetCommandPending);
        EXPECT_EQ(result.LogLines.size(), c.codes.size());
        const std::vector<std::string> closing = {" ZOR_RTR (00:11:22:33:44:55) will restart"};
        // A restart adds one closing line and a countdown. Without one, both stay empty.
        EXPECT_EQ(result.ClosingLines, c.restart ? closing : std::vector<std::string>());
        EXPECT_EQ(result.RestartCountdown.has_value(), c.restart);
    }
}

// A DNS server change alone sends four address bytes in octet order. It logs one line and still
// sets the RestartTicks countdown.
TEST_F(RouterConfigTest, DnsServerAloneRestartsTheRouter) {
    RouterNetworkPage page = NetworkPage();
    page.EditDnsServer = u"10.77.0.53";
    const ConfigResult result = UpdateRouterNetwork(page, &device, Password);
    EXPECT_EQ(Opened(result), (std::vector<ParameterItem>{{rpDnsServer, {10, 77, 0, 53}}}));
    EXPECT_EQ(result.LogLines, std::vector<std::string>{" Update dns server: 10.77.0.53" + Mac});
    EXPECT_EQ(result.ClosingLines,
              std::vector<std::string>{" ZOR_RTR (00:11:22:33:44:55) will restart"});
    EXPECT_EQ(result.RestartCountdown, RestartTicks);
    EXPECT_TRUE(result.SetCommandPending);
}

// An 18-character name fills its value with 18 bytes plus a trailing 0.
TEST_F(RouterConfigTest, NetworkValuesAndTheirLogLines) {
    struct Case {
        const char* name;
        std::function<void(RouterNetworkPage&)> edit;
        ParameterItem item;
        const char* line; // without the MAC text that ends every line
    };
    const Case cases[] = {
        {"name of 18 characters",
         [](auto& p) { p.EditName_Zor = u"Boiler House Route"; },
         {rpName,
          {'B', 'o', 'i', 'l', 'e', 'r', ' ', 'H', 'o', 'u', 's', 'e', ' ', 'R', 'o', 'u', 't', 'e',
           0}},
         " Update hostname: Boiler House Route"},
        {"address",
         [](auto& p) { p.EditIP_Zor = u"10.77.0.21"; },
         {rpIpAddress, {10, 77, 0, 21}},
         " Update IP: 10.77.0.21"},
        {"mask",
         [](auto& p) { p.EditMask_Zor = u"255.255.255.0"; },
         {rpSubnetMask, {255, 255, 255, 0}},
         " Update mask: 255.255.255.0"},
        {"gateway",
         [](auto& p) { p.EditGateway_Zor = u"10.77.0.254"; },
         {rpGateway, {10, 77, 0, 254}},
         " Update gateway: 10.77.0.254"},
        {"allowed address",
         [](auto& p) { p.EditAllowIP_Zor = u"10.1.0.0"; },
         {rpAllowedIp, {10, 1, 0, 0}},
         " Update AllowIP: 10.1.0.0"},
        {"allowed mask",
         [](auto& p) { p.EditAllowMask_Zor = u"255.255.255.0"; },
         {rpAllowedMask, {255, 255, 255, 0}},
         " Update AllowMask: 255.255.255.0"},
        {"DHCP on", [](auto& p) { p.CheckBoxDHCP_Zor = true; }, {rpDhcp, {1}}, " Update DHCP: 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RouterNetworkPage page = NetworkPage();
        c.edit(page);
        const ConfigResult result = UpdateRouterNetwork(page, &device, Password);
        ASSERT_EQ(result.Stop, ConfigStop::None);
        EXPECT_EQ(Opened(result), std::vector<ParameterItem>{c.item});
        ASSERT_FALSE(result.LogLines.empty());
        EXPECT_EQ(result.LogLines.front(), c.line + Mac);
    }
}

// DHCP is also switched on, so the page would otherwise send something. One bad address, a mask
// with holes, an empty DNS server or a name that doesn't fit refuses the whole click with the
// matching key. Nothing is queued or sealed.
TEST_F(RouterConfigTest, MalformedAddressMaskOrNameRefusesTheWholeClick) {
    struct Case {
        const char* name;
        std::function<void(RouterNetworkPage&)> edit;
        int key;
    };
    const Case cases[] = {
        {"mask of three parts", [](auto& p) { p.EditMask_Zor = u"255.255.255"; }, 73},
        {"mask with holes", [](auto& p) { p.EditMask_Zor = u"255.0.255.0"; }, 73},
        {"DNS server with an empty part", [](auto& p) { p.EditDnsServer = u"10..0.53"; }, 73},
        {"DNS server emptied", [](auto& p) { p.EditDnsServer = u""; }, 73},
        {"allowed address above 255", [](auto& p) { p.EditAllowIP_Zor = u"10.1.0.256"; }, 73},
        {"allowed mask with a stray bit", [](auto& p) { p.EditAllowMask_Zor = u"255.255.0.1"; },
         73},
        {"Cyrillic name", [](auto& p) { p.EditName_Zor = u"\u0420\u043E\u0443\u0442\u0435\u0440"; },
         DeviceNameRefusedKey},
        {"19-character name", [](auto& p) { p.EditName_Zor = u"Boiler House Router"; },
         DeviceNameRefusedKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RouterNetworkPage page = NetworkPage();
        page.CheckBoxDHCP_Zor = true;
        c.edit(page);
        const ConfigResult result = UpdateRouterNetwork(page, &device, Password);
        EXPECT_EQ(result.Stop, ConfigStop::Refused);
        ASSERT_TRUE(result.Message.has_value());
        EXPECT_EQ(result.Message->Key, c.key);
        ExpectNothingSent(result);
    }
}

TEST_F(RouterConfigTest, ZeroAddressIsRefusedOnlyWhenChangedZeroGatewayAlways) {
    struct Case {
        const char* name;
        std::uint32_t storedIp;
        std::uint32_t storedGateway;
        std::u16string ip;
        std::u16string gateway;
        bool refused;
    };
    const std::uint32_t ip = TextToAddress(std::string("10.77.0.20"));
    const std::uint32_t gateway = TextToAddress(std::string("10.77.0.1"));
    const Case cases[] = {
        {"address changed to 0.0.0.0", ip, gateway, u"0.0.0.0", u"10.77.0.1", true},
        {"address emptied", ip, gateway, u"", u"10.77.0.1", true},
        {"address wrapping to 0.0.0.0", ip, gateway, u"256.0.0.256", u"10.77.0.1", true},
        {"unchanged address 0.0.0.0", 0, gateway, u"0.0.0.0", u"10.77.0.1", false},
        {"gateway changed to 0.0.0.0", ip, gateway, u"10.77.0.20", u"0.0.0.0", true},
        {"unchanged gateway 0.0.0.0", ip, 0, u"10.77.0.20", u"0.0.0.0", true},
        {"address with an empty part", ip, gateway, u"999.1..1", u"10.77.0.1", true},
        {"address of three parts", ip, gateway, u"10.77.1", u"10.77.0.1", true},
        {"gateway of three parts", ip, gateway, u"10.77.0.20", u"10.77.0", true},
        {"gateway with a fifth part", ip, gateway, u"10.77.0.20", u"10.77.0.1.1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.RouterInfo.SetIpAddress(c.storedIp);
        device.RouterInfo.SetGateway(c.storedGateway);
        RouterNetworkPage page = NetworkPage();
        page.EditName_Zor = u"Renamed";
        page.EditDnsServer = u"10.77.0.53";
        page.EditIP_Zor = c.ip;
        page.EditGateway_Zor = c.gateway;
        const ConfigResult result = UpdateRouterNetwork(page, &device, Password);
        if (c.refused) {
            EXPECT_EQ(result.Stop, ConfigStop::Refused);
            ASSERT_TRUE(result.Message.has_value());
            EXPECT_EQ(result.Message->Key, 73);
            EXPECT_EQ(result.Message->Text, "Wrong IP address ! Try again...");
            ExpectNothingSent(result);
        } else {
            EXPECT_EQ(result.Stop, ConfigStop::None);
            EXPECT_EQ(Codes(Opened(result)), (std::vector<std::uint8_t>{rpName, rpDnsServer}));
        }
    }
}

// Number fields are cut to their wire width, and the log shows the cut value as unsigned. MS/TP
// MAC 300 becomes 300 − 256 = 44. MS/TP net 70000 becomes 4464 = 0x1170, sent low byte first as
// {0x70, 0x11}. −1 becomes 65535 in 16 bits, and −2 becomes 254 in one byte. A cut value that
// equals the stored value sends nothing.
TEST_F(RouterConfigTest, NumberPagesSendTheFieldWidthAndLogUnsigned) {
    struct Case {
        const char* name;
        std::function<ConfigResult(RouterConfigTest&)> click;
        std::vector<ParameterItem> items;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"MS/TP MAC 300 sent as 44",
         [](RouterConfigTest& t) {
             RouterMstpPage page = t.MstpPage();
             page.EditMstpMac_ZOR = u"300";
             return UpdateRouterMstp(page, &t.device, Password);
         },
         {{rpMstpMac, {44}}},
         {" Update MstpMac: 44" + Mac}},
        {"MS/TP network in 16 bits",
         [](RouterConfigTest& t) {
             RouterMstpPage page = t.MstpPage();
             page.EditMstpNet_ZOR = u"70000";
             return UpdateRouterMstp(page, &t.device, Password);
         },
         {{rpMstpNet, {0x70, 0x11}}},
         {" Update MstpNet: 4464" + Mac}},
        {"negative numbers keep their low bits",
         [](RouterConfigTest& t) {
             RouterMstpPage page = t.MstpPage();
             page.EditMstpNet_ZOR = u"-1";
             page.EditMaxInfoFrames_ZOR = u"-2";
             return UpdateRouterMstp(page, &t.device, Password);
         },
         {{rpMstpNet, {0xFF, 0xFF}}, {rpMstpMaxInfoFrames, {0xFE}}},
         {" Update MstpNet: 65535" + Mac, " Update MaxInfoFrames: 254" + Mac}},
        {"MS/TP page in order",
         [](RouterConfigTest& t) {
             return UpdateRouterMstp({u"4000", u"10", u"64", u"20"}, &t.device, Password);
         },
         {{rpMstpNet, {0xA0, 0x0F}},
          {rpMstpMac, {10}},
          {rpMstpMaxMaster, {64}},
          {rpMstpMaxInfoFrames, {20}}},
         {" Update MstpNet: 4000" + Mac, " Update MstpMac: 10" + Mac,
          " Update MstpMaxMaster: 64" + Mac, " Update MaxInfoFrames: 20" + Mac}},
        {"MS/TP 256 equals a stored 0",
         [](RouterConfigTest& t) {
             t.device.RouterInfo.SetMstpMac(0);
             RouterMstpPage page = t.MstpPage();
             page.EditMstpMac_ZOR = u"256";
             return UpdateRouterMstp(page, &t.device, Password);
         },
         {},
         {}},
        {"B/IP unchecked with bit 2 clear",
         [](RouterConfigTest& t) {
             RouterBipPage page = t.BipPage();
             page.CheckBoxBipEnabled_ZOR = false;
             return UpdateRouterBip(page, &t.device, Password);
         },
         {{rpBipOutOfService, {1}}},
         {" Update BipOos: 1" + Mac}},
        {"B/IP checked with bit 2 set",
         [](RouterConfigTest& t) {
             t.device.RouterInfo.SetFlags(0x04);
             RouterBipPage page = t.BipPage();
             page.CheckBoxBipEnabled_ZOR = true;
             return UpdateRouterBip(page, &t.device, Password);
         },
         {{rpBipOutOfService, {0}}},
         {" Update BipOos: 0" + Mac}},
        {"B/IP unchecked with bit 2 set",
         [](RouterConfigTest& t) {
             t.device.RouterInfo.SetFlags(0x04);
             return UpdateRouterBip(t.BipPage(), &t.device, Password);
         },
         {},
         {}},
        {"B/IP page in order",
         [](RouterConfigTest& t) {
             return UpdateRouterBip({false, u"100", u"47809"}, &t.device, Password);
         },
         {{rpBipOutOfService, {1}}, {rpBipNet, {100, 0}}, {rpBipPort, {0xC1, 0xBA}}},
         {" Update BipOos: 1" + Mac, " Update BipNet: 100" + Mac, " Update BipPort: 47809" + Mac}},
        {"Ethernet bit 3 is its own",
         [](RouterConfigTest& t) {
             t.device.RouterInfo.SetFlags(0x04);
             RouterEthPage page = t.EthPage();
             page.CheckBoxEthEnabled_ZOR = false;
             return UpdateRouterEth(page, &t.device, Password);
         },
         {{rpEthOutOfService, {1}}},
         {" Update EthOos: 1" + Mac}},
        {"Ethernet checked with bit 3 set",
         [](RouterConfigTest& t) {
             t.device.RouterInfo.SetFlags(0x08);
             RouterEthPage page = t.EthPage();
             page.CheckBoxEthEnabled_ZOR = true;
             return UpdateRouterEth(page, &t.device, Password);
         },
         {{rpEthOutOfService, {0}}},
         {" Update EthOos: 0" + Mac}},
        {"Ethernet page in order",
         [](RouterConfigTest& t) {
             return UpdateRouterEth({false, u"65536"}, &t.device, Password);
         },
         {{rpEthOutOfService, {1}}, {rpEthNet, {0, 0}}},
         {" Update EthOos: 1" + Mac, " Update EthNet: 0" + Mac}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Some cases change the shared fixture, so the flags and MS/TP MAC are reset before each
        // click.
        device.RouterInfo.SetFlags(0x01);
        device.RouterInfo.SetMstpMac(5);
        const ConfigResult result = c.click(*this);
        EXPECT_EQ(result.LogLines, c.lines);
        EXPECT_FALSE(result.RestartCountdown.has_value());
        if (c.items.empty()) {
            EXPECT_EQ(result.Stop, ConfigStop::NothingChanged);
            ExpectNothingSent(result);
            continue;
        }
        ASSERT_EQ(result.Stop, ConfigStop::None);
        EXPECT_EQ(Opened(result), c.items);
        EXPECT_EQ(result.Queue.size(), 1u);
        EXPECT_TRUE(result.SetCommandPending);
    }
}

// Pages built straight from the stored answer stop with NothingChanged and send nothing.
TEST_F(RouterConfigTest, UnchangedPagesSendNothing) {
    const std::vector<std::pair<const char*, ConfigResult>> cases = {
        {"network", UpdateRouterNetwork(NetworkPage(), &device, Password)},
        {"MS/TP", UpdateRouterMstp(MstpPage(), &device, Password)},
        {"B/IP", UpdateRouterBip(BipPage(), &device, Password)},
        {"ETHERNET", UpdateRouterEth(EthPage(), &device, Password)},
    };
    for (const auto& [name, result] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(result.Stop, ConfigStop::NothingChanged);
        ExpectNothingSent(result);
    }
}

// A router of the other type, even with its own info filled in, any non-router type, or no
// selection stops every page with NoDevice, even though each page holds a change.
TEST_F(RouterConfigTest, OnlyAPlainRouterIsConfigured) {
    RouterNetworkPage network = NetworkPage();
    network.EditName_Zor = u"Renamed";
    RouterMstpPage mstp = MstpPage();
    mstp.EditMstpMac_ZOR = u"9";
    RouterBipPage bip = BipPage();
    bip.CheckBoxBipEnabled_ZOR = !bip.CheckBoxBipEnabled_ZOR;
    RouterEthPage eth = EthPage();
    eth.CheckBoxEthEnabled_ZOR = !eth.CheckBoxEthEnabled_ZOR;
    device.RouterScInfo.SetMagic("ZOR_ROUTER/BSC");
    device.RouterScInfo.SetMac(TestMac);
    for (std::int32_t type : {dtRouterSC, dtNone, dtGateway, dtIoModule}) {
        SCOPED_TRACE(type);
        device.DeviceType = type;
        for (const FOUND_DEVICE* selected : {static_cast<const FOUND_DEVICE*>(&device),
                                             static_cast<const FOUND_DEVICE*>(nullptr)}) {
            for (const ConfigResult& result : {UpdateRouterNetwork(network, selected, Password),
                                               UpdateRouterMstp(mstp, selected, Password),
                                               UpdateRouterBip(bip, selected, Password),
                                               UpdateRouterEth(eth, selected, Password)}) {
                EXPECT_EQ(result.Stop, ConfigStop::NoDevice);
                ExpectNothingSent(result);
            }
        }
    }
}

// With no thread, the command is still built, sealable and logged. Nothing is queued or marked
// pending, and a change that would restart the router gets no closing line or countdown.
TEST_F(RouterConfigTest, WithoutThreadTheCommandIsBuiltAndLoggedButNotQueued) {
    device.Thread = nullptr;
    RouterNetworkPage page = NetworkPage();
    page.EditDnsServer = u"10.77.0.53";
    const ConfigResult result = UpdateRouterNetwork(page, &device, Password);
    EXPECT_EQ(result.Stop, ConfigStop::None);
    EXPECT_EQ(Codes(Opened(result)), std::vector<std::uint8_t>{rpDnsServer});
    EXPECT_EQ(result.LogLines, std::vector<std::string>{" Update dns server: 10.77.0.53" + Mac});
    EXPECT_TRUE(result.ClosingLines.empty());
    EXPECT_TRUE(result.Queue.empty());
    EXPECT_FALSE(result.SetCommandPending);
    EXPECT_FALSE(result.RestartCountdown.has_value());
}

// The password passed in is the one sealed into the command. SealCommand also seals the copy
// already in the queue.
TEST_F(RouterConfigTest, CommandIsSealedWithTheGivenPassword) {
    RouterMstpPage page = MstpPage();
    page.EditMstpMac_ZOR = u"9";
    ConfigResult result = UpdateRouterMstp(page, &device, EncodePassword(u"other"));
    ASSERT_EQ(result.Stop, ConfigStop::None);
    SealCommand(result);
    ASSERT_EQ(result.Stop, ConfigStop::None);
    ASSERT_EQ(result.Queue.size(), 1u);
    EXPECT_EQ(result.Queue[0].Bytes, result.Command) << "the queued copy is sealed too";
    RouterCommand command;
    const CommandRefusal withOther = OpenRouterCommand(result.Command.data(), result.Command.size(),
                                                       EncodePassword(u"other"), command);
    EXPECT_EQ(withOther, CommandRefusal::None);
    EXPECT_EQ(command.Items, (std::vector<ParameterItem>{{rpMstpMac, {9}}}));
    RouterCommand wrong;
    const CommandRefusal withStored =
        OpenRouterCommand(result.Command.data(), result.Command.size(), Password, wrong);
    // Opening with the fixture's password must either be refused or fail to give back the same
    // items and token.
    EXPECT_TRUE(withStored != CommandRefusal::None || wrong.Items != command.Items ||
                wrong.DeviceToken != Token);
}

} // namespace
