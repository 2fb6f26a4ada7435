/*
 * Checks that a TUDP endpoint that was never opened refuses every operation without a socket and
 * leaves its byte counters at zero, and that a fresh endpoint starts closed with IPv4 address
 * families and no error. The table cases seed ErrorStep, LastError and LastLength with 9 first, so
 * each expectation shows which fields a call overwrites and which it leaves alone.
 */
#include "search/UDP.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

namespace {

// Every operation on an endpoint that was never opened, none of which may touch the
// network.
TEST(UdpClosedTest, OperationsWithoutASocketFailWithStepOneAndTheirCode) {
    // One table row: the call to make, its expected return (bools mapped to 1 or 0), and the
    // ErrorStep, LastError and LastLength it must leave. A LastLength of 9 means the call must not
    // touch that field.
    struct Case {
        const char* name;
        std::function<std::int32_t(TUDP&)> run;
        std::int32_t result;
        std::int32_t step;
        std::int32_t code;
        std::int32_t lastLength;
    };
    // Static storage lets the capture-less lambdas name it. Its 16 bytes cover both the 13 bytes
    // of the send case and the 16 asked for by the receive cases.
    static std::uint8_t buffer[16];
    // Zeroed address; the send is expected to fail before it would use it.
    const sockaddr_in anywhere{};
    // The receive rows also reset LastLength to 0. Wait reports EBADF instead of UdpErrorNotOpen,
    // still at step 1. Close on a closed endpoint succeeds and clears both error fields. An empty
    // host name in either open fails at step 1.
    const Case cases[] = {
        {"SendTo", [&](TUDP& u) { return u.SendTo(buffer, 13, anywhere) ? 1 : 0; }, 0, 1,
         UdpErrorNotOpen, 9},
        {"SetBroadcast", [](TUDP& u) { return u.SetBroadcast(1) ? 1 : 0; }, 0, 1, UdpErrorNotOpen,
         9},
        {"ReceiveFrom", [](TUDP& u) { return u.ReceiveFrom(buffer, 16, nullptr, false); }, 0, 1,
         UdpErrorNotOpen, 0},
        {"Receive", [](TUDP& u) { return u.Receive(buffer, 16, false) ? 1 : 0; }, 0, 1,
         UdpErrorNotOpen, 0},
        {"PendingSize", [](TUDP& u) { return u.PendingSize(); }, 0, 1, UdpErrorNotOpen, 9},
        {"Discard", [](TUDP& u) { return u.Discard(); }, 0, 1, UdpErrorNotOpen, 9},
        {"Wait", [](TUDP& u) { return u.Wait(true, false, true, 0) ? 1 : 0; }, 0, 1, EBADF, 0},
        {"Close", [](TUDP& u) { return u.Close() ? 1 : 0; }, 1, 0, 0, 9},
        {"OpenBroadcast without local name",
         [](TUDP& u) { return u.OpenBroadcast("", 0, "255.255.255.255", 1030) ? 1 : 0; }, 0, 1,
         UdpErrorNotOpen, 9},
        {"OpenBroadcast without remote name",
         [](TUDP& u) { return u.OpenBroadcast("10.77.1.1", 0, "", 1030) ? 1 : 0; }, 0, 1,
         UdpErrorNotOpen, 9},
        {"OpenConnected without local name",
         [](TUDP& u) { return u.OpenConnected("", 0, "10.77.1.2", 1030) ? 1 : 0; }, 0, 1,
         UdpErrorNotOpen, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh endpoint per case keeps one case's state out of the next. ThrowOnError is off,
        // so failures come back as return values.
        TUDP udp(false, false);
        udp.ErrorStep = 9;
        udp.LastError = 9;
        udp.LastLength = 9;
        EXPECT_EQ(c.run(udp), c.result);
        EXPECT_EQ(udp.ErrorStep, c.step);
        EXPECT_EQ(udp.LastError, c.code);
        EXPECT_EQ(udp.Socket, NoSocket);
        EXPECT_FALSE(udp.IsOpen);
        EXPECT_EQ(udp.BytesSent, 0U);
        EXPECT_EQ(udp.BytesReceived, 0U);
        EXPECT_EQ(udp.LastLength, c.lastLength);
    }
}

// On a closed endpoint, a size of 0 or -1 yields 0 with the same step 1 and UdpErrorNotOpen as any
// other call.
TEST(UdpClosedTest, ReceiveRefusesSizesBelowOne) {
    TUDP udp(false, false);
    std::uint8_t byte = 0;
    for (const std::int32_t size : {0, -1}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(udp.ReceiveFrom(&byte, size, nullptr, false), 0);
        EXPECT_EQ(udp.ErrorStep, 1);
        EXPECT_EQ(udp.LastError, UdpErrorNotOpen);
    }
}

// With ThrowOnError set, the failure is thrown as the int 0, and ErrorStep and LastError are
// already filled in when the catch runs.
TEST(UdpClosedTest, ThrowOnErrorThrowsZeroAfterRecordingTheFailure) {
    TUDP udp(true, false);
    const sockaddr_in anywhere{};
    try {
        udp.SendTo("x", 1, anywhere);
        ADD_FAILURE() << "no exception";
    } catch (int value) {
        EXPECT_EQ(value, 0);
    }
    EXPECT_EQ(udp.ErrorStep, 1);
    EXPECT_EQ(udp.LastError, UdpErrorNotOpen);
}

// The first constructor argument sets ThrowOnError and the second sets CheckPending, as the
// expectations below show.
TEST(UdpClosedTest, NewEndpointIsClosedWithIPv4AddressesAndNoErrors) {
    const TUDP udp(false, true);
    EXPECT_EQ(udp.Socket, NoSocket);
    EXPECT_FALSE(udp.IsOpen);
    EXPECT_FALSE(udp.ThrowOnError);
    EXPECT_TRUE(udp.CheckPending);
    EXPECT_EQ(udp.LocalAddr.sin_family, AF_INET);
    EXPECT_EQ(udp.RemoteAddr.sin_family, AF_INET);
    EXPECT_EQ(udp.ErrorStep, 0);
    EXPECT_EQ(udp.LastError, 0);
}

} // namespace
