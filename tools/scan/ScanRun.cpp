#include "ScanRun.h"

#include "ScanOutput.h"
#include "ScanSession.h"
#include "ScanSettings.h"
#include "config/RouterConfig.h"
#include "protocols/Auth.h"
#include "search/Ipadr.h"
#include "search/LocalInterfaces.h"
#include "support/Func.h"
#include "support/Log.h"

#include <chrono>
#include <ostream>

namespace {

std::chrono::milliseconds Milliseconds(double seconds) {
    return std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
}

// Carries out one Update click as the window does; false when it sent nothing
// although something was to change.
bool CarryOut(const ConfigResult& result, FOUND_DEVICE& device, std::ostream& err) {
    const std::string mac = FamilyName(device.DeviceType) + " " +
                            MacToText(device.DeviceType == dtGateway ? device.GatewayInfo.Mac()
                                                                     : device.RouterInfo.Mac());
    switch (result.Stop) {
    case ConfigStop::None: {
        int restartCountdown = 0;
        if (!CarryOutConfig(result, &device, restartCountdown)) {
            err << "zelmo-scan: " << mac << ": the command could not be sealed\n";
            return false;
        }
        return true;
    }
    case ConfigStop::NothingChanged:
        err << "zelmo-scan: " << mac << ": nothing to change\n";
        return true;
    case ConfigStop::Refused:
        err << "zelmo-scan: " << mac << ": " << (result.Message ? result.Message->Text : "refused")
            << "\n";
        return false;
    case ConfigStop::NoDevice:
    case ConfigStop::Failed:
        break;
    }
    err << "zelmo-scan: " << mac << ": takes no commands\n";
    return false;
}

bool SendChanges(TScanSession& session, const TScanOptions& options, std::ostream& err) {
    bool sent = true;
    for (const TSettingsChange& change : options.GatewayChanges) {
        FOUND_DEVICE* device = session.Find(dtGateway, change.Mac);
        if (!device) {
            err << "zelmo-scan: no gateway " << MacToText(change.Mac) << " found\n";
            sent = false;
            continue;
        }
        for (const ConfigResult& result : GatewayUpdates(*device, change.Values)) {
            sent = CarryOut(result, *device, err) && sent;
        }
    }
    for (const TSettingsChange& change : options.RouterChanges) {
        FOUND_DEVICE* device = session.Find(dtRouter, change.Mac);
        if (!device) {
            err << "zelmo-scan: no router " << MacToText(change.Mac) << " found\n";
            sent = false;
            continue;
        }
        const std::string passwordText = RouterCommandPassword(device, [&] {
                                             return EncodePassword(Utf8ToWide(options.Password));
                                         }).value_or(std::string());
        for (const ConfigResult& result : RouterUpdates(*device, change.Values, passwordText)) {
            sent = CarryOut(result, *device, err) && sent;
        }
    }
    return sent;
}

} // namespace

int RunScan(const TScanOptions& options, std::ostream& out, std::ostream& err) {
    if (!options.LogFile.empty()) {
        LogFileName = options.LogFile;
        UseLog = true;
    }
    const std::vector<std::string> interfaces =
        options.Interfaces.empty() ? EnumerateInterfaces() : options.Interfaces;
    TScanSession session(interfaces);
    session.Listen(Milliseconds(options.WaitSeconds));

    bool ok = true;
    if (!options.GatewayChanges.empty() || !options.RouterChanges.empty()) {
        ok = SendChanges(session, options, err);
        session.Listen(Milliseconds(options.WaitAfterSeconds));
        session.SearchAgain();
        session.Listen(Milliseconds(options.WaitSeconds));
    }

    const FOUND_DEVICE_LIST& devices = session.Devices();
    for (int i = 0; i < devices.Count(); ++i) {
        const FOUND_DEVICE& entry = *devices.Get(i);
        const bool refused = session.PasswordRefused(&entry);
        if (refused) {
            err << "zelmo-scan: router " << MacToText(entry.RouterInfo.Mac())
                << ": Wrong password ! Try again...\n";
            ok = false;
        }
        if (options.Json) {
            out << DeviceJson(entry, refused).dump() << '\n';
        } else {
            out << DeviceLine(entry) << '\n';
        }
    }
    out.flush();
    return ok ? ScanExitOk : ScanExitCommandFailed;
}
