#include "game/windows/social/PartyBoardFrame.h"

#include "game/packets/social/Party.h"
#include "game/packets/social/Talk.h"
#include "game/shell/GameMain.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "platform/os/Clock.h"
#include "platform/text/Unicode.h"
#include "ui/lua/Arguments.h"

#include <lua.hpp>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

CPartyBoardFrame* g_instance = nullptr;

/// Join requests from the board go out at most this often.
constexpr std::uint32_t kJoinMessageIntervalMs = 5000;
std::uint32_t g_lastJoinMessage = 0;
bool g_joinMessageSent = false;

std::int32_t PlayerDBID()
{
    return g_pGameMain ? g_pGameMain->GetPlayerDBID() : 0;
}

int LuaSendPartyJoinMsg(lua_State* lua)
{
    const char* name = lua_tostring(lua, 1);
    const std::uint32_t now = platform::TickMs();
    if (g_joinMessageSent && now - g_lastJoinMessage < kJoinMessageIntervalMs)
        return 0;
    g_joinMessageSent = true;
    g_lastJoinMessage = now;
    NetCli_Party::AskJoinPartyRequest(name);
    return 0;
}

int LuaPartyJoinResult(lua_State* lua)
{
    if (!g_instance)
        return 0;
    const std::string asker = g_instance->GetAskerName();
    g_instance->SetAskerName({});
    NetCli_Party::AnswerAskJoinParty(asker.c_str(), lua_toboolean(lua, 1) != 0);
    return 0;
}

int LuaSetRaidInfo(lua_State* lua)
{
    if (lua_isnumber(lua, 1))
        NetCli_Party::SL_PartyBoardRaidInfoRequest(UiLuaIntegerOr(lua, 1, 0));
    return 0;
}

PartyBoardPostHead HeadOf(const std::vector<std::uint8_t>& bytes)
{
    PartyBoardPostHead head{};
    std::memcpy(&head, bytes.data(), std::min(bytes.size(), sizeof(head)));
    return head;
}

PartyBoardPostText TextOf(const std::vector<std::uint8_t>& bytes)
{
    PartyBoardPostText post{};
    std::memcpy(&post, bytes.data(), std::min(bytes.size(), sizeof(post)));
    return post;
}

const char* ClassName(std::int32_t job)
{
    const char* name = job > 0 ? GameData().GetClassName(job) : nullptr;
    return name ? name : "";
}

/// The post of the kind at the 1-based place among the kind's posts, in the order of their posters' keys.
const CPartyBoardFrame::Post* PostAt(lua_State* lua, std::int32_t& posterKey)
{
    const std::map<std::int32_t, CPartyBoardFrame::Post>* posts =
        g_instance ? g_instance->GetPosts(UiLuaIntegerOr(lua, 1, 0)) : nullptr;
    const std::int32_t index = UiLuaZeroBased(lua, 2);
    if (!posts || index < 0 || static_cast<std::size_t>(index) >= posts->size())
        return nullptr;
    const auto at = std::next(posts->begin(), index);
    posterKey = at->first;
    return &at->second;
}

/// PB_GetPostCount(kind): how many posts of the kind (1 party, 2 raid) the board holds.
int LuaGetPostCount(lua_State* lua)
{
    const std::map<std::int32_t, CPartyBoardFrame::Post>* posts =
        g_instance ? g_instance->GetPosts(UiLuaIntegerOr(lua, 1, 0)) : nullptr;
    lua_pushnumber(lua, posts ? static_cast<lua_Number>(posts->size()) : 0);
    return 1;
}

/// PB_GetPostInfo(kind, index): of the kind's index-th post, counted from 1, the poster's name, the text, the
/// poster's class name and level, how many its party holds, whether it lets the party become a raid, its key and
/// whether it is the player's own; nothing past the end.
int LuaGetPostInfo(lua_State* lua)
{
    std::int32_t key = 0;
    const CPartyBoardFrame::Post* post = PostAt(lua, key);
    if (!post)
        return 0;
    const PartyBoardPostText text = TextOf(post->bytes);
    const std::string poster(FieldText(text.head.posterName));
    const std::string words(FieldText(text.text));
    lua_pushstring(lua, poster.c_str());
    lua_pushstring(lua, words.c_str());
    lua_pushstring(lua, ClassName(text.job));
    lua_pushnumber(lua, text.level);
    lua_pushnumber(lua, text.members);
    lua_pushboolean(lua, text.head.autoRaid != 0);
    lua_pushnumber(lua, key);
    lua_pushboolean(lua, key == PlayerDBID());
    return 8;
}

/// PB_Post(kind, text, autoRaid): puts the player's post of the kind (1 looking for a party, 2 for a raid) on the
/// board, with the player's classes and levels and the party's size; true when it went out.
int LuaPost(lua_State* lua)
{
    const auto kind = UiLuaIntegerOr(lua, 1, 0);
    const char* words = lua_tostring(lua, 2);
    if ((kind != 1 && kind != 2) || !g_pGameMain) {
        lua_pushboolean(lua, false);
        return 1;
    }
    std::vector<std::uint8_t> bytes(sizeof(std::int32_t) + (kind == 1 ? kPartyPostBody : kRaidPostBody));
    PartyBoardPostText post{};
    post.head.kind = kind;
    CopyNameField32(post.head.posterName, g_pGameMain->GetPlayerName().c_str());
    post.head.autoRaid = lua_toboolean(lua, 3) ? 1 : 0;
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    post.job = role.Attr().Values.Job;
    post.level = role.GetLevel();
    post.subJob = role.Attr().Values.SubJob;
    post.subLevel = role.GetSubLevel();
    post.members = std::max(1, NetCli_PartyChild::GetPartyMemberCount());
    if (words)
        std::memcpy(post.text, words, platform::Utf8Prefix(words, sizeof post.text - 1).size());
    std::memcpy(bytes.data(), &post, sizeof post);
    lua_pushboolean(lua, NetCli_Talk::SL_PartyBoardPost(static_cast<std::int32_t>(bytes.size()), bytes.data()));
    return 1;
}

/// DeleteMyPBPost(): takes the player's post off the board.
int LuaDeleteMyPost(lua_State*)
{
    NetCli_Talk::SL_PartyBoardDelete(0);
    return 0;
}

/// PB_GetRaidInfoCount(): how many members the raid list of the post last asked about holds, and that post's key.
int LuaGetRaidInfoCount(lua_State* lua)
{
    lua_pushnumber(lua, g_instance ? static_cast<lua_Number>(g_instance->GetRaidInfoList().size()) : 0);
    lua_pushnumber(lua, g_instance ? g_instance->GetRaidInfoKey() : 0);
    return 2;
}

/// PB_GetRaidInfo(index): of the list's index-th member, counted from 1, its name, class name, level and place in
/// the raid (nil when it has none); nothing past the end.
int LuaGetRaidInfo(lua_State* lua)
{
    const std::int32_t index = UiLuaZeroBased(lua, 1);
    if (!g_instance || index < 0 || static_cast<std::size_t>(index) >= g_instance->GetRaidInfoList().size())
        return 0;
    const PartyBoardRaidEntry& entry = g_instance->GetRaidInfoList()[static_cast<std::size_t>(index)];
    static_assert(sizeof entry.values == sizeof PartyBoardRaidMember{}.name);
    char name[sizeof entry.values];
    std::memcpy(name, entry.values, sizeof name);
    const std::string text(FieldText(name));
    lua_pushstring(lua, text.c_str());
    lua_pushstring(lua, ClassName(entry.moreValues[0]));
    lua_pushnumber(lua, entry.moreValues[1]);
    if (entry.value >= 0)
        lua_pushnumber(lua, entry.value + 1);
    else
        lua_pushnil(lua);
    return 4;
}

constexpr luaL_Reg kFunctions[] = {
    {"SendPartyJoinMsg", LuaSendPartyJoinMsg}, {"PartyJoinResult", LuaPartyJoinResult},
    {"PB_SetRaidInfo", LuaSetRaidInfo},        {"PB_GetPostCount", LuaGetPostCount},
    {"PB_GetPostInfo", LuaGetPostInfo},        {"PB_Post", LuaPost},
    {"DeleteMyPBPost", LuaDeleteMyPost},       {"PB_GetRaidInfoCount", LuaGetRaidInfoCount},
    {"PB_GetRaidInfo", LuaGetRaidInfo},
};

} // namespace

CPartyBoardFrame::CPartyBoardFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
}

CPartyBoardFrame::~CPartyBoardFrame()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CPartyBoardFrame* CPartyBoardFrame::GetInstance()
{
    return g_instance;
}

void CPartyBoardFrame::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
}

std::map<std::int32_t, CPartyBoardFrame::Post>* CPartyBoardFrame::Posts(std::int32_t kind)
{
    return kind == 1 ? &m_partyPosts : kind == 2 ? &m_raidPosts : nullptr;
}

void CPartyBoardFrame::OnPostUpdate(std::int32_t posterKey, std::int32_t value, std::span<const std::uint8_t> post)
{
    std::int32_t kind = 0;
    if (post.size() >= sizeof(kind))
        std::memcpy(&kind, post.data(), sizeof(kind));
    std::map<std::int32_t, Post>* posts = Posts(kind);
    const std::size_t body = kind == 1 ? kPartyPostBody : kRaidPostBody;
    if (!posts || post.size() < sizeof(kind) + body)
        return;
    Post& entry = (*posts)[posterKey];
    entry.value = value;
    entry.bytes.assign(post.begin(), post.begin() + static_cast<std::ptrdiff_t>(sizeof(kind) + body));
}

void CPartyBoardFrame::OnPostDeleted(std::int32_t posterKey)
{
    if (posterKey == PlayerDBID())
        SendWorldEvent("PARTY_BOARD_POST_DELETED");
    const bool removed = (m_partyPosts.erase(posterKey) + m_raidPosts.erase(posterKey)) > 0;
    if (removed)
        SendWorldEvent("PARTY_BOARD_REFRESH");
}

const std::map<std::int32_t, CPartyBoardFrame::Post>* CPartyBoardFrame::GetPosts(std::int32_t kind) const
{
    return kind == 1 ? &m_partyPosts : kind == 2 ? &m_raidPosts : nullptr;
}

const CPartyBoardFrame::Post* CPartyBoardFrame::FindPost(std::int32_t kind, std::int32_t posterKey) const
{
    const std::map<std::int32_t, Post>& posts = kind == 1 ? m_partyPosts : m_raidPosts;
    if (kind != 1 && kind != 2)
        return nullptr;
    const auto found = posts.find(posterKey);
    return found == posts.end() ? nullptr : &found->second;
}

bool CPartyBoardFrame::CanAutoRaid() const
{
    const std::int32_t own = PlayerDBID();
    for (std::int32_t kind : {1, 2})
        if (const Post* post = FindPost(kind, own); post && HeadOf(post->bytes).autoRaid != 0)
            return true;
    return false;
}

const CPartyBoardFrame::Post* CPartyBoardFrame::FindPostByName(std::string_view name, std::int32_t& posterKey) const
{
    for (const std::map<std::int32_t, Post>* posts : {&m_partyPosts, &m_raidPosts})
        for (const auto& [key, post] : *posts)
            if (FieldText(HeadOf(post.bytes).posterName) == name) {
                posterKey = key;
                return &post;
            }
    return nullptr;
}

void CPartyBoardFrame::TakeOverPost(std::string_view name)
{
    std::int32_t posterKey = 0;
    const Post* post = FindPostByName(name, posterKey);
    if (!post || !g_pGameMain)
        return;
    std::vector<std::uint8_t> bytes = post->bytes;
    PartyBoardPostHead head = HeadOf(bytes);
    CopyNameField32(head.posterName, g_pGameMain->GetPlayerName().c_str());
    std::memcpy(bytes.data(), &head, sizeof(head));
    const std::string oldPoster(name);
    NetCli_Talk::SL_PartyBoardPost(static_cast<std::int32_t>(bytes.size()), bytes.data());
    NetCli_Party::DeletePartyBoardPostRequest(oldPoster.c_str());
}

void CPartyBoardFrame::SetRaidInfoList(std::int32_t postKey, const std::vector<PartyBoardRaidEntry>& list)
{
    m_raidInfoKey = postKey;
    m_raidInfo = list;
    SendWorldEvent("PB_RAIDINFO_REFRESH");
}

void CPartyBoardFrame::ClearBoard()
{
    m_partyPosts.clear();
    m_raidPosts.clear();
    m_askerName.clear();
    m_raidInfoKey = 0;
    m_raidInfo.clear();
}
