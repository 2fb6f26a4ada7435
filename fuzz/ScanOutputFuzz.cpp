// The scanner's output of an answer from anyone on the network: an answer the search
// takes gives exactly one text line of five tab-separated fields, and valid JSON.
#include "FuzzCheck.h"
#include "protocols/DeviceType.h"
#include "report/DeviceReport.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>

namespace {

constexpr std::size_t LineFields = 5;

// The answer as the search recognises it, in the search's order of the families.
bool Recognise(const std::uint8_t* data, std::size_t size, FOUND_DEVICE& entry) {
    if (ParseRouterInfo(data, size, entry.RouterInfo)) {
        entry.DeviceType = dtRouter;
    } else if (ParseRouterScInfo(data, size, entry.RouterScInfo)) {
        entry.DeviceType = dtRouterSC;
        entry.RouterInfo = entry.RouterScInfo.RouterPart();
    } else if (ParseGatewayInfo(data, size, entry.GatewayInfo)) {
        entry.DeviceType = dtGateway;
    } else if (ParseDrav2Info(entry.IoModuleInfo, reinterpret_cast<const char*>(data), size)) {
        entry.DeviceType = dtIoModule;
    }
    return entry.DeviceType != dtNone;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FOUND_DEVICE entry;
    if (!Recognise(data, size, entry)) {
        return 0;
    }
    const std::string line = DeviceLine(entry);
    Require(std::none_of(line.begin(), line.end(),
                         [](char c) {
                             const auto byte = static_cast<unsigned char>(c);
                             return (byte < 0x20 && c != '\t') || byte == 0x7F;
                         }),
            "a device is one text line with no control character but its tabs");
    Require(static_cast<std::size_t>(std::count(line.begin(), line.end(), '\t')) + 1 == LineFields,
            "a device line has five fields");

    for (bool refused : {false, true}) {
        const std::string text = DeviceJson(entry, refused).dump();
        Require(nlohmann::json::accept(text), "a device's JSON is valid");
        Require(text.find('\n') == std::string::npos, "a device's JSON is one line");
    }
    return 0;
}
