#pragma once

// Records of the guild's traffic with the zone server. Little-endian, fixed layout, the packet id first; every size
// includes the id. Records whose size is not a multiple of four are packed, as they travel.

#include "game/packets/PacketModule.h"
#include "gamedata/role/ItemFieldStruct.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

/// A guild's record as the server keeps it. The ten rank entries (36 bytes each, from offset 1236) would overlap the
/// ten rank texts (from 1592) by four bytes, so only a rank entry's leading 32-byte name is ever read or written.
struct GuildRecord {
    static constexpr int kRankCount = 10;
    static constexpr std::size_t kRankNameSize = 32;
    static constexpr std::size_t kRankEntrySize = 36;

    std::int32_t GuildID;
    char GuildName[32];
    char LeaderName[168];
    char Introduce[512];
    char Note[512];
    std::int32_t Money;
    std::int32_t reserved1;
    std::uint8_t rankArea[356]; ///< the rank entries; see RankName
    char RankTexts[kRankCount][32];
    std::uint8_t reserved2[32];

    /// The name of rank 0..9, 32 bytes; null for any other index.
    char* RankName(int rank)
    {
        return rank >= 0 && rank < kRankCount ? reinterpret_cast<char*>(rankArea + kRankEntrySize * rank) : nullptr;
    }
    std::string_view RankNameText(int rank) const
    {
        if (rank < 0 || rank >= kRankCount)
            return {};
        const char* name = reinterpret_cast<const char*>(rankArea + kRankEntrySize * rank);
        const void* zero = std::memchr(name, 0, kRankNameSize);
        return {name, zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - name) : kRankNameSize};
    }
};
static_assert(sizeof(GuildRecord) == 1944 && offsetof(GuildRecord, rankArea) == 1236 &&
              offsetof(GuildRecord, RankTexts) == 1592 && offsetof(GuildRecord, reserved2) == 1912);

/// A guild member's record; the rest of it is the guild window's.
struct GuildMemberRecord {
    std::int32_t value1;
    std::int32_t value2;
    char MemberName[32];
    std::int32_t MemberDBID;
    std::uint8_t rest[552];
};
static_assert(sizeof(GuildMemberRecord) == 596 && offsetof(GuildMemberRecord, MemberDBID) == 40);

/// One row of the guild's member list.
struct GuildMemberListEntry {
    char MemberName[32];
    std::int32_t MemberDBID;
    std::int32_t Rank; ///< 0..9
    std::uint8_t rest[32];
};
static_assert(sizeof(GuildMemberListEntry) == 72 && offsetof(GuildMemberListEntry, Rank) == 36);

/// A post on the guild board.
struct GuildBoardPost {
    std::int32_t PostID;
    std::int32_t reserved;
    std::int32_t TypeFlags; ///< bit 0 shown by the board
    char Title[128];
    char Message[512];
    std::int32_t Time; ///< seconds since 1970
    char PlayerName[32];
};
static_assert(sizeof(GuildBoardPost) == 688 && offsetof(GuildBoardPost, Time) == 652);

/// A line of the guild's resource log.
struct GuildResourceLogEntry {
    std::uint8_t bytes[36];
};
static_assert(sizeof(GuildResourceLogEntry) == 36);

/// A line of the guild house's war report.
struct GuildWarReportEntry {
    std::int32_t values[14];
};
static_assert(sizeof(GuildWarReportEntry) == 56);

/// A guild war, declared or confirmed. Two are the same declaration when their guilds are.
struct GuildWarDeclaration {
    std::int32_t GuildA; ///< declaring guild, low 24 bits
    std::int32_t GuildB; ///< declared-on guild, low 24 bits
    float Seconds;       ///< -1 for a declaration just confirmed to the player's own guild
    std::int32_t Value;

    bool SameWar(const GuildWarDeclaration& other) const { return GuildA == other.GuildA && GuildB == other.GuildB; }
};
static_assert(sizeof(GuildWarDeclaration) == 16);

/// Guild ids in the war messages carry the world in their high byte.
constexpr std::int32_t GuildWarId(std::int32_t id)
{
    return id & 0xFFFFFF;
}

// ---- out ----

template <std::int32_t Id>
struct PG_Guild_CtoL_Name64 {
    GAME_PACKET_ID(Id);
    char Name[64];
};
using PG_Guild_CtoL_CreateNewGuild = PG_Guild_CtoL_Name64<1400>;
using PG_Guild_CtoL_NewGuildInvite = PG_Guild_CtoL_Name64<1404>;
using PG_Guild_CtoL_NewGuildLeave = PG_Guild_CtoL_Name64<1415>;
using PG_Guild_CtoL_GuildInvite = PG_Guild_CtoL_Name64<1437>;
using PG_Guild_CtoL_GuildLeave = PG_Guild_CtoL_Name64<1444>;
using PG_Guild_CtoL_GuildNameChange = PG_Guild_CtoL_Name64<1519>;
static_assert(sizeof(PG_Guild_CtoL_CreateNewGuild) == 68);

template <std::int32_t Id>
struct PG_Guild_CtoL_InviteResult {
    GAME_PACKET_ID(Id);
    std::int32_t InviterDBID;
    std::int32_t GuildID;
    std::uint8_t Accept;
    std::uint8_t reserved[3];
};
using PG_Guild_CtoL_NewGuildInviteResult = PG_Guild_CtoL_InviteResult<1406>;
using PG_Guild_CtoL_GuildInviteResult = PG_Guild_CtoL_InviteResult<1439>;
static_assert(sizeof(PG_Guild_CtoL_GuildInviteResult) == 16);

template <std::int32_t Id>
struct PG_Guild_CtoL_Empty {
    GAME_PACKET_ID(Id);
};
using PG_Guild_CtoL_DelNewGuild = PG_Guild_CtoL_Empty<1419>;
using PG_Guild_CtoL_DelGuild = PG_Guild_CtoL_Empty<1448>;
using PG_Guild_CtoL_CloseCreateGuild = PG_Guild_CtoL_Empty<1473>;
using PG_Guild_CtoL_CloseContribution = PG_Guild_CtoL_Empty<1476>;
using PG_Guild_CtoL_GuildFightAuctionClose = PG_Guild_CtoL_Empty<1488>;
using PG_Guild_CtoL_GuildWarReportRequest = PG_Guild_CtoL_Empty<1537>;

template <std::int32_t Id>
struct PG_Guild_CtoL_Value {
    GAME_PACKET_ID(Id);
    std::int32_t Value;
};
using PG_Guild_CtoL_GuildInfoRequest = PG_Guild_CtoL_Value<1426>;
using PG_Guild_CtoL_GuildMemberListRequest = PG_Guild_CtoL_Value<1428>;
using PG_Guild_CtoL_GuildMemberInfoRequest = PG_Guild_CtoL_Value<1431>;
using PG_Guild_CtoL_BoardListRequest = PG_Guild_CtoL_Value<1456>;
using PG_Guild_CtoL_BoardMessageRequest = PG_Guild_CtoL_Value<1460>;
using PG_Guild_CtoL_GuildUpgrade = PG_Guild_CtoL_Value<1524>;
using PG_Guild_CtoL_GuildResourceLogRequest = PG_Guild_CtoL_Value<1528>;
static_assert(sizeof(PG_Guild_CtoL_GuildInfoRequest) == 8);

struct PG_Guild_CtoL_ModifyGuildInfo {
    GAME_PACKET_ID(1434);
    GuildRecord Guild;
};
static_assert(sizeof(PG_Guild_CtoL_ModifyGuildInfo) == 1948);

struct PG_Guild_CtoL_ModifyGuildMember {
    GAME_PACKET_ID(1435);
    GuildMemberRecord Member;
};
static_assert(sizeof(PG_Guild_CtoL_ModifyGuildMember) == 600);

struct PG_Guild_CtoL_BoardPost {
    GAME_PACKET_ID(1453);
    GuildBoardPost Post;
};
static_assert(sizeof(PG_Guild_CtoL_BoardPost) == 692);

struct PG_Guild_CtoL_BoardModifyMessage {
    GAME_PACKET_ID(1463);
    std::int32_t PostID;
    char Message[512];
};
static_assert(sizeof(PG_Guild_CtoL_BoardModifyMessage) == 520);

struct PG_Guild_CtoL_BoardModifyType {
    GAME_PACKET_ID(1466);
    std::int32_t PostID;
    std::int32_t TypeFlags;
};
static_assert(sizeof(PG_Guild_CtoL_BoardModifyType) == 12);

struct PG_Guild_CtoL_ContributionItem {
    GAME_PACKET_ID(1474);
    std::int32_t Slot;
    ItemFieldStruct Item;
    std::uint8_t Flag;
    std::uint8_t reserved[3];
};
static_assert(sizeof(PG_Guild_CtoL_ContributionItem) == 80);

struct PG_Guild_CtoL_ContributionOK {
    GAME_PACKET_ID(1475);
    std::int32_t Value1;
    std::int32_t Value2;
};
static_assert(sizeof(PG_Guild_CtoL_ContributionOK) == 12);

struct PG_Guild_CtoL_GuildFightAuctionBid {
    GAME_PACKET_ID(1490);
    std::int32_t CrystalID;
    std::int32_t Bid;
};
static_assert(sizeof(PG_Guild_CtoL_GuildFightAuctionBid) == 12);

struct PG_Guild_CtoL_GuildFightInvite {
    GAME_PACKET_ID(1503);
    std::int32_t Value1;
    std::int32_t Value2;
    std::int32_t Value3;
    std::int32_t reserved;
};
static_assert(sizeof(PG_Guild_CtoL_GuildFightInvite) == 20);

struct PG_Guild_CtoL_GuildFightInviteResult {
    GAME_PACKET_ID(1505);
    std::int32_t Value1;
    std::int32_t Value2;
    std::uint8_t Accept;
    std::uint8_t reserved[3];
    std::int32_t RoleValue;
    std::int32_t GuildID;
};
static_assert(sizeof(PG_Guild_CtoL_GuildFightInviteResult) == 24);

struct PG_Guild_CtoL_DeclareWar {
    GAME_PACKET_ID(1507);
    std::int32_t WarLevel;
    std::int32_t TargetGuildID;
};
static_assert(sizeof(PG_Guild_CtoL_DeclareWar) == 12);

struct PG_Guild_CtoL_SetGuildFlagInfo {
    GAME_PACKET_ID(1516);
    std::int32_t Flags[6];
};
static_assert(sizeof(PG_Guild_CtoL_SetGuildFlagInfo) == 28);

// ---- in ----

/// {name, result, guild id}: 1403.
struct PG_Guild_LtoC_CreateNewGuildResult {
    GAME_PACKET_ID(1403);
    char GuildName[64];
    std::int32_t Result;
    std::int32_t GuildID;
};
static_assert(sizeof(PG_Guild_LtoC_CreateNewGuildResult) == 76);

/// An invitation into a petition guild (1405) or a guild (1438).
template <std::int32_t Id>
struct PG_Guild_LtoC_Invite {
    GAME_PACKET_ID(Id);
    char InviterName[64];
    std::int32_t InviterDBID;
    std::int32_t GuildID;
};
using PG_Guild_LtoC_NewGuildInvite = PG_Guild_LtoC_Invite<1405>;
using PG_Guild_LtoC_GuildInvite = PG_Guild_LtoC_Invite<1438>;
static_assert(sizeof(PG_Guild_LtoC_GuildInvite) == 76);

/// {name, value}: 1407, 1410, 1440, 1443.
template <std::int32_t Id>
struct PG_Guild_LtoC_NameValue {
    GAME_PACKET_ID(Id);
    char Name[64];
    std::int32_t Value;
};
using PG_Guild_LtoC_NewGuildInviteResult = PG_Guild_LtoC_NameValue<1407>;
using PG_Guild_LtoC_NewGuildMemberJoin = PG_Guild_LtoC_NameValue<1410>;
using PG_Guild_LtoC_GuildInviteResult = PG_Guild_LtoC_NameValue<1440>;
using PG_Guild_LtoC_GuildJoin = PG_Guild_LtoC_NameValue<1443>;
static_assert(sizeof(PG_Guild_LtoC_GuildJoin) == 72);

#pragma pack(push, 1)
/// {name, success}: 1418, 1447.
template <std::int32_t Id>
struct PG_Guild_LtoC_NameSuccess {
    GAME_PACKET_ID(Id);
    char Name[64];
    std::uint8_t Success;
};
using PG_Guild_LtoC_NewGuildLeaveResult = PG_Guild_LtoC_NameSuccess<1418>;
using PG_Guild_LtoC_GuildLeaveResult = PG_Guild_LtoC_NameSuccess<1447>;
static_assert(sizeof(PG_Guild_LtoC_GuildLeaveResult) == 69);

/// One byte after the id: 1422, 1451, 1455, 1465, 1468, 1480, 1498, 1535.
template <std::int32_t Id>
struct PG_Guild_LtoC_Byte {
    GAME_PACKET_ID(Id);
    std::uint8_t Value;
};
using PG_Guild_LtoC_DelNewGuildResult = PG_Guild_LtoC_Byte<1422>;
using PG_Guild_LtoC_DelGuildResult = PG_Guild_LtoC_Byte<1451>;
using PG_Guild_LtoC_BoardPostResult = PG_Guild_LtoC_Byte<1455>;
using PG_Guild_LtoC_BoardModifyMessageResult = PG_Guild_LtoC_Byte<1465>;
using PG_Guild_LtoC_BoardModifyTypeResult = PG_Guild_LtoC_Byte<1468>;
using PG_Guild_LtoC_ContributionItemResult = PG_Guild_LtoC_Byte<1480>;
using PG_Guild_LtoC_NewGuildResult = PG_Guild_LtoC_Byte<1498>;
using PG_Guild_LtoC_BoardMessageUpdate = PG_Guild_LtoC_Byte<1535>;
static_assert(sizeof(PG_Guild_LtoC_NewGuildResult) == 5);

struct PG_Guild_LtoC_GuildListInfo {
    GAME_PACKET_ID(1469);
    std::int32_t GuildID;
    char GuildName[64];
    std::int32_t Flags[6];
    std::uint8_t IsFormal;
};
static_assert(sizeof(PG_Guild_LtoC_GuildListInfo) == 97);

struct PG_Guild_LtoC_GuildPlayerOnline {
    GAME_PACKET_ID(1495);
    std::int32_t MemberDBID;
    std::uint8_t IsOnline;
};
static_assert(sizeof(PG_Guild_LtoC_GuildPlayerOnline) == 9);

struct PG_Guild_LtoC_GuildResourceUpdate {
    GAME_PACKET_ID(1526);
    std::int32_t Value;
    std::uint8_t Flag;
};
static_assert(sizeof(PG_Guild_LtoC_GuildResourceUpdate) == 9);
#pragma pack(pop)

/// One i32 after the id: 1425, 1470, 1477, 1479, 1484, 1518, 1521.
template <std::int32_t Id>
struct PG_Guild_LtoC_Value {
    GAME_PACKET_ID(Id);
    std::int32_t Value;
};
using PG_Guild_LtoC_GuildReady = PG_Guild_LtoC_Value<1425>;
using PG_Guild_LtoC_GuildDeleted = PG_Guild_LtoC_Value<1470>;
using PG_Guild_LtoC_OpenCreateGuild = PG_Guild_LtoC_Value<1477>;
using PG_Guild_LtoC_OpenContribution = PG_Guild_LtoC_Value<1479>;
using PG_Guild_LtoC_Reserved1484 = PG_Guild_LtoC_Value<1484>;
using PG_Guild_LtoC_SetGuildFlagResult = PG_Guild_LtoC_Value<1518>;
using PG_Guild_LtoC_GuildNameChangeResult = PG_Guild_LtoC_Value<1521>;

/// Two i32 after the id: 1472, 1496, 1497, 1500, 1506, 1523, 1533.
template <std::int32_t Id>
struct PG_Guild_LtoC_Pair {
    GAME_PACKET_ID(Id);
    std::int32_t First;
    std::int32_t Second;
};
using PG_Guild_LtoC_GuildMemberLeave = PG_Guild_LtoC_Pair<1472>;      ///< {not read, member DBID}
using PG_Guild_LtoC_GuildLeaderChange = PG_Guild_LtoC_Pair<1496>;     ///< {member A, member B}
using PG_Guild_LtoC_GuildMemberRankChange = PG_Guild_LtoC_Pair<1497>; ///< {member, rank}
using PG_Guild_LtoC_GuildFightBeginNotify = PG_Guild_LtoC_Pair<1500>; ///< {value, seconds}
using PG_Guild_LtoC_SetSpriteGuild = PG_Guild_LtoC_Pair<1506>;        ///< {GItemID, guild}
using PG_Guild_LtoC_GuildWarDeclareReady = PG_Guild_LtoC_Pair<1523>;  ///< {guild, seconds}
using PG_Guild_LtoC_GuildUpgrade = PG_Guild_LtoC_Pair<1533>;          ///< {value, level}
static_assert(sizeof(PG_Guild_LtoC_GuildLeaderChange) == 12);

/// Only the id: 1478, 1481, 1502, 1532.
template <std::int32_t Id>
struct PG_Guild_LtoC_Empty {
    GAME_PACKET_ID(Id);
};
using PG_Guild_LtoC_CloseCreateGuild = PG_Guild_LtoC_Empty<1478>;
using PG_Guild_LtoC_CloseContribution = PG_Guild_LtoC_Empty<1481>;
using PG_Guild_LtoC_GuildFightLeaderInviteNotify = PG_Guild_LtoC_Empty<1502>;
using PG_Guild_LtoC_GuildBaseInfoUpdate = PG_Guild_LtoC_Empty<1532>;

struct PG_Guild_LtoC_GuildInfo {
    GAME_PACKET_ID(1427);
    GuildRecord Guild;
    std::int32_t Value;
};
static_assert(sizeof(PG_Guild_LtoC_GuildInfo) == 1952);

struct PG_Guild_LtoC_GuildMemberCount {
    GAME_PACKET_ID(1429);
    std::int32_t Count;
    std::int32_t GuildID;
};
static_assert(sizeof(PG_Guild_LtoC_GuildMemberCount) == 12);

struct PG_Guild_LtoC_GuildMemberBaseInfo {
    GAME_PACKET_ID(1430);
    GuildMemberListEntry Member;
};
static_assert(sizeof(PG_Guild_LtoC_GuildMemberBaseInfo) == 76);

/// A member's record: 1432, 1471.
template <std::int32_t Id>
struct PG_Guild_LtoC_MemberRecord {
    GAME_PACKET_ID(Id);
    GuildMemberRecord Member;
};
using PG_Guild_LtoC_GuildMemberInfo = PG_Guild_LtoC_MemberRecord<1432>;
using PG_Guild_LtoC_GuildMemberJoin = PG_Guild_LtoC_MemberRecord<1471>;
static_assert(sizeof(PG_Guild_LtoC_GuildMemberInfo) == 600);

struct PG_Guild_LtoC_BoardListCount {
    GAME_PACKET_ID(1458);
    std::int32_t MaxCount;
    std::int32_t Count;
    std::int32_t PageID;
};
static_assert(sizeof(PG_Guild_LtoC_BoardListCount) == 16);

struct PG_Guild_LtoC_BoardListData {
    GAME_PACKET_ID(1459);
    std::int32_t Index;
    std::int32_t PostID;
    char PlayerName[32];
    std::int32_t TypeFlags;
    std::int32_t Time;
    char Title[128];
};
static_assert(sizeof(PG_Guild_LtoC_BoardListData) == 180);

struct PG_Guild_LtoC_BoardMessage {
    GAME_PACKET_ID(1462);
    GuildBoardPost Post;
};
static_assert(sizeof(PG_Guild_LtoC_BoardMessage) == 692);

struct PG_Guild_LtoC_GuildFightAuctionBid {
    GAME_PACKET_ID(1486);
    std::int32_t CrystalID;
    std::int32_t Value;
    std::int32_t IsRunning;
    std::int32_t LeaderGuildID;
    std::int32_t Price;
    std::int32_t Values[4];
};
static_assert(sizeof(PG_Guild_LtoC_GuildFightAuctionBid) == 40);

struct PG_Guild_LtoC_Reserved1492 {
    GAME_PACKET_ID(1492);
    std::int32_t Values[4];
};
struct PG_Guild_LtoC_Reserved1493 {
    GAME_PACKET_ID(1493);
    std::int32_t Values[3];
};

struct PG_Guild_LtoC_GuildFightAuctionEnd {
    GAME_PACKET_ID(1499);
    std::int32_t CrystalID;
    std::int32_t FirstGuildID;
    std::int32_t SecondGuildID;
    std::int32_t Values[2];
};
static_assert(sizeof(PG_Guild_LtoC_GuildFightAuctionEnd) == 24);

struct PG_Guild_LtoC_GuildFightInviteNotify {
    GAME_PACKET_ID(1504);
    std::int32_t ServerNetID;
    std::int32_t Value1;
    std::int32_t Value2;
};
static_assert(sizeof(PG_Guild_LtoC_GuildFightInviteNotify) == 16);

struct PG_Guild_LtoC_DeclareWarResult {
    GAME_PACKET_ID(1510);
    std::int32_t WarLevel;
    std::int32_t TargetGuildID;
    std::int32_t Result;
};
static_assert(sizeof(PG_Guild_LtoC_DeclareWarResult) == 16);

struct PG_Guild_LtoC_GuildWarDeclare {
    GAME_PACKET_ID(1512);
    std::uint8_t IsDeclared;
    std::uint8_t reserved[3];
    std::int32_t GuildA;
    std::int32_t GuildB;
    std::int32_t Seconds;
    std::int32_t Value;
};
static_assert(sizeof(PG_Guild_LtoC_GuildWarDeclare) == 24);

struct PG_Guild_LtoC_GuildWarDeclareInfo {
    GAME_PACKET_ID(1513);
    std::int32_t GuildA;
    std::int32_t GuildB;
    std::int32_t Seconds;
    std::int32_t Value;
};
static_assert(sizeof(PG_Guild_LtoC_GuildWarDeclareInfo) == 20);

struct PG_Guild_LtoC_GuildWarResult {
    GAME_PACKET_ID(1515);
    std::int32_t GuildA;
    std::int32_t GuildB;
    std::int32_t ScoreA;
    std::int32_t ScoreB;
    std::int32_t ValueA;
    std::int32_t ValueB;
};
static_assert(sizeof(PG_Guild_LtoC_GuildWarResult) == 28);

/// 1522: the guild id and then its new name, up to the zero.
inline constexpr std::size_t kGuildNameChangedHeader = 8;
/// 1530 and 1539: a count after the id, then the entries.
inline constexpr std::size_t kGuildListHeader = 8;
