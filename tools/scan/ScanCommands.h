#pragma once

#include "ScanOptions.h"
#include "search/FoundDeviceList.h"

#include <cstdint>
#include <iosfwd>

// The commands of --set-gateway and --set-router, carried out on the devices a search
// found, by the rules of the window's configuration pages.

// Queues the asked changes to the devices' search threads. A gateway protected by a
// password takes them only with the right --password (the window asks for it first);
// a router is sealed with --password when it needs one. Problems go to err. False when
// a device was not found, is protected by another password, takes no commands (a
// ZOR-RTR/SC) or a change could not be sent.
bool SendChanges(FOUND_DEVICE_LIST& devices, const TScanOptions& options, std::ostream& err);

// The first entry of that family whose answer carries mac; null when none.
FOUND_DEVICE* FindDevice(const FOUND_DEVICE_LIST& devices, std::int32_t deviceType,
                         const MacAddress& mac);
