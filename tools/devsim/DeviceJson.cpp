/*
 * Converts simulated devices to and from JSON through one table of key bindings per record type.
 * Each binding pairs a key with a getter that writes the field and a setter that validates and
 * stores it. ApplyDeviceJson walks an object's keys: it handles "reply", the simulator keys and
 * the password keys itself, and hands every other key to the table for the device's record.
 * Afterwards it lets the current network settings follow the configured ones and sets the password
 * flag. DeviceToJson writes every binding of the record plus the device-level keys, and
 * DeviceJsonKeys lists a family's binding keys; each table is built once, on first use.
 */
#include "DeviceJson.h"

#include "JsonValues.h"
#include "protocols/Auth.h"
#include "protocols/Bsc.h"
#include "protocols/Drav2.h"
#include "protocols/Kxgateway.h"
#include "protocols/Zor.h"
#include "support/Func.h"

#include <functional>
#include <limits>
#include <string_view>
#include <type_traits>

namespace {

using nlohmann::json;

// Bit 0 of Flags: password protection, in gateways and routers alike.
constexpr std::uint8_t PasswordFlag = RouterFlagPassword;

// One JSON key bound to one field of record type R: how to write the field as
// JSON and how to set it from JSON (returning what was expected on an error).
template <class R> struct Binding {
    // Matched exactly by ApplyRecordKey and used unchanged as the output key by DeviceToJson.
    std::string Key;
    std::function<json(const R&)> Get;
    // Returns empty on success; otherwise it returns a description of the expected value, which
    // ApplyRecordKey wraps into a message naming the key.
    std::function<std::string(R&, const json&)> Set;
};

// The member pointers may belong to a base C of R. The value is read as a 32-bit number, and
// ReadNumber gets T's maximum as its limit.
template <class R, class C, class T>
Binding<R> Number(std::string key, T (C::*get)() const, void (C::*set)(T)) {
    static_assert(std::is_base_of_v<C, R>);
    return {std::move(key), [get](const R& r) -> json { return (r.*get)(); },
            [set](R& r, const json& value) {
                std::uint32_t number = 0;
                std::string error = ReadNumber(value, std::numeric_limits<T>::max(), number);
                // The field is written only when reading succeeded, so a refused value leaves the
                // record unchanged.
                if (error.empty()) {
                    (r.*set)(static_cast<T>(number));
                }
                return error;
            }};
}

template <class R, class C>
Binding<R> Address(std::string key, std::uint32_t (C::*get)() const,
                   void (C::*set)(std::uint32_t)) {
    static_assert(std::is_base_of_v<C, R>);
    return {std::move(key), [get](const R& r) { return AddressJson((r.*get)()); },
            [set](R& r, const json& value) {
                std::uint32_t address = 0;
                std::string error = ReadAddress(value, address);
                if (error.empty()) {
                    (r.*set)(address);
                }
                return error;
            }};
}

// A NUL-terminated text field of size bytes: at most size - 1 characters.
template <class R, class C>
Binding<R> Text(std::string key, std::string (C::*get)() const, void (C::*set)(std::string_view),
                RecordField field) {
    static_assert(std::is_base_of_v<C, R>);
    return {std::move(key), [get](const R& r) { return AnsiJson((r.*get)()); },
            [set, field](R& r, const json& value) {
                std::string text;
                // The limit comes from the layout's field size, so JSON and record stay in step: a
                // 32-byte field takes at most 31 characters.
                std::string error = ReadAnsiText(value, field.Size - 1, text);
                if (error.empty()) {
                    (r.*set)(text);
                }
                return error;
            }};
}

// Shared by gateways and both router kinds, whose records all have Mac and SetMac.
template <class R> Binding<R> MacField() {
    return {"mac", [](const R& r) -> json { return MacText(r.Mac()); },
            [](R& r, const json& value) {
                MacAddress mac{};
                std::string error = ReadMac(value, mac);
                if (error.empty()) {
                    r.SetMac(mac);
                }
                return error;
            }};
}

std::vector<Binding<GatewayInfo>> MakeGatewayBindings() {
    using G = GatewayInfo;
    namespace L = GatewayLayout;
    // Table order is the order DeviceJsonKeys reports. ApplyDeviceJson handles "passwordText"
    // before the tables, so that entry's setter is not reached from there; the entry still serves
    // output and key listing.
    return {
        Text<G>("name", &G::Name, &G::SetName, L::Name),
        MacField<G>(),
        Address<G>("ipAddress", &G::IpAddress, &G::SetIpAddress),
        Address<G>("subnetMask", &G::SubnetMask, &G::SetSubnetMask),
        Address<G>("gateway", &G::Gateway, &G::SetGateway),
        Number<G>("dhcp", &G::Dhcp, &G::SetDhcp),
        Address<G>("allowedIp", &G::AllowedIp, &G::SetAllowedIp),
        Address<G>("allowedMask", &G::AllowedMask, &G::SetAllowedMask),
        Number<G>("serialNumber", &G::SerialNumber, &G::SetSerialNumber),
        Text<G>("productionDate", &G::ProductionDate, &G::SetProductionDate, L::ProductionDate),
        Number<G>("mode", &G::Mode, &G::SetMode),
        Number<G>("baudRate", &G::BaudRate, &G::SetBaudRate),
        Number<G>("parity", &G::Parity, &G::SetParity),
        Number<G>("stopBits", &G::StopBits, &G::SetStopBits),
        Number<G>("modbusTimeout", &G::ModbusTimeout, &G::SetModbusTimeout),
        Number<G>("terminator", &G::Terminator, &G::SetTerminator),
        Text<G>("passwordText", &G::Password, &G::SetPassword, L::Password),
        Address<G>("currentIp", &G::CurrentIp, &G::SetCurrentIp),
        Address<G>("currentMask", &G::CurrentMask, &G::SetCurrentMask),
        Address<G>("currentGateway", &G::CurrentGateway, &G::SetCurrentGateway),
        Number<G>("versionMinor", &G::VersionMinor, &G::SetVersionMinor),
        Number<G>("versionMajor", &G::VersionMajor, &G::SetVersionMajor),
        Number<G>("flags", &G::Flags, &G::SetFlags),
    };
}

template <class R> std::vector<Binding<R>> MakeRouterBindings() {
    namespace L = RouterLayout;
    std::vector<Binding<R>> bindings = {
        {"magic", [](const R& r) -> json { return AnsiJson(r.Magic()); },
         [](R& r, const json& value) {
             std::string text;
             // Unlike Text, the magic may take the whole field size, with no byte kept for a NUL.
             std::string error = ReadAnsiText(value, L::Magic.Size, text);
             if (error.empty()) {
                 r.SetMagic(text);
             }
             return error;
         }},
        MacField<R>(),
        Text<R>("name", &R::Name, &R::SetName, L::Name),
        Address<R>("ipAddress", &R::IpAddress, &R::SetIpAddress),
        Address<R>("subnetMask", &R::SubnetMask, &R::SetSubnetMask),
        Address<R>("gateway", &R::Gateway, &R::SetGateway),
        Address<R>("dnsServer", &R::DnsServer, &R::SetDnsServer),
        Address<R>("allowedIp", &R::AllowedIp, &R::SetAllowedIp),
        Address<R>("allowedMask", &R::AllowedMask, &R::SetAllowedMask),
        Number<R>("serialNumber", &R::SerialNumber, &R::SetSerialNumber),
        Text<R>("productionDate", &R::ProductionDate, &R::SetProductionDate, L::ProductionDate),
        Address<R>("currentIp", &R::CurrentIp, &R::SetCurrentIp),
        Address<R>("currentMask", &R::CurrentMask, &R::SetCurrentMask),
        Address<R>("currentGateway", &R::CurrentGateway, &R::SetCurrentGateway),
        Number<R>("dhcp", &R::Dhcp, &R::SetDhcp),
        Number<R>("versionMinor", &R::VersionMinor, &R::SetVersionMinor),
        Number<R>("versionMajor", &R::VersionMajor, &R::SetVersionMajor),
        Number<R>("flags", &R::Flags, &R::SetFlags),
        Number<R>("bipNet", &R::BipNet, &R::SetBipNet),
        Number<R>("bipPort", &R::BipPort, &R::SetBipPort),
        Number<R>("ethNet", &R::EthNet, &R::SetEthNet),
        Number<R>("mstpNet", &R::MstpNet, &R::SetMstpNet),
        Number<R>("mstpMac", &R::MstpMac, &R::SetMstpMac),
        Number<R>("mstpMaxMaster", &R::MstpMaxMaster, &R::SetMstpMaxMaster),
        Number<R>("mstpMaxInfoFrames", &R::MstpMaxInfoFrames, &R::SetMstpMaxInfoFrames),
        Number<R>("commandStatus", &R::CommandStatus, &R::SetCommandStatus),
        Text<R>("location", &R::Location, &R::SetLocation, L::Location),
        {"deviceToken", [](const R& r) { return TokenJson(r.DeviceToken()); },
         [](R& r, const json& value) {
             // ReadToken fills a zeroed token, and the record takes it only when reading
             // succeeded.
             RouterToken token{};
             std::string error = ReadToken(value, token);
             if (error.empty()) {
                 r.SetDeviceToken(token);
             }
             return error;
         }},
    };
    // Router SC keys follow the shared ones, so its listing starts the same way a plain router's
    // does.
    if constexpr (std::is_same_v<R, RouterScInfo>) {
        bindings.push_back(Number<R>("bipv6Net", &R::Bipv6Net, &R::SetBipv6Net));
        bindings.push_back(Number<R>("bipv6Port", &R::Bipv6Port, &R::SetBipv6Port));
        bindings.push_back(Number<R>("bscNet", &R::BscNet, &R::SetBscNet));
        bindings.push_back(Number<R>("bscPort", &R::BscPort, &R::SetBscPort));
        bindings.push_back(Number<R>("scFlags", &R::ScFlags, &R::SetScFlags));
    }
    return bindings;
}

Binding<DRAV2_INFO> IoText(std::string key, std::string DRAV2_INFO::*member) {
    return {std::move(key), [member](const DRAV2_INFO& r) { return AnsiJson(r.*member); },
            [member](DRAV2_INFO& r, const json& value) {
                // The member itself is the output, and Drav2MaxField is the limit for each text.
                return ReadAnsiText(value, Drav2MaxField, r.*member);
            }};
}

std::vector<Binding<DRAV2_INFO>> MakeIoModuleBindings() {
    using D = DRAV2_INFO;
    return {
        IoText("magic", &D::Magic),
        IoText("extra", &D::Extra),
        IoText("deviceKind", &D::DeviceKind),
        IoText("version", &D::Version),
        IoText("serialNumber", &D::SerialNumber),
        {"mac", [](const D& r) -> json { return MacText(r.Mac); },
         [](D& r, const json& value) { return ReadMac(value, r.Mac); }},
        IoText("name", &D::Name),
        IoText("location", &D::Location),
    };
}

// Each record type gets its own function-local static table, built on the first call. C++
// initializes such statics once even with concurrent callers, so the returned reference stays
// valid. RouterInfo and RouterScInfo both take the last branch as separate instantiations with
// separate tables.
template <class R> const std::vector<Binding<R>>& Bindings() {
    if constexpr (std::is_same_v<R, GatewayInfo>) {
        static const auto bindings = MakeGatewayBindings();
        return bindings;
    } else if constexpr (std::is_same_v<R, DRAV2_INFO>) {
        static const auto bindings = MakeIoModuleBindings();
        return bindings;
    } else {
        static const auto bindings = MakeRouterBindings<R>();
        return bindings;
    }
}

// Keys that every device takes besides its record's.
bool IsSimulatorKey(const std::string& key) {
    // "reply" is read earlier in ApplyDeviceJson and the other two are skipped, so the
    // device-level keys DeviceToJson writes are accepted back on input.
    return key == "family" || key == "reply" || key == "simulator";
}

bool TakesPassword(DeviceTypeCode family) {
    // I/O modules get "unknown key" for either password key.
    return family == dtGateway || family == dtRouter || family == dtRouterSC;
}

std::string Problem(const std::string& key, const std::string& expected) {
    return "\"" + key + "\": expected " + expected;
}

// The PasswordText of a plain password given in JSON.
std::string ReadPassword(const json& value, std::string& passwordText) {
    const char* expected = "a password of at most 52 bytes in UTF-8";
    if (!value.is_string()) {
        return expected;
    }
    std::string encoded = EncodePassword(Utf8ToWide(value.get<std::string>()));
    // The encoded text must be non-empty and leave room for the field's NUL. Routers are held to
    // the same gateway limit.
    if (encoded.empty() || encoded.size() >= GatewayLayout::Password.Size) {
        return expected;
    }
    passwordText = std::move(encoded);
    return "";
}

template <class R>
std::string ApplyRecordKey(R& record, const std::string& key, const json& value) {
    // Linear search in table order; the first binding with a matching key wins.
    for (const Binding<R>& binding : Bindings<R>()) {
        if (binding.Key == key) {
            const std::string expected = binding.Set(record, value);
            return expected.empty() ? "" : Problem(key, expected);
        }
    }
    return "unknown key \"" + key + "\"";
}

// The current network settings follow the configured ones unless given.
template <class R> void FollowConfigured(R& record, const json& object) {
    if (object.contains("ipAddress") && !object.contains("currentIp")) {
        record.SetCurrentIp(record.IpAddress());
    }
    if (object.contains("subnetMask") && !object.contains("currentMask")) {
        record.SetCurrentMask(record.SubnetMask());
    }
    if (object.contains("gateway") && !object.contains("currentGateway")) {
        record.SetCurrentGateway(record.Gateway());
    }
}

// Handles "password", "passwordText" and what follows from them; false when the
// key is not about the password.
bool ApplyPasswordKey(SimDevice& device, const std::string& key, const json& value,
                      std::string& error) {
    if (key != "password" && key != "passwordText") {
        return false;
    }
    // Tested only after the key is known to be a password key, so every other key still reaches
    // the record tables.
    if (!TakesPassword(device.Family())) {
        error = "unknown key \"" + key + "\"";
        return true;
    }
    std::string passwordText;
    if (key == "password") {
        error = ReadPassword(value, passwordText);
    } else {
        // "passwordText" is taken as already-encoded text, stored as given up to the field size
        // minus its NUL.
        error = ReadAnsiText(value, GatewayLayout::Password.Size - 1, passwordText);
    }
    if (!error.empty()) {
        error = Problem(key, error);
        return true;
    }
    // Gateways hold the password in their record; both router kinds keep it on the SimDevice.
    if (auto* gateway = std::get_if<GatewayInfo>(&device.Info())) {
        gateway->SetPassword(passwordText);
    } else {
        device.SetRouterPasswordText(passwordText);
    }
    return true;
}

void SetPasswordFlag(SimDevice& device) {
    std::visit(
        [](auto& info) {
            // The I/O module record has no Flags, so it is left alone.
            if constexpr (!std::is_same_v<std::decay_t<decltype(info)>, DRAV2_INFO>) {
                info.SetFlags(static_cast<std::uint8_t>(info.Flags() | PasswordFlag));
            }
        },
        device.Info());
}

} // namespace

std::string ApplyDeviceJson(const nlohmann::json& object, SimDevice& device) {
    // Keys are applied in the object's iteration order, and the first error returns at once,
    // leaving the device partly changed; AddDevice then discards it.
    if (!object.is_object()) {
        return "a device must be a JSON object";
    }
    // Checked before the loop, so neither key is applied when both are present.
    if (object.contains("password") && object.contains("passwordText")) {
        return "give \"password\" or \"passwordText\", not both";
    }
    for (const auto& [key, value] : object.items()) {
        if (key == "reply") {
            // Comparing a non-string JSON value with a string gives false, so such a value reaches
            // the error below.
            if (value == "unicast" || value == "broadcast") {
                device.SetReply(value == "unicast" ? ReplyMode::Unicast : ReplyMode::Broadcast);
                continue;
            }
            return Problem(key, "\"unicast\" or \"broadcast\"");
        }
        if (IsSimulatorKey(key)) {
            continue;
        }
        std::string error;
        if (ApplyPasswordKey(device, key, value, error)) {
            if (!error.empty()) {
                return error;
            }
            continue;
        }
        // Named captures: clang before 16 cannot capture a structured binding.
        error = std::visit([&recordKey = key, &recordValue = value](
                               auto& info) { return ApplyRecordKey(info, recordKey, recordValue); },
                           device.Info());
        if (!error.empty()) {
            return error;
        }
    }
    // Runs after every key is applied, so a given "currentIp" is kept whether it comes before or
    // after "ipAddress".
    std::visit(
        [&](auto& info) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(info)>, DRAV2_INFO>) {
                FollowConfigured(info, object);
            }
        },
        device.Info());
    // Only a non-empty "password" sets the flag; "passwordText" never does, and an explicit
    // "flags" key always wins. With default flags, {"password": "abc"} ends with the password bit
    // set.
    const bool passwordGiven = object.contains("password") && object["password"] != "";
    if (passwordGiven && !object.contains("flags")) {
        SetPasswordFlag(device);
    }
    return "";
}

// The device-level keys come first and the record's bindings add the rest. Gateways get
// "passwordText" from their table, and routers get it from the SimDevice below.
nlohmann::json DeviceToJson(const SimDevice& device) {
    json object;
    object["family"] = FamilyName(device.Family());
    object["reply"] = device.Reply() == ReplyMode::Unicast ? "unicast" : "broadcast";
    std::visit(
        [&](const auto& info) {
            using R = std::decay_t<decltype(info)>;
            for (const Binding<R>& binding : Bindings<R>()) {
                object[binding.Key] = binding.Get(info);
            }
        },
        device.Info());
    if (device.Family() == dtRouter || device.Family() == dtRouterSC) {
        object["passwordText"] = AnsiJson(device.RouterPasswordText());
    }
    // "restarting" is true while a restart end time is set; ApplyDeviceJson skips this whole
    // object on input.
    object["simulator"] = {{"restarting", device.RestartEnd().has_value()},
                           {"proofRefusedPending", device.ProofRefusedPending()}};
    return object;
}

// Lists only binding keys, so "family", "reply", "password" and "simulator" are absent, and
// "passwordText" appears only for gateways. Any other family value lists the I/O module keys,
// matching MakeDefaultDevice, which builds an I/O module for it.
std::vector<std::string> DeviceJsonKeys(DeviceTypeCode family) {
    std::vector<std::string> keys;
    const auto collect = [&keys](const auto& bindings) {
        for (const auto& binding : bindings) {
            keys.push_back(binding.Key);
        }
    };
    switch (family) {
    case dtGateway:
        collect(Bindings<GatewayInfo>());
        break;
    case dtRouter:
        collect(Bindings<RouterInfo>());
        break;
    case dtRouterSC:
        collect(Bindings<RouterScInfo>());
        break;
    default:
        collect(Bindings<DRAV2_INFO>());
        break;
    }
    return keys;
}
