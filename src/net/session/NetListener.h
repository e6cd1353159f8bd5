#pragma once

#include "engine/core/ByteReader.h"
#include "net/session/SessionProtocol.h"

/// What a session reports. The calls come from the pump, on the main thread, and what they are given lasts for the
/// call. A listener may log out or connect anew.
class NetListener {
public:
    virtual void OnLogin(std::string_view text) = 0;
    /// The proxy connection has ended, also when the login was not yet complete.
    virtual void OnLogout() = 0;
    virtual void OnLoginFailed(SYSLogFailedENUM reason) = 0;
    virtual void OnLoginFailedData(SYSLogFailedENUM reason, ByteView detail) = 0;

    /// A game server behind the proxy has come or gone.
    virtual void OnServerConnect(int serverId, std::string_view name) = 0;
    virtual void OnServerDisconnect(int serverId) = 0;
    /// Answers whether the packet had a handler.
    virtual bool OnServerPacket(int serverId, ByteView packet) = 0;

    virtual void OnNotice(int value) = 0;

protected:
    ~NetListener() = default;
};
