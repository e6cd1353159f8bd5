#include "game/packets/PacketModule.h"

#include "game/packets/battleground/BGGuildWar.h"
#include "game/packets/battleground/BattleGround.h"
#include "game/packets/character/CultivatePet.h"
#include "game/packets/character/RoleValue.h"
#include "game/packets/combat/Attack.h"
#include "game/packets/combat/PK.h"
#include "game/packets/commerce/Auction.h"
#include "game/packets/commerce/DepartmentStore.h"
#include "game/packets/commerce/Gather.h"
#include "game/packets/commerce/Lottery.h"
#include "game/packets/commerce/Mail.h"
#include "game/packets/commerce/Recipe.h"
#include "game/packets/commerce/Shop.h"
#include "game/packets/commerce/Trade.h"
#include "game/packets/housing/GuildHouses.h"
#include "game/packets/housing/Houses.h"
#include "game/packets/items/EQ.h"
#include "game/packets/items/Item.h"
#include "game/packets/items/Treasure.h"
#include "game/packets/login/GSrvConnect.h"
#include "game/packets/login/Login.h"
#include "game/packets/quests/Festival.h"
#include "game/packets/quests/ImportBoard.h"
#include "game/packets/quests/Instance.h"
#include "game/packets/quests/PublicEncounter.h"
#include "game/packets/quests/Script.h"
#include "game/packets/quests/Teleport.h"
#include "game/packets/skills/Magic.h"
#include "game/packets/social/Billboard.h"
#include "game/packets/social/Channel.h"
#include "game/packets/social/FriendList.h"
#include "game/packets/social/Guild.h"
#include "game/packets/social/Party.h"
#include "game/packets/social/Talk.h"
#include "game/packets/world/Move.h"
#include "game/packets/world/Other.h"
#include "net/session/CliNetTavik.h"
#include "platform/os/DebugOutput.h"
#include "util/Format.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <memory>

namespace {

/// The handlers of packets held back until the interface is ready; they live as long as their registration.
std::deque<RawPacketHandler>& DeferringHandlers()
{
    static std::deque<RawPacketHandler> handlers;
    return handlers;
}

std::map<std::int32_t, std::size_t>& RecordSizes()
{
    static std::map<std::int32_t, std::size_t> sizes;
    return sizes;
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

void CopyNameField128(char (&field)[128], const char* text)
{
    CopyTextField(field, text);
}

void CopyNameField256(char (&field)[256], const char* text)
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
    if (registered)
        RecordSizes()[packetId] = registration.recordSize;
    return registered;
}

std::size_t RegisteredRecordSize(std::int32_t packetId)
{
    const auto found = RecordSizes().find(packetId);
    return found == RecordSizes().end() ? 0 : found->second;
}

const std::vector<PacketModuleEntry>& PacketModules()
{
    static const std::vector<PacketModuleEntry> modules{
        {"Net_GSrvConnect", &Net_GSrvConnectChild::Init, &Net_GSrvConnect::_Release},
        {"CNetCli_Login", &CNetCli_Login_Child::Init, &CNetCli_Login::_Release},
        {"NetCli_Attack", &NetCli_AttackChild::Init, nullptr},
        {"NetCli_EQ", &NetCli_EQChild::Init, &NetCli_EQ::_Release},
        {"NetCli_Item", &NetCli_ItemChild::Init, &NetCli_Item::_Release},
        {"NetCli_Magic", &NetCli_MagicChild::Init, &NetCli_Magic::_Release},
        {"Net_Move", &NetCli_MoveChild::Init, &Net_Move::_Release},
        {"NetCli_RoleValue", &NetCli_RoleValueChild::Init, &NetCli_RoleValue::_Release},
        {"NetCli_Shop", &NetCli_ShopChild::Init, &NetCli_Shop::_Release},
        {"NetCli_Talk", &NetCli_TalkChild::Init, &NetCli_Talk::_Release},
        {"NetCli_Trade", &NetCli_TradeChild::Init, &NetCli_Trade::_Release},
        {"CNetCli_Script", &CNetCli_Script_Child::Init, &CNetCli_Script::_Release},
        {"NetCli_Party", &NetCli_PartyChild::Init, &NetCli_Party::_Release},
        {"NetCli_Channel", &NetCli_ChannelChild::Init, &NetCli_Channel::_Release},
        {"NetCli_FriendList", &NetCli_FriendListChild::Init, &NetCli_FriendList::_Release},
        {"NetCli_Mail", &NetCli_MailChild::Init, &NetCli_Mail::_Release},
        {"NetCli_AC", &NetCli_ACChild::Init, &NetCli_AC::_Release},
        {"NetCli_Recipe", &NetCli_RecipeChild::Init, &NetCli_Recipe::_Release},
        {"NetCli_Guild", &NetCli_GuildChild::Init, &NetCli_Guild::_Release},
        {"CNetCli_Gather", &CNetCli_Gather_Child::Init, nullptr},
        {"NetCli_Billboard", &NetCli_BillboardChild::Init, &NetCli_Billboard::_Release},
        {"NetCli_PK", &NetCli_PKChild::Init, &NetCli_PK::_Release},
        {"NetCli_Other", &NetCli_OtherChild::Init, &NetCli_Other::_Release},
        {"NetCli_Lottery", &NetCli_LotteryChild::Init, &NetCli_Lottery::_Release},
        {"NetCli_Houses", &NetCli_HousesChild::Init, &NetCli_Houses::_Release},
        {"NetCli_DepartmentStore", &NetCli_DepartmentStoreChild::Init, &NetCli_DepartmentStore::_Release},
        {"NetCli_ImportBoard", &NetCli_ImportBoardChild::Init, &NetCli_ImportBoard::_Release},
        {"CNetCli_BattleGround", &CNetCli_BattleGround_Child::Init, &CNetCli_BattleGround::_Release},
        {"NetCli_Teleport", &NetCli_TeleportChild::Init, &NetCli_Teleport::_Release},
        {"NetCli_Treasure", &NetCli_TreasureChild::Init, &NetCli_Treasure::_Release},
        {"NetCli_GuildHouses", &NetCli_GuildHousesChild::Init, &NetCli_GuildHouses::_Release},
        {"NetCli_CultivatePet", &NetCli_CultivatePetChild::Init, &NetCli_CultivatePet::_Release},
        {"NetCli_BG_GuildWar", &NetCli_BG_GuildWarChild::Init, &NetCli_BG_GuildWar::_Release},
        {"CNetCli_Festival", &CNetCli_FestivalChild::Init, nullptr},
        {"Net_Instance", &NetCli_InstanceChild::Init, &Net_Instance::_Release},
        {"CNetCli_PublicEncounter", &CNetCli_PublicEncounterChild::Init, nullptr},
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
