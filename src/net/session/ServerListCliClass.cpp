#include "net/session/ServerListCliClass.h"

#include "engine/core/ByteWriter.h"
#include "net/session/ServiceConnection.h"
#include "net/session/SessionLog.h"
#include "net/session/SessionProtocol.h"
#include "util/LogFile.h"

namespace {

constexpr std::size_t kNameSize = 64;
/// More realms than any service runs: a list that reaches more is a hostile one, which would otherwise grow until the
/// count that its entries claim.
constexpr std::size_t kMostRealms = 4096;

struct EntryMessage {
    std::uint32_t realmCount = 0;
    RealmEntry realm;
    ServerListAccount account;
};

/// The field has room for kMaxParallelZones, however many are used.
std::vector<float> ReadZoneLoads(ByteReader& in)
{
    const auto count = in.Read<std::int32_t>();
    ByteReader field(in.Bytes(kMaxParallelZones * sizeof(float)));
    std::vector<float> loads = field.Array<float>(count);
    if (!field.Ok())
        in.Fail();
    return loads;
}

EntryMessage ReadEntry(ByteReader& in)
{
    constexpr std::size_t kCountrySize = 4;

    EntryMessage message;
    auto& [realmCount, realm, account] = message;
    realmCount = in.Read<std::uint32_t>();
    in.Skip(sizeof(std::uint32_t));
    realm.name = in.FixedText(kNameSize);
    realm.switchHost = in.FixedText(kNameSize);
    realm.switchPort = in.Read<std::int32_t>();
    realm.zoneLoads = ReadZoneLoads(in);
    realm.worldId = in.Read<std::int32_t>();
    realm.unusedValue = in.Read<std::int32_t>();
    account.lastWorldId = in.Read<std::int32_t>();
    account.name = in.FixedText(kNameSize);
    account.value = in.Read<std::int32_t>();
    account.country = in.FixedText(kCountrySize);
    realm.state = in.Read<std::int32_t>();
    realm.busy = in.Read<std::int32_t>();
    realm.load = in.Read<float>();
    account.age = in.Read<std::int32_t>();
    account.validSeconds = in.Read<std::int32_t>();
    account.voiceAgreement = in.Read<std::int32_t>();
    return message;
}

} // namespace

class ServerListCliClass::LBServerList final : public ServiceConnection {
public:
    explicit LBServerList(ServerListCliClass& client) : m_client(client) {}

private:
    void OnOpened() override { m_client.OnConnected(); }
    void OnOpenFailed() override { m_client.m_listener->OnConnectFailed(); }
    void OnMessage(ByteView message) override { m_client.Dispatch(message); }

    void OnEnded() override
    {
        LogPrint(1, "_OnDisconnected", "ServerList 斷線");
        m_client.m_listener->OnDisconnected();
    }

    ServerListCliClass& m_client;
};

ServerListCliClass::ServerListCliClass() = default;

ServerListCliClass::~ServerListCliClass() = default;

void ServerListCliClass::Init(std::function<ClientMachine()> describeMachine)
{
    m_describeMachine = std::move(describeMachine);
    m_connection = std::make_unique<LBServerList>(*this);
}

void ServerListCliClass::Connect(std::string_view host, int port, std::string_view account, std::string_view password,
                                 bool passwordIsMd5, ServerListSCliListener* listener)
{
    m_account = account;
    m_password = password;
    m_passwordIsMd5 = passwordIsMd5;
    m_listener = listener ? listener : &m_nobody;
    WriteSessionLog(FormatText("Connecting to serverlist %s:%d", host, port));
    m_connection->Connect(host, port);
}

void ServerListCliClass::RequestList()
{
    SendLogin(RequestMode::Refresh);
}

void ServerListCliClass::AcceptVoiceAgreement()
{
    m_connection->Send(BytesOf(ServerListMessage::VoiceAgreementAccepted));
}

void ServerListCliClass::Close()
{
    m_connection->Close();
}

bool ServerListCliClass::IsConnected() const
{
    return m_connection->GetNetId() != kNoNetId;
}

void ServerListCliClass::OnConnected()
{
    m_listener->OnConnected();
    SendLogin(RequestMode::FirstLogin);
    m_realms.clear();
}

void ServerListCliClass::Dispatch(ByteView message)
{
    ByteReader in(message);
    switch (const auto id = in.Read<ServerListMessage>()) {
    case ServerListMessage::ServerListEntry: return OnServerEntry(in);
    case ServerListMessage::LoginFailed: return OnLoginFailed(in);
    case ServerListMessage::RealmValues: return OnRealmValues(in);
    case ServerListMessage::ResetPassword: return m_listener->OnResetPassword();
    case ServerListMessage::FailureDetail: return OnFailureDetail(in);
    default:
        if (id > ServerListMessage::Last)
            LogPrint(2, "_OnPacket", "ServerListCliClass  封包cmd=%d過大 ", id);
    }
}

void ServerListCliClass::OnServerEntry(ByteReader& in)
{
    auto [realmCount, realm, account] = ReadEntry(in);
    if (!in.Ok())
        return;
    if (m_realms.size() >= kMostRealms) {
        LogPrint(2, "_OnPacket", "ServerList sends more than %u realms: the connection is dropped", kMostRealms);
        m_realms.clear();
        m_connection->Close();
        return;
    }
    m_account = account.name;
    m_realms.push_back(std::move(realm));
    if (m_realms.size() == realmCount)
        m_listener->OnServerList(account, std::exchange(m_realms, {}));
    SendClientInfo();
}

void ServerListCliClass::OnLoginFailed(ByteReader& in)
{
    const auto reason = in.Read<std::int32_t>();
    if (!in.Ok())
        return;
    // The listener may connect anew, so the connection is remembered by its id.
    const NetId refusing = m_connection->GetNetId();
    m_listener->OnLoginFailed(reason);
    m_connection->GetBridge().Close(refusing);
}

void ServerListCliClass::OnRealmValues(ByteReader& in)
{
    constexpr std::size_t kPaddingSize = 2;

    const ByteView characterCounts = in.Bytes(kCountedWorlds);
    in.Skip(kPaddingSize);
    const auto textLength = in.Read<std::int32_t>();
    // Either the length or a terminator must tell that the whole text is there.
    const bool lengthFits = static_cast<std::uint32_t>(textLength) <= in.Remaining();
    const std::string_view text = lengthFits ? in.FixedText(in.Remaining()) : in.TerminatedText();
    if (in.Ok())
        m_listener->OnRealmValues(characterCounts, textLength, text);
}

void ServerListCliClass::OnFailureDetail(ByteReader& in)
{
    const auto reason = in.Read<std::int32_t>();
    const ByteView detail = in.Bytes(kLoginFailureDetailSize);
    if (in.Ok())
        m_listener->OnFailureDetail(reason, detail);
}

void ServerListCliClass::SendLogin(RequestMode mode)
{
    constexpr std::size_t kPasswordSize = 512;
    constexpr std::size_t kPaddingSize = 2;

    ByteWriter out;
    out.Write(ServerListMessage::ServerListLogin);
    out.FixedText(m_account, kNameSize).FixedText(m_password, kPasswordSize);
    out.Write(mode).Write<std::uint8_t>(m_passwordIsMd5).Zeros(kPaddingSize);
    m_connection->Send(out.View());
}

void ServerListCliClass::SendClientInfo()
{
    constexpr std::size_t kDescriptionSize = 256;

    const ClientMachine machine = m_describeMachine();
    ByteWriter out;
    out.Write(ServerListMessage::ClientInfo);
    out.FixedText(m_account, kNameSize).FixedText(machine.identification, kDescriptionSize);
    out.Write(machine.displayWidth).Write(machine.displayHeight);
    out.FixedText(machine.operatingSystem.empty() ? "Unknown OS" : machine.operatingSystem, kDescriptionSize);
    m_connection->Send(out.View());
}
