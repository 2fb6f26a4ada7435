#pragma once

#include "search/FoundDeviceList.h"

#include <functional>
#include <optional>
#include <string>

// Whether a gateway's settings may be seen and changed: the one rule for the window,
// which asks the user, and the scanner, which takes the password of its command line.

// True while the gateway's password jumper is on (Flags bit 0 clear), which lets
// anyone change its settings without its password.
bool GatewayJumperOn(const GatewayInfo& record);

// What a gateway's password pages may show once it is unlocked.
struct GATEWAY_ACCESS {
    // False: the gateway stays locked (the row is to be deselected).
    bool Granted = false;
    // The user typed a password and it was not the gateway's (the user is to be
    // told); false when the prompt was cancelled.
    bool WrongPassword = false;
    // The gateway's current password in UTF-8, without its "1:" prefix.
    std::string Password;
};

// Decides whether the gateway's settings may be shown. With the password jumper on
// (Flags bit 0 clear) the gateway is authorized at once. Otherwise, when it was not
// authorized before in this run: a stored password that does not decode locks it; the
// stored form of the empty password unlocks it without asking; any other password is
// asked for through askPassword (which returns the stored form of what the user typed,
// or nullopt when the user cancelled, which leaves it locked like a wrong password) and
// unlocks it only when that equals the stored form exactly. Sets the device's
// Authorized when it is unlocked. A granted access carries the stored password, also
// on later visits of a gateway unlocked before.
GATEWAY_ACCESS UnlockGateway(FOUND_DEVICE& device,
                             const std::function<std::optional<std::string>()>& askPassword);
