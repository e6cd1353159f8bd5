#include "net/session/CliNetTavikClass.h"

#include "engine/core/ByteWriter.h"
#include "net/session/RequestTags.h"
#include "net/session/ServiceConnection.h"
#include "net/session/SessionLog.h"
#include "util/Format.h"

namespace {

constexpr int kLogoutForNewLogin = 3;
constexpr std::uint32_t kLogoutPumpMs = 500;

} // namespace

class CliNetTavikClass::LBSwitch final : public ServiceConnection {
public:
    explicit LBSwitch(CliNetTavikClass& client) : m_client(client) {}

private:
    void OnOpened() override {}
    void OnOpenFailed() override { m_client.m_listener.OnLoginFailed(SYSLogFailedENUM::SwitchConnectFailed); }
    void OnMessage(ByteView message) override { m_client.Dispatch(Peer::Switch, message); }

    void OnEnded() override
    {
        if (!m_client.m_proxyReached)
            m_client.m_listener.OnLoginFailed(SYSLogFailedENUM::SwitchLost);
    }

    CliNetTavikClass& m_client;
};

class CliNetTavikClass::LBProxy final : public ServiceConnection {
public:
    explicit LBProxy(CliNetTavikClass& client) : m_client(client) {}

private:
    void OnOpened() override
    {
        GetBridge().SetSocketNoDelay(GetNetId());
        m_client.m_proxyConnected = true;
        m_client.m_proxyReached = true;
    }

    void OnOpenFailed() override { m_client.m_listener.OnLoginFailed(SYSLogFailedENUM::ProxyConnectFailed); }
    void OnMessage(ByteView message) override { m_client.Dispatch(Peer::Proxy, message); }

    void OnEnded() override
    {
        // The end of a proxy connection that never opened is no event, but the switch's end then fails the login.
        if (!m_client.m_proxyConnected)
            m_client.m_switch->Close();
        m_client.ReportProxyEnd();
    }

    CliNetTavikClass& m_client;
};

CliNetTavikClass::CliNetTavikClass(NetListener& listener) : m_listener(listener) {}

CliNetTavikClass::~CliNetTavikClass()
{
    // Both sessions end here before either bridge goes, so that nothing that is left reaches the handlers.
    if (m_switch) {
        m_switch->Abandon();
        m_proxy->Abandon();
    }
}

void CliNetTavikClass::Init()
{
    m_switch = std::make_unique<LBSwitch>(*this);
    m_proxy = std::make_unique<LBProxy>(*this);
}

void CliNetTavikClass::Connect(std::string_view host, int port, std::string_view account, std::string_view credential,
                               std::string_view identification, bool credentialIsMd5)
{
    // The arguments are copied first: the events of the old session may change what they refer to.
    const std::string switchHost(host);
    SwitchLogin login{.credentialIsMd5 = credentialIsMd5};
    account.copy(login.account, sizeof login.account);
    credential.copy(login.credential, sizeof login.credential);
    identification.copy(login.identification, sizeof login.identification);

    Logout(kLogoutForNewLogin);
    m_switch->Abandon();
    m_proxy->Abandon();
    ReportProxyEnd();

    m_login = login;
    m_proxyReached = false;
    WriteSessionLog(FormatText("Connecting to switch %s:%d", switchHost, port));
    m_switch->Connect(switchHost, port);
}

void CliNetTavikClass::Logout(int reason)
{
    if (!m_switch)
        return;
    if (m_proxy->GetNetId() != kNoNetId) {
        SendToProxy(ByteWriter().Write(SessionMessage::LogoutRequest).Write<std::int32_t>(reason).View());
        NetBridge_Process(kLogoutPumpMs);
    }
    m_proxy->Close();
    m_switch->Close();
}

bool CliNetTavikClass::SendToSrv(int serverId, ByteView packet)
{
    if (packet.size() > kMaxGamePacketSize) {
        NetTavikRequestTags::Instance().DiscardPending();
        return false;
    }
    const NetTavikDataHeader header{.id = SessionMessage::ClientData,
                                    .serverId = static_cast<std::int16_t>(serverId),
                                    .requestTag = NetTavikRequestTags::Instance().TakeTag(),
                                    .payloadLength = static_cast<std::uint32_t>(packet.size())};
    // Nothing goes to a server that the proxy has not named or has said is gone, nor out on a proxy connection that
    // is closing (it drops what it is given): the caller hears that the packet was not sent. Only an open proxy
    // connection names servers and its end empties the set, so the set also stands for "no proxy connection"; it is
    // asked first, as before the manager starts there is no proxy connection to ask.
    const bool linked = m_servers.contains(serverId) && GetProxyBridge().CheckNetID(GetProxyNetId());
    if (!linked) {
        NetTavikRequestTags::Instance().Release(header.requestTag);
        return false;
    }
    GetProxyBridge().SendWithBuff(GetProxyNetId(), BytesOf(header), packet);
    return true;
}

CNetBridge& CliNetTavikClass::GetSwitchBridge() const
{
    return m_switch->GetBridge();
}

CNetBridge& CliNetTavikClass::GetProxyBridge() const
{
    return m_proxy->GetBridge();
}

NetId CliNetTavikClass::GetSwitchNetId() const
{
    return m_switch->GetNetId();
}

NetId CliNetTavikClass::GetProxyNetId() const
{
    return m_proxy->GetNetId();
}

void CliNetTavikClass::Dispatch(Peer peer, ByteView message)
{
    struct Entry {
        SessionMessage id;
        Peer from;
        void (CliNetTavikClass::*handler)(ByteReader&);
    };
    static constexpr Entry kSessionMessageTable[] = {
        {SessionMessage::ServerData, Peer::Proxy, &CliNetTavikClass::OnServerData},
        {SessionMessage::SwitchHello, Peer::Switch, &CliNetTavikClass::OnSwitchHello},
        {SessionMessage::SwitchLoginResult, Peer::Switch, &CliNetTavikClass::OnSwitchLoginResult},
        {SessionMessage::SwitchLoginFailedData, Peer::Switch, &CliNetTavikClass::OnSwitchLoginFailedData},
        {SessionMessage::ProxyHello, Peer::Proxy, &CliNetTavikClass::OnProxyHello},
        {SessionMessage::ProxyLoginDone, Peer::Proxy, &CliNetTavikClass::OnProxyLoginDone},
        {SessionMessage::ServerConnected, Peer::Proxy, &CliNetTavikClass::OnServerConnected},
        {SessionMessage::ServerDisconnected, Peer::Proxy, &CliNetTavikClass::OnServerDisconnected},
        {SessionMessage::ProxyNotice, Peer::Proxy, &CliNetTavikClass::OnProxyNotice},
    };

    ByteReader in(message);
    const auto id = in.Read<SessionMessage>();
    for (const Entry& entry : kSessionMessageTable) {
        if (entry.id == id && entry.from == peer)
            return (this->*entry.handler)(in);
    }
}

void CliNetTavikClass::OnSwitchHello(ByteReader& in)
{
    const auto sessionKey = in.Read<std::uint32_t>();
    if (!in.Ok())
        return;
    m_login.sessionKey = sessionKey;
    SendToSwitch(BytesOf(m_login));
}

void CliNetTavikClass::OnSwitchLoginResult(ByteReader& in)
{
    constexpr std::size_t kHostSize = 32;
    constexpr std::size_t kReservedSize = 32;
    constexpr std::size_t kFirstTextSize = 20;

    if (const auto result = in.Read<std::int32_t>(); result != 0) {
        // The listener may start another login, so the connection is remembered by its id.
        const NetId refusing = GetSwitchNetId();
        m_listener.OnLoginFailed(SYSLogFailedENUM{result});
        GetSwitchBridge().Close(refusing);
        return;
    }

    const auto accountValue = in.Read<std::uint32_t>();
    const std::string_view host = in.FixedText(kHostSize);
    const auto port = in.Read<std::int32_t>();
    const auto worldValue = in.Read<std::uint32_t>();
    in.Skip(kReservedSize);
    const std::string_view firstText = in.FixedText(kFirstTextSize);
    const std::string_view secondText = in.TerminatedText();
    if (!in.Ok())
        return;
    m_accountValue = accountValue;
    m_worldValue = worldValue;
    ConnectProxy(host, port, firstText, secondText);
}

void CliNetTavikClass::OnSwitchLoginFailedData(ByteReader& in)
{
    const auto reason = in.Read<SYSLogFailedENUM>();
    const ByteView detail = in.Bytes(kLoginFailureDetailSize);
    if (in.Ok())
        m_listener.OnLoginFailedData(reason, detail);
}

void CliNetTavikClass::OnProxyHello(ByteReader&)
{
    SendToProxy(ByteWriter().Write(SessionMessage::ProxyEnter).Write(m_login.sessionKey).View());
}

void CliNetTavikClass::OnProxyLoginDone(ByteReader&)
{
    // A player in the world sits out a stall of any length; only a login gives up.
    m_proxy->SetCloseOnSilence(false);
    m_listener.OnLogin({});
}

void CliNetTavikClass::OnServerConnected(ByteReader& in)
{
    const auto serverId = in.Read<std::int32_t>();
    const std::string_view name = in.TerminatedText();
    if (in.Ok() && m_servers.insert(serverId).second)
        m_listener.OnServerConnect(serverId, name);
}

void CliNetTavikClass::OnServerDisconnected(ByteReader& in)
{
    const auto serverId = in.Read<std::int32_t>();
    if (in.Ok() && m_servers.erase(serverId))
        m_listener.OnServerDisconnect(serverId);
}

void CliNetTavikClass::OnServerData(ByteReader& in)
{
    in.Seek(0);
    const auto header = in.Read<NetTavikDataHeader>();
    const ByteView packet = in.Bytes(header.payloadLength);
    if (!in.Ok())
        return;
    if (packet.empty()) {
        NetTavikRequestTags::Instance().Release(std::exchange(m_replyTag, header.requestTag));
        return;
    }
    const NetTavikRequestTags::ReplyScope reply(m_replyTag);
    m_listener.OnServerPacket(header.serverId, packet);
}

void CliNetTavikClass::OnProxyNotice(ByteReader& in)
{
    const auto value = in.Read<std::int32_t>();
    if (in.Ok())
        m_listener.OnNotice(value);
}

void CliNetTavikClass::ConnectProxy(std::string_view host, int port, std::string_view firstText,
                                    std::string_view secondText)
{
    m_proxy->Abandon();
    ReportProxyEnd();

    m_firstProxyText = firstText;
    m_secondProxyText = secondText;
    WriteSessionLog(FormatText("Connecting to Proxy %s:%d", host, port));
    m_proxy->Connect(host, port);
}

void CliNetTavikClass::SendToSwitch(ByteView message)
{
    m_switch->Send(message);
}

void CliNetTavikClass::SendToProxy(ByteView message)
{
    m_proxy->Send(message);
}

void CliNetTavikClass::ReportProxyEnd()
{
    // The state is settled first, because the listener may start another login.
    const bool wasConnected = std::exchange(m_proxyConnected, false);
    for (const int serverId : std::exchange(m_servers, {}))
        m_listener.OnServerDisconnect(serverId);
    if (wasConnected)
        m_listener.OnLogout();
}
