/*
 * Reads every router entry of the found-device list into one common TRouter view, then checks the
 * BACnet network numbers and MS/TP settings in it. ReadRouters builds that view once for each
 * public check. CheckBacnetNetworks runs the per-router port check and groups MS/TP ports by
 * network number for the shared-number warning. It passes that grouping to CheckMstpClashes, then
 * CheckBipSplits groups B/IP ports by adapter and subnet. The groupings hold pointers into the
 * routers vector, which is not changed after it is read, and each Entry points into the device
 * list.
 */
#include "diagnose/Checks.h"
#include "diagnose/DeviceFacts.h"

#include <map>
#include <set>
#include <tuple>

namespace {

// BACnet network numbers a router may give a port; 0 is the local network and
// 65535 the global broadcast.
constexpr std::uint16_t kFirstNetwork = 1;
constexpr std::uint16_t kLastNetwork = 65534;
// MS/TP MAC addresses of masters; those above are slaves, which a router cannot be.
constexpr std::uint8_t kLastMasterMac = 127;

// 0 and 65535 fail this test. Ports with them are reported by CheckPortNumbers and kept out of
// every grouping below.
constexpr bool IsValidNetwork(std::uint16_t net) {
    return net >= kFirstNetwork && net <= kLastNetwork;
}

enum class TPortKind { Mstp, Bip, Ethernet, Bipv6, Bsc };

const char* PortName(TPortKind kind) {
    switch (kind) {
    case TPortKind::Mstp:
        return "MS/TP";
    case TPortKind::Bip:
        return "B/IP";
    case TPortKind::Ethernet:
        return "Ethernet";
    case TPortKind::Bipv6:
        return "B/IPv6";
    case TPortKind::Bsc:
        return "B/SC";
    }
    return "";
}

struct TPort {
    TPortKind Kind;
    std::uint16_t Net;
};

// What the checks read of one router, whichever its kind.
struct TRouter {
    // Position of the router's entry in the found-device list; it becomes the finding's device
    // index.
    int Index = 0;
    // Set by ReadRouters once the record is read. It points into the device list, so the list must
    // outlive the router.
    const FOUND_DEVICE* Entry = nullptr;
    // The ports in service.
    std::vector<TPort> Ports;
    std::uint32_t CurrentIp = 0;
    std::uint32_t CurrentMask = 0;
    std::uint16_t BipPort = 0;
    std::uint8_t MstpMac = 0;
    std::uint8_t MstpMaxMaster = 0;

    // Returns the first port of that kind, or null when that port is out of service. The MS/TP
    // port is always found, because ReadRouter adds it unconditionally.
    const TPort* Find(TPortKind kind) const {
        for (const TPort& port : Ports) {
            if (port.Kind == kind) {
                return &port;
            }
        }
        return nullptr;
    }
};

// Fills the fields common to both router records. The MS/TP port is always added; B/IP and
// Ethernet are added only while their out-of-service flag bit is clear, so Ports always starts
// with MS/TP.
template <std::size_t N> TRouter ReadRouter(const RouterRecord<N>& r, int index) {
    TRouter router;
    router.Index = index;
    router.Ports.push_back({TPortKind::Mstp, r.MstpNet()});
    if ((r.Flags() & RouterFlagBipOutOfService) == 0) {
        router.Ports.push_back({TPortKind::Bip, r.BipNet()});
    }
    if ((r.Flags() & RouterFlagEthOutOfService) == 0) {
        router.Ports.push_back({TPortKind::Ethernet, r.EthNet()});
    }
    router.CurrentIp = r.CurrentIp();
    router.CurrentMask = r.CurrentMask();
    router.BipPort = r.BipPort();
    router.MstpMac = r.MstpMac();
    router.MstpMaxMaster = r.MstpMaxMaster();
    return router;
}

std::vector<TRouter> ReadRouters(const FOUND_DEVICE_LIST& devices) {
    std::vector<TRouter> routers;
    for (int i = 0; i < devices.Count(); ++i) {
        const FOUND_DEVICE& entry = *devices.Get(i);
        if (entry.DeviceType == dtRouter) {
            routers.push_back(ReadRouter(entry.RouterInfo, i));
        } else if (entry.DeviceType == dtRouterSC) {
            const RouterScInfo& r = entry.RouterScInfo;
            // A router/SC gets the common ports first, then its B/IPv6 and B/SC ports under their
            // own out-of-service flags.
            TRouter router = ReadRouter(r, i);
            if ((r.ScFlags() & ScFlagBipv6OutOfService) == 0) {
                router.Ports.push_back({TPortKind::Bipv6, r.Bipv6Net()});
            }
            if ((r.ScFlags() & ScFlagBscOutOfService) == 0) {
                router.Ports.push_back({TPortKind::Bsc, r.BscNet()});
            }
            routers.push_back(std::move(router));
        } else {
            // Other families add no router and skip the Entry assignment below; in the other
            // branches back() is the router just pushed.
            continue;
        }
        routers.back().Entry = &entry;
    }
    return routers;
}

// Reports each port whose number is outside 1 to 65534, then groups the valid ones by number. A
// number held by several ports gives one finding that lists the port names in Ports order.
// Example: MS/TP 5, B/IP 5 and Ethernet 0 give an invalid-number error for Ethernet and a
// two-ports error for 5 naming "MS/TP, B/IP".
void CheckPortNumbers(const TRouter& router, std::vector<TFinding>& findings) {
    std::map<std::uint16_t, std::vector<std::string>> byNet;
    for (const TPort& port : router.Ports) {
        if (!IsValidNetwork(port.Net)) {
            findings.push_back(
                {TSeverity::Error,
                 FindingKeys::BacnetNetInvalid,
                 {router.Index},
                 FindingTexts::BacnetNetInvalid,
                 {DeviceLabel(*router.Entry), std::to_string(port.Net), PortName(port.Kind)}});
        } else {
            byNet[port.Net].push_back(PortName(port.Kind));
        }
    }
    for (const auto& [net, ports] : byNet) {
        if (ports.size() > 1) {
            findings.push_back(
                {TSeverity::Error,
                 FindingKeys::BacnetNetTwoPorts,
                 {router.Index},
                 FindingTexts::BacnetNetTwoPorts,
                 {DeviceLabel(*router.Entry), std::to_string(net), JoinTexts(ports)}});
        }
    }
}

std::vector<std::string> Labels(const std::vector<const TRouter*>& routers) {
    std::vector<std::string> labels;
    for (const TRouter* router : routers) {
        labels.push_back(DeviceLabel(*router->Entry));
    }
    return labels;
}

std::vector<int> Indexes(const std::vector<const TRouter*>& routers) {
    std::set<int> indexes;
    for (const TRouter* router : routers) {
        indexes.insert(router->Index);
    }
    return {indexes.begin(), indexes.end()};
}

// The same number for the MS/TP network of one router and the B/IP or Ethernet
// network of another: BACnet sees two networks of one number.
void CheckMstpClashes(const std::map<std::uint16_t, std::vector<const TRouter*>>& mstpByNet,
                      const std::vector<TRouter>& routers, std::vector<TFinding>& findings) {
    // B/IP and Ethernet ports with valid numbers, grouped by number. Routers are visited in order
    // and a router's ports are consecutive, so repeats of one router sit next to each other.
    std::map<std::uint16_t, std::vector<std::pair<const TRouter*, TPortKind>>> lanByNet;
    for (const TRouter& router : routers) {
        for (const TPort& port : router.Ports) {
            if ((port.Kind == TPortKind::Bip || port.Kind == TPortKind::Ethernet) &&
                IsValidNetwork(port.Net)) {
                lanByNet[port.Net].emplace_back(&router, port.Kind);
            }
        }
    }
    for (const auto& [net, mstpRouters] : mstpByNet) {
        const auto lan = lanByNet.find(net);
        if (lan == lanByNet.end()) {
            continue;
        }
        // A router whose own ports share the number is told by CheckPortNumbers.
        const auto others = [](const std::vector<const TRouter*>& side, const TRouter* router) {
            // True when side holds a router other than router: either more than one entry, or a
            // single entry that differs. A clash needs two different routers.
            return side.size() > 1 || (side.size() == 1 && side.front() != router);
        };
        std::vector<const TRouter*> lanRouters;
        std::set<std::string> portNames;
        for (const auto& [router, kind] : lan->second) {
            // Removes adjacent repeats only, which is enough given the grouping order above.
            if (lanRouters.empty() || lanRouters.back() != router) {
                lanRouters.push_back(router);
            }
        }
        // Example: router A has MS/TP 5 and Ethernet 5, and B has B/IP 5. mstpRouters is [A] and
        // lanRouters is [A, B], so A stays. A's own Ethernet is then dropped because mstpSide is
        // only A, which leaves lanSide [B] with the port name B/IP.
        std::vector<const TRouter*> mstpSide;
        for (const TRouter* mstp : mstpRouters) {
            if (others(lanRouters, mstp)) {
                mstpSide.push_back(mstp);
            }
        }
        if (mstpSide.empty()) {
            continue;
        }
        // When mstpSide holds two routers, every LAN router passes, even one of those two. A
        // router can therefore be on both sides, and Indexes removes the repeat.
        std::vector<const TRouter*> lanSide;
        for (const auto& [router, kind] : lan->second) {
            if (others(mstpSide, router)) {
                portNames.insert(PortName(kind));
                if (lanSide.empty() || lanSide.back() != router) {
                    lanSide.push_back(router);
                }
            }
        }
        std::vector<const TRouter*> all = mstpSide;
        all.insert(all.end(), lanSide.begin(), lanSide.end());
        findings.push_back(
            {TSeverity::Error,
             FindingKeys::MstpNetClash,
             Indexes(all),
             FindingTexts::MstpNetClash,
             {std::to_string(net), JoinTexts(Labels(mstpSide)),
              JoinTexts({portNames.begin(), portNames.end()}), JoinTexts(Labels(lanSide))}});
    }
}

// Routers in one IP subnet on one UDP port form one BACnet/IP network, when they
// share a wire: routers found through different adapters of the PC are on networks
// that merely use the same addresses.
void CheckBipSplits(const TCheckInput& input, const std::vector<TRouter>& routers,
                    std::vector<TFinding>& findings) {
    using Key = std::tuple<std::uint64_t, std::uint32_t, std::uint32_t, std::uint16_t>;
    // The key is first adapter, subnet address, mask and UDP port. FirstAdapter gives 0 for a
    // router with no noted answers, so all such routers share that part of the key.
    std::map<Key, std::vector<const TRouter*>> bySubnet;
    for (const TRouter& router : routers) {
        const TPort* bip = router.Find(TPortKind::Bip);
        if (bip && IsValidNetwork(bip->Net)) {
            bySubnet[Key(FirstAdapter(input, *router.Entry), router.CurrentIp & router.CurrentMask,
                         router.CurrentMask, router.BipPort)]
                .push_back(&router);
        }
    }
    for (const auto& [key, group] : bySubnet) {
        std::set<std::uint16_t> nets;
        for (const TRouter* router : group) {
            // Find cannot return null here, because only routers with a B/IP port were grouped.
            nets.insert(router->Find(TPortKind::Bip)->Net);
        }
        // A group whose B/IP numbers are 10 and 20 gives one finding naming both numbers in
        // ascending order; routers that agree on one number give none.
        if (nets.size() > 1) {
            std::vector<std::string> netTexts;
            for (const std::uint16_t net : nets) {
                netTexts.push_back(std::to_string(net));
            }
            findings.push_back({TSeverity::Error,
                                FindingKeys::BipNetSplit,
                                Indexes(group),
                                FindingTexts::BipNetSplit,
                                {JoinTexts(Labels(group)), std::to_string(std::get<3>(key)),
                                 JoinTexts(netTexts)}});
        }
    }
}

} // namespace

void CheckBacnetNetworks(const TCheckInput& input, std::vector<TFinding>& findings) {
    const std::vector<TRouter> routers = ReadRouters(input.Devices);
    std::map<std::uint16_t, std::vector<const TRouter*>> mstpByNet;
    for (const TRouter& router : routers) {
        CheckPortNumbers(router, findings);
        const TPort* mstp = router.Find(TPortKind::Mstp);
        // mstp is never null, because ReadRouter always adds the MS/TP port.
        if (IsValidNetwork(mstp->Net)) {
            mstpByNet[mstp->Net].push_back(&router);
        }
    }
    for (const auto& [net, group] : mstpByNet) {
        // Two routers on one MS/TP number is only a warning, because the text allows for one
        // shared bus.
        if (group.size() > 1) {
            findings.push_back({TSeverity::Warning,
                                FindingKeys::MstpNetShared,
                                Indexes(group),
                                FindingTexts::MstpNetShared,
                                {JoinTexts(Labels(group)), std::to_string(net)}});
        }
    }
    // The map holds pointers into routers, so routers must stay alive until this returns.
    CheckMstpClashes(mstpByNet, routers, findings);
    CheckBipSplits(input, routers, findings);
}

void CheckMstpSettings(const TCheckInput& input, std::vector<TFinding>& findings) {
    // Reads the routers afresh from the list, separately from CheckBacnetNetworks.
    for (const TRouter& router : ReadRouters(input.Devices)) {
        // A MAC above 127 is reported alone; the else limits the Max master check to masters.
        // Example: MAC 10 with Max master 5 gives the max-master-low warning.
        if (router.MstpMac > kLastMasterMac) {
            findings.push_back({TSeverity::Warning,
                                FindingKeys::MstpMacRange,
                                {router.Index},
                                FindingTexts::MstpMacRange,
                                {DeviceLabel(*router.Entry), std::to_string(router.MstpMac)}});
        } else if (router.MstpMaxMaster < router.MstpMac) {
            findings.push_back({TSeverity::Warning,
                                FindingKeys::MstpMaxMasterLow,
                                {router.Index},
                                FindingTexts::MstpMaxMasterLow,
                                {DeviceLabel(*router.Entry), std::to_string(router.MstpMaxMaster),
                                 std::to_string(router.MstpMac)}});
        }
    }
}
