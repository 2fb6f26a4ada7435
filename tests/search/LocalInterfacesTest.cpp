#include "search/LocalInterfaces.h"

#include "LogToFile.h"
#include "support/Log.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t Address(std::uint32_t a, std::uint32_t b, std::uint32_t c,
                                std::uint32_t d) {
    return a | (b << 8) | (c << 16) | (d << 24);
}

TEST(LocalInterfacesTest, SelectsUsableAddressesInAscendingOrder) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> addresses;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"nothing", {}, {}},
        {"only loopback and any", {Address(127, 0, 0, 1), Address(0, 0, 0, 0)}, {}},
        {"dotted order, not byte-value order",
         {Address(192, 168, 1, 1), Address(10, 0, 0, 2), Address(9, 0, 0, 3)},
         {"9.0.0.3", "10.0.0.2", "192.168.1.1"}},
        {"later octets decide among equal first ones",
         {Address(10, 77, 3, 1), Address(10, 77, 1, 1), Address(10, 77, 2, 1)},
         {"10.77.1.1", "10.77.2.1", "10.77.3.1"}},
        {"other loopback addresses stay",
         {Address(127, 0, 0, 2), Address(127, 0, 0, 1)},
         {"127.0.0.2"}},
        {"an address on two interfaces counts once",
         {Address(10, 0, 0, 1), Address(10, 0, 0, 1)},
         {"10.0.0.1"}},
        {"two addresses of one adapter",
         {Address(10, 77, 1, 1), Address(127, 0, 0, 1), Address(10, 77, 3, 1)},
         {"10.77.1.1", "10.77.3.1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SelectInterfaces(c.addresses), c.expected);
    }
}

TEST(LocalInterfacesTest, KeepsTheLowestTwentyUsableAddresses) {
    std::vector<std::uint32_t> addresses = {Address(127, 0, 0, 1), Address(0, 0, 0, 0)};
    for (std::uint32_t last = 25; last >= 1; --last) {
        addresses.push_back(Address(10, 0, 0, last));
    }
    std::vector<std::string> expected;
    for (int last = 1; last <= 20; ++last) {
        expected.push_back("10.0.0." + std::to_string(last));
    }
    EXPECT_EQ(SelectInterfaces(addresses), expected);
}

class LocalInterfacesLogTest : public ::testing::Test {
protected:
    TLogToFile log;
};

TEST_F(LocalInterfacesLogTest, LogsTheHeadingAndOneNumberedLinePerInterface) {
    struct Case {
        const char* name;
        std::vector<std::string> interfaces;
        std::string expected;
    };
    const Case cases[] = {
        {"none", {}, " Found network interfaces:\r\n"},
        {"two",
         {"10.77.1.1", "192.168.1.20"},
         " Found network interfaces:\r\n 1. 10.77.1.1\r\n 2. 192.168.1.20\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case logs to its own file, so one case's heading can never satisfy the next case's
        // read; the expected text shows lines that begin with a space and end in CR LF.
        LogFileName = log.Dir().File(std::string(c.name) + ".log");
        LogInterfaces(c.interfaces);
        EXPECT_EQ(log.Dir().Read(std::string(c.name) + ".log"), c.expected);
    }
}

} // namespace
