#pragma once

#include "net/session/NetListener.h"
#include "net/transport/EventObj.h"
#include "util/Schedular.h"

#include <set>

class CNetBridge;

/// The session client. It logs in at the switch, which names a proxy, and then exchanges game packets with the game
/// servers behind that proxy. Everything happens inside NetBridge_Process, on the main thread.
class CliNetTavikClass {
public:
    explicit CliNetTavikClass(NetListener& listener);
    ~CliNetTavikClass();

    /// Makes the two bridges. Call it once, before Connect.
    void Init();

    /// Starts a login. A session that is still up is logged out first, and its end is reported before this returns.
    /// Texts are cut to the sizes of SwitchLogin's fields.
    void Connect(std::string_view host, int port, std::string_view account, std::string_view credential,
                 std::string_view identification, bool credentialIsMd5);

    /// Tells the proxy, running the pump for up to half a second, and closes both connections. The listener hears of
    /// their ends some seconds later.
    void Logout(int reason);

    /// False, and nothing is sent, for a packet above kMaxGamePacketSize, without an open proxy connection, or to a
    /// server that is not up behind the proxy.
    bool SendToSrv(int serverId, ByteView packet);

    /// Runs the timed callbacks that are due.
    void Process() { m_schedular.RunDue(); }
    Schedular& GetSchedular() { return m_schedular; }

    std::uint32_t GetSessionKey() const { return m_login.sessionKey; }
    std::uint32_t GetAccountValue() const { return m_accountValue; }
    /// What the switch says of the world, for the master server.
    std::uint32_t GetWorldValue() const { return m_worldValue; }

    /// These four need Init.
    CNetBridge& GetSwitchBridge() const;
    CNetBridge& GetProxyBridge() const;
    NetId GetSwitchNetId() const;
    NetId GetProxyNetId() const;

private:
    class LBSwitch;
    class LBProxy;

    enum class Peer { Switch, Proxy };

    /// Drops a message that is unknown, from the wrong peer or too short for its fields.
    void Dispatch(Peer peer, ByteView message);

    void OnSwitchHello(ByteReader& in);
    void OnSwitchLoginResult(ByteReader& in);
    void OnSwitchLoginFailedData(ByteReader& in);
    void OnProxyHello(ByteReader& in);
    void OnProxyLoginDone(ByteReader& in);
    void OnServerConnected(ByteReader& in);
    void OnServerDisconnected(ByteReader& in);
    void OnServerData(ByteReader& in);
    void OnProxyNotice(ByteReader& in);

    void ConnectProxy(std::string_view host, int port, std::string_view firstText, std::string_view secondText);
    void SendToSwitch(ByteView message);
    void SendToProxy(ByteView message);
    void ReportProxyEnd();

    NetListener& m_listener;
    Schedular m_schedular;

    SwitchLogin m_login;
    std::uint32_t m_accountValue = 0;
    std::uint32_t m_worldValue = 0;
    std::string m_firstProxyText;
    std::string m_secondProxyText;

    bool m_proxyConnected = false;
    /// Stays set until the next login, so that the switch's end is no failure even when the proxy's came first.
    bool m_proxyReached = false;
    std::set<int> m_servers;
    std::int16_t m_replyTag = kNoRequestTag;

    std::unique_ptr<LBSwitch> m_switch;
    std::unique_ptr<LBProxy> m_proxy;
};
