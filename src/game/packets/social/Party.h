#pragma once

#include "game/packets/PacketModule.h"
#include "game/packets/social/PartyPackets.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CRoleSprite;

/// A member of the party or raid, the player included, with the off-world sprite that carries the member's name,
/// class, level and values for the unit tokens and windows while the member is out of view.
struct RaidMemberEntry {
    std::int32_t memberValue = 0; ///< kept, not read
    std::int32_t raidPosition = 0;
    std::int32_t DBID = 0;
    std::unique_ptr<CRoleSprite> sprite;
    std::uint8_t raidFlags = 0; ///< raid role flags
    std::int32_t GItemID = -1;  ///< -1 while offline
    std::int32_t channel = 0;
    std::string name; ///< the sprite's name, kept for the queries that hand out text
};

/// A member of the battleground raid.
struct BGRaidMemberEntry {
    std::int32_t valueA = 0; ///< kept, never read
    std::int32_t raidPosition = 0;
    std::int32_t valueB = 0; ///< kept, never read
    std::int32_t DBID = 0;
    bool spriteKnown = false; ///< a party-member sprite for the DBID existed at arrival or became known later
};

/// An item waiting for the master looter, and who may receive it.
struct LootAssignEntry {
    std::int32_t lootId = 0;
    ItemFieldStruct item{};
    std::vector<std::int32_t> candidates; ///< DBIDs, in the packet's order
};

/// What the player does together with a party or raid, through the chat server: invitations and their answers, join
/// requests that one player sends straight to another, the party's base information and settings, the member lists
/// that the unit tokens resolve through, raid management, loot distribution, and the separate party and raid that
/// the battleground's local server keeps. Main thread only.
class NetCli_Party : public CNetGlobal {
public:
    /// Party states.
    static constexpr std::int32_t kStateNone = 0;
    static constexpr std::int32_t kStateInvited = 1;
    static constexpr std::int32_t kStateLeader = 2;
    static constexpr std::int32_t kStateMember = 3;
    /// Deciding on another player's join request.
    static constexpr std::int32_t kStateAnswering = 4;
    static constexpr std::int32_t kMaxPartyMembers = 6;
    static constexpr std::int32_t kMaxRaidMembers = 36;
    /// Below this much play time left (seconds) the player neither invites nor is invited.
    static constexpr std::int32_t kMinPlayTimeQuota = 7200;
    /// A join request is repeated at most this often.
    static constexpr std::uint32_t kAskJoinIntervalMs = 5000;
    /// An acceptance of a join request counts only this long after the request went out.
    static constexpr std::uint32_t kAskJoinAnswerMs = 60000;
    /// No more entries are kept than the chat server could announce for one fight.
    static constexpr std::size_t kMaxLootEntries = 100;

    static bool _Init();
    static bool _Release();

    // Senders, to the chat server unless said otherwise; the result is the send's.
    static bool SL_InviteRequest(const char* name, std::int32_t honorValue);
    static bool SL_JoinParty(const char* name);
    static bool SL_KickMember(const char* name, std::int32_t partyId);
    static bool SL_MoveRaidMember(std::int32_t movedDBID, std::int32_t targetDBID, std::int32_t targetPosition,
                                  std::int32_t sourcePosition);
    static bool SL_SetRaidMemberFlags(std::int32_t DBID, std::int32_t flags);
    /// To the local server.
    static bool SL_PartyBoardRaidInfoRequest(std::int32_t postKey);
    // Relay messages to one player.
    static bool SL_AskJoinParty(const char* targetName);
    static bool SL_AskJoinPartyResult(const char* targetName, bool accepted);
    static bool SL_DeletePartyBoardPost(const char* targetName);
    // The battleground party's, to the local server.
    static bool SL_BGInvite(std::int32_t DBID);
    static bool SL_BGAcceptInvite(std::int32_t inviterDBID);
    static bool SL_BGKickMember(std::int32_t DBID);
    static bool SL_BGMoveRaidMember(std::int32_t movedDBID, std::int32_t targetDBID, std::int32_t targetPosition,
                                    std::int32_t sourcePosition);
    static bool SL_BGSetLeader(std::int32_t DBID);
    /// At most 511 bytes of the text; "null" for none.
    static bool SL_BGPartyTalk(const char* text);

    // Guarded requests: 0 when sent or nothing needed sending, a negative code after a line that says why.
    /// -5 when the invitation could not be sent.
    static int InviteRequest(const char* name);
    static int AnswerInvite(bool accept);
    static int AskJoinPartyRequest(const char* name);
    static int AnswerAskJoinParty(const char* askerName, bool accept);
    /// With the player's own name: leaves the party.
    static int KickMemberRequest(const char* name);
    static int SetLeaderRequest(const char* name);
    static bool SetInstanceLevelRequest(std::int32_t level);
    /// False unless a party became a raid and the request went out.
    static bool SwitchToRaidRequest();
    static bool DeletePartyBoardPostRequest(const char* name);
    // Raid management by raid position 0..35; true when sent.
    static bool SetRaidAssistantRequest(std::int32_t position, bool on);
    static bool SetRaidMainTankRequest(std::int32_t position, bool on);
    static bool SetRaidMainAttackerRequest(std::int32_t position, bool on);
    static bool RaidDegradeRequest(std::int32_t position);
    static bool MoveRaidMemberRequest(std::int32_t sourcePosition, std::int32_t targetPosition);
    // The battleground party's.
    static void BGInviteRequest(std::int32_t DBID);
    static void AcceptBGInvite();
    static void DeclineBGInvite();
    static void BGKickMemberRequest(std::int32_t DBID, bool byLeader);
    static void BGSetLeaderRequest(std::int32_t DBID);
    static void BGMoveRaidMemberRequest(std::int32_t sourcePosition, std::int32_t targetPosition);

    /// The chat server's connection went away.
    static void OnEvent_ServerDisConnect(std::int32_t serverId);

    static bool SL_RollItem(std::int32_t lootId);
    static bool SL_PassItem(std::int32_t lootId);
    static bool SL_AssignItem(std::int32_t lootId, std::int32_t DBID);
    static bool SL_GreedItem(std::int32_t lootId);

    /// -1, sending nothing, when no assign entry has the id or the DBID is not among its candidates; 0 when sent.
    static int AssignLootRequest(std::int32_t lootId, std::int32_t DBID);

    /// The party's base information with one change, for the server to store and send back.
    static bool SL_SetPartyInfo(const PartyBaseInfo& info);
    /// The leader changes the loot method; a null name is the leader's own for the master looter. -1 when refused or
    /// unchanged, 0 when sent or when the same master looter is asked again.
    static int SetLootMethodRequest(LootMethod method, const char* name);
    /// The leader changes the quality from which the method applies; kept at once under the master looter and
    /// alternate. -1 when refused.
    static int SetLootThresholdRequest(std::int32_t threshold);

    // The party's state and base information.
    static std::int32_t GetPartyState();
    static void SetPartyState(std::int32_t state);
    static const PartyBaseInfo& GetPartyBaseInfo();
    static void SetPartyBaseInfo(const PartyBaseInfo& info);

    // What the child does with each packet, in the slot order of the module.
    virtual void R_PartyInvite(const char* inviterName, std::int32_t honorValue) = 0;
    virtual void R_AskJoinParty(const char* askerName, std::int32_t mainClass, std::int32_t mainLevel,
                                std::int32_t subClass, std::int32_t subLevel) = 0;
    virtual void R_AskJoinPartyResult(const char* answererName, bool accepted) = 0;
    virtual void R_DeletePartyBoardPost() = 0;
    virtual void R_PartyBaseInfo(const PartyBaseInfo& info) = 0;
    virtual void R_AddPartyMember(const PartyMemberInfo& info) = 0;
    virtual void R_DelPartyMember(const PartyMemberInfo& info) = 0;
    virtual void R_FixPartyMember(const PartyMemberInfo& info) = 0;
    virtual void R_PartyLootItem(std::int32_t lootId, const ItemFieldStruct& item,
                                 std::span<const std::int32_t> candidates, std::int32_t kind) = 0;
    virtual void R_PartyLootRoll(std::int32_t lootId, std::int32_t DBID, std::int32_t value) = 0;
    virtual void R_PartyGetItem(std::int32_t DBID, const ItemFieldStruct& item, std::int32_t lootId) = 0;
    virtual void R_ChatServerDisconnect(std::int32_t serverId) = 0;
    virtual void R_PartyMemberOffline(std::int32_t DBID) = 0;
    virtual void R_Reserved826(std::uint8_t value) = 0;
    virtual void R_PartyBoardRaidList(std::int32_t postKey, const std::vector<PartyBoardRaidEntry>& list) = 0;
    virtual void R_BGPartyInfo(std::int32_t valueA, std::int32_t leaderDBID) = 0;
    virtual void R_BGPartyInvite(std::int32_t inviterDBID) = 0;
    virtual void R_BGAddMember(std::int32_t valueA, std::int32_t DBID, std::int32_t position, std::int32_t valueB) = 0;
    virtual void R_BGDelMember(std::int32_t DBID) = 0;
    virtual void R_BGFixMember(std::int32_t valueA, std::int32_t DBID, std::int32_t position, std::int32_t valueB) = 0;
    virtual void R_Reserved836(std::uint8_t value) = 0;
    virtual void R_Reserved839(std::uint8_t value) = 0;
    virtual void R_BGPartyTalk(std::int32_t senderGItemID, std::string_view text) = 0;
};

class NetCli_PartyChild final : public NetCli_Party, public PacketModuleChild<NetCli_PartyChild> {
public:
    using PacketModuleChild::GetInstance;
    using PacketModuleChild::Release;

    /// Also puts the module's state back as at start-up.
    static bool Init();
    /// The party's state, its base information and the loot lists as at start-up.
    static void ResetPartyState();

    void R_PartyInvite(const char* inviterName, std::int32_t honorValue) override;
    void R_AskJoinParty(const char* askerName, std::int32_t mainClass, std::int32_t mainLevel, std::int32_t subClass,
                        std::int32_t subLevel) override;
    void R_AskJoinPartyResult(const char* answererName, bool accepted) override;
    void R_DeletePartyBoardPost() override;
    void R_PartyBaseInfo(const PartyBaseInfo& info) override;
    void R_AddPartyMember(const PartyMemberInfo& info) override;
    void R_DelPartyMember(const PartyMemberInfo& info) override;
    void R_FixPartyMember(const PartyMemberInfo& info) override;
    void R_PartyLootItem(std::int32_t lootId, const ItemFieldStruct& item, std::span<const std::int32_t> candidates,
                         std::int32_t kind) override;
    void R_PartyLootRoll(std::int32_t lootId, std::int32_t DBID, std::int32_t value) override;
    void R_PartyGetItem(std::int32_t DBID, const ItemFieldStruct& item, std::int32_t lootId) override;
    void R_ChatServerDisconnect(std::int32_t serverId) override;
    void R_PartyMemberOffline(std::int32_t DBID) override;
    void R_Reserved826(std::uint8_t) override {}
    void R_PartyBoardRaidList(std::int32_t postKey, const std::vector<PartyBoardRaidEntry>& list) override;
    void R_BGPartyInfo(std::int32_t valueA, std::int32_t leaderDBID) override;
    void R_BGPartyInvite(std::int32_t inviterDBID) override;
    void R_BGAddMember(std::int32_t valueA, std::int32_t DBID, std::int32_t position, std::int32_t valueB) override;
    void R_BGDelMember(std::int32_t DBID) override;
    void R_BGFixMember(std::int32_t valueA, std::int32_t DBID, std::int32_t position, std::int32_t valueB) override;
    void R_Reserved836(std::uint8_t) override {}
    void R_Reserved839(std::uint8_t) override {}
    void R_BGPartyTalk(std::int32_t senderGItemID, std::string_view text) override;

    /// The inviter's name while invited, the leader's after each leader change; empty without a party.
    static const std::string& GetPartyLeaderName();
    /// Takes the leader name of the base information and tells the party window.
    static void OnLeaderChanged();
    /// The parallel-zone channel of the leader, or the player's own when the leader is not listed.
    static std::int32_t GetLeaderChannelID();

    // The member lists. Entries stay where they are until they are removed.
    static RaidMemberEntry* GetPartyMember(int index);
    static RaidMemberEntry* GetRaidMemberByPos(std::int32_t position);
    static RaidMemberEntry* GetRaidMemberByDBID(std::int32_t DBID);
    static RaidMemberEntry* GetRaidMemberByIndex(int index);
    /// The first listed member whose sprite has that object id, or null.
    static RaidMemberEntry* GetRaidMemberByGItemID(std::int32_t GItemID);
    static bool IsPartyMemberName(const char* name);
    /// False outside a raid.
    static bool IsRaidMemberName(const char* name);
    static int GetPartyMemberCount();
    static int GetRaidMemberCount();
    /// The number of entries before the leader's; the count when the player leads.
    static int GetPartyLeaderIndex();
    static int GetRaidLeaderIndex();
    /// -1 without an own entry.
    static std::int32_t GetPlayerRaidPosition();
    /// Values of a member that is not listed yet, shown once he is.
    static void StorePendingMemberValues(std::int32_t DBID, std::int32_t hp, std::int32_t power1, std::int32_t power2,
                                         std::int32_t power3);
    static void StorePendingMemberMaxValues(std::int32_t DBID, std::int32_t maxHP, std::int32_t maxPower1,
                                            std::int32_t maxPower2, std::int32_t maxPower3);
    /// The eight values kept for the DBID, or null.
    static const std::array<std::int32_t, 8>* GetPendingMemberValues(std::int32_t DBID);
    static void RebuildPartyList();
    /// Ends the party on the client: members, sprites, state, loot lists.
    static void ClearPartyInfo();

    // The battleground party.
    static std::int32_t GetBGPartyState();
    static std::int32_t GetBGLeaderID();
    static const std::string& GetBGLeaderName();
    static BGRaidMemberEntry* GetBGPartyMember(int index);
    static BGRaidMemberEntry* GetBGRaidMemberByPos(std::int32_t position);
    static BGRaidMemberEntry* GetBGRaidMemberByDBID(std::int32_t DBID);
    static int GetBGPartyMemberCount();
    static int GetBGRaidMemberCount();
    static int GetBGPartyLeaderIndex();
    static int GetBGRaidLeaderIndex();
    static bool IsBGPartyMember(std::int32_t DBID);
    static bool IsBGRaidMember(std::int32_t DBID);
    static std::int32_t GetPlayerBGRaidPosition();
    /// A party-member sprite of the DBID has been made.
    static void RefreshMemberByDBID(std::int32_t DBID);
    static void RebuildBGPartyList();
    static void ClearBGRaidList();

    /// The raid list of a party board post gathered so far.
    static const std::vector<PartyBoardRaidEntry>& GetPartyBoardRaidList();

    // Loot queries.
    static LootRollEntry* FindLootRoll(std::int32_t lootId);
    static LootAssignEntry* FindLootAssign(std::int32_t lootId);
    static const std::deque<LootRollEntry>& GetLootRolls();
    static const std::deque<LootAssignEntry>& GetLootAssigns();
    /// The name of the candidate at `index` (from 0) of the entry; null for no entry, an index outside or a candidate
    /// who is not a listed member.
    static const char* GetLootAssignCandidateName(std::int32_t lootId, int index);
    /// In a party, master looter, and the player is the assigner.
    static bool IsSelfLootAssigner();
    /// Once a frame: offers new rolls to the loot window, and lets one given item's entry go when its time is up.
    static void UpdateLootRolls(float seconds);
    static void ClearLootRolls();
    static void RemoveLootAssign(std::int32_t lootId);

    /// The name of the listed raid member with that DBID, or null.
    static const char* GetRaidMemberNameByDBID(std::int32_t DBID);

    /// The chat line of a member's roll, as it is shown: "[name] : need<link> 1" and the like.
    static std::string FormatLootRollLine(std::string_view name, std::string_view link, std::int32_t value);
};
