#pragma once

#include "net/session/ServerListListener.h"

#include <functional>
#include <memory>

/// What the server-list service is told about this machine.
struct ClientMachine {
    std::string identification;
    std::uint32_t displayWidth = 0;
    std::uint32_t displayHeight = 0;
    std::string operatingSystem; ///< Empty when unknown.
};

/// The client of the server-list service, which names the realms that an account may enter. Everything happens inside
/// NetBridge_Process, on the main thread.
class ServerListCliClass {
public:
    ServerListCliClass();
    ~ServerListCliClass();

    /// Makes the bridge. Call it once, before anything else. `describeMachine` is asked for every realm that arrives.
    void Init(std::function<ClientMachine()> describeMachine);

    /// Connects and logs in, abandoning an earlier connection. The listener, which may be null, is not owned.
    void Connect(std::string_view host, int port, std::string_view account, std::string_view password,
                 bool passwordIsMd5, ServerListSCliListener* listener);

    /// Asks for the list again.
    void RequestList();
    void AcceptVoiceAgreement();
    /// The listener hears of the end some seconds later.
    void Close();

    bool IsConnected() const;

private:
    class LBServerList;

    enum class RequestMode : std::uint8_t { Refresh = 0, FirstLogin = 1 };

    void OnConnected();
    /// Drops a message that is unknown or too short for its fields.
    void Dispatch(ByteView message);
    void OnServerEntry(ByteReader& in);
    void OnLoginFailed(ByteReader& in);
    void OnRealmValues(ByteReader& in);
    void OnFailureDetail(ByteReader& in);

    void SendLogin(RequestMode mode);
    void SendClientInfo();

    std::function<ClientMachine()> m_describeMachine;
    SrvListEvent m_nobody;
    ServerListSCliListener* m_listener = &m_nobody;
    std::string m_account;
    std::string m_password;
    bool m_passwordIsMd5 = false;
    std::vector<RealmEntry> m_realms;
    std::unique_ptr<LBServerList> m_connection;
};
