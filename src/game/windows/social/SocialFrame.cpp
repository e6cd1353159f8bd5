#include "game/windows/social/SocialFrame.h"

#include "game/packets/social/Channel.h"
#include "game/packets/social/FriendList.h"
#include "game/packets/social/Guild.h"
#include "game/packets/world/Move.h"
#include "game/packets/world/Other.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/character/ModelDressing.h"
#include "game/windows/social/ChatEdit.h"
#include "game/windows/social/ChatFrame.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "platform/os/Clock.h"
#include "ui/lua/Arguments.h"
#include "ui/lua/Bindings.h"
#include "ui/widgets/Model.h"
#include "util/Format.h"
#include "util/TextUtilities.h"

#include <lua.hpp>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <tuple>

namespace {

CUI_Socal* g_instance = nullptr;

constexpr const char* kOnlineKeys[] = {"SYS_SOCIAL_FRIEND_ONLINE", "SYS_SOCIAL_HATEFRIEND_ONLINE",
                                       "SYS_SOCIAL_FAMILYFRIEND_ONLINE"};
constexpr const char* kOfflineKeys[] = {"SYS_SOCIAL_FRIEND_OFFLINE", "SYS_SOCIAL_HATEFRIEND_OFFLINE",
                                        "SYS_SOCIAL_FAMILYFRIEND_OFFLINE"};
constexpr const char* kRelationKeys[] = {
    "SYS_RELATION_MSG_NONE",  "SYS_RELATION_MSG_STRANGER", "SYS_RELATION_MSG_FRIEND",
    "SYS_RELATION_MSG_ENEMY", "SYS_RELATION_MSG_STUDENT",  "SYS_RELATION_MSG_TEACHER",
    "SYS_RELATION_MSG_WIFE",  "SYS_RELATION_MSG_HUSBAND",  "SYS_RELATION_MSG_LOVER"};

void SystemLine(const std::string& text)
{
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->SendChatText("CHAT_MSG_SYSTEM", text.c_str(), "");
}

SocialBlock& Social()
{
    return CNetGlobal::GetPlayerRole().Social();
}

std::string PlayerName()
{
    return g_pGameMain ? g_pGameMain->GetPlayerName() : std::string();
}

/// Whether a used entry of the list bears the name.
bool ListHoldsName(std::span<const FriendEntry> list, std::string_view name)
{
    return std::any_of(list.begin(), list.end(), [name](const FriendEntry& entry) {
        return entry.DBID > 0 && SocialBlock::NameText(entry.Name) == name;
    });
}

/// SetFriendTop(kind, index, top): pins the entry at the 1-based index of the list to its top, or unpins it.
int LuaSetFriendTop(lua_State* lua)
{
    const auto kind = UiLuaIntegerOr(lua, 1, 0);
    const std::int32_t index = UiLuaZeroBased(lua, 2);
    const std::span<FriendEntry> list = Social().List(kind);
    if (index < 0 || static_cast<std::size_t>(index) >= list.size())
        return 0;
    FriendEntry& entry = list[static_cast<std::size_t>(index)];
    if (entry.DBID <= 0)
        return 0;
    entry.Top = lua_toboolean(lua, 3) ? 1 : 0;
    NetCli_FriendList::SL_SetFriendEntry(kind, static_cast<std::int32_t>(index), entry);
    return 0;
}

/// DeleteFriend(kind, index): takes the role at the 1-based index of the list, as SetFriendTop takes it, off the
/// list; true when somebody was there.
int LuaDeleteFriend(lua_State* lua)
{
    CUI_Socal* social = CUI_Socal::GetInstance();
    lua_pushboolean(lua, social && social->DeleteFriend(UiLuaIntegerOr(lua, 1, 0), UiLuaZeroBased(lua, 2)));
    return 1;
}

/// The places of a list's used entries, in their order; an entry is used while its role id is above 0.
std::vector<std::size_t> UsedEntries(std::int32_t kind)
{
    std::vector<std::size_t> used;
    const std::span<const FriendEntry> list = Social().List(kind);
    for (std::size_t place = 0; place < list.size(); ++place)
        if (list[place].DBID > 0)
            used.push_back(place);
    return used;
}

/// GetFriendCount(kind): how many roles the friend (0), hate (1) or family (2) list holds.
int LuaGetFriendCount(lua_State* lua)
{
    lua_pushnumber(lua, static_cast<lua_Number>(UsedEntries(UiLuaIntegerOr(lua, 1, 0)).size()));
    return 1;
}

/// GetFriendInfo(kind, index): of the list's index-th role, counted from 1 over the used entries, its name, whether
/// it is on line, whether it is pinned to the top, its group, its note, its place in the list as SetFriendTop
/// takes it and its role id; nothing past the end.
int LuaGetFriendInfo(lua_State* lua)
{
    const auto kind = UiLuaIntegerOr(lua, 1, 0);
    const std::vector<std::size_t> used = UsedEntries(kind);
    const std::int32_t index = UiLuaZeroBased(lua, 2);
    if (index < 0 || static_cast<std::size_t>(index) >= used.size())
        return 0;
    const std::size_t place = used[static_cast<std::size_t>(index)];
    const FriendEntry& entry = Social().List(kind)[place];
    const std::string name(FieldText(entry.Name));
    const std::string note(FieldText(entry.Note));
    lua_pushstring(lua, name.c_str());
    lua_pushboolean(lua, entry.OnlineTime != 0);
    lua_pushboolean(lua, entry.Top != 0);
    lua_pushnumber(lua, entry.Group);
    lua_pushstring(lua, note.c_str());
    lua_pushnumber(lua, static_cast<lua_Number>(place + 1));
    lua_pushnumber(lua, entry.DBID);
    return 7;
}

/// Puts the role whose name was looked up into the friends list, once the zone said who it is; not the player itself.
class FindDBIDRoleNameWork_AddFriend : public IFindDBIDRoleNameWorkBase {
public:
    void Work() override
    {
        if (!exists || DBID <= 0 || (g_pGameMain && DBID == g_pGameMain->GetPlayerDBID()))
            return;
        if (CUI_Socal* social = CUI_Socal::GetInstance())
            social->AddFriend(SocialBlock::kFriends, DBID, name.c_str());
    }
};

/// AddFriend(name): the named role onto the friends list, by the key that the zone gives for the name.
int LuaAddFriend(lua_State* lua)
{
    const char* name = lua_tostring(lua, 1);
    if (!name || !*name)
        return 0;
    auto work = std::make_unique<FindDBIDRoleNameWork_AddFriend>();
    work->name = name;
    NetCli_Other::FindDBIDRoleNameWork(std::move(work));
    return 0;
}

/// model:SetPlayerModel(role id): the view shows another player's figure from the model block that player sent, in
/// its body, face, hair and worn equipment, with the weapons in hand. True when it is shown; false, with the view
/// left as it was, when no block of that role is kept or its body has no model.
int LuaModelSetPlayerModel(lua_State* lua)
{
    CUiModel* model = CheckModelView(lua);
    const CUI_Socal* social = CUI_Socal::GetInstance();
    // A number outside the role ids names no role, rather than one that it wraps around to.
    const lua_Number DBID = lua_isnumber(lua, 2) ? lua_tonumber(lua, 2) : 0;
    const std::vector<std::uint8_t>* block = social && lua_isnumber(lua, 2) && DBID >= INT32_MIN && DBID <= INT32_MAX
                                                 ? social->GetPlayerModel(static_cast<std::int32_t>(DBID))
                                                 : nullptr;
    if (!block || block->size() != sizeof(PlayerModelInfo)) {
        lua_pushboolean(lua, false);
        return 1;
    }
    PlayerModelInfo info;
    std::memcpy(&info, block->data(), sizeof info);
    // The figure is dressed as a player of the world is, off the world, and the view copies it.
    CRoleSprite figure(false);
    if (!figure.SetObject(info.objectId, false) || !figure.GetEntity()) {
        lua_pushboolean(lua, false);
        return 1;
    }
    figure.SetSex(info.sex);
    figure.ApplyLook(info.look);
    info.equipment.guildFlag = 0;
    NetCli_MoveChild::ApplyEquipmentLook(figure, info.equipment, info.shownParts & ~LookParts::kGuildFlag);
    ShowUnitInModel(model, &figure, true, false);
    lua_pushboolean(lua, model->GetModelEntity() != nullptr);
    return 1;
}

/// The channel module's child, which sends the questions to other players; null before the module started.
NetCli_ChannelChild* Channel()
{
    return NetCli_ChannelChild::GetInstance();
}

/// AskPlayerSocialInfo(name): asks the named player for its social record, which shows once it comes
/// ("RESET_FRIEND"); true when the question went out.
int LuaAskPlayerSocialInfo(lua_State* lua)
{
    const char* name = lua_tostring(lua, 1);
    NetCli_ChannelChild* channel = Channel();
    lua_pushboolean(lua, name && *name && channel && channel->SL_AskSocialInfo(name));
    return 1;
}

/// GetPlayerSocialInfo(name): of the social record that the named player sent, its class's name and level, its
/// second class's name and level, its guild's name and its introduction; nothing while none came.
int LuaGetPlayerSocialInfo(lua_State* lua)
{
    const char* name = lua_tostring(lua, 1);
    const CUI_Socal* social = CUI_Socal::GetInstance();
    const std::vector<std::uint8_t>* record = social && name ? social->GetSocialInfo(name) : nullptr;
    if (!record || record->size() != sizeof(CliToCliSocialInfo))
        return 0;
    CliToCliSocialInfo info;
    std::memcpy(&info, record->data(), sizeof info);
    const auto className = [](std::int32_t job) {
        const char* text = job > 0 ? GameData().GetClassName(job) : nullptr;
        return text ? text : "";
    };
    const char* guild = info.guildId > 0 ? NetCli_GuildChild::GetGuildName(info.guildId) : nullptr;
    // A player without an introduction sends the word that stands for none.
    std::string note(FieldText(info.note));
    if (note == "null")
        note.clear();
    lua_pushstring(lua, className(info.job));
    lua_pushnumber(lua, info.level);
    lua_pushstring(lua, info.subLevel > 0 ? className(info.subJob) : "");
    lua_pushnumber(lua, info.subLevel);
    lua_pushstring(lua, guild ? guild : "");
    lua_pushstring(lua, note.c_str());
    return 6;
}

/// AskPlayerModel(name): asks the named player for its figure, which "PLAYER_MODEL_INFO_READY" announces; true when
/// the question went out.
int LuaAskPlayerModel(lua_State* lua)
{
    const char* name = lua_tostring(lua, 1);
    NetCli_ChannelChild* channel = Channel();
    lua_pushboolean(lua, name && *name && channel && channel->SL_AskPlayerModel(name));
    return 1;
}

/// RequestRelation(name, relation): asks the named player for the relation, by its number (4 student, 5 teacher, 6
/// wife, 7 husband, 8 lover, 2 friend); the answer is a line of the chat. True when the request went out; false for
/// the player's own name or a relation nobody asks for.
int LuaRequestRelation(lua_State* lua)
{
    const char* name = lua_tostring(lua, 1);
    const auto relation = UiLuaIntegerOr(lua, 2, 0);
    NetCli_ChannelChild* channel = Channel();
    const std::string own = PlayerName();
    const bool asked = name && *name && own != name && CUI_Socal::ListOfRelation(relation) >= 0 && channel &&
                       channel->SL_RelationRequest(relation, own.c_str(), name);
    lua_pushboolean(lua, asked);
    return 1;
}

/// The groups of the friends list by their numbers, as the entries hold them: 0 to 9.
bool IsGroup(std::int64_t group)
{
    return group >= 0 && static_cast<std::size_t>(group) < SocialBlock::kGroupCount;
}

/// GetSocialGroupName(group): the name of the friends list's group, nothing for one without a name.
int LuaGetSocialGroupName(lua_State* lua)
{
    const auto group = UiLuaIntegerOr(lua, 1, -1);
    if (!IsGroup(group))
        return 0;
    const std::string_view name = SocialBlock::NameText(Social().GroupNames[group]);
    if (name.empty())
        return 0;
    lua_pushlstring(lua, name.data(), name.size());
    return 1;
}

/// GetShownSocialGroup(): the group that the friends list shows, nothing while it shows them all.
int LuaGetShownSocialGroup(lua_State* lua)
{
    const std::int32_t shown = Social().GetGroupInfo().ShownGroup - 1;
    if (!IsGroup(shown))
        return 0;
    lua_pushnumber(lua, shown);
    return 1;
}

/// SetShownSocialGroup(group): the friends list shows that group only, or every group for nil; the zone keeps the
/// choice for the player's next visit.
int LuaSetShownSocialGroup(lua_State* lua)
{
    const auto group = lua_isnil(lua, 1) || lua_isnone(lua, 1) ? -1 : UiLuaIntegerOr(lua, 1, -1);
    SocialBlock& social = Social();
    SocialGroupInfo info = social.GetGroupInfo();
    info.ShownGroup = IsGroup(group) ? static_cast<std::int32_t>(group) + 1 : 0;
    social.SetGroupInfo(info);
    NetCli_FriendList::SL_SetSocialGroupInfo(social.GroupInfo);
    return 0;
}

/// SetFriendGroup(kind, index, group): moves the entry at the 1-based index of the list, as SetFriendTop takes it,
/// into the named group; true when it moved.
int LuaSetFriendGroup(lua_State* lua)
{
    const auto kind = UiLuaIntegerOr(lua, 1, 0);
    const std::int32_t index = UiLuaZeroBased(lua, 2);
    const auto group = UiLuaIntegerOr(lua, 3, -1);
    const std::span<FriendEntry> list = Social().List(kind);
    const bool placed = index >= 0 && static_cast<std::size_t>(index) < list.size();
    FriendEntry* entry = placed ? &list[static_cast<std::size_t>(index)] : nullptr;
    if (!entry || entry->DBID <= 0 || !IsGroup(group) || SocialBlock::NameText(Social().GroupNames[group]).empty()) {
        lua_pushboolean(lua, false);
        return 1;
    }
    entry->Group = static_cast<std::int32_t>(group);
    NetCli_FriendList::SL_SetFriendEntry(kind, index, *entry);
    lua_pushboolean(lua, true);
    return 1;
}

constexpr luaL_Reg kModelMethods[] = {
    {"SetPlayerModel", LuaModelSetPlayerModel},
    {nullptr, nullptr},
};

constexpr luaL_Reg kFunctions[] = {
    {"AddFriend", LuaAddFriend},
    {"SetFriendTop", LuaSetFriendTop},
    {"GetFriendCount", LuaGetFriendCount},
    {"GetFriendInfo", LuaGetFriendInfo},
    {"DeleteFriend", LuaDeleteFriend},
    {"AskPlayerSocialInfo", LuaAskPlayerSocialInfo},
    {"GetPlayerSocialInfo", LuaGetPlayerSocialInfo},
    {"AskPlayerModel", LuaAskPlayerModel},
    {"RequestRelation", LuaRequestRelation},
    {"GetSocialGroupName", LuaGetSocialGroupName},
    {"GetShownSocialGroup", LuaGetShownSocialGroup},
    {"SetShownSocialGroup", LuaSetShownSocialGroup},
    {"SetFriendGroup", LuaSetFriendGroup},
};

} // namespace

CUI_Socal::CUI_Socal(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
}

CUI_Socal::~CUI_Socal()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CUI_Socal* CUI_Socal::GetInstance()
{
    return g_instance;
}

void CUI_Socal::OnFriendOnline(std::int32_t DBID, const char* name, const OnlineValues& values)
{
    if (DBID <= 0)
        return;
    for (std::int32_t kind = SocialBlock::kFriends; kind <= SocialBlock::kFamily; ++kind) {
        bool listed = false;
        for (FriendEntry& entry : Social().List(kind)) {
            if (entry.DBID != DBID)
                continue;
            std::memcpy(entry.Values, values.data(), sizeof entry.Values);
            entry.OnlineTime = platform::TickMs();
            NetCli_FriendList::SL_UpdateFriendEntry(kind, entry);
            listed = true;
        }
        if (listed)
            SystemLine(FormatText(GameData().GetString(kOnlineKeys[kind]), name ? name : ""));
    }
}

void CUI_Socal::OnFriendOffline(std::int32_t DBID)
{
    if (DBID <= 0)
        return;
    for (std::int32_t kind = SocialBlock::kFriends; kind <= SocialBlock::kFamily; ++kind) {
        for (FriendEntry& entry : Social().List(kind)) {
            if (entry.DBID != DBID)
                continue;
            entry.OnlineTime = 0;
            SystemLine(FormatText(GameData().GetString(kOfflineKeys[kind]), FieldText(entry.Name)));
            break;
        }
    }
}

void CUI_Socal::OnRelationMessage(std::int32_t value, std::int32_t relation, std::string_view text)
{
    (void)value;
    if (relation < 0 || relation >= static_cast<std::int32_t>(std::size(kRelationKeys)))
        return;
    SystemLine(FormatText(GameData().GetString(kRelationKeys[relation]), text));
}

void CUI_Socal::OnSearchResult(const std::vector<FriendSearchRecord>& results)
{
    m_searchResults = results;
}

bool CUI_Socal::AddFriend(std::int32_t kind, std::int32_t DBID, const char* name)
{
    if ((kind != SocialBlock::kFriends && kind != SocialBlock::kHate) || DBID <= 0 || !name)
        return false;
    const std::span<FriendEntry> list = Social().List(kind);
    if (std::any_of(list.begin(), list.end(), [DBID](const FriendEntry& entry) { return entry.DBID == DBID; }))
        return false;
    const auto free = std::find_if(list.begin(), list.end(), [](const FriendEntry& entry) { return entry.DBID <= 0; });
    if (free == list.end())
        return false;
    std::memset(&*free, 0, sizeof(FriendEntry));
    free->DBID = DBID;
    CopyNameField32(free->Name, name);
    NetCli_FriendList::SL_SetFriendEntry(kind, static_cast<std::int32_t>(free - list.begin()), *free);
    SystemLine(FormatText(
        GameData().GetString(kind == SocialBlock::kFriends ? "SYS_SOCIAL_ADDFRIEND" : "SYS_SOCIAL_ADDHATEFRIEND"),
        name));
    return true;
}

bool CUI_Socal::DeleteFriend(std::int32_t kind, std::int32_t place)
{
    const std::span<FriendEntry> list = Social().List(kind);
    if (place < 0 || static_cast<std::size_t>(place) >= list.size())
        return false;
    FriendEntry& entry = list[static_cast<std::size_t>(place)];
    const std::int32_t DBID = entry.DBID;
    if (DBID <= 0)
        return false;
    std::memset(&entry, 0, sizeof entry);
    NetCli_FriendList::SL_DeleteFriendEntry(kind, DBID);
    SendWorldEvent("RESET_FRIEND");
    return true;
}

bool CUI_Socal::AddBadFriend(const char* name)
{
    if (!name || !*name || CNetGlobal::GetPlayerRole().IsBadFriend(name))
        return false;
    SocialBlock& social = Social();
    for (char(&place)[32] : social.BadFriends) {
        if (place[0] != 0)
            continue;
        CopyNameField32(place, name);
        const auto offset = static_cast<std::int32_t>(reinterpret_cast<const std::uint8_t*>(place) -
                                                      reinterpret_cast<const std::uint8_t*>(&social));
        NetCli_FriendList::SL_SetSocialDataField(offset, place);
        SystemLine(FormatText(GameData().GetString("SYS_SOCIAL_ADDBADFRIEND"), name));
        return true;
    }
    return false;
}

void CUI_Socal::RecordKiller(std::int32_t DBID, const char* name)
{
    if (m_locked || DBID <= 0)
        return;
    for (RevengeEntry& entry : m_revenge)
        if (entry.DBID == DBID) {
            ++entry.kills;
            return;
        }
    if (m_revenge.size() == kRevengeCount)
        m_revenge.erase(m_revenge.begin());
    m_revenge.push_back({DBID, name ? name : "", 1, 0});
}

void CUI_Socal::RecordRevenge(std::int32_t DBID, const char* name)
{
    (void)name;
    for (auto entry = m_revenge.begin(); entry != m_revenge.end(); ++entry) {
        if (entry->DBID != DBID)
            continue;
        if (++entry->revenged >= entry->kills) {
            SystemLine(FormatText(GameData().GetString("SYS_SOCIAL_REVENGED"), entry->name));
            m_revenge.erase(entry);
        }
        break;
    }
    SendWorldEvent("RESET_FRIEND");
}

bool CUI_Socal::GetPlayerModelInfo(PlayerModelInfo& info) const
{
    const CRoleSprite* sprite = g_pGameMain ? g_pGameMain->GetPlayerSprite() : nullptr;
    if (!sprite)
        return false;
    info = PlayerModelInfo{};
    info.objectId = sprite->GetObject();
    info.race = sprite->GetRace();
    info.sex = sprite->GetSex();
    info.look = sprite->GetLook();
    // The first eight equipment slots are the armour parts, in the order of the look's items, colours and bits.
    std::int32_t EquipmentLook::*const armour[] = {
        &EquipmentLook::helmet, &EquipmentLook::hand, &EquipmentLook::foot, &EquipmentLook::torso,
        &EquipmentLook::leg,    &EquipmentLook::back, &EquipmentLook::belt, &EquipmentLook::shoulder};
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    for (std::size_t slot = 0; slot < std::size(armour); ++slot) {
        const ItemFieldStruct* item = role.GetEqItem(static_cast<int>(slot));
        if (!item || item->ObjID == 0 || item->Count == 0)
            continue;
        info.equipment.*armour[slot] = item->ImageObjID != 0 ? item->ImageObjID : item->ObjID;
        info.equipment.mainColors[slot] = static_cast<std::int32_t>(item->MainColor);
        info.equipment.secondColors[slot] = static_cast<std::int32_t>(item->OffColor);
        info.shownParts |= 1u << slot;
    }
    // The weapons as the sprite shows them: each slot's item and its value.
    std::tie(info.equipment.mainHand, info.equipment.mainHandValue) = sprite->GetEquipmentModel(CRoleSprite::kMainHand);
    std::tie(info.equipment.offHand, info.equipment.offHandValue) = sprite->GetEquipmentModel(CRoleSprite::kOffHand);
    std::tie(info.equipment.ranged, info.equipment.rangedValue) = sprite->GetEquipmentModel(CRoleSprite::kRanged);
    return true;
}

namespace {

/// At most this many questions of one kind await their answers; a further one replaces the oldest.
constexpr std::size_t kMaxAwaitedAnswers = 32;

void Await(std::vector<std::string>& asked, std::string_view name)
{
    if (name.empty())
        return;
    if (asked.size() >= kMaxAwaitedAnswers)
        asked.erase(asked.begin());
    asked.emplace_back(name);
}

} // namespace

void CUI_Socal::OnPlayerModelAsked(std::string_view name)
{
    Await(m_modelAsks, name);
}

void CUI_Socal::OnSocialInfoAsked(std::string_view name)
{
    Await(m_socialAsks, name);
}

void CUI_Socal::OnPlayerModelInfo(std::int32_t DBID, const std::uint8_t* block, std::size_t size)
{
    if (m_modelAsks.empty() || !block || size != sizeof(PlayerModelInfo))
        return;
    m_modelAsks.erase(m_modelAsks.begin());
    m_models[DBID].assign(block, block + size);
    SendWorldEvent("PLAYER_MODEL_INFO_READY");
}

const std::vector<std::uint8_t>* CUI_Socal::GetPlayerModel(std::int32_t DBID) const
{
    const auto found = m_models.find(DBID);
    return found == m_models.end() ? nullptr : &found->second;
}

void CUI_Socal::OnSocialInfo(const char* name, const std::uint8_t* record, std::size_t size)
{
    if (!name || !*name)
        return;
    const auto asked = std::ranges::find(m_socialAsks, std::string_view(name));
    if (asked == m_socialAsks.end())
        return;
    m_socialAsks.erase(asked);
    m_socialInfo[name].assign(record, record + size);
    SendWorldEvent("RESET_FRIEND");
}

const std::vector<std::uint8_t>* CUI_Socal::GetSocialInfo(const std::string& name) const
{
    const auto found = m_socialInfo.find(name);
    return found == m_socialInfo.end() ? nullptr : &found->second;
}

std::int32_t CUI_Socal::ListOfRelation(std::int32_t relation)
{
    switch (relation) {
    case kRelationFriend: return SocialBlock::kFriends;
    case kRelationStudent:
    case kRelationTeacher:
    case kRelationWife:
    case kRelationHusband:
    case kRelationLover: return SocialBlock::kFamily;
    default: return -1;
    }
}

std::uint8_t CUI_Socal::CheckRelationRequest(const char* requester, std::int32_t relation)
{
    const std::string_view name = requester ? std::string_view(requester) : std::string_view();
    const std::int32_t kind = ListOfRelation(relation);
    if (name.empty() || name == PlayerName() || kind < 0)
        return 0;
    const RoleDataEx& role = CNetGlobal::GetPlayerRole();
    if (role.IsBadFriend(name) || ListHoldsName(Social().List(SocialBlock::kHate), name))
        return 0;
    const std::span<const FriendEntry> list = Social().List(kind);
    if (ListHoldsName(list, name) || GetHeldRelation(name) == relation)
        return 0;
    // A relation agreed in this world is to take a place in its list as well: the list is full once each free place
    // is promised. The requester's own agreement gives way to the new one.
    const auto free = std::count_if(list.begin(), list.end(), [](const FriendEntry& entry) { return entry.DBID <= 0; });
    const auto promised = std::count_if(m_heldRelations.begin(), m_heldRelations.end(), [&](const auto& held) {
        return held.first != name && ListOfRelation(held.second) == kind && !ListHoldsName(list, held.first);
    });
    if (free <= promised)
        return 0;
    m_heldRelations.insert_or_assign(std::string(name), relation);
    return 1;
}

void CUI_Socal::OnRelationRequestSent(std::string_view target, std::int32_t relation)
{
    if (target.empty() || ListOfRelation(relation) < 0)
        return;
    const std::pair<std::string, std::int32_t> asked(std::string(target), relation);
    if (std::find(m_askedRelations.begin(), m_askedRelations.end(), asked) == m_askedRelations.end())
        m_askedRelations.push_back(asked);
}

void CUI_Socal::OnRelationAnswer(std::int32_t relation, const char* requester, const char* answerer,
                                 std::uint8_t answer)
{
    const std::string_view name = answerer ? std::string_view(answerer) : std::string_view();
    if (ListOfRelation(relation) < 0 || name.empty() || !requester || PlayerName() != requester)
        return;
    // Only the player's own request has an answer: one nobody asked for would put a line in the chat in another
    // player's name and hold a relation that then turns that player's real request down.
    const auto asked = std::find_if(m_askedRelations.begin(), m_askedRelations.end(),
                                    [&](const auto& entry) { return entry.second == relation && entry.first == name; });
    if (asked == m_askedRelations.end())
        return;
    m_askedRelations.erase(asked);
    const char* key = answer != 0 ? "SYS_SOCIAL_RELATION_ACCEPTED" : "SYS_SOCIAL_RELATION_REFUSED";
    SystemLine(StringReplaceAll(GameData().GetString(key), "<player>", name));
    if (answer == 0)
        return;
    m_heldRelations.insert_or_assign(std::string(name), relation);
    SendWorldEvent("RESET_FRIEND");
}

std::int32_t CUI_Socal::GetHeldRelation(std::string_view name) const
{
    const auto found = m_heldRelations.find(name);
    return found == m_heldRelations.end() ? kRelationNone : found->second;
}

void CUI_Socal::ClearState()
{
    m_changed = false;
    m_accepting = false;
}

void CUI_Socal::RegisterFunctions()
{
    if (lua_State* lua = GetLuaState()) {
        for (const luaL_Reg& function : kFunctions)
            lua_register(lua, function.name, function.func);
        UiLuaAddMethods(lua, "_uiLua.Model", kModelMethods);
    }
    if (CChatEdit* edit = CChatEdit::GetInstance())
        edit->AddCommand("SearchFindPartyPlayerTest", "", [](CChatEdit&, std::string_view arguments) {
            std::int32_t values[6] = {};
            const char* at = arguments.data();
            const char* end = arguments.data() + arguments.size();
            for (std::int32_t& value : values) {
                while (at < end && *at == ' ')
                    ++at;
                at = std::from_chars(at, end, value).ptr;
                while (at < end && *at != ' ')
                    ++at;
            }
            NetCli_FriendList::SL_SearchPlayers(values[0], values[1], values[2], values[3], values[4], values[5]);
        });
}

void CUI_Socal::OnLeaveWorld()
{
    m_searchResults.clear();
    m_revenge.clear();
    m_models.clear();
    m_socialInfo.clear();
    m_modelAsks.clear();
    m_socialAsks.clear();
    m_heldRelations.clear();
    m_askedRelations.clear();
    ClearState();
}
