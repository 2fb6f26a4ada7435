#pragma once

#include "config/ConfigResult.h"

#include <string>

struct FOUND_DEVICE;

// The four configuration pages of a gateway. Each Update function compares its
// page, as read from the controls, with the selected device's last answer and
// returns what the click does (ConfigResult): one 'W' frame with an item for
// every changed value, the lines to log, and after a network change the 'N'
// frame and the restart. device may be null (no selection); anything but a
// gateway gives ConfigStop::NoDevice, an unchanged page NothingChanged. When the
// device has no search thread the command is built and logged but not queued.

// Texts of the " Network " page's edits and the state of its DHCP check box.
struct GatewayNetworkPage {
    std::u16string EditName;
    std::u16string EditIP;
    std::u16string EditMask;
    std::u16string EditGateway;
    std::u16string EditAllowIP;
    std::u16string EditAllowMask;
    bool CheckBoxDHCP = false;
};

// Items in the order name, address, mask, gateway, allowed address, allowed
// mask, DHCP. A name the device cannot store as typed (DeviceNameFits) refuses
// the whole click (DeviceNameRefusedKey); so does (WrongIpAddressKey) an address
// edit that is no dotted address (IsDottedQuad), a changed mask that is no
// subnet mask, and an address or gateway that reads as 0.0.0.0. A refused click
// sends and logs nothing, the name included. A change other than the allowed subnet alone also
// queues the 'N' frame and restarts the search.
ConfigResult UpdateGatewayNetwork(const GatewayNetworkPage& page, const FOUND_DEVICE* device);

// The " RS-485 " page: combo item indexes (-1: no selection), the parity
// combo's text for the log, the timeout edit's text and the terminator box.
struct GatewayRs485Page {
    int ComboBoxBaudRate = -1;
    int ComboBoxParity = -1;
    std::u16string ComboBoxParityText;
    int ComboBoxStopBits = -1;
    std::u16string EditTimeout;
    bool CheckBoxTerminator = false;
};

// Items in the order baud rate, parity, stop bits, timeout, terminator. A combo
// without a selection gives no item. A timeout edit that holds no number from
// GatewayMinTimeout to GatewayMaxTimeout refuses the whole click
// (ModbusTimeoutRefusedKey): a value left in the edit must not look saved.
ConfigResult UpdateGatewayRs485(const GatewayRs485Page& page, const FOUND_DEVICE* device);

// The " Mode " page: the radio group's item index (-1: none).
struct GatewayModePage {
    int RadioGroupMode = -1;
};

ConfigResult UpdateGatewayMode(const GatewayModePage& page, const FOUND_DEVICE* device);

// The " Password " page: the new password as typed.
struct GatewayPasswordPage {
    std::u16string EditPassword;
};

// Sends the password's PasswordText when it differs from the stored one. A
// PasswordText of 73 characters or more, or a password that cannot be encoded
// at all, is refused (PasswordTooLongKey) before the device is looked at. The
// log line shows neither the password nor its PasswordText.
ConfigResult UpdateGatewayPassword(const GatewayPasswordPage& page, const FOUND_DEVICE* device);
