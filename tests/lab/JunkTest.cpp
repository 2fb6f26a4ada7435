// The simulator's junk datagrams: every kind the flood promises comes, and none of them
// is taken for an answer by the program's parsers, so a flood can only ever hide
// devices, never invent or change one.
#include "Junk.h"

#include "DeviceDefaults.h"
#include "protocols/Bsc.h"
#include "protocols/Drav2.h"
#include "protocols/Kxgateway.h"
#include "protocols/Zor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {

// Number of junk datagrams drawn in each run; the magic-prefix check at the end expects more than
// an eighth of them, that is more than 1024 of 8192.
constexpr std::size_t Datagrams = 8192;

// Tries each of the four program parsers on one datagram, each with a fresh output struct; the ||
// chain stops at the first parser that accepts it, so a true result means at least one parser took
// the datagram as an answer.
bool AnyParserTakes(const std::vector<std::uint8_t>& datagram) {
    GatewayInfo gateway;
    RouterInfo router;
    RouterScInfo routerSc;
    DRAV2_INFO module;
    return ParseGatewayInfo(datagram.data(), datagram.size(), gateway) ||
           ParseRouterInfo(datagram.data(), datagram.size(), router) ||
           ParseRouterScInfo(datagram.data(), datagram.size(), routerSc) ||
           ParseDrav2Info(module, reinterpret_cast<const char*>(datagram.data()), datagram.size());
}

bool Contains(const std::vector<std::uint8_t>& datagram, const MacAddress& mac) {
    // Looks for the six MAC bytes as one contiguous run anywhere in the datagram, not only at a
    // fixed offset.
    return std::search(datagram.begin(), datagram.end(), mac.begin(), mac.end()) != datagram.end();
}

// The parameter is a list of device families, one simulated device per entry, with repeats
// allowed.
class JunkTest : public testing::TestWithParam<std::vector<DeviceTypeCode>> {};

TEST_P(JunkTest, NoJunkIsAnAnswerAndTheKindsAllCome) {
    std::vector<SimDevice> devices;
    for (DeviceTypeCode family : GetParam()) {
        // Each device also gets its position in the list, so a family that appears twice still
        // gets two separate calls.
        devices.push_back(MakeDefaultDevice(family, devices.size()));
    }
    JunkMaker junk(devices, 7);
    std::set<std::size_t> sizes;
    std::set<std::size_t> macsCarried;
    std::size_t withMagic = 0;
    for (std::size_t i = 0; i < Datagrams; ++i) {
        const std::vector<std::uint8_t> datagram = junk.Next();
        // ASSERT stops the run at the first datagram that a parser accepts and reports its index
        // and size.
        ASSERT_FALSE(AnyParserTakes(datagram))
            << "datagram " << i << " of " << datagram.size() << " bytes reads as an answer";
        sizes.insert(datagram.size());
        for (std::size_t d = 0; d < devices.size(); ++d) {
            // I/O modules are left out here and in the final check alike, so with the
            // all-I/O-module list no MAC is required.
            if (devices[d].Family() != dtIoModule && Contains(datagram, devices[d].Mac())) {
                macsCarried.insert(d);
            }
        }
        const std::string_view text(reinterpret_cast<const char*>(datagram.data()),
                                    datagram.size());
        if (text.starts_with(RouterMagic) || text.starts_with(RouterScMagic) ||
            text.starts_with(Drav2Magic)) {
            ++withMagic;
        }
    }
    // sizes is a set, so each count is 0 or 1.
    EXPECT_EQ(sizes.count(0), 1U) << "empty datagrams";
    EXPECT_EQ(sizes.count(1), 1U) << "one-byte datagrams";
    // 65507 is the largest UDP payload over IPv4: 65535 minus the 20-byte IP header and the 8-byte
    // UDP header.
    EXPECT_EQ(sizes.count(65507), 1U) << "datagrams of the largest size";
    EXPECT_GT(sizes.size(), 200U) << "cut and lengthened answers of many sizes";
    EXPECT_GT(withMagic, Datagrams / 8) << "valid magic with garbage after it";
    for (std::size_t d = 0; d < devices.size(); ++d) {
        if (devices[d].Family() != dtIoModule) {
            EXPECT_EQ(macsCarried.count(d), 1U) << "device " << d << "'s MAC is never carried";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Families, JunkTest,
                         testing::Values(std::vector<DeviceTypeCode>{dtGateway, dtIoModule,
                                                                     dtRouter, dtRouterSC,
                                                                     dtGateway, dtRouter},
                                         std::vector<DeviceTypeCode>{dtGateway},
                                         std::vector<DeviceTypeCode>{dtIoModule, dtIoModule}));

} // namespace
