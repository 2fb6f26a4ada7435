/*
 * Parses the scanner's command line into TScanOptions with CLI11, then checks what the parser
 * cannot: the interface addresses, their count, the settings of each --set-gateway and
 * --set-router group, and that --watch comes without commands. ReadChanges and ReadChange turn
 * each group of words into a TSettingsChange, checked by that family's settings check.
 * ParseScanOptions returns an exit code when the run should end at once, after help or on bad
 * arguments, and nothing when the scan should go on.
 */
#include "ScanOptions.h"

#include "ScanSettings.h"
#include "diagnose/Checks.h"
#include "search/LocalInterfaces.h"

#include <CLI/CLI.hpp>

#include <arpa/inet.h>
#include <ostream>

namespace {

// The opening of the help text; the footer with output formats, setting keys, exit codes and
// finding keys follows the option list.
constexpr const char* kDescription =
    "Finds the field devices on the local IPv4 networks as the program does: one search "
    "thread per local address broadcasts the discovery probes to 255.255.255.255:1030, and "
    "every answer is applied to the list of found devices. After --wait seconds it prints "
    "one line per device: family, name, IP address, MAC address and the local address "
    "through which it was found (tab-separated), or with --json one JSON object per line.\n\n"
    "Commands: --set-gateway and --set-router fill the device's configuration pages from "
    "its last answer, put in the given values and press each touched page's Update "
    "button: the command frames go to the search thread that found the device. The "
    "scanner then waits --wait-after seconds, repeats the search, waits --wait seconds "
    "again and prints the devices' new state.\n\n"
    "Watch: --watch SECONDS searches again every SECONDS seconds until SIGINT or SIGTERM "
    "and prints one line per event: appeared (a device not seen before, or again after it "
    "disappeared), changed (the fields whose values changed, old and new) and disappeared "
    "(a device that missed --missing-after searches in a row).\n\n"
    "The found devices are checked for what is wrong with their network: address "
    "conflicts, devices outside the searching interface's subnet, unreachable gateways, "
    "devices found through two adapters, I/O modules sharing one serial number and "
    "clashing BACnet network numbers.\n\n"
    "It broadcasts: run it only inside a private network namespace "
    "(tools/lab/zelmo-lab).";

constexpr const char* kFooter =
    "\nJSON OUTPUT: keys family (gateway, io-module, router, router-sc), name, ip, mac, "
    "interface, record (every field of the device's answer: addresses dotted, numbers as "
    "numbers, texts as UTF-8) and, for routers, passwordRefused (the router refused the "
    "password proof of our command).\n\n"
    "WATCH OUTPUT: time (ISO 8601, UTC), event (appeared, changed, disappeared), identity "
    "(family and MAC address; for I/O modules family, kind and serial number), family, "
    "name, ip, mac, interface and, for changed, changes (field, old, new; record fields "
    "as record.KEY); without --json the same tab-separated, changes as FIELD: OLD -> NEW "
    "joined by \"; \".\n\n"
    "SETTINGS (KEY=VALUE):\n"
    "  gateway: name ipAddress subnetMask gateway allowedIp allowedMask dhcp (network page);\n"
    "    baudRate parity stopBits modbusTimeout terminator (RS-485 page); mode; password\n"
    "  router: name ipAddress subnetMask gateway dnsServer allowedIp allowedMask dhcp;\n"
    "    mstpNet mstpMac mstpMaxMaster mstpMaxInfoFrames; bipOutOfService bipNet bipPort;\n"
    "    ethOutOfService ethNet\n"
    "  Addresses are dotted, flags 0/1 (or false/true), other values decimal numbers.\n"
    "  A router that needs its password gets commands sealed with --password; a gateway\n"
    "    protected by a password takes commands only with the right --password.\n\n"
    "EXIT: 0 done (a watch ended by SIGINT or SIGTERM too); 1 a command could not be sent, its "
    "device is protected by another\n"
    "  password or takes no commands, its router refused the password, or a search\n"
    "  stopped on an error; "
    "2 bad arguments; 3 --check found an error.";

// The footer with the keys of the findings, each check named once in the core.
std::string Footer() {
    std::string keys;
    // Joins the keys with single spaces and none before the first, so the keys a, b and c give "a
    // b c".
    for (const char* key : FindingKeys::All) {
        keys += std::string(keys.empty() ? "" : " ") + key;
    }
    return std::string(kFooter) +
           "\n\nFINDINGS: each device's JSON object has findings, an array of {severity "
           "(error or warning), key, message}; --check prints them as \"SEVERITY KEY: "
           "MESSAGE\" lines after the list, then \"N errors, M warnings\". Keys: " +
           keys + ".";
}

// Waits that a run may ask for: up to an hour.
const CLI::Range kSeconds(0.0, 3600.0, "SECONDS (0 to 3600)");
// A watch's period: long enough for a search's answers to arrive, at most an hour.
const CLI::Range kWatchSeconds(0.1, 3600.0, "SECONDS (0.1 to 3600)");
const CLI::Range kMisses(1, 1000, "N (1 to 1000)");

// For AF_INET, inet_pton accepts only the four-part dotted form, so "10.1" or a host name is
// refused.
bool IsDottedAddress(const std::string& text) {
    in_addr address{};
    return inet_pton(AF_INET, text.c_str(), &address) == 1;
}

// "MAC KEY=VALUE..." of one --set-gateway or --set-router.
std::string ReadChange(const std::vector<std::string>& words, TSettingsChange& change) {
    // Each group holds at least two words, because the options below expect two or more values, so
    // front() is the MAC and the rest are settings.
    if (!ReadMacText(words.front(), change.Mac)) {
        return "bad MAC address '" + words.front() +
               "' (expected six hexadecimal pairs joined by ':', such as 02:5A:01:00:00:01)";
    }
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string::size_type equals = words[i].find('=');
        // An entry without '=' or with an empty key is refused. The value may be empty, and a key
        // given twice keeps its last value: "name=a name=b" sets name to b.
        if (equals == std::string::npos || equals == 0) {
            return "expected KEY=VALUE, got '" + words[i] + "'";
        }
        change.Values[words[i].substr(0, equals)] = words[i].substr(equals + 1);
    }
    if (change.Values.empty()) {
        return "no setting given for " + words.front();
    }
    return {};
}

std::string ReadChanges(const std::vector<std::vector<std::string>>& groups,
                        std::string (*check)(const TSettingValues&),
                        std::vector<TSettingsChange>& changes) {
    for (const std::vector<std::string>& words : groups) {
        TSettingsChange change;
        std::string error = ReadChange(words, change);
        if (error.empty()) {
            // The family's check runs only on a group whose words parsed. The first group with an
            // error stops the reading and its message is returned, while the groups before it stay
            // in changes.
            error = check(change.Values);
        }
        if (!error.empty()) {
            return error;
        }
        changes.push_back(std::move(change));
    }
    return {};
}

} // namespace

std::optional<int> ParseScanOptions(int argc, const char* const* argv, TScanOptions& options,
                                    std::ostream& out, std::ostream& err) {
    CLI::App app(kDescription, "zelmo-scan");
    app.footer(Footer());
    std::vector<std::vector<std::string>> gatewayGroups;
    std::vector<std::vector<std::string>> routerGroups;
    // The addresses are checked after parsing: each must be dotted IPv4, and there may be at most
    // MaxInterfaces of them.
    app.add_option("--interface", options.Interfaces,
                   "Search on this local IPv4 address (repeatable; default: every local "
                   "interface)")
        ->type_name("ADDR");
    app.add_option("--wait", options.WaitSeconds, "How long to listen for answers, in seconds")
        ->capture_default_str()
        ->check(kSeconds);
    app.add_option("--expect", options.ExpectDevices,
                   "Stop the first search's listening once this many devices are found "
                   "(--wait stays the longest listening)")
        ->type_name("COUNT")
        ->check(CLI::NonNegativeNumber);
    app.add_flag("--json", options.Json, "Print one JSON object per line per device");
    app.add_flag("--check", options.Check,
                 "After the list, print the findings of the field diagnostics; exit with 3 "
                 "when one of them is an error");
    app.add_option("--log", options.LogFile, "Switch the program's log on, into FILE")
        ->type_name("FILE");
    // Every occurrence takes the MAC plus at least one KEY=VALUE and adds one group;
    // "--set-gateway 02:5A:01:00:00:01 name=A dhcp=0" gives one group of three words.
    app.add_option("--set-gateway", gatewayGroups,
                   "Change settings of the gateway with this MAC address (repeatable)")
        ->type_name("MAC KEY=VALUE...")
        ->expected(2, CLI::detail::expected_max_vector_size);
    app.add_option("--set-router", routerGroups,
                   "Change settings of the router with this MAC address (repeatable)")
        ->type_name("MAC KEY=VALUE...")
        ->expected(2, CLI::detail::expected_max_vector_size);
    app.add_option("--password", options.Password,
                   "Password of the gateways and routers that need one")
        ->type_name("TEXT");
    app.add_option("--wait-after", options.WaitAfterSeconds,
                   "After commands: seconds to wait before the search is repeated")
        ->capture_default_str()
        ->check(kSeconds);

    // The range keeps a given period at 0.1 seconds or more, so the WatchSeconds > 0 test below
    // holds for any given --watch.
    app.add_option("--watch", options.WatchSeconds,
                   "Search again every SECONDS seconds and print what appeared, changed or "
                   "disappeared, until interrupted")
        ->type_name("SECONDS")
        ->check(kWatchSeconds);
    app.add_option("--missing-after", options.MissingAfter,
                   "Watch: a device disappears after missing N searches in a row")
        ->type_name("N")
        ->capture_default_str()
        ->check(kMisses);

    // Help requests and parse errors are caught here rather than left to CLI11's own exit, so the
    // text goes to the given streams and the caller gets the exit code.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return ScanExitOk;
    } catch (const CLI::ParseError& error) {
        err << "zelmo-scan: " << error.what() << "\nRun with --help for more information.\n";
        return ScanExitBadArguments;
    }

    std::string error;
    // The first address that is not dotted ends the loop. From here on, each check runs only while
    // error is empty, so only the first problem is printed.
    for (const std::string& address : options.Interfaces) {
        if (!IsDottedAddress(address)) {
            error = "bad interface address '" + address + "'";
            break;
        }
    }
    if (error.empty() && options.Interfaces.size() > MaxInterfaces) {
        error = "at most " + std::to_string(MaxInterfaces) + " interfaces";
    }
    if (error.empty()) {
        error = ReadChanges(gatewayGroups, CheckGatewaySettings, options.GatewayChanges);
    }
    if (error.empty()) {
        error = ReadChanges(routerGroups, CheckRouterSettings, options.RouterChanges);
    }
    // A watch only searches, so combining it with --set-gateway or --set-router ends as bad
    // arguments.
    if (error.empty() && options.WatchSeconds > 0 &&
        !(options.GatewayChanges.empty() && options.RouterChanges.empty())) {
        error = "--watch sends no commands";
    }
    if (!error.empty()) {
        err << "zelmo-scan: " << error << "\nRun with --help for more information.\n";
        return ScanExitBadArguments;
    }
    // No value means the arguments were accepted and options is filled for the scan.
    return std::nullopt;
}
