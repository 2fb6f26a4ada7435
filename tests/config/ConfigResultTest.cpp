/*
 * Tests how CarryOutConfig and CarryOutClick act on a ConfigResult built by the gateway and router
 * page functions: which frames reach the search thread's queue, which lines reach the log file,
 * the restart countdown and the device's CommandPending mark. The fixture fills a gateway and a
 * router that share TestMac and one idle thread, so queued tasks are read back with Take and never
 * sent. Each test builds a result with an Update* function, carries it out, then compares queue,
 * log and counters. Stopped results must leave all of these untouched, down to not creating the
 * log file.
 */
#include "config/ConfigResult.h"

#include "ConfigFixture.h"
#include "LogToFile.h"
#include "config/GatewayConfig.h"
#include "config/RouterConfig.h"
#include "protocols/Auth.h"
#include "protocols/ZorOpener.h"
#include "search/Ipadr.h"
#include "support/Func.h"
#include "support/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Carries results out against a gateway and a router found through an idle
// search thread, with logging on into a fresh file.
class CarryOutTest : public ::testing::Test {
protected:
    // The records hold the values the pages are compared with; a page equal to them counts as
    // unchanged and sends nothing.
    CarryOutTest() {
        gateway.DeviceType = dtGateway;
        gateway.Thread = thread.Get();
        GatewayInfo& info = gateway.GatewayInfo;
        info.SetName("Hall 3");
        info.SetMac(TestMac);
        info.SetIpAddress(TextToAddress(std::string("10.77.0.20")));
        info.SetSubnetMask(TextToAddress(std::string("255.255.0.0")));
        info.SetGateway(TextToAddress(std::string("10.77.0.1")));
        info.SetPassword("MTpzZWNyZXQ=");

        router.DeviceType = dtRouter;
        router.Thread = thread.Get();
        RouterInfo& zor = router.RouterInfo;
        zor.SetMagic("ZOR_ROUTER2021");
        zor.SetMac(TestMac);
        zor.SetIpAddress(TextToAddress(std::string("10.77.0.30")));
        zor.SetGateway(TextToAddress(std::string("10.77.0.1")));
    }

    // Equals the gateway record above, so this page alone changes nothing, as the "gateway
    // unchanged" case relies on.
    GatewayNetworkPage GatewayPage() const {
        return {u"Hall 3",  u"10.77.0.20", u"255.255.0.0", u"10.77.0.1",
                u"0.0.0.0", u"0.0.0.0",    false};
    }
    // Likewise equals the router record, which the "router unchanged" case relies on.
    RouterNetworkPage RouterPage() const {
        return {u"",        u"10.77.0.30", u"0.0.0.0", u"10.77.0.1",
                u"0.0.0.0", u"0.0.0.0",    u"0.0.0.0", false};
    }
    std::string Log() const { return log.Text(); }

    TLogToFile log;
    IdleThread thread;
    FOUND_DEVICE gateway;
    FOUND_DEVICE router;
    // -1 means no restart countdown; each test checks that it stays -1 or becomes 6.
    int countdown = -1;
};

// The caller gives the length, since a task carries raw bytes; the first size bytes are compared
// with the frame the result built.
std::vector<std::uint8_t> TaskBytes(const THREAD_TASK& task, std::size_t size) {
    return {task.Data, task.Data + size};
}

TEST_F(CarryOutTest, GatewayNetworkChangeQueuesBothFramesLogsAndRestarts) {
    GatewayNetworkPage page = GatewayPage();
    page.EditName = u"Gate B";
    page.CheckBoxDHCP = true;
    const ConfigResult result = UpdateGatewayNetwork(page, &gateway);
    CarryOutConfig(result, &gateway, countdown);

    const std::vector<THREAD_TASK> tasks = thread.Take();
    // A network change queues two tasks: the write frame, then the fixed 9-byte frame a network
    // change also brings.
    ASSERT_EQ(tasks.size(), 2u);
    EXPECT_EQ(tasks[0].Kind, tkGatewayCommand);
    EXPECT_EQ(TaskBytes(tasks[0], result.Command.size()), result.Command);
    EXPECT_EQ(tasks[1].Kind, tkGatewayCommand);
    EXPECT_EQ(TaskBytes(tasks[1], 9),
              (std::vector<std::uint8_t>{0x4E, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x00, 0xB3}));
    // Carrying out a network change starts the restart countdown at 6.
    EXPECT_EQ(countdown, 6);
    // This gateway result leaves the pending mark at 0; only the router test below sees it set.
    EXPECT_EQ(gateway.CommandPending, 0);
    // One CRLF-ended log line for each change, in the item order of the frame.
    EXPECT_EQ(Log(), " Update hostname: Gate B (00:11:22:33:44:55)\r\n"
                     " Update DHCP: 1 (00:11:22:33:44:55)\r\n");
}

TEST_F(CarryOutTest, PasswordLineHidesBothSecrets) {
    GatewayPasswordPage page;
    page.EditPassword = u"Tr0ub4dor";
    const ConfigResult result = UpdateGatewayPassword(page, &gateway);
    CarryOutConfig(result, &gateway, countdown);

    // The plain password and its encoded form both appear only as ********.
    EXPECT_EQ(Log(), " Update Password: ******** (********) (00:11:22:33:44:55)\r\n");
    const std::string written = Log();
    EXPECT_EQ(written.find("Tr0ub4dor"), std::string::npos);
    EXPECT_EQ(written.find(EncodePassword(u"Tr0ub4dor")), std::string::npos);
    // A password change queues its write frame alone and starts no restart.
    EXPECT_EQ(thread.Take().size(), 1u);
    EXPECT_EQ(countdown, -1);
}

// The challenge bytes of a sealed router frame as the "Rnd:" log line shows them.
std::string ChallengeText(const THREAD_TASK& task) {
    std::string text;
    // Bytes 7 to 22, sixteen in all, form the challenge; each is printed as two upper-case hex
    // digits and a space, so the text ends in a space.
    for (std::size_t i = 7; i < 23; ++i) {
        text += FormatText("%02X ", task.Data[i]);
    }
    return text;
}

TEST_F(CarryOutTest, RouterCommandIsLoggedSealedQueuedAndMarkedPendingInThatOrder) {
    RouterNetworkPage page = RouterPage();
    page.EditDnsServer = u"10.77.0.53";
    // The frame is sealed with the encoded password given here, and the same value opens it below.
    const ConfigResult result = UpdateRouterNetwork(page, &router, EncodePassword(u"secret"));
    EXPECT_TRUE(CarryOutConfig(result, &router, countdown));

    const std::vector<THREAD_TASK> tasks = thread.Take();
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks[0].Kind, tkRouterCommand);
    // The sealed router frame is 152 bytes, and they sum to 0 modulo 256.
    EXPECT_TRUE(SumsToZero(TaskBytes(tasks[0], 152)));
    RouterCommand opened;
    // Opening with the same password checks the seal and yields the items: only the DNS server
    // changed, as four address bytes.
    ASSERT_EQ(OpenRouterCommand(tasks[0].Data, 152, EncodePassword(u"secret"), opened),
              CommandRefusal::None);
    EXPECT_EQ(opened.Items, (std::vector<ParameterItem>{{rpDnsServer, {10, 77, 0, 53}}}));
    // A queued router command marks the device pending with 1; without a thread the mark stays 0,
    // as the next test shows.
    EXPECT_EQ(router.CommandPending, 1);
    EXPECT_EQ(countdown, 6);
    // Change lines, then the sealing's three lines (for the frame that was
    // queued), then the restart.
    EXPECT_EQ(Log(), " Update dns server: 10.77.0.53 (00:11:22:33:44:55)\r\n"
                     "password>********\r\n"
                     "Rnd:" +
                         ChallengeText(tasks[0]) +
                         "\r\n"
                         "Key:********\r\n"
                         " ZOR_RTR (00:11:22:33:44:55) will restart\r\n");
}

TEST_F(CarryOutTest, RouterCommandWithoutThreadIsSealedAndLoggedOnly) {
    // Without a thread nothing can be queued, yet the command is still sealed, which writes the
    // sealing lines, and CarryOutConfig still returns true.
    router.Thread = nullptr;
    RouterMstpPage page{u"0", u"9", u"0", u"0"};
    const ConfigResult result = UpdateRouterMstp(page, &router, EncodePassword(u""));
    EXPECT_TRUE(CarryOutConfig(result, &router, countdown));
    EXPECT_TRUE(thread.Take().empty());
    EXPECT_EQ(router.CommandPending, 0);
    const std::string written = Log();
    // The log must start with the change line followed at once by the sealing lines; the challenge
    // varies, so only the start and the Key line are matched.
    EXPECT_EQ(written.find(" Update MstpMac: 9 (00:11:22:33:44:55)\r\npassword>********\r\nRnd:"),
              0u)
        << written;
    EXPECT_NE(written.find("\r\nKey:********\r\n"), std::string::npos) << written;
}

// A click whose command could not be sealed sent nothing; the user must hear of it
// rather than take the silence for success.
TEST_F(CarryOutTest, AClickTellsTheUserWhenItsCommandCouldNotBeSealed) {
    RouterMstpPage page{u"0", u"9", u"0", u"0"};
    ConfigResult unsealable = UpdateRouterMstp(page, &router, EncodePassword(u""));
    ASSERT_TRUE(unsealable.SealWith);
    // Cutting the frame to 10 bytes leaves a result that asks for sealing but cannot be sealed, so
    // nothing is queued for it.
    unsealable.Command.resize(10);
    GatewayNetworkPage zeroAddress = GatewayPage();
    zeroAddress.EditIP = u"0.0.0.0";
    struct Case {
        const char* name;
        ConfigResult result;
        FOUND_DEVICE* device;
        std::optional<int> messageKey;
    };
    // Three clicks: one that cannot be sealed, one refused by the page itself, and one that goes
    // through; only the last yields no message.
    const Case cases[] = {
        {"not sealed", unsealable, &router, NotSealedKey},
        {"refused", UpdateGatewayNetwork(zeroAddress, &gateway), &gateway, WrongIpAddressKey},
        {"sealed and queued", UpdateRouterMstp(page, &router, EncodePassword(u"")), &router,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // CarryOutClick returns the message to show, or nothing when the click was carried out.
        const std::optional<ConfigMessage> message = CarryOutClick(c.result, c.device, countdown);
        ASSERT_EQ(message.has_value(), c.messageKey.has_value());
        if (message) {
            EXPECT_EQ(message->Key, *c.messageKey);
        }
    }
    // All cases share one thread, so the single task left is the third case's sealed frame.
    EXPECT_EQ(thread.Take().size(), 1u) << "only the sealed command is queued";
}

TEST_F(CarryOutTest, StoppedClicksQueueLogAndMarkNothing) {
    GatewayNetworkPage zeroAddress = GatewayPage();
    zeroAddress.EditName = u"Renamed";
    zeroAddress.EditIP = u"0.0.0.0";
    GatewayPasswordPage tooLong;
    tooLong.EditPassword = std::u16string(60, u'x');
    RouterNetworkPage zeroGateway = RouterPage();
    zeroGateway.EditDnsServer = u"10.77.0.53";
    zeroGateway.EditGateway_Zor = u"0.0.0.0";
    struct Case {
        const char* name;
        ConfigResult result;
        FOUND_DEVICE* device;
    };
    // Each case stops before anything is sent: a refused value, a device that does not match the
    // page or is missing, or a page with nothing changed.
    const Case cases[] = {
        {"gateway address 0.0.0.0", UpdateGatewayNetwork(zeroAddress, &gateway), &gateway},
        {"password too long", UpdateGatewayPassword(tooLong, nullptr), nullptr},
        {"gateway unchanged", UpdateGatewayNetwork(GatewayPage(), &gateway), &gateway},
        {"router gateway 0.0.0.0", UpdateRouterNetwork(zeroGateway, &router, "MTo="), &router},
        {"router unchanged", UpdateRouterNetwork(RouterPage(), &router, "MTo="), &router},
        {"router page on a gateway", UpdateRouterNetwork(zeroGateway, &gateway, "MTo="), &gateway},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(c.result.Stop, ConfigStop::None);
        // Carrying out a stopped result must do nothing, even with a null device as in the
        // password case.
        CarryOutConfig(c.result, c.device, countdown);
        EXPECT_TRUE(thread.Take().empty());
        EXPECT_EQ(countdown, -1);
        EXPECT_EQ(gateway.CommandPending, 0);
        EXPECT_EQ(router.CommandPending, 0);
        // No line is written, so the log file is not even created.
        EXPECT_FALSE(log.Exists());
    }
}

} // namespace
