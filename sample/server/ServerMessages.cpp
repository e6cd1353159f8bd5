#include "sample/server/ServerMessages.h"

#include "engine/core/ByteWriter.h"
#include "net/session/SessionProtocol.h"

namespace sample {

ByteBuffer RealmEntryMessage(std::size_t realmCount, const RealmEntry& realm, const ServerListAccount& account)
{
    std::string country = account.country;
    country.resize(4);
    std::vector<float> loads = realm.zoneLoads;
    loads.resize(kMaxParallelZones);

    ByteWriter out;
    out.Write(ServerListMessage::ServerListEntry).Write<std::uint32_t>(realmCount).Zeros(4);
    out.FixedText(realm.name, 64).FixedText(realm.switchHost, 64).Write(realm.switchPort);
    out.Write<std::uint32_t>(realm.zoneLoads.size());
    for (const float load : loads)
        out.Write(load);
    out.Write(realm.worldId).Write(realm.unusedValue);
    out.Write(account.lastWorldId).FixedText(account.name, 64).Write(account.value).Bytes(AsBytes(country));
    out.Write(realm.state).Write(realm.busy).Write(realm.load);
    out.Write(account.age).Write(account.validSeconds).Write(account.voiceAgreement);
    return out.Take();
}

ByteBuffer RealmValuesMessage(ByteView characterCounts, std::string_view text)
{
    ByteBuffer counts(characterCounts.begin(), characterCounts.end());
    counts.resize(kCountedWorlds);

    ByteWriter out;
    out.Write(ServerListMessage::RealmValues).Bytes(counts).Zeros(2);
    out.Write<std::uint32_t>(text.size()).TerminatedText(text);
    return out.Take();
}

ByteBuffer LoginResultMessage(const LoginResult& result)
{
    ByteWriter out;
    out.Write(SessionMessage::SwitchLoginResult).Write(result.result).Write(result.accountValue);
    out.FixedText(result.proxyHost, 32).Write(result.proxyPort).Write(result.worldValue).Zeros(32);
    out.FixedText("", 20).TerminatedText("");
    return out.Take();
}

} // namespace sample
