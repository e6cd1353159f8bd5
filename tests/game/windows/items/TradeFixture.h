#pragma once

#include "WorldFixture.h"

#include "game/packets/NetGlobal.h"
#include "gamedata/role/RoleDataEx.h"
#include "support/session/ZoneLink.h"

#include <memory>

/// A world interface over the given windows with a role whose bag shows its slots in order, and the packets that
/// servers send delivered as the connection manager would. `Link` logs in to a scripted server so that what the
/// windows send can be read back.
class TradeFixture : public WorldFixture {
protected:
    static constexpr int kServer = 3;
    /// The body slot that bag position 0 shows.
    static constexpr int kFirstBagSlot = 60;

    TradeFixture(std::vector<InterfaceWindowMaker> windows, std::string_view events, const sample::GameDataSet& data)
        : WorldFixture(std::move(windows), events, data)
    {
        static const bool started = [] {
            CNetGlobal::GetMainManager().Init();
            CNetGlobal::GetBattleManager().Init();
            return true;
        }();
        (void)started;
        RoleDataEx& role = CNetGlobal::GetPlayerRole();
        role.Reset();
        role.Store().BodyCount = 240;
        role.Store().BankCount = 300;
        for (int position = 0; position < 180; ++position)
            role.Store().ClientData[position] = static_cast<std::uint8_t>(kFirstBagSlot + position);
    }
    ~TradeFixture() override
    {
        link.reset();
        CNetGlobal::GetPlayerRole().Reset();
    }

    static void Deliver(ByteView packet) { CNetGlobal::GetMainManager().OnServerPacket(kServer, packet); }
    template <class Record>
    static void DeliverRecord(const Record& record)
    {
        Deliver(PacketBytes(record));
    }

    /// Logs in; what is sent before goes nowhere.
    void Link() { link = std::make_unique<ZoneLink>(); }
    std::vector<ByteBuffer> Received(int packetId, int serverId = ZoneLink::kZone)
    {
        return link ? link->Received(packetId, serverId) : std::vector<ByteBuffer>{};
    }

    static ItemFieldStruct& BagItem(int slot) { return *CNetGlobal::GetPlayerRole().GetBodyItem(slot); }
    static ItemFieldStruct MakeItem(std::int32_t objectId, std::int32_t count, std::int32_t serial)
    {
        ItemFieldStruct item{};
        item.ObjID = objectId;
        item.Count = count;
        item.Serial1 = serial;
        item.Serial2 = serial + 1;
        return item;
    }

    std::unique_ptr<ZoneLink> link;
};
