#pragma once

#include "SimDevice.h"
#include "protocols/DeviceType.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Many default devices of one family, as asked for by --generate.
struct GenerateEntry {
    DeviceTypeCode Family;
    std::size_t Count;
};

// Most devices one simulator holds; their default MACs stay distinct below it.
inline constexpr std::size_t MaxDevices = 1000000;

// Reads "gateway:1000,router:10,io-module:5,router-sc:2" (families as
// FamilyName spells them, counts of at least 1; an empty list gives no
// entries). Returns an error text, empty on success; entries is then filled.
std::string ParseGenerateList(std::string_view list, std::vector<GenerateEntry>& entries);

// What the devices share unless their JSON says otherwise.
struct DeviceCommon {
    ReplyMode Reply = ReplyMode::Unicast;
    SimDevice::Clock::duration RestartTime = std::chrono::milliseconds(2000);
};

// Builds the device list: first the devices of config (a JSON array of device
// objects, or an object whose "devices" holds one; null for none), each the
// default device of its "family" at its position with its keys applied (see
// DeviceJson.h), then the generated defaults. Returns an error text naming the
// device, empty on success; devices is then replaced.
std::string BuildDevices(const nlohmann::json& config, const std::vector<GenerateEntry>& generate,
                         const DeviceCommon& common, std::vector<SimDevice>& devices);

// Reads a JSON file. Returns an error text naming the file, empty on success.
std::string ReadJsonFile(const std::string& path, nlohmann::json& out);
