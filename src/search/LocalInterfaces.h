#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The local IPv4 addresses the search runs on, one search thread each.

// Most addresses searched; more would mean more threads than the program allows.
inline constexpr std::size_t MaxInterfaces = 20;

// The usable addresses among the given ones (network-order bytes read little-endian),
// as dotted texts: without 0.0.0.0, 127.0.0.1 and repeats, in ascending address
// order (10.0.0.1 before 192.168.1.1), at most MaxInterfaces of them.
std::vector<std::string> SelectInterfaces(std::vector<std::uint32_t> addresses);

// Writes the unstamped log lines " Found network interfaces:" and one " %d. %s" per
// entry, numbered from 1.
void LogInterfaces(const std::vector<std::string>& interfaces);

// A searched address with what the checks of the found devices need to know of it:
// its subnet and the network adapter it belongs to (addresses network-order bytes
// read little-endian).
struct TInterfaceNetwork {
    std::uint32_t Address = 0;
    std::uint32_t Netmask = 0;
    // The system's index of the adapter; 0 when unknown.
    unsigned Adapter = 0;
};

// The subnet and adapter of every machine address among interfaces (dotted texts);
// an address the system no longer has is left out.
std::vector<TInterfaceNetwork> InterfaceNetworks(const std::vector<std::string>& interfaces);

// Reads the machine's IPv4 addresses once, selects and logs them as above. Empty
// (with the heading line alone in the log) when the system tells none.
std::vector<std::string> EnumerateInterfaces();
