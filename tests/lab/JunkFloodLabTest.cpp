// A hostile network: 100 simulated devices answer the scanner's probes, each answer
// after its share of 100,000 junk datagrams sent to the scanner's port. Every device is
// listed once with the fields it holds, and nothing else is listed.

#include "DevsimProcess.h"
#include "ScanProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <sstream>
#include <string>

namespace {

using nlohmann::json;

constexpr int Junk = 100000;
constexpr std::size_t Devices = 100;
constexpr const char* Generate = "gateway:40,io-module:20,router:30,router-sc:10";
// The scan listens this long: a sanitizer build on a busy machine needs up to about
// 15 s to send the flood.
constexpr const char* WaitSeconds = "20";
// A scanner still running after this long has hung.
constexpr int SafetySeconds = 120;

TEST(JunkFloodLabTest, EveryDeviceIsListedWithItsFieldsThroughTheFlood) {
    if (!InsideLab()) {
        GTEST_SKIP() << "not inside the network lab; run through tools/lab/zelmo-lab";
    }
    TempDir dir;
    DevsimProcess simulator;
    std::string error;
    ASSERT_TRUE(simulator.Start(LabValue("ZELMO_LAB_DEV1"),
                                {"--generate", Generate, "--junk", std::to_string(Junk),
                                 "--junk-pace-us", "0", "--seed", "13", "--events",
                                 dir.File("events.jsonl"), "--state", dir.File("state.json")},
                                error))
        << error;

    // No log: it would hold a line and a dump of every junk datagram.
    const TScanRun run = RunScanner(
        {"--interface", LabValue("ZELMO_LAB_PC_IF1_ADDR"), "--wait", WaitSeconds, "--json"},
        SafetySeconds);
    ASSERT_TRUE(run.EndedByItself) << "the scanner hung";
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    ASSERT_EQ(simulator.Stop(), 0);

    int junkSent = 0;
    std::istringstream events(dir.Read("events.jsonl"));
    for (std::string line; std::getline(events, line);) {
        const json event = json::parse(line);
        if (event.at("event") == "junk") {
            junkSent += event.at("sent").get<int>();
        }
    }
    EXPECT_EQ(junkSent, Junk) << "the flood did not go out whole";

    std::map<std::string, json> listed;
    for (const json& device : run.Devices()) {
        EXPECT_TRUE(listed.emplace(device.at("mac").get<std::string>(), device).second)
            << "listed twice: " << device.dump();
    }
    const json state = json::parse(dir.Read("state.json"));
    ASSERT_EQ(state.at("devices").size(), Devices);
    EXPECT_EQ(listed.size(), Devices) << "junk was listed as a device, or a device is missing";
    for (const json& simulated : state.at("devices")) {
        const std::string mac = simulated.at("mac");
        SCOPED_TRACE(mac);
        const auto device = listed.find(mac);
        ASSERT_NE(device, listed.end()) << "not listed";
        EXPECT_EQ(device->second.at("family"), simulated.at("family"));
        ExpectSameRecord(device->second, simulated);
    }
}

} // namespace
