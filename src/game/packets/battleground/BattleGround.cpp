#include "game/packets/battleground/BattleGround.h"

#include "game/packets/quests/Script.h"
#include "game/packets/social/Party.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/battleground/BattleGroundArenaScoreFrame.h"
#include "game/windows/battleground/BattleGroundOptionButtonFrame.h"
#include "game/windows/battleground/BattleGroundQueueFrame.h"
#include "game/windows/battleground/BattleGroundScoreFrames.h"
#include "game/windows/battleground/BattleGroundStatusFrame.h"
#include "game/windows/battleground/HorseRacingRankingFrame.h"
#include "game/windows/map/WorldMapFrame.h"
#include "game/windows/quests/QuestWindowSupport.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "platform/os/Clock.h"
#include "platform/text/Ascii.h"
#include "util/Format.h"

#include <string>

namespace {

constexpr std::int32_t kRaceZone = 350;
constexpr std::int32_t kRaceZoneB = 441;
constexpr std::int32_t kTowerZone = 432;
constexpr std::int32_t kTowerZoneB = 445;
/// Above this zone number a queue's messages and expiries are those of ticket battlegrounds.
constexpr std::int32_t kTicketZoneFrom = 400;
constexpr std::int32_t kInBattleGroundFrom = 401;
constexpr std::int32_t kFirstTeamIcon = 61;
constexpr std::int32_t kIconTeams = 8;
constexpr std::int32_t kOwnIdModulus = 10000000;
/// Far beyond any battleground's teams; a larger count is damage.
constexpr std::int64_t kMaxListed = 10000;

enum JoinResult : std::int32_t {
    kJoinInBattleGround = 1,
    kJoinInQueue = 3,
    kJoinWaitEnter = 4,
    kJoinTeamCheck = 5,
    kJoinTeamCheckB = 6,
};

CNetCli_BattleGround_Child* Child()
{
    return CNetCli_BattleGround_Child::GetInstance();
}

std::int32_t Number(std::int32_t zoneKey)
{
    return zoneKey % 1000;
}

std::int32_t PlayerDBID()
{
    return g_pGameMain ? g_pGameMain->GetPlayerDBID() : -1;
}

std::int32_t BattleGroundZone()
{
    return g_pGameMain ? g_pGameMain->GetBattleGroundZoneID() : 0;
}

/// A text of the string table with the zone's name for its one "%s", as a system message and a chat line.
void ShowZoneText(std::string_view key, std::int32_t zoneKey)
{
    questwin::ShowSystemText(FormatText(questwin::Text(key), CNetCli_BattleGround::GetZoneName(zoneKey)));
}

CNetCli_BattleGround::QueueMap& QueueEntries()
{
    static CNetCli_BattleGround::QueueMap queue;
    return queue;
}

std::map<std::string, BattlePlayerRecord>& BattlePlayers()
{
    static std::map<std::string, BattlePlayerRecord> players;
    return players;
}

std::map<std::string, BattleTeamMemberRecord>& TeamMembers()
{
    static std::map<std::string, BattleTeamMemberRecord> members;
    return members;
}

/// Makes or renews the key's entry as an invitation that stands for `offerMs`, and asks the player.
void OfferEntry(std::int32_t zoneKey, std::int32_t room1, std::int32_t room2, std::int32_t offerMs)
{
    BattleGroundQueueEntry& entry = QueueEntries()[zoneKey];
    const std::uint32_t now = platform::TickMs();
    entry.state = BattleGroundQueueEntry::kInvited;
    entry.zoneKey = zoneKey;
    entry.changedMs = now;
    entry.offerEndMs = now + static_cast<std::uint32_t>(offerMs);
    entry.room1 = room1;
    entry.room2 = room2;
    if (CBattleGroundOptionButtonFrame* button = CBattleGroundOptionButtonFrame::GetInstance())
        button->AskEnterRoom(zoneKey, room1);
}

template <class Map>
auto* Lookup(Map& map, std::int32_t key)
{
    auto found = map.find(key);
    if (found == map.end())
        found = map.find(0);
    return found == map.end() ? nullptr : &found->second;
}

} // namespace

bool CNetCli_BattleGround::_Init()
{
    RegisterPacket<PG_BattleGround_LtoC_QueueResult>([](int serverId, const auto& packet) {
        if (Child())
            Child()->R_QueueResult(serverId, packet.zoneKey);
    });
    RegisterPacket<PG_BattleGround_LtoC_EnterInvite>([](int serverId, const auto& packet) {
        if (Child())
            Child()->R_EnterInvite(serverId, packet.zoneKey, packet.room1, packet.room2, packet.offerMs);
    });
    RegisterPacket<PG_BattleGround_LtoC_QueueRoomState>([](int serverId, const auto& packet) {
        if (Child())
            Child()->R_QueueRoomState(serverId, packet.zoneKey, packet.room1);
    });
    RegisterPacket<PG_BattleGround_LtoC_LostEnterRight>([](int serverId, const auto& packet) {
        if (Child())
            Child()->R_LostEnterRight(serverId, packet.zoneKey);
    });
    RegisterPacket<PG_BattleGround_LtoC_QueueRemove>([](int serverId, const auto& packet) {
        if (Child())
            Child()->R_QueueRemove(serverId, packet.zoneKey);
    });
    RegisterPacket<PG_BattleGround_LtoC_JoinResult>([](int serverId, const auto& packet) {
        if (Child())
            Child()->R_JoinResult(serverId, packet.zoneKey, packet.room1, packet.room2, packet.offerMs, packet.result);
    });
    RegisterPacket<PG_BattleGround_LtoC_Close>([](int serverId, const auto& packet) {
        if (Child())
            Child()->R_BattleClose(serverId, packet.value);
    });
    RegisterPacket<PG_BattleGround_LtoC_Values>([](int serverId, const auto& packet) {
        if (Child())
            Child()->R_BattleValues(serverId, packet.value);
    });
    RegisterPacket<PG_BattleGround_LtoC_Point>([](int serverId, const auto& packet) {
        if (Child())
            Child()->R_BattlePoint(serverId, packet.index, packet.point);
    });
    RegisterPacket<PG_BattleGround_LtoC_CarryFlag>([](int serverId, const auto& packet) {
        if (Child())
            Child()->R_CarryFlag(serverId, packet.flagObjectId);
    });
    RegisterRawPacket(PG_BattleGround_LtoC_TeamMembers::kPGId, [](int serverId, ByteView bytes) {
        const auto packet = ReadPacket<PG_BattleGround_LtoC_TeamMembers>(bytes);
        if (!packet)
            return;
        const auto members = ReadPacketTail<BattleTeamMemberRecord>(bytes, sizeof(*packet), packet->count, kMaxListed);
        if (members && Child())
            Child()->R_TeamMembers(serverId, *members);
    });
    RegisterPacket<PG_BattleGround_LtoC_QueueStatus>([](int serverId, const auto& packet) {
        if (Child())
            Child()->R_QueueStatus(serverId, packet.zoneKey, packet.position, packet.timeValue);
    });
    RegisterPacket<PG_BattleGround_LtoC_Points>([](int serverId, const auto& packet) {
        if (Child())
            Child()->R_BattlePoints(serverId, packet);
    });
    RegisterRawPacket(PG_BattleGround_LtoC_Players::kPGId, [](int serverId, ByteView bytes) {
        const auto packet = ReadPacket<PG_BattleGround_LtoC_Players>(bytes);
        if (!packet)
            return;
        const auto players = ReadPacketTail<BattlePlayerRecord>(bytes, sizeof(*packet), packet->count, kMaxListed);
        if (players && Child())
            Child()->R_BattlePlayers(serverId, *players);
    });
    RegisterPacket<PG_BattleGround_LtoC_TeamScore>([](int serverId, const auto& packet) {
        if (Child())
            Child()->R_TeamScore(serverId, packet.team, packet.value, packet.record);
    });
    RegisterPacket<PG_BattleGround_LtoC_Reserved2447>([](int serverId, const auto&) {
        if (Child())
            Child()->R_Reserved2447(serverId);
    });
    return true;
}

bool CNetCli_BattleGround::_Release()
{
    // What the module keeps goes with its child.
    QueueEntries().clear();
    BattlePlayers().clear();
    TeamMembers().clear();
    BattlePoints().clear();
    BattleValue() = {};
    return CNetCli_BattleGround_Child::Release();
}

bool CNetCli_BattleGround_Child::Init()
{
    const bool made = PacketModuleChild::Init();
    CNetCli_BattleGround_Child* child = GetInstance();
    child->m_zoneNames.clear();
    child->m_zoneNames[0] = "";
    static constexpr std::pair<std::int32_t, const char*> kZoneTexts[] = {
        {350, "ZONE_EVENTDGN_RACETRACK_01"},
        {410, "ZONE_BG_COLISEUM_1V1_001"},
        {411, "ZONE_BG_COLISEUM_6V6_001"},
        {430, "ZONE_BG_COLISEUM_3V3_001"},
        {431, "ZONE_BG_CTF_001"},
        {432, "ZONE_BG_TOWER_DEFENSE_001"},
        {440, "ZONE_BG_COLISEUM_1V1_001"},
        {441, "ZONE_EVENTDGN_RACETRACK_01"},
        {442, "ZONE_BG_COLISEUM_3V3_001"},
        {443, "ZONE_BG_COLISEUM_6V6_001"},
        {444, "ZONE_BG_CTF_001"},
        {445, "ZONE_BG_TOWER_DEFENSE_001"},
    };
    for (const auto& [key, text] : kZoneTexts)
        child->m_zoneNames[key] = questwin::Text(text);

    child->m_closeCallbacks.clear();
    child->m_closeCallbacks[0] = [](std::int32_t value, std::int32_t) {
        if (CBattleGroundStatusFrame* status = CBattleGroundStatusFrame::GetInstance())
            status->OnClose(value);
    };
    child->m_closeCallbacks[kRaceZone] = child->m_closeCallbacks[kRaceZoneB] = [](std::int32_t value, std::int32_t) {
        if (CHorseRacingRankingFrame* race = CHorseRacingRankingFrame::GetInstance())
            race->FinalRanking(value);
    };
    child->m_valueCallbacks.clear();
    child->m_valueCallbacks[0] = [](std::int32_t, const StructBattleGroundValue* value) {
        if (CBattleGroundScoreFrame* score = CBattleGroundScoreFrame::GetInstance())
            score->UpdateCampScore(value);
    };
    child->m_valueCallbacks[kRaceZone] =
        child->m_valueCallbacks[kRaceZoneB] = [](std::int32_t, const StructBattleGroundValue* value) {
            if (CHorseRacingRankingFrame* race = CHorseRacingRankingFrame::GetInstance())
                race->UpdateRanking(value);
        };
    child->m_valueCallbacks[kTowerZone] =
        child->m_valueCallbacks[kTowerZoneB] = [](std::int32_t, const StructBattleGroundValue* value) {
            if (CBattleGroundBloodStatusFrame* tower = CBattleGroundBloodStatusFrame::GetInstance())
                tower->UpdateTower(value);
        };
    return made;
}

std::string CNetCli_BattleGround_Child::GetTableZoneName(std::int32_t zoneKey)
{
    const CNetCli_BattleGround_Child* child = GetInstance();
    if (!child)
        return {};
    const auto found = child->m_zoneNames.find(zoneKey);
    return found == child->m_zoneNames.end() ? std::string() : found->second;
}

// ---- senders -------------------------------------------------------------------------------------------------------

bool CNetCli_BattleGround::SL_JoinBattleGround(std::int32_t targetGItemID, std::int32_t roomId, std::int32_t teamValue,
                                               std::int32_t zoneKey, const BattleGroundTeamBlock* team)
{
    auto packet = NewPacket<PG_BattleGround_CtoL_Join>();
    packet.targetGItemID = targetGItemID;
    packet.roomId = roomId;
    packet.teamValue = teamValue;
    packet.zoneKey = zoneKey;
    if (team)
        packet.team = *team;
    return SendPacket(packet, PacketTarget::Local);
}

bool CNetCli_BattleGround::SL_EnterBattleGround(std::int32_t zoneKey, std::int32_t room1, std::int32_t room2)
{
    auto packet = NewPacket<PG_BattleGround_CtoL_Enter>();
    packet.zoneKey = zoneKey;
    packet.room1 = room1;
    packet.room2 = room2;
    const bool sent = SendPacket(packet, PacketTarget::Local);
    BattlePoints().clear();
    return sent;
}

bool CNetCli_BattleGround::SL_LeaveBattleGround()
{
    return SendPacket(NewPacket<PG_BattleGround_CtoL_Leave>(), PacketTarget::Local);
}

bool CNetCli_BattleGround::SL_LeaveQueue(std::int32_t DBID, std::int32_t zoneKey)
{
    auto packet = NewPacket<PG_BattleGround_CtoL_LeaveQueue>();
    packet.DBID = DBID;
    packet.zoneKey = zoneKey;
    return SendPacket(packet, PacketTarget::Local);
}

bool CNetCli_BattleGround::SL_CancelEnter(std::int32_t DBID, std::int32_t zoneKey)
{
    auto packet = NewPacket<PG_BattleGround_CtoL_CancelEnter>();
    packet.DBID = DBID;
    packet.zoneKey = zoneKey;
    return SendPacket(packet, PacketTarget::Local);
}

bool CNetCli_BattleGround::SL_BattleStatusRequest()
{
    auto packet = NewPacket<PG_BattleGround_CtoL_StatusRequest>();
    packet.DBID = PlayerDBID();
    return SendPacket(packet, PacketTarget::Local);
}

bool CNetCli_BattleGround::SL_ResultTypeRequest()
{
    auto packet = NewPacket<PG_BattleGround_CtoL_ResultTypeRequest>();
    packet.DBID = PlayerDBID();
    return SendPacket(packet, PacketTarget::Local);
}

bool CNetCli_BattleGround::SL_QueueStatusAck(std::int32_t serverId, std::int32_t DBID)
{
    auto packet = NewPacket<PG_BattleGround_CtoL_QueueStatusAck>();
    packet.serverId = serverId;
    packet.DBID = DBID;
    return SendPacket(packet, PacketTarget::Local);
}

// ---- requests with their checks ------------------------------------------------------------------------------------

bool CNetCli_BattleGround::EnterBattleGroundRequest(std::int32_t zoneKey)
{
    BattleGroundQueueEntry* entry = FindQueueEntry(zoneKey);
    if (!entry)
        return false;
    if (const CRoleSprite* player = g_pGameMain ? g_pGameMain->GetPlayerSprite() : nullptr) {
        const char* refusal = nullptr;
        if (Number(g_pGameMain->GetZoneID()) > CBattleGroundQueueFrame::kIndependentZoneAbove)
            refusal = "BG_MSG_IN_INDEPENDENT_ZONE_NOT_ALLOW_ENTER";
        else if (player->IsDead())
            refusal = "BG_MSG_YOU_ARE_DEAD_NOT_ALLOW_ENTER";
        else if (g_pGameMain->IsInCombat())
            refusal = "BG_MSG_COMBATING_NOT_ALLOW_ENTER";
        if (refusal) {
            questwin::ShowSystemText(questwin::Text(refusal));
            return false;
        }
    }
    if (entry->state == BattleGroundQueueEntry::kEntering)
        return false;
    // Only a request that went out makes the entry "entering": that state refuses every later try.
    if (!SL_EnterBattleGround(zoneKey, entry->room1, entry->room2))
        return false;
    entry->state = BattleGroundQueueEntry::kEntering;
    return true;
}

bool CNetCli_BattleGround::LeaveBattleGroundRequest()
{
    QueueEntries().erase(BattleGroundZone());
    if (g_pGameMain)
        g_pGameMain->SetInBattleground(false);
    return SL_LeaveBattleGround();
}

bool CNetCli_BattleGround::LeaveQueueRequest(std::int32_t zoneKey)
{
    QueueEntries().erase(zoneKey);
    const bool sent = SL_LeaveQueue(PlayerDBID(), zoneKey);
    if (Number(zoneKey) >= kTicketZoneFrom)
        ShowZoneText("BG_PLAYER_LEAVE_QUEUE", zoneKey);
    return sent;
}

// ---- state ---------------------------------------------------------------------------------------------------------

CNetCli_BattleGround::QueueMap& CNetCli_BattleGround::GetQueueEntries()
{
    return QueueEntries();
}

BattleGroundQueueEntry* CNetCli_BattleGround::FindQueueEntry(std::int32_t zoneKey)
{
    const auto found = QueueEntries().find(zoneKey);
    return found == QueueEntries().end() ? nullptr : &found->second;
}

std::string CNetCli_BattleGround::GetZoneName(std::int32_t zoneKey)
{
    const GameObjDbStructEx* zone = GameData().GetObj(kZoneRecordBase + Number(zoneKey));
    if (const std::string_view name = GetRawName(zone); IsZone(zone) && !name.empty()) {
        std::string text = questwin::Text(FormatText("ZONE_%s", platform::AsciiUpper(name)));
        if (!text.empty())
            return text;
    }
    return FormatText("Zone_BG_%d", zoneKey);
}

void CNetCli_BattleGround::ClearList()
{
    QueueEntries().clear();
}

StructBattleGroundValue& CNetCli_BattleGround::BattleValue()
{
    static StructBattleGroundValue value{};
    return value;
}

std::map<std::int32_t, BattlePointRecord>& CNetCli_BattleGround::BattlePoints()
{
    static std::map<std::int32_t, BattlePointRecord> points;
    return points;
}

const StructBattleGroundValue& CNetCli_BattleGround::GetBattleValue()
{
    return BattleValue();
}

const std::map<std::int32_t, BattlePointRecord>& CNetCli_BattleGround::GetBattlePoints()
{
    return BattlePoints();
}

const std::map<std::string, BattlePlayerRecord>& CNetCli_BattleGround::GetBattlePlayers()
{
    return BattlePlayers();
}

const std::map<std::string, BattleTeamMemberRecord>& CNetCli_BattleGround::GetTeamMembers()
{
    return TeamMembers();
}

// ---- the queue -----------------------------------------------------------------------------------------------------

void CNetCli_BattleGround_Child::R_QueueResult(int, std::int32_t zoneKey)
{
    if (CBattleGroundQueueFrame* queue = CBattleGroundQueueFrame::GetInstance())
        queue->OnQueueResult(zoneKey);
}

void CNetCli_BattleGround_Child::R_EnterInvite(int, std::int32_t zoneKey, std::int32_t room1, std::int32_t room2,
                                               std::int32_t offerMs)
{
    OfferEntry(zoneKey, room1, room2, offerMs);
}

void CNetCli_BattleGround_Child::R_QueueRoomState(int, std::int32_t zoneKey, std::int32_t room1)
{
    const BattleGroundQueueEntry* entry = FindQueueEntry(zoneKey);
    CBattleGroundOptionButtonFrame* button = CBattleGroundOptionButtonFrame::GetInstance();
    if (!entry || !button)
        return;
    if (entry->state == BattleGroundQueueEntry::kInvited)
        button->AskEnterRoom(zoneKey, room1);
    else if (entry->state == BattleGroundQueueEntry::kSetAside)
        button->Flash();
}

void CNetCli_BattleGround_Child::R_LostEnterRight(int, std::int32_t zoneKey)
{
    if (!QueueEntries().erase(zoneKey))
        return;
    if (Number(zoneKey) == kEventZone) {
        SL_CancelEnter(PlayerDBID(), zoneKey);
        if (g_pGameMain)
            NetCli_Party::KickMemberRequest(g_pGameMain->GetPlayerName().c_str());
        ShowZoneText("BG_MSG_LEAVE_EVENT_ZONE_GROUP", zoneKey);
    } else {
        ShowZoneText("BG_MSG_LOST_ENTER_BG_RIGHT", zoneKey);
    }
}

void CNetCli_BattleGround_Child::R_QueueRemove(int, std::int32_t zoneKey)
{
    QueueEntries().erase(zoneKey);
}

void CNetCli_BattleGround_Child::R_JoinResult(int, std::int32_t zoneKey, std::int32_t room1, std::int32_t room2,
                                              std::int32_t offerMs, std::int32_t result)
{
    switch (result) {
    case kJoinInBattleGround:
        if (Number(zoneKey) >= kInBattleGroundFrom)
            questwin::ShowSystemText(questwin::Text("BG_MSG_JOINQUEUE_RESULT_INBG"));
        break;
    case kJoinInQueue: ShowZoneText("BG_MSG_JOINQUEUE_RESULT_INQUEUE", zoneKey); break;
    case kJoinWaitEnter:
        if (Number(zoneKey) < kInBattleGroundFrom)
            OfferEntry(zoneKey, room1, room2, offerMs);
        else
            ShowZoneText("BG_MSG_JOINQUEUE_RESULT_WAITENTERBG", zoneKey);
        break;
    case kJoinTeamCheck:
    case kJoinTeamCheckB: ShowZoneText("BG_MSG_TEAM_CHECK", zoneKey); break;
    default: break;
    }
}

void CNetCli_BattleGround_Child::R_QueueStatus(int serverId, std::int32_t zoneKey, std::int32_t position,
                                               std::int32_t timeValue)
{
    if (BattleGroundQueueEntry* entry = FindQueueEntry(zoneKey)) {
        // The wait is estimated from how fast the position fell since the last report.
        const std::int64_t fell = std::int64_t{entry->position} - position;
        const std::int64_t perPlace = fell > 0 ? (std::int64_t{timeValue} - entry->timeValue) / fell : 0;
        entry->estimatedWait = perPlace > 0 ? static_cast<std::int32_t>(perPlace * position) : 0;
        entry->position = position;
        entry->timeValue = timeValue;
    } else {
        BattleGroundQueueEntry& made = QueueEntries()[zoneKey];
        made.state = BattleGroundQueueEntry::kQueued;
        made.zoneKey = zoneKey;
        made.changedMs = platform::TickMs();
        made.position = position;
        made.timeValue = timeValue;
        if (Number(zoneKey) > kTicketZoneFrom)
            ShowZoneText("BG_PALYER_ENTER_QUEUE", zoneKey);
    }
    SL_QueueStatusAck(serverId, PlayerDBID());
}

// ---- inside a battleground -----------------------------------------------------------------------------------------

void CNetCli_BattleGround_Child::R_BattleClose(int, std::int32_t value)
{
    const std::int32_t zone = BattleGroundZone();
    if (zone <= 0)
        return;
    if (const CloseCallback* callback = Lookup(m_closeCallbacks, zone))
        (*callback)(value, zone);
}

void CNetCli_BattleGround_Child::R_BattleValues(int, const StructBattleGroundValue& value)
{
    BattleValue() = value;
    const std::int32_t zone = BattleGroundZone();
    if (zone <= 0)
        return;
    if (const ValueCallback* callback = Lookup(m_valueCallbacks, zone))
        (*callback)(zone, &BattleValue());
}

void CNetCli_BattleGround_Child::R_BattlePoint(int, std::int32_t index, const BattlePointRecord& point)
{
    BattlePoints()[index] = point;
}

void CNetCli_BattleGround_Child::R_BattlePoints(int, const PG_BattleGround_LtoC_Points& points)
{
    for (int i = 0; i < PG_BattleGround_LtoC_Points::kCount; ++i)
        if (!FieldText(points.points[i].label).empty())
            BattlePoints()[i] = points.points[i];
}

void CNetCli_BattleGround_Child::R_BattlePlayers(int, std::span<const BattlePlayerRecord> players)
{
    BattlePlayers().clear();
    for (const BattlePlayerRecord& player : players)
        BattlePlayers()[std::string(FieldText(player.name))] = player;
    RedrawBattleMap();
}

void CNetCli_BattleGround_Child::R_TeamMembers(int serverId, std::span<const BattleTeamMemberRecord> members)
{
    TeamMembers().clear();
    for (const BattleTeamMemberRecord& member : members)
        TeamMembers()[std::string(FieldText(member.name))] = member;
    if (CBattleGroundStatusFrame* status = CBattleGroundStatusFrame::GetInstance())
        status->SetScores(serverId, static_cast<std::int32_t>(members.size()), members.data());
}

void CNetCli_BattleGround_Child::R_CarryFlag(int, std::int32_t flagObjectId)
{
    CRoleSprite* player = g_pGameMain ? g_pGameMain->GetPlayerSprite() : nullptr;
    if (player && GameData().GetObj(flagObjectId))
        player->SetCarriedFlag(flagObjectId);
}

void CNetCli_BattleGround_Child::R_TeamScore(int, std::int32_t team, std::int32_t value, const std::uint8_t* record)
{
    if (CBattleGroundArenaScoreFrame* arena = CBattleGroundArenaScoreFrame::GetInstance())
        arena->SetArenaRecord(team, value, record);
}

void CNetCli_BattleGround_Child::RedrawBattleMap()
{
    const std::int32_t zone = BattleGroundZone();
    CWorldMapFrame* map = CWorldMapFrame::GetInstance();
    if (zone <= 0 || !map)
        return;
    constexpr float kWhite = 1.0f;
    map->RemoveMapIcon(zone, -1);
    for (const auto& [index, point] : BattlePoints()) {
        const std::string label = CNetCli_Script_Child::ReplaceSystemKeyword(FieldText(point.label));
        map->SetMapIcon(zone, zone, point.x, point.z, label, BattleValue().PointIcon(index), kWhite, kWhite, kWhite,
                        false, -1);
    }
    const std::int32_t own = g_pGameMain ? g_pGameMain->GetPlayerMemberId() % kOwnIdModulus : -1;
    for (const auto& [name, player] : BattlePlayers()) {
        const BattleTeamMemberRecord& member = TeamMembers().try_emplace(name, BattleTeamMemberRecord{}).first->second;
        if (member.roleId % kOwnIdModulus == own)
            continue;
        const std::int32_t icon = member.team >= 0 && member.team < kIconTeams ? kFirstTeamIcon + member.team : 0;
        map->SetMapIcon(zone, zone, player.x, player.z, name, icon, kWhite, kWhite, kWhite, false, -1);
    }
}
