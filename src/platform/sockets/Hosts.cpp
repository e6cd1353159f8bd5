#include "platform/sockets/Hosts.h"

#include "platform/sockets/SystemErrors.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netpacket/packet.h>
#include <unistd.h>

namespace platform {
namespace {

SocketError ToLookupError(int result)
{
    switch (result) {
    case EAI_NONAME: return SocketError::HostNotFound;
    case EAI_AGAIN: return SocketError::TryAgain;
    case EAI_NODATA:
    case EAI_ADDRFAMILY: return SocketError::NoData;
    case EAI_SYSTEM: return detail::ToSocketError(errno);
    default: return SocketError::NoRecovery;
    }
}

template <class FamilyAddress>
FamilyAddress As(const sockaddr* address)
{
    FamilyAddress copy;
    std::memcpy(&copy, address, sizeof copy);
    return copy;
}

bool HasFamily(const ifaddrs& entry, int family)
{
    return entry.ifa_addr && entry.ifa_addr->sa_family == family;
}

Ipv4Address FirstAddressOf(const ifaddrs* entries, std::string_view adapterName)
{
    for (const ifaddrs* entry = entries; entry; entry = entry->ifa_next) {
        if (HasFamily(*entry, AF_INET) && entry->ifa_name == adapterName)
            return As<sockaddr_in>(entry->ifa_addr).sin_addr.s_addr;
    }
    return kAnyAddress;
}

} // namespace

std::optional<Ipv4Address> ParseAddress(std::string_view dotted)
{
    in_addr address{};
    if (!inet_aton(std::string(dotted).c_str(), &address))
        return std::nullopt;
    return address.s_addr;
}

std::string FormatAddress(Ipv4Address address)
{
    char text[INET_ADDRSTRLEN];
    return inet_ntop(AF_INET, &address, text, sizeof text);
}

std::vector<Ipv4Address> LookUpHost(std::string_view name)
{
    addrinfo wanted{};
    wanted.ai_family = AF_INET;
    wanted.ai_socktype = SOCK_STREAM;
    addrinfo* answers = nullptr;
    if (const int result = getaddrinfo(std::string(name).c_str(), nullptr, &wanted, &answers); result != 0) {
        detail::SetLastSocketError(ToLookupError(result));
        return {};
    }
    const std::unique_ptr<addrinfo, void (*)(addrinfo*)> owner(answers, freeaddrinfo);

    std::vector<Ipv4Address> addresses;
    for (const addrinfo* answer = answers; answer; answer = answer->ai_next)
        addresses.push_back(As<sockaddr_in>(answer->ai_addr).sin_addr.s_addr);
    return addresses;
}

std::string LocalHostName()
{
    char name[HOST_NAME_MAX + 1] = {};
    return gethostname(name, HOST_NAME_MAX) == 0 ? name : "";
}

std::optional<NetworkAdapter> FirstNetworkAdapter()
{
    ifaddrs* entries = nullptr;
    if (getifaddrs(&entries) != 0)
        return std::nullopt;
    const std::unique_ptr<ifaddrs, void (*)(ifaddrs*)> owner(entries, freeifaddrs);

    for (const ifaddrs* entry = entries; entry; entry = entry->ifa_next) {
        if (!HasFamily(*entry, AF_PACKET) || (entry->ifa_flags & IFF_LOOPBACK))
            continue;
        const auto link = As<sockaddr_ll>(entry->ifa_addr);
        const std::span hardware(link.sll_addr, std::min<std::size_t>(link.sll_halen, sizeof link.sll_addr));
        // Tunnels have an empty address, or one of zeros.
        if (std::any_of(hardware.begin(), hardware.end(), [](std::uint8_t byte) { return byte != 0; }))
            return NetworkAdapter{{hardware.begin(), hardware.end()}, FirstAddressOf(entries, entry->ifa_name)};
    }
    return std::nullopt;
}

} // namespace platform
