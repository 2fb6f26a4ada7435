/*
 * Turns the machine's IPv4 addresses into the sorted, capped list of dotted texts that the search
 * runs on. It also finds the subnet and adapter of each of those addresses by reading the system's
 * addresses again.
 */
#include "search/LocalInterfaces.h"

#include "search/Ipadr.h"
#include "search/SocketPlatform.h"
#include "support/Func.h"
#include "support/Log.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kAnyAddress = 0;                // 0.0.0.0
constexpr std::uint32_t kLoopbackAddress = 0x0100007FU; // 127.0.0.1, first octet lowest

// The address as one number whose order is the dotted order: first octet highest.
std::uint32_t OrderKey(std::uint32_t address) {
    return ((address & 0xFFU) << 24) | ((address & 0xFF00U) << 8) | ((address >> 8) & 0xFF00U) |
           (address >> 24);
}

} // namespace

std::vector<std::string> SelectInterfaces(std::vector<std::uint32_t> addresses) {
    std::erase_if(addresses, [](std::uint32_t address) {
        return address == kAnyAddress || address == kLoopbackAddress;
    });
    std::sort(addresses.begin(), addresses.end(),
              [](std::uint32_t a, std::uint32_t b) { return OrderKey(a) < OrderKey(b); });
    // unique removes only adjacent repeats, so it must run after the sort.
    addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
    // Cutting after the sort keeps the lowest addresses.
    if (addresses.size() > MaxInterfaces) {
        addresses.resize(MaxInterfaces);
    }
    std::vector<std::string> texts;
    texts.reserve(addresses.size());
    for (const std::uint32_t address : addresses) {
        texts.push_back(IpToText(address));
    }
    return texts;
}

void LogInterfaces(const std::vector<std::string>& interfaces) {
    LogPrint(" Found network interfaces:", 0);
    int number = 0;
    for (const std::string& text : interfaces) {
        LogPrint(" %d. %s", 0, ++number, text.c_str());
    }
}

std::vector<std::string> EnumerateInterfaces() {
    std::vector<std::uint32_t> addresses;
    for (const TLocalAddress& local : SocketLocalAddresses()) {
        addresses.push_back(local.Address);
    }
    std::vector<std::string> interfaces = SelectInterfaces(std::move(addresses));
    LogInterfaces(interfaces);
    return interfaces;
}

std::vector<TInterfaceNetwork> InterfaceNetworks(const std::vector<std::string>& interfaces) {
    // Read afresh, so an address the system dropped since the enumeration finds no match.
    const std::vector<TLocalAddress> locals = SocketLocalAddresses();
    std::vector<TInterfaceNetwork> networks;
    for (const std::string& text : interfaces) {
        // Each text goes back through TextToAddress into the stored form, and the first local
        // address equal to it gives the netmask and adapter.
        const std::uint32_t address = TextToAddress(text);
        const auto local = std::find_if(locals.begin(), locals.end(),
                                        [address](const auto& l) { return l.Address == address; });
        if (local != locals.end()) {
            networks.push_back({address, local->Netmask, local->InterfaceIndex});
        }
    }
    return networks;
}
