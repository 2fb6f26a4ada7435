/*
 * Runs one interface's device search on its own thread. Execute wraps Search, which opens a
 * broadcast endpoint on InterfaceAddress and sends the probes. It then loops until terminated:
 * each pass sends at most one queued task, waits up to PassMilliseconds and reads the next waiting
 * datagram. HandleDatagram tries the record parsers in a fixed order. A recognised answer goes to
 * the result handler through Synchronize, and an unknown one is logged. TerminatedSet interrupts
 * the endpoint's wait, so a waiting pass returns at once.
 */
#include "search/VIRoduviThread.h"

#include "support/Func.h"
#include "support/Log.h"

#include <exception>
#include <memory>
#include <new>
#include <string_view>

namespace {

// The remote name given to OpenBroadcast, so RemoteAddr, and with it every probe and queued
// command, targets the limited broadcast address at DevicePort.
constexpr const char* kProbeAddress = "255.255.255.255";

} // namespace

TVIRoduviThread::TVIRoduviThread(TMainThreadQueue& mainThread, const std::string& interfaceAddress,
                                 TResultHandler handler, TFailureHandler failed)
    : TThread(mainThread), InterfaceAddress(interfaceAddress), handler_(std::move(handler)),
      failed_(std::move(failed)) {
    ResetRecords();
}

TVIRoduviThread::~TVIRoduviThread() {
    // Terminate must come before WaitFor, because the search loop only ends once Terminated is
    // set.
    Terminate();
    WaitFor();
}

void TVIRoduviThread::TerminatedSet() {
    // Interrupt rather than Nudge: the current wait and every later one return at once, so the
    // loop reaches its Terminated check without sleeping out a pass.
    Udp.Interrupt();
}

void TVIRoduviThread::Execute() {
    // An error that escapes the search (a result handler that throws, memory that runs
    // out) ends this interface's search only; it must not end it unseen.
    try {
        Search();
    } catch (const std::exception& error) {
        Stopped(error.what());
    } catch (...) {
        Stopped("unknown error");
    }
}

void TVIRoduviThread::Stopped(const std::string& reason) {
    // The endpoint is closed here because an exception leaving Search skips its own Close.
    Udp.Close();
    LogPrint("ERR: Thread %s: search stopped (%s)", 1, InterfaceAddress.c_str(), reason.c_str());
    if (!failed_) {
        return;
    }
    try {
        // Capturing reason by reference relies on this thread waiting while the main thread runs
        // the handler.
        Synchronize([this, &reason] { failed_(*this, reason); });
    } catch (...) {
        // The failure handler failing as well leaves nothing more to tell.
    }
}

void TVIRoduviThread::Search() {
    // An empty address or a failed open ends the search at once, so later AddSearch tasks are
    // never served.
    if (!OpenEndpoint()) {
        return;
    }
    SendProbes();
    while (!Terminated()) {
        // A task's Nudge ends the wait early; the task is then taken here at the start of the next
        // pass.
        ProcessTask();
        // The result is ignored: a timeout, an interrupt and a readable socket all lead to the
        // same size check.
        Udp.Wait(true, false, true, PassMilliseconds);
        // PendingSize drops empty and foreign datagrams at the head, so a positive value is the
        // size of one datagram meant for this interface.
        const std::int32_t pending = Udp.PendingSize();
        if (pending <= 0) {
            continue;
        }
        const std::unique_ptr<std::uint8_t[]> buffer(
            new (std::nothrow) std::uint8_t[static_cast<std::size_t>(pending) + 1]);
        if (!buffer) {
            continue;
        }
        sockaddr_in source{};
        const std::int32_t length = Udp.ReceiveFrom(buffer.get(), pending, &source, false);
        if (length <= 0) {
            continue;
        }
        // length is at most pending, so this index lies inside the pending + 1 bytes.
        buffer[static_cast<std::size_t>(length)] = 0;
        HandleDatagram(buffer.get(), length, source.sin_addr.s_addr);
    }
    Udp.Close();
}

bool TVIRoduviThread::OpenEndpoint() {
    if (Udp.IsOpen) {
        Udp.Close();
    }
    if (InterfaceAddress.empty()) {
        return false;
    }
    // Local port 0 leaves the choice of port to the system.
    if (!Udp.OpenBroadcast(InterfaceAddress, 0, kProbeAddress, DevicePort)) {
        LogPrint("ERR: Unable start search on %s (Error: %s)", 1, InterfaceAddress.c_str(),
                 SystemErrorText(Udp.LastError).c_str());
        return false;
    }
    // A refused broadcast permission is only logged; the search still runs.
    if (!Udp.SetBroadcast(1)) {
        LogPrint("ERR: Unable start search on %s (Broadcast mode)", 1, InterfaceAddress.c_str());
    }
    return true;
}

void TVIRoduviThread::SendProbes() {
    // Each probe is sent on its own, so a failed one is logged without stopping the other.
    for (const std::string_view probe : {GatewayProbe, Drav2Probe}) {
        if (!Udp.SendTo(probe.data(), static_cast<std::int32_t>(probe.size()), Udp.RemoteAddr)) {
            LogPrint("ERR: Thread %s: unable send data", 1, InterfaceAddress.c_str());
        }
    }
}

void TVIRoduviThread::ProcessTask() {
    THREAD_TASK task;
    if (!Tasks.TakeTask(task)) {
        return;
    }
    switch (task.Kind) {
    case tkGatewayCommand:
        // A gateway frame's size is MinSize plus its own length byte; for example, a length byte
        // of 5 sends MinSize + 5 bytes of task.Data.
        if (!Udp.SendTo(task.Data,
                        static_cast<std::int32_t>(GatewayFrameLayout::MinSize +
                                                  task.Data[GatewayFrameLayout::Length]),
                        Udp.RemoteAddr)) {
            LogPrint("ERR: Thread %s: unable send KX command", 1, InterfaceAddress.c_str());
        }
        break;
    case tkRouterCommand:
        if (!Udp.SendTo(task.Data, static_cast<std::int32_t>(RouterTaskBytes), Udp.RemoteAddr)) {
            LogPrint("ERR: Thread %s: unable send ZOR command", 1, InterfaceAddress.c_str());
        }
        break;
    case tkSearch:
        SendProbes();
        break;
    default:
        break;
    }
}

void TVIRoduviThread::ResetRecords() {
    GatewayInfo.Reset();
    RouterInfo.Reset();
    RouterScInfo.Reset();
    ResetDrav2Info(IoModuleInfo);
}

void TVIRoduviThread::HandleDatagram(const std::uint8_t* data, std::int32_t length,
                                     std::uint32_t source) {
    // Each datagram starts from cleared records and dtNone, so nothing from an earlier answer is
    // handed over.
    ResetRecords();
    DeviceType = dtNone;
    const auto size = static_cast<std::size_t>(length);
    // The first parser that accepts the bytes decides the family, so this order settles a datagram
    // that two parsers would both accept.
    if (ParseRouterInfo(data, size, RouterInfo)) {
        DeviceType = dtRouter;
    } else if (ParseRouterScInfo(data, size, RouterScInfo)) {
        DeviceType = dtRouterSC;
    } else if (ParseGatewayInfo(data, size, GatewayInfo)) {
        DeviceType = dtGateway;
    } else if (ParseDrav2Info(IoModuleInfo, reinterpret_cast<const char*>(data), size)) {
        DeviceType = dtIoModule;
        // Only the I/O module record takes the sender's address, in the network byte order of
        // s_addr.
        IoModuleInfo.Address = source;
    }
    if (DeviceType == dtNone) {
        LogUnknown(data, length);
    } else if (handler_) {
        // The handler runs on the main thread while this thread waits, so the records stay
        // unchanged during the hand-over.
        Synchronize([this] { handler_(*this); });
    }
}

void TVIRoduviThread::LogUnknown(const std::uint8_t* data, std::int32_t length) const {
    LogPrint("INF: Thread %s: unknown device (datalen=%d)", 1, InterfaceAddress.c_str(), length);
    // The dump is built only when UseLog is set. Each byte becomes two hex digits and a space; for
    // example, 0A FF gives "Data:0A FF ".
    if (!UseLog) {
        return;
    }
    std::string dump = "Data:";
    for (std::int32_t i = 0; i < length; ++i) {
        dump += FormatText("%02X ", data[i]);
    }
    LogPrint("INF: Packet Data> %s", 0, dump.c_str());
}
