#pragma once

#include "SimDevice.h"
#include "protocols/DeviceType.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// A device's settings as JSON: one object per device with the key "family" and
// one key per field of its answer record ("name", "mac", "ipAddress",
// "currentIp", "baudRate", "deviceToken", ...; DeviceJsonKeys lists them),
// addresses and MACs as text, plus the simulator's own keys:
//   "reply"          "unicast" or "broadcast"
//   "password"       plain password (gateways, routers): stored as PasswordText
//   "passwordText"   the stored form itself
//   "simulator"      written by DeviceToJson (restart, pending status); ignored
//                    when read

// Applies the keys of object over the device's current values. Fields whose
// keys are absent keep their values, except that the current address, mask and
// gateway follow the configured ones when only those are given, and the
// password flag (Flags bit 0) is set when a non-empty password is given without
// "flags". Returns an error text naming the key, empty on success; on an error
// the device may be partly changed.
std::string ApplyDeviceJson(const nlohmann::json& object, SimDevice& device);

// The device as a JSON object from which ApplyDeviceJson makes a device with the
// same record, reply mode and password; with the "simulator" status added.
nlohmann::json DeviceToJson(const SimDevice& device);

// The record keys of the family, in record order.
std::vector<std::string> DeviceJsonKeys(DeviceTypeCode family);
