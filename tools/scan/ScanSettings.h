#pragma once

#include "config/ConfigResult.h"
#include "search/FoundDeviceList.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

// Settings changes given by key (the key names of the scanner's JSON output) turned
// into what the configuration pages' Update buttons send: each page is filled from
// the device's last answer, as the window shows it, the given values are put in,
// and the page's own Update rules build the command.

using TSettingValues = std::map<std::string, std::string>;

// Reads a MAC address written as six hexadecimal pairs joined by ":" (either case).
// False, mac untouched, for anything else.
bool ReadMacText(const std::string& text, MacAddress& mac);

// Empty when every key is a gateway setting with a value of its kind; otherwise a
// message naming the first bad key or value.
std::string CheckGatewaySettings(const TSettingValues& values);
// The same for router settings.
std::string CheckRouterSettings(const TSettingValues& values);

// One Update click per page that values touch, in the order network, RS-485, mode,
// password. The values must have passed CheckGatewaySettings.
std::vector<ConfigResult> GatewayUpdates(const FOUND_DEVICE& device, const TSettingValues& values);
// One Update click per page that values touch, in the order network, MS/TP, B/IP,
// Ethernet, each sealed with passwordText. The values must have passed
// CheckRouterSettings.
std::vector<ConfigResult> RouterUpdates(const FOUND_DEVICE& device, const TSettingValues& values,
                                        std::string_view passwordText);
