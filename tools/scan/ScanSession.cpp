#include "ScanSession.h"

#include "search/DeviceAnswers.h"

TScanSession::TScanSession(const std::vector<std::string>& interfaces)
    : threads_(main_, [this](TVIRoduviThread& thread) { Handle(thread); }) {
    for (const std::string& address : interfaces) {
        threads_.AddThread(address);
    }
}

void TScanSession::Listen(std::chrono::milliseconds period) {
    main_.PumpUntil([] { return false; }, period);
}

FOUND_DEVICE* TScanSession::Find(std::int32_t deviceType, const MacAddress& mac) const {
    for (int i = 0; i < devices_.Count(); ++i) {
        FOUND_DEVICE* entry = devices_.Get(i);
        if (entry->DeviceType != deviceType) {
            continue;
        }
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

void TScanSession::Handle(TVIRoduviThread& thread) {
    const TAnswerResult result = ApplyAnswer(devices_, thread);
    if (result.Outcome == TAnswerOutcome::PasswordRefused) {
        refused_.insert(result.Entry);
    }
}
