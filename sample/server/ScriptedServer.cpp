#include "sample/server/ScriptedServer.h"

#include "engine/core/ByteWriter.h"
#include "net/session/SessionProtocol.h"
#include "platform/os/Clock.h"
#include "sample/server/FramedPeer.h"
#include "sample/server/ServerMessages.h"

#include <algorithm>
#include <stdexcept>

namespace sample {
namespace {

constexpr Service kServices[] = {Service::ServerList, Service::Switch, Service::Proxy};
constexpr int kBacklog = 64;

void SendServerData(FramedPeer& peer, int serverId, std::int16_t requestTag, ByteView packet)
{
    const NetTavikDataHeader header{SessionMessage::ServerData, static_cast<std::int16_t>(serverId), requestTag,
                                    static_cast<std::uint32_t>(packet.size())};
    peer.Send(BytesOf(header), packet);
}

ByteBuffer ServerConnectedMessage(std::int32_t serverId, std::string_view name)
{
    return ByteWriter().Write(SessionMessage::ServerConnected).Write(serverId).TerminatedText(name).Take();
}

} // namespace

struct ScriptedServer::Client {
    FramedPeer peer;
    std::uint32_t sessionKey = 0;
    bool entered = false; ///< It entered the proxy.
};

int GamePacket::Id() const
{
    ByteReader in(bytes);
    const auto id = in.Read<std::int32_t>();
    return in.Ok() ? id : -1;
}

ScriptedServer::ScriptedServer(ServerScript script) : m_script(std::move(script))
{
    for (ServiceState& state : m_services)
        Listen(state);
}

void ScriptedServer::Listen(ServiceState& state)
{
    state.listener = platform::Socket::OpenTcp();
    if (!state.listener.Listen({platform::kLoopbackAddress, static_cast<std::uint16_t>(state.port)}, kBacklog) ||
        !state.listener.SetNonBlocking(true))
        throw std::runtime_error("The scripted server cannot listen on the loopback address");
    state.port = state.listener.LocalAddress().value().port;
}

ScriptedServer::~ScriptedServer() = default;

void ScriptedServer::Poll(std::uint32_t timeoutMs)
{
    if (timeoutMs > 0)
        WaitForWork(timeoutMs);
    for (const Service service : kServices) {
        ServiceState& state = StateOf(service);
        for (platform::Socket socket; (socket = state.listener.Accept()).IsOpen();)
            Greet(service, state.clients.emplace_back(FramedPeer(std::move(socket), m_script.keyed)));
        for (Client& client : state.clients) {
            client.peer.Read([&](ByteView message) { OnMessage(service, client, message); });
            client.peer.Write(m_script.bytesPerPoll);
        }
        // A connection ends when its read finds it closed or broken; the lost are told of once they are gone.
        int lost = 0;
        state.clients.remove_if([&lost](const Client& client) {
            if (client.peer.IsOpen())
                return false;
            lost += client.entered ? 1 : 0;
            return true;
        });
        for (; lost > 0; --lost)
            if (m_lost)
                m_lost();
    }
}

void ScriptedServer::PollUntilClientsLeave(std::uint32_t limitMs, const std::function<void()>& step)
{
    const std::uint32_t begun = platform::TickMs();
    const auto connected = [this] {
        return std::ranges::any_of(kServices, [this](Service service) { return !StateOf(service).clients.empty(); });
    };
    // One poll at least: what a client sent just before it went may still wait unread.
    do {
        Poll(10);
        if (step)
            step();
    } while (connected() && platform::TickMs() - begun < limitMs);
}

void ScriptedServer::On(int packetId, Responder responder)
{
    m_responders[packetId] = std::move(responder);
}

void ScriptedServer::Expect(int packetId, std::vector<ByteBuffer> replies)
{
    m_expectations.push_back({packetId, std::move(replies)});
}

std::vector<int> ScriptedServer::UnmetExpectations() const
{
    std::vector<int> packetIds;
    for (const Expectation& expectation : m_expectations)
        packetIds.push_back(expectation.packetId);
    return packetIds;
}

void ScriptedServer::SendGamePacket(int serverId, ByteView packet)
{
    if (auto& clients = StateOf(Service::Proxy).clients; !clients.empty()) {
        m_sentGamePackets.push_back({serverId, kNoRequestTag, ByteBuffer(packet.begin(), packet.end())});
        SendServerData(clients.back().peer, serverId, kNoRequestTag, packet);
    }
}

void ScriptedServer::ConnectGameServer(int serverId, std::string_view name)
{
    SendMessage(Service::Proxy, ServerConnectedMessage(serverId, name));
}

void ScriptedServer::DisconnectGameServer(int serverId)
{
    SendMessage(Service::Proxy, ByteWriter().Write(SessionMessage::ServerDisconnected).Write(serverId).View());
}

void ScriptedServer::SendMessage(Service service, ByteView message)
{
    if (auto& clients = StateOf(service).clients; !clients.empty())
        clients.back().peer.Send(message);
}

void ScriptedServer::Cut(Service service)
{
    for (Client& client : StateOf(service).clients)
        client.peer.Close();
}

void ScriptedServer::Silence(Service service)
{
    for (Client& client : StateOf(service).clients)
        client.peer.FallSilent();
}

void ScriptedServer::Refuse(Service service)
{
    StateOf(service).listener.Close();
}

void ScriptedServer::Reopen(Service service)
{
    if (!StateOf(service).listener.IsOpen())
        Listen(StateOf(service));
}

std::size_t ScriptedServer::ClientCount(Service service) const
{
    return StateOf(service).clients.size();
}

std::size_t ScriptedServer::QueuedBytes(Service service) const
{
    std::size_t bytes = 0;
    for (const Client& client : StateOf(service).clients)
        bytes += client.peer.QueuedBytes();
    return bytes;
}

void ScriptedServer::WaitForWork(std::uint32_t timeoutMs) const
{
    std::vector<platform::SocketWait> waits;
    for (const ServiceState& state : m_services) {
        if (state.listener.IsOpen())
            waits.push_back({.socket = state.listener.Handle(), .wantRead = true});
        for (const Client& client : state.clients)
            waits.push_back(
                {.socket = client.peer.Handle(), .wantRead = true, .wantWrite = client.peer.QueuedBytes() > 0});
    }
    platform::WaitForSockets(waits, timeoutMs);
}

void ScriptedServer::Greet(Service service, Client& client)
{
    const Stage keyStage = service == Service::ServerList ? Stage::ServerListKey
                           : service == Service::Switch   ? Stage::SwitchKey
                                                          : Stage::ProxyKey;
    if (!Reach(keyStage, client))
        return;
    client.peer.SendKey();

    if (service == Service::Switch && Reach(Stage::SwitchHello, client)) {
        client.sessionKey = ++m_lastSessionKey;
        client.peer.Send(BytesOf(SessionMessage::SwitchHello), BytesOf(client.sessionKey));
    } else if (service == Service::Proxy && Reach(Stage::ProxyHello, client)) {
        client.peer.Send(BytesOf(SessionMessage::ProxyHello));
    }
}

bool ScriptedServer::Reach(Stage stage, Client& client)
{
    const auto fault = m_script.faults.extract(stage);
    if (fault.empty())
        return true;
    if (fault.mapped() == Fault::Silence)
        client.peer.FallSilent();
    else
        client.peer.Close();
    return false;
}

bool ScriptedServer::Admits(std::string_view credential) const
{
    return !m_script.credential || credential == *m_script.credential;
}

void ScriptedServer::OnMessage(Service service, Client& client, ByteView message)
{
    ByteReader in(message);
    const auto id = in.Read<std::uint32_t>();
    if (service == Service::Proxy && SessionMessage{id} == SessionMessage::ClientData)
        return OnClientData(client, message);

    StateOf(service).messages.emplace_back(message.begin(), message.end());
    if (service == Service::ServerList && ServerListMessage{id} == ServerListMessage::ServerListLogin)
        OnServerListLogin(client, in);
    else if (service == Service::ServerList && ServerListMessage{id} == ServerListMessage::VoiceAgreementAccepted)
        m_script.account.voiceAgreement = kVoiceAgreementAccepted;
    else if (service == Service::Switch && SessionMessage{id} == SessionMessage::SwitchLogin)
        OnSwitchLogin(client, in);
    else if (service == Service::Proxy && SessionMessage{id} == SessionMessage::ProxyEnter)
        OnProxyEnter(client, in);
}

void ScriptedServer::OnServerListLogin(Client& client, ByteReader& in)
{
    const std::string_view name = in.FixedText(64);
    const std::string_view credential = in.FixedText(512);
    if (!Reach(Stage::RealmList, client))
        return;
    if (!Admits(credential))
        return client.peer.Send(BytesOf(ServerListMessage::LoginFailed), BytesOf(m_script.refusalReason));
    if (!m_script.listTroubles.empty()) {
        const ServerListTrouble trouble = m_script.listTroubles.front();
        m_script.listTroubles.pop_front();
        if (trouble.refusal)
            return client.peer.Send(BytesOf(ServerListMessage::LoginFailed), BytesOf(*trouble.refusal));
        return client.peer.Send(BytesOf(ServerListMessage::ResetPassword));
    }

    ServerListAccount account = m_script.account;
    if (account.name.empty())
        account.name = name;
    for (RealmEntry realm : m_script.realms) {
        if (realm.switchHost.empty()) {
            realm.switchHost = kHost;
            realm.switchPort = Port(Service::Switch);
        }
        client.peer.Send(RealmEntryMessage(m_script.realms.size(), realm, account));
    }
    client.peer.Send(RealmValuesMessage(m_script.characterCounts, m_script.realmText));
}

void ScriptedServer::OnSwitchLogin(Client& client, ByteReader& in)
{
    const auto sessionKey = in.Read<std::uint32_t>();
    const std::string_view account = in.FixedText(sizeof SwitchLogin::account);
    const std::string_view credential = in.FixedText(sizeof SwitchLogin::credential);
    if (!Reach(Stage::LoginResult, client))
        return;
    if (sessionKey != client.sessionKey || !Admits(credential))
        return client.peer.Send(LoginResultMessage({.result = m_script.refusalReason}));

    m_admittedSessionKeys.push_back(sessionKey);
    m_switchAccount = account;
    client.peer.Send(LoginResultMessage({.accountValue = m_script.accountValue,
                                         .proxyHost = kHost,
                                         .proxyPort = Port(Service::Proxy),
                                         .worldValue = m_script.worldValue}));
}

void ScriptedServer::OnProxyEnter(Client& client, ByteReader& in)
{
    if (std::ranges::count(m_admittedSessionKeys, in.Read<std::uint32_t>()) == 0)
        return client.peer.Close();
    if (!Reach(Stage::LoginDone, client))
        return;
    client.peer.Send(BytesOf(SessionMessage::ProxyLoginDone));
    client.entered = true;
    for (const auto& [serverId, name] : m_script.gameServers)
        client.peer.Send(ServerConnectedMessage(serverId, name));
    if (m_entered)
        m_entered();
}

void ScriptedServer::OnClientData(Client& client, ByteView message)
{
    ByteReader in(message);
    const auto header = in.Read<NetTavikDataHeader>();
    const GamePacket request{header.serverId, header.requestTag, in.Array<std::uint8_t>(header.payloadLength)};
    if (!in.Ok() || in.Remaining() > 0)
        return client.peer.Close();
    m_gamePackets.push_back(request);

    // The replies to a request with a tag stand between a marker with that tag and one with none.
    const std::vector<ByteBuffer> replies = RepliesTo(request);
    const bool tagged = request.requestTag != kNoRequestTag;
    if (tagged)
        SendServerData(client.peer, request.serverId, request.requestTag, {});
    for (const ByteBuffer& reply : replies) {
        m_sentGamePackets.push_back({request.serverId, kNoRequestTag, reply});
        SendServerData(client.peer, request.serverId, kNoRequestTag, reply);
    }
    if (tagged)
        SendServerData(client.peer, request.serverId, kNoRequestTag, {});
}

std::vector<ByteBuffer> ScriptedServer::RepliesTo(const GamePacket& request)
{
    const auto expected = std::ranges::find(m_expectations, request.Id(), &Expectation::packetId);
    if (expected != m_expectations.end()) {
        std::vector<ByteBuffer> replies = std::move(expected->replies);
        m_expectations.erase(expected);
        return replies;
    }
    if (const auto responder = m_responders.find(request.Id()); responder != m_responders.end())
        return responder->second(request);
    m_unexpectedPackets.push_back(request);
    return {};
}

} // namespace sample
