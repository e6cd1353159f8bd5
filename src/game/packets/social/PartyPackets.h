#pragma once

// Records of the party's traffic with the chat server. Little-endian, fixed layout, the packet id first; every size
// includes the id.

#include "game/packets/PacketModule.h"
#include "gamedata/role/ItemFieldStruct.h"

#include <cstddef>
#include <cstdint>

/// Loot methods of a party.
enum class LootMethod : std::int32_t { FreeForAll = 0, Master = 1, Alternate = 2 };

/// The party's base information, as the server keeps it.
struct PartyBaseInfo {
    std::int32_t PartyID;   ///< -1 when there is no party
    std::int32_t PartyType; ///< 0 party, 1 raid
    char LeaderName[32];
    char AttackName[32];        ///< kept and sent back unchanged
    char AssignerName[32];      ///< the master looter
    std::int32_t LootMethod;    ///< a LootMethod
    std::int32_t LootThreshold; ///< the quality from which the method applies
    std::int16_t reserved;
    std::int16_t InstanceLevel; ///< 0 easy, 1 normal, 2 hard
};
static_assert(sizeof(PartyBaseInfo) == 116 && offsetof(PartyBaseInfo, AssignerName) == 72 &&
              offsetof(PartyBaseInfo, LootMethod) == 104);

/// Distribution kinds of an announced item.
enum class LootKind : std::int32_t { Roll = 0, Assign = 1, RollToo = 2 };

/// An item that the chat server hands out, and who may get it.
struct PG_Party_LtoC_LootItem {
    static constexpr std::int32_t kMaxCandidates = 36;
    GAME_PACKET_ID(815);
    std::int32_t lootId;
    ItemFieldStruct item;
    std::int32_t candidates[kMaxCandidates]; ///< DBIDs
    std::int32_t candidateCount;
    std::int32_t kind; ///< a LootKind
    /// A count beyond the table would read past it.
    bool Check() const { return candidateCount >= 0 && candidateCount <= kMaxCandidates; }
};
static_assert(sizeof(PG_Party_LtoC_LootItem) == 228 && offsetof(PG_Party_LtoC_LootItem, candidates) == 76);

/// A member's roll: 100 and above need, below 0 pass, else greed.
struct PG_Party_LtoC_LootRoll {
    GAME_PACKET_ID(817);
    std::int32_t lootId;
    std::int32_t DBID;
    std::int32_t value;
};
static_assert(sizeof(PG_Party_LtoC_LootRoll) == 16);

/// The player's choices for an item.
enum class LootChoice : std::int32_t { Roll = 0, Pass = 1, Assign = 2, Greed = 3 };

struct PG_Party_CtoL_LootChoice {
    GAME_PACKET_ID(818);
    std::int32_t lootId;
    std::int32_t choice; ///< a LootChoice
    std::int32_t value;  ///< the recipient's DBID for Assign, else -1
};
static_assert(sizeof(PG_Party_CtoL_LootChoice) == 16);

/// Who got an item.
struct PG_Party_LtoC_GetItem {
    GAME_PACKET_ID(819);
    std::int32_t DBID;
    ItemFieldStruct item;
    std::int32_t lootId;
};
static_assert(sizeof(PG_Party_LtoC_GetItem) == 80);

/// An item the player may roll for. States: 0 new, 1 shown, 2 rolled, 3 given (closing).
struct LootRollEntry {
    static constexpr float kRollTime = 18000.0f;
    std::int32_t lootId;
    float countdown; ///< seconds until a given item's entry goes
    float rollTime;
    ItemFieldStruct item;
    std::int32_t state;
};
static_assert(sizeof(LootRollEntry) == 84 && offsetof(LootRollEntry, state) == 80);

// Invitations, membership and settings.

/// A player invited into the party. The honor value is the inviter's, -1 when he leads no honor party.
struct PG_Party_CtoL_Invite {
    GAME_PACKET_ID(800);
    char name[64];
    std::int32_t honorValue;
};
static_assert(sizeof(PG_Party_CtoL_Invite) == 72);

/// An invitation from another player: -1 a normal one, else into an honor party.
struct PG_Party_LtoC_Invite {
    GAME_PACKET_ID(801);
    char inviterName[64];
    std::int32_t honorValue;
};
static_assert(sizeof(PG_Party_LtoC_Invite) == 72);

/// Joins the party of the named player.
struct PG_Party_CtoL_JoinParty {
    GAME_PACKET_ID(802);
    char name[64];
};
static_assert(sizeof(PG_Party_CtoL_JoinParty) == 68);

struct PG_Party_LtoC_PartyBaseInfo {
    GAME_PACKET_ID(806);
    PartyBaseInfo info;
};
static_assert(sizeof(PG_Party_LtoC_PartyBaseInfo) == 120);

/// Raid role flags of a member.
enum : std::uint8_t {
    kRaidAssistant = 1 << 0,
    kRaidMainTank = 1 << 1,
    kRaidMainAttacker = 1 << 2,
    kRaidRoleMask = kRaidAssistant | kRaidMainTank | kRaidMainAttacker,
};

/// One member of a party or raid, as the chat server sends it.
struct PartyMemberInfo {
    std::int32_t memberValue;  ///< kept, not read
    std::int32_t raidPosition; ///< 0..35, six to a group
    char name[32];
    std::int32_t GItemID; ///< -1 while offline
    std::int32_t DBID;
    std::int32_t mainClass;
    std::int32_t subClass;
    std::int32_t mainLevel;
    std::int32_t subLevel;
    std::int32_t sex;
    std::uint8_t raidFlags; ///< raid role flags
    std::uint8_t reserved[7];
    std::int32_t channel; ///< the parallel zone the member is in
};
static_assert(sizeof(PartyMemberInfo) == 80 && offsetof(PartyMemberInfo, GItemID) == 40 &&
              offsetof(PartyMemberInfo, raidFlags) == 68 && offsetof(PartyMemberInfo, channel) == 76);

struct PG_Party_LtoC_AddMember {
    GAME_PACKET_ID(807);
    PartyMemberInfo info;
};
static_assert(sizeof(PG_Party_LtoC_AddMember) == 84);

struct PG_Party_LtoC_DelMember {
    GAME_PACKET_ID(808);
    PartyMemberInfo info;
};
static_assert(sizeof(PG_Party_LtoC_DelMember) == 84);

struct PG_Party_LtoC_FixMember {
    GAME_PACKET_ID(809);
    std::int32_t reserved;
    PartyMemberInfo info;
};
static_assert(sizeof(PG_Party_LtoC_FixMember) == 88);

/// Removes a member, or, with the player's own name, leaves.
struct PG_Party_CtoL_KickMember {
    GAME_PACKET_ID(810);
    char name[64];
    std::int32_t partyId;
};
static_assert(sizeof(PG_Party_CtoL_KickMember) == 72);

struct PG_Party_CtoL_SetPartyInfo {
    GAME_PACKET_ID(811);
    PartyBaseInfo info;
};
static_assert(sizeof(PG_Party_CtoL_SetPartyInfo) == 120);

struct PG_Party_LtoC_MemberOffline {
    GAME_PACKET_ID(824);
    std::int32_t DBID;
};
static_assert(sizeof(PG_Party_LtoC_MemberOffline) == 8);

/// Moves a raid member; the one at the target, if any, takes the source's place.
struct PG_Party_CtoL_MoveRaidMember {
    GAME_PACKET_ID(825);
    std::int32_t movedDBID;
    std::int32_t targetDBID; ///< -1 for an empty place
    std::int32_t targetPosition;
    std::int32_t sourcePosition;
};
static_assert(sizeof(PG_Party_CtoL_MoveRaidMember) == 20);

struct PG_Party_CtoL_SetRaidMemberFlags {
    GAME_PACKET_ID(827);
    std::int32_t DBID;
    std::int32_t flags; ///< raid role flags
};
static_assert(sizeof(PG_Party_CtoL_SetRaidMemberFlags) == 12);

/// Packets 826, 836 and 839 carry one byte that nothing reads.
inline constexpr std::size_t kPartyReservedPacketSize = 5;

// The battleground party, through the battleground's local server.

struct PG_Party_CtoL_BGInvite {
    GAME_PACKET_ID(828);
    std::int32_t DBID;
    std::int32_t value; ///< always 0
};
static_assert(sizeof(PG_Party_CtoL_BGInvite) == 12);

struct PG_Party_LtoC_BGInvite {
    GAME_PACKET_ID(829);
    std::int32_t inviterDBID;
    std::int32_t value; ///< not read
};
static_assert(sizeof(PG_Party_LtoC_BGInvite) == 12);

struct PG_Party_CtoL_BGAcceptInvite {
    GAME_PACKET_ID(830);
    std::int32_t inviterDBID;
};
static_assert(sizeof(PG_Party_CtoL_BGAcceptInvite) == 8);

/// A battleground raid member added (831) or changed (833); values A and B are kept and never read.
struct PG_Party_LtoC_BGMember {
    std::int32_t PGId;
    std::int32_t valueA;
    std::int32_t DBID;
    std::int32_t raidPosition;
    std::int32_t valueB;
};
static_assert(sizeof(PG_Party_LtoC_BGMember) == 20);

struct PG_Party_LtoC_BGAddMember : PG_Party_LtoC_BGMember {
    static constexpr std::int32_t kPGId = 831;
};
struct PG_Party_LtoC_BGFixMember : PG_Party_LtoC_BGMember {
    static constexpr std::int32_t kPGId = 833;
};

struct PG_Party_LtoC_BGDelMember {
    GAME_PACKET_ID(832);
    std::int32_t DBID;
};
static_assert(sizeof(PG_Party_LtoC_BGDelMember) == 8);

struct PG_Party_CtoL_BGKickMember {
    GAME_PACKET_ID(834);
    std::int32_t DBID;
};
static_assert(sizeof(PG_Party_CtoL_BGKickMember) == 8);

struct PG_Party_CtoL_BGMoveRaidMember {
    GAME_PACKET_ID(835);
    std::int32_t movedDBID;
    std::int32_t targetDBID;
    std::int32_t targetPosition;
    std::int32_t sourcePosition;
};
static_assert(sizeof(PG_Party_CtoL_BGMoveRaidMember) == 20);

struct PG_Party_LtoC_BGPartyInfo {
    GAME_PACKET_ID(837);
    std::int32_t valueA; ///< kept, never read
    std::int32_t leaderDBID;
};
static_assert(sizeof(PG_Party_LtoC_BGPartyInfo) == 12);

struct PG_Party_CtoL_BGSetLeader {
    GAME_PACKET_ID(838);
    std::int32_t leaderDBID;
};
static_assert(sizeof(PG_Party_CtoL_BGSetLeader) == 8);

struct PG_Party_CtoL_BGPartyTalk {
    GAME_PACKET_ID(840);
    char text[512];
};
static_assert(sizeof(PG_Party_CtoL_BGPartyTalk) == 516);

/// The fixed part of a battleground party line; the zero-terminated text follows.
struct PG_Party_LtoC_BGPartyTalk {
    GAME_PACKET_ID(841);
    std::int32_t senderGItemID;
    std::int32_t reserved;
};
static_assert(sizeof(PG_Party_LtoC_BGPartyTalk) == 12);

// The raid of a party board post.

struct PG_Party_CtoL_PartyBoardRaidInfoRequest {
    GAME_PACKET_ID(842);
    std::int32_t postKey;
};
static_assert(sizeof(PG_Party_CtoL_PartyBoardRaidInfoRequest) == 8);

/// One member of a post's raid, as the party board reads it.
struct PartyBoardRaidEntry {
    std::int32_t reserved0;
    std::int32_t entryKey;
    std::int32_t values[8];
    std::int32_t value;    ///< -1 when absent
    std::int32_t ownerKey; ///< compared with the post key
    std::int32_t moreValues[5];
    std::uint8_t reserved68[12];
};
static_assert(sizeof(PartyBoardRaidEntry) == 80 && offsetof(PartyBoardRaidEntry, ownerKey) == 44);

struct PG_Party_LtoC_PartyBoardRaidInfo {
    GAME_PACKET_ID(844);
    std::int32_t postKey;
    std::uint32_t totalCount;
    std::int32_t entryIndex; ///< 0 starts the list
    PartyBoardRaidEntry entry;
};
static_assert(sizeof(PG_Party_LtoC_PartyBoardRaidInfo) == 96);

// The module's client-to-client kinds.

inline constexpr std::int32_t kCliToCliAskJoinParty = 800;
inline constexpr std::int32_t kCliToCliAskJoinPartyResult = 801;
inline constexpr std::int32_t kCliToCliDeletePartyBoardPost = 802;

/// A player asks to be taken into the receiver's party.
struct CliToCli_AskJoinParty {
    std::int32_t kind;
    char askerName[64];
    std::int32_t mainClass;
    std::int32_t mainLevel;
    std::int32_t subClass;
    std::int32_t subLevel;
};
static_assert(sizeof(CliToCli_AskJoinParty) == 84);

struct CliToCli_AskJoinPartyResult {
    std::int32_t kind;
    char answererName[64];
    std::uint8_t accepted;
    std::uint8_t reserved[3];
};
static_assert(sizeof(CliToCli_AskJoinPartyResult) == 72);

struct CliToCli_DeletePartyBoardPost {
    std::int32_t kind;
};
static_assert(sizeof(CliToCli_DeletePartyBoardPost) == 4);
