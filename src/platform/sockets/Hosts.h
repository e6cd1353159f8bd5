#pragma once

#include "platform/sockets/Socket.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

std::optional<Ipv4Address> ParseAddress(std::string_view dotted);
std::string FormatAddress(Ipv4Address address);

/// Every address of a host, in the resolver's order; none on failure (see LastSocketError). Blocks.
std::vector<Ipv4Address> LookUpHost(std::string_view name);

std::string LocalHostName();

struct NetworkAdapter {
    std::vector<std::uint8_t> hardwareAddress;
    /// Its first address, or kAnyAddress while it has none.
    Ipv4Address address = kAnyAddress;
};

/// The first adapter that has a hardware address. The loopback device is none.
std::optional<NetworkAdapter> FirstNetworkAdapter();

} // namespace platform
