// The miscellaneous module's traffic about other characters and the world around the player: inspection, the cache
// of role names, the records that nearby players relay, good and evil, camps, sprite properties, music and zone
// overrides, two chat lines, and the appearance request.

#include "game/packets/world/Other.h"

#include "game/packets/quests/Script.h"
#include "game/packets/social/Channel.h"
#include "game/shell/GameMain.h"
#include "game/sprites/GlobalEventManager.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/character/InspectFrame.h"
#include "game/windows/housing/HousesFrame.h"
#include "game/windows/login/LoginSecrets.h"
#include "game/windows/skills/EmoteFrame.h"
#include "game/windows/social/ChatFrame.h"
#include "game/windows/social/Hyperlink.h"
#include "gamedata/database/ObjectDataClass.h"

#include <cstring>
#include <iterator>

namespace {

NetCli_OtherChild* Child()
{
    return NetCli_OtherChild::GetInstance();
}

CRoleSprite* FindSprite(std::int32_t GItemID)
{
    return g_pGameMain ? g_pGameMain->FindSpriteByGItemID(GItemID) : nullptr;
}

bool IsPlayerSprite(const CRoleSprite* sprite)
{
    return sprite != nullptr && g_pGameMain && sprite == g_pGameMain->GetPlayerSprite();
}

/// What the client knows of role names. It lives as long as the module: a change of world keeps it.
struct RoleNameState {
    std::map<std::int32_t, RoleNameEntry> byDBID;
    std::map<std::string, RoleNameEntry, std::less<>> byName;
    std::set<std::int32_t> pendingDBIDs;
    std::set<std::string, std::less<>> pendingNames;
    std::vector<std::unique_ptr<IFindDBIDRoleNameWorkBase>> work;
};

RoleNameState& RoleNames()
{
    static RoleNameState state;
    return state;
}

/// A relayed record of a fixed size: registered with exactly that size, handed to the child as a copy.
template <class Record>
void RegisterRelayKind(void (NetCli_OtherChild::*handler)(const Record&))
{
    NetCli_Channel::RegCliToCliFunction(
        Record::kKind,
        [handler](const std::uint8_t* bytes, std::int32_t) {
            Record record;
            std::memcpy(&record, bytes, sizeof record);
            if (NetCli_OtherChild* child = Child())
                (child->*handler)(record);
        },
        static_cast<std::int32_t>(sizeof(Record)), static_cast<std::int32_t>(sizeof(Record)));
}

template <class Record, class Handle>
void On(Handle handle)
{
    RegisterPacket<Record>([handle](int, const Record& packet) {
        if (NetCli_OtherChild* child = Child())
            handle(*child, packet);
    });
}

constexpr std::int32_t kSpritePlotRange = 0;
constexpr std::int32_t kSpriteTouchRange = 1;
constexpr std::int32_t kSpriteTouchTrigger = 3;
constexpr std::int32_t kSpriteServerValue = 4;

constexpr std::int32_t kMusicCommand = 0;
constexpr std::int32_t kMusicPath = 1;
constexpr std::int32_t kServantTalk = 99;

} // namespace

void NetCli_Other::RegisterPlayerPackets()
{
    using C = NetCli_OtherChild;
    RegisterRawPacket(PG_Other_LtoC_ZoneRelay::kPGId, [](int, ByteView bytes) {
        const auto head = ReadPacket<PG_Other_LtoC_ZoneRelay>(bytes);
        if (!head)
            return;
        // The size is the sender's word: the record must lie whole inside the packet and hold at least its kind.
        const std::size_t left = bytes.size() - sizeof(PG_Other_LtoC_ZoneRelay);
        if (head->payloadSize < static_cast<std::int32_t>(sizeof(std::int32_t)) ||
            static_cast<std::size_t>(head->payloadSize) > left) {
            ReportDroppedPacket(bytes, "its record does not fit");
            return;
        }
        // The record starts where no field is aligned: the relay's handlers read a copy.
        const std::vector<std::uint8_t> payload(bytes.begin() + sizeof(PG_Other_LtoC_ZoneRelay),
                                                bytes.begin() + sizeof(PG_Other_LtoC_ZoneRelay) + head->payloadSize);
        if (NetCli_OtherChild* child = Child())
            child->R_ZoneRelay(payload.data(), head->payloadSize);
    });
    RegisterRawPacket(PG_Other_LtoC_InspectResult::kPGId,
                      [](int, ByteView bytes) {
                          if (bytes.size() < PG_Other_LtoC_InspectResult::kMinSize) {
                              ReportDroppedPacket(bytes, "shorter than its record");
                              return;
                          }
                          const auto packet = ReadPacket<PG_Other_LtoC_InspectResult>(bytes);
                          NetCli_OtherChild* child = Child();
                          if (!packet || !child)
                              return;
                          if (packet->result == 1)
                              child->R_InspectResult(packet->equipment,
                                                     TailText(bytes, sizeof(PG_Other_LtoC_InspectResult)));
                          else
                              child->R_InspectFailed();
                      },
                      {.recordSize = PG_Other_LtoC_InspectResult::kMinSize});
    On<PG_Other_LtoC_RoleNameResult>(
        [](C& c, const auto& p) { c.R_RoleNameResult(p.DBID, FieldText(p.name), p.exists != 0); });
    On<PG_Other_LtoC_GoodEvil>([](C& c, const auto& p) { c.R_GoodEvil(p.GItemID, p.value, p.level); });
    On<PG_Other_LtoC_SetCamp>([](C& c, const auto& p) { c.R_SetCamp(p.GItemID, p.value); });
    On<PG_Other_LtoC_DeadDropItem>([](C& c, const auto& p) { c.R_DeadDropItem(p.item); });
    On<PG_Other_LtoC_FeebleTime>([](C& c, const auto& p) { c.R_FeebleTime(p.value); });
    On<PG_Other_LtoC_ZoneEnvSet>([](C& c, const auto& p) { c.R_ZoneEnvSet(p.type, p.value); });
    On<PG_Other_LtoC_ZoneEnvClear>([](C& c, const auto& p) { c.R_ZoneEnvClear(p.value); });
    On<PG_Other_LtoC_SpriteProperty>(
        [](C& c, const auto& p) { c.R_SpriteProperty(p.GItemID, p.kind, FieldText(p.text), p.value); });
    On<PG_Other_LtoC_SpriteAim>([](C& c, const auto& p) { c.R_SpriteAim(p.GItemID, p.targetGItemID, p.x, p.y, p.z); });
    RegisterRawPacket(PG_Other_LtoC_PlayMusic::kPGId, [](int, ByteView bytes) {
        if (bytes.size() < PG_Other_LtoC_PlayMusic::kMinSize) {
            ReportDroppedPacket(bytes, "shorter than its record");
            return;
        }
        if (const auto packet = ReadPacket<PG_Other_LtoC_PlayMusic>(bytes))
            if (NetCli_OtherChild* child = Child())
                child->R_PlayMusic(packet->GItemID, packet->kind, TailText(bytes, sizeof(PG_Other_LtoC_PlayMusic)));
    });
    RegisterRelayKind<RelayEmoteRecord>(&C::R_RelayEmote);
    RegisterRelayKind<RelayTargetRecord>(&C::R_RelayTarget);
}

// ---- senders ---------------------------------------------------------------------------------------------------

bool NetCli_Other::SL_InspectRequest(std::int32_t GItemID)
{
    auto packet = NewPacket<PG_Other_CtoL_InspectRequest>();
    packet.GItemID = GItemID;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Other::InspectPlayer(std::int32_t GItemID)
{
    if (NetCli_OtherChild* child = Child())
        child->SetInspectTarget(GItemID);
    return SL_InspectRequest(GItemID);
}

bool NetCli_Other::SL_RoleNameRequest(std::int32_t DBID, const char* name)
{
    auto packet = NewPacket<PG_Other_CtoL_RoleNameRequest>();
    packet.DBID = DBID;
    CopyNameField32(packet.name, name);
    return SendPacket(packet, PacketTarget::Zone);
}

bool NetCli_Other::SL_ApplySettings(const AppearanceChange& change, const char* password)
{
    auto packet = NewPacket<PG_Other_CtoL_AppearanceRequest>();
    packet.change = change;
    CopyNameField64(packet.password, password);
    const bool sent = SendPacket(packet, PacketTarget::Local);
    WipeBytes({reinterpret_cast<std::uint8_t*>(packet.password), sizeof(packet.password)});
    return sent;
}

// ---- the role-name cache ---------------------------------------------------------------------------------------

const RoleNameEntry* NetCli_Other::FindDBIDRoleName(std::int32_t DBID)
{
    RoleNameState& state = RoleNames();
    if (const auto found = state.byDBID.find(DBID); found != state.byDBID.end())
        return &found->second;
    // -1 is no role. A request that could not go out is asked again by the next lookup.
    if (DBID != -1 && !state.pendingDBIDs.contains(DBID) && SL_RoleNameRequest(DBID, nullptr))
        state.pendingDBIDs.insert(DBID);
    return nullptr;
}

const RoleNameEntry* NetCli_Other::FindRoleNameByName(std::string_view name)
{
    RoleNameState& state = RoleNames();
    if (const auto found = state.byName.find(name); found != state.byName.end())
        return &found->second;
    const std::string text(name);
    if (!text.empty() && !state.pendingNames.contains(name) && SL_RoleNameRequest(-1, text.c_str()))
        state.pendingNames.insert(text);
    return nullptr;
}

std::string NetCli_Other::GetRoleNameByDBID(std::int32_t DBID)
{
    const RoleNameEntry* entry = FindDBIDRoleName(DBID);
    return entry && entry->exists ? entry->name : std::string();
}

std::int32_t NetCli_Other::GetDBIDByRoleName(std::string_view name)
{
    const RoleNameEntry* entry = FindRoleNameByName(name);
    return entry && entry->exists ? entry->DBID : -1;
}

void NetCli_Other::FindDBIDRoleNameWork(std::unique_ptr<IFindDBIDRoleNameWorkBase> work)
{
    if (!work)
        return;
    const RoleNameEntry* entry = work->DBID != -1 ? FindDBIDRoleName(work->DBID) : FindRoleNameByName(work->name);
    if (entry == nullptr) {
        RoleNames().work.push_back(std::move(work));
        return;
    }
    work->DBID = entry->DBID;
    work->name = entry->name;
    work->exists = entry->exists;
    work->Work();
}

void NetCli_Other::LearnRoleName(std::int32_t DBID, std::string_view name)
{
    if (!RoleNames().byDBID.contains(DBID))
        OnRoleNameAnswer(DBID, name, true);
}

void NetCli_Other::OnRoleNameAnswer(std::int32_t DBID, std::string_view name, bool exists)
{
    RoleNameState& state = RoleNames();
    const RoleNameEntry entry{DBID, std::string(name), exists};
    if (const auto pending = state.pendingNames.find(name); pending != state.pendingNames.end())
        state.pendingNames.erase(pending);
    if (DBID != -1)
        state.pendingDBIDs.erase(DBID);
    if (exists || DBID == -1)
        state.byName[entry.name] = entry;
    if (exists || DBID != -1)
        state.byDBID[DBID] = entry;

    // A work item waits either for a DBID or for a name. An answer by name that found nothing carries -1, which is
    // also the DBID of every item that waits for a name: those match by their name alone.
    std::vector<std::unique_ptr<IFindDBIDRoleNameWorkBase>> done;
    for (auto it = state.work.begin(); it != state.work.end();) {
        IFindDBIDRoleNameWorkBase& work = **it;
        if (DBID != -1 && work.DBID == DBID) {
            work.name = entry.name;
            work.exists = exists;
        } else if (work.DBID == -1 && work.name == name) {
            work.DBID = DBID;
            work.exists = exists;
        } else {
            ++it;
            continue;
        }
        done.push_back(std::move(*it));
        it = state.work.erase(it);
    }
    // The work runs once the list is whole again: it may ask for other roles.
    for (const auto& work : done)
        work->Work();
}

std::size_t NetCli_Other::GetPendingRoleNameCount()
{
    return RoleNames().pendingDBIDs.size() + RoleNames().pendingNames.size();
}

std::size_t NetCli_Other::GetPendingRoleNameWorkCount()
{
    return RoleNames().work.size();
}

void NetCli_Other::ReleaseRoleNames()
{
    RoleNames() = RoleNameState();
}

// ---- handlers --------------------------------------------------------------------------------------------------

void NetCli_OtherChild::R_ZoneRelay(const std::uint8_t* payload, std::int32_t size)
{
    if (NetCli_ChannelChild* channel = NetCli_ChannelChild::GetInstance())
        channel->OnCliToCliMessage(payload, size);
}

void NetCli_OtherChild::R_RelayEmote(const RelayEmoteRecord& record)
{
    const std::string target(FieldText(record.targetName));
    if (CEmoteFrame* emotes = CEmoteFrame::GetInstance())
        emotes->PlayEmote(record.GItemID, target.c_str(), record.emoteId);
}

void NetCli_OtherChild::R_RelayTarget(const RelayTargetRecord& record)
{
    CRoleSprite* sprite = FindSprite(record.GItemID);
    // The record is a nearby player's claim about itself: only another player's sprite takes it.
    if (sprite == nullptr || IsPlayerSprite(sprite) || sprite->GetObjectClass() != kObjectClass_Player)
        return;
    sprite->SetTarget(record.targetGItemID != 0 ? FindSprite(record.targetGItemID) : nullptr);
}

ItemFieldStruct* NetCli_OtherChild::GetInspectEqItem(std::int32_t slot)
{
    if (slot < 0 || slot >= PG_Other_LtoC_InspectResult::kSlots)
        return nullptr;
    return &m_inspectEquipment[slot];
}

void NetCli_OtherChild::R_InspectResult(const ItemFieldStruct (&equipment)[22], std::string_view name)
{
    std::copy(std::begin(equipment), std::end(equipment), m_inspectEquipment);
    m_inspectName = name;
    if (CInspectFrame* inspect = CInspectFrame::GetInstance()) {
        inspect->OnIntroduce();
        inspect->OnInventory();
    }
}

void NetCli_OtherChild::R_InspectFailed()
{
    if (g_pGameMain)
        g_pGameMain->SendWarningMessage(GameData().GetString("SYS_INSPECT_FAILED"));
    std::memset(m_inspectEquipment, 0, sizeof m_inspectEquipment);
    m_inspectName.clear();
    if (CInspectFrame* inspect = CInspectFrame::GetInstance())
        inspect->OnInventory();
}

void NetCli_OtherChild::R_RoleNameResult(std::int32_t DBID, std::string_view name, bool exists)
{
    OnRoleNameAnswer(DBID, name, exists);
}

void NetCli_OtherChild::R_GoodEvil(std::int32_t GItemID, float value, std::int32_t level)
{
    CRoleSprite* sprite = FindSprite(GItemID);
    if (sprite == nullptr)
        return;
    static constexpr const char* kLevelKeys[] = {"SYS_GOODEVIL_DEMON", "SYS_GOODEVIL_EVIL3",  "SYS_GOODEVIL_EVIL2",
                                                 "SYS_GOODEVIL_EVIL1", "SYS_GOODEVIL_NORMAL", "SYS_GOODEVIL_GOOD1",
                                                 "SYS_GOODEVIL_GOOD2", "SYS_GOODEVIL_GOOD3",  "SYS_GOODEVIL_HERO"};
    if (GItemID == g_pGameMain->GetPlayerGItemID() && level != sprite->GetGoodEvil()) {
        const bool known = level >= -4 && level <= 4;
        const std::string text = known ? GameData().GetString(kLevelKeys[level + 4]) : std::string();
        g_pGameMain->SendSystemMessage(text.c_str());
    }
    sprite->SetGoodEvil(level, value);
}

void NetCli_OtherChild::R_SetCamp(std::int32_t GItemID, std::int32_t campId)
{
    if (CRoleSprite* sprite = FindSprite(GItemID))
        g_pGameMain->SetCampID(sprite, campId, false);
}

void NetCli_OtherChild::R_DeadDropItem(const ItemFieldStruct& item)
{
    ItemFieldStruct dropped = item;
    std::string link;
    if (!BuildItemLink(&dropped, link, false))
        link = GameData().GetItemLinkName(&dropped, GameData().GetObj(dropped.ObjID));
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->SendChatFormat("CHAT_MSG_SYSTEM_GET", nullptr, GameData().GetString("SYS_DEAD_DROP_ITEM"), link);
}

void NetCli_OtherChild::R_FeebleTime(std::int32_t value)
{
    if (value != 0)
        return;
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->SendChatText("CHAT_MSG_COMBAT", GameData().GetString("SYS_COMBAT_FEEBLE_TIME"), nullptr);
}

void NetCli_OtherChild::R_ZoneEnvSet(std::int32_t type, std::int32_t value)
{
    if (g_pGameMain)
        g_pGameMain->ApplyZoneEffect(type, value);
}

void NetCli_OtherChild::R_ZoneEnvClear(std::int32_t type)
{
    if (!g_pGameMain)
        return;
    if (type == -1)
        g_pGameMain->ClearZoneEffects();
    else
        g_pGameMain->RemoveZoneEffect(type);
}

void NetCli_OtherChild::R_SpriteProperty(std::int32_t GItemID, std::int32_t kind, std::string_view text,
                                         std::int32_t value)
{
    CRoleSprite* sprite = FindSprite(GItemID);
    if (sprite == nullptr)
        return;
    switch (kind) {
    case kSpritePlotRange:
    case kSpriteTouchRange: {
        const bool plot = kind == kSpritePlotRange;
        if (value == (plot ? sprite->GetReplyRange() : sprite->GetTouchRange()))
            return;
        if (plot)
            sprite->SetReplyRange(value);
        else
            sprite->SetTouchRange(value);
        if (CNetCli_Script_Child* script = CNetCli_Script_Child::GetInstance())
            script->UpdateQuestMark(sprite);
        break;
    }
    case kSpriteTouchTrigger: sprite->SetTouchTrigger(!text.empty()); break;
    case kSpriteServerValue: sprite->SetServerValue(value); break;
    default: break;
    }
}

void NetCli_OtherChild::R_SpriteAim(std::int32_t GItemID, std::int32_t targetGItemID, float x, float y, float z)
{
    CRoleSprite* sprite = FindSprite(GItemID);
    if (sprite != nullptr && !IsPlayerSprite(sprite))
        sprite->SetAim(targetGItemID, CSkVector3(x, y, z));
}

void NetCli_OtherChild::R_PlayMusic(std::int32_t GItemID, std::int32_t kind, std::string_view text)
{
    CSkGlobalEventManager* events = CSkGlobalEventManager::GetInstance();
    switch (kind) {
    case kMusicCommand:
        if (events == nullptr)
            return;
        // The commands are whole texts: one that only begins with them is none.
        if (text == "stopmusic") {
            events->StopMusic();
            events->SetAmbientMusicEnabled(false);
        } else if (text == "playmusic") {
            events->SetAmbientMusicEnabled(true);
        }
        break;
    case kMusicPath:
        // The path is the server's: only one inside the music folder is played.
        if (events == nullptr || text.empty() || !CSkGlobalEventManager::IsMusicPath(text))
            return;
        events->SetAmbientMusicEnabled(false);
        events->PlayMusic(std::string(text).c_str(), 1.0f, true);
        break;
    case kServantTalk:
        // A script's line for a house servant; the house window reads its talk id and command.
        if (CHousesFrame* houses = CHousesFrame::GetInstance())
            houses->ServantTalk(GItemID, kind, text);
        break;
    default: break;
    }
}
