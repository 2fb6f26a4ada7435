/*
 * Exercises TUDP on real sockets in a lab described by TLab: addresses of the PC and two device
 * interfaces, each device living in its own namespace. TLabDevice plays a device that records the
 * datagrams it receives and sends replies to any address and port. Tests open an endpoint with
 * OpenBroadcast or OpenConnected, send with SendTo and read back through Wait, PendingSize and
 * ReceiveFrom. After each call they check the address fields, byte counters, LastLength and the
 * ErrorStep and LastError pair. NextPending and NextText give each datagram up to kSlices times
 * kSliceMilliseconds, ten seconds, to arrive.
 */
#include "LabDevice.h"
#include "search/UDP.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// The port the first lab device listens on and the endpoints send their probes to.
constexpr std::uint16_t kDevicePort = 1030;
// How many waits of kSliceMilliseconds a test grants a datagram to arrive.
constexpr int kSlices = 20;
constexpr std::int32_t kSliceMilliseconds = 500;

// Payloads are compared as byte vectors, the form in which TLabDevice reports what it received.
std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// The size of the next datagram for the endpoint, waiting for one; 0 when none came.
std::int32_t NextPending(TUDP& udp) {
    // Polls in slices rather than waiting once, and lets only PendingSize decide. A Wait that
    // returns early, or a datagram PendingSize passes over such as an empty one, then does not end
    // the search too soon.
    for (int slice = 0; slice < kSlices; ++slice) {
        udp.Wait(true, false, true, kSliceMilliseconds);
        const std::int32_t pending = udp.PendingSize();
        if (pending > 0) {
            return pending;
        }
    }
    return 0;
}

// The text of the next datagram for the endpoint and where it came from.
std::string NextText(TUDP& udp, sockaddr_in* source = nullptr) {
    const std::int32_t pending = NextPending(udp);
    // This marker can never equal an expected payload, so a datagram that never came shows up as a
    // readable mismatch.
    if (pending <= 0) {
        return "<nothing>";
    }
    // Sized to the pending datagram so the whole of it fits in one read.
    std::vector<char> buffer(static_cast<std::size_t>(pending));
    const std::int32_t length = udp.ReceiveFrom(buffer.data(), pending, source, false);
    // The clamp keeps a failed read's result from turning into a huge size_t length.
    return std::string(buffer.data(), static_cast<std::size_t>(std::max(length, 0)));
}

class UdpLabTest : public ::testing::Test {
protected:
    // Opens udp for broadcasting on address and sends one probe from it; the port the
    // device saw it come from, 0 on failure.
    std::uint16_t OpenAndProbe(TUDP& udp, const std::string& address, TLabDevice& device) {
        // Short-circuits at the first failing call, so the step and error in the message belong to
        // that call. SetBroadcast must come before a send to the limited broadcast address.
        if (!udp.OpenBroadcast(address, 0, "255.255.255.255", kDevicePort) ||
            !udp.SetBroadcast(1) || !udp.SendTo("KX-TCPGateway", 13, udp.RemoteAddr)) {
            ADD_FAILURE() << "endpoint on " << address << ": step " << udp.ErrorStep << ", error "
                          << udp.LastError;
            return 0;
        }
        const auto probe = device.Receive();
        if (!probe) {
            ADD_FAILURE() << "no probe from " << address;
            return 0;
        }
        // The probe must leave from the bound address, which shows the endpoint sends from the
        // chosen interface address.
        EXPECT_EQ(probe->Source.sin_addr.s_addr, AddressOf(address))
            << "probe leaves from " << address;
        // Binding to port 0 lets the system pick the port, so the probe's source port is where
        // replies must go.
        return ntohs(probe->Source.sin_port);
    }

    // Each test takes its namespaces, interfaces and addresses from this lab description.
    const TLab lab = *TLab::FromEnvironment();
};

TEST_F(UdpLabTest, OpenBroadcastReachesTheDevicePortThroughTheLookupOfAllOnes) {
    TLabDevice device(lab.Dev1Namespace, lab.Dev1Interface, kDevicePort);
    TUDP udp(false, false);
    ASSERT_TRUE(udp.OpenBroadcast(lab.PcAddress, 0, "255.255.255.255", kDevicePort));
    EXPECT_TRUE(udp.IsOpen);
    EXPECT_NE(udp.Socket, NoSocket);
    EXPECT_EQ(udp.RemoteAddr.sin_addr.s_addr, 0xFFFFFFFFU);
    EXPECT_EQ(ntohs(udp.RemoteAddr.sin_port), kDevicePort);
    EXPECT_EQ(udp.LocalAddr.sin_addr.s_addr, AddressOf(lab.PcAddress));
    ASSERT_TRUE(udp.SetBroadcast(1));
    ASSERT_TRUE(udp.SendTo("KX-TCPGateway", 13, udp.RemoteAddr));
    ASSERT_TRUE(udp.SendTo("DRAV2?", 6, udp.RemoteAddr));
    // 13 plus 6 bytes from the two probes.
    EXPECT_EQ(udp.BytesSent, 19U);
    for (const char* probe : {"KX-TCPGateway", "DRAV2?"}) {
        const auto received = device.Receive();
        ASSERT_TRUE(received) << probe;
        EXPECT_EQ(received->Bytes, Bytes(probe));
        EXPECT_EQ(received->Source.sin_addr.s_addr, AddressOf(lab.PcAddress));
    }
}

TEST_F(UdpLabTest, RepliesByUnicastAndBothBroadcastsReachTheEndpoint) {
    TLabDevice device(lab.Dev1Namespace, lab.Dev1Interface, kDevicePort);
    TUDP udp(false, false);
    const std::uint16_t port = OpenAndProbe(udp, lab.PcAddress, device);
    ASSERT_NE(port, 0);
    struct Case {
        const char* name;
        std::string destination;
    };
    // Each reply goes to the probe's source port: once unicast and once through each kind of
    // broadcast. The endpoint must accept all three and report Dev1 as the source.
    const Case cases[] = {
        {"unicast", lab.PcAddress},
        {"limited broadcast", "255.255.255.255"},
        {"subnet broadcast", SubnetBroadcastOf(lab.PcAddress)},
    };
    std::uint32_t received = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(device.Send(c.destination, port, Bytes(c.name)));
        sockaddr_in source{};
        EXPECT_EQ(NextText(udp, &source), c.name);
        EXPECT_EQ(source.sin_addr.s_addr, AddressOf(lab.Dev1Address));
        EXPECT_EQ(udp.LastLength, static_cast<std::int32_t>(std::string(c.name).size()));
        // The sum of the LastLength values must equal BytesReceived, so the counter grows by each
        // accepted datagram's length and nothing else.
        received += static_cast<std::uint32_t>(udp.LastLength);
    }
    EXPECT_EQ(udp.BytesReceived, received);
}

// Two addresses of one interface, as two search threads use them: each endpoint gets
// what is sent to its own address or as a broadcast to its own port, and drops what
// reaches its port addressed to the other address, the other subnet or through the
// other interface.
TEST_F(UdpLabTest, TwoAddressesOfOneInterfaceEachGetOnlyTheirOwnReplies) {
    TLabDevice device(lab.Dev1Namespace, lab.Dev1Interface, kDevicePort);
    // Port 0 here: this second device only sends, from the other interface, and its broadcasts
    // must reach neither endpoint.
    TLabDevice elsewhere(lab.Dev2Namespace, lab.Dev2Interface, 0);
    TUDP first(false, false);
    TUDP second(false, false);
    const std::uint16_t firstPort = OpenAndProbe(first, lab.PcAddress, device);
    const std::uint16_t secondPort = OpenAndProbe(second, lab.PcSecondAddress, device);
    ASSERT_NE(firstPort, 0);
    ASSERT_NE(secondPort, 0);
    // Distinct ports are needed so each side's datagrams address only one endpoint.
    ASSERT_NE(firstPort, secondPort);

    struct Side {
        TUDP& udp;
        std::string address;
        std::uint16_t port;
        std::string otherAddress;
    };
    const Side sides[] = {{first, lab.PcAddress, firstPort, lab.PcSecondAddress},
                          {second, lab.PcSecondAddress, secondPort, lab.PcAddress}};
    for (const Side& side : sides) {
        SCOPED_TRACE(side.address);
        // The three unwanted datagrams are sent first. If the endpoint kept any of them, NextText
        // would return it ahead of the wanted ones and the comparison would fail.
        ASSERT_TRUE(device.Send(side.otherAddress, side.port, Bytes("other address")));
        ASSERT_TRUE(
            device.Send(SubnetBroadcastOf(side.otherAddress), side.port, Bytes("other subnet")));
        ASSERT_TRUE(elsewhere.Send("255.255.255.255", side.port, Bytes("other interface")));
        ASSERT_TRUE(device.Send(side.address, side.port, Bytes("unicast " + side.address)));
        ASSERT_TRUE(device.Send("255.255.255.255", side.port, Bytes("limited " + side.address)));
        ASSERT_TRUE(device.Send(SubnetBroadcastOf(side.address), side.port,
                                Bytes("subnet " + side.address)));
        // The wanted datagrams must arrive in the order sent, with nothing from the unwanted three
        // in between.
        for (const char* kind : {"unicast ", "limited ", "subnet "}) {
            EXPECT_EQ(NextText(side.udp), kind + side.address);
        }
    }
}

TEST_F(UdpLabTest, EmptyDatagramFailsTheReceiveAndIsSkippedByPendingSize) {
    TLabDevice device(lab.Dev1Namespace, lab.Dev1Interface, kDevicePort);
    TUDP udp(false, false);
    const std::uint16_t port = OpenAndProbe(udp, lab.PcAddress, device);
    ASSERT_NE(port, 0);

    // An empty datagram still makes Wait report readiness, but ReceiveFrom then fails at step 5
    // with UdpErrorEmptyDatagram and sets LastLength to 0.
    ASSERT_TRUE(device.Send(lab.PcAddress, port, {}));
    ASSERT_TRUE(udp.Wait(true, false, true, kSlices * kSliceMilliseconds));
    char buffer[16];
    EXPECT_EQ(udp.ReceiveFrom(buffer, sizeof buffer, nullptr, false), 0);
    EXPECT_EQ(udp.ErrorStep, 5);
    EXPECT_EQ(udp.LastError, UdpErrorEmptyDatagram);
    EXPECT_EQ(udp.LastLength, 0);

    // An empty datagram followed by abc: PendingSize passes over the empty one and reports the 3
    // bytes behind it.
    ASSERT_TRUE(device.Send(lab.PcAddress, port, {}));
    ASSERT_TRUE(device.Send(lab.PcAddress, port, Bytes("abc")));
    EXPECT_EQ(NextPending(udp), 3);
    EXPECT_EQ(NextText(udp), "abc");
}

TEST_F(UdpLabTest, SecondOpenFailsAndLeavesTheFirstSocketWorking) {
    TLabDevice device(lab.Dev1Namespace, lab.Dev1Interface, kDevicePort);
    TUDP udp(false, false);
    ASSERT_TRUE(udp.OpenBroadcast(lab.PcAddress, 0, "255.255.255.255", kDevicePort));
    // Kept so the test can show the failed second open neither closed nor replaced the socket.
    const TSocket socket = udp.Socket;
    // Opening an already open endpoint fails at step 1 with UdpErrorNotOpen, the same pair a
    // closed endpoint reports for other calls.
    EXPECT_FALSE(udp.OpenBroadcast(lab.PcAddress, 0, "255.255.255.255", kDevicePort));
    EXPECT_EQ(udp.ErrorStep, 1);
    EXPECT_EQ(udp.LastError, UdpErrorNotOpen);
    EXPECT_EQ(udp.Socket, socket);
    EXPECT_TRUE(udp.IsOpen);
    ASSERT_TRUE(udp.SetBroadcast(1));
    ASSERT_TRUE(udp.SendTo("DRAV2?", 6, udp.RemoteAddr));
    const auto probe = device.Receive();
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->Bytes, Bytes("DRAV2?"));
    EXPECT_TRUE(udp.Close());
    EXPECT_EQ(udp.Socket, NoSocket);
    EXPECT_FALSE(udp.IsOpen);
}

TEST_F(UdpLabTest, FailedOpensNameTheirStepAndKeepNoSocket) {
    struct Case {
        const char* name;
        std::string local;
        std::string remote;
        std::int32_t step;
        std::int32_t code; // 0: whatever the lookup reports
    };
    const Case cases[] = {
        {"local address not on this machine", "10.77.9.9", "255.255.255.255", 6, EADDRNOTAVAIL},
        {"local name unknown", "no-such-host.invalid", "255.255.255.255", 2, 0},
        {"remote name unknown", lab.PcAddress, "no-such-host.invalid", 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TUDP udp(false, false);
        EXPECT_FALSE(udp.OpenBroadcast(c.local, 0, c.remote, kDevicePort));
        EXPECT_EQ(udp.ErrorStep, c.step);
        if (c.code != 0) {
            EXPECT_EQ(udp.LastError, c.code);
        } else {
            EXPECT_NE(udp.LastError, 0);
        }
        // No failure path may leave a socket behind.
        EXPECT_EQ(udp.Socket, NoSocket);
        EXPECT_FALSE(udp.IsOpen);
    }
}

TEST_F(UdpLabTest, InterruptEndsAWaitInProgressAndEveryLaterOne) {
    TUDP udp(false, false);
    ASSERT_TRUE(udp.OpenBroadcast(lab.PcAddress, 0, "255.255.255.255", kDevicePort));
    // Seeded so the test can see that the wait leaves ErrorStep alone.
    udp.ErrorStep = 7;
    std::mutex lock;
    std::condition_variable changed;
    bool waiting = false;
    bool result = true;
    // The flag is set just before Wait begins, so Interrupt may land before the wait starts. The
    // later Wait on this thread shows the interrupt persists, which covers that order too.
    std::thread owner([&] {
        {
            std::lock_guard<std::mutex> held(lock);
            waiting = true;
        }
        changed.notify_all();
        // Ten minutes: only the interrupt can end this wait within the test's time.
        result = udp.Wait(true, false, true, 600000);
    });
    {
        std::unique_lock<std::mutex> held(lock);
        changed.wait(held, [&] { return waiting; });
    }
    udp.Interrupt();
    owner.join();
    EXPECT_FALSE(result);
    EXPECT_EQ(udp.LastError, 0);
    EXPECT_EQ(udp.ErrorStep, 7) << "a wait clears only LastError";
    // Must return at once after the interrupt, or the test would hang for the full ten minutes.
    EXPECT_FALSE(udp.Wait(true, false, true, 600000));
    EXPECT_TRUE(udp.IsOpen) << "the owner closes the socket, not the interrupt";
}

TEST_F(UdpLabTest, ConnectedEndpointReceivesAndDiscards) {
    TLabDevice device(lab.Dev1Namespace, lab.Dev1Interface, kDevicePort);
    TUDP udp(false, false);
    // Like OpenBroadcast it binds to port 0, and it reads the chosen port back into LocalAddr.
    ASSERT_TRUE(udp.OpenConnected(lab.PcAddress, 0, lab.Dev1Address, kDevicePort));
    EXPECT_EQ(udp.LocalAddr.sin_addr.s_addr, AddressOf(lab.PcAddress));
    const std::uint16_t port = ntohs(udp.LocalAddr.sin_port);
    ASSERT_NE(port, 0) << "the bound port is read back";
    ASSERT_TRUE(udp.SendTo("hello", 5, udp.RemoteAddr));
    const auto hello = device.Receive();
    ASSERT_TRUE(hello);
    // The device sees the hello come from the port that LocalAddr reports.
    EXPECT_EQ(ntohs(hello->Source.sin_port), port);

    ASSERT_TRUE(device.Send(lab.PcAddress, port, Bytes("one")));
    ASSERT_EQ(NextPending(udp), 3);
    char buffer[8] = {};
    ASSERT_TRUE(udp.Receive(buffer, sizeof buffer, false));
    EXPECT_EQ(udp.LastLength, 3);
    EXPECT_EQ(std::string(buffer, 3), "one");

    for (const char* text : {"a", "bb", "ccc"}) {
        ASSERT_TRUE(device.Send(lab.PcAddress, port, Bytes(text)));
    }
    std::int32_t reads = 0;
    std::uint32_t discarded = 0;
    // Sums Discard's count and BytesDiscarded over several rounds, because the three datagrams may
    // arrive in separate batches. The loop runs until the 1 + 2 + 3 = 6 bytes are gone or the
    // slices run out.
    for (int slice = 0; slice < kSlices && discarded < 6; ++slice) {
        NextPending(udp);
        reads += udp.Discard();
        discarded += udp.BytesDiscarded;
    }
    EXPECT_EQ(reads, 3);
    EXPECT_EQ(discarded, 6U);
    EXPECT_EQ(udp.PendingSize(), 0);
}

TEST_F(UdpLabTest, CheckPendingRefusesToReceiveMoreThanWaits) {
    TLabDevice device(lab.Dev1Namespace, lab.Dev1Interface, kDevicePort);
    // CheckPending on: a read asking for more bytes than the pending datagram holds is refused.
    TUDP udp(false, true);
    ASSERT_TRUE(udp.OpenConnected(lab.PcAddress, 0, lab.Dev1Address, kDevicePort));
    const std::uint16_t port = ntohs(udp.LocalAddr.sin_port);
    ASSERT_TRUE(device.Send(lab.PcAddress, port, Bytes("abc")));
    ASSERT_EQ(NextPending(udp), 3);
    char buffer[8] = {};

    // The plain Receive is refused at step 3 and leaves LastError 0.
    EXPECT_FALSE(udp.Receive(buffer, sizeof buffer, false));
    EXPECT_EQ(udp.ErrorStep, 3);
    EXPECT_EQ(udp.LastError, 0);

    // ReceiveFrom with peek set is refused at the same step but records UdpErrorFewPending.
    EXPECT_EQ(udp.ReceiveFrom(buffer, sizeof buffer, nullptr, true), 0);
    EXPECT_EQ(udp.ErrorStep, 3);
    EXPECT_EQ(udp.LastError, UdpErrorFewPending);

    sockaddr_in source{};
    // Asking for exactly the 3 pending bytes passes the check, and the peek leaves the datagram
    // queued for the next read.
    EXPECT_EQ(udp.ReceiveFrom(buffer, 3, &source, true), 3) << "peeked";
    EXPECT_EQ(udp.ReceiveFrom(buffer, 3, &source, false), 3);
    EXPECT_EQ(source.sin_addr.s_addr, AddressOf(lab.Dev1Address));
    EXPECT_EQ(std::string(buffer, 3), "abc");
    // The peeked read counts as well: 3 + 3 = 6.
    EXPECT_EQ(udp.BytesReceived, 6U);
}

} // namespace
