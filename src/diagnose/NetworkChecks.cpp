/*
 * Runs the IP-level checks over the found-device list and the answers noted behind each entry. It
 * also provides the FirstAdapter and JoinTexts helpers that the BACnet checks use. Several checks
 * look up the searched interfaces by address through a hash map built on each call. For each
 * entry, sightings give the interface, address and MAC of every answer. Each check appends
 * findings whose device positions are ascending.
 */
#include "diagnose/Checks.h"
#include "diagnose/DeviceFacts.h"
#include "search/Ipadr.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

namespace {

const TInterfaceNetwork*
NetworkOf(const std::unordered_map<std::uint32_t, TInterfaceNetwork>& index,
          std::uint32_t address) {
    const auto found = index.find(address);
    return found == index.end() ? nullptr : &found->second;
}

// emplace keeps the first network of an address, so a later network with the same address is
// ignored.
std::unordered_map<std::uint32_t, TInterfaceNetwork> IndexNetworks(const TCheckInput& input) {
    std::unordered_map<std::uint32_t, TInterfaceNetwork> index;
    for (const TInterfaceNetwork& network : input.Networks) {
        index.emplace(network.Address, network);
    }
    return index;
}

// The subnet a device says it is in; an I/O module tells none, so the interface's.
std::uint32_t DeviceMask(const FOUND_DEVICE& entry, std::uint32_t interfaceMask) {
    // Used only to print the device's own subnet; for an I/O module or other type it returns the
    // interface mask passed in.
    switch (entry.DeviceType) {
    case dtGateway:
        return entry.GatewayInfo.CurrentMask();
    case dtRouter:
        return entry.RouterInfo.CurrentMask();
    case dtRouterSC:
        return entry.RouterScInfo.CurrentMask();
    default:
        return interfaceMask;
    }
}

template <typename Record>
void CheckGateway(const Record& r, int index, const FOUND_DEVICE& entry,
                  std::vector<TFinding>& findings) {
    // A missing gateway is an error and returns early, so the subnet test below never sees a
    // configured gateway of 0 with DHCP off.
    const bool dhcpOff = r.Dhcp() == 0;
    if (dhcpOff && r.Gateway() == 0) {
        findings.push_back({TSeverity::Error,
                            FindingKeys::GatewayMissing,
                            {index},
                            FindingTexts::GatewayMissing,
                            {DeviceLabel(entry)}});
        return;
    }
    std::uint32_t gateway = 0;
    std::uint32_t address = 0;
    std::uint32_t mask = 0;
    if (r.CurrentGateway() != 0 && !InSubnet(r.CurrentGateway(), r.CurrentIp(), r.CurrentMask())) {
        gateway = r.CurrentGateway();
        address = r.CurrentIp();
        mask = r.CurrentMask();
    } else if (dhcpOff && !InSubnet(r.Gateway(), r.IpAddress(), r.SubnetMask())) {
        gateway = r.Gateway();
        address = r.IpAddress();
        mask = r.SubnetMask();
    } else {
        return;
    }
    findings.push_back({TSeverity::Warning,
                        FindingKeys::GatewayOutsideSubnet,
                        {index},
                        FindingTexts::GatewayOutsideSubnet,
                        {DeviceLabel(entry), AddressToText(gateway), SubnetText(address, mask)}});
}

} // namespace

std::uint64_t FirstAdapter(const TCheckInput& input, const FOUND_DEVICE& entry) {
    const std::vector<TSighting>& sightings = input.Sightings.Of(&entry);
    if (sightings.empty()) {
        return 0;
    }
    // Only the first sighting's interface counts. A listed network with Adapter 0 is passed over,
    // and with no match the address comes back with bit 32 set.
    const std::uint32_t interface = sightings.front().Interface;
    for (const TInterfaceNetwork& network : input.Networks) {
        if (network.Address == interface && network.Adapter != 0) {
            return network.Adapter;
        }
    }
    return (std::uint64_t{1} << 32) | interface;
}

std::string JoinTexts(const std::vector<std::string>& texts) {
    std::string joined;
    for (const std::string& text : texts) {
        // A separator is added only once joined holds text, so an empty first text leaves the next
        // one without a leading comma.
        joined += (joined.empty() ? "" : ", ") + text;
    }
    return joined;
}

void CheckAddressConflicts(const TCheckInput& input, std::vector<TFinding>& findings) {
    std::map<std::uint32_t, std::vector<int>> byAddress;
    for (int i = 0; i < input.Devices.Count(); ++i) {
        const std::uint32_t address = CurrentAddress(*input.Devices.Get(i));
        // Address 0 marks a blank entry and is never grouped.
        if (address != 0) {
            byAddress[address].push_back(i);
        }
    }
    for (const auto& [address, devices] : byAddress) {
        std::set<MacAddress> macs;
        std::vector<std::string> labels;
        for (const int i : devices) {
            macs.insert(DeviceMac(*input.Devices.Get(i)));
            labels.push_back(DeviceLabel(*input.Devices.Get(i)));
        }
        if (macs.size() > 1) {
            findings.push_back({TSeverity::Error,
                                FindingKeys::AddressConflict,
                                devices,
                                FindingTexts::AddressConflict,
                                {JoinTexts(labels), AddressToText(address)}});
        }
    }
}

// Each device is judged only by the interfaces through which it answered.
void CheckForeignSubnets(const TCheckInput& input, std::vector<TFinding>& findings) {
    const auto networks = IndexNetworks(input);
    for (int i = 0; i < input.Devices.Count(); ++i) {
        const FOUND_DEVICE& entry = *input.Devices.Get(i);
        const std::uint32_t address = CurrentAddress(entry);
        const TInterfaceNetwork* outside = nullptr;
        bool reachable = false;
        for (const TSighting& sighting : input.Sightings.Of(&entry)) {
            const TInterfaceNetwork* network = NetworkOf(networks, sighting.Interface);
            // Interfaces that are not in the list, or that have mask 0, decide nothing.
            if (!network || network->Netmask == 0) {
                continue;
            }
            if (InSubnet(address, network->Address, network->Netmask)) {
                reachable = true;
            } else if (!outside) {
                outside = network;
            }
        }
        // A device counts as foreign only if no answering interface shares its subnet; a single
        // such interface drops the finding. The first interface that does not match is the one
        // named.
        if (outside && !reachable) {
            findings.push_back(
                {TSeverity::Warning,
                 FindingKeys::ForeignSubnet,
                 {i},
                 FindingTexts::ForeignSubnet,
                 {DeviceLabel(entry), SubnetText(address, DeviceMask(entry, outside->Netmask)),
                  SubnetText(outside->Address, outside->Netmask),
                  AddressToText(outside->Address)}});
        }
    }
}

// Only gateways and routers carry DHCP and gateway settings; I/O modules and other types are
// skipped.
void CheckDefaultGateways(const TCheckInput& input, std::vector<TFinding>& findings) {
    for (int i = 0; i < input.Devices.Count(); ++i) {
        const FOUND_DEVICE& entry = *input.Devices.Get(i);
        switch (entry.DeviceType) {
        case dtGateway:
            CheckGateway(entry.GatewayInfo, i, entry, findings);
            break;
        case dtRouter:
            CheckGateway(entry.RouterInfo, i, entry, findings);
            break;
        case dtRouterSC:
            CheckGateway(entry.RouterScInfo, i, entry, findings);
            break;
        default:
            break;
        }
    }
}

void CheckFoundTwice(const TCheckInput& input, std::vector<TFinding>& findings) {
    const auto networks = IndexNetworks(input);
    for (int i = 0; i < input.Devices.Count(); ++i) {
        const FOUND_DEVICE& entry = *input.Devices.Get(i);
        const std::vector<TSighting>& sightings = input.Sightings.Of(&entry);
        // Only answers of one MAC address are one device; answers of two are two
        // devices that the list mistakes for one (CheckHiddenDuplicates).
        for (std::size_t a = 0; a < sightings.size(); ++a) {
            const TInterfaceNetwork* first = NetworkOf(networks, sightings[a].Interface);
            // Searches only later sightings, so each pair is tested once.
            const auto second = std::find_if(sightings.begin() + static_cast<std::ptrdiff_t>(a) + 1,
                                             sightings.end(), [&](const TSighting& other) {
                                                 // Only a later answer with the same MAC through
                                                 // another interface counts. An interface missing
                                                 // from the list, or one with Adapter 0, counts as a
                                                 // different adapter.
                                                 if (other.Mac != sightings[a].Mac ||
                                                     other.Interface == sightings[a].Interface) {
                                                     return false;
                                                 }
                                                 const TInterfaceNetwork* network =
                                                     NetworkOf(networks, other.Interface);
                                                 // Two addresses of one adapter both reaching a
                                                 // device is normal.
                                                 return !first || !network || first->Adapter == 0 ||
                                                        first->Adapter != network->Adapter;
                                             });
            if (second != sightings.end()) {
                findings.push_back({TSeverity::Warning,
                                    FindingKeys::FoundTwice,
                                    {i},
                                    FindingTexts::FoundTwice,
                                    {DeviceLabel(entry), AddressToText(sightings[a].Interface),
                                     AddressToText(second->Interface)}});
                // One finding per device is enough, so the outer loop stops here.
                break;
            }
        }
    }
}

void CheckHiddenDuplicates(const TCheckInput& input, std::vector<TFinding>& findings) {
    for (int i = 0; i < input.Devices.Count(); ++i) {
        const FOUND_DEVICE& entry = *input.Devices.Get(i);
        const std::vector<TSighting>& sightings = input.Sightings.Of(&entry);
        if (sightings.empty()) {
            continue;
        }
        const TSighting& first = sightings.front();
        // Any sighting whose MAC differs from the first shows a second device behind one entry.
        // The finding names the first answer and the first answer that differs.
        const auto other =
            std::find_if(sightings.begin(), sightings.end(),
                         [&first](const TSighting& s) { return s.Mac != first.Mac; });
        if (other != sightings.end()) {
            findings.push_back({TSeverity::Error,
                                FindingKeys::HiddenDuplicate,
                                {i},
                                FindingTexts::HiddenDuplicate,
                                {entry.IoModuleInfo.DeviceKind, entry.IoModuleInfo.SerialNumber,
                                 DeviceLabel(entry, first.Address, first.Mac),
                                 DeviceLabel(entry, other->Address, other->Mac)}});
        }
    }
}
