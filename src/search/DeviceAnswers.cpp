#include "search/DeviceAnswers.h"

#include "search/Ipadr.h"
#include "support/Log.h"

#include <cstdint>

namespace {

// The answer's address and MAC as the "Found" log line shows them.
struct TAnswerIdentity {
    std::uint32_t Address = 0;
    MacAddress Mac{};
};

TAnswerIdentity AnswerIdentity(const TVIRoduviThread& thread) {
    switch (thread.DeviceType) {
    case dtGateway:
        return {thread.GatewayInfo.CurrentIp(), thread.GatewayInfo.Mac()};
    case dtIoModule:
        return {thread.IoModuleInfo.Address, thread.IoModuleInfo.Mac};
    case dtRouter:
        return {thread.RouterInfo.CurrentIp(), thread.RouterInfo.Mac()};
    default:
        return {thread.RouterScInfo.CurrentIp(), thread.RouterScInfo.Mac()};
    }
}

FOUND_DEVICE* FindKnown(const FOUND_DEVICE_LIST& devices, const TVIRoduviThread& thread) {
    switch (thread.DeviceType) {
    case dtGateway:
        return devices.FindGateway(thread.GatewayInfo);
    case dtIoModule:
        return devices.FindIoModule(thread.IoModuleInfo);
    case dtRouter:
        return devices.FindRouter(thread.RouterInfo);
    default:
        return devices.FindRouterSC(thread.RouterScInfo);
    }
}

FOUND_DEVICE* AddNew(FOUND_DEVICE_LIST& devices, TVIRoduviThread& thread) {
    FOUND_DEVICE record;
    record.DeviceType = thread.DeviceType;
    record.Thread = &thread;
    record.Authorized = 1;
    switch (thread.DeviceType) {
    case dtGateway:
        record.GatewayInfo = thread.GatewayInfo;
        record.Authorized = thread.GatewayInfo.Bytes()[GatewayLayout::Password.Offset] == 0;
        break;
    case dtIoModule:
        record.IoModuleInfo = thread.IoModuleInfo;
        break;
    case dtRouter:
        record.RouterInfo = thread.RouterInfo;
        break;
    default:
        record.RouterInfo = thread.RouterScInfo.RouterPart();
        record.RouterScInfo = thread.RouterScInfo;
        break;
    }
    return devices.Add(record);
}

// True once the pending command of entry has left its thread's queue (or was not
// queued with a ticket): answers from then on may carry the router's verdict. An
// answer to an earlier probe that arrives while the command still waits carries none.
bool CommandLeft(const FOUND_DEVICE& entry) {
    return entry.Thread == nullptr || entry.CommandTicket == 0 ||
           entry.Thread->Tasks.Left(entry.CommandTicket);
}

// A router's first answer after a command of ours has left tells whether its password
// proof was refused; that answer is not taken as the router's settings. Any such answer
// ends the wait for it.
template <typename Record>
TAnswerOutcome UpdateRouter(FOUND_DEVICE& entry, Record& stored, const Record& answer) {
    if (entry.CommandPending && CommandLeft(entry)) {
        entry.CommandPending = 0;
        if (answer.CommandStatus() == 1) {
            return TAnswerOutcome::PasswordRefused;
        }
    }
    stored = answer;
    return TAnswerOutcome::Updated;
}

TAnswerOutcome UpdateKnown(FOUND_DEVICE& entry, const TVIRoduviThread& thread) {
    switch (thread.DeviceType) {
    case dtGateway:
        entry.GatewayInfo = thread.GatewayInfo;
        return TAnswerOutcome::Updated;
    case dtIoModule:
        return TAnswerOutcome::Unchanged;
    case dtRouter:
        return UpdateRouter(entry, entry.RouterInfo, thread.RouterInfo);
    default:
        return UpdateRouter(entry, entry.RouterScInfo, thread.RouterScInfo);
    }
}

bool IsFamily(std::int32_t deviceType) {
    return deviceType == dtGateway || deviceType == dtIoModule || deviceType == dtRouter ||
           deviceType == dtRouterSC;
}

template <typename Record> TDeviceRow RouterRow(const char* device, const Record& record) {
    return {device, record.Name(), AddressToText(record.CurrentIp()), MacToText(record.Mac()), 2};
}

} // namespace

TAnswerResult ApplyAnswer(FOUND_DEVICE_LIST& devices, TVIRoduviThread& thread) {
    if (!IsFamily(thread.DeviceType)) {
        return {};
    }
    const TAnswerIdentity identity = AnswerIdentity(thread);
    LogPrint("INF: Interface %s: Found %s (%s)", 1, thread.InterfaceAddress.c_str(),
             AddressToText(identity.Address).c_str(), MacToText(identity.Mac).c_str());
    FOUND_DEVICE* known = FindKnown(devices, thread);
    if (!known) {
        return {TAnswerOutcome::Added, AddNew(devices, thread)};
    }
    return {UpdateKnown(*known, thread), known};
}

TDeviceRow DeviceRow(const FOUND_DEVICE& entry) {
    switch (entry.DeviceType) {
    case dtGateway: {
        const GatewayInfo& record = entry.GatewayInfo;
        return {"KX-Gateway", record.Name(), AddressToText(record.CurrentIp()),
                MacToText(record.Mac()), 0};
    }
    case dtIoModule: {
        const DRAV2_INFO& record = entry.IoModuleInfo;
        return {record.DeviceKind, record.Name, AddressToText(record.Address), record.MacText, 1};
    }
    case dtRouter:
        return RouterRow("ZOR-RTR", entry.RouterInfo);
    case dtRouterSC:
        return RouterRow("ZOR-RTR/SC", entry.RouterScInfo);
    default:
        return {};
    }
}
