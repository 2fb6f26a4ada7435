#pragma once

#include "config/GatewayAccess.h"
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

// True when now holds the same answer record of its family as shown, the copy of the
// device the pages were filled from, so that redrawing the pages would change nothing
// but throw away what the user has typed. Router records are compared without the
// command status and the command token, which the pages do not show. False for I/O
// modules and other families.
bool SameShownRecord(const FOUND_DEVICE& shown, const FOUND_DEVICE& now);
