#pragma once

#include "engine/core/ByteReader.h"
#include "net/session/ServerListProtocol.h"

// The longer messages that the services send to a client.

namespace sample {

ByteBuffer RealmEntryMessage(std::size_t realmCount, const RealmEntry& realm, const ServerListAccount& account);
/// Counts that are missing are 0.
ByteBuffer RealmValuesMessage(ByteView characterCounts, std::string_view text);

struct LoginResult {
    std::int32_t result = 0;
    std::uint32_t accountValue = 0;
    std::string_view proxyHost{};
    std::int32_t proxyPort = 0;
    std::uint32_t worldValue = 0;
};
ByteBuffer LoginResultMessage(const LoginResult& result);

} // namespace sample
