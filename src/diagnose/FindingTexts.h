/*
 * Holds each finding message as a language key paired with its English text. Each constant shares
 * its name with a key in FindingKeys and is filled by FillPlaceholders. Placeholder numbers must
 * therefore follow the order in which each check pushes its parameters. For example,
 * AddressConflict takes the joined device labels as %1 and the shared address as %2.
 */
#pragma once

// The English texts of the findings, each with its language key: the window translates
// them, the scanner prints them as they stand. Placeholders %1 to %9 take the finding's
// parameters in order.

struct TFindingText {
    // Language key; the values run from 140 to 152 and each is used once.
    int Key;
    const char* English;
};

namespace FindingTexts {
inline constexpr TFindingText AddressConflict{
    140, "Address conflict: %1 are on the same IP address %2. Give each device an address "
         "of its own on its Network page."};
inline constexpr TFindingText ForeignSubnet{
    141, "%1 is in subnet %2, not in the subnet %3 of the interface %4 that found it: this PC "
         "cannot reach it by TCP or its web page. Move it into %3 on its Network page."};
inline constexpr TFindingText GatewayOutsideSubnet{
    142, "%1 has the default gateway %2 outside its own subnet %3, so it cannot answer other "
         "networks. Set a gateway inside %3 on its Network page."};
inline constexpr TFindingText GatewayMissing{
    143, "%1 has DHCP off and the default gateway 0.0.0.0, so it cannot answer other "
         "networks. Set the gateway on its Network page."};
inline constexpr TFindingText FoundTwice{
    144, "%1 answered through two network adapters (%2 and %3): two adapters of this PC are "
         "on one network, or the network has a bridged loop. Unplug one adapter or break the "
         "loop."};
inline constexpr TFindingText BacnetNetInvalid{
    145, "%1 uses the network number %2 on its %3 port, outside 1 to 65534. Set a valid "
         "number on that port's page."};
inline constexpr TFindingText BacnetNetTwoPorts{
    146, "%1 uses the network number %2 on two ports (%3). Give each port a number of its "
         "own."};
inline constexpr TFindingText MstpNetShared{
    147, "%1 use the same MS/TP network number %2. That is right only when they sit on one "
         "MS/TP bus; otherwise give each bus a number of its own."};
// %3 is the sorted, joined set of LAN port names on the other side, such as "B/IP, Ethernet".
inline constexpr TFindingText MstpNetClash{
    148, "The network number %1 is the MS/TP network of %2 and the %3 network of %4. Give "
         "each network a number of its own."};
inline constexpr TFindingText BipNetSplit{
    149, "%1 are in one IP subnet with the same B/IP UDP port %2 but different B/IP network "
         "numbers (%3): one BACnet/IP network has one number. Set the same number on each "
         "B/IP page."};
inline constexpr TFindingText MstpMacRange{
    150, "%1 has the MS/TP MAC address %2; a master must have 0 to 127. Set it on the MS/TP "
         "page."};
inline constexpr TFindingText MstpMaxMasterLow{
    151, "%1 has Max master %2, below its own MS/TP MAC address %3: masters set like it "
         "never pass the token to it. Set Max master to %3 or more on the MS/TP page."};
// %1 and %2 come from the I/O module record, and %3 and %4 are labels built from two answers with
// different MAC addresses.
inline constexpr TFindingText HiddenDuplicate{
    152, "Two I/O modules of kind %1 share the serial number %2: %3 and %4. The list shows "
         "them as one device and never the second. Give one of them its own serial number."};
} // namespace FindingTexts
