/*
 * Turns a JSON configuration and a parsed --generate list into the simulator's device list, and
 * reads configuration files. BuildDevices checks the total count against MaxDevices before
 * building anything. It then builds each configured device through AddDevice, which starts from
 * the family default, applies the shared settings and the JSON keys, and checks the answer. The
 * generated defaults are appended after them. Every public function returns an error text and
 * writes its output only on success, so a failed call leaves the caller's vector or JSON as it
 * was.
 */
#include "DeviceConfig.h"

#include "DeviceDefaults.h"
#include "DeviceJson.h"
#include "protocols/Drav2.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace {

std::string DeviceProblem(std::size_t index, const std::string& problem) {
    // Positions are shown counting from 1, so index 0 gives "device 1: ...".
    return "device " + std::to_string(index + 1) + ": " + problem;
}

// An I/O module must be able to answer; other records may hold any value, so a
// device can be made that the program should refuse.
std::string CheckAnswer(SimDevice& device) {
    // Only I/O modules are checked here. The built answer is thrown away; only whether it could be
    // built matters.
    if (const auto* module = std::get_if<DRAV2_INFO>(&device.Info())) {
        std::string text;
        if (!BuildDrav2Answer(*module, text)) {
            return "a text holds the field separator or a NUL, or is over 64 bytes";
        }
    }
    return "";
}

std::string AddDevice(const nlohmann::json& object, const DeviceCommon& common,
                      std::vector<SimDevice>& devices) {
    // The device's position in the list being built is its index, so its default MAC, address,
    // serial number and name follow its place in the configuration.
    const std::size_t index = devices.size();
    if (!object.is_object() || !object.contains("family") || !object["family"].is_string()) {
        return DeviceProblem(index, "needs \"family\": gateway, io-module, router or router-sc");
    }
    const auto family = FamilyFromName(object["family"].get<std::string>());
    if (!family) {
        return DeviceProblem(index, "unknown family " + object["family"].dump());
    }
    SimDevice device = MakeDefaultDevice(*family, index);
    // The shared reply mode and restart time are set before the JSON keys are applied, so a
    // device's own "reply" overrides the shared one.
    device.SetReply(common.Reply);
    device.SetRestartTime(common.RestartTime);
    std::string problem = ApplyDeviceJson(object, device);
    if (problem.empty()) {
        problem = CheckAnswer(device);
    }
    if (!problem.empty()) {
        return DeviceProblem(index, problem);
    }
    // Only a device that passed every check is appended; on any problem the list is left as it
    // was.
    devices.push_back(std::move(device));
    return "";
}

} // namespace

std::string ParseGenerateList(std::string_view list, std::vector<GenerateEntry>& entries) {
    std::vector<GenerateEntry> read;
    std::size_t total = 0;
    // An empty list skips the loop and yields no entries, which still replaces entries with an
    // empty vector.
    bool more = !list.empty();
    while (more) {
        const std::size_t comma = list.find(',');
        const std::string_view part = list.substr(0, comma);
        more = comma != std::string_view::npos;
        // After the last part, list becomes empty and more turns false. A trailing comma leaves an
        // empty last part, which then fails the family check.
        list = more ? list.substr(comma + 1) : std::string_view();
        const std::size_t colon = part.find(':');
        const auto family = FamilyFromName(part.substr(0, colon));
        std::size_t count = 0;
        const std::string_view number =
            colon == std::string_view::npos ? std::string_view() : part.substr(colon + 1);
        const auto [end, error] =
            std::from_chars(number.data(), number.data() + number.size(), count);
        // Rejects a missing colon, an empty, signed, non-numeric or out-of-range count, trailing
        // characters and a count of zero. For example, "router:5x" stops parsing at "x" and fails
        // the end check.
        if (!family || number.empty() || error != std::errc() ||
            end != number.data() + number.size() || count == 0) {
            return "\"" + std::string(part) + "\": expected FAMILY:COUNT, FAMILY one of " +
                   "gateway, io-module, router, router-sc, COUNT at least 1";
        }
        // The running total is checked after each part, so "gateway:600000,router:500000" fails at
        // the router part.
        total += count;
        if (total > MaxDevices) {
            return "more than " + std::to_string(MaxDevices) + " devices";
        }
        read.push_back({*family, count});
    }
    entries = std::move(read);
    return "";
}

std::string BuildDevices(const nlohmann::json& config, const std::vector<GenerateEntry>& generate,
                         const DeviceCommon& common, std::vector<SimDevice>& devices) {
    // A top-level array is the list itself. An object without "devices" stays as the list and
    // fails the array check below.
    const nlohmann::json* list = &config;
    if (config.is_object() && config.contains("devices")) {
        list = &config["devices"];
    }
    if (!list->is_null() && !list->is_array()) {
        return "the configuration must be an array of devices or {\"devices\": [...]}";
    }
    std::vector<SimDevice> built;
    const std::size_t configured = list->is_array() ? list->size() : 0;
    // The whole count, configured plus generated, is checked before anything is built or reserved.
    std::size_t total = configured;
    for (const GenerateEntry& entry : generate) {
        total += entry.Count;
    }
    if (total > MaxDevices) {
        return "more than " + std::to_string(MaxDevices) + " devices";
    }
    built.reserve(total);
    for (std::size_t i = 0; i < configured; ++i) {
        std::string problem = AddDevice((*list)[i], common, built);
        if (!problem.empty()) {
            return problem;
        }
    }
    for (const GenerateEntry& entry : generate) {
        for (std::size_t i = 0; i < entry.Count; ++i) {
            // Generated devices continue the index after the configured ones: with 2 configured
            // devices, "gateway:3" gives indices 2, 3 and 4.
            SimDevice device = MakeDefaultDevice(entry.Family, built.size());
            device.SetReply(common.Reply);
            device.SetRestartTime(common.RestartTime);
            built.push_back(std::move(device));
        }
    }
    devices = std::move(built);
    return "";
}

std::string ReadJsonFile(const std::string& path, nlohmann::json& out) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return path + ": cannot be read";
    }
    std::ostringstream text;
    text << file.rdbuf();
    // Parsing without exceptions returns a discarded value on malformed text instead of throwing.
    nlohmann::json parsed = nlohmann::json::parse(text.str(), nullptr, false);
    if (parsed.is_discarded()) {
        return path + ": not valid JSON";
    }
    out = std::move(parsed);
    return "";
}
