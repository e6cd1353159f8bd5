#include "game/packets/login/GSrvConnect.h"
#include "game/windows/character/PetFrame.h"
#include "game/windows/skills/ActionFrame.h"

#include "engine/core/Numeric.h"
#include "game/interface/InterfaceManager.h"
#include "game/packets/PacketDebug.h"
#include "game/packets/character/RoleValue.h"
#include "game/packets/items/EQ.h"
#include "game/packets/items/Item.h"
#include "game/packets/items/Treasure.h"
#include "game/packets/login/Login.h"
#include "game/packets/social/Channel.h"
#include "game/packets/social/Party.h"
#include "game/packets/social/Talk.h"
#include "game/packets/world/Other.h"
#include "game/shell/GameMain.h"
#include "game/sprites/EffectSprite.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/commerce/MerchantFrame.h"
#include "game/windows/housing/GuildHouseWarStatus.h"
#include "game/windows/items/BagFrame.h"
#include "game/windows/login/AccountLogin.h"
#include "game/windows/map/WorldMapFrame.h"
#include "game/windows/social/ChatEdit.h"
#include "game/windows/social/ChatFrame.h"
#include "game/windows/social/Hyperlink.h"
#include "game/windows/social/SocialFrame.h"
#include "game/windows/system/GMObjEdit.h"
#include "game/windows/system/Maintain.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "net/session/CliNetTavik.h"
#include "util/BlockPacking.h"
#include "util/Format.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>

namespace {

constexpr std::int32_t kZoneRecordBase = 750000;
constexpr std::size_t kOrderTableSize = 180;
/// The role's items that are entered as known when the role data arrives.
constexpr int kKnownBodySlots = 240;
constexpr int kKnownEqSlots = 22;
constexpr int kKnownBankSlots = 300;
constexpr int kLogoutToBattleGround = 8;
constexpr const char* kTombTouchModel = "model\\fx\\pickbody\\act_pickbody_t_hit_point_e.ros";
constexpr std::int32_t kTombTouchPoint = 4;
constexpr std::int32_t kPathMarkerObject = 580000;
/// More flags than any map holds; a packet that claims more is damaged.
constexpr std::int64_t kMaxMarkerFlags = 100000;

Net_GSrvConnectChild* Child()
{
    return Net_GSrvConnectChild::GetInstance();
}

/// Points of a path that arrive one packet at a time, kept until the announced count is reached.
std::vector<ObjPathPoint>& PathCollector()
{
    static std::vector<ObjPathPoint> points;
    return points;
}

template <class Record>
void RegisterChild(void (*handle)(Net_GSrvConnectChild&, const Record&))
{
    RegisterPacket<Record>([handle](int, const Record& packet) {
        if (Net_GSrvConnectChild* child = Child())
            handle(*child, packet);
    });
}

} // namespace

bool Net_GSrvConnect::_Init()
{
    CliNetTavik& battle = GetBattleManager();
    battle.RegOnLoginFunction([](std::string_view) {
        if (Net_GSrvConnectChild* child = Child())
            child->OnLoginBattleGround();
    });
    battle.RegOnLogoutFunction([] {
        if (Net_GSrvConnectChild* child = Child())
            child->OnLogoutBattleGround();
    });

    // The connect packet names the server that becomes this manager's local server.
    using Managers = PacketRegistration::Managers;
    auto onConnected = [](void (*store)(std::int32_t)) {
        return [store](int serverId, const PG_GSrvConnect_LtoC_ZoneConnected& packet) {
            store(serverId);
            if (Net_GSrvConnectChild* child = Child())
                child->R_ZoneConnected(packet.GItemID, packet.WorldGUID, packet.memberId);
        };
    };
    RegisterPacket<PG_GSrvConnect_LtoC_ZoneConnected>(onConnected(&CNetGlobal::SetZoneServerId), {Managers::MainOnly});
    RegisterPacket<PG_GSrvConnect_LtoC_ZoneConnected>(onConnected(&CNetGlobal::SetBattleServerId),
                                                      {Managers::BattleOnly});

    RegisterChild<PG_GSrvConnect_LtoC_ZoneInfo>([](Net_GSrvConnectChild& child, const auto& packet) {
        child.R_ZoneInfo(packet.zoneId, packet.relationMode, packet.flags);
    });
    RegisterChild<PG_GSrvConnect_LtoC_RoleData>([](Net_GSrvConnectChild& child, const auto& packet) {
        child.R_RoleData(packet.baseBlock, packet.playerBlock, packet.clientBlock);
    });
    RegisterChild<PG_GSrvConnect_LtoC_Ignored13>([](Net_GSrvConnectChild& child, const auto&) { child.R_Ignored13(); });
    RegisterChild<PG_GSrvConnect_LtoC_ZoneReady>([](Net_GSrvConnectChild& child, const auto&) { child.R_ZoneReady(); });
    RegisterChild<PG_GSrvConnect_LtoC_GmObjectData>(
        [](Net_GSrvConnectChild& child, const auto& packet) { child.R_GmObjectData(packet.record); });
    RegisterPacket<PG_GSrvConnect_LtoC_ObjPath>([](int, const auto& packet) { OnObjPathPoint(packet); });
    RegisterRawPacket(PG_GSrvConnect_LtoC_FlagList::kPGId, [](int, ByteView packet) { OnFlagList(packet); });
    RegisterChild<PG_GSrvConnect_LtoC_EditFlagResult>(
        [](Net_GSrvConnectChild& child, const auto&) { child.R_EditFlagResult(); });
    RegisterChild<PG_GSrvConnect_LtoC_DelFlagResult>(
        [](Net_GSrvConnectChild& child, const auto&) { child.R_DelFlagResult(); });
    RegisterChild<PG_GSrvConnect_LtoC_DelFlagGroupResult>(
        [](Net_GSrvConnectChild& child, const auto&) { child.R_DelFlagGroupResult(); });
    RegisterChild<PG_GSrvConnect_LtoC_LeaveAndReconnect>(
        [](Net_GSrvConnectChild& child, const auto& packet) { child.R_LeaveAndReconnect(packet.flag); });
    RegisterChild<PG_GSrvConnect_LtoC_ZoneChannelID>(
        [](Net_GSrvConnectChild& child, const auto& packet) { child.R_ZoneChannelID(packet.channelIndex); });
    RegisterRawPacket(PG_GSrvConnect_LtoC_PackedRoleData::kPGId,
                      [](int, ByteView packet) { OnPackedRoleData(packet); });
    RegisterChild<PG_GSrvConnect_LtoC_ClassConstants>([](Net_GSrvConnectChild& child, const auto& packet) {
        child.R_ClassConstants(packet.classBaseId, packet.secondValue, packet.buffTimeFactor);
    });
    RegisterChild<PG_GSrvConnect_LtoC_BattleGroundConnect>(
        [](Net_GSrvConnectChild& child, const auto& packet) { child.R_BattleGroundConnect(packet.host, packet.port); });
    RegisterChild<PG_GSrvConnect_LtoC_TimeOfDay>(
        [](Net_GSrvConnectChild& child, const auto& packet) { child.R_TimeOfDay(packet.kind); });
    RegisterChild<PG_GSrvConnect_LtoC_TouchTomb>([](Net_GSrvConnectChild& child, const auto&) { child.R_TouchTomb(); });
    RegisterChild<PG_GSrvConnect_LtoC_TombInfo>(
        [](Net_GSrvConnectChild& child, const auto& packet) { child.R_TombInfo(packet); });
    RegisterChild<PG_GSrvConnect_LtoC_BattleGroundLeave>(
        [](Net_GSrvConnectChild& child, const auto& packet) { child.R_BattleGroundLeave(packet.zoneId); });
    RegisterChild<PG_GSrvConnect_LtoC_ZoneChannelState>([](Net_GSrvConnectChild& child, const auto& packet) {
        child.R_ZoneChannelState(packet.channelKey, packet.online != 0);
    });
    return true;
}

bool Net_GSrvConnect::_Release()
{
    // A path that was never finished has no one to go to after the release.
    PathCollector().clear();
    return Net_GSrvConnectChild::Release();
}

void Net_GSrvConnect::OnPackedRoleData(ByteView packet)
{
    const std::optional<PG_GSrvConnect_LtoC_PackedRoleData> header =
        ReadPacket<PG_GSrvConnect_LtoC_PackedRoleData>(packet);
    if (!header)
        return;
    const ByteView rest = packet.subspan(sizeof(*header));
    if (header->packedSize < 0 || static_cast<std::size_t>(header->packedSize) > rest.size()) {
        ReportDroppedPacket(packet, "with a packed size beyond what it holds");
        return;
    }
    // A snapshot that does not unpack whole would put blank blocks over the role and upload them: it changes nothing.
    auto snapshot = std::make_unique<std::uint8_t[]>(kPackedRoleSnapshotSize);
    std::fill_n(snapshot.get(), kPackedRoleSnapshotSize, 0);
    const std::optional<std::size_t> size = UnpackBuffer(rest.first(static_cast<std::size_t>(header->packedSize)),
                                                         {snapshot.get(), kPackedRoleSnapshotSize});
    constexpr std::size_t kNeeded = kRoleBaseBlockSize + kRolePlayerBlockSize + kRoleClientBlockUsed;
    if (!size || *size < kNeeded) {
        ReportDroppedPacket(packet, "whose role data does not unpack whole");
        return;
    }
    if (Net_GSrvConnectChild* child = Child())
        child->R_RoleData(snapshot.get(), snapshot.get() + kRoleBaseBlockSize,
                          snapshot.get() + kRoleBaseBlockSize + kRolePlayerBlockSize);
}

void Net_GSrvConnect::OnObjPathPoint(const PG_GSrvConnect_LtoC_ObjPath& packet)
{
    std::vector<ObjPathPoint>& points = PathCollector();
    if (packet.pointCount == 0) {
        if (Net_GSrvConnectChild* child = Child())
            child->R_ObjPath(packet.objectId, points);
        return;
    }
    // A path that holds its count already was cut short by the server: this point begins the next one.
    const auto count = static_cast<std::size_t>(packet.pointCount);
    if (points.size() >= count)
        points.clear();
    points.push_back(packet.point);
    if (points.size() != count)
        return;
    // The handler may send, and the sends may bring packets back: it works on a copy.
    const std::vector<ObjPathPoint> path = std::move(points);
    points.clear();
    if (Net_GSrvConnectChild* child = Child())
        child->R_ObjPath(packet.objectId, path);
}

void Net_GSrvConnect::OnFlagList(ByteView packet)
{
    const std::optional<PG_GSrvConnect_LtoC_FlagList> header = ReadPacket<PG_GSrvConnect_LtoC_FlagList>(packet);
    if (!header)
        return;
    if (header->groupCount < 0 || header->groupCount > kMaxMarkerFlags) {
        ReportDroppedPacket(packet, "with a count beyond what it holds");
        return;
    }
    std::vector<std::vector<MapMarkerFlag>> groups;
    std::size_t at = sizeof(*header);
    for (std::int32_t group = 0; group < header->groupCount; ++group) {
        std::int32_t count = 0;
        if (packet.size() - at < sizeof(count)) {
            ReportDroppedPacket(packet, "with a count beyond what it holds");
            return;
        }
        std::memcpy(&count, packet.data() + at, sizeof(count));
        at += sizeof(count);
        std::optional<std::vector<MapMarkerFlag>> flags =
            ReadPacketTail<MapMarkerFlag>(packet, at, count, kMaxMarkerFlags);
        if (!flags)
            return;
        at += flags->size() * sizeof(MapMarkerFlag);
        groups.push_back(std::move(*flags));
    }
    if (Net_GSrvConnectChild* child = Child())
        child->R_FlagList(groups);
}

// ---- senders

bool Net_GSrvConnect::SL_Logout()
{
    return SendPacket(NewPacket<PG_GSrvConnect_CtoL_Logout>(), PacketTarget::Local);
}

bool Net_GSrvConnect::SL_SaveGmObject(const GmObjectRecord& record)
{
    auto packet = NewPacket<PG_GSrvConnect_CtoL_SaveGmObject>();
    packet.record = record;
    return SendPacket(packet, PacketTarget::Local);
}

bool Net_GSrvConnect::SL_ObjPathRequest(std::int32_t objectId)
{
    auto packet = NewPacket<PG_GSrvConnect_CtoL_ObjPathRequest>();
    packet.objectId = objectId;
    return SendPacket(packet, PacketTarget::Local);
}

bool Net_GSrvConnect::SL_SaveObjPath(std::int32_t objectId, const std::vector<ObjPathPoint>& points)
{
    auto packet = NewPacket<PG_GSrvConnect_CtoL_SaveObjPath>();
    packet.objectId = objectId;
    if (points.empty()) {
        packet.pointIndex = -1;
        packet.point = ObjPathPoint::Default();
        return SendPacket(packet, PacketTarget::Local);
    }
    packet.pointCount = static_cast<std::int32_t>(points.size());
    bool sent = true;
    for (std::size_t i = 0; i < points.size(); ++i) {
        packet.pointIndex = static_cast<std::int32_t>(i);
        packet.point = points[i];
        sent = SendPacket(packet, PacketTarget::Local) && sent;
    }
    return sent;
}

bool Net_GSrvConnect::SL_FlagListRequest()
{
    return SendPacket(NewPacket<PG_GSrvConnect_CtoL_FlagListRequest>(), PacketTarget::Local);
}

bool Net_GSrvConnect::SL_EditFlag(std::int32_t group, std::int32_t index, float x, float y, float z, float direction,
                                  std::int32_t extra)
{
    auto packet = NewPacket<PG_GSrvConnect_CtoL_EditFlag>();
    packet.flag = {group, index, x, y, z, direction, extra};
    return SendPacket(packet, PacketTarget::Local);
}

bool Net_GSrvConnect::SL_DelFlag(std::int32_t group, std::int32_t index)
{
    auto packet = NewPacket<PG_GSrvConnect_CtoL_DelFlag>();
    packet.group = group;
    packet.index = index;
    return SendPacket(packet, PacketTarget::Local);
}

bool Net_GSrvConnect::SL_DelFlagGroup(std::int32_t group)
{
    auto packet = NewPacket<PG_GSrvConnect_CtoL_DelFlagGroup>();
    packet.group = group;
    return SendPacket(packet, PacketTarget::Local);
}

bool Net_GSrvConnect::SL_BattleGroundLoginOK(std::int32_t sessionId)
{
    auto packet = NewPacket<PG_GSrvConnect_CtoL_BattleGroundLoginOK>();
    packet.sessionId = sessionId;
    return SendPacket(packet, PacketTarget::Zone);
}

bool Net_GSrvConnect::SL_BattleGroundLogout()
{
    return SendPacket(NewPacket<PG_GSrvConnect_CtoL_BattleGroundLogout>(), PacketTarget::Battle);
}

// ---- the child

void Net_GSrvConnectChild::R_ZoneConnected(std::int32_t gitemId, std::int32_t worldGuid, std::int32_t memberId)
{
    if (!g_pGameMain)
        return;
    g_pGameMain->SetPlayerWorldGUID(worldGuid);
    g_pGameMain->SetPlayerGItemID(gitemId);
    g_pGameMain->SetPlayerMemberId(memberId);
    g_pGameMain->RequestClientData();
}

void Net_GSrvConnectChild::R_ZoneInfo(std::int32_t zoneId, std::int32_t relationMode, std::int32_t flags)
{
    s_zoneFlags = flags;
    s_zoneId = zoneId;
    const GameObjDbStructEx* zone = GetObj(kZoneRecordBase + zoneId % 1000);
    if (zone && !IsZone(zone))
        zone = nullptr;
    if (zone && g_pGameMain)
        g_pGameMain->SetWorldName(zone->Zone.MapFile.View());
    if (g_pGameMain) {
        g_pGameMain->SetPlayerTarget(nullptr);
        g_pGameMain->SetForcedDayPhase(0);
    }
    s_timeOfDayMode = 0;
    if (CBagFrame* bag = CBagFrame::GetInstance())
        bag->ClearPendingAll();
    NetCli_Other::RemoteServicePending() = false;

    std::uint32_t d = static_cast<std::uint32_t>(flags) & 0xFF;
    std::uint32_t c = static_cast<std::uint32_t>(flags) >> 8 & 0xFF;
    if ((c & 0x01) != 0) {
        d |= 0x02;
        c &= ~0x02u;
    }
    if (zone)
        s_switches.worldBattleGround = zone->Zone.IsWorldBattleGround != 0;
    s_switches.battleGroundZone = (d & 0x02) != 0;
    s_switches.noTrade = (d & 0x08) != 0;
    s_switches.noDuel = (d & 0x10) != 0;
    s_switches.pkZone = (d & 0x01) != 0;
    s_switches.noParty = (c & 0x02) != 0;
    s_switches.reserved = (c & 0x01) != 0;
    s_switches.positionCheck = (c & 0x04) != 0;
    s_switches.friendsZone = (d & 0x04) != 0;
    s_switches.itemMallZone = (d & 0x20) != 0;
    if (g_pGameMain) {
        g_pGameMain->SetInBattleground(s_switches.battleGroundZone);
        g_pGameMain->SetZonePKFlag(s_switches.pkZone);
    }
    RoleDataEx::SetZoneID(zoneId);
    if (g_pGameMain)
        g_pGameMain->SetZoneID(zoneId);
    // The zone's relation mode names the table of how its camps stand to each other.
    if (g_pGameMain)
        g_pGameMain->SetCampRelationTable(relationMode);
    NetCli_Channel::SL_ZoneChannelJoin(zoneId);
    if (CUI_Socal* social = CUI_Socal::GetInstance())
        social->SetZoneFlag(s_switches.friendsZone);
    if (CMerchantFrame* merchant = CMerchantFrame::GetInstance())
        merchant->SetMall2Enabled(s_switches.itemMallZone);
    RaisePacketWorldEvent("COUNTDOWN_END");
}

void Net_GSrvConnectChild::R_RoleData(const std::uint8_t* base, const std::uint8_t* player, const std::uint8_t* client)
{
    PlayerRoleObject& role = GetPlayerRole();
    auto baseBlock = std::make_unique<RoleBaseBlock>();
    std::memcpy(baseBlock.get(), base, sizeof(RoleBaseBlock));
    // The bag order as it came: the role puts a damaged one back in order (each body slot from 60 on once), and the
    // server is then given the repaired one to store.
    std::array<std::uint8_t, kOrderTableSize> order{};
    if (player) {
        std::memcpy(order.data(), player + offsetof(PlayerStore, ClientData), order.size());
        auto store = std::make_unique<PlayerStore>();
        std::memcpy(store.get(), player, sizeof(PlayerStore));
        role.ApplyBlock(*baseBlock, *store, client, kRoleClientBlockUsed);
    } else {
        std::memcpy(order.data(), role.Store().ClientData, order.size());
        role.ApplyBlock(*baseBlock, role.Store(), client, kRoleClientBlockUsed);
    }
    if (!std::equal(order.begin(), order.end(), role.Store().ClientData))
        NetCli_RoleValue::SL_SetClientData(role.Store().ClientData);

    if (CPetFrame* pets = CPetFrame::GetInstance())
        for (std::int32_t pet = 0; pet < CPetFrame::kPetCount; ++pet)
            pets->OnPetData(pet);
    CNetGlobal::OnRoleDataLoaded();
    NetCli_ItemChild::ClearAccountBagList();
    NetCli_ItemChild::ClearPendingUses();
    NetCli_EQ::ClearPendingEquips();
    NetCli_Treasure::ClearTreasureItems();
    for (int slot = 0; slot < kKnownBodySlots; ++slot)
        RegisterKnownItem(role.GetBodyItem(slot));
    for (int slot = 0; slot < kKnownEqSlots; ++slot)
        RegisterKnownItem(role.GetEqItem(slot));
    for (int slot = 0; slot < kKnownBankSlots; ++slot)
        RegisterKnownItem(role.GetBankItem(slot));
    if (player) {
        const float craft = role.Store().CraftSpeed;
        // A damaged value may be no number at all; the one conversion gives it 0.
        const std::int32_t n = FloatToInt(craft - 0.01f + 1.0f);
        if (CChatEdit* edit = CChatEdit::GetInstance())
            edit->SetFloodLimit(n);
    }
    RaisePacketWorldEvent("PLAYER_MONEY");
}

void Net_GSrvConnectChild::R_ZoneReady()
{
    NetCli_PartyChild::ClearBGRaidList();
    // In a new zone the pet follows the player again.
    if (g_pGameMain)
        g_pGameMain->SetPetFollowing(true);
    if (InterfaceManager* manager = InterfaceManager::GetInstance())
        manager->BroadcastServerConnected();
    if (s_switches.battleGroundZone && g_pGameMain)
        if (CWorldMapFrame* map = CWorldMapFrame::GetInstance())
            map->AddVolatileKey(g_pGameMain->GetBattleGroundZoneID());
    if (g_pGameMain)
        NetCli_Other::SL_SetLanguage(ObjectDataClass::GetLanguageId(g_pGameMain->GetLanguage()));
}

void Net_GSrvConnectChild::R_GmObjectData(const GmObjectRecord& record)
{
    if (CGM_ObjEdit* editor = CGM_ObjEdit::GetInstance(); editor && editor->IsShown())
        editor->SetObjectRecord(record);
    else if (CMaintain* maintain = CMaintain::GetInstance())
        maintain->OpenForObject(record);
}

void Net_GSrvConnectChild::R_ClassConstants(std::int32_t baseId, std::int32_t value, float factor)
{
    s_classBaseId = baseId;
    s_secondClassValue = value;
    s_buffTimeFactor = factor;
    RoleDataEx::SetLearnMagicBase(baseId);
    if (CActionFrame* actions = CActionFrame::GetInstance())
        actions->BuildDefaultActions();
}

void Net_GSrvConnectChild::R_ObjPath(std::int32_t objectId, const std::vector<ObjPathPoint>& points)
{
    (void)objectId;
    if (CGM_ObjEdit* editor = CGM_ObjEdit::GetInstance(); editor && editor->IsShown()) {
        editor->SetWaypoints(points);
        return;
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        const ObjPathPoint& point = points[i];
        const std::string command =
            FormatText("createobj %d P-%d %f %f %f %f", kPathMarkerObject, static_cast<std::int32_t>(i), point.x,
                       point.y, point.z, point.direction);
        NetCli_Talk::SL_GmCommand(command.c_str());
    }
}

void Net_GSrvConnectChild::R_FlagList(const std::vector<std::vector<MapMarkerFlag>>& groups)
{
    // Without a shown editor the groups are dropped.
    if (CGM_ObjEdit* editor = CGM_ObjEdit::GetInstance(); editor && editor->IsShown())
        editor->SetFlagGroups(groups);
}

void Net_GSrvConnectChild::R_LeaveAndReconnect(std::uint8_t flag)
{
    if (flag == 0 || !g_pGameMain)
        return;
    g_pGameMain->LeaveWorld();
    if (g_pAccountLogin != nullptr)
        g_pAccountLogin->ConnectSelectedServer(3.0f);
}

void Net_GSrvConnectChild::R_ZoneChannelID(std::int32_t index)
{
    // The player has arrived in the channel: the request that the change dialog stood for is over.
    if (g_pGameMain)
        g_pGameMain->ClearRequestedParallelID();
    if (g_pAccountLogin)
        g_pAccountLogin->SetCurrentParallelZone(index);
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->SendChatFormat("CHAT_MSG_SYSTEM", "", GameData().GetString("SYS_PARALLEL_ID"), std::int64_t{index} + 1);
    RaisePacketWorldEvent("UPDATE_PARALLEL");
}

void Net_GSrvConnectChild::R_TimeOfDay(std::int32_t kind)
{
    static constexpr std::array<std::int32_t, 5> kModeOfKind{0, 2, 3, 4, 1};
    s_timeOfDayMode = kind >= 1 && kind <= 4 ? kModeOfKind[static_cast<std::size_t>(kind)] : 0;
    if (g_pGameMain)
        g_pGameMain->SetForcedDayPhase(s_timeOfDayMode);
}

void Net_GSrvConnectChild::R_TouchTomb()
{
    if (!g_pGameMain)
        return;
    g_pGameMain->SendSystemMessage(GameData().GetString("SYS_TOUCH_TOMB"));
    g_pGameMain->ClearTombMark();
    if (CRoleSprite* player = g_pGameMain->GetPlayerSprite()) {
        auto* effect = new CEffectSprite(true);
        if (effect->LoadModel(kTombTouchModel, false, 1.0f)) {
            effect->AttachTo(player, kTombTouchPoint);
            effect->PlayPhase(kPhase_Explode); // the effect removes itself once it has played
        } else {
            delete effect;
        }
    }
}

void Net_GSrvConnectChild::R_TombInfo(const PG_GSrvConnect_LtoC_TombInfo& tomb)
{
    if (g_pGameMain)
        g_pGameMain->SetTombMark({.x = tomb.x,
                                  .y = tomb.y,
                                  .z = tomb.z,
                                  .value = static_cast<float>(tomb.value),
                                  .zoneId = tomb.zoneId,
                                  .values = {tomb.values[0], tomb.values[1], tomb.values[2]}});
}

void Net_GSrvConnectChild::R_BattleGroundConnect(std::string_view host, std::int32_t port)
{
    // The device text is the one that the login hands the switch: the MAC address text.
    const std::string device = g_pGameMain ? g_pGameMain->GetMacAddress() : std::string();
    GetBattleManager().Connect(host, port, CNetCli_Login::GetAccountName(), {}, device, false);
}

void Net_GSrvConnectChild::OnLoginBattleGround()
{
    s_inBattleGround = true;
    if (CGuildHouseWarStatus* war = CGuildHouseWarStatus::GetInstance())
        war->Reset();
    const auto sessionId = static_cast<std::int32_t>(GetBattleManager().GetClient().GetSessionKey());
    PacketDebugLine(0, "OnLoginBattleGround CheckLoginBattleGroundCount=%d CliID=%d", s_battleGroundLogins, sessionId);
    ++s_battleGroundLogins;
    SL_BattleGroundLoginOK(sessionId);
}

void Net_GSrvConnectChild::OnLogoutBattleGround()
{
    --s_battleGroundLogins;
    const auto sessionId = static_cast<std::int32_t>(GetBattleManager().GetClient().GetSessionKey());
    PacketDebugLine(0, "OnLoginBattleGround CheckLoginBattleGroundCount=%d CliID=%d", s_battleGroundLogins, sessionId);
}

void Net_GSrvConnectChild::R_BattleGroundLeave(std::int32_t zoneId)
{
    if (zoneId != -1 && g_pGameMain && zoneId != g_pGameMain->GetZoneID())
        return;
    s_inBattleGround = false;
    SL_BattleGroundLogout();
    SetBattleServerId(kNotConnected);
    GetBattleManager().Logout(kLogoutToBattleGround);
}

void Net_GSrvConnectChild::R_ZoneChannelState(std::int32_t key, bool online)
{
    if (g_pGameMain)
        g_pGameMain->SetZoneChannelOnline(key, online);
}
