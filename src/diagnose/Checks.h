#pragma once

#include "diagnose/Finding.h"
#include "diagnose/Sightings.h"
#include "search/FoundDeviceList.h"
#include "search/LocalInterfaces.h"

#include <vector>

// The checks of the found devices. Each appends its findings, devices in list order;
// each costs a pass over the list and a few lookups per device.

// What every check looks at.
struct TCheckInput {
    const FOUND_DEVICE_LIST& Devices;
    const TAnswerSightings& Sightings;
    const std::vector<TInterfaceNetwork>& Networks;
};

// Network checks (NetworkChecks.cpp).
void CheckAddressConflicts(const TCheckInput& input, std::vector<TFinding>& findings);
void CheckForeignSubnets(const TCheckInput& input, std::vector<TFinding>& findings);
void CheckDefaultGateways(const TCheckInput& input, std::vector<TFinding>& findings);
void CheckFoundTwice(const TCheckInput& input, std::vector<TFinding>& findings);
void CheckHiddenDuplicates(const TCheckInput& input, std::vector<TFinding>& findings);

// BACnet checks of the routers (BacnetChecks.cpp).
void CheckBacnetNetworks(const TCheckInput& input, std::vector<TFinding>& findings);
void CheckMstpSettings(const TCheckInput& input, std::vector<TFinding>& findings);

// Keys of the findings, as scripts see them.
namespace FindingKeys {
inline constexpr const char* AddressConflict = "address-conflict";
inline constexpr const char* ForeignSubnet = "foreign-subnet";
inline constexpr const char* GatewayOutsideSubnet = "gateway-outside-subnet";
inline constexpr const char* GatewayMissing = "gateway-missing";
inline constexpr const char* FoundTwice = "found-twice";
inline constexpr const char* HiddenDuplicate = "hidden-duplicate";
inline constexpr const char* BacnetNetInvalid = "bacnet-net-invalid";
inline constexpr const char* BacnetNetTwoPorts = "bacnet-net-two-ports";
inline constexpr const char* MstpNetShared = "mstp-net-shared";
inline constexpr const char* MstpNetClash = "mstp-net-clash";
inline constexpr const char* BipNetSplit = "bip-net-split";
inline constexpr const char* MstpMacRange = "mstp-mac-range";
inline constexpr const char* MstpMaxMasterLow = "mstp-max-master-low";
// Every key, in the order the checks run.
inline constexpr const char* All[] = {
    AddressConflict, HiddenDuplicate,  ForeignSubnet,     GatewayOutsideSubnet, GatewayMissing,
    FoundTwice,      BacnetNetInvalid, BacnetNetTwoPorts, MstpNetShared,        MstpNetClash,
    BipNetSplit,     MstpMacRange,     MstpMaxMasterLow,
};
} // namespace FindingKeys

// The network adapter through which entry was found first: the system's index, or
// the interface address (above 2^32) where the adapter is unknown; 0 when no answer
// of it was noted.
std::uint64_t FirstAdapter(const TCheckInput& input, const FOUND_DEVICE& entry);

// Joins texts with ", ".
std::string JoinTexts(const std::vector<std::string>& texts);
