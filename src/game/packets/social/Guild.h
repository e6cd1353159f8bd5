#pragma once

#include "game/packets/PacketModule.h"
#include "game/packets/social/GuildPackets.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

/// The guild's traffic with the zone server: founding (a petition guild that gathers signatures until it becomes a
/// formal guild), invitations, joining and leaving, the guild list and records, the member list and records, leader
/// and rank changes, the board, contributions, resources, upgrades, the flag, the name change, and the guild wars and
/// fights. Nearly every answer goes on to the guild window, which keeps the guild data; the module keeps the member
/// list being gathered, the board-request flag, the declared wars and the fight auction. Main thread only.
class NetCli_Guild : public CNetGlobal {
public:
    /// Auction states of a guild fight.
    static constexpr std::int32_t kAuctionNone = 0;
    static constexpr std::int32_t kAuctionOver = 1;
    static constexpr std::int32_t kAuctionLeading = 2;
    static constexpr std::int32_t kAuctionOutbid = 3;
    /// A declaration confirmed to the player's own guild takes effect this long after confirmation.
    static constexpr std::int32_t kDeclarePrepareSeconds = 300;

    static bool _Init();
    static bool _Release();
    virtual ~NetCli_Guild() = default;

    // Senders, to the zone server; the result is the send's.
    static bool SL_CreateNewGuild(const char* name);
    static bool SL_NewGuildInvite(const char* playerName);
    static bool SL_NewGuildInviteResult(std::int32_t guildId, std::int32_t inviterDBID, bool accept);
    static bool SL_NewGuildLeave(const char* memberName);
    static bool SL_DelNewGuild();
    static bool SL_GuildInvite(const char* playerName);
    static bool SL_GuildInviteResult(std::int32_t guildId, std::int32_t inviterDBID, bool accept);
    static bool SL_GuildLeave(const char* memberName);
    static bool SL_DelGuild();
    static bool SL_GuildInfoRequest(std::int32_t guildId);
    static bool SL_GuildMemberListRequest(std::int32_t guildId);
    static bool SL_GuildMemberInfoRequest(std::int32_t memberDBID);
    static bool SL_ModifyGuildInfo(const GuildRecord& guild);
    static bool SL_ModifyGuildMember(const GuildMemberRecord& member);
    /// The title and at most 511 bytes of the text; "null" for none.
    static bool SL_BoardPost(const char* title, const char* text);
    static bool SL_BoardListRequest(std::int32_t page);
    static bool SL_BoardMessageRequest(std::int32_t postId);
    static bool SL_BoardModifyMessage(std::int32_t postId, const char* text);
    static bool SL_BoardModifyType(std::int32_t postId, std::int32_t typeFlags);
    static bool SL_CloseCreateGuild();
    static bool SL_ContributionItem(std::int32_t slot, const ItemFieldStruct& item, bool flag);
    static bool SL_ContributionOK(std::int32_t value1, std::int32_t value2);
    static bool SL_CloseContribution();
    static bool SL_SetGuildFlagInfo(const std::int32_t (&flags)[6]);
    static bool SL_GuildNameChange(const char* name);
    static bool SL_GuildUpgrade(std::int32_t level);
    static bool SL_GuildResourceLogRequest(std::int32_t day);
    static bool SL_GuildWarReportRequest();
    // Wars and fights.
    static bool SL_DeclareWar(std::int32_t warLevel, std::int32_t targetGuildId);
    static bool SL_GuildFightAuctionBid(std::int32_t bid, std::int32_t crystalId);
    static bool SL_GuildFightAuctionClose();
    /// To the server of the net id; the fourth argument is not sent. False for a server the connection does not know.
    static bool SL_GuildFightInvite(std::int32_t netId, std::int32_t value1, std::int32_t value2, std::int32_t unused,
                                    std::int32_t value3);
    static bool SL_GuildFightInviteResult(std::int32_t netId, std::int32_t value1, std::int32_t value2,
                                          std::int32_t guildId, std::int32_t roleValue, bool accept);

    /// Asks the guild window for the guild's record for the board, which is then passed on with the board flag.
    static void GuildBoardRequest(std::int32_t guildId);
    static bool GetBoardRequestFlag();
    /// The guild of the member list gathered last.
    static std::int32_t GetMemberListGuildID();

    /// The declared wars, in order of arrival; emptied at logout and on return to the character selection.
    static const std::vector<GuildWarDeclaration>& GetGuildWarList();
    static void ClearGuildWarList();
    /// True when the two guilds (any order, low 24 bits) are at war in the list.
    static bool IsAtWar(std::int32_t guildA, std::int32_t guildB);

    // The guild fight auction.
    static std::int32_t GetAuctionState();
    /// The context that the auction's open dialog answers with.
    static std::int32_t GetAuctionDialogContext();
    /// The auction dialog's answer; one of an older dialog than the open one does nothing.
    static void OnAuctionDialogChoice(std::int32_t choice, std::int32_t context);

    // Handlers, in slot order.
    virtual void R_GuildListInfo(std::int32_t guildId, std::string_view name, const std::int32_t (&flags)[6],
                                 std::uint8_t formalFlags) = 0;
    virtual void R_GuildDeleted(std::int32_t guildId) = 0;
    virtual void R_GuildMemberJoin(const GuildMemberRecord& member) = 0;
    virtual void R_GuildMemberLeave(std::int32_t memberDBID) = 0;
    virtual void RD_GuildPlayerOnline(std::int32_t memberDBID, bool online) = 0;
    virtual void R_CreateNewGuildResult(std::string_view name, std::int32_t result, std::int32_t guildId) = 0;
    virtual void R_NewGuildInvite(std::int32_t guildId, std::string_view inviterName, std::int32_t inviterDBID) = 0;
    virtual void R_NewGuildInviteResult(std::string_view name, std::int32_t result) = 0;
    virtual void R_NewGuildMemberJoin(std::int32_t guildId, std::string_view name) = 0;
    virtual void R_NewGuildLeaveResult(std::string_view name, bool success) = 0;
    virtual void R_DelNewGuildResult(bool success) = 0;
    virtual void R_GuildInvite(std::int32_t guildId, std::string_view inviterName, std::int32_t inviterDBID) = 0;
    virtual void R_GuildInviteResult(std::string_view name, std::int32_t result) = 0;
    virtual void R_GuildJoin(std::int32_t guildId, std::string_view name) = 0;
    virtual void R_GuildLeaveResult(std::string_view name, bool success) = 0;
    virtual void R_DelGuildResult(bool success) = 0;
    virtual void R_GuildInfo(const GuildRecord& guild, std::int32_t value) = 0;
    virtual void R_GuildMemberList(const std::vector<GuildMemberListEntry>& members) = 0;
    virtual void R_GuildMemberInfo(const GuildMemberRecord& member) = 0;
    virtual void R_GuildReady(std::int32_t guildId) = 0;
    virtual void R_GuildInfoChanged(ByteView data) = 0;
    virtual void R_NewGuildResult(bool success) = 0;
    virtual void R_Reserved1484() = 0;
    virtual void R_BoardPostResult(bool success) = 0;
    virtual void R_BoardListCount(std::int32_t total, std::int32_t count, std::int32_t page) = 0;
    virtual void R_BoardListData(const PG_Guild_LtoC_BoardListData& entry) = 0;
    virtual void R_BoardMessage(const GuildBoardPost& post) = 0;
    virtual void R_BoardModifyMessageResult(bool success) = 0;
    virtual void R_BoardModifyTypeResult(bool success) = 0;
    virtual void R_OpenCreateGuild(std::int32_t npcId) = 0;
    virtual void R_CloseCreateGuild() = 0;
    virtual void R_OpenContribution(std::int32_t npcId) = 0;
    virtual void R_ContributionItemResult(bool success) = 0;
    virtual void R_CloseContribution() = 0;
    virtual void R_Idle34() = 0;
    virtual void R_Idle35() = 0;
    virtual void R_Reserved1492() = 0;
    virtual void R_Reserved1493() = 0;
    virtual void R_GuildFightAuctionBid(const PG_Guild_LtoC_GuildFightAuctionBid& bid) = 0;
    virtual void R_GuildFightAuctionEnd(std::int32_t crystalId, std::int32_t firstGuild, std::int32_t secondGuild) = 0;
    virtual void R_GuildFightBeginNotify(std::int32_t value, std::int32_t seconds) = 0;
    virtual void R_GuildFightLeaderInviteNotify() = 0;
    virtual void R_GuildLeaderChange(std::int32_t memberA, std::int32_t memberB) = 0;
    virtual void R_GuildMemberRankChange(std::int32_t memberDBID, std::int32_t rank) = 0;
    virtual void R_GuildFightInviteNotify(std::int32_t serverNetId, std::int32_t value1, std::int32_t value2) = 0;
    virtual void R_SetSpriteGuild(std::int32_t GItemID, std::int32_t guildId) = 0;
    virtual void R_DeclareWarResult(std::int32_t warLevel, std::int32_t targetGuild, std::int32_t result) = 0;
    virtual void R_GuildWarDeclare(bool declared, std::int32_t guildA, std::int32_t guildB, std::int32_t seconds,
                                   std::int32_t value) = 0;
    virtual void R_GuildWarDeclareInfo(std::int32_t guildA, std::int32_t guildB, std::int32_t seconds,
                                       std::int32_t value) = 0;
    virtual void R_GuildWarResult(const PG_Guild_LtoC_GuildWarResult& result) = 0;
    virtual void R_SetGuildFlagResult(std::int32_t result) = 0;
    virtual void R_GuildWarDeclareReady(std::int32_t guildId, std::int32_t seconds) = 0;
    virtual void R_GuildNameChangeResult(std::int32_t result) = 0;
    virtual void R_GuildNameChanged(std::int32_t guildId, std::string_view name) = 0;
    virtual void R_GuildResourceUpdate(std::int32_t value, std::uint8_t flag) = 0;
    virtual void R_GuildResourceLog(std::span<const GuildResourceLogEntry> entries) = 0;
    virtual void R_GuildUpgrade(std::int32_t value, std::int32_t level) = 0;
    virtual void R_GuildBaseInfoUpdate() = 0;
    virtual void R_BoardMessageUpdate(std::uint8_t flags) = 0;
    virtual void R_GuildWarReport(std::span<const GuildWarReportEntry> entries) = 0;
};

class NetCli_GuildChild : public NetCli_Guild, public PacketModuleChild<NetCli_GuildChild> {
public:
    static bool Init();
    /// The guild's name from the guild window's table, or null.
    static const char* GetGuildName(std::int32_t guildId);

    void R_GuildListInfo(std::int32_t guildId, std::string_view name, const std::int32_t (&flags)[6],
                         std::uint8_t formalFlags) override;
    void R_GuildDeleted(std::int32_t guildId) override;
    void R_GuildMemberJoin(const GuildMemberRecord& member) override;
    void R_GuildMemberLeave(std::int32_t memberDBID) override;
    void RD_GuildPlayerOnline(std::int32_t memberDBID, bool online) override;
    void R_CreateNewGuildResult(std::string_view name, std::int32_t result, std::int32_t guildId) override;
    void R_NewGuildInvite(std::int32_t guildId, std::string_view inviterName, std::int32_t inviterDBID) override;
    void R_NewGuildInviteResult(std::string_view name, std::int32_t result) override;
    void R_NewGuildMemberJoin(std::int32_t guildId, std::string_view name) override;
    void R_NewGuildLeaveResult(std::string_view name, bool success) override;
    void R_DelNewGuildResult(bool success) override;
    void R_GuildInvite(std::int32_t guildId, std::string_view inviterName, std::int32_t inviterDBID) override;
    void R_GuildInviteResult(std::string_view name, std::int32_t result) override;
    void R_GuildJoin(std::int32_t guildId, std::string_view name) override;
    void R_GuildLeaveResult(std::string_view name, bool success) override;
    void R_DelGuildResult(bool success) override;
    void R_GuildInfo(const GuildRecord& guild, std::int32_t value) override;
    void R_GuildMemberList(const std::vector<GuildMemberListEntry>& members) override;
    void R_GuildMemberInfo(const GuildMemberRecord& member) override;
    void R_GuildReady(std::int32_t guildId) override;
    void R_GuildInfoChanged(ByteView data) override;
    void R_NewGuildResult(bool success) override;
    void R_Reserved1484() override {}
    void R_BoardPostResult(bool success) override;
    void R_BoardListCount(std::int32_t total, std::int32_t count, std::int32_t page) override;
    void R_BoardListData(const PG_Guild_LtoC_BoardListData& entry) override;
    void R_BoardMessage(const GuildBoardPost& post) override;
    void R_BoardModifyMessageResult(bool success) override;
    void R_BoardModifyTypeResult(bool success) override;
    void R_OpenCreateGuild(std::int32_t npcId) override;
    void R_CloseCreateGuild() override;
    void R_OpenContribution(std::int32_t npcId) override;
    void R_ContributionItemResult(bool success) override;
    void R_CloseContribution() override;
    void R_Idle34() override {}
    void R_Idle35() override {}
    void R_Reserved1492() override {}
    void R_Reserved1493() override {}
    void R_GuildFightAuctionBid(const PG_Guild_LtoC_GuildFightAuctionBid& bid) override;
    void R_GuildFightAuctionEnd(std::int32_t crystalId, std::int32_t firstGuild, std::int32_t secondGuild) override;
    void R_GuildFightBeginNotify(std::int32_t value, std::int32_t seconds) override;
    void R_GuildFightLeaderInviteNotify() override;
    void R_GuildLeaderChange(std::int32_t memberA, std::int32_t memberB) override;
    void R_GuildMemberRankChange(std::int32_t memberDBID, std::int32_t rank) override;
    void R_GuildFightInviteNotify(std::int32_t serverNetId, std::int32_t value1, std::int32_t value2) override;
    void R_SetSpriteGuild(std::int32_t GItemID, std::int32_t guildId) override;
    void R_DeclareWarResult(std::int32_t warLevel, std::int32_t targetGuild, std::int32_t result) override;
    void R_GuildWarDeclare(bool declared, std::int32_t guildA, std::int32_t guildB, std::int32_t seconds,
                           std::int32_t value) override;
    void R_GuildWarDeclareInfo(std::int32_t guildA, std::int32_t guildB, std::int32_t seconds,
                               std::int32_t value) override;
    void R_GuildWarResult(const PG_Guild_LtoC_GuildWarResult& result) override;
    void R_SetGuildFlagResult(std::int32_t result) override;
    void R_GuildWarDeclareReady(std::int32_t guildId, std::int32_t seconds) override;
    void R_GuildNameChangeResult(std::int32_t result) override;
    void R_GuildNameChanged(std::int32_t guildId, std::string_view name) override;
    void R_GuildResourceUpdate(std::int32_t value, std::uint8_t flag) override;
    void R_GuildResourceLog(std::span<const GuildResourceLogEntry> entries) override;
    void R_GuildUpgrade(std::int32_t value, std::int32_t level) override;
    void R_GuildBaseInfoUpdate() override;
    void R_BoardMessageUpdate(std::uint8_t flags) override;
    void R_GuildWarReport(std::span<const GuildWarReportEntry> entries) override;
};
