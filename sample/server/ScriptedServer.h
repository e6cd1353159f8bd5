#pragma once

#include "engine/core/ByteReader.h"
#include "net/session/ServerListProtocol.h"
#include "platform/sockets/Socket.h"

#include <array>
#include <deque>
#include <functional>
#include <list>
#include <map>

namespace sample {

enum class Service { ServerList, Switch, Proxy };

/// The things that the services say on the way to a login, in that order.
enum class Stage { ServerListKey, RealmList, SwitchKey, SwitchHello, LoginResult, ProxyKey, ProxyHello, LoginDone };

/// What a service does in place of a stage.
enum class Fault { Silence, Cut };

/// What a ScriptedServer knows. It may be changed between polls.
/// How the server list answers a login instead of with the realms: with a refusal's code, or with none, by telling
/// the client that the account's password must be changed.
struct ServerListTrouble {
    std::optional<std::int32_t> refusal;
};

/// The account's voice agreement once the player has accepted it; before, it is 0, and a region that asks for it
/// asks at each login.
constexpr std::int32_t kVoiceAgreementAccepted = 1;

struct ServerScript {
    /// With no credential, anybody may log in. Otherwise others are refused with `refusalReason`.
    std::optional<std::string> credential;
    std::int32_t refusalReason = 1;
    /// The answers to the next server-list logins, one each, in order, before those logins whose credential is right
    /// are given the realms.
    std::deque<ServerListTrouble> listTroubles;

    /// A realm without a switch host is given this server's switch.
    std::vector<RealmEntry> realms;
    /// Without a name, the one that the client gave is sent back.
    ServerListAccount account;
    /// The ini text that describes the realms, and the account's characters in each world.
    std::string realmText;
    ByteBuffer characterCounts;

    std::uint32_t accountValue = 1;
    std::uint32_t worldValue = 1;
    /// Announced to a client when it has entered the proxy, by server id.
    std::map<int, std::string> gameServers;

    bool keyed = true;
    /// How much one poll writes to each connection at most.
    std::size_t bytesPerPoll = SIZE_MAX;
    /// Each happens once, and is then taken out.
    std::map<Stage, Fault> faults;
};

struct GamePacket {
    int serverId = 0;
    std::int16_t requestTag = -1;
    ByteBuffer bytes;

    /// -1 for a packet that is too short to have one.
    int Id() const;
};

/// The server list, the login switch and the proxy on 127.0.0.1, each on a port that the system picks. It is a
/// fixture and no game server: it answers only the game packets that it is told to.
///
/// It works only inside Poll and needs no clock or pump, so it can share a thread with the client or have its own.
/// Unprompted messages go to a service's newest client.
class ScriptedServer {
public:
    /// Answers the packets to send back, which carry the request's server id and tag.
    using Responder = std::function<std::vector<ByteBuffer>(const GamePacket& request)>;

    static constexpr std::string_view kHost = "127.0.0.1";

    /// Throws std::runtime_error when it cannot listen.
    explicit ScriptedServer(ServerScript script = {});
    ~ScriptedServer();

    ServerScript& Script() { return m_script; }
    int Port(Service service) const { return StateOf(service).port; }

    /// Accepts, reads, answers and writes, after waiting at most `timeoutMs` for something to do.
    void Poll(std::uint32_t timeoutMs = 0);

    /// Polls on until no client is connected to any service, or for `limitMs` at most, calling `step` after each
    /// poll. A server that is asked to stop while its client leaves the world (a Ctrl+C in the terminal reaches both)
    /// so still reads and keeps what the client sends on its way out, such as its action bar.
    void PollUntilClientsLeave(std::uint32_t limitMs, const std::function<void()>& step = {});

    /// Answers every game packet of an id.
    void On(int packetId, Responder responder);
    /// Answers one game packet of an id, ahead of what On says. Those of one id are met in order.
    void Expect(int packetId, std::vector<ByteBuffer> replies = {});
    std::vector<int> UnmetExpectations() const;
    /// Called when a client has entered the proxy and its game servers have been announced.
    void OnEntered(std::function<void()> entered) { m_entered = std::move(entered); }
    /// Called when the connection of a client that had entered the proxy has ended, whichever side ended it.
    void OnLost(std::function<void()> lost) { m_lost = std::move(lost); }

    /// Every game packet that has arrived, and those of them for which there was no On or Expect.
    const std::vector<GamePacket>& GamePackets() const { return m_gamePackets; }
    const std::vector<GamePacket>& UnexpectedPackets() const { return m_unexpectedPackets; }
    /// Every game packet that has gone out to a client, answer or unprompted, with no request tag.
    const std::vector<GamePacket>& SentGamePackets() const { return m_sentGamePackets; }
    /// The account that the switch login that was last admitted named; empty before one.
    const std::string& SwitchAccount() const { return m_switchAccount; }
    /// Every other message that has arrived at a service.
    const std::vector<ByteBuffer>& Messages(Service service) const { return StateOf(service).messages; }

    void SendGamePacket(int serverId, ByteView packet);
    void ConnectGameServer(int serverId, std::string_view name);
    void DisconnectGameServer(int serverId);
    /// Any bytes, in a well-formed transport packet.
    void SendMessage(Service service, ByteView message);

    /// Ends the connections of a service when what is queued has gone out.
    void Cut(Service service);
    /// The present connections of a service stay open but say nothing more.
    void Silence(Service service);
    /// From now on the service's port refuses connections.
    void Refuse(Service service);
    /// The service listens on its port again, as a server that is up once more. Throws std::runtime_error when it
    /// cannot.
    void Reopen(Service service);

    std::size_t ClientCount(Service service) const;
    std::size_t QueuedBytes(Service service) const;

private:
    struct Client;

    struct ServiceState {
        platform::Socket listener;
        int port = 0;
        std::list<Client> clients;
        std::vector<ByteBuffer> messages;
    };

    struct Expectation {
        int packetId = 0;
        std::vector<ByteBuffer> replies;
    };

    ServiceState& StateOf(Service service) { return m_services[static_cast<std::size_t>(service)]; }
    const ServiceState& StateOf(Service service) const { return m_services[static_cast<std::size_t>(service)]; }

    /// On the service's port, or on one that the system picks while it has none.
    static void Listen(ServiceState& state);
    void WaitForWork(std::uint32_t timeoutMs) const;
    void Greet(Service service, Client& client);
    /// False when the script has a fault for the stage, which then happens.
    bool Reach(Stage stage, Client& client);
    bool Admits(std::string_view credential) const;

    void OnMessage(Service service, Client& client, ByteView message);
    void OnServerListLogin(Client& client, ByteReader& in);
    void OnSwitchLogin(Client& client, ByteReader& in);
    void OnProxyEnter(Client& client, ByteReader& in);
    void OnClientData(Client& client, ByteView message);
    std::vector<ByteBuffer> RepliesTo(const GamePacket& request);

    ServerScript m_script;
    std::array<ServiceState, 3> m_services;
    std::uint32_t m_lastSessionKey = 0x5E550000;
    std::vector<std::uint32_t> m_admittedSessionKeys;
    std::string m_switchAccount;

    std::map<int, Responder> m_responders;
    std::deque<Expectation> m_expectations;
    std::vector<GamePacket> m_gamePackets;
    std::vector<GamePacket> m_unexpectedPackets;
    std::vector<GamePacket> m_sentGamePackets;
    std::function<void()> m_entered;
    std::function<void()> m_lost;
};

} // namespace sample
