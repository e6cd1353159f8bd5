#include "game/windows/social/SocialFrame.h"

#include "game/packets/social/FriendList.h"
#include "game/windows/social/ChatEdit.h"
#include "game/windows/social/ChatFrame.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "platform/os/Clock.h"
#include "util/Format.h"

#include <lua.hpp>

#include <algorithm>
#include <charconv>
#include <cstring>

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

/// SetRoleIntroduce(text): the self-introduction, at most 299 bytes, kept and sent.
int LuaSetRoleIntroduce(lua_State* lua)
{
    const char* text = lua_tostring(lua, 1);
    SocialBlock& social = Social();
    CopyTextField(social.Introduction, text && *text ? text : nullptr);
    NetCli_FriendList::SL_SetIntroduction(text);
    return 0;
}

/// SetFriendTop(kind, index, top): pins the entry at the 1-based index of the list to its top, or unpins it.
int LuaSetFriendTop(lua_State* lua)
{
    const auto kind = static_cast<std::int32_t>(lua_tointeger(lua, 1));
    const lua_Integer index = lua_tointeger(lua, 2) - 1;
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
    lua_pushnumber(lua, static_cast<lua_Number>(UsedEntries(static_cast<std::int32_t>(lua_tointeger(lua, 1))).size()));
    return 1;
}

/// GetFriendInfo(kind, index): of the list's index-th role, counted from 1 over the used entries, its name, whether
/// it is on line, whether it is pinned to the top, its group, its note and its place in the list as SetFriendTop
/// takes it; nothing past the end.
int LuaGetFriendInfo(lua_State* lua)
{
    const auto kind = static_cast<std::int32_t>(lua_tointeger(lua, 1));
    const std::vector<std::size_t> used = UsedEntries(kind);
    const lua_Integer index = lua_tointeger(lua, 2) - 1;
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
    return 6;
}

constexpr luaL_Reg kFunctions[] = {
    {"SetRoleIntroduce", LuaSetRoleIntroduce},
    {"SetFriendTop", LuaSetFriendTop},
    {"GetFriendCount", LuaGetFriendCount},
    {"GetFriendInfo", LuaGetFriendInfo},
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

void CUI_Socal::OnPlayerModelInfo(std::int32_t DBID, const std::uint8_t* block, std::size_t size)
{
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
    m_socialInfo[name ? name : ""].assign(record, record + size);
}

const std::vector<std::uint8_t>* CUI_Socal::GetSocialInfo(const std::string& name) const
{
    const auto found = m_socialInfo.find(name);
    return found == m_socialInfo.end() ? nullptr : &found->second;
}

void CUI_Socal::ClearState()
{
    m_changed = false;
    m_accepting = false;
}

void CUI_Socal::RegisterFunctions()
{
    if (lua_State* lua = GetLuaState())
        for (const luaL_Reg& function : kFunctions)
            lua_register(lua, function.name, function.func);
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
    ClearState();
}
