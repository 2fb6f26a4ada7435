/*
 * Carries out the --set-gateway and --set-router changes on the devices a search found.
 * SendChanges looks up each MAC with FindDevice and gets past a gateway's password or fetches the
 * router's command password. GatewayUpdates or RouterUpdates then turn the values into one result
 * per page, and CarryOut handles each result. A failure is reported to err and remembered, but the
 * remaining changes and pages are still tried.
 */
#include "ScanCommands.h"

#include "ScanOutput.h"
#include "ScanSettings.h"
#include "config/GatewayAccess.h"
#include "config/RouterConfig.h"
#include "protocols/Auth.h"
#include "search/Ipadr.h"
#include "support/Func.h"

#include <ostream>

namespace {

// Carries out one Update click as the window does; false when it sent nothing
// although something was to change.
bool CarryOut(const ConfigResult& result, FOUND_DEVICE& device, std::ostream& err) {
    // The label names the family and the MAC; the MAC comes from the gateway record for a gateway
    // and from the router record for anything else.
    const std::string mac = FamilyName(device.DeviceType) + " " +
                            MacToText(device.DeviceType == dtGateway ? device.GatewayInfo.Mac()
                                                                     : device.RouterInfo.Mac());
    switch (result.Stop) {
    case ConfigStop::None: {
        int restartCountdown = 0;
        // A false return means the command frame could not be sealed, so nothing went out for this
        // page.
        if (!CarryOutConfig(result, &device, restartCountdown)) {
            err << "zelmo-scan: " << mac << ": the command could not be sealed\n";
            return false;
        }
        return true;
    }
    // A page with nothing to change counts as success and is only mentioned on err.
    case ConfigStop::NothingChanged:
        err << "zelmo-scan: " << mac << ": nothing to change\n";
        return true;
    case ConfigStop::Refused:
        err << "zelmo-scan: " << mac << ": " << (result.Message ? result.Message->Text : "refused")
            << "\n";
        return false;
    // NoDevice and Failed fall through to the "takes no commands" message after the switch.
    case ConfigStop::NoDevice:
    case ConfigStop::Failed:
        break;
    }
    err << "zelmo-scan: " << mac << ": takes no commands\n";
    return false;
}

// The stored form of the password given on the command line.
std::string GivenPasswordText(const TScanOptions& options) {
    // The command-line text is converted from UTF-8 to a wide string before EncodePassword gives
    // its stored form.
    return EncodePassword(Utf8ToWide(options.Password));
}

} // namespace

bool SendChanges(FOUND_DEVICE_LIST& devices, const TScanOptions& options, std::ostream& err) {
    bool sent = true;
    for (const TSettingsChange& change : options.GatewayChanges) {
        FOUND_DEVICE* device = FindDevice(devices, dtGateway, change.Mac);
        if (!device) {
            err << "zelmo-scan: no gateway " << MacToText(change.Mac) << " found\n";
            sent = false;
            continue;
        }
        // The window shows a protected gateway's pages only after its password.
        if (!UnlockGateway(*device, [&] { return GivenPasswordText(options); }).Granted) {
            err << "zelmo-scan: gateway " << MacToText(change.Mac)
                << ": protected by a password; give the right one with --password\n";
            sent = false;
            continue;
        }
        for (const ConfigResult& result : GatewayUpdates(*device, change.Values)) {
            // CarryOut comes before the &&, so every page is carried out even after an earlier
            // failure, while sent can only turn false.
            sent = CarryOut(result, *device, err) && sent;
        }
    }
    for (const TSettingsChange& change : options.RouterChanges) {
        FOUND_DEVICE* device = FindDevice(devices, dtRouter, change.Mac);
        if (!device) {
            // A MAC that matches a router-sc but no router gets its own message, since that model
            // takes no commands.
            if (FindDevice(devices, dtRouterSC, change.Mac)) {
                err << "zelmo-scan: router-sc " << MacToText(change.Mac)
                    << ": this model (ZOR-RTR/SC) takes no commands\n";
            } else {
                err << "zelmo-scan: no router " << MacToText(change.Mac) << " found\n";
            }
            sent = false;
            continue;
        }
        const std::string passwordText = RouterCommandPassword(device, [&] {
                                             return GivenPasswordText(options);
                                         }).value_or(std::string());
        for (const ConfigResult& result : RouterUpdates(*device, change.Values, passwordText)) {
            sent = CarryOut(result, *device, err) && sent;
        }
    }
    return sent;
}

FOUND_DEVICE* FindDevice(const FOUND_DEVICE_LIST& devices, std::int32_t deviceType,
                         const MacAddress& mac) {
    for (int i = 0; i < devices.Count(); ++i) {
        FOUND_DEVICE* entry = devices.Get(i);
        if (entry->DeviceType != deviceType) {
            continue;
        }
        // Each family keeps its MAC in a different record; any type other than gateway, I/O module
        // and router is read as a router-sc.
        const bool same = deviceType == dtGateway    ? entry->GatewayInfo.Mac() == mac
                          : deviceType == dtIoModule ? entry->IoModuleInfo.Mac == mac
                          : deviceType == dtRouter   ? entry->RouterInfo.Mac() == mac
                                                     : entry->RouterScInfo.Mac() == mac;
        if (same) {
            return entry;
        }
    }
    return nullptr;
}
