#include "config/GatewayAccess.h"

#include "protocols/Auth.h"

#include <cstdint>
#include <string_view>

namespace {

// Flags bit 0 of a gateway: set while the password jumper is off.
constexpr std::uint8_t GatewayJumperOff = 0x01;

// Decoded stored passwords begin with this mark, which is not part of the password.
constexpr std::string_view PasswordPrefix = "1:";

std::string WithoutPrefix(const std::string& decoded) {
    return decoded.size() >= PasswordPrefix.size() ? decoded.substr(PasswordPrefix.size())
                                                   : decoded;
}

} // namespace

bool GatewayJumperOn(const GatewayInfo& record) {
    return (record.Flags() & GatewayJumperOff) == 0;
}

GATEWAY_ACCESS UnlockGateway(FOUND_DEVICE& device,
                             const std::function<std::optional<std::string>()>& askPassword) {
    const std::string stored = device.GatewayInfo.Password();
    GATEWAY_ACCESS access;
    if (GatewayJumperOn(device.GatewayInfo)) {
        device.Authorized = 1;
    }
    if (device.Authorized == 0) {
        const std::string decoded = DecodePassword(stored);
        if (decoded.empty()) {
            return access;
        }
        if (decoded != PasswordPrefix) {
            const std::optional<std::string> typed = askPassword();
            if (typed != stored) {
                access.WrongPassword = typed.has_value();
                return access;
            }
        }
        device.Authorized = 1;
    }
    // Shown every time, not only when the gateway is unlocked: empty password edits
    // on a later visit would offer to clear the gateway's password by mistake.
    if (!stored.empty()) {
        access.Password = WithoutPrefix(DecodePassword(stored));
    }
    access.Granted = true;
    return access;
}
