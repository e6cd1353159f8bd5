#include "game/packets/PacketModule.h"

#include "game/packets/Attack.h"
#include "game/packets/Channel.h"
#include "game/packets/GSrvConnect.h"
#include "game/packets/Login.h"
#include "game/packets/Move.h"
#include "game/packets/Other.h"
#include "game/packets/RoleValue.h"
#include "game/packets/Talk.h"
#include "net/session/CliNetTavik.h"
#include "platform/os/DebugOutput.h"
#include "util/Format.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>

namespace {

/// The handlers of packets held back until the interface is ready; they live as long as their registration.
std::deque<RawPacketHandler>& DeferringHandlers()
{
    static std::deque<RawPacketHandler> handlers;
    return handlers;
}

void HandleDeferred(void* context, ByteView packet)
{
    // The server that sent a held packet is no longer known; the handlers of such packets do not ask.
    (*static_cast<const RawPacketHandler*>(context))(CNetGlobal::kNotConnected, packet);
}

} // namespace

void CopyNameField32(char (&field)[32], const char* text)
{
    CopyTextField(field, text);
}

bool SendPacketBytes(ByteView packet, PacketTarget target)
{
    switch (target) {
    case PacketTarget::Local: return CNetGlobal::SendToLocal(packet);
    case PacketTarget::Zone: return CNetGlobal::SendToZone(packet);
    case PacketTarget::Battle: return CNetGlobal::SendToBattle(packet);
    case PacketTarget::Master: return CNetGlobal::SendToMaster(packet);
    case PacketTarget::Chat: return CNetGlobal::SendToChat(packet);
    }
    return false;
}

std::string_view TailText(ByteView packet, std::size_t offset, std::size_t limit)
{
    if (offset >= packet.size())
        return {};
    const auto* begin = reinterpret_cast<const char*>(packet.data() + offset);
    const std::size_t size = std::min(packet.size() - offset, limit);
    const void* zero = std::memchr(begin, 0, size);
    return {begin, zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - begin) : size};
}

void ReportDroppedPacket(ByteView packet, std::string_view reason)
{
    std::int32_t id = -1;
    if (packet.size() >= sizeof(id))
        std::memcpy(&id, packet.data(), sizeof(id));
    platform::DebugOutput(FormatText("A packet of id %d and %u bytes is dropped: %s.", id,
                                     static_cast<std::uint32_t>(packet.size()), reason));
}

bool RegisterRawPacket(std::int32_t packetId, RawPacketHandler handler, const PacketRegistration& registration)
{
    if (registration.untilUiReady) {
        const RawPacketHandler& held = DeferringHandlers().emplace_back(std::move(handler));
        handler = [&held](int serverId, ByteView packet) {
            if (CNetGlobal::IsUIReady())
                held(serverId, packet);
            else
                CNetGlobal::DeferUntilUIReady(const_cast<RawPacketHandler*>(&held), packet, HandleDeferred);
        };
    }
    using Managers = PacketRegistration::Managers;
    bool registered = true;
    if (registration.managers != Managers::BattleOnly)
        registered = CNetGlobal::GetMainManager().RegOnSrvPacketFunction(packetId, handler, registration.delayMs);
    if (registration.managers != Managers::MainOnly)
        registered = CNetGlobal::GetBattleManager().RegOnSrvPacketFunction(packetId, handler, registration.delayMs) &&
                     registered;
    return registered;
}

const std::vector<PacketModuleEntry>& PacketModules()
{
    static const std::vector<PacketModuleEntry> modules{
        {"Net_GSrvConnect", &Net_GSrvConnectChild::Init, &Net_GSrvConnect::_Release},
        {"CNetCli_Login", &CNetCli_Login_Child::Init, &CNetCli_Login::_Release},
        {"NetCli_Attack", &NetCli_AttackChild::Init, nullptr},
        // PENDING(NetCli_EQChild::Init): NetCli_EQ registers its packets; NetCli_EQChild::Release deletes its child
        {"NetCli_EQ", nullptr, nullptr},
        // PENDING(NetCli_ItemChild::Init): NetCli_Item registers its packets; NetCli_ItemChild::Release deletes its
        // child
        {"NetCli_Item", nullptr, nullptr},
        // PENDING(NetCli_MagicChild::Init): NetCli_Magic registers its packets; NetCli_MagicChild::Release deletes its
        // child
        {"NetCli_Magic", nullptr, nullptr},
        {"Net_Move", &NetCli_MoveChild::Init, &Net_Move::_Release},
        {"NetCli_RoleValue", &NetCli_RoleValueChild::Init, &NetCli_RoleValue::_Release},
        // PENDING(NetCli_ShopChild::Init): NetCli_Shop registers its packets; NetCli_ShopChild::Release deletes its
        // child
        {"NetCli_Shop", nullptr, nullptr},
        {"NetCli_Talk", &NetCli_TalkChild::Init, &NetCli_Talk::_Release},
        // PENDING(NetCli_TradeChild::Init): NetCli_Trade registers its packets; NetCli_TradeChild::Release deletes its
        // child
        {"NetCli_Trade", nullptr, nullptr},
        // PENDING(CNetCli_Script_Child::Init): CNetCli_Script registers its packets; CNetCli_Script_Child::Release
        // deletes its child
        {"CNetCli_Script", nullptr, nullptr},
        // PENDING(NetCli_PartyChild::Init): NetCli_Party registers its packets; NetCli_PartyChild::Release deletes its
        // child
        {"NetCli_Party", nullptr, nullptr},
        {"NetCli_Channel", &NetCli_ChannelChild::Init, &NetCli_Channel::_Release},
        // PENDING(NetCli_FriendListChild::Init): NetCli_FriendList registers its packets;
        // NetCli_FriendListChild::Release deletes its child
        {"NetCli_FriendList", nullptr, nullptr},
        // PENDING(NetCli_MailChild::Init): NetCli_Mail registers its packets; NetCli_MailChild::Release deletes its
        // child
        {"NetCli_Mail", nullptr, nullptr},
        // PENDING(NetCli_ACChild::Init): NetCli_AC registers its packets; NetCli_ACChild::Release deletes its child
        {"NetCli_AC", nullptr, nullptr},
        // PENDING(NetCli_RecipeChild::Init): NetCli_Recipe registers its packets; NetCli_RecipeChild::Release deletes
        // its child
        {"NetCli_Recipe", nullptr, nullptr},
        // PENDING(NetCli_GuildChild::Init): NetCli_Guild registers its packets; NetCli_GuildChild::Release deletes its
        // child
        {"NetCli_Guild", nullptr, nullptr},
        // PENDING(CNetCli_Gather_Child::Init): CNetCli_Gather registers its packets; its child is never deleted
        {"CNetCli_Gather", nullptr, nullptr},
        // PENDING(NetCli_BillboardChild::Init): NetCli_Billboard registers its packets; NetCli_BillboardChild::Release
        // deletes its child
        {"NetCli_Billboard", nullptr, nullptr},
        // PENDING(NetCli_PKChild::Init): NetCli_PK registers its packets; NetCli_PKChild::Release deletes its child
        {"NetCli_PK", nullptr, nullptr},
        {"NetCli_Other", &NetCli_OtherChild::Init, &NetCli_Other::_Release},
        // PENDING(NetCli_LotteryChild::Init): NetCli_Lottery registers its packets; NetCli_LotteryChild::Release
        // deletes its child
        {"NetCli_Lottery", nullptr, nullptr},
        // PENDING(NetCli_HousesChild::Init): NetCli_Houses registers its packets; NetCli_HousesChild::Release deletes
        // its child
        {"NetCli_Houses", nullptr, nullptr},
        // PENDING(NetCli_DepartmentStoreChild::Init): NetCli_DepartmentStore registers its packets;
        // NetCli_DepartmentStoreChild::Release deletes its child
        {"NetCli_DepartmentStore", nullptr, nullptr},
        // PENDING(NetCli_ImportBoardChild::Init): NetCli_ImportBoard registers its packets;
        // NetCli_ImportBoardChild::Release deletes its child
        {"NetCli_ImportBoard", nullptr, nullptr},
        // PENDING(CNetCli_BattleGround_Child::Init): CNetCli_BattleGround registers its packets;
        // CNetCli_BattleGround_Child::Release deletes its child
        {"CNetCli_BattleGround", nullptr, nullptr},
        // PENDING(NetCli_TeleportChild::Init): NetCli_Teleport registers its packets; NetCli_TeleportChild::Release
        // deletes its child
        {"NetCli_Teleport", nullptr, nullptr},
        // PENDING(NetCli_TreasureChild::Init): NetCli_Treasure registers its packets; NetCli_TreasureChild::Release
        // deletes its child
        {"NetCli_Treasure", nullptr, nullptr},
        // PENDING(NetCli_GuildHousesChild::Init): NetCli_GuildHouses registers its packets;
        // NetCli_GuildHousesChild::Release deletes its child
        {"NetCli_GuildHouses", nullptr, nullptr},
        // PENDING(NetCli_CultivatePetChild::Init): NetCli_CultivatePet registers its packets;
        // NetCli_CultivatePetChild::Release deletes its child
        {"NetCli_CultivatePet", nullptr, nullptr},
        // PENDING(NetCli_BG_GuildWarChild::Init): NetCli_BG_GuildWar registers its packets;
        // NetCli_BG_GuildWarChild::Release deletes its child
        {"NetCli_BG_GuildWar", nullptr, nullptr},
        // PENDING(CNetCli_FestivalChild::Init): CNetCli_Festival registers its packets; its child is never deleted
        {"CNetCli_Festival", nullptr, nullptr},
        // PENDING(NetCli_InstanceChild::Init): Net_Instance registers its packets; NetCli_InstanceChild::Release
        // deletes its child
        {"Net_Instance", nullptr, nullptr},
        // PENDING(CNetCli_PublicEncounterChild::Init): CNetCli_PublicEncounter registers its packets; its child is
        // never deleted
        {"CNetCli_PublicEncounter", nullptr, nullptr},
    };
    return modules;
}

int InitPacketModules()
{
    int made = 0;
    for (const PacketModuleEntry& module : PacketModules())
        if (module.init && module.init())
            ++made;
    return made;
}

void ReleasePacketModules()
{
    for (const PacketModuleEntry& module : PacketModules())
        if (module.release)
            module.release();
}
