/*
 * Runs the simulator's single-threaded event loop, waiting with ppoll on a signalfd and on every
 * UDP endpoint. Each pass first ends due restarts and sends queued answers that are due, then
 * sleeps until the earliest queued answer or restart end, or indefinitely when there is none.
 * Received datagrams go through Respond; what the devices did is written as JSON events, and their
 * answers, with any junk datagrams, are queued in a time-ordered multimap with pacing and jitter,
 * or sent at once in burst mode. The state file is rewritten when device state changes, on SIGUSR1
 * and at stop.
 */
#include "SimLoop.h"

#include "DeviceJson.h"
#include "ItemJson.h"
#include "JsonValues.h"
#include "Junk.h"
#include "Responder.h"
#include "StateFile.h"
#include "support/Func.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <poll.h>
#include <random>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>
#include <utility>

namespace {

using Clock = SimDevice::Clock;
using nlohmann::json;

// The limited broadcast address: used as the destination of broadcast answers, and Send uses it to
// log the mode.
constexpr std::uint32_t Broadcast = 0xFFFFFFFF;
// A flood of datagrams must not hold off signals, restarts and paced answers.
constexpr int DatagramsPerWake = 64;

// An answer waiting for its time to go out.
struct PendingAnswer {
    // Endpoint and Device index endpoints_ and devices_; the answer holds indices, not references.
    std::size_t Endpoint;
    std::size_t Device;
    std::vector<std::uint8_t> Bytes;
    std::uint32_t Address;
    std::uint16_t Port;
    // Interface and local address come from the received datagram so the answer is sent out the
    // same way it arrived.
    int InterfaceIndex;
    std::uint32_t LocalAddress;
    // A junk datagram to the same place instead of the device's answer.
    bool Junk;
};

std::string Endpoint(std::uint32_t address, std::uint16_t port) {
    // Formats as the IpToText form of the address, a colon and the decimal port.
    return IpToText(address) + ":" + std::to_string(port);
}

class Simulator {
public:
    // The jitter generator and the junk maker both take options.Seed, so runs with the same seed
    // repeat their timing and junk; junkLeft_ starts at the total junk allowed.
    Simulator(std::vector<SimDevice>& devices, std::vector<UdpEndpoint>& endpoints,
              const LoopOptions& options, EventLog& events)
        : devices_(devices), endpoints_(endpoints), options_(options), events_(events),
          random_(options.Seed), junk_(devices, options.Seed), junkLeft_(options.Junk) {}

    int Run();

private:
    bool WatchSignals();
    void AnnounceReady();
    // Handles the signals waiting on the signal descriptor; false once the
    // simulator is to stop.
    bool TakeSignals();
    void Drain(std::size_t endpoint);
    void Handle(std::size_t endpoint, const ReceivedDatagram& datagram);
    void PlanAnswers(std::size_t endpoint, const ReceivedDatagram& datagram,
                     std::vector<DeviceAnswer>& answers, Clock::time_point now);
    void Send(const PendingAnswer& answer);
    void SendDue(Clock::time_point now);
    void SettleRestarts(Clock::time_point now);
    std::optional<Clock::time_point> NextWake() const;
    void WriteState();

    std::vector<SimDevice>& devices_;
    std::vector<UdpEndpoint>& endpoints_;
    const LoopOptions& options_;
    EventLog& events_;
    std::mt19937 random_;
    // A multimap keeps answers due at the same moment in insertion order, and its first entry is
    // always the earliest.
    std::multimap<Clock::time_point, PendingAnswer> pending_;
    JunkMaker junk_;
    std::size_t junkLeft_;
    std::size_t junkSent_ = 0;
    std::size_t junkFailed_ = 0;
    // Stays -1 until WatchSignals opens the descriptor.
    int signals_ = -1;
};

int Simulator::Run() {
    // Without the signal descriptor the loop could not be stopped cleanly, so the run ends with
    // status 1.
    if (!WatchSignals()) {
        return 1;
    }
    json start = {{"event", "start"}, {"devices", devices_.size()}};
    for (const UdpEndpoint& endpoint : endpoints_) {
        start["endpoints"].push_back(endpoint.Name());
    }
    events_.Write(std::move(start));
    // The state file is written before "ready" is announced, so whoever waits for ready finds it
    // in place.
    WriteState();
    AnnounceReady();

    std::vector<pollfd> watched;
    // The signal descriptor sits at index 0, so endpoint k is at index k+1; hence Drain(i - 1)
    // below.
    watched.push_back({signals_, POLLIN, 0});
    for (const UdpEndpoint& endpoint : endpoints_) {
        watched.push_back({endpoint.Descriptor(), POLLIN, 0});
    }
    bool running = true;
    while (running) {
        const Clock::time_point now = Clock::now();
        SettleRestarts(now);
        SendDue(now);
        const auto wake = NextWake();
        timespec timeout{};
        if (wake) {
            // A wake already past gives a zero wait; a wait of 1.5 s becomes tv_sec 1 and tv_nsec
            // 500000000.
            const auto wait = std::max(Clock::duration::zero(), *wake - Clock::now());
            const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wait);
            timeout.tv_sec = seconds.count();
            timeout.tv_nsec = std::chrono::nanoseconds(wait - seconds).count();
        }
        // A failed ppoll simply starts another pass, which recomputes the time and the timeout.
        if (ppoll(watched.data(), watched.size(), wake ? &timeout : nullptr, nullptr) < 0) {
            continue;
        }
        if ((watched[0].revents & POLLIN) != 0) {
            // Signals are read before datagrams; once a stop signal arrives, endpoints still
            // readable in this pass are not drained.
            running = TakeSignals();
        }
        for (std::size_t i = 1; i < watched.size() && running; ++i) {
            if ((watched[i].revents & POLLIN) != 0) {
                Drain(i - 1);
            }
        }
    }
    WriteState();
    if (options_.Junk > 0) {
        events_.Write({{"event", "junk"}, {"sent", junkSent_}, {"failed", junkFailed_}});
    }
    events_.Write({{"event", "stop"}});
    close(signals_);
    return 0;
}

bool Simulator::WatchSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGUSR1}) {
        sigaddset(&set, signal);
    }
    // The signals must be blocked, or they would take their default action instead of queueing on
    // the descriptor.
    if (sigprocmask(SIG_BLOCK, &set, nullptr) != 0) {
        std::perror("zelmo-devsim: sigprocmask");
        return false;
    }
    // Non-blocking, so the read loop in TakeSignals ends once the queue is empty.
    signals_ = signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
    if (signals_ < 0) {
        std::perror("zelmo-devsim: signalfd");
        return false;
    }
    return true;
}

void Simulator::AnnounceReady() {
    std::string error;
    // A failed ready file is reported on stderr but does not stop the run; "ready" is printed and
    // flushed either way.
    if (!options_.ReadyPath.empty() && !WriteReadyFile(options_.ReadyPath, error)) {
        std::fprintf(stderr, "zelmo-devsim: %s\n", error.c_str());
    }
    std::printf("ready\n");
    std::fflush(stdout);
}

bool Simulator::TakeSignals() {
    signalfd_siginfo info{};
    bool running = true;
    // All queued signals are read: SIGUSR1 writes the state file and keeps running, any other of
    // the four stops the loop.
    while (read(signals_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        if (info.ssi_signo == SIGUSR1) {
            WriteState();
        } else {
            running = false;
        }
    }
    return running;
}

void Simulator::Drain(std::size_t endpoint) {
    ReceivedDatagram datagram;
    // At most DatagramsPerWake datagrams per wake; any left keep the descriptor readable, so the
    // next ppoll returns at once.
    for (int i = 0; i < DatagramsPerWake && endpoints_[endpoint].Receive(datagram); ++i) {
        Handle(endpoint, datagram);
    }
}

void Simulator::Handle(std::size_t endpoint, const ReceivedDatagram& datagram) {
    const Clock::time_point now = Clock::now();
    // Restarts due now end here, logged and saved, before the devices see the datagram.
    SettleRestarts(now);
    // Taken before Respond, because an answer consumes the pending refusal and the state file must
    // then be rewritten.
    const bool refusalPending = std::ranges::any_of(
        devices_, [](const SimDevice& device) { return device.ProofRefusedPending(); });
    Response response = Respond(devices_, datagram.Bytes, now);
    events_.Write({{"event", "received"},
                   {"from", Endpoint(datagram.SourceAddress, datagram.SourcePort)},
                   {"endpoint", endpoints_[endpoint].Name()},
                   {"length", datagram.Bytes.size()},
                   {"kind", DatagramKindName(response.Kind)}});
    if (!response.Refusal.empty()) {
        events_.Write({{"event", "refused"},
                       {"from", Endpoint(datagram.SourceAddress, datagram.SourcePort)},
                       {"reason", response.Refusal}});
    }
    for (const DeviceCommand& command : response.Commands) {
        const SimDevice& device = devices_[command.Device];
        const CommandOutcome& outcome = command.Outcome;
        json event = {{"event", "command"},
                      {"device", command.Device},
                      {"family", FamilyName(device.Family())},
                      {"mac", MacText(device.Mac())},
                      {"accepted", outcome.Accepted},
                      {"items", ItemsJson(device.Family(), outcome.Items)}};
        // Command 0 means the frame was not read that far; otherwise the byte is logged as one
        // character.
        if (outcome.Command != 0) {
            event["command"] = std::string(1, static_cast<char>(outcome.Command));
        }
        if (!outcome.Accepted) {
            event["reason"] = outcome.Reason;
        }
        if (outcome.ProofRefused) {
            event["proofRefused"] = true;
        }
        events_.Write(std::move(event));
        if (outcome.Restarting) {
            const auto silent =
                std::chrono::duration_cast<std::chrono::milliseconds>(device.RestartTime());
            events_.Write({{"event", "restart"},
                           {"device", command.Device},
                           {"phase", "begin"},
                           {"silentMs", silent.count()}});
        }
    }
    PlanAnswers(endpoint, datagram, response.Answers, now);
    // State is rewritten when any device handled a command, or when an answer may have consumed a
    // pending proof refusal.
    if (!response.Commands.empty() || (refusalPending && !response.Answers.empty())) {
        WriteState();
    }
}

void Simulator::PlanAnswers(std::size_t endpoint, const ReceivedDatagram& datagram,
                            std::vector<DeviceAnswer>& answers, Clock::time_point now) {
    // Jitter is drawn in whole milliseconds from 0 to options.Jitter inclusive.
    std::uniform_int_distribution<long> jitter(0, options_.Jitter.count());
    // Every device's answer gets an equal share, so that one round of answers takes all.
    const std::size_t junkShare = (options_.Junk + devices_.size() - 1) / devices_.size();
    // Without a burst, each answer and each junk datagram gets its own moment.
    Clock::time_point due = now;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        const SimDevice& device = devices_[answers[i].Device];
        const bool broadcast = device.Reply() == ReplyMode::Broadcast;
        PendingAnswer answer{endpoint,
                             answers[i].Device,
                             std::move(answers[i].Bytes),
                             broadcast ? Broadcast : datagram.SourceAddress,
                             datagram.SourcePort,
                             datagram.InterfaceIndex,
                             datagram.LocalAddress,
                             false};
        // The junk goes to the probe's source, however the device answers.
        PendingAnswer junk = answer;
        // The junk copy always targets the probe's source, even when the device answers by
        // broadcast.
        junk.Address = datagram.SourceAddress;
        junk.Bytes.clear();
        junk.Junk = true;
        // Capped by what is left, so the total junk sent never exceeds options.Junk.
        const std::size_t junkCount = std::min(junkShare, junkLeft_);
        junkLeft_ -= junkCount;
        for (std::size_t j = 0; j < junkCount; ++j) {
            // Burst mode sends each answer's junk ahead of it at once; otherwise the junk is
            // queued JunkPace apart, ahead of the answer's slot.
            if (options_.Burst) {
                Send(junk);
            } else {
                pending_.emplace(due, junk);
                due += options_.JunkPace;
            }
        }
        if (options_.Burst) {
            Send(answer);
            continue;
        }
        // Jitter delays only this answer, not due, so the next slot is unaffected; with Pace 100
        // ms and no junk, answers are due at now, now+100 ms, now+200 ms, each plus its jitter.
        Clock::time_point answerDue = due;
        if (options_.Jitter.count() > 0) {
            answerDue += std::chrono::milliseconds(jitter(random_));
        }
        pending_.emplace(answerDue, std::move(answer));
        due += options_.Pace;
    }
    // Sends whatever is already due, such as a first answer with no junk and no jitter, without
    // waiting for the next pass.
    SendDue(Clock::now());
}

void Simulator::Send(const PendingAnswer& answer) {
    if (answer.Junk) {
        std::string error;
        // Junk content is drawn at send time; each junk send only counts as sent or failed, with
        // no event of its own.
        ++(endpoints_[answer.Endpoint].Send(junk_.Next(), answer.Address, answer.Port,
                                            answer.InterfaceIndex, answer.LocalAddress, error)
               ? junkSent_
               : junkFailed_);
        return;
    }
    const SimDevice& device = devices_[answer.Device];
    std::string error;
    json event = {{"event", "answer"},
                  {"device", answer.Device},
                  {"family", FamilyName(device.Family())},
                  {"mac", MacText(device.Mac())},
                  {"to", Endpoint(answer.Address, answer.Port)},
                  {"mode", answer.Address == Broadcast ? "broadcast" : "unicast"},
                  {"length", answer.Bytes.size()}};
    // A failed send is logged with its error in the answer event; the answer is not queued again.
    if (!endpoints_[answer.Endpoint].Send(answer.Bytes, answer.Address, answer.Port,
                                          answer.InterfaceIndex, answer.LocalAddress, error)) {
        event["error"] = error;
    }
    events_.Write(std::move(event));
}

void Simulator::SendDue(Clock::time_point now) {
    // Takes entries from the front while they are due; the entry is moved out before being erased.
    while (!pending_.empty() && pending_.begin()->first <= now) {
        const PendingAnswer answer = std::move(pending_.begin()->second);
        pending_.erase(pending_.begin());
        Send(answer);
    }
}

void Simulator::SettleRestarts(Clock::time_point now) {
    bool settled = false;
    for (std::size_t i = 0; i < devices_.size(); ++i) {
        // Each ended restart is logged with the current IP the device now reports; the state file
        // is written once, however many ended.
        if (devices_[i].Settle(now)) {
            events_.Write({{"event", "restart"},
                           {"device", i},
                           {"phase", "end"},
                           {"currentIp", DeviceToJson(devices_[i])["currentIp"]}});
            settled = true;
        }
    }
    if (settled) {
        WriteState();
    }
}

std::optional<Clock::time_point> Simulator::NextWake() const {
    std::optional<Clock::time_point> wake;
    // The earliest wake is the first queued answer or the nearest restart end; with neither, the
    // loop waits without timeout.
    if (!pending_.empty()) {
        wake = pending_.begin()->first;
    }
    for (const SimDevice& device : devices_) {
        if (const auto end = device.RestartEnd(); end && (!wake || *end < *wake)) {
            wake = end;
        }
    }
    return wake;
}

void Simulator::WriteState() {
    std::string error;
    // An empty StatePath disables the state file; a failed write is logged as an event and the run
    // goes on.
    if (!options_.StatePath.empty() && !WriteStateFile(options_.StatePath, devices_, error)) {
        events_.Write({{"event", "state-not-written"}, {"reason", error}});
    }
}

} // namespace

int RunSimulator(std::vector<SimDevice>& devices, std::vector<UdpEndpoint>& endpoints,
                 const LoopOptions& options, EventLog& events) {
    // The Simulator lives only for this call; it holds references to the devices, endpoints,
    // options and log.
    return Simulator(devices, endpoints, options, events).Run();
}
