#include "ScanWatch.h"

#include "ScanSession.h"
#include "report/DeviceReport.h"
#include "search/LocalInterfaces.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <csignal>
#include <ostream>
#include <pthread.h>
#include <thread>

namespace {

// The device's fields every event names, in this order.
constexpr const char* SummaryFields[] = {"family", "name", "ip", "mac", "interface"};

std::string IsoTime(std::time_t time) {
    std::tm utc{};
    gmtime_r(&time, &utc);
    char text[sizeof "2000-01-01T00:00:00Z"];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::string FieldValue(const TListEvent& event, const std::string& name) {
    for (const TDeviceField& field : event.Device) {
        if (field.Name == name) {
            return field.Value;
        }
    }
    return {};
}

// Blocks SIGINT and SIGTERM in this thread and in every thread it starts after
// this, so that only the waiter takes them; unblocks them again at the end.
class TStopSignals {
public:
    TStopSignals() {
        sigemptyset(&signals_);
        sigaddset(&signals_, SIGINT);
        sigaddset(&signals_, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &signals_, &previous_);
    }
    ~TStopSignals() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    TStopSignals(const TStopSignals&) = delete;
    TStopSignals& operator=(const TStopSignals&) = delete;

    // Waits for one of them.
    void Wait() const {
        int signal = 0;
        sigwait(&signals_, &signal);
    }

private:
    sigset_t signals_{};
    sigset_t previous_{};
};

// Copies of the entries that answered since the last search started, in list order.
void CopyAnswered(const TScanSession& session, FOUND_DEVICE_LIST& answered) {
    const FOUND_DEVICE_LIST& devices = session.Devices();
    for (int i = 0; i < devices.Count(); ++i) {
        if (session.Answered(devices.Get(i))) {
            answered.Add(*devices.Get(i));
        }
    }
}

// Takes a device that disappeared out of the session's list, so that it comes back
// as found then, through whichever interface answers first.
void RemoveDevice(TScanSession& session, const std::string& identity) {
    const FOUND_DEVICE_LIST& devices = session.Devices();
    for (int i = devices.Count() - 1; i >= 0; --i) {
        if (DeviceIdentity(*devices.Get(i)) == identity) {
            session.Remove(i);
        }
    }
}

} // namespace

std::string WatchLine(const TListEvent& event, std::time_t time, bool json) {
    if (json) {
        nlohmann::ordered_json line = {{"time", IsoTime(time)},
                                       {"event", ListEventName(event.Kind)},
                                       {"identity", event.Identity}};
        for (const char* name : SummaryFields) {
            line[name] = FieldValue(event, name);
        }
        if (event.Kind == TListEventKind::Changed) {
            nlohmann::ordered_json changes = nlohmann::ordered_json::array();
            for (const TFieldChange& change : event.Changes) {
                changes.push_back(
                    {{"field", change.Name}, {"old", change.Old}, {"new", change.New}});
            }
            line["changes"] = changes;
        }
        return line.dump();
    }
    std::string line = IsoTime(time) + '\t' + ListEventName(event.Kind);
    for (const char* name : SummaryFields) {
        line += '\t' + LineField(FieldValue(event, name));
    }
    for (std::size_t i = 0; i < event.Changes.size(); ++i) {
        const TFieldChange& change = event.Changes[i];
        line += (i == 0 ? "\t" : "; ") + LineField(change.Name) + ": " + LineField(change.Old) +
                " -> " + LineField(change.New);
    }
    return line;
}

int RunWatch(const TScanOptions& options, std::ostream& out) {
    const TStopSignals signals;
    const std::vector<std::string> interfaces =
        options.Interfaces.empty() ? EnumerateInterfaces() : options.Interfaces;
    std::atomic<bool> stop{false};
    TScanSession session(interfaces);
    std::thread waiter([&] {
        signals.Wait();
        stop = true;
        session.Wake();
    });

    const auto period =
        std::chrono::milliseconds(static_cast<long long>(options.WatchSeconds * 1000));
    TListComparison comparison(options.MissingAfter);
    while (!session.ListenUntil([&stop] { return stop.load(); }, period)) {
        // The list keeps its entries between searches, so that a device found through
        // two interfaces keeps the one that found it first instead of taking turns.
        FOUND_DEVICE_LIST answered;
        CopyAnswered(session, answered);
        session.ForgetAnswers();
        const std::time_t now = std::time(nullptr);
        for (const TListEvent& event : comparison.Compare(answered)) {
            // Each line goes out whole, so a reader never sees half of one.
            out << WatchLine(event, now, options.Json) << '\n' << std::flush;
            if (event.Kind == TListEventKind::Disappeared) {
                RemoveDevice(session, event.Identity);
            }
        }
        session.SearchAgain();
    }
    waiter.join();
    return ScanExitOk;
}
