#pragma once

#include "search/FoundDeviceList.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// One found device as the scanner prints it and the window exports it.

// The keys of the JSON form that are not the device's columns.
inline constexpr const char* RecordKey = "record";
inline constexpr const char* PasswordRefusedKey = "passwordRefused";

// The family's name in the output: gateway, io-module, router or router-sc; empty
// for a blank entry.
std::string FamilyName(std::int32_t deviceType);

// A device's text as one field of a tab-separated line: control characters, which could
// end the line or the field early (and so forge another device's line) or steer a
// terminal, become \t, \n, \r, \xHH (C0, DEL) or \uHHHH (C1), and a backslash \\.
std::string LineField(const std::string& utf8);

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

// What stays the same about a device while its settings change: its family and MAC
// address, for an I/O module its family, kind and serial number (texts in UTF-8);
// empty for a blank entry.
std::string DeviceIdentity(const FOUND_DEVICE& entry);

// One named value of a device, as text.
struct TDeviceField {
    std::string Name;
    std::string Value;
    bool operator==(const TDeviceField&) const = default;
};

// The device's JSON form flattened, in its order: family, name, ip, mac, interface,
// then every field of the record as "record.KEY". Strings stay as they are, numbers
// and flags are written as in the JSON; passwordRefused, which only the scanner
// knows, is left out.
std::vector<TDeviceField> DeviceFields(const FOUND_DEVICE& entry);

// The names DeviceFields gives for every family together, each once, in the order
// of gateway, I/O module, router and router/SC: the columns of a table of devices.
std::vector<std::string> DeviceFieldNames();
