#pragma once

#include "game/interface/InterfaceBase.h"
#include "game/packets/social/GuildPackets.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// A guild as the guild list names it.
struct GuildListInfo {
    /// Bit of the flag byte of a formal guild; a petition guild that still gathers signatures lacks it.
    static constexpr std::uint8_t kFormal = 0x01;
    std::string name;
    std::int32_t flags[6] = {}; ///< the guild flag's values
    std::uint8_t flagByte = 0;  ///< the list's flag byte; bit 4 asks the leader for a new name
};

/// A guild record and when it arrived.
struct KeptGuildRecord {
    GuildRecord record{};
    std::int32_t value = 0;
    std::uint32_t fetchedMs = 0;
};

/// A member of the player's guild as the window shows it: the list's entry, its rank inside 0..9, and whether the
/// member is on line.
struct GuildMember {
    GuildMemberListEntry entry{};
    bool online = false;
};

/// An invitation into a guild or a petition guild that waits for the player's answer.
struct GuildInvitation {
    std::int32_t guildId = 0;
    std::string inviterName;
    std::int32_t inviterDBID = 0;
};

/// A line of a board page.
struct GuildBoardListEntry {
    std::int32_t postId = 0;
    std::int32_t index = 0;
    std::string posterName;
    std::int32_t time = 0;
    std::string title;
    std::int32_t typeFlags = 0;
};

/// The guild window's game side: the guild table, the kept guild records, the player guild's members, invitations,
/// the board, the resource log, the war counters and the creation and contribution windows, with the events and Lua
/// functions through which the interface draws them. It draws nothing itself. Main thread only.
class CGuildFrame : public CInterfaceBase {
public:
    /// A kept record is shown again for the board this long.
    static constexpr std::uint32_t kRecordKeepMs = 300000;
    /// After a post, page 0 is asked for again when it is older than this.
    static constexpr std::uint32_t kBoardRefreshMs = 120000;
    /// A day's resource log is asked for at most this often.
    static constexpr std::uint32_t kResourceLogIntervalMs = 5000;
    /// A leadership offer waits this long for its answer.
    static constexpr std::uint32_t kLeaderOfferMs = 60000;
    static constexpr int kBoardPages = 6;
    static constexpr int kLogDays = 7;
    /// The bit of a post's type flags that keeps it at the top of the board.
    static constexpr std::int32_t kPostPinned = 1;

    explicit CGuildFrame(InterfaceManager* manager);
    ~CGuildFrame() override;

    /// Null while there is none.
    static CGuildFrame* GetInstance();

    void RegisterFunctions() override;

    // Queries.
    /// Null when the guild is not in the table.
    const char* GetGuildName(std::int32_t guildId) const;
    const GuildListInfo* GetGuildInfo(std::int32_t guildId) const;
    const KeptGuildRecord* GetGuildRecord(std::int32_t guildId) const;
    /// The guild of a name in the table, 0 for none.
    std::int32_t FindGuildByName(std::string_view name) const;
    std::int32_t GetPlayerGuildID() const;
    /// The player holds rank 0 of the member list.
    bool IsPlayerLeader() const;
    std::int32_t GetGuildLevel() const { return m_guildLevel; }
    int GetMemberCount() const { return static_cast<int>(Members().size()); }
    /// None outside 0..count - 1.
    std::optional<GuildMember> GetMember(int index) const;
    std::optional<GuildMember> FindMember(std::int32_t DBID) const;
    /// The member's record once it arrived, or null.
    const GuildMemberRecord* GetMemberRecord(std::int32_t DBID) const;
    const std::optional<GuildInvitation>& GetGuildInvite() const { return m_guildInvite; }
    const std::optional<GuildInvitation>& GetPetitionInvite() const { return m_petitionInvite; }
    std::int32_t GetWins() const { return m_wins; }
    std::int32_t GetDraws() const { return m_draws; }
    std::int32_t GetLosses() const { return m_losses; }
    /// -1 for a page never asked for since the cache was emptied.
    std::int64_t GetBoardPageTime(int page) const;
    const std::vector<GuildBoardListEntry>& GetBoardList() const { return m_boardList; }
    std::int32_t GetBoardTotal() const { return m_boardTotal; }
    std::int32_t GetBoardPage() const { return m_boardPage; }
    const std::optional<GuildBoardPost>& GetShownPost() const { return m_shownPost; }
    const std::vector<GuildResourceLogEntry>& GetResourceLog(int day) const;
    std::int32_t GetResourceLogDay() const { return m_logDay; }
    std::int32_t GetCreateGuildNpc() const { return m_createNpc; }
    std::int32_t GetContributionNpc() const { return m_contributionNpc; }

    // The guild table, records and members.
    void SetGuildListEntry(std::int32_t guildId, std::string_view name, const std::int32_t (&flags)[6],
                           std::uint8_t flagByte);
    void RemoveGuild(std::int32_t guildId);
    void SetGuildName(std::int32_t guildId, std::string_view name);
    /// Rank names left empty are filled from "SYS_GUILD_RANK_LIST"; with the board flag the record goes to the board.
    void SetGuildInfo(const GuildRecord& guild, std::int32_t value, bool forBoard);
    void RequestGuildForBoard(std::int32_t guildId);
    void AddMember(const GuildMemberRecord& member);
    void SetMemberInfo(const GuildMemberRecord& member);
    void RemoveMember(std::int32_t DBID);
    void SetMemberOnline(std::int32_t DBID, bool online);
    /// The guild module's gathered list becomes the roster. The window reads it in place: the module calls
    /// ReleaseMemberList before it changes the list.
    void SetMemberList(const std::vector<GuildMemberListEntry>& gathered, std::int32_t guildId);
    /// The module is about to change its gathered list. When the roster is read from it, the roster becomes the
    /// window's own: taken over when the module starts a new list (`moduleKeepsIt` false, the module's list then
    /// holds what the window no longer needs), copied when the module keeps it.
    void ReleaseMemberList(std::vector<GuildMemberListEntry>& gathered, bool moduleKeepsIt);
    void OnGuildInfoChanged(ByteView data);
    void OnGuildBaseInfoUpdate();
    /// Forgets every guild, record, member, invitation and page.
    void ClearGuildData();

    // Founding, petition and invitations.
    void OnCreateGuildResult(std::string_view name, std::int32_t result, std::int32_t guildId);
    void OnPetitionInvite(std::int32_t guildId, std::string_view inviterName, std::int32_t inviterDBID);
    void OnPetitionMemberJoin(std::int32_t guildId, std::string_view name);
    void OnPetitionLeaveResult(std::string_view name, bool success);
    void OnPetitionResult(bool success);
    void OnGuildInvite(std::int32_t guildId, std::string_view inviterName, std::int32_t inviterDBID);
    void OnGuildInviteResult(std::string_view name, std::int32_t result);
    void OnGuildMemberJoin(std::int32_t guildId, std::string_view name);
    void OnGuildLeaveResult(std::string_view name, bool success);
    void OnGuildReady(std::int32_t guildId);
    /// Answers the open guild or petition invitation; false with none open.
    bool AnswerGuildInvite(bool accept);
    bool AnswerPetitionInvite(bool accept);
    void ClearGuildInvite();

    // Leadership and ranks.
    void OnLeaderChange(std::int32_t memberA, std::int32_t memberB);
    /// Ranks outside 0..9 are ignored.
    void OnMemberRankChange(std::int32_t DBID, std::int32_t rank);
    /// Offers the leadership to a member; the offer waits for its answer.
    bool OfferLeaderChange(const char* targetName);
    /// The guild leader offers the leadership to the player.
    void OnAskLeaderChange(std::string_view name);
    /// Answers the offer that the player received; false with none.
    bool AnswerLeaderChange(bool accept);
    /// The answer to the player's own offer; without an offer waiting it changes nothing. True when taken.
    bool OnLeaderChangeAnswer(std::int32_t value, bool accepted);

    // Board.
    void SetBoardListInfo(std::int32_t total, std::int32_t count, std::int32_t page);
    void SetBoardListEntry(std::int32_t postId, std::int32_t index, std::string_view posterName, std::int32_t time,
                           std::string_view title, std::int32_t typeFlags);
    void ShowBoardMessage(const GuildBoardPost& post);
    void OnPostResult(bool success);
    void OnBoardMessageUpdate(std::uint8_t flags);
    /// Asks for a board page (0..5) and notes when.
    bool RequestBoardPage(std::int32_t page);
    /// The player's guild changed: what was read of the board before is another guild's, and is asked for anew.
    void ForgetBoard();

    // Creation and contribution windows.
    void OpenCreateGuild(std::int32_t npcId);
    void CloseCreateGuild();
    void OpenContribution(std::int32_t npcId);
    void CloseContribution();
    void OnContributionResult(bool success);

    // Resources, rename and upgrade.
    /// Asks for a day's log (0..6) unless it was asked for within the interval; day 0, once answered, is kept.
    bool RequestResourceLog(std::int32_t day);
    void SetResourceLog(std::span<const GuildResourceLogEntry> entries);
    void OnResourceUpdate();
    void OnGuildNameChangeResult(std::int32_t result);
    void OnGuildUpgrade(bool success, std::int32_t level);

    // Wars.
    /// A war's result for a guild of the player's: counts a win, draw or loss.
    void CountWarResult(bool draw, bool won);

private:
    void Raise(const char* event) const;
    void ResetBoardPages();
    std::span<const GuildMemberListEntry> Members() const
    {
        return m_gatheredMembers ? std::span<const GuildMemberListEntry>(*m_gatheredMembers) : m_ownMembers;
    }
    /// The roster to change: the window's own, copied from the module's list first when read from there.
    std::vector<GuildMemberListEntry>& OwnMembers();
    GuildMember MemberAt(std::size_t index) const;
    std::optional<std::size_t> FindMemberIndex(std::int32_t DBID) const;
    /// When the news of a member who joined a guild names the player, that guild becomes the player's: true then.
    bool TakeGuildIfJoined(std::int32_t guildId, std::string_view name);

    std::map<std::int32_t, GuildListInfo> m_guilds;
    std::map<std::int32_t, KeptGuildRecord> m_records;
    /// The roster in list order: the guild module's gathered list while it is read in place, else the window's own.
    const std::vector<GuildMemberListEntry>* m_gatheredMembers = nullptr;
    std::vector<GuildMemberListEntry> m_ownMembers;
    std::map<std::int32_t, GuildMemberRecord> m_memberRecords;
    /// Who is online, by DBID, kept across new member lists.
    std::set<std::int32_t> m_onlineMembers;
    std::int32_t m_guildLevel = 0;
    std::optional<GuildInvitation> m_guildInvite;
    std::optional<GuildInvitation> m_petitionInvite;
    struct LeaderOffer {
        std::string targetName;
        std::uint32_t sentMs = 0;
    };
    std::optional<LeaderOffer> m_leaderOffer;
    std::string m_leaderAsker; ///< who offered the player the leadership
    std::array<std::int64_t, kBoardPages> m_boardPageTimes{};
    std::int32_t m_boardTotal = 0;
    std::int32_t m_boardCount = 0;
    std::int32_t m_boardPage = 0;
    std::vector<GuildBoardListEntry> m_boardList;
    std::optional<GuildBoardPost> m_shownPost;
    std::array<std::vector<GuildResourceLogEntry>, kLogDays> m_resourceLog;
    std::array<std::optional<std::uint32_t>, kLogDays> m_logAskedMs;
    std::array<bool, kLogDays> m_logAnswered{};
    std::int32_t m_logDay = 0;
    std::int32_t m_wins = 0;
    std::int32_t m_draws = 0;
    std::int32_t m_losses = 0;
    std::int32_t m_createNpc = -1;
    std::int32_t m_contributionNpc = -1;
};
