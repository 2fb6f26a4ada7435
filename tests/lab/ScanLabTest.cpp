// The search engine end to end, inside the network lab: simulated devices in the
// device namespaces, zelmo-scan in the pc namespace, and what the scanner prints,
// logs and sends compared with what the simulators hold and saw.

#include "DevsimProcess.h"
#include "ScanProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Every run gets this long before it counts as hanging; runs end long before.
constexpr int kSafetySeconds = 60;

// The pc's addresses: eth0 holds the first and the third, eth1 the second.
const std::string kPc1 = "10.77.1.1";
const std::string kPc2 = "10.77.2.1";
const std::string kPc3 = "10.77.3.1";

// Builds the lab MAC whose last byte is last, as two uppercase hex digits: Mac(1) gives
// 02:5A:77:00:00:01. The 18-byte buffer holds the 17 characters and the terminator. Lookups
// compare this text with what the scanner printed, so both must use the same uppercase form.
std::string Mac(int last) {
    char text[18];
    std::snprintf(text, sizeof text, "02:5A:77:00:00:%02X", last);
    return text;
}

// Texts of the log lines that contain part, without their date and time.
std::vector<std::string> LogLines(const std::string& log, const std::string& part) {
    std::vector<std::string> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        // Drops a carriage return left by a CRLF line end, so that matched lines compare equal to
        // the expected texts.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // The part may match anywhere in the line, the date and time included.
        const std::string::size_type at = line.find(part);
        if (at != std::string::npos) {
            const std::string::size_type start = line.find("INF: ");
            lines.push_back(start == std::string::npos ? line : line.substr(start));
        }
    }
    return lines;
}

// The devices the scanner printed, by MAC address; a MAC printed twice fails.
std::map<std::string, json> ByMac(const std::vector<json>& devices) {
    std::map<std::string, json> byMac;
    for (const json& device : devices) {
        // A device without a "mac" key is filed under the empty text, so two such devices also
        // count as printed twice.
        const std::string mac = device.value("mac", "");
        // emplace keeps the first device under a MAC and reports false for each later one.
        EXPECT_TRUE(byMac.emplace(mac, device).second) << "printed twice: " << mac;
    }
    return byMac;
}

class ScanLabTest : public testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp also skips the test body, so no simulator or scan starts outside the
        // lab's namespaces.
        if (!InsideLab()) {
            GTEST_SKIP() << "not inside the network lab; run through tools/lab/zelmo-lab";
        }
    }

    // Starts a simulator with devices in the namespace named by the lab variable;
    // its files are named after label.
    void StartDevsim(const std::string& label, const json& devices, const char* namespaceVariable,
                     std::vector<std::string> options = {}) {
        // The config file must exist before the simulator starts. The events and state files are
        // only paths that the simulator fills; Events and SimulatedDevices read them after
        // StopSimulators.
        dir_.Write(label + ".json", devices.dump());
        std::vector<std::string> arguments = {"--config", dir_.File(label + ".json"),
                                              "--events", dir_.File(label + "-events.jsonl"),
                                              "--state",  dir_.File(label + "-state.json")};
        arguments.insert(arguments.end(), options.begin(), options.end());
        // A second start under the same label replaces the entry of the first. Each label also
        // names its own files, so two simulators need two labels.
        auto& simulator = simulators_[label];
        simulator = std::make_unique<DevsimProcess>();
        std::string error;
        // An ASSERT in a void helper returns only from this helper. The test goes on after a
        // failed start, so its later expectations fail as well.
        ASSERT_TRUE(simulator->Start(LabValue(namespaceVariable), arguments, error)) << error;
    }

    // Stops every simulator (expecting a clean exit) so that their state files are final.
    void StopSimulators() {
        for (auto& [label, simulator] : simulators_) {
            EXPECT_EQ(simulator->Stop(), 0) << label;
        }
    }

    // The devices of a stopped simulator, by MAC address.
    std::map<std::string, json> SimulatedDevices(const std::string& label) const {
        std::map<std::string, json> devices;
        // Read only after StopSimulators. Devices are keyed by their "mac" text, and a later entry
        // with the same MAC overwrites an earlier one.
        const json state = json::parse(dir_.Read(label + "-state.json"));
        for (const json& device : state.at("devices")) {
            devices[device.at("mac").get<std::string>()] = device;
        }
        return devices;
    }

    // One JSON value per line of the simulator's events file, in file order. json::parse throws on
    // a line that is not JSON, an empty line included, and that fails the test.
    std::vector<json> Events(const std::string& label) const {
        std::vector<json> events;
        std::istringstream lines(dir_.Read(label + "-events.jsonl"));
        for (std::string line; std::getline(lines, line);) {
            events.push_back(json::parse(line));
        }
        return events;
    }

    TScanRun Scan(std::vector<std::string> arguments) {
        // --json makes stdout one JSON line per device, which TScanRun::Devices reads; --log sends
        // the log to the file that ScanLog reads.
        arguments.insert(arguments.end(), {"--json", "--log", dir_.File("scan.log")});
        TScanRun run = RunScanner(arguments, kSafetySeconds);
        // This is EXPECT rather than ASSERT, so the caller still gets the output of a killed run
        // to check and print.
        EXPECT_TRUE(run.EndedByItself) << "the scanner hung; it printed:\n" << run.Out << run.Err;
        return run;
    }

    std::string ScanLog() const { return dir_.Read("scan.log"); }

    TempDir dir_;
    std::map<std::string, std::unique_ptr<DevsimProcess>> simulators_;
};

// Runs each case once for each reply mode that the simulated devices use.
class ScanReplyTest : public ScanLabTest, public testing::WithParamInterface<const char*> {};

TEST_P(ScanReplyTest, FindsEveryFamilyOnTheInterfaceItAnswersOn) {
    const std::string reply = GetParam();
    // One device of each family on the first network. The gateway's non-ASCII name checks how the
    // scanner converts text.
    const json network1 = json::array({
        {{"family", "gateway"}, {"mac", Mac(1)}, {"name", "Hall \u00e4"}, {"reply", reply}},
        {{"family", "io-module"}, {"mac", Mac(2)}, {"location", "Cellar"}, {"reply", reply}},
        {{"family", "router"}, {"mac", Mac(3)}, {"reply", reply}},
        {{"family", "router-sc"}, {"mac", Mac(4)}, {"bscPort", 4443}, {"reply", reply}},
    });
    const json network2 = json::array({{{"family", "gateway"}, {"mac", Mac(5)}, {"reply", reply}}});
    StartDevsim("dev1", network1, "ZELMO_LAB_DEV1");
    StartDevsim("dev2", network2, "ZELMO_LAB_DEV2");

    // Ends as soon as the five devices are in; the wait is only the limit.
    const TScanRun run =
        Scan({"--interface", kPc1, "--interface", kPc2, "--wait", "20", "--expect", "5"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    // The simulators must be stopped before SimulatedDevices reads their state files.
    StopSimulators();

    struct Expected {
        int Mac;
        const char* Family;
        const char* Interface;
        const char* Simulator;
    };
    const Expected expected[] = {
        {1, "gateway", "10.77.1.1", "dev1"}, {2, "io-module", "10.77.1.1", "dev1"},
        {3, "router", "10.77.1.1", "dev1"},  {4, "router-sc", "10.77.1.1", "dev1"},
        {5, "gateway", "10.77.2.1", "dev2"},
    };
    const std::map<std::string, json> found = ByMac(run.Devices());
    // The exact count rules out extra entries, such as a device listed under both interfaces.
    EXPECT_EQ(found.size(), std::size(expected));
    for (const Expected& e : expected) {
        SCOPED_TRACE(Mac(e.Mac));
        const auto device = found.find(Mac(e.Mac));
        // ASSERT ends the loop for a missing device, since the lines after it would dereference
        // end().
        ASSERT_NE(device, found.end()) << "not found; the scanner printed:\n" << run.Out;
        EXPECT_EQ(device->second.at("family"), e.Family);
        EXPECT_EQ(device->second.at("interface"), e.Interface);
        ExpectSameRecord(device->second, SimulatedDevices(e.Simulator).at(Mac(e.Mac)));
    }
    // Checked before at() so that a missing gateway fails here instead of throwing out of the
    // test.
    ASSERT_EQ(found.count(Mac(1)), 1U);
    EXPECT_EQ(found.at(Mac(1)).at("name"), "Hall \u00e4") << "Windows-1252 text printed as UTF-8";
    ASSERT_EQ(found.count(Mac(2)), 1U);
    EXPECT_EQ(found.at(Mac(2)).at("ip"), "10.77.1.2") << "an I/O module's address is its source";
}

// With no name generator, the instances are numbered: 0 for unicast, 1 for broadcast.
INSTANTIATE_TEST_SUITE_P(Replies, ScanReplyTest, testing::Values("unicast", "broadcast"));

TEST_F(ScanLabTest, TwoAddressesOnOneAdapterGiveTwoThreadsThatBothFindTheDevice) {
    StartDevsim("dev1", json::array({{{"family", "gateway"}, {"mac", Mac(1)}}}), "ZELMO_LAB_DEV1");
    // No --interface, so the scanner takes every address of the pc. That is three addresses on two
    // adapters.
    const TScanRun run = Scan({"--wait", "2"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    StopSimulators();

    const std::string log = ScanLog();
    // Each pc address must appear exactly once after ". " in the log, where the scanner lists the
    // addresses it scans.
    for (const std::string& address : {kPc1, kPc2, kPc3}) {
        EXPECT_EQ(LogLines(log, ". " + address).size(), 1U) << address << " is not listed";
    }
    for (const std::string& address : {kPc1, kPc3}) {
        const std::vector<std::string> found =
            LogLines(log, "INF: Interface " + address + ": Found");
        ASSERT_EQ(found.size(), 1U) << address << " did not find the gateway:\n" << log;
        EXPECT_NE(found[0].find(Mac(1)), std::string::npos) << found[0];
    }
    EXPECT_TRUE(LogLines(log, "INF: Interface " + kPc2).empty()) << "eth1 has no device";
    // The two finds on eth0 are still printed as one device.
    EXPECT_EQ(run.Devices().size(), 1U);
}

TEST_F(ScanLabTest, DeviceReachableOnTwoInterfacesIsOneEntry) {
    // The "dual" simulator is reachable from both pc addresses, so every device answers on both
    // interfaces.
    StartDevsim("dual",
                json::array({{{"family", "gateway"}, {"mac", Mac(1)}},
                             {{"family", "router"}, {"mac", Mac(3)}},
                             {{"family", "io-module"}, {"mac", Mac(2)}}}),
                "ZELMO_LAB_DUAL");
    const TScanRun run = Scan({"--interface", kPc1, "--interface", kPc2, "--wait", "2"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    StopSimulators();

    const std::map<std::string, json> found = ByMac(run.Devices());
    EXPECT_EQ(found.size(), 3U) << run.Out;
    const std::string log = ScanLog();
    for (const int mac : {1, 2, 3}) {
        SCOPED_TRACE(Mac(mac));
        EXPECT_EQ(found.count(Mac(mac)), 1U);
        for (const std::string& address : {kPc1, kPc2}) {
            // For each MAC and each interface, exactly one log line must start with that
            // interface's "Found " text and contain the MAC in parentheses. rfind(line, 0) == 0 is
            // a starts-with test. The printed list still has each MAC once.
            const std::string line = "INF: Interface " + address + ": Found ";
            const std::vector<std::string> lines = LogLines(log, "(" + Mac(mac) + ")");
            EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                    [&](const std::string& l) { return l.rfind(line, 0) == 0; }),
                      1)
                << "it answers through " << address << ":\n"
                << log;
        }
    }
}

TEST_F(ScanLabTest, DatagramThatNoParserTakesIsLoggedWithItsBytes) {
    // An I/O module whose answer starts with the wrong magic text: the router and
    // gateway parsers refuse its length, the I/O-module parser its magic.
    const json odd = {{"family", "io-module"}, {"magic", "DRAV2XX"}, {"extra", "x"},
                      {"deviceKind", "K"},     {"version", "1"},     {"serialNumber", "7"},
                      {"mac", Mac(2)},         {"name", "n"},        {"location", "l"}};
    StartDevsim("dev1", json::array({odd}), "ZELMO_LAB_DEV1");
    const TScanRun run = Scan({"--interface", kPc1, "--wait", "2"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    StopSimulators();

    // Builds the expected datagram: the nine configured fields, in order, joined by this two-byte
    // separator.
    const std::string sep = "\xC2\xAE";
    const std::string datagram = "DRAV2XX" + sep + "x" + sep + "K" + sep + "1" + sep + "7" + sep +
                                 Mac(2) + sep + "n" + sep + "l";
    // Builds the expected hex dump: each byte as two uppercase digits and a space. hex[4] holds
    // the digits, the space and the terminator.
    std::string dump = "INF: Packet Data> Data:";
    for (const char byte : datagram) {
        char hex[4];
        // The cast to unsigned char keeps a high byte as two digits. For example, 0xC2 prints as
        // "C2", not as a sign-extended FFFFFFC2.
        std::snprintf(hex, sizeof hex, "%02X ", static_cast<unsigned char>(byte));
        dump += hex;
    }
    const std::vector<std::string> expected = {
        "INF: Thread 10.77.1.1: unknown device (datalen=" + std::to_string(datagram.size()) + ")",
        dump};
    // The log must hold exactly these two INF lines, so any "Found" line or other INF line fails
    // the test.
    EXPECT_EQ(LogLines(ScanLog(), "INF: "), expected);
    EXPECT_TRUE(run.Devices().empty()) << run.Out;
}

TEST_F(ScanLabTest, GatewayNetworkChangeReachesTheDeviceWhichAnswersWithItsNewSettings) {
    StartDevsim("dev1",
                json::array({{{"family", "gateway"},
                              {"mac", Mac(1)},
                              {"name", "Before"},
                              {"ipAddress", "10.77.1.50"}}}),
                "ZELMO_LAB_DEV1", {"--restart-ms", "0"});
    const TScanRun run =
        Scan({"--interface", kPc1, "--wait", "4", "--expect", "1", "--wait-after", "0.5",
              "--set-gateway", Mac(1), "name=After", "ipAddress=10.77.1.77", "modbusTimeout=250"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    StopSimulators();

    const std::vector<json> devices = run.Devices();
    ASSERT_EQ(devices.size(), 1U) << run.Out;
    // The top-level fields are the scanner's summary. "record" holds the device's settings as they
    // came back.
    const json& record = devices[0].at("record");
    EXPECT_EQ(devices[0].at("name"), "After");
    EXPECT_EQ(devices[0].at("ip"), "10.77.1.77");
    EXPECT_EQ(record.at("ipAddress"), "10.77.1.77");
    EXPECT_EQ(record.at("modbusTimeout"), 250);
    // The simulator's own final state must match what the scanner printed after the change.
    ExpectSameRecord(devices[0], SimulatedDevices("dev1").at(Mac(1)));

    // Each page's Update click: the network page's 'W' and 'N', then the RS-485 page's 'W'.
    std::vector<std::string> commands;
    std::string restartedOn;
    // Commands are recorded as their letter followed by the names of their items. restartedOn
    // keeps the current IP of the last restart that reached its end.
    for (const json& event : Events("dev1")) {
        const std::string kind = event.value("event", "");
        if (kind == "command") {
            std::string command = event.at("command").get<std::string>();
            for (const json& item : event.at("items")) {
                command += " " + item.at("name").get<std::string>();
            }
            // Each command must also have been accepted, not merely received.
            EXPECT_TRUE(event.at("accepted").get<bool>()) << command;
            commands.push_back(command);
        } else if (kind == "restart" && event.value("phase", "") == "end") {
            restartedOn = event.at("currentIp").get<std::string>();
        }
    }
    const std::vector<std::string> expected = {"W name ipAddress", "N", "W modbusTimeout"};
    EXPECT_EQ(commands, expected);
    EXPECT_EQ(restartedOn, "10.77.1.77");
    const std::string log = ScanLog();
    EXPECT_EQ(LogLines(log, " Update hostname: After (" + Mac(1) + ")").size(), 1U) << log;
}

struct RouterCommandCase {
    const char* Label;
    json Router;
    const char* Password;
    bool Applied;
};

class ScanRouterCommandTest : public ScanLabTest,
                              public testing::WithParamInterface<RouterCommandCase> {};

TEST_P(ScanRouterCommandTest, SealedCommandIsAppliedOnlyWithTheRightPassword) {
    const RouterCommandCase& c = GetParam();
    // Copies the case's router so that the shared parameter is left as it is.
    json router = c.Router;
    router["family"] = "router";
    router["mac"] = Mac(3);
    // The start value 10 differs from the requested 42, so the record shows whether the command
    // took effect.
    router["mstpMac"] = 10;
    StartDevsim("dev1", json::array({router}), "ZELMO_LAB_DEV1");
    const TScanRun run =
        Scan({"--interface", kPc1, "--wait", "3", "--expect", "1", "--wait-after", "0.5",
              "--set-router", Mac(3), "mstpMac=42", "--password", c.Password});
    // The exit code is checked later, because it depends on the case.
    StopSimulators();

    const std::vector<json> devices = run.Devices();
    ASSERT_EQ(devices.size(), 1U) << run.Out;
    EXPECT_EQ(devices[0].at("record").at("mstpMac"), c.Applied ? 42 : 10);
    EXPECT_EQ(devices[0].at("passwordRefused"), !c.Applied);
    // A refused password ends the run with exit code 1 and the retry message on stderr; an
    // accepted one ends with 0.
    EXPECT_EQ(run.ExitCode, c.Applied ? 0 : 1) << run.Err;
    EXPECT_EQ(run.Err.find("Wrong password ! Try again...") != std::string::npos, !c.Applied)
        << run.Err;
    // The simulator's state file confirms the printed record, so the two cannot agree by chance.
    EXPECT_EQ(SimulatedDevices("dev1").at(Mac(3)).at("mstpMac"), c.Applied ? 42 : 10);
}

INSTANTIATE_TEST_SUITE_P(
    Passwords, ScanRouterCommandTest,
    testing::Values(RouterCommandCase{"right", {{"password", "secret"}}, "secret", true},
                    RouterCommandCase{"wrong", {{"password", "secret"}}, "guess", false},
                    RouterCommandCase{"none needed", json::object(), "ignored", true}),
    [](const testing::TestParamInfo<RouterCommandCase>& paramInfo) {
        // Test names allow only letters, digits and underscores, so "none needed" becomes
        // "none_needed".
        std::string name = paramInfo.param.Label;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST_F(ScanLabTest, ThreadsThatAreWaitingStopAndTheScannerExits) {
    // No device answers: every thread sits in its wait when the scanner ends them.
    const TScanRun quiet = Scan({"--wait", "0.5"});
    EXPECT_EQ(quiet.ExitCode, 0) << quiet.Err;
    EXPECT_TRUE(quiet.Out.empty()) << quiet.Out;

    // With devices answering as fast as they can while the threads are ended.
    StartDevsim("dev1", json::array({{{"family", "gateway"}}, {{"family", "router"}}}),
                "ZELMO_LAB_DEV1", {"--burst"});
    const TScanRun busy = Scan({"--wait", "0"});
    EXPECT_EQ(busy.ExitCode, 0) << busy.Err;
    StopSimulators();
}

} // namespace
