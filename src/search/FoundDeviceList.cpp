#include "search/FoundDeviceList.h"

#include <algorithm>

int FOUND_DEVICE_LIST::Count() const {
    return static_cast<int>(entries_.size());
}

FOUND_DEVICE* FOUND_DEVICE_LIST::Get(int index) const {
    if (index < 0 || index >= Count()) {
        return nullptr;
    }
    return entries_[static_cast<std::size_t>(index)].get();
}

FOUND_DEVICE* FOUND_DEVICE_LIST::Add(const FOUND_DEVICE& record) {
    entries_.push_back(std::make_unique<FOUND_DEVICE>(record));
    return entries_.back().get();
}

void FOUND_DEVICE_LIST::Remove(int index) {
    if (index >= 0 && index < Count()) {
        entries_.erase(entries_.begin() + index);
    }
}

void FOUND_DEVICE_LIST::Clear() {
    while (Count() > 0) {
        Remove(0);
    }
}

int FOUND_DEVICE_LIST::IndexOf(const FOUND_DEVICE* entry) const {
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [entry](const auto& owned) { return owned.get() == entry; });
    return found == entries_.end() ? -1 : static_cast<int>(found - entries_.begin());
}

template <typename Match> FOUND_DEVICE* FOUND_DEVICE_LIST::FindFirst(Match match) const {
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [&match](const auto& owned) { return match(*owned); });
    return found == entries_.end() ? nullptr : found->get();
}

FOUND_DEVICE* FOUND_DEVICE_LIST::FindGateway(const ::GatewayInfo& record) const {
    return FindFirst(
        [&record](const FOUND_DEVICE& entry) { return IsSameGateway(entry.GatewayInfo, record); });
}

FOUND_DEVICE* FOUND_DEVICE_LIST::FindRouter(const ::RouterInfo& record) const {
    return FindFirst(
        [&record](const FOUND_DEVICE& entry) { return IsSameRouter(entry.RouterInfo, record); });
}

FOUND_DEVICE* FOUND_DEVICE_LIST::FindRouterSC(const ::RouterScInfo& record) const {
    return FindFirst([&record](const FOUND_DEVICE& entry) {
        return IsSameRouterSc(entry.RouterScInfo, record);
    });
}

FOUND_DEVICE* FOUND_DEVICE_LIST::FindIoModule(const DRAV2_INFO& record) const {
    return FindFirst([&record](const FOUND_DEVICE& entry) {
        return IsSameIoModule(record, entry.IoModuleInfo);
    });
}
