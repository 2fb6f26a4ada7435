// The simulated devices' behaviour: commands built with the program's own frame
// code change the records, network changes restart the device, a refused router
// password proof shows once, and hostile datagrams change nothing.

#include "SimDevice.h"

#include "DeviceDefaults.h"
#include "Responder.h"
#include "SameRecord.h"
#include "protocols/Auth.h"
#include "protocols/Bsc.h"
#include "protocols/FrameChecksum.h"
#include "protocols/Kxgateway.h"
#include "protocols/Zor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;
using Bytes = std::vector<std::uint8_t>;

// A zero time point; every test measures from it, so restart ends are plain offsets such as Start
// + 10ms + Restart.
const SimDevice::Clock::time_point Start{};
// Set explicitly on the devices under test so they can compute the exact moment a restarting
// device comes back.
constexpr auto Restart = 2000ms;

// Builds a gateway command frame with the program's own encoder: the callback appends the items,
// Encode writes into a buffer of the largest frame size, and the buffer is cut to the length
// Encode returns.
Bytes GatewayFrame(std::uint8_t command, const MacAddress& mac,
                   const std::function<void(ItemAppender&)>& addItems) {
    GatewayCommandFrame frame(command, mac);
    ItemAppender items = frame.Items();
    addItems(items);
    Bytes wire(GatewayFrameLayout::MaxSize);
    wire.resize(frame.Encode(wire));
    return wire;
}

// Builds a router write frame for the given token, appends the items, seals it with the password
// text, and only then computes the checksum, so the checksum covers the sealed bytes.
Bytes RouterFrame(const MacAddress& mac, const RouterToken& token, const std::string& passwordText,
                  const std::function<void(ItemAppender&)>& addItems) {
    RouterCommandFrame frame;
    MakeRouterCommand(frame, cmdWrite, mac, token);
    ItemAppender items = frame.Items();
    addItems(items);
    // A failed seal is recorded in the calling test instead of going unnoticed.
    EXPECT_TRUE(SealRouterCommand(frame, passwordText));
    FrameChecksum(frame.Bytes.data(), frame.Bytes.size());
    return Bytes(frame.Bytes.begin(), frame.Bytes.end());
}

// std::get throws std::bad_variant_access when the device is of another family.
GatewayInfo GatewayOf(const SimDevice& device) {
    return std::get<GatewayInfo>(device.Info());
}
RouterInfo RouterOf(const SimDevice& device) {
    return std::get<RouterInfo>(device.Info());
}

// The router record as the device's next answer reports it.
RouterInfo RouterAnswer(SimDevice& device, SimDevice::Clock::time_point now) {
    // A router answers the gateway probe, and that answer is parsed as a router record. If there
    // is no answer or it cannot be parsed, the test fails and a default RouterInfo is returned.
    const auto bytes = device.Answer(ProbeKind::Gateway, now);
    RouterInfo info;
    EXPECT_TRUE(bytes.has_value() && ParseRouterInfo(bytes->data(), bytes->size(), info));
    return info;
}

// One write case: a name for the trace, the items to put in the frame, and the checks on the
// record afterwards.
struct GatewayItemCase {
    const char* Name;
    std::function<void(ItemAppender&)> Items;
    std::function<void(const GatewayInfo&)> Check;
};

TEST(GatewayCommandTest, WriteFrameItemsChangeTheRecord) {
    const std::vector<GatewayItemCase> cases = {
        {"name", [](ItemAppender& a) { EXPECT_TRUE(a.AppendText(gpName, "Pump house")); },
         [](const GatewayInfo& g) { EXPECT_EQ(g.Name(), "Pump house"); }},
        {"network page",
         [](ItemAppender& a) {
             // A full network page. The fields are stored, but the current address does not
             // change, as the check below shows.
             EXPECT_TRUE(a.AppendU32(gpIpAddress, Ipv4(10, 77, 1, 77)));
             EXPECT_TRUE(a.AppendU32(gpSubnetMask, Ipv4(255, 255, 255, 0)));
             EXPECT_TRUE(a.AppendU32(gpGateway, Ipv4(10, 77, 1, 254)));
             EXPECT_TRUE(a.AppendU32(gpAllowedIp, Ipv4(10, 77, 0, 0)));
             EXPECT_TRUE(a.AppendU32(gpAllowedMask, Ipv4(255, 255, 0, 0)));
             EXPECT_TRUE(a.AppendU8(gpDhcp, 1));
         },
         [](const GatewayInfo& g) {
             EXPECT_EQ(g.IpAddress(), Ipv4(10, 77, 1, 77));
             EXPECT_EQ(g.SubnetMask(), Ipv4(255, 255, 255, 0));
             EXPECT_EQ(g.Gateway(), Ipv4(10, 77, 1, 254));
             EXPECT_EQ(g.AllowedIp(), Ipv4(10, 77, 0, 0));
             EXPECT_EQ(g.AllowedMask(), Ipv4(255, 255, 0, 0));
             EXPECT_EQ(g.Dhcp(), 1);
             // Only a restart puts the configured address in use.
             EXPECT_EQ(g.CurrentIp(), Ipv4(10, 77, 100, 1));
         }},
        {"RS-485 page",
         [](ItemAppender& a) {
             // Values inside the accepted ranges; the next test uses their rejected neighbours,
             // such as 14400 baud and timeouts 0 and 5001.
             EXPECT_TRUE(a.AppendU32(gpBaudRate, 57600));
             EXPECT_TRUE(a.AppendU8(gpParity, 1));
             EXPECT_TRUE(a.AppendU8(gpStopBits, 2));
             EXPECT_TRUE(a.AppendU16(gpModbusTimeout, 1));
             EXPECT_TRUE(a.AppendU8(gpTerminator, 1));
         },
         [](const GatewayInfo& g) {
             EXPECT_EQ(g.BaudRate(), 57600u);
             EXPECT_EQ(g.Parity(), 1);
             EXPECT_EQ(g.StopBits(), 2);
             EXPECT_EQ(g.ModbusTimeout(), 1);
             EXPECT_EQ(g.Terminator(), 1);
         }},
        {"mode page", [](ItemAppender& a) { EXPECT_TRUE(a.AppendU8(gpMode, 1)); },
         [](const GatewayInfo& g) { EXPECT_EQ(g.Mode(), 1); }},
        {"password page",
         [](ItemAppender& a) { EXPECT_TRUE(a.AppendPrefixed(gpPassword, EncodePassword(u"new"))); },
         [](const GatewayInfo& g) { EXPECT_EQ(g.Password(), EncodePassword(u"new")); }},
    };
    // Each case gets a fresh default device, so no case sees another case's writes.
    for (const GatewayItemCase& test : cases) {
        SCOPED_TRACE(test.Name);
        SimDevice device = MakeDefaultDevice(dtGateway, 0);
        const CommandOutcome outcome =
            device.HandleCommand(GatewayFrame(cmdWrite, device.Mac(), test.Items), Start);
        EXPECT_TRUE(outcome.Accepted) << outcome.Reason;
        // A write alone never restarts the device, even when it changes the network page.
        EXPECT_FALSE(outcome.Restarting);
        EXPECT_EQ(outcome.Command, cmdWrite);
        test.Check(GatewayOf(device));
    }
}

// Each frame holds a value that the program would reject in a device answer; the device has to
// reject the whole frame.
TEST(GatewayCommandTest, ValuesTheProgramWouldRefuseInAnAnswerAreNotTaken) {
    const std::vector<std::pair<const char*, std::function<void(ItemAppender&)>>> cases = {
        {"baud rate 14400", [](ItemAppender& a) { a.AppendU32(gpBaudRate, 14400); }},
        {"parity 3", [](ItemAppender& a) { a.AppendU8(gpParity, 3); }},
        {"stop bits 0", [](ItemAppender& a) { a.AppendU8(gpStopBits, 0); }},
        {"mode 2", [](ItemAppender& a) { a.AppendU8(gpMode, 2); }},
        {"terminator 2", [](ItemAppender& a) { a.AppendU8(gpTerminator, 2); }},
        {"timeout 0", [](ItemAppender& a) { a.AppendU16(gpModbusTimeout, 0); }},
        {"timeout 5001", [](ItemAppender& a) { a.AppendU16(gpModbusTimeout, 5001); }},
        {"good item before a bad one",
         [](ItemAppender& a) {
             // A valid address comes before an invalid parity. Because the whole record is
             // compared afterwards, the address must not be stored either: the frame is applied
             // all or nothing.
             a.AppendU32(gpIpAddress, Ipv4(10, 77, 1, 5));
             a.AppendU8(gpParity, 9);
         }},
    };
    for (const auto& [name, items] : cases) {
        SCOPED_TRACE(name);
        SimDevice device = MakeDefaultDevice(dtGateway, 0);
        const GatewayInfo before = GatewayOf(device);
        const CommandOutcome outcome =
            device.HandleCommand(GatewayFrame(cmdWrite, device.Mac(), items), Start);
        EXPECT_FALSE(outcome.Accepted);
        EXPECT_THAT(outcome.Reason, HasSubstr("out of range"));
        // Compares the whole record, not only the field in the bad item.
        EXPECT_EQ(GatewayOf(device), before);
    }
}

TEST(GatewayCommandTest, NetworkChangedFrameRestartsIntoTheConfiguredAddress) {
    SimDevice device = MakeDefaultDevice(dtGateway, 0);
    // 2000ms, so the restart below ends at Start + 2010ms.
    device.SetRestartTime(Restart);
    const Bytes write = GatewayFrame(cmdWrite, device.Mac(), [](ItemAppender& a) {
        a.AppendU32(gpIpAddress, Ipv4(10, 77, 1, 77));
        a.AppendU32(gpSubnetMask, Ipv4(255, 255, 255, 0));
        a.AppendU32(gpGateway, Ipv4(10, 77, 1, 254));
    });
    // The write only stores the address; the device keeps answering without a restart.
    ASSERT_TRUE(device.HandleCommand(write, Start).Accepted);
    EXPECT_TRUE(device.Answer(ProbeKind::Gateway, Start).has_value());

    // A network-changed frame carries no items; at Start + 10ms it starts the restart, which ends
    // at 10ms + 2000ms = 2010ms.
    const CommandOutcome outcome = device.HandleCommand(
        GatewayFrame(cmdNetworkChanged, device.Mac(), [](ItemAppender&) {}), Start + 10ms);
    EXPECT_TRUE(outcome.Accepted) << outcome.Reason;
    EXPECT_TRUE(outcome.Restarting);
    EXPECT_EQ(device.RestartEnd(), Start + 10ms + Restart);

    // One nanosecond before the end, the device neither answers nor takes commands and still
    // reports its old current address.
    const auto justBefore = Start + 10ms + Restart - 1ns;
    EXPECT_FALSE(device.Answer(ProbeKind::Gateway, justBefore).has_value()) << "silent";
    EXPECT_FALSE(device.HandleCommand(write, justBefore).Accepted) << "deaf";
    EXPECT_EQ(GatewayOf(device).CurrentIp(), Ipv4(10, 77, 100, 1));

    // Settle at exactly the restart end returns true and clears RestartEnd.
    EXPECT_TRUE(device.Settle(Start + 10ms + Restart));
    EXPECT_FALSE(device.RestartEnd().has_value());
    const auto answer = device.Answer(ProbeKind::Gateway, Start + 10ms + Restart);
    ASSERT_TRUE(answer.has_value());
    GatewayInfo info;
    // The answer is parsed from its bytes, so the new current address is checked as the device
    // sends it and not only in its record.
    ASSERT_TRUE(ParseGatewayInfo(answer->data(), answer->size(), info));
    EXPECT_EQ(info.CurrentIp(), Ipv4(10, 77, 1, 77));
    EXPECT_EQ(info.CurrentMask(), Ipv4(255, 255, 255, 0));
    EXPECT_EQ(info.CurrentGateway(), Ipv4(10, 77, 1, 254));
}

TEST(GatewayCommandTest, RestartWithDhcpOnKeepsTheCurrentAddress) {
    SimDevice device = MakeDefaultDevice(dtGateway, 0);
    ASSERT_TRUE(device
                    .HandleCommand(GatewayFrame(cmdWrite, device.Mac(),
                                                [](ItemAppender& a) {
                                                    a.AppendU32(gpIpAddress, Ipv4(10, 77, 1, 77));
                                                    a.AppendU8(gpDhcp, 1);
                                                }),
                                   Start)
                    .Accepted);
    ASSERT_TRUE(device
                    .HandleCommand(
                        GatewayFrame(cmdNetworkChanged, device.Mac(), [](ItemAppender&) {}), Start)
                    .Restarting);
    EXPECT_TRUE(device.Settle(Start + device.RestartTime()));
    EXPECT_EQ(GatewayOf(device).CurrentIp(), Ipv4(10, 77, 100, 1));
}

// A router with the password "secret", and the frame parts it checks.
class RouterCommandTest : public testing::Test {
protected:
    // The default router at index 3 gets the password "secret", stored encoded, and its flags are
    // set to RouterFlagPassword only. Info() is assigned as a whole record.
    RouterCommandTest() : router_(MakeDefaultDevice(dtRouter, 3)) {
        router_.SetRouterPasswordText(EncodePassword(u"secret"));
        RouterInfo info = RouterOf(router_);
        info.SetFlags(RouterFlagPassword);
        router_.Info() = info;
        router_.SetRestartTime(Restart);
    }

    // Uses the token from the router's current record, so it matches unless a test sets another
    // one.
    Bytes Frame(const std::u16string& password, const std::function<void(ItemAppender&)>& items) {
        return RouterFrame(router_.Mac(), RouterOf(router_).DeviceToken(), EncodePassword(password),
                           items);
    }

    SimDevice router_;
};

TEST_F(RouterCommandTest, RightPasswordAppliesTheItems) {
    const CommandOutcome outcome = router_.HandleCommand(Frame(u"secret",
                                                               [](ItemAppender& a) {
                                                                   a.AppendU16(rpMstpNet, 700);
                                                                   a.AppendU8(rpMstpMac, 9);
                                                                   a.AppendU8(rpBipOutOfService, 1);
                                                                   a.AppendU16(rpBipPort, 47810);
                                                                   a.AppendU8(rpEthOutOfService, 1);
                                                               }),
                                                         Start);
    EXPECT_TRUE(outcome.Accepted) << outcome.Reason;
    EXPECT_FALSE(outcome.Restarting) << "no network item";
    // All five items are reported, including the two out-of-service flags.
    EXPECT_EQ(outcome.Items.size(), 5u);
    const RouterInfo info = RouterAnswer(router_, Start);
    EXPECT_EQ(info.MstpNet(), 700);
    EXPECT_EQ(info.MstpMac(), 9);
    EXPECT_EQ(info.BipPort(), 47810);
    // The two out-of-service items set their flag bits beside the password flag, which stays set.
    EXPECT_EQ(info.Flags(),
              RouterFlagPassword | RouterFlagBipOutOfService | RouterFlagEthOutOfService);
    // A status of 1 reports a refused proof, as the refusal tests below show; an accepted command
    // must not set it.
    EXPECT_NE(info.CommandStatus(), 1);
}

TEST_F(RouterCommandTest, NetworkItemsRestartTheRouter) {
    const CommandOutcome outcome =
        router_.HandleCommand(Frame(u"secret",
                                    [](ItemAppender& a) {
                                        a.AppendU32(rpIpAddress, Ipv4(10, 77, 2, 40));
                                        a.AppendU32(rpDnsServer, Ipv4(10, 77, 2, 53));
                                    }),
                              Start);
    EXPECT_TRUE(outcome.Accepted) << outcome.Reason;
    EXPECT_TRUE(outcome.Restarting);
    // 1ms before the 2000ms restart ends, the router is silent. An answer at the end already
    // carries the new address, without a separate Settle call.
    EXPECT_FALSE(router_.Answer(ProbeKind::Gateway, Start + Restart - 1ms).has_value());
    const RouterInfo info = RouterAnswer(router_, Start + Restart);
    EXPECT_EQ(info.CurrentIp(), Ipv4(10, 77, 2, 40));
    EXPECT_EQ(info.DnsServer(), Ipv4(10, 77, 2, 53));
}

TEST_F(RouterCommandTest, WrongPasswordIsReportedByTheNextAnswerOnly) {
    const RouterInfo before = RouterOf(router_);
    const CommandOutcome outcome = router_.HandleCommand(
        Frame(u"guess", [](ItemAppender& a) { a.AppendText(rpName, "Hijacked"); }), Start);
    EXPECT_FALSE(outcome.Accepted);
    EXPECT_TRUE(outcome.ProofRefused);
    EXPECT_THAT(outcome.Reason, HasSubstr("password proof refused"));
    // The refused frame changed nothing, so the name is not "Hijacked".
    EXPECT_EQ(RouterOf(router_), before);

    // The refusal is reported by exactly one answer: 1 in the first answer, then 0.
    EXPECT_EQ(RouterAnswer(router_, Start).CommandStatus(), 1);
    EXPECT_EQ(RouterAnswer(router_, Start).CommandStatus(), 0);
    EXPECT_EQ(RouterAnswer(router_, Start).Name(), before.Name());
}

TEST_F(RouterCommandTest, AcceptedCommandClearsAnUnreportedRefusal) {
    router_.HandleCommand(Frame(u"guess", [](ItemAppender& a) { a.AppendU8(rpMstpMac, 1); }),
                          Start);
    // The refusal is still pending because no answer has reported it yet.
    ASSERT_TRUE(router_.ProofRefusedPending());
    ASSERT_TRUE(router_
                    .HandleCommand(
                        Frame(u"secret", [](ItemAppender& a) { a.AppendU8(rpMstpMac, 2); }), Start)
                    .Accepted);
    // The accepted command cleared the pending refusal, so no answer reports it.
    EXPECT_EQ(RouterAnswer(router_, Start).CommandStatus(), 0);
}

TEST_F(RouterCommandTest, ForeignTokenIsARefusedProof) {
    RouterToken other = RouterOf(router_).DeviceToken();
    // Flipping every bit of the first token byte is enough to make the token foreign, even though
    // the password is right.
    other[0] ^= 0xFF;
    const Bytes frame = RouterFrame(router_.Mac(), other, EncodePassword(u"secret"),
                                    [](ItemAppender& a) { a.AppendU8(rpMstpMac, 5); });
    const CommandOutcome outcome = router_.HandleCommand(frame, Start);
    EXPECT_FALSE(outcome.Accepted);
    EXPECT_TRUE(outcome.ProofRefused);
    EXPECT_THAT(outcome.Reason, HasSubstr("token"));
    // A foreign token counts as a refused proof, so the next answer reports it like a wrong
    // password.
    EXPECT_EQ(RouterAnswer(router_, Start).CommandStatus(), 1);
}

// Flags that say no password is needed make the router check the empty one.
TEST_F(RouterCommandTest, FlagsWithoutPasswordUseTheEmptyPassword) {
    // For each of these flag values, the empty password is accepted and "secret" is refused,
    // although the stored password text is still "secret".
    for (std::uint8_t flags : {std::uint8_t{0x00}, std::uint8_t{0x03}, std::uint8_t{0x02}}) {
        SCOPED_TRACE(static_cast<int>(flags));
        RouterInfo info = RouterOf(router_);
        info.SetFlags(flags);
        router_.Info() = info;
        EXPECT_TRUE(
            router_
                .HandleCommand(Frame(u"", [](ItemAppender& a) { a.AppendU8(rpMstpMac, 4); }), Start)
                .Accepted);
        EXPECT_TRUE(
            router_
                .HandleCommand(Frame(u"secret", [](ItemAppender& a) { a.AppendU8(rpMstpMac, 4); }),
                               Start)
                .ProofRefused);
    }
}

// A flag item with the value 2 is rejected as a bad value and not as a refused proof; the record
// stays the same.
TEST_F(RouterCommandTest, FlagItemOutsideZeroAndOneIsRefused) {
    const RouterInfo before = RouterOf(router_);
    const CommandOutcome outcome = router_.HandleCommand(
        Frame(u"secret", [](ItemAppender& a) { a.AppendU8(rpBipOutOfService, 2); }), Start);
    EXPECT_FALSE(outcome.Accepted);
    EXPECT_FALSE(outcome.ProofRefused);
    EXPECT_EQ(RouterOf(router_), before);
}

// Families that take no commands refuse even well-formed frames.
TEST(CommandRefusalTest, RouterScAndIoModuleTakeNoCommands) {
    for (DeviceTypeCode family : {dtRouterSC, dtIoModule}) {
        SCOPED_TRACE(family);
        SimDevice device = MakeDefaultDevice(family, 0);
        const auto before = device.Info();
        // An empty token and the empty password: the rejection must come from the family itself,
        // not from the proof.
        const Bytes frame = RouterFrame(device.Mac(), RouterToken{}, EncodePassword(u""),
                                        [](ItemAppender& a) { a.AppendU8(rpMstpMac, 4); });
        const CommandOutcome outcome = device.HandleCommand(frame, Start);
        EXPECT_FALSE(outcome.Accepted);
        EXPECT_THAT(outcome.Reason, HasSubstr("takes no commands"));
        // SameRecord compares the records even when the device's family is not a gateway or
        // router.
        EXPECT_TRUE(SameRecord(device.Info(), before));
    }
}

// Frames a device must refuse without changing anything, whatever their bytes.
TEST(CommandRefusalTest, HostileFramesChangeNothing) {
    SimDevice gateway = MakeDefaultDevice(dtGateway, 0);
    SimDevice router = MakeDefaultDevice(dtRouter, 1);
    const Bytes goodGateway = GatewayFrame(cmdWrite, gateway.Mac(), [](ItemAppender& a) {
        a.AppendText(gpName, "Changed");
        a.AppendU8(gpMode, 1);
    });
    const Bytes goodRouter =
        RouterFrame(router.Mac(), RouterOf(router).DeviceToken(), EncodePassword(u""),
                    [](ItemAppender& a) { a.AppendText(rpName, "Changed"); });

    struct Case {
        const char* Name;
        SimDevice* Device;
        Bytes Frame;
    };
    std::vector<Case> cases;
    // Each case stores a pointer to gateway or router, which outlive the case list.
    const auto add = [&cases](const char* name, SimDevice& device, Bytes frame) {
        cases.push_back({name, &device, std::move(frame)});
    };
    // The checksum is not recomputed here, so only the checksum is wrong.
    Bytes badSum = goodGateway;
    badSum.back() ^= 1;
    add("gateway: checksum", gateway, badSum);
    Bytes longer = goodGateway;
    longer.push_back(0);
    // One extra byte after the length the frame states.
    add("gateway: longer than 9 + L", gateway, longer);
    Bytes lengthTooBig = goodGateway;
    // After each change, FrameChecksum rewrites the checksum so that only the named fault is left
    // in the frame.
    lengthTooBig[GatewayFrameLayout::Length] = 0xFF;
    FrameChecksum(lengthTooBig.data(), lengthTooBig.size());
    add("gateway: L beyond the datagram", gateway, lengthTooBig);
    Bytes unknownCode = goodGateway;
    // The first item code is set to 2.
    unknownCode[GatewayFrameLayout::Items] = 2;
    FrameChecksum(unknownCode.data(), unknownCode.size());
    add("gateway: item code 2", gateway, unknownCode);
    Bytes otherCommand = goodGateway;
    // The command byte is set to 'X'.
    otherCommand[0] = 'X';
    FrameChecksum(otherCommand.data(), otherCommand.size());
    add("gateway: command X", gateway, otherCommand);
    Bytes otherMac = goodGateway;
    // A bit at byte 6 is flipped so that the frame is addressed to another MAC.
    otherMac[6] ^= 1;
    FrameChecksum(otherMac.data(), otherMac.size());
    add("gateway: another MAC", gateway, otherMac);
    Bytes routerSum = goodRouter;
    // Byte 40 is changed without recomputing the checksum.
    routerSum[40] ^= 1;
    add("router: checksum", router, routerSum);
    // The good router frame is 152 bytes, so these two cases are one byte short and one byte long.
    add("router: 151 bytes", router, Bytes(goodRouter.begin(), goodRouter.end() - 1));
    Bytes routerLonger = goodRouter;
    routerLonger.push_back(0);
    add("router: 153 bytes", router, routerLonger);
    Bytes routerCommand = goodRouter;
    // A network-changed command in a router frame.
    routerCommand[0] = cmdNetworkChanged;
    FrameChecksum(routerCommand.data(), routerCommand.size());
    add("router: command N", router, routerCommand);
    // Every length from 0 to one byte short of the full frame; the router frame is cut every 7
    // bytes.
    for (std::size_t cut = 0; cut < goodGateway.size(); ++cut) {
        add("gateway: cut short", gateway, Bytes(goodGateway.begin(), goodGateway.begin() + cut));
    }
    for (std::size_t cut = 0; cut < goodRouter.size(); cut += 7) {
        add("router: cut short", router, Bytes(goodRouter.begin(), goodRouter.begin() + cut));
    }

    const auto gatewayBefore = gateway.Info();
    const auto routerBefore = router.Info();
    // All cases run at Start against the same two devices, so one frame that was wrongly accepted
    // would show in the record checks below.
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.Name) + ", " + std::to_string(test.Frame.size()) + " bytes");
        const CommandOutcome outcome = test.Device->HandleCommand(test.Frame, Start);
        EXPECT_FALSE(outcome.Accepted);
        EXPECT_FALSE(outcome.Reason.empty());
        EXPECT_FALSE(outcome.Restarting);
    }
    EXPECT_TRUE(SameRecord(gateway.Info(), gatewayBefore));
    EXPECT_TRUE(SameRecord(router.Info(), routerBefore));
    // None of these frames, not even a router frame with a bad checksum or cut short, may leave a
    // refusal for the next answer to report.
    EXPECT_FALSE(router.ProofRefusedPending()) << "none of these is a password proof";

    // The unchanged frames are accepted, so each rejection above came from its change alone.
    EXPECT_TRUE(gateway.HandleCommand(goodGateway, Start).Accepted) << "the frames were good";
    EXPECT_TRUE(router.HandleCommand(goodRouter, Start).Accepted);
}

TEST(ResponderTest, ProbesAreAnsweredByTheirFamilies) {
    std::vector<SimDevice> devices;
    // Gateways at 0 and 4, an I/O module at 1, a router at 2 and a router SC at 3.
    for (DeviceTypeCode family : {dtGateway, dtIoModule, dtRouter, dtRouterSC, dtGateway}) {
        devices.push_back(MakeDefaultDevice(family, devices.size()));
    }
    const std::string gatewayProbe = "KX-TCPGateway";
    const std::string ioProbe = "DRAV2?";
    const auto answering = [&devices](const std::string& probe) {
        const Response response =
            Respond(devices, Bytes(probe.begin(), probe.end()), SimDevice::Clock::time_point{});
        std::vector<std::size_t> indexes;
        for (const DeviceAnswer& answer : response.Answers) {
            indexes.push_back(answer.Device);
        }
        return indexes;
    };
    // The gateway probe is answered by both gateways and both router families; the other probe is
    // answered only by the I/O module.
    EXPECT_EQ(answering(gatewayProbe), (std::vector<std::size_t>{0, 2, 3, 4}));
    EXPECT_EQ(answering(ioProbe), (std::vector<std::size_t>{1}));
    // Near misses: one character short, a trailing NUL, lowercase, and empty. Each is an unknown
    // datagram with a rejection text and no answers.
    for (const std::string& other :
         {std::string("KX-TCPGatewa"), std::string("KX-TCPGateway\0", 14), std::string("drav2?"),
          std::string()}) {
        SCOPED_TRACE(other);
        const Response response =
            Respond(devices, Bytes(other.begin(), other.end()), SimDevice::Clock::time_point{});
        EXPECT_EQ(response.Kind, DatagramKind::Unknown);
        EXPECT_TRUE(response.Answers.empty());
        EXPECT_FALSE(response.Refusal.empty());
    }
}

TEST(ResponderTest, CommandsReachEveryDeviceWithTheirMacAndNoOther) {
    std::vector<SimDevice> devices;
    for (std::size_t i = 0; i < 3; ++i) {
        devices.push_back(MakeDefaultDevice(dtGateway, i));
    }
    // Device 2 gets device 0's MAC, so one write frame reaches two devices.
    GatewayInfo twin = GatewayOf(devices[2]);
    twin.SetMac(devices[0].Mac());
    devices[2].Info() = twin;
    const Bytes frame = GatewayFrame(cmdWrite, devices[0].Mac(),
                                     [](ItemAppender& a) { a.AppendText(gpName, "Twin"); });
    const Response response = Respond(devices, frame, SimDevice::Clock::time_point{});
    EXPECT_EQ(response.Kind, DatagramKind::Command);
    // Each device with that MAC handles the frame, in index order.
    ASSERT_EQ(response.Commands.size(), 2u);
    EXPECT_EQ(response.Commands[0].Device, 0u);
    EXPECT_EQ(response.Commands[1].Device, 2u);
    EXPECT_EQ(GatewayOf(devices[0]).Name(), "Twin");
    // Device 1 keeps its default name, "Gateway 2" for index 1.
    EXPECT_EQ(GatewayOf(devices[1]).Name(), "Gateway 2");
    EXPECT_EQ(GatewayOf(devices[2]).Name(), "Twin");

    MacAddress nobody = devices[1].Mac();
    // Flipping the high bit of the last byte gives a MAC that no device in the list holds.
    nobody[5] ^= 0x80;
    const Response unknown = Respond(
        devices, GatewayFrame(cmdWrite, nobody, [](ItemAppender& a) { a.AppendU8(gpMode, 1); }),
        SimDevice::Clock::time_point{});
    EXPECT_TRUE(unknown.Commands.empty());
    // With no device to take it, the frame is rejected with a reason that names the MAC.
    EXPECT_THAT(unknown.Refusal, HasSubstr("MAC"));
}

} // namespace
