#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/// The first field of every message to or from the server-list service. The ids in between mean nothing to a client.
enum class ServerListMessage : std::uint32_t {
    ServerListLogin = 2,
    ServerListEntry = 3,
    LoginFailed = 4,
    RealmValues = 6,
    VoiceAgreementAccepted = 8,
    ResetPassword = 9,
    FailureDetail = 12,
    ClientInfo = 13,
    Last = ClientInfo,
};

/// An account's characters are counted for the worlds 1 to 30.
constexpr std::size_t kCountedWorlds = 30;
constexpr std::size_t kMaxParallelZones = 100;

/// One realm, as the service describes it.
struct RealmEntry {
    std::string name;
    std::string switchHost;
    std::int32_t switchPort = 0;
    std::int32_t worldId = 0;
    std::int32_t unusedValue = 0;
    std::vector<float> zoneLoads; ///< One for each parallel zone.
    std::int32_t busy = 0;
    std::int32_t state = 0;
    float load = 0;

    bool operator==(const RealmEntry&) const = default;
};

/// What the service says of the account, with every realm.
struct ServerListAccount {
    std::int32_t lastWorldId = 0;
    std::string name; ///< As the service spells it.
    std::string country;
    std::int32_t value = 0;
    std::int32_t age = 0;
    std::int32_t validSeconds = 0;
    std::int32_t voiceAgreement = 0;

    bool operator==(const ServerListAccount&) const = default;
};
