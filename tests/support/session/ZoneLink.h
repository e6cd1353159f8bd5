#pragma once

#include "game/packets/NetGlobal.h"
#include "net/session/CliNetTavik.h"
#include "net/transport/NetBridge.h"
#include "platform/os/Clock.h"
#include "sample/server/ScriptedServer.h"
#include "support/sockets/PlainPeer.h"

#include <set>
#include <vector>

/// The client logged in to a scripted server, with a zone server and a chat server behind its proxy, so that what
/// the packet modules send to the local and the chat server can be read back. Both take turns on the test's thread
/// under a clock that moves only with the turns. Make it once the main connection manager has been started.
class ZoneLink {
public:
    static constexpr int kZone = 7;
    static constexpr int kChat = 8;

    ZoneLink()
    {
        static const bool listening = [] {
            CNetGlobal::GetMainManager().RegOnServerConnectFunction([](int id, std::string_view) { Up().insert(id); });
            CNetGlobal::GetMainManager().RegOnServerDisconnectFunction([](int id) { Up().erase(id); });
            return true;
        }();
        (void)listening;
        server.Script().gameServers = {{kZone, "Zone"}, {kChat, "Chat"}};
        CNetGlobal::Connect(server.kHost, server.Port(sample::Service::Switch), "player", "", "MAC", true);
        TakeTurnsUntil([this] { TakeTurn(); }, [] { return Up().contains(kZone) && Up().contains(kChat); });
        CNetGlobal::SetZoneServerId(kZone);
        CNetGlobal::SetChatServerId(kChat);
    }

    ~ZoneLink()
    {
        CNetGlobal::Logout(4);
        for (int i = 0; i < 80; ++i)
            TakeTurn(100); // long enough for the closed connections to be reported
        CNetGlobal::SetZoneServerId(CNetGlobal::kNotConnected);
        CNetGlobal::SetChatServerId(CNetGlobal::kNotConnected);
        CNetGlobal::GetZoneServers().clear();
    }

    void TakeTurn(std::uint32_t milliseconds = 1)
    {
        server.Poll();
        clock.AdvanceMs(milliseconds);
        NetBridge_Process(1);
    }

    /// Everything sent so far that has arrived, of that id and to that server, in order; the turns give what was
    /// sent the time to arrive.
    std::vector<ByteBuffer> Received(int packetId, int serverId = kZone)
    {
        for (int i = 0; i < 20; ++i)
            TakeTurn();
        std::vector<ByteBuffer> packets;
        for (const sample::GamePacket& packet : server.GamePackets())
            if (packet.Id() == packetId && packet.serverId == serverId)
                packets.push_back(packet.bytes);
        return packets;
    }

    platform::ManualClock clock;
    sample::ScriptedServer server;

private:
    static std::set<int>& Up()
    {
        static std::set<int> up;
        return up;
    }
};
