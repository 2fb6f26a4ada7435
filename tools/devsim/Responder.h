#pragma once

#include "SimDevice.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// What a received datagram is, as the devices see it.
enum class DatagramKind {
    ProbeOfGateways,  // exactly "KX-TCPGateway"
    ProbeOfIoModules, // exactly "DRAV2?"
    Command,          // starts with 'W' or 'N' and holds a MAC: a command frame
    Unknown,
};

// The kind's name in the event log: "gateway-probe", "io-module-probe",
// "command", "unknown".
const char* DatagramKindName(DatagramKind kind);

DatagramKind ClassifyDatagram(std::span<const std::uint8_t> datagram);

// One device's answer to a probe.
struct DeviceAnswer {
    std::size_t Device;
    std::vector<std::uint8_t> Bytes;
};

// One device's handling of a command frame that carried its MAC.
struct DeviceCommand {
    std::size_t Device;
    CommandOutcome Outcome;
};

// Everything the devices do about one datagram.
struct Response {
    DatagramKind Kind = DatagramKind::Unknown;
    // Probe: the devices that answer, in list order.
    std::vector<DeviceAnswer> Answers;
    // Command: every device with the frame's MAC (MACs may repeat in a list).
    std::vector<DeviceCommand> Commands;
    // Why nobody took the datagram: unknown, or a command for a MAC no device
    // has. Empty otherwise.
    std::string Refusal;
};

// Shows the datagram to every device as it would reach them on the wire: a
// probe asks each for its answer, a command frame goes to the devices whose MAC
// it carries at bytes 1 to 6 (each reads it by its own family's rules).
Response Respond(std::vector<SimDevice>& devices, std::span<const std::uint8_t> datagram,
                 SimDevice::Clock::time_point now);
