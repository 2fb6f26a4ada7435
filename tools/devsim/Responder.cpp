/*
 * Decides what a received datagram is and lets the simulated devices answer it. ClassifyDatagram
 * compares the bytes with the two probe texts and otherwise checks for a command byte. Respond
 * then either collects an answer from each device for a probe, or passes a command to every device
 * whose MAC the frame carries. It records the device indexes with their results, and a refusal
 * text when no device handles the datagram.
 */
#include "Responder.h"

#include "protocols/Drav2.h"
#include "protocols/Kxgateway.h"

#include <algorithm>
#include <string_view>

namespace {

// Command byte and MAC: the part every command frame starts with.
constexpr std::size_t CommandHeader = 7;

bool Equals(std::span<const std::uint8_t> bytes, std::string_view text) {
    // ranges::equal also compares lengths, so a probe text followed by extra bytes is not a probe.
    return std::ranges::equal(bytes, text, [](std::uint8_t byte, char c) {
        return byte == static_cast<std::uint8_t>(c);
    });
}

} // namespace

const char* DatagramKindName(DatagramKind kind) {
    switch (kind) {
    case DatagramKind::ProbeOfGateways:
        return "gateway-probe";
    case DatagramKind::ProbeOfIoModules:
        return "io-module-probe";
    case DatagramKind::Command:
        return "command";
    default:
        return "unknown";
    }
}

DatagramKind ClassifyDatagram(std::span<const std::uint8_t> datagram) {
    if (Equals(datagram, GatewayProbe)) {
        return DatagramKind::ProbeOfGateways;
    }
    if (Equals(datagram, Drav2Probe)) {
        return DatagramKind::ProbeOfIoModules;
    }
    if (datagram.size() >= CommandHeader &&
        (datagram[0] == cmdWrite || datagram[0] == cmdNetworkChanged)) {
        return DatagramKind::Command;
    }
    return DatagramKind::Unknown;
}

Response Respond(std::vector<SimDevice>& devices, std::span<const std::uint8_t> datagram,
                 SimDevice::Clock::time_point now) {
    Response response;
    response.Kind = ClassifyDatagram(datagram);
    switch (response.Kind) {
    case DatagramKind::ProbeOfGateways:
    case DatagramKind::ProbeOfIoModules: {
        const ProbeKind probe = response.Kind == DatagramKind::ProbeOfGateways
                                    ? ProbeKind::Gateway
                                    : ProbeKind::IoModule;
        for (std::size_t i = 0; i < devices.size(); ++i) {
            if (auto answer = devices[i].Answer(probe, now)) {
                response.Answers.push_back({i, std::move(*answer)});
            }
        }
        break;
    }
    case DatagramKind::Command: {
        MacAddress mac{};
        // The MAC is taken from bytes 1 through 6, which the length check in ClassifyDatagram
        // guarantees are present.
        std::copy_n(datagram.begin() + 1, mac.size(), mac.begin());
        // Every device with that MAC gets the command, so duplicate MACs yield several results.
        for (std::size_t i = 0; i < devices.size(); ++i) {
            if (devices[i].Mac() == mac) {
                response.Commands.push_back({i, devices[i].HandleCommand(datagram, now)});
            }
        }
        if (response.Commands.empty()) {
            response.Refusal = "no device has the frame's MAC";
        }
        break;
    }
    default:
        response.Refusal = "not a probe or command frame";
        break;
    }
    return response;
}
