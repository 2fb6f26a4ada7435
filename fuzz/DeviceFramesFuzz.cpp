// A command frame from anyone on the network, as the simulated devices read it: the
// decoders read only the datagram, a decoded frame is what the datagram says, and
// whatever a device takes, it still answers a probe with an answer the program reads.
#include "DeviceDefaults.h"
#include "FuzzCheck.h"
#include "Responder.h"
#include "protocols/Bsc.h"
#include "protocols/Drav2.h"
#include "protocols/FrameChecksum.h"
#include "protocols/Kxgateway.h"
#include "protocols/KxgatewayDecoder.h"
#include "protocols/Zor.h"
#include "protocols/ZorOpener.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

// Compares the MAC with the frame bytes from offset 1 on, so the frame must be at least one byte
// longer than a MAC; the callers only use it on a frame a decoder or responder has taken.
bool HasMac(const std::uint8_t* data, const MacAddress& mac) {
    return std::equal(mac.begin(), mac.end(), data + 1);
}

// Counts each item as one length byte plus its value, the way the frame's length byte counts them:
// values of 2 and 0 bytes give 3 + 1 = 4.
std::size_t ItemBytes(const std::vector<ParameterItem>& items) {
    std::size_t bytes = 0;
    for (const ParameterItem& item : items) {
        bytes += 1 + item.Value.size();
    }
    return bytes;
}

// The program's parser of the device's family takes its answer.
bool ProgramReads(const SimDevice& device, const std::vector<std::uint8_t>& answer) {
    // Every family other than gateway, router and router SC is read as an I/O module's text
    // answer.
    switch (device.Family()) {
    case dtGateway: {
        GatewayInfo record;
        return ParseGatewayInfo(answer.data(), answer.size(), record);
    }
    case dtRouter: {
        RouterInfo record;
        return ParseRouterInfo(answer.data(), answer.size(), record);
    }
    case dtRouterSC: {
        RouterScInfo record;
        return ParseRouterScInfo(answer.data(), answer.size(), record);
    }
    default: {
        DRAV2_INFO record;
        return ParseDrav2Info(record, reinterpret_cast<const char*>(answer.data()), answer.size());
    }
    }
}

// Each decoder gets the same bytes on its own, so one, both or neither may take the datagram.
void CheckDecoders(const std::uint8_t* data, std::size_t size, const std::string& routerPassword) {
    GatewayCommand gateway;
    if (DecodeGatewayCommand(data, size, gateway) == CommandRefusal::None) {
        // MinSize is a frame with no items, so a length byte of 5 means a datagram of exactly
        // MinSize + 5 bytes.
        Require(size >= GatewayFrameLayout::MinSize &&
                    size == GatewayFrameLayout::MinSize + data[GatewayFrameLayout::Length],
                "a decoded gateway frame is exactly its header, items and checksum");
        Require(FrameChecksumValid(data, size), "a decoded gateway frame sums to 0");
        Require(gateway.Command == data[GatewayFrameLayout::Command] && HasMac(data, gateway.Mac),
                "a decoded gateway frame carries its command byte and MAC");
        Require(ItemBytes(gateway.Items) == data[GatewayFrameLayout::Length],
                "the gateway items fill L exactly");
    }
    RouterCommand router;
    // The password is the default router device's own, so a router frame opens with the key the
    // simulated router would use.
    if (OpenRouterCommand(data, size, routerPassword, router) == CommandRefusal::None) {
        Require(size == RouterFrameLayout::Size, "an opened router frame is whole");
        Require(router.Command == data[RouterFrameLayout::Command.Offset] &&
                    HasMac(data, router.Mac),
                "an opened router frame carries its command byte and MAC");
        // Router items sit in a fixed area and may fill only part of it, unlike the gateway items,
        // which fill L exactly.
        Require(ItemBytes(router.Items) <= RouterFrameLayout::Items.Size,
                "the router items fit their area");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<SimDevice> devices;
    // One default device per family; the order matters, because index 2 is the router whose
    // password CheckDecoders uses.
    for (DeviceTypeCode family : {dtGateway, dtIoModule, dtRouter, dtRouterSC}) {
        devices.push_back(MakeDefaultDevice(family, 0));
    }
    CheckDecoders(data, size, devices[2].RouterPasswordText());

    // A fixed time an hour past the clock's epoch makes every run independent of the real clock.
    const auto now = SimDevice::Clock::time_point{} + std::chrono::hours(1);
    const Response response = Respond(devices, {data, size}, now);
    Require(response.Kind == ClassifyDatagram({data, size}), "the kind is the datagram's");
    // A command names its device by index into devices, so the index must be in range before the
    // MAC check reads it.
    for (const DeviceCommand& command : response.Commands) {
        Require(command.Device < devices.size() && HasMac(data, devices[command.Device].Mac()),
                "only the addressed device reads a command");
        Require(command.Outcome.Accepted == command.Outcome.Reason.empty(),
                "a refusal gives its reason");
    }

    // Whatever was taken, every device answers in a form the program reads once any
    // restart is over.
    const auto later = now + std::chrono::hours(1);
    // Settling an hour later lets any restart a command began run out before the probe, so the
    // answer reflects only the settings taken.
    for (SimDevice& device : devices) {
        device.Settle(later);
        // I/O modules are probed with their own kind; every other family gets the gateway probe.
        const ProbeKind probe =
            device.Family() == dtIoModule ? ProbeKind::IoModule : ProbeKind::Gateway;
        const auto answer = device.Answer(probe, later);
        Require(answer.has_value() && ProgramReads(device, *answer),
                "a device's answer stays readable after any command");
    }
    return 0;
}
