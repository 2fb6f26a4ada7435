#pragma once

#include "search/FoundDeviceList.h"

#include <nlohmann/json.hpp>

#include <string>

// How the scanner prints one found device.

// The family's name in the output: gateway, io-module, router or router-sc; empty
// for a blank entry.
std::string FamilyName(std::int32_t deviceType);

// Family, name, IP address, MAC address and the interface that found the device,
// joined by tabs; texts in UTF-8. Control characters of the fields (C0, DEL, C1)
// are written as \t, \n, \r, \xHH or \uHHHH and a backslash as \\, so that the
// line is always one line of five fields.
std::string DeviceLine(const FOUND_DEVICE& entry);

// The same as a JSON object (keys family, name, ip, mac, interface), with every
// field of the device's answer under "record" (addresses dotted, numbers as
// numbers, texts converted from Windows-1252 to UTF-8; a gateway's password text
// only as "********" unless its password is empty) and, for routers,
// "passwordRefused".
nlohmann::ordered_json DeviceJson(const FOUND_DEVICE& entry, bool passwordRefused);
