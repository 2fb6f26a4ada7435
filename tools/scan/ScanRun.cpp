#include "ScanRun.h"

#include "ScanCommands.h"
#include "ScanFindings.h"
#include "ScanSession.h"
#include "report/DeviceReport.h"
#include "search/Ipadr.h"
#include "search/LocalInterfaces.h"
#include "support/Log.h"

#include <chrono>
#include <ostream>

namespace {

// How long the scanner goes on searching for the verdicts of routers it sent commands
// to, after its own waits, and how often it probes again meanwhile.
constexpr std::chrono::seconds kVerdictLimit{10};
constexpr std::chrono::seconds kVerdictProbeInterval{1};

std::chrono::milliseconds Milliseconds(double seconds) {
    return std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
}

bool NoCommandPending(const FOUND_DEVICE_LIST& devices) {
    for (int i = 0; i < devices.Count(); ++i) {
        if (devices.Get(i)->CommandPending) {
            return false;
        }
    }
    return true;
}

// A router tells whether it took a command's password only in its next answer after
// the command: the scan is not over before every router sent to has given it, or the
// limit has passed (then each one without a verdict is a failure). False then.
bool WaitForVerdicts(TScanSession& session, std::ostream& err) {
    const FOUND_DEVICE_LIST& devices = session.Devices();
    const auto done = [&devices] { return NoCommandPending(devices); };
    for (auto waited = std::chrono::seconds(0); !done() && waited < kVerdictLimit;
         waited += kVerdictProbeInterval) {
        session.SearchAgain();
        session.ListenUntil(done, kVerdictProbeInterval);
    }
    bool all = true;
    for (int i = 0; i < devices.Count(); ++i) {
        const FOUND_DEVICE& entry = *devices.Get(i);
        if (entry.CommandPending) {
            err << "zelmo-scan: router " << MacToText(entry.RouterInfo.Mac())
                << ": no answer after the command, so no word whether it was taken\n";
            all = false;
        }
    }
    return all;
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
    const FOUND_DEVICE_LIST& found = session.Devices();
    session.ListenUntil(
        [&] { return options.ExpectDevices > 0 && found.Count() >= options.ExpectDevices; },
        Milliseconds(options.WaitSeconds));

    bool ok = true;
    if (!options.GatewayChanges.empty() || !options.RouterChanges.empty()) {
        ok = SendChanges(session.Devices(), options, err);
        session.Listen(Milliseconds(options.WaitAfterSeconds));
        session.SearchAgain();
        session.Listen(Milliseconds(options.WaitSeconds));
        ok = WaitForVerdicts(session, err) && ok;
    }

    const FOUND_DEVICE_LIST& devices = session.Devices();
    const TDiagnosis diagnosis =
        Diagnose(devices, session.Sightings(), InterfaceNetworks(interfaces));
    for (int i = 0; i < devices.Count(); ++i) {
        const FOUND_DEVICE& entry = *devices.Get(i);
        const bool refused = session.PasswordRefused(&entry);
        if (refused) {
            err << "zelmo-scan: router " << MacToText(entry.RouterInfo.Mac())
                << ": Wrong password ! Try again...\n";
            ok = false;
        }
        if (options.Json) {
            nlohmann::ordered_json device = DeviceJson(entry, refused);
            device["findings"] = FindingsJson(diagnosis, i);
            out << device.dump() << '\n';
        } else {
            out << DeviceLine(entry) << '\n';
        }
    }
    if (options.Check) {
        for (const TFinding& finding : diagnosis.Findings) {
            out << FindingLine(finding) << '\n';
        }
        out << FindingSummary(diagnosis) << '\n';
    }
    out.flush();
    for (const std::string& failure : session.Failures()) {
        err << "zelmo-scan: search stopped on " << failure << "\n";
        ok = false;
    }
    if (!ok) {
        return ScanExitCommandFailed;
    }
    return options.Check && diagnosis.Errors > 0 ? ScanExitCheckErrors : ScanExitOk;
}
