#pragma once

#include "protocols/Bsc.h"
#include "protocols/DeviceType.h"
#include "protocols/Drav2.h"
#include "protocols/Kxgateway.h"
#include "protocols/Zor.h"
#include "search/Thread.h"
#include "search/ThreadTask.h"
#include "search/UDP.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>

class TVIRoduviThread;

// Receives every recognised answer on the main thread while the delivering thread
// waits; it reads InterfaceAddress, DeviceType and the record of that family from
// the thread and must keep no reference into them after it returns.
using TResultHandler = std::function<void(TVIRoduviThread&)>;

// Told on the main thread, once, that the search of the thread ended on an error
// (reason: what the error said), after the "ERR:" log line.
using TFailureHandler = std::function<void(TVIRoduviThread&, const std::string& reason)>;

// How long one pass waits for a datagram.
inline constexpr std::int32_t PassMilliseconds = 1000;

// The search on one local IPv4 interface: opens an endpoint on the address,
// broadcasts the two discovery probes, sends queued commands, and hands every
// answer that one of the device families recognises to the result handler.
// Failures go to the log; an error that ends the search (an exception, from the
// result handler for instance) is also told to the failure handler.
class TVIRoduviThread : public TThread {
public:
    // Created suspended; Start runs the search.
    TVIRoduviThread(TMainThreadQueue& mainThread, const std::string& interfaceAddress,
                    TResultHandler handler, TFailureHandler failed = {});
    // Stops the search if it still runs, serving its hand-overs meanwhile when
    // called on the main thread.
    ~TVIRoduviThread() override;

    // Queue operations of the main thread. The task wakes the thread's wait, so it
    // goes out at once when the queue was empty, else on the passes that follow, one
    // task a pass. Each returns the task's ticket in Tasks (THREAD_TASK_LIST::Left).
    std::uint64_t AddGatewayCommand(std::span<const std::uint8_t> frame) {
        return Woken(Tasks.AddGatewayCommand(frame));
    }
    std::uint64_t AddRouterCommand(std::span<const std::uint8_t> frame) {
        return Woken(Tasks.AddRouterCommand(frame));
    }
    std::uint64_t AddSearch() { return Woken(Tasks.AddSearch()); }

    // Both options off: failures return false, no pending-size check.
    TUDP Udp{false, false};
    // Dotted text of the local address; also the %s of every message of the thread.
    std::string InterfaceAddress;
    THREAD_TASK_LIST Tasks;
    // The family of the answer being handed over; dtNone otherwise.
    std::int32_t DeviceType = dtNone;
    // Scratch records of one datagram; only the one named by DeviceType holds the
    // answer, and only during the hand-over.
    ::GatewayInfo GatewayInfo;
    DRAV2_INFO IoModuleInfo;
    ::RouterInfo RouterInfo;
    ::RouterScInfo RouterScInfo;

protected:
    void Execute() override;
    // Wakes the pass that is waiting for a datagram.
    void TerminatedSet() override;

private:
    std::uint64_t Woken(std::uint64_t ticket) {
        Udp.Nudge();
        return ticket;
    }
    void Search();
    void Stopped(const std::string& reason);
    bool OpenEndpoint();
    void SendProbes();
    void ProcessTask();
    void ResetRecords();
    void HandleDatagram(const std::uint8_t* data, std::int32_t length, std::uint32_t source);
    void LogUnknown(const std::uint8_t* data, std::int32_t length) const;

    TResultHandler handler_;
    TFailureHandler failed_;
};
