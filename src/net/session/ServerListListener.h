#pragma once

#include "engine/core/ByteReader.h"
#include "net/session/ServerListProtocol.h"

/// What a ServerListCliClass reports. The calls come from the pump, on the main thread, and what they are given lasts
/// for the call.
class ServerListSCliListener {
public:
    virtual ~ServerListSCliListener() = default;

    virtual void OnServerList(const ServerListAccount& account, const std::vector<RealmEntry>& realms) = 0;
    virtual void OnConnectFailed() = 0;
    virtual void OnConnected() = 0;
    virtual void OnDisconnected() = 0;
    virtual void OnLoginFailed(int reason) = 0;
    virtual void OnFailureDetail(int reason, ByteView detail) = 0;
    /// One count for each of the kCountedWorlds worlds, and the ini text that describes the realms. `textLength` is
    /// the service's claim and may exceed the text.
    virtual void OnRealmValues(ByteView characterCounts, int textLength, std::string_view text) = 0;
    virtual void OnResetPassword() = 0;
};

/// The listener that ignores everything.
class SrvListEvent : public ServerListSCliListener {
public:
    void OnServerList(const ServerListAccount&, const std::vector<RealmEntry>&) override {}
    void OnConnectFailed() override {}
    void OnConnected() override {}
    void OnDisconnected() override {}
    void OnLoginFailed(int) override {}
    void OnFailureDetail(int, ByteView) override {}
    void OnRealmValues(ByteView, int, std::string_view) override {}
    void OnResetPassword() override {}
};
