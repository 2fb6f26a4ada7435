#pragma once

#include "config/ConfigResult.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct FOUND_DEVICE;

// The four configuration pages of a router. Each Update function compares its
// page, as read from the controls, with the selected router's last answer and
// returns what the click does (ConfigResult): one 152-byte command with an item
// for every changed value, to be sealed with passwordText (SealWith, the
// PasswordText of RouterCommandPassword) when it is carried out, and the lines
// to log; a queued command also marks the router's CommandPending. device may
// be null (no selection); anything but a plain router (a router/SC included)
// gives ConfigStop::NoDevice, an unchanged page NothingChanged. When the device
// has no search thread the command is built and logged but not queued.

// The PasswordText to seal a command to the selected router with, asked for at
// every click when the router needs its password (askRouterPassword returns the
// PasswordText of what the user entered), else that of the empty password
// without asking. nullopt, without asking, when no router is selected: the
// click then does nothing.
std::optional<std::string>
RouterCommandPassword(const FOUND_DEVICE* device,
                      const std::function<std::string()>& askRouterPassword);

// Texts of the "Network" page's edits and the state of its DHCP check box.
struct RouterNetworkPage {
    std::u16string EditName_Zor;
    std::u16string EditIP_Zor;
    std::u16string EditMask_Zor;
    std::u16string EditGateway_Zor;
    std::u16string EditDnsServer;
    std::u16string EditAllowIP_Zor;
    std::u16string EditAllowMask_Zor;
    bool CheckBoxDHCP_Zor = false;
};

// Items in the order name, address, mask, gateway, DNS server, allowed address,
// allowed mask, DHCP. A name the device cannot store as typed (DeviceNameFits)
// refuses the whole click (DeviceNameRefusedKey); so does (WrongIpAddressKey) an
// address edit that is no dotted address (IsDottedQuad), a changed mask that is
// no subnet mask, a changed address of 0.0.0.0, and a gateway of 0.0.0.0 whether
// changed or not. A refused click sends and logs nothing. A queued change other than the allowed
// subnet alone also logs that the router will restart (a closing line, after the sealing) and
// restarts the search.
ConfigResult UpdateRouterNetwork(const RouterNetworkPage& page, const FOUND_DEVICE* device,
                                 std::string_view passwordText);

// The "MS/TP" page's edits. Numbers are sent in the field's width, cut to their
// low 16 (network) or 8 bits (the others).
struct RouterMstpPage {
    std::u16string EditMstpNet_ZOR;
    std::u16string EditMstpMac_ZOR;
    std::u16string EditMstpMaxMaster_ZOR;
    std::u16string EditMaxInfoFrames_ZOR;
};

ConfigResult UpdateRouterMstp(const RouterMstpPage& page, const FOUND_DEVICE* device,
                              std::string_view passwordText);

// The "B/IP" page: an unchecked "Enabled" box puts the port out of service.
struct RouterBipPage {
    bool CheckBoxBipEnabled_ZOR = false;
    std::u16string EditBipNet_ZOR;
    std::u16string EditBipPort_ZOR;
};

ConfigResult UpdateRouterBip(const RouterBipPage& page, const FOUND_DEVICE* device,
                             std::string_view passwordText);

// The "ETHERNET" page: an unchecked "Enabled" box puts the port out of service.
struct RouterEthPage {
    bool CheckBoxEthEnabled_ZOR = false;
    std::u16string EditEthNet_ZOR;
};

ConfigResult UpdateRouterEth(const RouterEthPage& page, const FOUND_DEVICE* device,
                             std::string_view passwordText);
