// zelmo-devsim: simulated gateways, I/O modules and routers on UDP port 1030.

#include "DeviceConfig.h"
#include "DeviceJson.h"
#include "EventLog.h"
#include "SimLoop.h"
#include "UdpEndpoint.h"
#include "protocols/DeviceType.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

// The opening of the help text; the footer built by Footer follows the option list.
constexpr const char* Description =
    "Simulated devices for tests, demos and work without hardware. Gateways and both "
    "router kinds answer the probe \"KX-TCPGateway\", I/O modules answer \"DRAV2?\"; "
    "gateways and routers take their command frames and change their records; a network "
    "change restarts the device (silent for --restart-ms, then the configured address is "
    "the current one, unless DHCP is on). A router that refuses a command's password "
    "proof reports CommandStatus 1 in its next answer. Router/SC and I/O modules take no "
    "commands. Malformed datagrams are refused and logged.\n\n"
    "Broadcasts to 255.255.255.255: run it only inside a private network namespace "
    "(tools/lab/zelmo-lab).";

// Builds the help footer. The per-family key lists come from DeviceJsonKeys, so the help follows
// the JSON mapping's own list of keys.
std::string Footer() {
    std::string text =
        "\nDEVICES (--config FILE): a JSON array of device objects, or {\"devices\": [...]}.\n"
        "Each object needs \"family\" (gateway, io-module, router, router-sc); every other key\n"
        "is optional and overrides the device's default (distinct MACs 02:5A:<family>:<index>,\n"
        "serial numbers, names and addresses per position), e.g.\n"
        "  [{\"family\":\"gateway\"}, {\"family\":\"router\",\"password\":\"secret\",\n"
        "    \"ipAddress\":\"10.77.1.60\",\"reply\":\"broadcast\"}]\n"
        "Addresses and MACs are text (\"10.77.1.60\", \"02:5A:01:00:00:07\"), texts are UTF-8,\n"
        "numbers are numbers (true/false for 1/0), deviceToken is 32 hex digits.\n"
        "Simulator keys: \"reply\" (unicast|broadcast), \"password\" (plain, gateways and\n"
        "routers; sets Flags bit 0 unless \"flags\" is given), \"passwordText\" (stored form).\n"
        "When only ipAddress/subnetMask/gateway are given, the current ones follow them.\n"
        "Record keys by family:\n";
    for (DeviceTypeCode family : {dtGateway, dtIoModule, dtRouter, dtRouterSC}) {
        std::string line = "  " + std::string(FamilyName(family)) + ":";
        for (const std::string& key : DeviceJsonKeys(family)) {
            // Wraps before a key that would carry the line past 88 characters. For example, a line
            // of 85 characters and a 6-character key give 91, so the line is flushed first and the
            // key starts a new line indented by three spaces plus its own separating space.
            if (line.size() + key.size() > 88) {
                text += line + "\n";
                line = "   ";
            }
            line += " " + key;
        }
        text += line + "\n";
    }
    text += "\nOUTPUT: prints \"ready\" once listening. --events FILE gets one JSON object per\n"
            "line (\"event\": start, received, refused, command, restart, answer, stop; \"ms\"\n"
            "since start). --state FILE gets {\"devices\": [...]} in the form above plus a\n"
            "\"simulator\" status per device; it is a valid --config file.\n"
            "Exit: 0 after SIGTERM/SIGINT/SIGHUP, 1 on configuration or socket errors.\n";
    return text;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app(Description, "zelmo-devsim");
    app.footer(Footer());
    std::string configPath;
    std::string generateList;
    std::vector<std::string> listen;
    std::vector<std::string> interfaces;
    std::uint16_t port = DevicePort;
    std::string reply = "unicast";
    unsigned jitterMs = 0;
    bool burst = false;
    unsigned paceUs = 200;
    unsigned restartMs = 2000;
    // Without --seed, each run draws a fresh seed; giving --seed repeats the same jitter and junk.
    std::uint32_t seed = std::random_device{}();
    std::string eventsPath;
    std::size_t junk = 0;
    unsigned junkPaceUs = 20;
    // The parser writes StatePath and ReadyPath straight into options; the other fields are copied
    // in only after every setup step has passed.
    LoopOptions options;

    app.add_option("-c,--config", configPath, "JSON file of devices (see DEVICES below)")
        ->check(CLI::ExistingFile);
    app.add_option("-g,--generate", generateList,
                   "Add default devices, e.g. gateway:1000,router:10,io-module:5,router-sc:2");
    app.add_option("--listen", listen,
                   "Listen on the interface that holds this IPv4 address and answer from it "
                   "(0.0.0.0: every interface); repeatable");
    app.add_option("--interface", interfaces, "Listen on this interface; repeatable");
    app.add_option("--port", port, "UDP port")->capture_default_str();
    app.add_option("--reply", reply, "Default reply mode of the devices")
        ->check(CLI::IsMember({"unicast", "broadcast"}))
        ->capture_default_str();
    auto* jitter =
        app.add_option("--jitter-ms", jitterMs, "Delay each answer by a random time up to N ms");
    // The parser refuses --burst together with --jitter-ms, since a burst sends every answer at
    // once.
    app.add_flag("--burst", burst, "Send every answer to a probe at once, as fast as possible")
        ->excludes(jitter);
    app.add_option("--pace-us", paceUs,
                   "Without --burst: interval between the answers to one "
                   "probe, in microseconds")
        ->capture_default_str();
    app.add_option("--restart-ms", restartMs, "How long a restarting device stays silent")
        ->capture_default_str();
    app.add_option("--junk", junk,
                   "Send N junk datagrams in all (empty, one byte, 64 KiB, cut and lengthened "
                   "answers, magic with garbage, texts without NUL, other devices' MACs) to "
                   "the probes' sources, a share before each answer to the first probes");
    app.add_option("--junk-pace-us", junkPaceUs,
                   "Without --burst: interval between junk datagrams, in microseconds")
        ->capture_default_str();
    app.add_option("--seed", seed,
                   "Seed of the jitter's and the junk's random numbers (default: random)");
    app.add_option("--events", eventsPath, "Write the event log (JSON lines) to FILE");
    app.add_option("--state", options.StatePath,
                   "Write the devices' state to FILE at every change, on SIGUSR1 and at exit");
    app.add_option("--ready-file", options.ReadyPath, "Create FILE once listening");
    // CLI11_PARSE returns from main itself on --help or a parse error, with the parser's exit
    // code.
    CLI11_PARSE(app, argc, argv);

    // From here on, each step runs only while error is empty, so the first failure is the one
    // printed and the later steps are skipped.
    nlohmann::json config;
    std::vector<GenerateEntry> generate;
    std::string error;
    if (!configPath.empty()) {
        error = ReadJsonFile(configPath, config);
    }
    if (error.empty() && !generateList.empty()) {
        error = ParseGenerateList(generateList, generate);
    }
    std::vector<SimDevice> devices;
    DeviceCommon common;
    // The --reply choice and --restart-ms reach BuildDevices as the common defaults every device
    // starts from.
    common.Reply = reply == "unicast" ? ReplyMode::Unicast : ReplyMode::Broadcast;
    common.RestartTime = std::chrono::milliseconds(restartMs);
    if (error.empty()) {
        error = BuildDevices(config, generate, common, devices);
    }
    if (error.empty() && devices.empty()) {
        error = "no devices: give --config or --generate";
    }

    std::vector<ListenPlace> places;
    // Each --listen address becomes a place holding its interface and the address answers come
    // from; after the first failure, no further address is resolved.
    for (const std::string& address : listen) {
        ListenPlace place;
        if (error.empty() && EndpointForAddress(address, place, error)) {
            places.push_back(place);
        }
    }
    // An --interface place has Address 0, so its answers take the local address the kernel reports
    // for each probe.
    for (const std::string& name : interfaces) {
        places.push_back({name, 0});
    }
    // Without --listen or --interface, one wildcard place listens on every interface.
    if (places.empty()) {
        places.push_back({});
    }
    std::vector<UdpEndpoint> endpoints;
    for (const ListenPlace& place : places) {
        // UdpEndpoint cannot be copied, so each opened endpoint is moved into the vector. A failed
        // Open sets error, and the remaining places are not opened.
        UdpEndpoint endpoint;
        if (error.empty() && endpoint.Open(place, port, error)) {
            endpoints.push_back(std::move(endpoint));
        }
    }
    EventLog events;
    if (error.empty()) {
        // The event log is opened only after the devices are built and the sockets are bound.
        events.Open(eventsPath, error);
    }
    // Any setup error ends the run with exit code 1 before a datagram is answered; sockets already
    // opened are closed by the endpoints' destructors as main returns.
    if (!error.empty()) {
        std::fprintf(stderr, "zelmo-devsim: %s\n", error.c_str());
        return 1;
    }
    options.Jitter = std::chrono::milliseconds(jitterMs);
    options.Burst = burst;
    options.Pace = std::chrono::microseconds(paceUs);
    options.Seed = seed;
    options.Junk = junk;
    options.JunkPace = std::chrono::microseconds(junkPaceUs);
    // RunSimulator's result, 0 after a signal or 1 when the signals cannot be watched, becomes the
    // exit code.
    return RunSimulator(devices, endpoints, options, events);
}
