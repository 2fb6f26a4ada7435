#pragma once

#include "protocols/Bsc.h"
#include "protocols/DeviceType.h"
#include "protocols/Drav2.h"
#include "protocols/FixedRecord.h"
#include "protocols/Kxgateway.h"
#include "protocols/ParameterItems.h"
#include "protocols/Zor.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

// How a simulated device sends its answer to a probe.
enum class ReplyMode {
    Unicast,   // to the probe's source address and port
    Broadcast, // to 255.255.255.255 at the probe's source port
};

// The two discovery probes.
enum class ProbeKind {
    Gateway,  // "KX-TCPGateway": gateways and both router kinds answer
    IoModule, // "DRAV2?": I/O modules answer
};

// What a device did with a command frame that carried its MAC.
struct CommandOutcome {
    bool Accepted = false;
    // Why the frame was refused; empty when accepted.
    std::string Reason;
    // The router's password proof was refused: its next answer reports it.
    bool ProofRefused = false;
    // The command byte, 0 when the frame could not be read that far.
    std::uint8_t Command = 0;
    // The decoded items (also of a frame refused for one of its values).
    std::vector<ParameterItem> Items;
    // The command started a restart.
    bool Restarting = false;
};

// One simulated device: its answer record, kept as the device would report it,
// and the behaviour around it: commands change the record, a network change
// restarts the device (silent for a while, then the configured address is the
// current one), a refused router password proof shows in the next answer.
// Time is passed in, so the behaviour does not depend on the clock.
class SimDevice {
public:
    using Clock = std::chrono::steady_clock;
    using Record = std::variant<GatewayInfo, DRAV2_INFO, RouterInfo, RouterScInfo>;

    explicit SimDevice(Record record);

    DeviceTypeCode Family() const;
    MacAddress Mac() const;
    const Record& Info() const { return record_; }
    Record& Info() { return record_; }

    // The PasswordText a router checks its commands against (routers never
    // report it); the gateway keeps its own in its record.
    const std::string& RouterPasswordText() const { return routerPasswordText_; }
    void SetRouterPasswordText(std::string passwordText);

    ReplyMode Reply() const { return reply_; }
    void SetReply(ReplyMode reply) { reply_ = reply; }

    // How long a restart keeps the device silent.
    Clock::duration RestartTime() const { return restartTime_; }
    void SetRestartTime(Clock::duration restartTime) { restartTime_ = restartTime; }

    // The answer datagram to a probe: the record's bytes (the I/O module's text).
    // Nothing when the family does not answer this probe, when the device is
    // restarting at now, or when an I/O module's texts cannot form an answer.
    // A router's answer after a refused password proof carries CommandStatus 1,
    // once.
    std::optional<std::vector<std::uint8_t>> Answer(ProbeKind probe, Clock::time_point now);

    // Reads and applies a command frame. The frame is refused, with the reason,
    // when the device is restarting, when the family takes no commands, when it
    // is malformed, addressed to another MAC, carries a value the device cannot
    // take, or (router) fails the password proof; a refused frame changes
    // nothing but the pending command status. A gateway 'N' frame and a router
    // frame that changes the network settings start a restart.
    CommandOutcome HandleCommand(std::span<const std::uint8_t> frame, Clock::time_point now);

    // Ends a restart that is due at now: the current address, mask and gateway
    // take the configured values, unless DHCP is on (no DHCP server here, so the
    // device keeps what it had). Returns true when a restart ended.
    bool Settle(Clock::time_point now);
    // When the restart in progress ends; nothing when the device is not restarting.
    std::optional<Clock::time_point> RestartEnd() const { return restartEnd_; }
    // A refused password proof waits to be reported by the next answer.
    bool ProofRefusedPending() const { return proofRefused_; }

private:
    CommandOutcome HandleGateway(std::span<const std::uint8_t> frame, Clock::time_point now);
    CommandOutcome HandleRouter(std::span<const std::uint8_t> frame, Clock::time_point now);
    void StartRestart(Clock::time_point now);

    Record record_;
    std::string routerPasswordText_;
    ReplyMode reply_ = ReplyMode::Unicast;
    Clock::duration restartTime_ = std::chrono::milliseconds(2000);
    std::optional<Clock::time_point> restartEnd_;
    bool proofRefused_ = false;
};

// The family's name as the configuration and the logs spell it: "gateway",
// "io-module", "router", "router-sc"; "none" for anything else.
const char* FamilyName(DeviceTypeCode family);
// The family of a name given by FamilyName; nothing for any other text.
std::optional<DeviceTypeCode> FamilyFromName(std::string_view name);
