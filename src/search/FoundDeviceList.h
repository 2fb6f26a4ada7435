#pragma once

#include "protocols/Bsc.h"
#include "protocols/DeviceType.h"
#include "protocols/Drav2.h"
#include "protocols/Kxgateway.h"
#include "protocols/Zor.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TVIRoduviThread;

// One device that has answered: its family, copies of its answer records and the
// search thread through which it answered. A blank one has DeviceType 0, zero
// records, an empty I/O-module record, no thread and both flags 0.
struct FOUND_DEVICE {
    std::int32_t DeviceType = dtNone;
    ::GatewayInfo GatewayInfo;
    DRAV2_INFO IoModuleInfo;
    // For a router/SC also the first 200 bytes of the answer that created the entry.
    ::RouterInfo RouterInfo;
    ::RouterScInfo RouterScInfo;
    // Not owned; commands to the device are queued to its Tasks.
    TVIRoduviThread* Thread = nullptr;
    // 1 when the device's settings may be shown without asking for its password.
    std::uint8_t Authorized = 0;
    // Routers: 1 from queuing a command until the router's next answer is handled.
    std::uint8_t CommandPending = 0;
    // Routers: the ticket of the pending command in its thread's Tasks (0: none). Only
    // an answer that arrives after the command left can carry the router's verdict.
    std::uint64_t CommandTicket = 0;
};

// Every device found since start-up or the last Clear, in the order they were
// found, which is the order of the device list's rows. Main thread only.
class FOUND_DEVICE_LIST {
public:
    FOUND_DEVICE_LIST() = default;
    FOUND_DEVICE_LIST(const FOUND_DEVICE_LIST&) = delete;
    FOUND_DEVICE_LIST& operator=(const FOUND_DEVICE_LIST&) = delete;

    int Count() const;
    // The entry at index; null when the index is negative or not below Count.
    FOUND_DEVICE* Get(int index) const;
    // Appends a copy of record and returns the new entry, which stays at the same
    // address until it is removed. The lookups know the entry by the identities its
    // records hold now (MAC addresses, I/O-module kind and serial number); records
    // put into it later must keep them.
    FOUND_DEVICE* Add(const FOUND_DEVICE& record);
    // Destroys the entry at index and closes the gap; an invalid index does nothing.
    void Remove(int index);
    // Removes every entry.
    void Clear();
    // The position of that very entry (not of an equal one), or -1.
    int IndexOf(const FOUND_DEVICE* entry) const;

    // The first entry of the asked family (DeviceType), in list order, whose record
    // of that family matches; null when none does. Entries of other families are
    // never compared, so an answer with an all-zero MAC or empty texts cannot take
    // over another family's device, and a router is not a router/SC. Gateways and
    // routers match by MAC address; an I/O module matches when the given record's
    // Magic is "DRAV2DA" and its DeviceKind and SerialNumber equal the entry's exactly.
    FOUND_DEVICE* FindGateway(const ::GatewayInfo& record) const;
    FOUND_DEVICE* FindRouter(const ::RouterInfo& record) const;
    FOUND_DEVICE* FindRouterSC(const ::RouterScInfo& record) const;
    FOUND_DEVICE* FindIoModule(const DRAV2_INFO& record) const;

private:
    using IoModuleKey = std::pair<std::string, std::string>;

    template <typename Match> FOUND_DEVICE* FindFirst(std::int32_t family, Match match) const;
    void IndexEntry(FOUND_DEVICE* entry);
    void Reindex();

    std::vector<std::unique_ptr<FOUND_DEVICE>> entries_;
    // The first entry, in list order, of every identity that the entries of each
    // family hold, so that a lookup costs no scan of the list while a search
    // of thousands of devices answers. An entry's identities are taken when it is
    // added: answers that later replace its records were found by them and carry
    // the same ones, so an identity the index does not hold belongs to no entry.
    std::map<MacAddress, FOUND_DEVICE*> gateways_;
    std::map<MacAddress, FOUND_DEVICE*> routers_;
    std::map<MacAddress, FOUND_DEVICE*> routersSc_;
    std::map<IoModuleKey, FOUND_DEVICE*> ioModules_;
};
