#include "platform/sockets/Adapters.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstdio>
#include <map>

namespace platform {

std::optional<AdapterAddress> FirstAdapterAddress()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return std::nullopt;
    // Adapters by name in the system's order, each with what it has of the two addresses.
    std::map<std::string, AdapterAddress> found;
    std::string first;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || (entry->ifa_flags & IFF_LOOPBACK) || !(entry->ifa_flags & IFF_UP))
            continue;
        AdapterAddress& adapter = found[entry->ifa_name];
        if (first.empty())
            first = entry->ifa_name;
        if (entry->ifa_addr->sa_family == AF_INET && adapter.ip.empty()) {
            char text[INET_ADDRSTRLEN] = {};
            const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
            if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text))
                adapter.ip = text;
        } else if (entry->ifa_addr->sa_family == AF_PACKET && adapter.mac.empty()) {
            const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
            for (int index = 0; index < link->sll_halen; ++index) {
                char pair[3];
                std::snprintf(pair, sizeof pair, "%02x", link->sll_addr[index]);
                adapter.mac += pair;
            }
        }
    }
    freeifaddrs(list);
    if (first.empty())
        return std::nullopt;
    return found[first];
}

} // namespace platform
