#include "search/FoundDeviceList.h"

#include <algorithm>

namespace {

// The entry the index holds for key, checked against the record: an entry whose
// identity a caller changed after adding it sends the lookup to a scan of the list.
// The index holds entries of the asked family only, so a match needs no family check.
template <typename Key, typename Match, typename Scan>
FOUND_DEVICE* Lookup(const std::map<Key, FOUND_DEVICE*>& index, const Key& key, Match match,
                     Scan scan) {
    const auto found = index.find(key);
    if (found == index.end()) {
        return nullptr;
    }
    return match(*found->second) ? found->second : scan(match);
}

} // namespace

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
    IndexEntry(entries_.back().get());
    return entries_.back().get();
}

void FOUND_DEVICE_LIST::Remove(int index) {
    if (index >= 0 && index < Count()) {
        entries_.erase(entries_.begin() + index);
        Reindex();
    }
}

void FOUND_DEVICE_LIST::IndexEntry(FOUND_DEVICE* entry) {
    // Only the record area of the entry's own family holds an identity: the others are
    // zero or empty, and an all-zero MAC of another family's answer must not match them.
    // try_emplace keeps an earlier entry of the same identity: lookups give the first.
    switch (entry->DeviceType) {
    case dtGateway:
        gateways_.try_emplace(entry->GatewayInfo.Mac(), entry);
        break;
    case dtIoModule:
        ioModules_.try_emplace(
            IoModuleKey(entry->IoModuleInfo.DeviceKind, entry->IoModuleInfo.SerialNumber), entry);
        break;
    case dtRouter:
        routers_.try_emplace(entry->RouterInfo.Mac(), entry);
        break;
    case dtRouterSC:
        routersSc_.try_emplace(entry->RouterScInfo.Mac(), entry);
        break;
    default:
        break;
    }
}

void FOUND_DEVICE_LIST::Reindex() {
    gateways_.clear();
    routers_.clear();
    routersSc_.clear();
    ioModules_.clear();
    for (const auto& entry : entries_) {
        IndexEntry(entry.get());
    }
}

void FOUND_DEVICE_LIST::Clear() {
    // First to last, as removing index 0 until the list is empty would, without
    // rebuilding the index after every entry.
    for (auto& entry : entries_) {
        entry.reset();
    }
    entries_.clear();
    Reindex();
}

int FOUND_DEVICE_LIST::IndexOf(const FOUND_DEVICE* entry) const {
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [entry](const auto& owned) { return owned.get() == entry; });
    return found == entries_.end() ? -1 : static_cast<int>(found - entries_.begin());
}

template <typename Match>
FOUND_DEVICE* FOUND_DEVICE_LIST::FindFirst(std::int32_t family, Match match) const {
    const auto found =
        std::find_if(entries_.begin(), entries_.end(), [family, &match](const auto& owned) {
            return owned->DeviceType == family && match(*owned);
        });
    return found == entries_.end() ? nullptr : found->get();
}

FOUND_DEVICE* FOUND_DEVICE_LIST::FindGateway(const ::GatewayInfo& record) const {
    return Lookup(
        gateways_, record.Mac(),
        [&record](const FOUND_DEVICE& entry) { return IsSameGateway(entry.GatewayInfo, record); },
        [this](auto match) { return FindFirst(dtGateway, match); });
}

FOUND_DEVICE* FOUND_DEVICE_LIST::FindRouter(const ::RouterInfo& record) const {
    return Lookup(
        routers_, record.Mac(),
        [&record](const FOUND_DEVICE& entry) { return IsSameRouter(entry.RouterInfo, record); },
        [this](auto match) { return FindFirst(dtRouter, match); });
}

FOUND_DEVICE* FOUND_DEVICE_LIST::FindRouterSC(const ::RouterScInfo& record) const {
    return Lookup(
        routersSc_, record.Mac(),
        [&record](const FOUND_DEVICE& entry) { return IsSameRouterSc(entry.RouterScInfo, record); },
        [this](auto match) { return FindFirst(dtRouterSC, match); });
}

FOUND_DEVICE* FOUND_DEVICE_LIST::FindIoModule(const DRAV2_INFO& record) const {
    if (record.Magic != Drav2Magic) {
        return nullptr;
    }
    return Lookup(
        ioModules_, IoModuleKey(record.DeviceKind, record.SerialNumber),
        [&record](const FOUND_DEVICE& entry) { return IsSameIoModule(record, entry.IoModuleInfo); },
        [this](auto match) { return FindFirst(dtIoModule, match); });
}
