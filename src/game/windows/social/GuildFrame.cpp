#include "game/windows/social/GuildFrame.h"

#include "game/packets/social/Channel.h"
#include "game/packets/social/Guild.h"
#include "game/shell/GameMain.h"
#include "game/shell/SkalDev.h"
#include "game/sprites/GlobalEventManager.h"
#include "game/windows/social/ChatFrame.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "platform/os/Clock.h"
#include "ui/lua/Arguments.h"
#include "util/Format.h"

#include <lua.hpp>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

CGuildFrame* g_instance = nullptr;

std::string Text(std::string_view key)
{
    const char* text = GameData().GetString(key);
    return text ? text : "";
}

void ChatLine(const char* channel, const std::string& text)
{
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->SendChatText(channel, text.c_str(), "");
}

void SystemLine(const std::string& text)
{
    ChatLine("CHAT_MSG_SYSTEM", text);
}

/// The name-check texts that creation and renaming share, for result - 4.
const char* NameCheckKey(std::int32_t index)
{
    static constexpr const char* kKeys[] = {"SYS_CREATEROLE_ERROR_SHORT",      "SYS_CREATEROLE_ERROR_LONG",
                                            "SYS_CREATEROLE_ERROR_WRONGFUL",   "SYS_CREATEROLE_ERROR_STRING",
                                            "SYS_CREATEROLE_ONLYBASICLETTERS", "SYS_CREATEROLE_ENDLETTERERROR"};
    return index >= 0 && index < 6 ? kKeys[index] : nullptr;
}

void SetArg(lua_State* lua, const char* name, std::string_view text)
{
    lua_pushlstring(lua, text.data(), text.size());
    lua_setglobal(lua, name);
}

void SetArg(lua_State* lua, const char* name, std::int32_t value)
{
    lua_pushinteger(lua, value);
    lua_setglobal(lua, name);
}

/// Puts the text into the field, cut to its size.
template <std::size_t N>
void SetField(char (&field)[N], std::string_view text)
{
    std::memset(field, 0, N);
    if (!text.empty())
        std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

std::string OwnName()
{
    return g_pGameMain ? g_pGameMain->GetPlayerName() : std::string();
}

std::int32_t OwnDBID()
{
    return g_pGameMain ? g_pGameMain->GetPlayerDBID() : 0;
}

bool NpcOpens(std::int32_t npcId)
{
    return npcId == -1 || (g_pSkalDev && g_pSkalDev->FindSpriteByGItemID(npcId));
}

// ---- Lua ----

const char* StringArgument(lua_State* lua, int index)
{
    return lua_isstring(lua, index) ? lua_tostring(lua, index) : nullptr;
}

std::int32_t IntArgument(lua_State* lua, int index)
{
    return UiLuaIntegerOr(lua, index, 0);
}

int LuaGuildCreate(lua_State* lua)
{
    if (const char* name = StringArgument(lua, 1))
        NetCli_Guild::SL_CreateNewGuild(name);
    return 0;
}

int LuaGuildInvite(lua_State* lua)
{
    if (const char* name = StringArgument(lua, 1))
        NetCli_Guild::SL_GuildInvite(name);
    return 0;
}

int LuaGuildInviteResult(lua_State* lua)
{
    if (CGuildFrame* frame = CGuildFrame::GetInstance())
        frame->AnswerGuildInvite(lua_toboolean(lua, 1) != 0);
    return 0;
}

int LuaGuildUninvite(lua_State* lua)
{
    if (const char* name = StringArgument(lua, 1))
        NetCli_Guild::SL_GuildLeave(name);
    return 0;
}

int LuaGuildLeave(lua_State*)
{
    NetCli_Guild::SL_GuildLeave(OwnName().c_str());
    return 0;
}

int LuaGuildPetitionKick(lua_State* lua)
{
    if (const char* name = StringArgument(lua, 1))
        NetCli_Guild::SL_NewGuildLeave(name);
    return 0;
}

int LuaGuildPetitionQuit(lua_State*)
{
    NetCli_Guild::SL_NewGuildLeave(OwnName().c_str());
    return 0;
}

int LuaNewPost(lua_State* lua)
{
    NetCli_Guild::SL_BoardPost(StringArgument(lua, 1), StringArgument(lua, 2));
    return 0;
}

int LuaSetGuildPostInfo(lua_State* lua)
{
    NetCli_Guild::SL_BoardModifyType(IntArgument(lua, 1), IntArgument(lua, 2));
    return 0;
}

int LuaCloseGuildCommand(lua_State*)
{
    NetCli_Guild::SL_CloseCreateGuild();
    return 0;
}

int LuaContributionItemOK(lua_State* lua)
{
    NetCli_Guild::SL_ContributionOK(IntArgument(lua, 1), IntArgument(lua, 2));
    return 0;
}

int LuaCloseContribution(lua_State*)
{
    NetCli_Guild::SL_CloseContribution();
    return 0;
}

int LuaSetGuildFlagInfoRequest(lua_State* lua)
{
    std::int32_t flags[6];
    for (int i = 0; i < 6; ++i)
        flags[i] = IntArgument(lua, i + 1);
    NetCli_Guild::SL_SetGuildFlagInfo(flags);
    return 0;
}

int LuaRename(lua_State* lua)
{
    if (const char* name = StringArgument(lua, 1))
        NetCli_Guild::SL_GuildNameChange(name);
    return 0;
}

int LuaGuildUpgrade(lua_State* lua)
{
    NetCli_Guild::SL_GuildUpgrade(IntArgument(lua, 1));
    return 0;
}

int LuaRequestGuildInfo(lua_State* lua)
{
    NetCli_Guild::GuildBoardRequest(IntArgument(lua, 1));
    return 0;
}

/// GF_RefreshGuildInfo(): asks for the player's guild record again, past the record kept for the board, as when the
/// server says that the guild's name, level or words changed.
int LuaRefreshGuildInfo(lua_State*)
{
    if (const CGuildFrame* frame = CGuildFrame::GetInstance(); frame && frame->GetPlayerGuildID() > 0)
        NetCli_Guild::SL_GuildInfoRequest(frame->GetPlayerGuildID());
    return 0;
}

/// (war level, target guild name): sent after the checks that the player can declare it.
int LuaDeclareGuildWar(lua_State* lua)
{
    const std::int32_t level = IntArgument(lua, 1);
    const char* target = StringArgument(lua, 2);
    CGuildFrame* frame = CGuildFrame::GetInstance();
    if (!frame || !g_pGameMain)
        return 0;
    const std::int32_t guild = frame->GetPlayerGuildID();
    const char* warning = nullptr;
    std::int32_t targetGuild = 0;
    if (guild == 0) {
        warning = "SYS_GUILDWAR_NO_GUILD";
    } else if (!frame->IsPlayerLeader()) {
        warning = "SYS_GUILDWAR_NOT_LEADER";
    } else if (targetGuild = target ? frame->FindGuildByName(target) : 0; targetGuild == 0) {
        warning = "SYS_GUILDWAR_NOT_EXIST";
    } else {
        std::int32_t minutes = 0;
        std::int32_t money = 0;
        GameData().GetGuildPKCost(level, minutes, money);
        // A guild whose record has not arrived counts as having no money.
        const KeptGuildRecord* own = frame->GetGuildRecord(guild);
        if ((own ? own->record.Money : 0) < money)
            warning = "SYS_GUILDWAR_NOT_ENOUGH_MONEY";
    }
    if (warning) {
        g_pGameMain->SendWarningMessage(Text(warning).c_str());
        return 0;
    }
    NetCli_Guild::SL_DeclareWar(level, targetGuild);
    return 0;
}

/// GetGuildInfo(): the player's guild, its name, its level, how many members its list holds, whether it is a formal
/// guild rather than a petition that gathers signatures, and its id; nothing outside a guild or before the guild's
/// name came.
int LuaGetGuildInfo(lua_State* lua)
{
    const CGuildFrame* frame = CGuildFrame::GetInstance();
    const std::int32_t guild = frame ? frame->GetPlayerGuildID() : 0;
    const GuildListInfo* info = guild != 0 ? frame->GetGuildInfo(guild) : nullptr;
    if (!info)
        return 0;
    lua_pushstring(lua, info->name.c_str());
    lua_pushnumber(lua, frame->GetGuildLevel());
    lua_pushnumber(lua, frame->GetMemberCount());
    lua_pushboolean(lua, (info->flagByte & GuildListInfo::kFormal) != 0);
    lua_pushnumber(lua, guild);
    return 5;
}

/// GetGuildMemberInfo(index): of the member at the 1-based index of the list, the name, whether it is on line, its
/// rank (0 leads) and the rank's name; nothing past the end.
int LuaGetGuildMemberInfo(lua_State* lua)
{
    const CGuildFrame* frame = CGuildFrame::GetInstance();
    const std::optional<GuildMember> member =
        frame && lua_isnumber(lua, 1) ? frame->GetMember(UiLuaZeroBased(lua, 1)) : std::nullopt;
    if (!member)
        return 0;
    const KeptGuildRecord* record = frame->GetGuildRecord(frame->GetPlayerGuildID());
    const std::string name(FieldText(member->entry.MemberName));
    const std::string rankName(record ? record->record.RankNameText(member->entry.Rank) : std::string_view());
    lua_pushstring(lua, name.c_str());
    lua_pushboolean(lua, member->online);
    lua_pushnumber(lua, member->entry.Rank);
    lua_pushstring(lua, rankName.c_str());
    return 4;
}

/// A post's time as the board shows it, in the player's time zone.
std::string PostTimeText(std::int32_t seconds)
{
    const platform::LocalTime local = platform::ToLocalTime(seconds);
    return FormatText("%02d/%02d/%02d %02d:%02d", local.month, local.day, local.year - 2000, local.hour, local.minute);
}

/// GF_GetBoardInfo(): how many posts the page shown holds, how many the board holds in all, and the page (1-based).
int LuaGetBoardInfo(lua_State* lua)
{
    const CGuildFrame* frame = CGuildFrame::GetInstance();
    if (!frame)
        return 0;
    lua_pushnumber(lua, static_cast<lua_Number>(frame->GetBoardList().size()));
    lua_pushnumber(lua, frame->GetBoardTotal());
    lua_pushnumber(lua, frame->GetBoardPage() + 1);
    return 3;
}

/// GF_GetPostInfo(index): of the page's post at the 1-based index, its id, its poster, its title, its time and
/// whether it is pinned to the top; nothing past the end.
int LuaGetPostInfo(lua_State* lua)
{
    const CGuildFrame* frame = CGuildFrame::GetInstance();
    const int index = lua_isnumber(lua, 1) ? UiLuaZeroBased(lua, 1) : -1;
    if (!frame || index < 0 || index >= static_cast<int>(frame->GetBoardList().size()))
        return 0;
    const GuildBoardListEntry& post = frame->GetBoardList()[static_cast<std::size_t>(index)];
    lua_pushnumber(lua, post.postId);
    lua_pushstring(lua, post.posterName.c_str());
    lua_pushstring(lua, post.title.c_str());
    lua_pushstring(lua, PostTimeText(post.time).c_str());
    lua_pushboolean(lua, (post.typeFlags & CGuildFrame::kPostPinned) != 0);
    lua_pushnumber(lua, post.typeFlags);
    return 6;
}

/// GF_RequestPage(page): asks for a page of the board, 1-based.
int LuaRequestPage(lua_State* lua)
{
    CGuildFrame* frame = CGuildFrame::GetInstance();
    lua_pushboolean(lua, frame && frame->RequestBoardPage(UiLuaZeroBased(lua, 1)));
    return 1;
}

/// GF_ReadPost(post id): asks for the post's text, which "OPEN_POSTVIEW" shows.
int LuaReadPost(lua_State* lua)
{
    lua_pushboolean(lua, NetCli_Guild::SL_BoardMessageRequest(IntArgument(lua, 1)));
    return 1;
}

/// GF_GetPost(): of the post read last, its id, title, text, poster and time; nothing before one arrived.
int LuaGetPost(lua_State* lua)
{
    const CGuildFrame* frame = CGuildFrame::GetInstance();
    if (!frame || !frame->GetShownPost())
        return 0;
    const GuildBoardPost& post = *frame->GetShownPost();
    lua_pushnumber(lua, post.PostID);
    lua_pushstring(lua, std::string(FieldText(post.Title)).c_str());
    lua_pushstring(lua, std::string(FieldText(post.Message)).c_str());
    lua_pushstring(lua, std::string(FieldText(post.PlayerName)).c_str());
    lua_pushstring(lua, PostTimeText(post.Time).c_str());
    return 5;
}

/// GF_GetGuildRecord(guild id): of the guild's kept record, its name, its leader, its introduction and its money;
/// nothing before the record arrived.
int LuaGetGuildRecord(lua_State* lua)
{
    const CGuildFrame* frame = CGuildFrame::GetInstance();
    const KeptGuildRecord* kept = frame ? frame->GetGuildRecord(IntArgument(lua, 1)) : nullptr;
    if (!kept)
        return 0;
    lua_pushstring(lua, std::string(FieldText(kept->record.GuildName)).c_str());
    lua_pushstring(lua, std::string(FieldText(kept->record.LeaderName)).c_str());
    lua_pushstring(lua, std::string(FieldText(kept->record.Introduce)).c_str());
    lua_pushnumber(lua, kept->record.Money);
    return 4;
}

/// GetGuildFlagInfo(): the six values of the player guild's flag; nothing outside a guild the list named.
int LuaGetGuildFlagInfo(lua_State* lua)
{
    const CGuildFrame* frame = CGuildFrame::GetInstance();
    const GuildListInfo* guild = frame ? frame->GetGuildInfo(frame->GetPlayerGuildID()) : nullptr;
    if (!guild)
        return 0;
    for (const std::int32_t value : guild->flags)
        lua_pushnumber(lua, value);
    return 6;
}

/// GetGuildWarDeclareCount(): how many declared wars the list holds.
int LuaGetGuildWarDeclareCount(lua_State* lua)
{
    lua_pushnumber(lua, static_cast<lua_Number>(NetCli_Guild::GetGuildWarList().size()));
    return 1;
}

/// GetGuildWarDeclareInfo(index): of the declaration at the 1-based index, the declaring guild's name, the declared-on
/// guild's name, and whether the player's guild is the one that declared it; nothing past the end.
int LuaGetGuildWarDeclareInfo(lua_State* lua)
{
    const std::vector<GuildWarDeclaration>& wars = NetCli_Guild::GetGuildWarList();
    const int index = lua_isnumber(lua, 1) ? UiLuaZeroBased(lua, 1) : -1;
    if (index < 0 || index >= static_cast<int>(wars.size()))
        return 0;
    const GuildWarDeclaration& war = wars[static_cast<std::size_t>(index)];
    const CGuildFrame* frame = CGuildFrame::GetInstance();
    const auto name = [frame](std::int32_t guild) {
        const char* known = frame ? frame->GetGuildName(guild) : nullptr;
        return std::string(known ? known : "");
    };
    lua_pushstring(lua, name(war.GuildA).c_str());
    lua_pushstring(lua, name(war.GuildB).c_str());
    lua_pushboolean(lua, frame && war.GuildA == GuildWarId(frame->GetPlayerGuildID()));
    return 3;
}

/// GuildPetitionResult(accept): answers the open invitation to sign a petition guild.
int LuaGuildPetitionResult(lua_State* lua)
{
    if (CGuildFrame* frame = CGuildFrame::GetInstance())
        frame->AnswerPetitionInvite(lua_toboolean(lua, 1) != 0);
    return 0;
}

constexpr luaL_Reg kFunctions[] = {
    {"GetGuildInfo", LuaGetGuildInfo},
    {"GetGuildMemberInfo", LuaGetGuildMemberInfo},
    {"GuildCreate", LuaGuildCreate},
    {"GuildInvite", LuaGuildInvite},
    {"GuildInviteResult", LuaGuildInviteResult},
    {"GuildUninvite", LuaGuildUninvite},
    {"GuildLeave", LuaGuildLeave},
    {"GuildPetitionKick", LuaGuildPetitionKick},
    {"GuildPetitionQuit", LuaGuildPetitionQuit},
    {"GF_NewPost", LuaNewPost},
    {"GF_SetGuildPostInfo", LuaSetGuildPostInfo},
    {"GC_CloseGuildCommand", LuaCloseGuildCommand},
    {"GCB_ContributionItemOK", LuaContributionItemOK},
    {"GCB_CloseContribution", LuaCloseContribution},
    {"SetGuildFlagInfoRequest", LuaSetGuildFlagInfoRequest},
    {"GF_Rename", LuaRename},
    {"GCB_GuildUpgrade", LuaGuildUpgrade},
    {"GuildBoard_RequestGuildInfo", LuaRequestGuildInfo},
    {"GF_RefreshGuildInfo", LuaRefreshGuildInfo},
    {"DeclareGuildWar", LuaDeclareGuildWar},
    {"GuildPetitionResult", LuaGuildPetitionResult},
    {"GF_GetBoardInfo", LuaGetBoardInfo},
    {"GF_GetPostInfo", LuaGetPostInfo},
    {"GF_RequestPage", LuaRequestPage},
    {"GF_ReadPost", LuaReadPost},
    {"GF_GetPost", LuaGetPost},
    {"GF_GetGuildRecord", LuaGetGuildRecord},
    {"GetGuildFlagInfo", LuaGetGuildFlagInfo},
    {"GetGuildWarDeclareCount", LuaGetGuildWarDeclareCount},
    {"GetGuildWarDeclareInfo", LuaGetGuildWarDeclareInfo},
};

} // namespace

CGuildFrame::CGuildFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
    ResetBoardPages();
    RoleDataEx::Hooks().guildLevel = [] { return g_instance ? g_instance->GetGuildLevel() : 0; };
}

CGuildFrame::~CGuildFrame()
{
    if (g_instance == this) {
        g_instance = nullptr;
        RoleDataEx::Hooks().guildLevel = [] { return 0; };
    }
}

CGuildFrame* CGuildFrame::GetInstance()
{
    return g_instance;
}

void CGuildFrame::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
}

void CGuildFrame::Raise(const char* event) const
{
    SendWorldEvent(event);
}

void CGuildFrame::ResetBoardPages()
{
    m_boardPageTimes.fill(-1);
}

// ---- queries ----

const char* CGuildFrame::GetGuildName(std::int32_t guildId) const
{
    const auto found = m_guilds.find(guildId);
    return found != m_guilds.end() ? found->second.name.c_str() : nullptr;
}

const GuildListInfo* CGuildFrame::GetGuildInfo(std::int32_t guildId) const
{
    const auto found = m_guilds.find(guildId);
    return found != m_guilds.end() ? &found->second : nullptr;
}

const KeptGuildRecord* CGuildFrame::GetGuildRecord(std::int32_t guildId) const
{
    const auto found = m_records.find(guildId);
    return found != m_records.end() ? &found->second : nullptr;
}

std::int32_t CGuildFrame::FindGuildByName(std::string_view name) const
{
    for (const auto& [id, guild] : m_guilds)
        if (guild.name == name)
            return id;
    return 0;
}

std::int32_t CGuildFrame::GetPlayerGuildID() const
{
    return CNetGlobal::GetPlayerRole().GetGuildID();
}

bool CGuildFrame::IsPlayerLeader() const
{
    const std::optional<GuildMember> own = FindMember(OwnDBID());
    return own && own->entry.Rank == 0;
}

std::optional<GuildMember> CGuildFrame::GetMember(int index) const
{
    if (index < 0 || index >= GetMemberCount())
        return std::nullopt;
    return MemberAt(static_cast<std::size_t>(index));
}

std::optional<GuildMember> CGuildFrame::FindMember(std::int32_t DBID) const
{
    const std::optional<std::size_t> index = FindMemberIndex(DBID);
    return index ? std::optional(MemberAt(*index)) : std::nullopt;
}

GuildMember CGuildFrame::MemberAt(std::size_t index) const
{
    GuildMember member{Members()[index]};
    // A rank the list gives outside the guild's ten is shown as the last.
    if (member.entry.Rank < 0 || member.entry.Rank >= GuildRecord::kRankCount)
        member.entry.Rank = GuildRecord::kRankCount - 1;
    member.online = !m_onlineMembers.empty() && m_onlineMembers.contains(member.entry.MemberDBID);
    return member;
}

std::optional<std::size_t> CGuildFrame::FindMemberIndex(std::int32_t DBID) const
{
    const std::span<const GuildMemberListEntry> members = Members();
    for (std::size_t i = 0; i < members.size(); ++i)
        if (members[i].MemberDBID == DBID)
            return i;
    return std::nullopt;
}

std::vector<GuildMemberListEntry>& CGuildFrame::OwnMembers()
{
    if (m_gatheredMembers) {
        m_ownMembers.assign(m_gatheredMembers->begin(), m_gatheredMembers->end());
        m_gatheredMembers = nullptr;
    }
    return m_ownMembers;
}

std::int64_t CGuildFrame::GetBoardPageTime(int page) const
{
    return page >= 0 && page < kBoardPages ? m_boardPageTimes[static_cast<std::size_t>(page)] : -1;
}

const GuildMemberRecord* CGuildFrame::GetMemberRecord(std::int32_t DBID) const
{
    const auto found = m_memberRecords.find(DBID);
    return found != m_memberRecords.end() ? &found->second : nullptr;
}

const std::vector<GuildResourceLogEntry>& CGuildFrame::GetResourceLog(int day) const
{
    static const std::vector<GuildResourceLogEntry> kNone;
    return day >= 0 && day < kLogDays ? m_resourceLog[static_cast<std::size_t>(day)] : kNone;
}

// ---- the guild table, records and members ----

void CGuildFrame::SetGuildListEntry(std::int32_t guildId, std::string_view name, const std::int32_t (&flags)[6],
                                    std::uint8_t flagByte)
{
    GuildListInfo& guild = m_guilds[guildId];
    guild.name = std::string(name);
    std::copy(std::begin(flags), std::end(flags), guild.flags);
    guild.flagByte = flagByte;
}

void CGuildFrame::RemoveGuild(std::int32_t guildId)
{
    m_guilds.erase(guildId);
    m_records.erase(guildId);
}

void CGuildFrame::SetGuildName(std::int32_t guildId, std::string_view name)
{
    m_guilds[guildId].name = std::string(name);
}

void CGuildFrame::SetGuildInfo(const GuildRecord& guild, std::int32_t value, bool forBoard)
{
    KeptGuildRecord& kept = m_records[guild.GuildID];
    kept.record = guild;
    kept.value = value;
    kept.fetchedMs = platform::TickMs();
    // Ranks the leader never named take the default names, one per line of the list's text.
    const std::string defaults = Text("SYS_GUILD_RANK_LIST");
    std::size_t start = 0;
    for (int rank = 0; rank < GuildRecord::kRankCount; ++rank) {
        const std::size_t end = std::min(defaults.find_first_of(",\n", start), defaults.size());
        const std::string_view name =
            start < defaults.size() ? std::string_view(defaults).substr(start, end - start) : std::string_view();
        start = end + 1;
        char* field = kept.record.RankName(rank);
        if (field[0] == 0)
            SetField(*reinterpret_cast<char(*)[GuildRecord::kRankNameSize]>(field), name);
    }
    if (forBoard) {
        if (lua_State* lua = GetLuaState())
            SetArg(lua, "arg1", guild.GuildID);
        Raise("UPDATE_GUILD_INFO");
    }
}

void CGuildFrame::RequestGuildForBoard(std::int32_t guildId)
{
    const KeptGuildRecord* kept = GetGuildRecord(guildId);
    if (kept && platform::TickMs() - kept->fetchedMs < kRecordKeepMs) {
        if (lua_State* lua = GetLuaState())
            SetArg(lua, "arg1", guildId);
        Raise("UPDATE_GUILD_INFO");
        return;
    }
    NetCli_Guild::SL_GuildInfoRequest(guildId);
}

void CGuildFrame::AddMember(const GuildMemberRecord& member)
{
    m_memberRecords[member.MemberDBID] = member;
    if (!FindMemberIndex(member.MemberDBID)) {
        GuildMemberListEntry added{};
        SetField(added.MemberName, FieldText(member.MemberName));
        added.MemberDBID = member.MemberDBID;
        added.Rank = GuildRecord::kRankCount - 1;
        OwnMembers().push_back(added);
        SystemLine(FormatText(Text("GUILD_MSG_ADDMEMBER"), FieldText(member.MemberName)));
    }
    Raise("UPDATE_GUILD_INFO");
}

void CGuildFrame::SetMemberInfo(const GuildMemberRecord& member)
{
    m_memberRecords[member.MemberDBID] = member;
    Raise("UPDATE_GUILD_INFO");
}

void CGuildFrame::RemoveMember(std::int32_t DBID)
{
    if (FindMemberIndex(DBID))
        std::erase_if(OwnMembers(), [DBID](const GuildMemberListEntry& member) { return member.MemberDBID == DBID; });
    m_memberRecords.erase(DBID);
    m_onlineMembers.erase(DBID);
    if (DBID == OwnDBID()) {
        // The player left: the guild is no longer his.
        CNetGlobal::GetPlayerRole().Base().GuildID = 0;
        m_gatheredMembers = nullptr;
        m_ownMembers.clear();
        m_memberRecords.clear();
        m_onlineMembers.clear();
        m_guildLevel = 0;
    }
    Raise("UPDATE_GUILD_INFO");
}

void CGuildFrame::SetMemberOnline(std::int32_t DBID, bool online)
{
    if (online)
        m_onlineMembers.insert(DBID);
    else
        m_onlineMembers.erase(DBID);
    Raise("UPDATE_GUILD_INFO");
}

void CGuildFrame::SetMemberList(const std::vector<GuildMemberListEntry>& gathered, std::int32_t guildId)
{
    if (guildId == 0 || guildId != GetPlayerGuildID())
        return;
    // Read in place: a list of hundreds is not copied once more. Online states already known stay with their
    // members, as the set of those on line is kept by DBID.
    m_gatheredMembers = &gathered;
    Raise("UPDATE_GUILD_INFO");
}

void CGuildFrame::ReleaseMemberList(std::vector<GuildMemberListEntry>& gathered, bool moduleKeepsIt)
{
    if (m_gatheredMembers != &gathered)
        return;
    if (moduleKeepsIt) {
        OwnMembers();
        return;
    }
    // The two lists trade places, so that neither is allocated again once both have grown.
    m_ownMembers.swap(gathered);
    m_gatheredMembers = nullptr;
}

void CGuildFrame::OnGuildInfoChanged(ByteView)
{
    Raise("UPDATE_GUILD_INFO");
}

void CGuildFrame::OnGuildBaseInfoUpdate()
{
    Raise("GUILD_BASEINFO_UPDATE");
}

void CGuildFrame::ClearGuildData()
{
    m_guilds.clear();
    m_records.clear();
    m_gatheredMembers = nullptr;
    m_ownMembers.clear();
    m_memberRecords.clear();
    m_onlineMembers.clear();
    m_guildLevel = 0;
    m_guildInvite.reset();
    m_petitionInvite.reset();
    m_leaderOffer.reset();
    m_leaderAsker.clear();
    ResetBoardPages();
    m_boardList.clear();
    m_shownPost.reset();
    for (auto& day : m_resourceLog)
        day.clear();
    m_logAskedMs.fill(std::nullopt);
    m_logAnswered.fill(false);
    m_wins = m_draws = m_losses = 0;
    m_createNpc = m_contributionNpc = -1;
}

// ---- founding, petition and invitations ----

void CGuildFrame::OnCreateGuildResult(std::string_view name, std::int32_t result, std::int32_t guildId)
{
    std::string resultText;
    if (result == 0)
        resultText = Text("SUCCEEDED");
    else if (result == 1)
        resultText = Text("GUILD_HAVEDGUILD");
    else if (result == 2)
        resultText = Text("GUILD_ERROR_MSG");
    else if (result == 3)
        resultText = Text("GUILD_ERROR_MSG1");
    else if (const char* key = NameCheckKey(result - 4))
        resultText = Text(key);
    else
        resultText = Text("FAIL");
    SystemLine(FormatText("%s %s %s", Text("GUILD_NEWGUILD"), name, resultText));
    if (result == 0) {
        CNetGlobal::GetPlayerRole().Base().GuildID = guildId;
        NetCli_Guild::SL_GuildInfoRequest(guildId);
        NetCli_Guild::SL_GuildMemberListRequest(guildId);
    }
    NetCli_Guild::SL_CloseCreateGuild();
    Raise("GUILD_COMMAND_CLOSE");
}

void CGuildFrame::OnPetitionInvite(std::int32_t guildId, std::string_view inviterName, std::int32_t inviterDBID)
{
    // One invitation at a time: a second one while the first waits is declined for the player.
    if (m_petitionInvite) {
        NetCli_Guild::SL_NewGuildInviteResult(guildId, inviterDBID, false);
        return;
    }
    m_petitionInvite = GuildInvitation{guildId, std::string(inviterName), inviterDBID};
    SystemLine(FormatText(Text("ASK_INVITE_TO_GUILD"), inviterName));
    if (lua_State* lua = GetLuaState())
        SetArg(lua, "arg1", inviterName);
    Raise("GUILD_PETITION_SIGNATURE");
}

void CGuildFrame::OnPetitionMemberJoin(std::int32_t guildId, std::string_view name)
{
    // The player's own signature makes the petition guild his, as founding it makes it the founder's.
    TakeGuildIfJoined(guildId, name);
    SystemLine(FormatText(Text("GUILD_MSG_ADDMEMBER"), name));
    Raise("UPDATE_GUILD_INFO");
}

void CGuildFrame::OnPetitionLeaveResult(std::string_view, bool success)
{
    if (success)
        Raise("UPDATE_GUILD_INFO");
}

void CGuildFrame::OnPetitionResult(bool success)
{
    SystemLine(Text(success ? "GUILD_MSG_GUILDREADY" : "GUILD_MSG_READY_FAIL"));
}

void CGuildFrame::OnGuildInvite(std::int32_t guildId, std::string_view inviterName, std::int32_t inviterDBID)
{
    if (m_guildInvite) {
        NetCli_Guild::SL_GuildInviteResult(guildId, inviterDBID, false);
        return;
    }
    m_guildInvite = GuildInvitation{guildId, std::string(inviterName), inviterDBID};
    if (lua_State* lua = GetLuaState()) {
        SetArg(lua, "arg1", inviterName);
        const char* guildName = GetGuildName(guildId);
        SetArg(lua, "arg2", guildName ? guildName : "");
    }
    Raise("GUILD_INVITE_REQUEST");
}

void CGuildFrame::OnGuildInviteResult(std::string_view name, std::int32_t result)
{
    static constexpr const char* kKeys[] = {"GUILD_MSG_ADDMEMBER", "GUILD_MSG_MEMBERFULLORFAIL", "GUILD_MSG_NOTFIND",
                                            "GUILD_MSG_PLAYERHAVEGUILD", "GUILD_MSG_PLAYER_SAYNO"};
    const char* key = result >= 0 && result < 5 ? kKeys[result] : "GUILD_MSG_MEMBERFULLORFAIL";
    SystemLine(FormatText(Text(key), name));
}

bool CGuildFrame::TakeGuildIfJoined(std::int32_t guildId, std::string_view name)
{
    if (guildId <= 0 || guildId == GetPlayerGuildID() || name.empty() || name != OwnName())
        return false;
    // The player itself joined: the guild becomes his, and its record and roster are asked for, as when he founds
    // one. A member who leaves is told apart by his key in the same way (RemoveMember).
    CNetGlobal::GetPlayerRole().Base().GuildID = guildId;
    NetCli_Guild::SL_GuildInfoRequest(guildId);
    NetCli_Guild::SL_GuildMemberListRequest(guildId);
    return true;
}

void CGuildFrame::OnGuildMemberJoin(std::int32_t guildId, std::string_view name)
{
    if (!TakeGuildIfJoined(guildId, name) && guildId > 0 && guildId == GetPlayerGuildID())
        NetCli_Guild::SL_GuildMemberListRequest(guildId);
    SystemLine(FormatText(Text("GUILD_MSG_ADDMEMBER"), name));
}

void CGuildFrame::OnGuildLeaveResult(std::string_view, bool success)
{
    if (success)
        Raise("UPDATE_GUILD_INFO");
}

void CGuildFrame::OnGuildReady(std::int32_t)
{
    SystemLine(Text("GUILD_MSG_GUILDREADY"));
}

bool CGuildFrame::AnswerGuildInvite(bool accept)
{
    if (!m_guildInvite)
        return false;
    const GuildInvitation invite = *m_guildInvite;
    m_guildInvite.reset();
    return NetCli_Guild::SL_GuildInviteResult(invite.guildId, invite.inviterDBID, accept);
}

bool CGuildFrame::AnswerPetitionInvite(bool accept)
{
    if (!m_petitionInvite)
        return false;
    const GuildInvitation invite = *m_petitionInvite;
    m_petitionInvite.reset();
    return NetCli_Guild::SL_NewGuildInviteResult(invite.guildId, invite.inviterDBID, accept);
}

void CGuildFrame::ClearGuildInvite()
{
    m_guildInvite.reset();
}

// ---- leadership and ranks ----

void CGuildFrame::OnLeaderChange(std::int32_t memberA, std::int32_t memberB)
{
    const std::optional<GuildMember> a = FindMember(memberA);
    const std::optional<GuildMember> b = FindMember(memberB);
    if (a && b)
        ChatLine("CHAT_MSG_GUILD", FormatText(Text("GUILD_MSG_LEDADER_CHANGE"), FieldText(b->entry.MemberName),
                                              FieldText(a->entry.MemberName)));
    else
        ChatLine("CHAT_MSG_GUILD",
                 FormatText(Text("GUILD_STR_LEADERCHANGE"), a ? FieldText(a->entry.MemberName) : std::string_view()));
    NetCli_Guild::SL_GuildMemberInfoRequest(memberA);
    NetCli_Guild::SL_GuildMemberInfoRequest(memberB);
}

void CGuildFrame::OnMemberRankChange(std::int32_t DBID, std::int32_t rank)
{
    if (rank < 0 || rank >= GuildRecord::kRankCount)
        return;
    const std::optional<std::size_t> index = FindMemberIndex(DBID);
    if (!index)
        return;
    GuildMemberListEntry& member = OwnMembers()[*index];
    member.Rank = rank;
    const KeptGuildRecord* kept = GetGuildRecord(GetPlayerGuildID());
    const std::string_view rankName = kept ? kept->record.RankNameText(rank) : std::string_view();
    ChatLine("CHAT_MSG_GUILD", FormatText(Text("GUILD_MSG_RANK_CHANGE"), FieldText(member.MemberName), rankName));
    Raise("UPDATE_GUILD_INFO");
}

bool CGuildFrame::OfferLeaderChange(const char* targetName)
{
    if (!targetName || !NetCli_Channel::SL_AskGuildLeaderChange(targetName, OwnName().c_str()))
        return false;
    m_leaderOffer = LeaderOffer{targetName, platform::TickMs()};
    return true;
}

void CGuildFrame::OnAskLeaderChange(std::string_view name)
{
    m_leaderAsker = std::string(name);
    if (lua_State* lua = GetLuaState())
        SetArg(lua, "arg1", name);
    Raise("GUILD_ASK_LEADERCHANGE");
}

bool CGuildFrame::AnswerLeaderChange(bool accept)
{
    if (m_leaderAsker.empty())
        return false;
    const std::string asker = std::exchange(m_leaderAsker, std::string());
    return NetCli_Channel::SL_GuildLeaderChangeAnswer(asker.c_str(), OwnDBID(), accept);
}

bool CGuildFrame::OnLeaderChangeAnswer(std::int32_t value, bool accepted)
{
    // Anyone can send this relay; only the answer to an offer the player made, while it waits, counts.
    if (!m_leaderOffer || platform::TickMs() - m_leaderOffer->sentMs > kLeaderOfferMs) {
        m_leaderOffer.reset();
        return false;
    }
    m_leaderOffer.reset();
    if (lua_State* lua = GetLuaState()) {
        SetArg(lua, "arg1", value);
        lua_pushboolean(lua, accepted ? 1 : 0);
        lua_setglobal(lua, "arg2");
    }
    Raise("GUILD_ASK_LEADERCHANGE_RESULT");
    return true;
}

// ---- board ----

void CGuildFrame::ForgetBoard()
{
    ResetBoardPages();
    m_boardTotal = m_boardCount = m_boardPage = 0;
    m_boardList.clear();
    m_shownPost.reset();
}

void CGuildFrame::SetBoardListInfo(std::int32_t total, std::int32_t count, std::int32_t page)
{
    m_boardTotal = total;
    m_boardCount = count;
    m_boardPage = page;
    m_boardList.clear();
}

void CGuildFrame::SetBoardListEntry(std::int32_t postId, std::int32_t index, std::string_view posterName,
                                    std::int32_t time, std::string_view title, std::int32_t typeFlags)
{
    // A page lists at most as many posts as its count said, and never more than a page can show.
    constexpr std::size_t kMaxPagePosts = 100;
    if (m_boardList.size() >= kMaxPagePosts)
        return;
    m_boardList.push_back({postId, index, std::string(posterName), time, std::string(title), typeFlags});
}

void CGuildFrame::ShowBoardMessage(const GuildBoardPost& post)
{
    m_shownPost = post;
    if (lua_State* lua = GetLuaState())
        SetArg(lua, "arg1", post.PostID);
    Raise("OPEN_POSTVIEW");
}

void CGuildFrame::OnPostResult(bool success)
{
    if (!success)
        return;
    const std::int64_t pageZero = m_boardPageTimes[0];
    ResetBoardPages();
    if (pageZero < 0 || static_cast<std::int64_t>(platform::TickMs()) - pageZero > kBoardRefreshMs)
        RequestBoardPage(0);
    else
        m_boardPageTimes[0] = pageZero;
}

void CGuildFrame::OnBoardMessageUpdate(std::uint8_t flags)
{
    if ((flags & 1) == 0)
        return;
    ResetBoardPages();
    Raise("GUILD_BBS_MESSAGEUPDATE");
}

bool CGuildFrame::RequestBoardPage(std::int32_t page)
{
    if (page < 0 || page >= kBoardPages || !NetCli_Guild::SL_BoardListRequest(page))
        return false;
    m_boardPageTimes[static_cast<std::size_t>(page)] = platform::TickMs();
    return true;
}

// ---- creation and contribution windows ----

void CGuildFrame::OpenCreateGuild(std::int32_t npcId)
{
    m_createNpc = npcId;
    if (NpcOpens(npcId))
        Raise("GUILD_COMMAND_OPEN");
}

void CGuildFrame::CloseCreateGuild()
{
    Raise("GUILD_COMMAND_CLOSE");
}

void CGuildFrame::OpenContribution(std::int32_t npcId)
{
    m_contributionNpc = npcId;
    if (!NpcOpens(npcId))
        return;
    const std::int32_t guild = GetPlayerGuildID();
    NetCli_Guild::SL_GuildInfoRequest(guild);
    NetCli_Guild::SL_GuildMemberListRequest(guild);
    Raise("GUILD_CONTRIBUTION_OPEN");
}

void CGuildFrame::CloseContribution()
{
    Raise("GUILD_CONTRIBUTION_CLOSE");
}

void CGuildFrame::OnContributionResult(bool success)
{
    SystemLine(Text(success ? "MSG_GUILDCONTRIBUTION_SUCCESS" : "MSG_GUILDCONTRIBUTION_NOGUILD"));
}

// ---- resources, rename and upgrade ----

bool CGuildFrame::RequestResourceLog(std::int32_t day)
{
    if (day < 0 || day >= kLogDays)
        return false;
    const auto index = static_cast<std::size_t>(day);
    m_logDay = day;
    if (day == 0 && m_logAnswered[0]) {
        if (lua_State* lua = GetLuaState())
            SetArg(lua, "arg1", 1);
        Raise("GRF_UPDATELOG");
        return false;
    }
    const std::uint32_t now = platform::TickMs();
    if (m_logAskedMs[index] && now - *m_logAskedMs[index] < kResourceLogIntervalMs)
        return false;
    if (!NetCli_Guild::SL_GuildResourceLogRequest(day))
        return false;
    m_logAskedMs[index] = now;
    return true;
}

void CGuildFrame::SetResourceLog(std::span<const GuildResourceLogEntry> entries)
{
    const auto index = static_cast<std::size_t>(m_logDay);
    m_resourceLog[index].assign(entries.begin(), entries.end());
    m_logAnswered[index] = true;
    if (lua_State* lua = GetLuaState())
        SetArg(lua, "arg1", m_logDay + 1);
    Raise("GRF_UPDATELOG");
}

void CGuildFrame::OnResourceUpdate()
{
    Raise("GRF_UPDATERESOURCE");
}

void CGuildFrame::OnGuildNameChangeResult(std::int32_t result)
{
    const char* key = nullptr;
    if (result == 0)
        key = "SYS_GUILD_RENAME_OK";
    else if (result == 1)
        key = "SYS_GUILD_RENAME_USED";
    else if (result == 2)
        key = "SYS_GUILD_RENAME_FLAGERR";
    else if (result == 3)
        key = "SYS_GUILD_RENAME_NOTLEADER";
    else if (result == 10)
        key = "SYS_CREATEROLE_UNKNOW";
    else if (const char* check = NameCheckKey(result - 4))
        key = check;
    else
        key = "SYS_GUILD_RENAME_FLAGERR";
    SystemLine(Text(key));
    if (result == 0) {
        const auto found = m_guilds.find(GetPlayerGuildID());
        if (found != m_guilds.end())
            found->second.flagByte = static_cast<std::uint8_t>(found->second.flagByte & ~0x10);
    } else if (result == 1) {
        Raise("GUILD_RENAME_OPEN");
    }
}

void CGuildFrame::OnGuildUpgrade(bool success, std::int32_t level)
{
    if (success) {
        m_guildLevel = level;
        if (CSkGlobalEventManager* events = CSkGlobalEventManager::GetInstance())
            events->PlaySound("sound\\interface\\guildupgrade.mp3", false, 0.0f, kChannel_Interface, 0);
        SystemLine(Text(FormatText("MSG_GUILDUPGRADE_LV%d", level)));
        const std::int32_t guild = GetPlayerGuildID();
        NetCli_Guild::SL_GuildInfoRequest(guild);
        NetCli_Guild::SL_GuildMemberListRequest(guild);
    }
    if (g_pGameMain)
        g_pGameMain->SendWarningMessage(
            FormatText(Text(success ? "MSG_GUILDUPGRADE_SUCCESS" : "MSG_GUILDUPGRADE_FAIL"), level).c_str());
    Raise("GRF_UPDATERESOURCE");
}

void CGuildFrame::CountWarResult(bool draw, bool won)
{
    if (draw)
        ++m_draws;
    else if (won)
        ++m_wins;
    else
        ++m_losses;
}
