#include "game/packets/social/Guild.h"

#include "game/packets/social/GuildModuleState.h"

#include "game/shell/GameMain.h"
#include "game/shell/SkalDev.h"
#include "game/windows/social/ChatFrame.h"
#include "game/windows/social/GuildFrame.h"
#include "game/windows/system/DebugMessage.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"

#include <cstddef>
#include <cstring>
#include <string>

namespace {

NetCli_GuildChild* Child()
{
    return NetCli_GuildChild::GetInstance();
}

CGuildFrame* Frame()
{
    return CGuildFrame::GetInstance();
}

/// Registers a record whose handler needs the child.
template <class Record>
void On(void (*handler)(NetCli_GuildChild&, const Record&))
{
    RegisterPacket<Record>([handler](int, const Record& packet) {
        if (NetCli_GuildChild* child = Child())
            handler(*child, packet);
    });
}

template <class Record>
bool SendValue(std::int32_t value)
{
    auto packet = NewPacket<Record>();
    packet.Value = value;
    return SendPacket(packet, PacketTarget::Zone);
}

template <class Record>
bool SendName(const char* name)
{
    auto packet = NewPacket<Record>();
    CopyNameField64(packet.Name, name);
    return SendPacket(packet, PacketTarget::Zone);
}

template <class Record>
bool SendEmpty()
{
    return SendPacket(NewPacket<Record>(), PacketTarget::Zone);
}

template <class Record>
bool SendInviteResult(std::int32_t guildId, std::int32_t inviterDBID, bool accept)
{
    auto packet = NewPacket<Record>();
    packet.InviterDBID = inviterDBID;
    packet.GuildID = guildId;
    packet.Accept = accept ? 1 : 0;
    return SendPacket(packet, PacketTarget::Zone);
}

void OnMemberCount(int, ByteView packet)
{
    const std::optional<PG_Guild_LtoC_GuildMemberCount> record = ReadPacket<PG_Guild_LtoC_GuildMemberCount>(packet);
    if (!record)
        return;
    GuildModuleState& state = GuildModule();
    state.memberListExpected = record->Count;
    state.memberListGuildID = record->GuildID;
    // The window may read the old list in place; it takes it over now, as nothing here needs it any more.
    if (CGuildFrame* frame = Frame())
        frame->ReleaseMemberList(state.memberList, false);
    state.memberList.clear();
    state.memberListDelivered = false;
}

void OnMemberEntry(int, ByteView packet)
{
    if (packet.size() < sizeof(PG_Guild_LtoC_GuildMemberBaseInfo)) {
        ReportDroppedPacket(packet, "shorter than its record");
        return;
    }
    GuildModuleState& state = GuildModule();
    // A guild holds far fewer members than this; a list that would grow beyond it is a damaged one.
    constexpr std::size_t kMaxMembers = 10000;
    if (state.memberList.size() >= kMaxMembers) {
        ReportDroppedPacket(packet, "beyond the member list's bound");
        return;
    }
    // An entry past a delivered list: the window keeps a copy of the list that it read in place.
    if (state.memberListDelivered) [[unlikely]] {
        if (CGuildFrame* frame = Frame())
            frame->ReleaseMemberList(state.memberList, true);
    }
    // The entry is copied once, from the packet into the list; the window reads the list in place.
    GuildMemberListEntry entry;
    std::memcpy(&entry, packet.data() + offsetof(PG_Guild_LtoC_GuildMemberBaseInfo, Member), sizeof(entry));
    state.memberList.push_back(entry);
    if (static_cast<std::int64_t>(state.memberList.size()) < state.memberListExpected)
        return;
    state.memberListDelivered = true;
    if (NetCli_GuildChild* child = Child())
        child->R_GuildMemberList(state.memberList);
}

} // namespace

bool GuildDebugShown()
{
    return CDebugMessage::GetInstance() != nullptr;
}

void GuildDebugLine(std::string_view text)
{
    if (CDebugMessage* debug = CDebugMessage::GetInstance())
        debug->PrintText(2, text);
}

void GuildSystemLine(std::string_view text)
{
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->SendChatText("CHAT_MSG_SYSTEM", std::string(text).c_str(), "");
}

std::string GuildText(std::string_view key)
{
    const char* text = GameData().GetString(key);
    return text ? text : "";
}

bool NetCli_GuildChild::Init()
{
    if (GetInstance())
        return false;
    if (CGuildFrame* frame = Frame())
        frame->ReleaseMemberList(GuildModule().memberList, false);
    GuildModule() = GuildModuleState{};
    return PacketModuleChild::Init();
}

bool NetCli_Guild::_Release()
{
    return PacketModuleChild<NetCli_GuildChild>::Release();
}

bool NetCli_Guild::_Init()
{
    On<PG_Guild_LtoC_CreateNewGuildResult>([](NetCli_GuildChild& child, const auto& p) {
        child.R_CreateNewGuildResult(FieldText(p.GuildName), p.Result, p.GuildID);
    });
    On<PG_Guild_LtoC_NewGuildInvite>([](NetCli_GuildChild& child, const auto& p) {
        child.R_NewGuildInvite(p.GuildID, FieldText(p.InviterName), p.InviterDBID);
    });
    On<PG_Guild_LtoC_NewGuildInviteResult>(
        [](NetCli_GuildChild& child, const auto& p) { child.R_NewGuildInviteResult(FieldText(p.Name), p.Value); });
    On<PG_Guild_LtoC_NewGuildMemberJoin>(
        [](NetCli_GuildChild& child, const auto& p) { child.R_NewGuildMemberJoin(p.Value, FieldText(p.Name)); });
    On<PG_Guild_LtoC_NewGuildLeaveResult>([](NetCli_GuildChild& child, const auto& p) {
        child.R_NewGuildLeaveResult(FieldText(p.Name), p.Success != 0);
    });
    On<PG_Guild_LtoC_DelNewGuildResult>(
        [](NetCli_GuildChild& child, const auto& p) { child.R_DelNewGuildResult(p.Value != 0); });
    On<PG_Guild_LtoC_GuildInvite>([](NetCli_GuildChild& child, const auto& p) {
        child.R_GuildInvite(p.GuildID, FieldText(p.InviterName), p.InviterDBID);
    });
    On<PG_Guild_LtoC_GuildInviteResult>(
        [](NetCli_GuildChild& child, const auto& p) { child.R_GuildInviteResult(FieldText(p.Name), p.Value); });
    On<PG_Guild_LtoC_GuildJoin>(
        [](NetCli_GuildChild& child, const auto& p) { child.R_GuildJoin(p.Value, FieldText(p.Name)); });
    On<PG_Guild_LtoC_GuildLeaveResult>(
        [](NetCli_GuildChild& child, const auto& p) { child.R_GuildLeaveResult(FieldText(p.Name), p.Success != 0); });
    On<PG_Guild_LtoC_DelGuildResult>(
        [](NetCli_GuildChild& child, const auto& p) { child.R_DelGuildResult(p.Value != 0); });
    On<PG_Guild_LtoC_GuildInfo>([](NetCli_GuildChild& child, const auto& p) { child.R_GuildInfo(p.Guild, p.Value); });
    // Plain functions, which the connection manager calls directly: a member list comes as hundreds of packets.
    RegisterRawPacket(PG_Guild_LtoC_GuildMemberCount::kPGId, &OnMemberCount);
    RegisterRawPacket(PG_Guild_LtoC_GuildMemberBaseInfo::kPGId, &OnMemberEntry);
    On<PG_Guild_LtoC_GuildMemberInfo>(
        [](NetCli_GuildChild& child, const auto& p) { child.R_GuildMemberInfo(p.Member); });
    On<PG_Guild_LtoC_GuildReady>([](NetCli_GuildChild& child, const auto& p) { child.R_GuildReady(p.Value); });
    On<PG_Guild_LtoC_BoardPostResult>(
        [](NetCli_GuildChild& child, const auto& p) { child.R_BoardPostResult(p.Value != 0); });
    On<PG_Guild_LtoC_BoardListCount>(
        [](NetCli_GuildChild& child, const auto& p) { child.R_BoardListCount(p.MaxCount, p.Count, p.PageID); });
    On<PG_Guild_LtoC_BoardListData>([](NetCli_GuildChild& child, const auto& p) { child.R_BoardListData(p); });
    On<PG_Guild_LtoC_BoardMessage>([](NetCli_GuildChild& child, const auto& p) { child.R_BoardMessage(p.Post); });
    On<PG_Guild_LtoC_BoardModifyMessageResult>(
        [](NetCli_GuildChild& child, const auto& p) { child.R_BoardModifyMessageResult(p.Value != 0); });
    On<PG_Guild_LtoC_BoardModifyTypeResult>(
        [](NetCli_GuildChild& child, const auto& p) { child.R_BoardModifyTypeResult(p.Value != 0); });
    On<PG_Guild_LtoC_GuildListInfo>([](NetCli_GuildChild& child, const auto& p) {
        child.R_GuildListInfo(p.GuildID, FieldText(p.GuildName), p.Flags, p.IsFormal);
    });
    On<PG_Guild_LtoC_GuildDeleted>([](NetCli_GuildChild& child, const auto& p) { child.R_GuildDeleted(p.Value); });
    On<PG_Guild_LtoC_GuildMemberJoin>(
        [](NetCli_GuildChild& child, const auto& p) { child.R_GuildMemberJoin(p.Member); });
    On<PG_Guild_LtoC_GuildMemberLeave>(
        [](NetCli_GuildChild& child, const auto& p) { child.R_GuildMemberLeave(p.Second); });
    On<PG_Guild_LtoC_OpenCreateGuild>(
        [](NetCli_GuildChild& child, const auto& p) { child.R_OpenCreateGuild(p.Value); });
    On<PG_Guild_LtoC_CloseCreateGuild>([](NetCli_GuildChild& child, const auto&) { child.R_CloseCreateGuild(); });
    On<PG_Guild_LtoC_OpenContribution>(
        [](NetCli_GuildChild& child, const auto& p) { child.R_OpenContribution(p.Value); });
    On<PG_Guild_LtoC_ContributionItemResult>(
        [](NetCli_GuildChild& child, const auto& p) { child.R_ContributionItemResult(p.Value != 0); });
    On<PG_Guild_LtoC_CloseContribution>([](NetCli_GuildChild& child, const auto&) { child.R_CloseContribution(); });
    On<PG_Guild_LtoC_Reserved1484>([](NetCli_GuildChild& child, const auto&) { child.R_Reserved1484(); });
    On<PG_Guild_LtoC_GuildPlayerOnline>(
        [](NetCli_GuildChild& child, const auto& p) { child.RD_GuildPlayerOnline(p.MemberDBID, p.IsOnline != 0); });
    On<PG_Guild_LtoC_GuildLeaderChange>(
        [](NetCli_GuildChild& child, const auto& p) { child.R_GuildLeaderChange(p.First, p.Second); });
    On<PG_Guild_LtoC_GuildMemberRankChange>(
        [](NetCli_GuildChild& child, const auto& p) { child.R_GuildMemberRankChange(p.First, p.Second); });
    On<PG_Guild_LtoC_NewGuildResult>(
        [](NetCli_GuildChild& child, const auto& p) { child.R_NewGuildResult(p.Value != 0); });
    On<PG_Guild_LtoC_GuildFightAuctionBid>(
        [](NetCli_GuildChild& child, const auto& p) { child.R_GuildFightAuctionBid(p); });
    On<PG_Guild_LtoC_Reserved1492>([](NetCli_GuildChild& child, const auto&) { child.R_Reserved1492(); });
    On<PG_Guild_LtoC_Reserved1493>([](NetCli_GuildChild& child, const auto&) { child.R_Reserved1493(); });
    On<PG_Guild_LtoC_GuildFightAuctionEnd>([](NetCli_GuildChild& child, const auto& p) {
        child.R_GuildFightAuctionEnd(p.CrystalID, p.FirstGuildID, p.SecondGuildID);
    });
    On<PG_Guild_LtoC_GuildFightBeginNotify>(
        [](NetCli_GuildChild& child, const auto& p) { child.R_GuildFightBeginNotify(p.First, p.Second); });
    On<PG_Guild_LtoC_GuildFightLeaderInviteNotify>(
        [](NetCli_GuildChild& child, const auto&) { child.R_GuildFightLeaderInviteNotify(); });
    On<PG_Guild_LtoC_GuildFightInviteNotify>([](NetCli_GuildChild& child, const auto& p) {
        child.R_GuildFightInviteNotify(p.ServerNetID, p.Value1, p.Value2);
    });
    On<PG_Guild_LtoC_SetSpriteGuild>(
        [](NetCli_GuildChild& child, const auto& p) { child.R_SetSpriteGuild(p.First, p.Second); });
    On<PG_Guild_LtoC_DeclareWarResult>([](NetCli_GuildChild& child, const auto& p) {
        child.R_DeclareWarResult(p.WarLevel, p.TargetGuildID, p.Result);
    });
    On<PG_Guild_LtoC_GuildWarDeclare>([](NetCli_GuildChild& child, const auto& p) {
        child.R_GuildWarDeclare(p.IsDeclared != 0, p.GuildA, p.GuildB, p.Seconds, p.Value);
    });
    On<PG_Guild_LtoC_GuildWarDeclareInfo>([](NetCli_GuildChild& child, const auto& p) {
        child.R_GuildWarDeclareInfo(p.GuildA, p.GuildB, p.Seconds, p.Value);
    });
    On<PG_Guild_LtoC_GuildWarResult>([](NetCli_GuildChild& child, const auto& p) { child.R_GuildWarResult(p); });
    On<PG_Guild_LtoC_SetGuildFlagResult>(
        [](NetCli_GuildChild& child, const auto& p) { child.R_SetGuildFlagResult(p.Value); });
    On<PG_Guild_LtoC_GuildNameChangeResult>(
        [](NetCli_GuildChild& child, const auto& p) { child.R_GuildNameChangeResult(p.Value); });
    RegisterRawPacket(1522, [](int, ByteView packet) {
        if (packet.size() <= kGuildNameChangedHeader) {
            ReportDroppedPacket(packet, "shorter than its record");
            return;
        }
        std::int32_t guildId = 0;
        std::memcpy(&guildId, packet.data() + 4, sizeof(guildId));
        // The longest name that the name-change request can carry.
        const std::string_view name = TailText(packet, kGuildNameChangedHeader, 64);
        if (NetCli_GuildChild* child = Child())
            child->R_GuildNameChanged(guildId, name);
    });
    On<PG_Guild_LtoC_GuildWarDeclareReady>(
        [](NetCli_GuildChild& child, const auto& p) { child.R_GuildWarDeclareReady(p.First, p.Second); });
    On<PG_Guild_LtoC_GuildResourceUpdate>(
        [](NetCli_GuildChild& child, const auto& p) { child.R_GuildResourceUpdate(p.Value, p.Flag); });
    RegisterRawPacket(1530, [](int, ByteView packet) {
        if (packet.size() < kGuildListHeader) {
            ReportDroppedPacket(packet, "shorter than its record");
            return;
        }
        std::int32_t count = 0;
        std::memcpy(&count, packet.data() + 4, sizeof(count));
        const auto entries = ReadPacketTail<GuildResourceLogEntry>(packet, kGuildListHeader, count, INT32_MAX);
        if (!entries)
            return;
        if (NetCli_GuildChild* child = Child())
            child->R_GuildResourceLog(*entries);
    });
    RegisterRawPacket(1531, [](int, ByteView packet) {
        if (packet.size() < 4) {
            ReportDroppedPacket(packet, "shorter than its record");
            return;
        }
        if (NetCli_GuildChild* child = Child())
            child->R_GuildInfoChanged(packet);
    });
    On<PG_Guild_LtoC_GuildBaseInfoUpdate>([](NetCli_GuildChild& child, const auto&) { child.R_GuildBaseInfoUpdate(); });
    On<PG_Guild_LtoC_GuildUpgrade>(
        [](NetCli_GuildChild& child, const auto& p) { child.R_GuildUpgrade(p.First, p.Second); });
    On<PG_Guild_LtoC_BoardMessageUpdate>(
        [](NetCli_GuildChild& child, const auto& p) { child.R_BoardMessageUpdate(p.Value); });
    RegisterRawPacket(1539, [](int, ByteView packet) {
        if (packet.size() < kGuildListHeader) {
            ReportDroppedPacket(packet, "shorter than its record");
            return;
        }
        std::int32_t count = 0;
        std::memcpy(&count, packet.data() + 4, sizeof(count));
        const auto entries = ReadPacketTail<GuildWarReportEntry>(packet, kGuildListHeader, count, INT32_MAX);
        if (!entries)
            return;
        if (NetCli_GuildChild* child = Child())
            child->R_GuildWarReport(*entries);
    });
    return true;
}

// ---- senders ----

bool NetCli_Guild::SL_CreateNewGuild(const char* name)
{
    return SendName<PG_Guild_CtoL_CreateNewGuild>(name);
}

bool NetCli_Guild::SL_NewGuildInvite(const char* playerName)
{
    return SendName<PG_Guild_CtoL_NewGuildInvite>(playerName);
}

bool NetCli_Guild::SL_NewGuildInviteResult(std::int32_t guildId, std::int32_t inviterDBID, bool accept)
{
    return SendInviteResult<PG_Guild_CtoL_NewGuildInviteResult>(guildId, inviterDBID, accept);
}

bool NetCli_Guild::SL_NewGuildLeave(const char* memberName)
{
    return SendName<PG_Guild_CtoL_NewGuildLeave>(memberName);
}

bool NetCli_Guild::SL_DelNewGuild()
{
    return SendEmpty<PG_Guild_CtoL_DelNewGuild>();
}

bool NetCli_Guild::SL_GuildInvite(const char* playerName)
{
    return SendName<PG_Guild_CtoL_GuildInvite>(playerName);
}

bool NetCli_Guild::SL_GuildInviteResult(std::int32_t guildId, std::int32_t inviterDBID, bool accept)
{
    return SendInviteResult<PG_Guild_CtoL_GuildInviteResult>(guildId, inviterDBID, accept);
}

bool NetCli_Guild::SL_GuildLeave(const char* memberName)
{
    return SendName<PG_Guild_CtoL_GuildLeave>(memberName);
}

bool NetCli_Guild::SL_DelGuild()
{
    return SendEmpty<PG_Guild_CtoL_DelGuild>();
}

bool NetCli_Guild::SL_GuildInfoRequest(std::int32_t guildId)
{
    return SendValue<PG_Guild_CtoL_GuildInfoRequest>(guildId);
}

bool NetCli_Guild::SL_GuildMemberListRequest(std::int32_t guildId)
{
    return SendValue<PG_Guild_CtoL_GuildMemberListRequest>(guildId);
}

bool NetCli_Guild::SL_GuildMemberInfoRequest(std::int32_t memberDBID)
{
    return SendValue<PG_Guild_CtoL_GuildMemberInfoRequest>(memberDBID);
}

bool NetCli_Guild::SL_ModifyGuildInfo(const GuildRecord& guild)
{
    auto packet = NewPacket<PG_Guild_CtoL_ModifyGuildInfo>();
    packet.Guild = guild;
    return SendPacket(packet, PacketTarget::Zone);
}

bool NetCli_Guild::SL_ModifyGuildMember(const GuildMemberRecord& member)
{
    auto packet = NewPacket<PG_Guild_CtoL_ModifyGuildMember>();
    packet.Member = member;
    return SendPacket(packet, PacketTarget::Zone);
}

bool NetCli_Guild::SL_BoardPost(const char* title, const char* text)
{
    auto packet = NewPacket<PG_Guild_CtoL_BoardPost>();
    CopyNameField128(packet.Post.Title, title);
    CopyTextField(packet.Post.Message, text);
    return SendPacket(packet, PacketTarget::Zone);
}

bool NetCli_Guild::SL_BoardListRequest(std::int32_t page)
{
    return SendValue<PG_Guild_CtoL_BoardListRequest>(page);
}

bool NetCli_Guild::SL_BoardMessageRequest(std::int32_t postId)
{
    return SendValue<PG_Guild_CtoL_BoardMessageRequest>(postId);
}

bool NetCli_Guild::SL_BoardModifyMessage(std::int32_t postId, const char* text)
{
    auto packet = NewPacket<PG_Guild_CtoL_BoardModifyMessage>();
    packet.PostID = postId;
    CopyTextField(packet.Message, text);
    return SendPacket(packet, PacketTarget::Zone);
}

bool NetCli_Guild::SL_BoardModifyType(std::int32_t postId, std::int32_t typeFlags)
{
    auto packet = NewPacket<PG_Guild_CtoL_BoardModifyType>();
    packet.PostID = postId;
    packet.TypeFlags = typeFlags;
    return SendPacket(packet, PacketTarget::Zone);
}

bool NetCli_Guild::SL_CloseCreateGuild()
{
    return SendEmpty<PG_Guild_CtoL_CloseCreateGuild>();
}

bool NetCli_Guild::SL_ContributionItem(std::int32_t slot, const ItemFieldStruct& item, bool flag)
{
    auto packet = NewPacket<PG_Guild_CtoL_ContributionItem>();
    packet.Slot = slot;
    packet.Item = item;
    packet.Flag = flag ? 1 : 0;
    return SendPacket(packet, PacketTarget::Zone);
}

bool NetCli_Guild::SL_ContributionOK(std::int32_t value1, std::int32_t value2)
{
    auto packet = NewPacket<PG_Guild_CtoL_ContributionOK>();
    packet.Value1 = value1;
    packet.Value2 = value2;
    return SendPacket(packet, PacketTarget::Zone);
}

bool NetCli_Guild::SL_CloseContribution()
{
    return SendEmpty<PG_Guild_CtoL_CloseContribution>();
}

bool NetCli_Guild::SL_SetGuildFlagInfo(const std::int32_t (&flags)[6])
{
    auto packet = NewPacket<PG_Guild_CtoL_SetGuildFlagInfo>();
    std::memcpy(packet.Flags, flags, sizeof(packet.Flags));
    return SendPacket(packet, PacketTarget::Zone);
}

bool NetCli_Guild::SL_GuildNameChange(const char* name)
{
    return SendName<PG_Guild_CtoL_GuildNameChange>(name);
}

bool NetCli_Guild::SL_GuildUpgrade(std::int32_t level)
{
    return SendValue<PG_Guild_CtoL_GuildUpgrade>(level);
}

bool NetCli_Guild::SL_GuildResourceLogRequest(std::int32_t day)
{
    return SendValue<PG_Guild_CtoL_GuildResourceLogRequest>(day);
}

bool NetCli_Guild::SL_GuildWarReportRequest()
{
    return SendEmpty<PG_Guild_CtoL_GuildWarReportRequest>();
}

// ---- queries ----

void NetCli_Guild::GuildBoardRequest(std::int32_t guildId)
{
    GuildModule().boardRequest = true;
    if (CGuildFrame* frame = Frame())
        frame->RequestGuildForBoard(guildId);
    GuildDebug("GuildBoardRequest Guild=%d", guildId);
}

bool NetCli_Guild::GetBoardRequestFlag()
{
    return GuildModule().boardRequest;
}

std::int32_t NetCli_Guild::GetMemberListGuildID()
{
    return GuildModule().memberListGuildID;
}

const char* NetCli_GuildChild::GetGuildName(std::int32_t guildId)
{
    const CGuildFrame* frame = Frame();
    return frame ? frame->GetGuildName(guildId) : nullptr;
}

// ---- handlers ----

void NetCli_GuildChild::R_GuildListInfo(std::int32_t guildId, std::string_view name, const std::int32_t (&flags)[6],
                                        std::uint8_t formalFlags)
{
    // The table keeps the whole flag byte, of which the rename bit is one.
    if (CGuildFrame* frame = Frame())
        frame->SetGuildListEntry(guildId, name, flags, formalFlags);
    GuildDebug("R_GuildListInfo GuildID=%d Name=%s Formal=%d", guildId, name, formalFlags);
}

void NetCli_GuildChild::R_GuildDeleted(std::int32_t guildId)
{
    CGuildFrame* frame = Frame();
    if (frame && frame->GetGuildName(guildId))
        frame->RemoveGuild(guildId);
    GuildDebug("R_GuildDeleted GuildID=%d", guildId);
}

void NetCli_GuildChild::R_GuildMemberJoin(const GuildMemberRecord& member)
{
    if (CGuildFrame* frame = Frame())
        frame->AddMember(member);
    GuildDebug("R_GuildMemberJoin DBID=%d Name=%s", member.MemberDBID, FieldText(member.MemberName));
}

void NetCli_GuildChild::R_GuildMemberLeave(std::int32_t memberDBID)
{
    if (CGuildFrame* frame = Frame())
        frame->RemoveMember(memberDBID);
    GuildDebug("R_GuildMemberLeave DBID=%d", memberDBID);
}

void NetCli_GuildChild::RD_GuildPlayerOnline(std::int32_t memberDBID, bool online)
{
    if (CGuildFrame* frame = Frame())
        frame->SetMemberOnline(memberDBID, online);
    GuildDebug("RD_GuildPlayerOnline PlayerDBID=%d IsOnline=%d", memberDBID, online ? 1 : 0);
}

void NetCli_GuildChild::R_CreateNewGuildResult(std::string_view name, std::int32_t result, std::int32_t guildId)
{
    if (CGuildFrame* frame = Frame())
        frame->OnCreateGuildResult(name, result, guildId);
    GuildDebug("R_CreateNewGuildResult Name=%s Result=%d GuildID=%d", name, result, guildId);
}

void NetCli_GuildChild::R_NewGuildInvite(std::int32_t guildId, std::string_view inviterName, std::int32_t inviterDBID)
{
    if (CGuildFrame* frame = Frame())
        frame->OnPetitionInvite(guildId, inviterName, inviterDBID);
    GuildDebug("R_NewGuildInvite GuildID=%d Inviter=%s", guildId, inviterName);
}

void NetCli_GuildChild::R_NewGuildInviteResult(std::string_view name, std::int32_t result)
{
    static constexpr const char* kKeys[] = {"GUILD_MSG_ADDMEMBER", "GUILD_MSG_MEMBERFULLORFAIL", "GUILD_MSG_NOTFIND",
                                            "GUILD_MSG_PLAYERHAVEGUILD", "GUILD_MSG_PLAYER_SAYNO"};
    const char* key = result >= 0 && result < 5 ? kKeys[result] : "GUILD_MSG_MEMBERFULLORFAIL";
    GuildSystemLine(FormatText(GuildText(key), name));
    GuildDebug("R_NewGuildInviteResult Name=%s Result=%d", name, result);
}

void NetCli_GuildChild::R_NewGuildMemberJoin(std::int32_t guildId, std::string_view name)
{
    if (CGuildFrame* frame = Frame())
        frame->OnPetitionMemberJoin(guildId, name);
    GuildDebug("R_NewGuildMemberJoin GuildID=%d Name=%s", guildId, name);
}

void NetCli_GuildChild::R_NewGuildLeaveResult(std::string_view name, bool success)
{
    if (CGuildFrame* frame = Frame())
        frame->OnPetitionLeaveResult(name, success);
    GuildDebug("R_NewGuildLeaveResult Name=%s Success=%d", name, success ? 1 : 0);
}

void NetCli_GuildChild::R_DelNewGuildResult(bool success)
{
    if (success)
        GetPlayerRole().Base().GuildID = 0;
    GuildDebug("R_DelNewGuildResult Success=%d", success ? 1 : 0);
}

void NetCli_GuildChild::R_GuildInvite(std::int32_t guildId, std::string_view inviterName, std::int32_t inviterDBID)
{
    if (CGuildFrame* frame = Frame())
        frame->OnGuildInvite(guildId, inviterName, inviterDBID);
    GuildDebug("R_GuildInvite GuildID=%d Inviter=%s", guildId, inviterName);
}

void NetCli_GuildChild::R_GuildInviteResult(std::string_view name, std::int32_t result)
{
    if (CGuildFrame* frame = Frame())
        frame->OnGuildInviteResult(name, result);
    GuildDebug("R_GuildInviteResult Name=%s Result=%d", name, result);
}

void NetCli_GuildChild::R_GuildJoin(std::int32_t guildId, std::string_view name)
{
    if (CGuildFrame* frame = Frame())
        frame->OnGuildMemberJoin(guildId, name);
    GuildDebug("R_GuildJoin GuildID=%d Name=%s", guildId, name);
}

void NetCli_GuildChild::R_GuildLeaveResult(std::string_view name, bool success)
{
    if (CGuildFrame* frame = Frame())
        frame->OnGuildLeaveResult(name, success);
    GuildDebug("R_GuildLeaveResult Name=%s Success=%d", name, success ? 1 : 0);
}

void NetCli_GuildChild::R_DelGuildResult(bool success)
{
    GuildDebug("R_DelGuildResult Success=%d", success ? 1 : 0);
}

void NetCli_GuildChild::R_GuildInfo(const GuildRecord& guild, std::int32_t value)
{
    GuildModuleState& state = GuildModule();
    if (CGuildFrame* frame = Frame())
        frame->SetGuildInfo(guild, value, state.boardRequest);
    state.boardRequest = false;
    GuildDebug("R_GuildInfo Name=%s GuildID=%d", FieldText(guild.GuildName), guild.GuildID);
}

void NetCli_GuildChild::R_GuildMemberList(const std::vector<GuildMemberListEntry>& members)
{
    if (CGuildFrame* frame = Frame())
        frame->SetMemberList(members, GuildModule().memberListGuildID);
    GuildDebug("R_GuildMemberList GuildID=%d Count=%d", GuildModule().memberListGuildID,
               static_cast<std::int32_t>(members.size()));
}

void NetCli_GuildChild::R_GuildMemberInfo(const GuildMemberRecord& member)
{
    if (CGuildFrame* frame = Frame())
        frame->SetMemberInfo(member);
    GuildDebug("R_GuildMemberInfo DBID=%d Name=%s", member.MemberDBID, FieldText(member.MemberName));
}

void NetCli_GuildChild::R_GuildReady(std::int32_t guildId)
{
    if (CGuildFrame* frame = Frame())
        frame->OnGuildReady(guildId);
    GuildDebug("R_GuildReady GuildID=%d", guildId);
}

void NetCli_GuildChild::R_GuildInfoChanged(ByteView data)
{
    if (CGuildFrame* frame = Frame())
        frame->OnGuildInfoChanged(data);
    GuildDebugLine("R_GuildInfoChanged");
}

void NetCli_GuildChild::R_NewGuildResult(bool success)
{
    if (CGuildFrame* frame = Frame())
        frame->OnPetitionResult(success);
    GuildDebug("R_NewGuildResult %s", success ? "ture" : "false");
}

void NetCli_GuildChild::R_BoardPostResult(bool success)
{
    if (CGuildFrame* frame = Frame())
        frame->OnPostResult(success);
    GuildDebug("R_BoardPostResult Success=%d", success ? 1 : 0);
}

void NetCli_GuildChild::R_BoardListCount(std::int32_t total, std::int32_t count, std::int32_t page)
{
    if (CGuildFrame* frame = Frame())
        frame->SetBoardListInfo(total, count, page);
    GuildDebug("BoardList MaxCount=%d Count=%d PageID=%d", total, count, page);
}

void NetCli_GuildChild::R_BoardListData(const PG_Guild_LtoC_BoardListData& entry)
{
    if (CGuildFrame* frame = Frame())
        frame->SetBoardListEntry(entry.PostID, entry.Index, FieldText(entry.PlayerName), entry.Time,
                                 FieldText(entry.Title), entry.TypeFlags);
    GuildDebug("BoardData Index=%d Title=%s", entry.Index, FieldText(entry.Title));
}

void NetCli_GuildChild::R_BoardMessage(const GuildBoardPost& post)
{
    if (CGuildFrame* frame = Frame())
        frame->ShowBoardMessage(post);
    GuildDebug("BoardMessage Title=%s", FieldText(post.Title));
}

void NetCli_GuildChild::R_BoardModifyMessageResult(bool success)
{
    GuildDebug("R_BoardModifyMessageResult Success=%d", success ? 1 : 0);
}

void NetCli_GuildChild::R_BoardModifyTypeResult(bool success)
{
    GuildDebug("R_BoardModifyTypeResult Success=%d", success ? 1 : 0);
}

void NetCli_GuildChild::R_OpenCreateGuild(std::int32_t npcId)
{
    if (CGuildFrame* frame = Frame())
        frame->OpenCreateGuild(npcId);
    GuildDebug("R_OpenCreateGuild NPC=%d", npcId);
}

void NetCli_GuildChild::R_CloseCreateGuild()
{
    if (CGuildFrame* frame = Frame())
        frame->CloseCreateGuild();
    GuildDebugLine("R_CloseCreateGuild");
}

void NetCli_GuildChild::R_OpenContribution(std::int32_t npcId)
{
    if (CGuildFrame* frame = Frame())
        frame->OpenContribution(npcId);
    GuildDebug("R_OpenContribution NPC=%d", npcId);
}

void NetCli_GuildChild::R_ContributionItemResult(bool success)
{
    if (CGuildFrame* frame = Frame())
        frame->OnContributionResult(success);
    GuildDebug("R_ContributionItemResult Success=%d", success ? 1 : 0);
}

void NetCli_GuildChild::R_CloseContribution()
{
    if (CGuildFrame* frame = Frame())
        frame->CloseContribution();
    GuildDebugLine("R_CloseContribution");
}

void NetCli_GuildChild::R_GuildLeaderChange(std::int32_t memberA, std::int32_t memberB)
{
    if (CGuildFrame* frame = Frame())
        frame->OnLeaderChange(memberA, memberB);
    GuildDebug("R_GuildLeaderChange A=%d B=%d", memberA, memberB);
}

void NetCli_GuildChild::R_GuildMemberRankChange(std::int32_t memberDBID, std::int32_t rank)
{
    if (CGuildFrame* frame = Frame())
        frame->OnMemberRankChange(memberDBID, rank);
    GuildDebug("R_GuildMemberRankChange DBID=%d Rank=%d", memberDBID, rank);
}

void NetCli_GuildChild::R_SetSpriteGuild(std::int32_t GItemID, std::int32_t guildId)
{
    CRoleSprite* sprite = g_pSkalDev ? g_pSkalDev->FindSpriteByGItemID(GItemID) : nullptr;
    if (sprite && g_pGameMain)
        g_pGameMain->SetSpriteGuild(sprite, guildId);
    GuildDebug("R_SetSpriteGuild GItemID=%d GuildID=%d", GItemID, guildId);
}

void NetCli_GuildChild::R_SetGuildFlagResult(std::int32_t result)
{
    static constexpr const char* kKeys[] = {"SYS_SETGUILDFLAG_OK", "SYS_SETGUILDFLAG_GUILDERROR",
                                            "SYS_SETGUILDFLAG_LEADERERROR", "SYS_SETGUILDFLAG_SCOREERROR"};
    if (result >= 0 && result < 4 && g_pGameMain)
        g_pGameMain->SendSystemMessage(GuildText(kKeys[result]).c_str());
    GuildDebug("R_SetGuildFlagResult Result=%d", result);
}

void NetCli_GuildChild::R_GuildNameChangeResult(std::int32_t result)
{
    if (CGuildFrame* frame = Frame())
        frame->OnGuildNameChangeResult(result);
    GuildDebug("R_GuildNameChangeResult Result=%d", result);
}

void NetCli_GuildChild::R_GuildNameChanged(std::int32_t guildId, std::string_view name)
{
    if (CGuildFrame* frame = Frame())
        frame->SetGuildName(guildId, name);
    if (g_pGameMain)
        g_pGameMain->RefreshGuildNames(guildId);
    GuildDebug("R_GuildNameChanged GuildID=%d Name=%s", guildId, name);
}

void NetCli_GuildChild::R_GuildResourceUpdate(std::int32_t value, std::uint8_t flag)
{
    if (CGuildFrame* frame = Frame())
        frame->OnResourceUpdate();
    GuildDebug("R_GuildResourceUpdate Value=%d Flag=%d", value, flag);
}

void NetCli_GuildChild::R_GuildResourceLog(std::span<const GuildResourceLogEntry> entries)
{
    if (CGuildFrame* frame = Frame())
        frame->SetResourceLog(entries);
    GuildDebug("R_GuildResourceLog Count=%d", static_cast<std::int32_t>(entries.size()));
}

void NetCli_GuildChild::R_GuildUpgrade(std::int32_t value, std::int32_t level)
{
    if (CGuildFrame* frame = Frame())
        frame->OnGuildUpgrade(true, level);
    GuildDebug("R_GuildUpgrade Value=%d Level=%d", value, level);
}

void NetCli_GuildChild::R_GuildBaseInfoUpdate()
{
    if (CGuildFrame* frame = Frame())
        frame->OnGuildBaseInfoUpdate();
    GuildDebugLine("R_GuildBaseInfoUpdate");
}

void NetCli_GuildChild::R_BoardMessageUpdate(std::uint8_t flags)
{
    if (CGuildFrame* frame = Frame())
        frame->OnBoardMessageUpdate(flags);
    GuildDebug("R_BoardMessageUpdate Flags=%d", flags);
}
