#include "config/ConfigResult.h"

#include "ConfigFixture.h"
#include "TempDir.h"
#include "config/GatewayConfig.h"
#include "config/RouterConfig.h"
#include "protocols/Auth.h"
#include "search/Ipadr.h"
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
    void SetUp() override {
        LogFileName = dir.File("config.log");
        UseLog = true;
    }
    void TearDown() override {
        UseLog = false;
        LogFileName.clear();
    }

    GatewayNetworkPage GatewayPage() const {
        return {u"Hall 3",  u"10.77.0.20", u"255.255.0.0", u"10.77.0.1",
                u"0.0.0.0", u"0.0.0.0",    false};
    }
    RouterNetworkPage RouterPage() const {
        return {u"",        u"10.77.0.30", u"0.0.0.0", u"10.77.0.1",
                u"0.0.0.0", u"0.0.0.0",    u"0.0.0.0", false};
    }
    std::string Log() const { return dir.Read("config.log"); }

    TempDir dir;
    IdleThread thread;
    FOUND_DEVICE gateway;
    FOUND_DEVICE router;
    int countdown = -1;
};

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
    ASSERT_EQ(tasks.size(), 2u);
    EXPECT_EQ(tasks[0].Kind, tkGatewayCommand);
    EXPECT_EQ(TaskBytes(tasks[0], result.Command.size()), result.Command);
    EXPECT_EQ(tasks[1].Kind, tkGatewayCommand);
    EXPECT_EQ(TaskBytes(tasks[1], 9),
              (std::vector<std::uint8_t>{0x4E, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x00, 0xB3}));
    EXPECT_EQ(countdown, 6);
    EXPECT_EQ(gateway.CommandPending, 0);
    EXPECT_EQ(Log(), " Update hostname: Gate B (00:11:22:33:44:55)\r\n"
                     " Update DHCP: 1 (00:11:22:33:44:55)\r\n");
}

TEST_F(CarryOutTest, PasswordLineHidesBothSecrets) {
    GatewayPasswordPage page;
    page.EditPassword = u"Tr0ub4dor";
    const ConfigResult result = UpdateGatewayPassword(page, &gateway);
    CarryOutConfig(result, &gateway, countdown);

    EXPECT_EQ(Log(), " Update Password: ******** (********) (00:11:22:33:44:55)\r\n");
    const std::string log = Log();
    EXPECT_EQ(log.find("Tr0ub4dor"), std::string::npos);
    EXPECT_EQ(log.find(EncodePassword(u"Tr0ub4dor")), std::string::npos);
    EXPECT_EQ(thread.Take().size(), 1u);
    EXPECT_EQ(countdown, -1);
}

TEST_F(CarryOutTest, RouterCommandIsQueuedAndMarkedPending) {
    RouterNetworkPage page = RouterPage();
    page.EditDnsServer = u"10.77.0.53";
    const ConfigResult result = UpdateRouterNetwork(page, &router, EncodePassword(u""));
    CarryOutConfig(result, &router, countdown);

    const std::vector<THREAD_TASK> tasks = thread.Take();
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks[0].Kind, tkRouterCommand);
    EXPECT_EQ(TaskBytes(tasks[0], 152), result.Command);
    EXPECT_EQ(router.CommandPending, 1);
    EXPECT_EQ(countdown, 6);
    const std::string log = Log();
    const std::size_t dns = log.find(" Update dns server: 10.77.0.53 (00:11:22:33:44:55)\r\n");
    const std::size_t restart = log.find(" ZOR_RTR (00:11:22:33:44:55) will restart\r\n");
    ASSERT_NE(dns, std::string::npos);
    ASSERT_NE(restart, std::string::npos);
    EXPECT_LT(dns, restart);
    EXPECT_EQ(log.find(EncodePassword(u"")), std::string::npos);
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
        CarryOutConfig(c.result, c.device, countdown);
        EXPECT_TRUE(thread.Take().empty());
        EXPECT_EQ(countdown, -1);
        EXPECT_EQ(gateway.CommandPending, 0);
        EXPECT_EQ(router.CommandPending, 0);
        EXPECT_FALSE(dir.Exists("config.log"));
    }
}

} // namespace
