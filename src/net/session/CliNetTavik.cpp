#include "net/session/CliNetTavik.h"

#include "net/session/SessionLog.h"
#include "platform/window/MessageBox.h"
#include "util/Format.h"

#include <cstring>

namespace {

/// A callback that is registered meanwhile is called too.
template <class Callback, class... Arguments>
void Fire(const std::deque<Callback>& callbacks, const Arguments&... arguments)
{
    for (std::size_t i = 0; i < callbacks.size(); ++i)
        callbacks[i](arguments...);
}

} // namespace

CliNetTavik::CliNetTavik() : m_client(*this) {}

CliNetTavik::~CliNetTavik() = default;

void CliNetTavik::Connect(std::string_view host, int port, std::string_view account, std::string_view credential,
                          std::string_view identification, bool credentialIsMd5)
{
    m_client.Connect(host, port, account, credential, identification, credentialIsMd5);
}

void CliNetTavik::Logout(int reason)
{
    WriteSessionLog(FormatText("CliNetTavik::Logout[%d]", reason));
    m_client.Logout(reason);
}

void CliNetTavik::RegOnLoginFunction(LoginFunction callback)
{
    m_onLogin.push_back(std::move(callback));
}

void CliNetTavik::RegOnLogoutFunction(LogoutFunction callback)
{
    m_onLogout.push_back(std::move(callback));
}

void CliNetTavik::RegOnLoginFailedFunction(LoginFailedFunction callback)
{
    m_onLoginFailed.push_back(std::move(callback));
}

void CliNetTavik::RegOnLoginFailedDataFunction(LoginFailedDataFunction callback)
{
    m_onLoginFailedData.push_back(std::move(callback));
}

void CliNetTavik::RegOnServerConnectFunction(ServerConnectFunction callback)
{
    m_onServerConnect.push_back(std::move(callback));
}

void CliNetTavik::RegOnServerDisconnectFunction(ServerDisconnectFunction callback)
{
    m_onServerDisconnect.push_back(std::move(callback));
}

bool CliNetTavik::RegOnSrvPacketFunction(int packetId, PacketHandler handler, int delayMs)
{
    if (packetId < 0)
        return false;
    const auto index = static_cast<std::size_t>(packetId);
    if (index >= m_registry.size())
        m_registry.resize(index + 1);
    if (m_registry[index].handler)
        platform::ShowMessageBox(FormatText("RegOnSrvPacketFunction PGId=%d", packetId), "Register Error");
    // The handler replaced may be the one that runs now.
    if (m_dispatching > 0 && m_registry[index].handler)
        m_replacedWhileRunning.push_back(std::move(m_registry[index].handler));
    const PlainPacketHandler* plain = handler.target<PlainPacketHandler>();
    const PlainPacketHandler direct = plain ? *plain : nullptr;
    m_registry[index] = {handler ? std::make_shared<PacketHandler>(std::move(handler)) : nullptr, direct, delayMs};
    return true;
}

std::vector<int> CliNetTavik::GetRegisteredIds() const
{
    std::vector<int> ids;
    for (std::size_t id = 0; id < m_registry.size(); ++id)
        if (m_registry[id].handler)
            ids.push_back(static_cast<int>(id));
    return ids;
}

// Inline, as Dispatch below: every packet passes through both.
inline const CliNetTavik::Registration* CliNetTavik::FindRegistration(ByteView packet) const
{
    std::uint32_t packetId = 0;
    if (packet.size() < sizeof(packetId))
        return nullptr;
    std::memcpy(&packetId, packet.data(), sizeof(packetId));
    return packetId < m_registry.size() ? &m_registry[packetId] : nullptr;
}

inline void CliNetTavik::Dispatch(const Registration& registration, int serverId, ByteView packet)
{
    struct Running {
        CliNetTavik& manager;
        explicit Running(CliNetTavik& owner) : manager(owner) { ++manager.m_dispatching; }
        ~Running()
        {
            if (--manager.m_dispatching == 0 && !manager.m_replacedWhileRunning.empty()) [[unlikely]]
                manager.m_replacedWhileRunning.clear();
        }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;
    } running(*this);
    // The registration may be moved by a handler that registers another; what it holds is read before the call.
    if (const PlainPacketHandler plain = registration.plain)
        plain(serverId, packet);
    else
        (*registration.handler)(serverId, packet);
}

bool CliNetTavik::OnServerPacket(int serverId, ByteView packet)
{
    const Registration* found = FindRegistration(packet);
    if (found == nullptr || !found->handler)
        return false;
    if (found->delayMs == 0) [[likely]] {
        Dispatch(*found, serverId, packet);
        return true;
    }
    const int delayMs = found->delayMs;
    const auto replay = [this, serverId, copy = ByteBuffer(packet.begin(), packet.end())](SchedularInfo*, void*) {
        ReplayDelayedPacket(serverId, copy);
        return 0;
    };
    m_client.GetSchedular().Schedule(replay, delayMs);
    return true;
}

void CliNetTavik::OnLogin(std::string_view text)
{
    Fire(m_onLogin, text);
}

void CliNetTavik::OnLogout()
{
    Fire(m_onLogout);
}

void CliNetTavik::OnLoginFailed(SYSLogFailedENUM reason)
{
    Fire(m_onLoginFailed, reason);
}

void CliNetTavik::OnLoginFailedData(SYSLogFailedENUM reason, ByteView detail)
{
    Fire(m_onLoginFailedData, reason, detail);
}

void CliNetTavik::OnServerConnect(int serverId, std::string_view name)
{
    Fire(m_onServerConnect, serverId, name);
}

void CliNetTavik::OnServerDisconnect(int serverId)
{
    Fire(m_onServerDisconnect, serverId);
}

void CliNetTavik::ReplayDelayedPacket(int serverId, ByteView packet)
{
    if (const Registration* found = FindRegistration(packet); found != nullptr && found->handler)
        Dispatch(*found, serverId, packet);
}
