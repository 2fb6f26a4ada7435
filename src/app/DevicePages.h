#pragma once

#include "search/FoundDeviceList.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// The rules behind the device detail pages that do not depend on any widget.

// The item of the baud-rate list ("300" ... "115200") that shows rate: the number of
// the thresholds 600, 1200, ..., 115200 that rate reaches, so a rate between two list
// values shows the lower one, below 600 shows "300", above 115200 shows "115200".
int BaudRateIndex(std::uint32_t rate);

// A serial number as at least eight decimal digits, zero-filled ("00001234"); larger
// numbers keep all their digits. The field is unsigned: read as signed, serial
// numbers from 2^31 on would show with a minus sign.
std::string SerialNumberText(std::uint32_t serialNumber);

// A firmware version as "major.minor" in decimal without leading zeros ("2.5").
std::string VersionText(std::uint8_t major, std::uint8_t minor);

// The address the device currently uses, from its record of its family; none for a
// device of no known family.
std::optional<std::uint32_t> DeviceCurrentAddress(const FOUND_DEVICE& device);

// The device's web page at address: "http://a.b.c.d/". The Windows shell also took
// "http:\a.b.c.d", which is no URL for the desktop's browser here.
std::string DeviceWebUrl(std::uint32_t address);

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

// True when now holds the same answer record of its family as shown, the copy of the
// device the pages were filled from, so that redrawing the pages would change nothing
// but throw away what the user has typed. Router records are compared without the
// command status and the command token, which the pages do not show. False for I/O
// modules and other families.
bool SameShownRecord(const FOUND_DEVICE& shown, const FOUND_DEVICE& now);
