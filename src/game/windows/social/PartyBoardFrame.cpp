#include "game/windows/social/PartyBoardFrame.h"

#include "game/packets/social/Party.h"
#include "game/packets/social/Talk.h"
#include "game/shell/GameMain.h"
#include "platform/os/Clock.h"
#include "ui/lua/Arguments.h"

#include <lua.hpp>

#include <cstring>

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

constexpr luaL_Reg kFunctions[] = {
    {"SendPartyJoinMsg", LuaSendPartyJoinMsg},
    {"PartyJoinResult", LuaPartyJoinResult},
    {"PB_SetRaidInfo", LuaSetRaidInfo},
};

PartyBoardPostHead HeadOf(const std::vector<std::uint8_t>& bytes)
{
    PartyBoardPostHead head{};
    std::memcpy(&head, bytes.data(), std::min(bytes.size(), sizeof(head)));
    return head;
}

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
