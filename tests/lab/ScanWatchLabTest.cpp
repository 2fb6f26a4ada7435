// The scanner's watch mode end to end, inside the network lab: simulated gateways
// come, change their name through a command and go while zelmo-scan --watch runs.

#include "DevsimProcess.h"
#include "ScanProcess.h"
#include "ScanWatchProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <set>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Every wait gets this long before it counts as hanging; events come long before.
constexpr int kSafetySeconds = 30;

const std::string kPc1 = "10.77.1.1";
const std::string kPc2 = "10.77.2.1";
const std::string kMacA = "02:5A:77:00:00:01";
const std::string kMacB = "02:5A:77:00:00:02";
const std::string kMacC = "02:5A:77:00:00:03";

class ScanWatchLabTest : public testing::Test {
protected:
    void SetUp() override {
        if (!InsideLab()) {
            GTEST_SKIP() << "not inside the network lab; run through tools/lab/zelmo-lab";
        }
    }

    // Starts a simulator with one gateway in the namespace named by the lab variable.
    void StartGateway(DevsimProcess& simulator, const std::string& mac, const std::string& name,
                      const char* namespaceVariable) {
        const std::string file = mac.substr(mac.size() - 2) + ".json";
        dir_.Write(file,
                   json::array({{{"family", "gateway"}, {"mac", mac}, {"name", name}}}).dump());
        std::string error;
        ASSERT_TRUE(simulator.Start(LabValue(namespaceVariable),
                                    {"--config", dir_.File(file), "--restart-ms", "0"}, error))
            << error;
    }

    // The watch's next event; a line that is no JSON fails the test.
    json NextEvent() {
        const std::optional<std::string> line = watch_.NextLine(kSafetySeconds);
        if (!line) {
            ADD_FAILURE() << "no event came; unread output: " << watch_.Unread();
            return json::object();
        }
        try {
            return json::parse(*line);
        } catch (const json::exception& error) {
            ADD_FAILURE() << "not JSON: " << *line << " (" << error.what() << ")";
            return json::object();
        }
    }

    TempDir dir_;
    ScanWatchProcess watch_;
};

void ExpectEvent(const json& event, const char* kind, const std::string& mac,
                 const std::string& name) {
    EXPECT_EQ(event.value("event", ""), kind) << event;
    EXPECT_EQ(event.value("identity", ""), "gateway " + mac) << event;
    EXPECT_EQ(event.value("family", ""), "gateway") << event;
    EXPECT_EQ(event.value("mac", ""), mac) << event;
    EXPECT_EQ(event.value("name", ""), name) << event;
    EXPECT_FALSE(event.value("ip", "").empty()) << event;
    EXPECT_FALSE(event.value("interface", "").empty()) << event;
    // ISO 8601 in UTC: 2026-12-13T02:03:04Z
    const std::string time = event.value("time", "");
    EXPECT_EQ(time.size(), 20U) << event;
    EXPECT_EQ(time.empty() ? ' ' : time.back(), 'Z') << event;
}

TEST_F(ScanWatchLabTest, AddedRenamedAndStoppedDevicesGiveTheirEventsInOrder) {
    DevsimProcess renamed;
    DevsimProcess stopped;
    DevsimProcess added;
    StartGateway(renamed, kMacA, "Alpha", "ZELMO_LAB_DEV1");
    // Found through both pc interfaces: its interface must not take turns.
    StartGateway(stopped, kMacB, "Beta", "ZELMO_LAB_DUAL");
    std::string error;
    ASSERT_TRUE(watch_.Start({"--watch", "1", "--missing-after", "2", "--json", "--interface", kPc1,
                              "--interface", kPc2},
                             error))
        << error;

    std::set<std::string> first;
    for (int i = 0; i < 2; ++i) {
        const json event = NextEvent();
        EXPECT_EQ(event.value("event", ""), "appeared") << event;
        first.insert(event.value("mac", ""));
    }
    EXPECT_EQ(first, (std::set<std::string>{kMacA, kMacB}));

    StartGateway(added, kMacC, "Gamma", "ZELMO_LAB_DEV2");
    ExpectEvent(NextEvent(), "appeared", kMacC, "Gamma");

    // The search thread paces a gateway's frames a second apart: wait for both.
    const TScanRun rename = RunScanner({"--interface", kPc1, "--wait", "1", "--wait-after", "2",
                                        "--set-gateway", kMacA, "name=Renamed"},
                                       kSafetySeconds);
    ASSERT_EQ(rename.ExitCode, 0) << rename.Err;
    const json change = NextEvent();
    ExpectEvent(change, "changed", kMacA, "Renamed");
    const json changes = change.value("changes", json::array());
    const json nameChange = {{"field", "name"}, {"old", "Alpha"}, {"new", "Renamed"}};
    EXPECT_NE(std::find(changes.begin(), changes.end(), nameChange), changes.end()) << change;
    for (const json& field : changes) {
        EXPECT_NE(field.value("field", "").find("name"), std::string::npos)
            << "only the name changed: " << change;
    }

    EXPECT_EQ(stopped.Stop(), 0);
    ExpectEvent(NextEvent(), "disappeared", kMacB, "Beta");

    watch_.Signal(SIGINT);
    EXPECT_EQ(watch_.Wait(kSafetySeconds), 0);
    EXPECT_EQ(watch_.Unread(), "") << "the last line was cut off";
}

TEST_F(ScanWatchLabTest, SigtermEndsTheWatchWithCodeZero) {
    DevsimProcess simulator;
    StartGateway(simulator, kMacA, "Alpha", "ZELMO_LAB_DEV1");
    std::string error;
    ASSERT_TRUE(watch_.Start({"--watch", "1", "--interface", kPc1}, error)) << error;
    // Readable lines without --json: time, event, family, name, ip, mac, interface.
    const std::optional<std::string> line = watch_.NextLine(kSafetySeconds);
    ASSERT_TRUE(line.has_value());
    EXPECT_NE(line->find("\tappeared\tgateway\tAlpha\t"), std::string::npos) << *line;
    EXPECT_NE(line->find("\t" + kMacA + "\t" + kPc1), std::string::npos) << *line;
    watch_.Signal(SIGTERM);
    EXPECT_EQ(watch_.Wait(kSafetySeconds), 0);
    EXPECT_EQ(watch_.Unread(), "");
}

} // namespace
