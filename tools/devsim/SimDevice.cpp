/*
 * Simulates one discovered device whose answer record is a variant of gateway, I/O module, router
 * or router/SC record. Answer and HandleCommand both call Settle first, so a restart that is due
 * ends before anything else happens; while a restart is pending, answers are withheld and commands
 * refused. Gateway frames are decoded by DecodeGatewayCommand, router frames are opened with a
 * password text by OpenRouterCommand, and both handlers check every item before applying any, so a
 * frame with one bad value leaves the record untouched. A router's refused password proof sets a
 * flag that the next router answer consumes, stamping CommandStatus 1 on a copy of the record.
 */
#include "SimDevice.h"

#include "protocols/Auth.h"
#include "protocols/ByteOrder.h"
#include "protocols/GatewayValues.h"
#include "protocols/KxgatewayDecoder.h"
#include "protocols/ZorOpener.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <type_traits>
#include <utility>

namespace {

// The PasswordText of a router that needs no password: that of the empty one.
const std::string& EmptyPasswordText() {
    // Built once, on first use, and reused for every router whose flags say it needs no password.
    static const std::string text = EncodePassword(u"");
    return text;
}

// Reads from the start of the item's value in little-endian order; value bytes beyond the width
// read are ignored, as in ValueU16 and ValueU32 below.
std::uint8_t ValueU8(const ParameterItem& item) {
    return LeReader(item.Value).U8();
}
std::uint16_t ValueU16(const ParameterItem& item) {
    return LeReader(item.Value).U16();
}
std::uint32_t ValueU32(const ParameterItem& item) {
    return LeReader(item.Value).U32();
}

// A fixed-size text item: its bytes up to the first NUL.
std::string ValueText(const ParameterItem& item) {
    // Without a NUL the whole value becomes the text; a value "AB\0\0" gives "AB".
    const auto end = std::find(item.Value.begin(), item.Value.end(), std::uint8_t{0});
    return std::string(item.Value.begin(), end);
}

// A length-prefixed item: the n bytes after the length byte.
std::string ValuePrefixed(const ParameterItem& item) {
    LeReader reader(item.Value);
    // The first byte gives the length, so a value {3,'a','b','c',0} gives "abc" and the trailing
    // byte is ignored.
    const std::uint8_t count = reader.U8();
    const auto bytes = reader.Bytes(count);
    return std::string(bytes.begin(), bytes.end());
}

// A fixed-size text item whose text ends within its field, so that it fits the
// record's field with its NUL.
bool EndsInField(const ParameterItem& item) {
    // A value with no NUL byte fills its whole field, and GatewayValueValid and RouterValueValid
    // refuse such a name.
    return std::find(item.Value.begin(), item.Value.end(), std::uint8_t{0}) != item.Value.end();
}

bool IsFlag(std::uint8_t value) {
    // Flag items take only 0 or 1; a value of 2 is refused.
    return value <= 1;
}

// Values a gateway cannot take: they would make its next answer fail the
// program's acceptance test, or (name) overflow its field.
bool GatewayValueValid(const ParameterItem& item) {
    // Codes not listed here, such as addresses, masks and the password, are accepted whatever
    // their value.
    switch (item.Code) {
    case gpName:
        return EndsInField(item);
    case gpDhcp:
    case gpMode:
    case gpTerminator:
        return IsFlag(ValueU8(item));
    case gpBaudRate:
        // The baud rate must equal one of GatewayBaudRates exactly; no rounding to the nearest
        // rate.
        return std::ranges::find(GatewayBaudRates, ValueU32(item)) != GatewayBaudRates.end();
    case gpParity:
        // The parity value indexes GatewayParityTexts, so it must be below that table's size.
        return ValueU8(item) < GatewayParityTexts.size();
    case gpStopBits:
        // Both stop-bit and timeout limits are inclusive.
        return ValueU8(item) >= GatewayMinStopBits && ValueU8(item) <= GatewayMaxStopBits;
    case gpModbusTimeout:
        return ValueU16(item) >= GatewayMinTimeout && ValueU16(item) <= GatewayMaxTimeout;
    default:
        return true;
    }
}

// Writes one already-validated item into the gateway record; an unknown code changes nothing.
void ApplyGatewayItem(GatewayInfo& info, const ParameterItem& item) {
    switch (item.Code) {
    case gpName:
        info.SetName(ValueText(item));
        break;
    case gpIpAddress:
        info.SetIpAddress(ValueU32(item));
        break;
    case gpSubnetMask:
        info.SetSubnetMask(ValueU32(item));
        break;
    case gpGateway:
        info.SetGateway(ValueU32(item));
        break;
    case gpDhcp:
        info.SetDhcp(ValueU8(item));
        break;
    case gpAllowedIp:
        info.SetAllowedIp(ValueU32(item));
        break;
    case gpAllowedMask:
        info.SetAllowedMask(ValueU32(item));
        break;
    case gpMode:
        info.SetMode(ValueU8(item));
        break;
    case gpBaudRate:
        info.SetBaudRate(ValueU32(item));
        break;
    case gpParity:
        info.SetParity(ValueU8(item));
        break;
    case gpStopBits:
        info.SetStopBits(ValueU8(item));
        break;
    case gpModbusTimeout:
        info.SetModbusTimeout(ValueU16(item));
        break;
    case gpTerminator:
        info.SetTerminator(ValueU8(item));
        break;
    case gpPassword:
        info.SetPassword(ValuePrefixed(item));
        break;
    default:
        break;
    }
}

// Only the name and the flag items are checked for a router; every other value is taken as it
// comes.
bool RouterValueValid(const ParameterItem& item) {
    switch (item.Code) {
    case rpName:
        return EndsInField(item);
    case rpDhcp:
    case rpBipOutOfService:
    case rpEthOutOfService:
        return IsFlag(ValueU8(item));
    default:
        return true;
    }
}

// Items after which a router restarts to take its new network settings.
bool ChangesRouterNetwork(std::uint8_t code) {
    // A rename also triggers a restart, as do the addressing items and DHCP.
    return code == rpName || code == rpIpAddress || code == rpSubnetMask || code == rpGateway ||
           code == rpDnsServer || code == rpDhcp;
}

void SetFlagBit(RouterInfo& info, std::uint8_t bit, bool on) {
    // The cast is needed because the bit operators widen to int; flags 0x05 with bit 0x04 turned
    // off give 0x01.
    info.SetFlags(static_cast<std::uint8_t>(on ? info.Flags() | bit : info.Flags() & ~bit));
}

void ApplyRouterItem(RouterInfo& info, const ParameterItem& item) {
    switch (item.Code) {
    case rpName:
        info.SetName(ValueText(item));
        break;
    case rpIpAddress:
        info.SetIpAddress(ValueU32(item));
        break;
    case rpSubnetMask:
        info.SetSubnetMask(ValueU32(item));
        break;
    case rpGateway:
        info.SetGateway(ValueU32(item));
        break;
    case rpDhcp:
        info.SetDhcp(ValueU8(item));
        break;
    case rpAllowedIp:
        info.SetAllowedIp(ValueU32(item));
        break;
    case rpAllowedMask:
        info.SetAllowedMask(ValueU32(item));
        break;
    case rpDnsServer:
        info.SetDnsServer(ValueU32(item));
        break;
    case rpBipNet:
        info.SetBipNet(ValueU16(item));
        break;
    case rpBipOutOfService:
        // Validation has already limited this value to 0 or 1, so the bit follows it directly.
        SetFlagBit(info, RouterFlagBipOutOfService, ValueU8(item) != 0);
        break;
    case rpBipPort:
        info.SetBipPort(ValueU16(item));
        break;
    case rpMstpNet:
        info.SetMstpNet(ValueU16(item));
        break;
    case rpMstpMac:
        info.SetMstpMac(ValueU8(item));
        break;
    case rpMstpMaxMaster:
        info.SetMstpMaxMaster(ValueU8(item));
        break;
    case rpMstpMaxInfoFrames:
        info.SetMstpMaxInfoFrames(ValueU8(item));
        break;
    case rpEthNet:
        info.SetEthNet(ValueU16(item));
        break;
    case rpEthOutOfService:
        SetFlagBit(info, RouterFlagEthOutOfService, ValueU8(item) != 0);
        break;
    default:
        break;
    }
}

// After a restart the configured network settings are the ones in use.
template <class Info> void TakeConfiguredNetwork(Info& info) {
    // With DHCP on, the current address, mask and gateway stay as they were.
    if (info.Dhcp() != 0) {
        return;
    }
    info.SetCurrentIp(info.IpAddress());
    info.SetCurrentMask(info.SubnetMask());
    info.SetCurrentGateway(info.Gateway());
}

CommandOutcome Refused(std::string reason) {
    // A refusal carries Accepted false, Command 0 and no items, so the log shows nothing decoded.
    CommandOutcome outcome;
    outcome.Reason = std::move(reason);
    return outcome;
}

std::string ValueRefusal(std::uint8_t code) {
    return "value of item " + std::to_string(code) + " out of range";
}

template <std::size_t N> std::vector<std::uint8_t> RecordBytes(const FixedRecord<N>& record) {
    // Copies the fixed record's bytes so the answer does not refer to the device's own storage.
    const auto bytes = record.Bytes();
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// The answer of a router of either kind; the copy carries the refusal, the
// device's own record keeps its CommandStatus.
template <class Info> std::vector<std::uint8_t> RouterAnswer(Info info, bool proofRefused) {
    if (proofRefused) {
        info.SetCommandStatus(1);
    }
    return RecordBytes(info);
}

struct FamilyNameEntry {
    DeviceTypeCode Family;
    std::string_view Name;
};

// One table serves FamilyName and FamilyFromName, so the names read from configuration and written
// to logs always agree.
constexpr std::array<FamilyNameEntry, 4> FamilyNames = {{
    {dtGateway, "gateway"},
    {dtIoModule, "io-module"},
    {dtRouter, "router"},
    {dtRouterSC, "router-sc"},
}};

} // namespace

SimDevice::SimDevice(Record record) : record_(std::move(record)) {}

DeviceTypeCode SimDevice::Family() const {
    // The order must match the alternatives of Record, since the variant's index picks the family;
    // reordering either one mislabels every device.
    constexpr std::array<DeviceTypeCode, 4> families = {dtGateway, dtIoModule, dtRouter,
                                                        dtRouterSC};
    return families[record_.index()];
}

MacAddress SimDevice::Mac() const {
    return std::visit(
        [](const auto& info) -> MacAddress {
            // The I/O module record exposes its MAC as a field; the other records expose it
            // through an accessor.
            if constexpr (std::is_same_v<std::decay_t<decltype(info)>, DRAV2_INFO>) {
                return info.Mac;
            } else {
                return info.Mac();
            }
        },
        record_);
}

void SimDevice::SetRouterPasswordText(std::string passwordText) {
    routerPasswordText_ = std::move(passwordText);
}

std::optional<std::vector<std::uint8_t>> SimDevice::Answer(ProbeKind probe, Clock::time_point now) {
    Settle(now);
    if (restartEnd_) {
        return std::nullopt;
    }
    const DeviceTypeCode family = Family();
    // The I/O module probe reaches only I/O modules; the gateway probe reaches gateways and both
    // router kinds.
    if ((probe == ProbeKind::IoModule) != (family == dtIoModule)) {
        return std::nullopt;
    }
    if (const auto* gateway = std::get_if<GatewayInfo>(&record_)) {
        return RecordBytes(*gateway);
    }
    if (const auto* module = std::get_if<DRAV2_INFO>(&record_)) {
        std::string text;
        // An I/O module whose texts cannot form an answer stays silent rather than sending a
        // partial one.
        if (!BuildDrav2Answer(*module, text)) {
            return std::nullopt;
        }
        return std::vector<std::uint8_t>(text.begin(), text.end());
    }
    // A router reports a refused proof in this one answer only.
    const bool refused = std::exchange(proofRefused_, false);
    if (const auto* router = std::get_if<RouterInfo>(&record_)) {
        return RouterAnswer(*router, refused);
    }
    // RouterScInfo is the one alternative left after the three checks above.
    return RouterAnswer(std::get<RouterScInfo>(record_), refused);
}

CommandOutcome SimDevice::HandleCommand(std::span<const std::uint8_t> frame,
                                        Clock::time_point now) {
    Settle(now);
    if (restartEnd_) {
        return Refused("restarting");
    }
    // I/O modules and routers/SC are refused without decoding, so the outcome carries no command
    // byte or items.
    switch (Family()) {
    case dtGateway:
        return HandleGateway(frame, now);
    case dtRouter:
        return HandleRouter(frame, now);
    case dtRouterSC:
        return Refused("a router/SC takes no commands");
    default:
        return Refused("an I/O module takes no commands");
    }
}

CommandOutcome SimDevice::HandleGateway(std::span<const std::uint8_t> frame,
                                        Clock::time_point now) {
    GatewayCommand command;
    // A malformed frame is refused before any field is copied into the outcome.
    const CommandRefusal refusal = DecodeGatewayCommand(frame.data(), frame.size(), command);
    if (refusal != CommandRefusal::None) {
        return Refused(RefusalText(refusal));
    }
    // Command and items are copied before the MAC and value checks, so the log shows what a
    // refused frame asked for.
    CommandOutcome outcome;
    outcome.Command = command.Command;
    outcome.Items = command.Items;
    if (command.Mac != Mac()) {
        outcome.Reason = "addressed to another MAC";
        return outcome;
    }
    // Every item is checked before any is applied; one bad value refuses the whole frame with that
    // item's code in the reason.
    for (const ParameterItem& item : command.Items) {
        if (!GatewayValueValid(item)) {
            outcome.Reason = ValueRefusal(item.Code);
            return outcome;
        }
    }
    auto& info = std::get<GatewayInfo>(record_);
    for (const ParameterItem& item : command.Items) {
        ApplyGatewayItem(info, item);
    }
    // Only the network-changed command restarts a gateway; other commands apply their items with
    // no silence.
    if (command.Command == cmdNetworkChanged) {
        StartRestart(now);
        outcome.Restarting = true;
    }
    outcome.Accepted = true;
    return outcome;
}

CommandOutcome SimDevice::HandleRouter(std::span<const std::uint8_t> frame, Clock::time_point now) {
    auto& info = std::get<RouterInfo>(record_);
    // The flags choose between the stored password text and the empty one; both outlive this call,
    // so a reference is enough.
    const std::string& passwordText =
        RouterNeedsPassword(info.Flags()) ? routerPasswordText_ : EmptyPasswordText();
    RouterCommand command;
    const CommandRefusal refusal =
        OpenRouterCommand(frame.data(), frame.size(), passwordText, command);
    CommandOutcome outcome;
    // The router's next answer reports the refusal.
    const auto refuseProof = [this, &outcome](const std::string& why) {
        outcome.Reason = "password proof refused: " + why;
        outcome.ProofRefused = true;
        proofRefused_ = true;
        return outcome;
    };
    switch (refusal) {
    case CommandRefusal::None:
        break;
    // With a wrong key the decrypted length and items are noise: any of these
    // is how a wrong password shows before the token can be compared.
    case CommandRefusal::ItemsTooLong:
    case CommandRefusal::UnknownItem:
    case CommandRefusal::TruncatedItem:
        return refuseProof(RefusalText(refusal));
    // Other decoding failures are plain refusals: they neither set ProofRefused nor change the
    // router's next answer.
    default:
        return Refused(RefusalText(refusal));
    }
    outcome.Command = command.Command;
    outcome.Items = command.Items;
    // A frame for another MAC is refused without counting as a failed proof.
    if (command.Mac != info.Mac()) {
        outcome.Reason = "addressed to another MAC";
        return outcome;
    }
    // The token is compared only after the frame decoded cleanly and the MAC matched.
    if (command.DeviceToken != info.DeviceToken()) {
        return refuseProof("device token mismatch");
    }
    for (const ParameterItem& item : command.Items) {
        if (!RouterValueValid(item)) {
            outcome.Reason = ValueRefusal(item.Code);
            return outcome;
        }
    }
    bool networkChanged = false;
    // One network item is enough: items rpBipPort then rpIpAddress apply both and then restart the
    // router.
    for (const ParameterItem& item : command.Items) {
        ApplyRouterItem(info, item);
        networkChanged = networkChanged || ChangesRouterNetwork(item.Code);
    }
    // An accepted command clears a pending refusal, so the next answer carries no CommandStatus 1.
    proofRefused_ = false;
    if (networkChanged) {
        StartRestart(now);
        outcome.Restarting = true;
    }
    outcome.Accepted = true;
    return outcome;
}

void SimDevice::StartRestart(Clock::time_point now) {
    // The restart length is read now; with the default 2000 ms, a command at time t keeps the
    // device silent until t plus 2 s.
    restartEnd_ = now + restartTime_;
}

bool SimDevice::Settle(Clock::time_point now) {
    // At exactly the end time the restart ends, since now is no longer before it.
    if (!restartEnd_ || now < *restartEnd_) {
        return false;
    }
    restartEnd_.reset();
    std::visit(
        [](auto& info) {
            // I/O module records have no configured and current network values to reconcile, so
            // they are skipped.
            if constexpr (!std::is_same_v<std::decay_t<decltype(info)>, DRAV2_INFO>) {
                TakeConfiguredNetwork(info);
            }
        },
        record_);
    return true;
}

const char* FamilyName(DeviceTypeCode family) {
    for (const FamilyNameEntry& entry : FamilyNames) {
        if (entry.Family == family) {
            // The names are string literals, so the returned pointer is NUL-terminated and stays
            // valid.
            return entry.Name.data();
        }
    }
    return "none";
}

std::optional<DeviceTypeCode> FamilyFromName(std::string_view name) {
    for (const FamilyNameEntry& entry : FamilyNames) {
        // The match is exact and case-sensitive; "Router" gives nothing.
        if (entry.Name == name) {
            return entry.Family;
        }
    }
    return std::nullopt;
}
