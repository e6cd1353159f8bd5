#include "game/packets/quests/Instance.h"

#include "game/packets/WorldModuleSupport.h"
#include "game/packets/social/Party.h"
#include "game/shell/GameMain.h"
#include "game/windows/battleground/WorldBattleGround.h"
#include "game/windows/map/MapCoordinates.h"
#include "game/windows/social/ChatFrame.h"
#include "game/windows/social/PartyFrame.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "util/Format.h"
#include "util/TextUtilities.h"

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::int64_t kSecondsPerHour = 3600;
constexpr std::int64_t kSecondsPerMinute = 60;

NetCli_InstanceChild* Child()
{
    return NetCli_InstanceChild::GetInstance();
}

bool IsInstanceIndex(std::int32_t index)
{
    return index >= 0 && index < Net_Instance::kInstanceCount;
}

void ChatLine(const std::string& text)
{
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->SendChatEvent("CHAT_MSG_SYSTEM", "", text.c_str(), -1);
}

/// The chat window raises it, as it shows the instances.
void RaiseInstanceReset()
{
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->SendWorldEvent("INSTANCE_RESET");
}

} // namespace

bool Net_Instance::_Init()
{
    RegisterPacket<PG_Instance_LtoC_Save>([](int, const auto& packet) {
        if (NetCli_InstanceChild* child = Child())
            child->R_InstanceSave(packet.expiry, packet.index, packet.value, packet.timeOnly != 0);
    });
    RegisterPacket<PG_Instance_LtoC_Confirm>([](int, const auto&) {
        if (NetCli_InstanceChild* child = Child())
            child->R_InstanceConfirm();
    });
    RegisterPacket<PG_Instance_LtoC_Reset>([](int, const auto& packet) {
        if (NetCli_InstanceChild* child = Child())
            child->R_InstanceReset(packet.value);
    });
    RegisterPacket<PG_Instance_LtoC_RaidMemberInside>([](int, const auto& packet) {
        if (NetCli_InstanceChild* child = Child())
            child->R_RaidMemberInInstance(packet.memberDBID, packet.mapId, packet.instanceId);
    });
    RegisterPacket<PG_Instance_LtoC_ExtendResult>([](int, const auto& packet) {
        if (NetCli_InstanceChild* child = Child())
            child->R_InstanceExtendResult(packet.a, packet.b, packet.c, packet.d);
    });
    RegisterPacket<PG_Instance_LtoC_Info>([](int, const auto& packet) {
        if (NetCli_InstanceChild* child = Child())
            child->R_InstanceInfo(packet.a, packet.d, packet.c, packet.b);
    });
    RegisterPacket<PG_Instance_LtoC_WorldEventInfo>([](int, const auto& packet) {
        if (NetCli_InstanceChild* child = Child())
            child->R_WorldEventInfo(FieldText(packet.name), packet.value);
    });
    return true;
}

bool Net_Instance::_Release()
{
    return NetCli_InstanceChild::Release();
}

bool Net_Instance::SL_InstanceConfirm(bool enter)
{
    auto packet = NewPacket<PG_Instance_CtoL_Confirm>();
    packet.value = enter ? 1 : 0;
    return SendPacket(packet, PacketTarget::Local);
}

bool Net_Instance::SL_InstanceInfoRequest(std::int32_t first, std::int32_t second, std::int32_t index)
{
    auto packet = NewPacket<PG_Instance_CtoL_InfoRequest>();
    packet.first = first;
    packet.second = second;
    packet.index = index;
    return SendPacket(packet, PacketTarget::Local);
}

bool Net_Instance::SL_InstanceExtendRequest(std::int32_t first, std::int32_t second)
{
    auto packet = NewPacket<PG_Instance_CtoL_ExtendRequest>();
    packet.first = first;
    packet.second = second;
    return SendPacket(packet, PacketTarget::Local);
}

bool Net_Instance::SL_WorldEventInfoRequest(const char* name)
{
    auto packet = NewPacket<PG_Instance_CtoL_WorldEventInfoRequest>();
    CopyNameField32(packet.name, name);
    return SendPacket(packet, PacketTarget::Local);
}

std::string Net_Instance::GetMapName(std::int32_t mapId)
{
    return Func_GetLocalMapName(mapId);
}

std::string Net_Instance::GetInstanceName(std::int32_t index)
{
    return GetMapName(GameData().GetSysKeyValue(FormatText("InstanceKey%02d", index)));
}

std::string Net_Instance::FormatRemainingTime(std::int64_t seconds)
{
    const std::int64_t days = seconds / kSecondsPerDay;
    const std::int64_t hours = seconds % kSecondsPerDay / kSecondsPerHour;
    const std::int64_t minutes = seconds % kSecondsPerDay % kSecondsPerHour / kSecondsPerMinute;
    std::string text;
    if (days >= 1)
        text += FormatText("%d %s ", days, world_packets::Text("SYS_DAY"));
    if (hours > 0 || !text.empty())
        text += FormatText("%d %s ", hours, world_packets::Text("SYS_HOUR"));
    if (minutes > 0 || !text.empty())
        text += FormatText("%d %s", minutes, world_packets::Text("SYS_MINUTE"));
    return text;
}

void NetCli_InstanceChild::R_InstanceSave(std::int32_t expiry, std::int32_t index, std::int32_t value, bool timeOnly)
{
    // An index from the server outside the hundred saves names none.
    if (!IsInstanceIndex(index))
        return;
    if (timeOnly) {
        const std::int64_t remaining = g_pGameMain != nullptr ? expiry - g_pGameMain->GetServerTime() : 0;
        if (remaining > 0)
            if (CChatFrame* chat = CChatFrame::GetInstance())
                chat->SendChatFormat("CHAT_MSG_SYSTEM", "", world_packets::Text("SYS_WELCOME_INSTANCE"),
                                     GetInstanceName(index), FormatRemainingTime(remaining));
        return;
    }
    ChatLine(StringReplaceAll(world_packets::Text("SYS_INSTANCE_SAVE"), "<INSTANCENAME>", GetInstanceName(index)));
    PlayerStore& store = CNetGlobal::GetPlayerRole().Store();
    store.InstanceSaveValue[index] = value;
    store.InstanceSaveExpiry[index] = expiry;
    RaiseInstanceReset();
}

void NetCli_InstanceChild::R_InstanceConfirm()
{
    if (g_pGameMain != nullptr)
        g_pGameMain->ShowInstanceConfirm();
}

void NetCli_InstanceChild::R_InstanceReset(std::int32_t index)
{
    if (index <= 99)
        ChatLine(StringReplaceAll(world_packets::Text("SYS_INSTANCE_REST"), "<INSTANCENAME>", GetInstanceName(index)));
    RaiseInstanceReset();
}

void NetCli_InstanceChild::R_RaidMemberInInstance(std::int32_t memberDBID, std::int32_t mapId, std::int32_t instanceId)
{
    const char* member = NetCli_PartyChild::GetRaidMemberNameByDBID(memberDBID);
    if (member == nullptr)
        return;
    std::string text = world_packets::Text(instanceId < 0 ? "SYS_INSTANCE_INSIDE01" : "SYS_INSTANCE_INSIDE");
    text = StringReplaceAll(text, "<PLAYERNAME>", member);
    text = StringReplaceAll(text, "<INSTANCENAME>", GetMapName(mapId));
    if (instanceId >= 0)
        text = StringReplaceInt(text, "<INSTANCEID>", instanceId);
    ChatLine(text);
}

void NetCli_InstanceChild::R_InstanceExtendResult(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d)
{
    if (CPartyFrame* party = CPartyFrame::GetInstance())
        party->OnInstanceExtend(a, b, c, d);
}

void NetCli_InstanceChild::R_InstanceInfo(std::int32_t key, std::int32_t d, std::int32_t c, std::int32_t b)
{
    if (CPartyFrame* party = CPartyFrame::GetInstance())
        party->OnInstanceInfo(key, d, c, b);
}

void NetCli_InstanceChild::R_WorldEventInfo(std::string_view name, std::int32_t value)
{
    if (CWorldBattleGround* window = CWorldBattleGround::GetInstance())
        window->OnWorldEventInfo(name, value);
}
