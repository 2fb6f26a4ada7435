// The field diagnostics end to end: simulators in the lab play a network with one case
// of every check, and the scanner's --check must name exactly those findings.

#include "DevsimProcess.h"
#include "ScanProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using nlohmann::json;

constexpr int kSafetySeconds = 60;

// Each finding the network holds: key, severity and the MAC addresses concerned. The
// two I/O modules that share a serial number are one entry, shown with the MAC of
// whichever answered first, so their finding is matched by either.
struct TExpected {
    const char* Key;
    const char* Severity;
    std::set<std::string> Macs;
};

const std::vector<TExpected> kExpected = {
    {"address-conflict", "error", {"02:5A:01:00:01:01", "02:5A:01:00:01:02"}},
    {"hidden-duplicate", "error", {"02:5A:02:00:01:01|02:5A:02:00:01:02"}},
    {"gateway-missing", "error", {"02:5A:01:00:01:05"}},
    {"bacnet-net-invalid", "error", {"02:5A:03:00:01:01"}},
    {"bacnet-net-two-ports", "error", {"02:5A:03:00:01:02"}},
    {"mstp-net-clash", "error", {"02:5A:03:00:01:05", "02:5A:03:00:01:06"}},
    {"bip-net-split", "error", {"02:5A:03:00:02:01", "02:5A:03:00:02:02"}},
    {"foreign-subnet", "warning", {"02:5A:01:00:01:03"}},
    {"gateway-outside-subnet", "warning", {"02:5A:01:00:01:04"}},
    {"found-twice", "warning", {"02:5A:01:00:03:01"}},
    {"mstp-net-shared", "warning", {"02:5A:03:00:01:03", "02:5A:03:00:01:04"}},
    {"mstp-mac-range", "warning", {"02:5A:03:00:01:07"}},
    {"mstp-max-master-low", "warning", {"02:5A:03:00:01:08"}},
};

// The duplicate modules' entry answers to either MAC address.
std::string EntryMac(const std::string& mac) {
    return mac == "02:5A:02:00:01:01" || mac == "02:5A:02:00:01:02"
               ? "02:5A:02:00:01:01|02:5A:02:00:01:02"
               : mac;
}

class DiagnoseScanLabTest : public testing::Test {
protected:
    void SetUp() override {
        if (!InsideLab()) {
            GTEST_SKIP() << "not inside the network lab; run through tools/lab/zelmo-lab";
        }
        Start(network1_, "ZELMO_LAB_DEV1", "network1.json");
        Start(network2_, "ZELMO_LAB_DEV2", "network2.json");
        Start(dual_, "ZELMO_LAB_DUAL", "dual.json");
    }
    void TearDown() override {
        if (InsideLab()) {
            EXPECT_EQ(network1_.Stop(), 0);
            EXPECT_EQ(network2_.Stop(), 0);
            EXPECT_EQ(dual_.Stop(), 0);
        }
    }

    static void Start(DevsimProcess& simulator, const char* place, const char* file) {
        std::string error;
        ASSERT_TRUE(simulator.Start(
            LabValue(place), {"--config", std::string(ZELMO_DIAGNOSE_DIR "/") + file}, error))
            << error;
    }

    DevsimProcess network1_;
    DevsimProcess network2_;
    DevsimProcess dual_;
};

TEST_F(DiagnoseScanLabTest, CheckReportsExactlyTheFindingsOfTheNetworkAndExitsWith3) {
    const TScanRun run = RunScanner({"--wait", "2", "--json", "--check"}, kSafetySeconds);
    ASSERT_TRUE(run.EndedByItself) << run.Out << run.Err;
    EXPECT_EQ(run.ExitCode, 3) << run.Err;

    // JSON lines first (one per device), then one line per finding, then the counts.
    std::map<std::string, std::set<std::string>> macsByKey;
    std::map<std::string, std::string> severityByKey;
    std::multiset<std::string> checkLines;
    std::string summary;
    int devices = 0;
    std::istringstream lines(run.Out);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("{")) {
            ++devices;
            const json device = json::parse(line);
            for (const json& finding : device.at("findings")) {
                const std::string key = finding.at("key");
                macsByKey[key].insert(EntryMac(device.at("mac")));
                severityByKey[key] = finding.at("severity");
                EXPECT_FALSE(finding.at("message").get<std::string>().empty());
            }
        } else if (line.starts_with("error ") || line.starts_with("warning ")) {
            const std::string severity = line.substr(0, line.find(' '));
            const std::string key =
                line.substr(severity.size() + 1, line.find(':') - severity.size() - 1);
            checkLines.insert(severity + " " + key);
        } else {
            summary = line;
        }
    }
    // Twenty simulated devices, of which the two modules of one serial number are one.
    EXPECT_EQ(devices, 19) << run.Out;
    EXPECT_EQ(summary, "7 errors, 6 warnings");

    std::multiset<std::string> expectedLines;
    for (const TExpected& expected : kExpected) {
        expectedLines.insert(std::string(expected.Severity) + " " + expected.Key);
        EXPECT_EQ(macsByKey[expected.Key], expected.Macs) << expected.Key;
        EXPECT_EQ(severityByKey[expected.Key], expected.Severity) << expected.Key;
    }
    EXPECT_EQ(checkLines, expectedLines);
    EXPECT_EQ(macsByKey.size(), kExpected.size()) << "a finding no case asked for";
}

TEST_F(DiagnoseScanLabTest, WithoutCheckTheExitStaysZero) {
    const TScanRun run = RunScanner({"--wait", "2"}, kSafetySeconds);
    ASSERT_TRUE(run.EndedByItself) << run.Out << run.Err;
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Out.find("errors,"), std::string::npos) << run.Out;
}

} // namespace
