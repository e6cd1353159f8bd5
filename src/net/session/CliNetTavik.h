#pragma once

#include "net/session/CliNetTavikClass.h"

#include <deque>
#include <memory>
#include <vector>

/// A connection manager: the game's handle on one session. It passes the session's events to the callbacks that the
/// packet modules have registered, and each game packet to the handler of its packet id. Main thread only.
class CliNetTavik final : private NetListener {
public:
    /// `packet` starts with its 32-bit id and lasts for the call. Nothing has checked that it is long enough for the
    /// fields of its kind.
    using PacketHandler = std::function<void(int serverId, ByteView packet)>;
    /// A handler that is a plain function is called without going through its std::function.
    using PlainPacketHandler = void (*)(int serverId, ByteView packet);

    using LoginFunction = std::function<void(std::string_view text)>;
    using LogoutFunction = std::function<void()>;
    using LoginFailedFunction = std::function<void(SYSLogFailedENUM reason)>;
    using LoginFailedDataFunction = std::function<void(SYSLogFailedENUM reason, ByteView detail)>;
    using ServerConnectFunction = std::function<void(int serverId, std::string_view name)>;
    using ServerDisconnectFunction = std::function<void(int serverId)>;

    /// Starts no threads, so a manager can be a static object. Callbacks may be registered before Init.
    CliNetTavik();
    ~CliNetTavik();

    // See CliNetTavikClass for these.
    void Init() { m_client.Init(); }
    void Connect(std::string_view host, int port, std::string_view account, std::string_view credential,
                 std::string_view identification, bool credentialIsMd5);
    void Logout(int reason);
    bool SendToSrv(int serverId, ByteView packet) { return m_client.SendToSrv(serverId, packet); }
    void Process() { m_client.Process(); }

    CliNetTavikClass& GetClient() { return m_client; }

    // Callbacks run in the order of their registration and are never removed.
    void RegOnLoginFunction(LoginFunction callback);
    void RegOnLogoutFunction(LogoutFunction callback);
    void RegOnLoginFailedFunction(LoginFailedFunction callback);
    void RegOnLoginFailedDataFunction(LoginFailedDataFunction callback);
    void RegOnServerConnectFunction(ServerConnectFunction callback);
    void RegOnServerDisconnectFunction(ServerDisconnectFunction callback);

    /// False for a negative id. An id that has a handler gets the new one, after an error box. With a delay, a copy of
    /// each packet is handled that much later, by Process, and sees no request data.
    bool RegOnSrvPacketFunction(int packetId, PacketHandler handler, int delayMs = 0);

    /// The ids that have a handler, in ascending order.
    std::vector<int> GetRegisteredIds() const;

    /// Hands a game packet to its handler. False when it has none.
    bool OnServerPacket(int serverId, ByteView packet) override;

    struct Registration {
        /// Shared, so that a saved registry and a handler replaced while it runs keep it alive.
        std::shared_ptr<const PacketHandler> handler;
        /// The function that the handler holds, when it holds a plain function.
        PlainPacketHandler plain = nullptr;
        int delayMs = 0;
    };

    /// The packet handlers as they stand, and putting them back: whoever registers handlers for a while can leave
    /// the registry as it found it. Callbacks stay. Not from inside a handler.
    std::vector<Registration> SaveRegistry() const { return m_registry; }
    void RestoreRegistry(std::vector<Registration> saved) { m_registry = std::move(saved); }

private:
    void OnLogin(std::string_view text) override;
    void OnLogout() override;
    void OnLoginFailed(SYSLogFailedENUM reason) override;
    void OnLoginFailedData(SYSLogFailedENUM reason, ByteView detail) override;
    void OnServerConnect(int serverId, std::string_view name) override;
    void OnServerDisconnect(int serverId) override;
    /// No module listens to the proxy's notices.
    void OnNotice(int) override {}

    /// The registration of the packet's id, null when it has none.
    const Registration* FindRegistration(ByteView packet) const;
    void ReplayDelayedPacket(int serverId, ByteView packet);
    /// Runs a handler. A handler replaced while one runs is kept until the outermost one returns, so that packets
    /// go out without counting references to their handlers.
    void Dispatch(const Registration& registration, int serverId, ByteView packet);

    // Deques, because a callback that registers another must stay where it is.
    std::deque<LoginFunction> m_onLogin;
    std::deque<LogoutFunction> m_onLogout;
    std::deque<LoginFailedFunction> m_onLoginFailed;
    std::deque<LoginFailedDataFunction> m_onLoginFailedData;
    std::deque<ServerConnectFunction> m_onServerConnect;
    std::deque<ServerDisconnectFunction> m_onServerDisconnect;

    std::vector<Registration> m_registry; ///< By packet id.
    int m_dispatching = 0;                ///< Handlers running, one inside another.
    std::vector<std::shared_ptr<const PacketHandler>> m_replacedWhileRunning;
    CliNetTavikClass m_client;
};
