#pragma once

#include <optional>
#include <string>

namespace platform {

struct AdapterAddress {
    std::string ip;  ///< dotted IPv4, at most 15 characters; empty when the adapter has none
    std::string mac; ///< the hardware address as lower-case hex pairs
};

/// The first network adapter that is up and not the loopback one. Nothing when the system names none.
std::optional<AdapterAddress> FirstAdapterAddress();

} // namespace platform
