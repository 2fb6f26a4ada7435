// zelmo-devsim on the wire, inside the network lab: a simulator in a device
// namespace answers probes from the pc by unicast and by broadcast, takes
// command frames built with the program's protocol code, shrugs off hostile
// datagrams, and answers through every interface of a device on two networks.

#include "DevsimProcess.h"
#include "LabSocket.h"
#include "TempDir.h"
#include "protocols/Auth.h"
#include "protocols/Bsc.h"
#include "protocols/Drav2.h"
#include "protocols/FrameChecksum.h"
#include "protocols/Kxgateway.h"
#include "protocols/Zor.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using Bytes = std::vector<std::uint8_t>;

// Every probe, command and hostile datagram in these tests goes to this port.
constexpr std::uint16_t kDevicePort = 1030;
// Seconds handed to LabSocket::Open for every pc socket in these tests.
constexpr int SafetySeconds = 10;
// The limited broadcast address: every probe goes here, and answers sent by broadcast arrive with
// it as their destination.
const std::string Broadcast = "255.255.255.255";

// Devices in one test share the first five MAC bytes and differ only in the last.
MacAddress Mac(std::uint8_t last) {
    return {0x02, 0x5A, 0x77, 0x00, 0x00, last};
}
// Gives the same MAC as Mac(last) in the text the config takes, for last from 0 to 9; e.g. 1 gives
// 02:5A:77:00:00:01.
std::string MacJson(std::uint8_t last) {
    return "02:5A:77:00:00:0" + std::to_string(last);
}

// One simulator in a lab namespace, the pc's sockets and a scratch folder.
class DevsimLabTest : public testing::Test {
protected:
    // Every test needs the lab's namespaces and interfaces, so outside the lab each test is
    // skipped before any simulator starts.
    void SetUp() override {
        if (!InsideLab()) {
            GTEST_SKIP() << "not inside the network lab; run through tools/lab/zelmo-lab";
        }
    }

    // Starts the simulator with the devices in the namespace named by the lab
    // variable, plus extra options.
    void StartDevsim(const json& devices, const char* namespaceVariable,
                     std::vector<std::string> options = {}) {
        // The device list is rewritten on each call, so one test may start the simulator several
        // times; the events and state files keep the same paths, where Events and the state checks
        // read them.
        dir_.Write("devices.json", devices.dump());
        std::vector<std::string> arguments = {
            "--config", dir_.File("devices.json"), "--events",     dir_.File("events.jsonl"),
            "--state",  dir_.File("state.json"),   "--restart-ms", "0"};
        // Extra options follow the fixed ones, e.g. --listen with an address, or a --generate
        // list.
        arguments.insert(arguments.end(), options.begin(), options.end());
        std::string error;
        // An ASSERT inside a helper returns only from the helper, so the test body keeps running
        // after a failed start.
        ASSERT_TRUE(devsim_.Start(LabValue(namespaceVariable), arguments, error)) << error;
    }

    void OpenSocket(LabSocket& socket, const char* interfaceVariable) {
        std::string error;
        ASSERT_TRUE(socket.Open(LabValue(interfaceVariable), SafetySeconds, error)) << error;
    }

    // The next count datagrams, by their length (every family's answer has its own).
    static std::map<std::size_t, LabDatagram> ReceiveByLength(LabSocket& socket, int count) {
        // Keyed by length, so two answers of equal length leave one entry; callers rely on each
        // family's answer having its own length, as the check for two distinct answers does.
        std::map<std::size_t, LabDatagram> received;
        for (int i = 0; i < count; ++i) {
            LabDatagram datagram;
            // On a missing answer the loop stops; a later answers[Size] lookup then inserts an
            // empty datagram, whose parse fails instead of reading past anything.
            if (!socket.Receive(datagram)) {
                ADD_FAILURE() << "answer " << i + 1 << " of " << count << " never came";
                break;
            }
            received[datagram.Bytes.size()] = datagram;
        }
        return received;
    }

    // On failure the empty datagram is returned, so a following parse or address check fails as
    // well.
    static LabDatagram ReceiveOne(LabSocket& socket) {
        LabDatagram datagram;
        EXPECT_TRUE(socket.Receive(datagram)) << "no answer";
        return datagram;
    }

    std::vector<json> Events() const {
        std::vector<json> events;
        // Each line is one JSON object; a line that is not JSON makes json::parse throw.
        std::istringstream lines(dir_.Read("events.jsonl"));
        for (std::string line; std::getline(lines, line);) {
            events.push_back(json::parse(line));
        }
        return events;
    }

    TempDir dir_;
    DevsimProcess devsim_;
};

TEST_F(DevsimLabTest, AnswersReachThePcByUnicastAndByBroadcast) {
    StartDevsim(json::array({
                    {{"family", "gateway"}, {"mac", MacJson(1)}, {"reply", "unicast"}},
                    {{"family", "router"}, {"mac", MacJson(2)}, {"reply", "broadcast"}},
                    {{"family", "router-sc"}, {"mac", MacJson(3)}, {"reply", "unicast"}},
                    {{"family", "io-module"}, {"mac", MacJson(4)}, {"reply", "broadcast"}},
                }),
                "ZELMO_LAB_DEV1");
    LabSocket pc;
    OpenSocket(pc, "ZELMO_LAB_PC_IF1");
    const std::string pcAddress = LabValue("ZELMO_LAB_PC_IF1_ADDR");
    const std::string device = LabValue("ZELMO_LAB_DEV1_ADDR");

    // One probe reaches all four devices, but only the gateway, router and router-sc answer it, so
    // three answers are awaited and the io-module gets its own probe.
    ASSERT_TRUE(pc.Send("KX-TCPGateway", Broadcast, kDevicePort));
    auto answers = ReceiveByLength(pc, 3);

    const LabDatagram& gateway = answers[GatewayLayout::Size];
    GatewayInfo gatewayInfo;
    EXPECT_TRUE(ParseGatewayInfo(gateway.Bytes.data(), gateway.Bytes.size(), gatewayInfo));
    EXPECT_EQ(gatewayInfo.Mac(), Mac(1));
    // Reply unicast: the answer goes from the device's address straight to the pc's address.
    EXPECT_EQ(gateway.Source, device);
    EXPECT_EQ(gateway.Destination, pcAddress);

    const LabDatagram& router = answers[RouterLayout::Size];
    RouterInfo routerInfo;
    EXPECT_TRUE(ParseRouterInfo(router.Bytes.data(), router.Bytes.size(), routerInfo));
    EXPECT_EQ(routerInfo.Mac(), Mac(2));
    EXPECT_EQ(router.Source, device);
    // Reply broadcast: the router's answer goes to the broadcast address and still reaches the
    // pc's socket.
    EXPECT_EQ(router.Destination, Broadcast);

    const LabDatagram& routerSc = answers[RouterScLayout::Size];
    RouterScInfo routerScInfo;
    EXPECT_TRUE(ParseRouterScInfo(routerSc.Bytes.data(), routerSc.Bytes.size(), routerScInfo));
    EXPECT_EQ(routerScInfo.Mac(), Mac(3));
    EXPECT_EQ(routerSc.Destination, pcAddress);

    // The io-module answers its own probe, and its broadcast reply shows in the destination.
    ASSERT_TRUE(pc.Send("DRAV2?", Broadcast, kDevicePort));
    const LabDatagram module = ReceiveOne(pc);
    DRAV2_INFO moduleInfo;
    EXPECT_TRUE(ParseDrav2Info(moduleInfo, reinterpret_cast<const char*>(module.Bytes.data()),
                               module.Bytes.size()));
    EXPECT_EQ(moduleInfo.Mac, Mac(4));
    EXPECT_EQ(module.Source, device);
    EXPECT_EQ(module.Destination, Broadcast);

    EXPECT_EQ(devsim_.Stop(), 0);
}

TEST_F(DevsimLabTest, GatewayCommandsShowInTheNextAnswerAndTheState) {
    StartDevsim(json::array({{{"family", "gateway"}, {"mac", MacJson(1)}}}), "ZELMO_LAB_DEV1");
    LabSocket pc;
    OpenSocket(pc, "ZELMO_LAB_PC_IF1");

    // A write frame for Mac(1) with two items, name and IP address; Encode returns the bytes it
    // used, and the resize trims the MaxSize buffer to them.
    GatewayCommandFrame write(cmdWrite, Mac(1));
    ItemAppender items = write.Items();
    ASSERT_TRUE(items.AppendText(gpName, "Renamed"));
    ASSERT_TRUE(items.AppendU32(gpIpAddress, 0x4D01'4D0A)); // 10.77.1.77
    Bytes frame(GatewayFrameLayout::MaxSize);
    frame.resize(write.Encode(frame));
    ASSERT_TRUE(pc.Send(frame, Broadcast, kDevicePort));
    // Sent after the write and before the probe whose answer is checked.
    GatewayCommandFrame restart(cmdNetworkChanged, Mac(1));
    Bytes restartFrame(GatewayFrameLayout::MinSize);
    restartFrame.resize(restart.Encode(restartFrame));
    ASSERT_TRUE(pc.Send(restartFrame, Broadcast, kDevicePort));

    ASSERT_TRUE(pc.Send("KX-TCPGateway", Broadcast, kDevicePort));
    const LabDatagram answer = ReceiveOne(pc);
    GatewayInfo info;
    ASSERT_TRUE(ParseGatewayInfo(answer.Bytes.data(), answer.Bytes.size(), info));
    EXPECT_EQ(info.Name(), "Renamed");
    EXPECT_EQ(info.CurrentIp(), 0x4D01'4D0Au);

    // Stop comes before reading state.json, so the check sees what the simulator wrote by the time
    // it ended.
    EXPECT_EQ(devsim_.Stop(), 0);
    const json state = json::parse(dir_.Read("state.json"));
    EXPECT_EQ(state["devices"][0]["name"], "Renamed");
    // The state file keeps the address as dotted text, the same value the answer gave as
    // 0x4D014D0A.
    EXPECT_EQ(state["devices"][0]["currentIp"], "10.77.1.77");
}

TEST_F(DevsimLabTest, RouterReportsAWrongPasswordInOneAnswer) {
    StartDevsim(json::array({{{"family", "router"}, {"mac", MacJson(2)}, {"password", "secret"}}}),
                "ZELMO_LAB_DEV1");
    LabSocket pc;
    OpenSocket(pc, "ZELMO_LAB_PC_IF1");
    // Each call sends one probe and returns the router's single answer, with its token, flags and
    // status.
    const auto probe = [&pc]() {
        RouterInfo info;
        EXPECT_TRUE(pc.Send("KX-TCPGateway", Broadcast, kDevicePort));
        const LabDatagram answer = ReceiveOne(pc);
        EXPECT_TRUE(ParseRouterInfo(answer.Bytes.data(), answer.Bytes.size(), info));
        return info;
    };
    const auto command = [&pc](const RouterInfo& known, const char16_t* password,
                               const char* name) {
        RouterCommandFrame frame;
        // The command carries the MAC and DeviceToken taken from an earlier probe's answer.
        MakeRouterCommand(frame, cmdWrite, known.Mac(), known.DeviceToken());
        EXPECT_TRUE(frame.Items().AppendText(rpName, name));
        EXPECT_TRUE(SealRouterCommand(frame, EncodePassword(password)));
        // The checksum is computed last, over the sealed bytes; sealing after it would change the
        // bytes it covers.
        FrameChecksum(frame.Bytes.data(), frame.Bytes.size());
        EXPECT_TRUE(pc.Send(frame.Bytes, Broadcast, kDevicePort));
    };

    const RouterInfo known = probe();
    // The configured password must show in the flags, or the wrong-password step proves nothing.
    ASSERT_TRUE(RouterNeedsPassword(known.Flags()));
    command(known, u"guess", "Stolen");
    // Status 1 shows in the first answer after the refused command only; the following answer is
    // back to 0, with the name unchanged.
    EXPECT_EQ(probe().CommandStatus(), 1);
    const RouterInfo after = probe();
    EXPECT_EQ(after.CommandStatus(), 0);
    EXPECT_EQ(after.Name(), known.Name());

    // The token from the first probe is reused; with the right password the write takes.
    command(known, u"secret", "Renamed");
    EXPECT_EQ(probe().Name(), "Renamed");
    EXPECT_EQ(devsim_.Stop(), 0);
}

TEST_F(DevsimLabTest, HostileDatagramsAreRefusedAndLogged) {
    StartDevsim(json::array({{{"family", "router"}, {"mac", MacJson(2)}},
                             {{"family", "gateway"}, {"mac", MacJson(1)}}}),
                "ZELMO_LAB_DEV1");
    LabSocket pc;
    OpenSocket(pc, "ZELMO_LAB_PC_IF1");
    // A full-size router frame of filler bytes with a real command byte, the router's MAC in bytes
    // 1 to 6 and a valid checksum, so it passes those checks and must be refused later.
    Bytes routerNoise(RouterFrameLayout::Size, 0xA5);
    routerNoise[0] = cmdWrite;
    const MacAddress router = Mac(2);
    std::copy(router.begin(), router.end(), routerNoise.begin() + 1);
    FrameChecksum(routerNoise.data(), routerNoise.size());
    // Nine bytes: the command byte, the gateway's six MAC bytes and two bytes after them.
    Bytes gatewayCut = {cmdWrite, 0x02, 0x5A, 0x77, 0x00, 0x00, 0x01, 40, 1};
    const std::vector<Bytes> hostile = {
        Bytes{},                                           // empty
        Bytes{'W', 1, 2},                                  // too short for a MAC
        gatewayCut,                                        // L beyond the datagram
        routerNoise,                                       // noise that sums right
        Bytes(3000, 'N'),                                  // long, no such MAC
        Bytes{'K', 'X', '-', 'T', 'C', 'P', 'G', 'a', 't'} // probe cut short
    };
    for (const Bytes& datagram : hostile) {
        ASSERT_TRUE(pc.Send(datagram, Broadcast, kDevicePort));
    }
    // A real probe after the six hostile datagrams; two answers show both devices are still
    // served.
    ASSERT_TRUE(pc.Send("KX-TCPGateway", Broadcast, kDevicePort));
    EXPECT_EQ(ReceiveByLength(pc, 2).size(), 2u) << "still answering";
    EXPECT_EQ(devsim_.Stop(), 0);

    int received = 0;
    int refused = 0;
    // Every datagram logs one received event; a refusal logs either a refused event or a command
    // event with accepted false, and each refusal must carry a reason.
    for (const json& event : Events()) {
        if (event["event"] == "received") {
            ++received;
        }
        const bool commandRefused = event["event"] == "command" && event["accepted"] == false;
        if (event["event"] == "refused" || commandRefused) {
            ++refused;
            EXPECT_FALSE(event["reason"].get<std::string>().empty()) << event.dump();
        }
    }
    // Six hostile datagrams plus the probe give 7 received events, and exactly the 6 hostile ones
    // are refused.
    EXPECT_EQ(received, static_cast<int>(hostile.size()) + 1);
    EXPECT_EQ(refused, static_cast<int>(hostile.size()));
}

// A device on both networks answers each through the interface the probe came
// in on, from its address there.
TEST_F(DevsimLabTest, DeviceOnTwoNetworksAnswersOnBoth) {
    // The dual namespace holds one simulator whose devices sit on both pc networks.
    StartDevsim(json::array({{{"family", "gateway"}, {"mac", MacJson(1)}, {"reply", "unicast"}},
                             {{"family", "router"}, {"mac", MacJson(2)}, {"reply", "broadcast"}}}),
                "ZELMO_LAB_DUAL");
    const std::vector<std::pair<const char*, const char*>> networks = {
        {"ZELMO_LAB_PC_IF1", "ZELMO_LAB_DUAL_IF1_ADDR"},
        {"ZELMO_LAB_PC_IF2", "ZELMO_LAB_DUAL_IF2_ADDR"},
    };
    // A fresh socket per network: each probe must be answered from the device's address on that
    // same network, the router still by broadcast.
    for (const auto& [pcInterface, deviceAddress] : networks) {
        SCOPED_TRACE(pcInterface);
        LabSocket pc;
        OpenSocket(pc, pcInterface);
        ASSERT_TRUE(pc.Send("KX-TCPGateway", Broadcast, kDevicePort));
        auto answers = ReceiveByLength(pc, 2);
        EXPECT_EQ(answers[GatewayLayout::Size].Source, LabValue(deviceAddress));
        EXPECT_EQ(answers[RouterLayout::Size].Source, LabValue(deviceAddress));
        EXPECT_EQ(answers[RouterLayout::Size].Destination, Broadcast);
    }
    EXPECT_EQ(devsim_.Stop(), 0);
}

TEST_F(DevsimLabTest, ListenAddressIsWhereAnswersComeFrom) {
    const std::string second = LabValue("ZELMO_LAB_DEV1_ADDR2");
    // A gateway with no MAC given; --listen names the namespace's second address.
    StartDevsim(json::array({{{"family", "gateway"}}}), "ZELMO_LAB_DEV1", {"--listen", second});
    LabSocket pc;
    OpenSocket(pc, "ZELMO_LAB_PC_IF1");
    ASSERT_TRUE(pc.Send("KX-TCPGateway", Broadcast, kDevicePort));
    // The source is the --listen address, not the namespace's first address.
    EXPECT_EQ(ReceiveOne(pc).Source, second);
    EXPECT_EQ(devsim_.Stop(), 0);
}

// However the answers are timed, every device's answer arrives.
TEST_F(DevsimLabTest, PacedJitteredAndBurstAnswersAllArrive) {
    // Four runs: default timing, zero pace, 20 ms jitter with a fixed seed, and burst.
    const std::vector<std::vector<std::string>> timings = {
        {}, {"--pace-us", "0"}, {"--jitter-ms", "20", "--seed", "7"}, {"--burst"}};
    for (const auto& timing : timings) {
        SCOPED_TRACE(testing::PrintToString(timing));
        std::vector<std::string> options = {"--generate", "gateway:40,router:10"};
        options.insert(options.end(), timing.begin(), timing.end());
        // The null device list gives no devices of its own; --generate supplies 40 gateways and 10
        // routers, 50 in all, and each pass starts a new simulator that it stops at its end.
        StartDevsim(nullptr, "ZELMO_LAB_DEV1", options);
        LabSocket pc;
        OpenSocket(pc, "ZELMO_LAB_PC_IF1");
        ASSERT_TRUE(pc.Send("KX-TCPGateway", Broadcast, kDevicePort));
        std::set<MacAddress> macs;
        // Exactly 50 receives: a datagram that parses as neither family adds no MAC, and a
        // repeated device adds none, so either leaves the set short of 50.
        for (int i = 0; i < 50; ++i) {
            LabDatagram answer;
            ASSERT_TRUE(pc.Receive(answer)) << "answer " << i + 1 << " never came";
            GatewayInfo gateway;
            RouterInfo router;
            if (ParseGatewayInfo(answer.Bytes.data(), answer.Bytes.size(), gateway)) {
                macs.insert(gateway.Mac());
            } else if (ParseRouterInfo(answer.Bytes.data(), answer.Bytes.size(), router)) {
                macs.insert(router.Mac());
            }
        }
        EXPECT_EQ(macs.size(), 50u);
        EXPECT_EQ(devsim_.Stop(), 0);
    }
}

// Bound to one interface, the simulator hears nothing from the other network.
TEST_F(DevsimLabTest, InterfaceOptionLimitsWhereItListens) {
    const std::string interface = LabValue("ZELMO_LAB_DUAL_IF2");
    // Bound to the second dual interface, the simulator should hear only the probe from the pc's
    // second network.
    StartDevsim(json::array({{{"family", "gateway"}}}), "ZELMO_LAB_DUAL",
                {"--interface", interface});
    LabSocket first;
    LabSocket second;
    OpenSocket(first, "ZELMO_LAB_PC_IF1");
    OpenSocket(second, "ZELMO_LAB_PC_IF2");
    ASSERT_TRUE(first.Send("KX-TCPGateway", Broadcast, kDevicePort));
    ASSERT_TRUE(second.Send("KX-TCPGateway", Broadcast, kDevicePort));
    // Only the second socket is read; the first network's probe is judged from the events below.
    EXPECT_EQ(ReceiveOne(second).Source, LabValue("ZELMO_LAB_DUAL_IF2_ADDR"));
    EXPECT_EQ(devsim_.Stop(), 0);
    std::vector<std::string> heardOn;
    for (const json& event : Events()) {
        if (event["event"] == "received") {
            heardOn.push_back(event["endpoint"]);
        }
    }
    // Exactly one received event, logged with the interface name as its endpoint.
    EXPECT_EQ(heardOn, std::vector<std::string>{interface});
}

// SIGUSR1 is handled before a datagram that follows it.
TEST_F(DevsimLabTest, StateIsWrittenOnRequest) {
    StartDevsim(json::array({{{"family", "router"}, {"name", "Asked"}}}), "ZELMO_LAB_DEV1");
    // Start writes state.json, so removing it shows that the file found later comes from the
    // signal.
    ASSERT_TRUE(std::filesystem::remove(dir_.File("state.json"))) << "written at start";
    devsim_.Signal(SIGUSR1);
    LabSocket pc;
    OpenSocket(pc, "ZELMO_LAB_PC_IF1");
    ASSERT_TRUE(pc.Send("KX-TCPGateway", Broadcast, kDevicePort));
    // Once this answer has come, the signal sent before the probe has been handled, so the file
    // must exist.
    ReceiveOne(pc);
    ASSERT_TRUE(dir_.Exists("state.json"));
    EXPECT_EQ(json::parse(dir_.Read("state.json"))["devices"][0]["name"], "Asked");
    EXPECT_EQ(devsim_.Stop(), 0);
}

} // namespace
