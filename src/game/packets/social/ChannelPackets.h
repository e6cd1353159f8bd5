#pragma once

// Records of the chat server's channel traffic. Little-endian, fixed layout, the packet id first.

#include "game/packets/PacketModule.h"
#include "game/packets/PacketShapes.h"

#include <cstddef>
#include <cstdint>

/// Players make channels of this type; only theirs announce members and owners.
inline constexpr std::int32_t kPlayerChannelType = 2;

struct PG_Channel_CtoL_CreateChannel {
    GAME_PACKET_ID(110);
    char name[64];
    char password[64];
};
static_assert(sizeof(PG_Channel_CtoL_CreateChannel) == 132);

struct PG_Channel_LtoC_CreateChannelResult {
    GAME_PACKET_ID(111);
    std::uint8_t result; ///< 1: created
    std::uint8_t reserved[3];
    std::int32_t unused;
    std::int32_t channelId;
    char name[64];
    bool Check() const { return TextEnds(name); }
};
static_assert(sizeof(PG_Channel_LtoC_CreateChannelResult) == 80);

struct PG_Channel_CtoL_JoinChannel {
    GAME_PACKET_ID(112);
    char name[64];
    char password[64];
    std::uint8_t reserved[4];
    std::uint8_t joinFlag;
    std::uint8_t reserved2[3];
};
static_assert(sizeof(PG_Channel_CtoL_JoinChannel) == 140 && offsetof(PG_Channel_CtoL_JoinChannel, joinFlag) == 136);

/// Followed by the owner's name, zero-terminated.
struct PG_Channel_LtoC_JoinChannelResult {
    GAME_PACKET_ID(113);
    std::uint8_t result; ///< 1: joined
    std::uint8_t reserved[3];
    std::int32_t channelId;
    std::int32_t unused;
    char name[64];
    std::int32_t value;
    bool Check() const { return TextEnds(name); }
};
static_assert(sizeof(PG_Channel_LtoC_JoinChannelResult) == 84);

struct PG_Channel_CtoL_LeaveChannel {
    GAME_PACKET_ID(114);
    std::int32_t channelId;
    std::int32_t channelType;
};
static_assert(sizeof(PG_Channel_CtoL_LeaveChannel) == 12);

struct PG_Channel_LtoC_LeaveChannelResult {
    GAME_PACKET_ID(115);
    std::uint8_t result; ///< 1: left
    std::uint8_t reserved[3];
    std::int32_t channelId;
};
static_assert(sizeof(PG_Channel_LtoC_LeaveChannelResult) == 12);

using PG_Channel_LtoC_ChatServerID = PG_Notice<119>;

/// A channel named by its type and id: 123 asks for its members; 133 and 134 say that a member came or went, and are
/// followed by the member's name, zero-terminated.
template <std::int32_t Id>
struct PG_Channel_ChannelRefT {
    GAME_PACKET_ID(Id);
    std::int32_t channelType;
    std::int32_t channelId;
};
using PG_Channel_CtoL_ChannelPlayerList = PG_Channel_ChannelRefT<123>;
using PG_Channel_LtoC_AddUserNotify = PG_Channel_ChannelRefT<133>;
using PG_Channel_LtoC_DelUserNotify = PG_Channel_ChannelRefT<134>;
static_assert(sizeof(PG_Channel_CtoL_ChannelPlayerList) == 12 && sizeof(PG_Channel_LtoC_AddUserNotify) == 12);

/// Followed by `nameCount` names of 64 bytes.
struct PG_Channel_LtoC_ChannelPlayerList {
    GAME_PACKET_ID(124);
    std::int32_t unused;
    std::int32_t channelId;
    std::int32_t nameCount;
};
static_assert(sizeof(PG_Channel_LtoC_ChannelPlayerList) == 16);

struct PG_Channel_CtoL_SetChannelJoinDisabled {
    GAME_PACKET_ID(125);
    std::int32_t channelType;
    std::int32_t channelId;
    std::uint8_t flag;
    std::uint8_t reserved[3];
};
static_assert(sizeof(PG_Channel_CtoL_SetChannelJoinDisabled) == 16);

/// Thirteen bytes on the wire suffice: the reserved tail need not be sent.
struct PG_Channel_LtoC_ChannelJoinDisabled {
    GAME_PACKET_ID(126);
    std::int32_t value;
    std::int32_t unused;
    std::uint8_t publicFlag;
    std::uint8_t reserved[3];
};
inline constexpr std::size_t kChannelJoinDisabledMinSize = 13;
static_assert(sizeof(PG_Channel_LtoC_ChannelJoinDisabled) == 16);

/// 127 kicks a player out of a channel; 128 makes one its owner.
template <std::int32_t Id>
struct PG_Channel_CtoL_ChannelPlayerT {
    GAME_PACKET_ID(Id);
    std::int32_t channelType;
    std::int32_t channelId;
    char playerName[64];
};
using PG_Channel_CtoL_KickChannelPlayer = PG_Channel_CtoL_ChannelPlayerT<127>;
using PG_Channel_CtoL_SetChannelManager = PG_Channel_CtoL_ChannelPlayerT<128>;
static_assert(sizeof(PG_Channel_CtoL_KickChannelPlayer) == 76);

enum ChannelInfoKind : std::int32_t { kSystemChannel = 0, kZoneChannel = 1 };

/// Followed by the channel's name, zero-terminated.
struct PG_Channel_LtoC_ChannelInfo {
    GAME_PACKET_ID(129);
    std::int32_t channelId;
    std::int32_t kind;
};
static_assert(sizeof(PG_Channel_LtoC_ChannelInfo) == 12);

/// The zone id.
using PG_Channel_CtoL_ZoneChannelJoin = PG_Value<130>;

struct PG_Channel_LtoC_ServerTime {
    GAME_PACKET_ID(131);
    std::int32_t serverTime; ///< seconds
    std::int32_t value;
};
static_assert(sizeof(PG_Channel_LtoC_ServerTime) == 12);

struct PG_Channel_LtoC_Ignored135 {
    GAME_PACKET_ID(135);
    std::int32_t values[2];
    std::uint8_t flag;
    std::uint8_t reserved[3];
};

struct PG_Channel_LtoC_ChannelOwner {
    GAME_PACKET_ID(136);
    std::int32_t channelType;
    std::int32_t channelId;
    char ownerName[64];
    std::int32_t value;
    bool Check() const { return TextEnds(ownerName); }
};
static_assert(sizeof(PG_Channel_LtoC_ChannelOwner) == 80);

/// Followed by the player's name, zero-terminated.
using PG_Channel_LtoC_PlayerNotFound = PG_Notice<137>;

// ---- the client-to-client relay: small messages that the servers carry between clients without reading them

/// Kinds run from 0 to one below this.
inline constexpr std::int32_t kCliToCliKindLimit = 803;
/// The most a wrapping packet carries of a message.
inline constexpr std::size_t kCliToCliPayloadSize = 512;

/// A message to one named player, through the chat server.
struct PG_Channel_CtoL_CliToCliMessage {
    GAME_PACKET_ID(122);
    char targetName[64];
    std::uint16_t messageSize;
    std::uint8_t message[kCliToCliPayloadSize]; ///< the first messageSize bytes are the message
    std::uint8_t reserved[2];
};
static_assert(sizeof(PG_Channel_CtoL_CliToCliMessage) == 584 &&
              offsetof(PG_Channel_CtoL_CliToCliMessage, message) == 70);

/// A message to a group of players (kind 3: the party, by its id), through the chat server.
struct PG_Channel_CtoL_CliToCliGroupMessage {
    GAME_PACKET_ID(116);
    std::int32_t groupId;
    std::int32_t groupKind;
    std::uint16_t messageSize;
    std::uint8_t message[kCliToCliPayloadSize];
    std::uint8_t reserved[2];
};
static_assert(sizeof(PG_Channel_CtoL_CliToCliGroupMessage) == 528 &&
              offsetof(PG_Channel_CtoL_CliToCliGroupMessage, message) == 14);

/// A relayed message: its 16-bit size at 4, the message from 6.
inline constexpr std::int32_t kCliToCliRelayPGId = 117;
inline constexpr std::size_t kCliToCliRelayHeaderSize = 6;

// Messages of the chat channel module's kinds. Each starts with its kind; names are 64-byte fields.

/// A test line from another client (kind 0).
struct CliToCli_Test {
    std::int32_t kind;
    char text[128];
};
static_assert(sizeof(CliToCli_Test) == 132);

/// A map ping to the party (kind 100).
struct CliToCli_MapPing {
    std::int32_t kind;
    char senderName[64];
    std::int32_t worldMapId;
    float x;
    float z;
};
static_assert(sizeof(CliToCli_MapPing) == 80);

/// A question that carries only the asker's name (kinds 250, 260, 264, 400 and 700).
struct CliToCli_Ask {
    std::int32_t kind;
    char name[64];
};
static_assert(sizeof(CliToCli_Ask) == 68);

inline constexpr std::size_t kPlayerModelBlockSize = 448;
/// The answer with a player's model (kind 251).
struct CliToCli_PlayerModel {
    std::int32_t kind;
    std::int32_t DBID;
    std::uint8_t model[kPlayerModelBlockSize];
};
static_assert(sizeof(CliToCli_PlayerModel) == 456);

/// The part of a social answer that the social window reads, after the answerer's name.
struct CliToCliSocialInfo {
    std::int32_t worldMapId;
    std::int32_t zoneId;
    std::int32_t roleValue;
    std::uint8_t roleBlock[32];
    std::int32_t guildId;
    std::int32_t job;
    std::int32_t level;
    std::int32_t subJob;
    std::int32_t subLevel;
    std::int32_t sex;
    char note[300];
};
static_assert(sizeof(CliToCliSocialInfo) == 368);

/// The answer with a player's social information (kind 261).
struct CliToCli_SocialInfo {
    std::int32_t kind;
    char name[64];
    CliToCliSocialInfo info;
};
static_assert(sizeof(CliToCli_SocialInfo) == 436);

/// A relation request (kind 262).
struct CliToCli_RelationRequest {
    std::int32_t kind;
    char requesterName[64];
    char targetName[64];
    std::int32_t relation;
};
static_assert(sizeof(CliToCli_RelationRequest) == 136);

/// The answer to a relation request (kind 263).
struct CliToCli_RelationAnswer {
    std::int32_t kind;
    char requesterName[64];
    char answererName[64];
    std::int32_t relation;
    std::uint8_t answer;
    std::uint8_t reserved[3];
};
static_assert(sizeof(CliToCli_RelationAnswer) == 140);

/// The answer with a player's information for a chat line (kind 265).
struct CliToCli_PlayerInfo {
    std::int32_t kind;
    char name[64];
    std::int32_t worldMapId;
    std::int32_t guildId;
    std::int32_t job;
    std::int32_t level;
    std::int32_t subJob;
    std::int32_t subLevel;
    std::int32_t sex; ///< 0 male
    std::int32_t race;
};
static_assert(sizeof(CliToCli_PlayerInfo) == 100);

/// A system text for another player's chat (kind 300).
struct CliToCli_Text {
    std::int32_t kind;
    char name[64]; ///< empty
    std::int32_t value;
    char text[256];
};
static_assert(sizeof(CliToCli_Text) == 328);

/// A raid mark shared with the party (kind 352).
struct CliToCli_RaidTarget {
    std::int32_t kind;
    std::int32_t targetId; ///< -1 for none
    std::int32_t mark;     ///< 0..7, -1 for none
};
static_assert(sizeof(CliToCli_RaidTarget) == 12);

/// The answer with a player's position (kind 401).
struct CliToCli_Position {
    std::int32_t kind;
    char name[64];
    std::int32_t worldMapId;
    float x;
    float y;
    float z;
};
static_assert(sizeof(CliToCli_Position) == 84);

/// A channel invitation (kind 510).
struct CliToCli_ChannelInvite {
    std::int32_t kind;
    char inviterName[64];
    char channelName[64];
    char password[64];
};
static_assert(sizeof(CliToCli_ChannelInvite) == 196);

/// Whether a party member already owns a unique item (kind 600).
struct CliToCli_CheckUniqueItem {
    std::int32_t kind;
    char askerName[64];
    std::int32_t objectId;
    std::int32_t requestValue;
};
static_assert(sizeof(CliToCli_CheckUniqueItem) == 76 && offsetof(CliToCli_CheckUniqueItem, objectId) == 68);

/// Its answer (kind 601).
struct CliToCli_UniqueItemResult {
    std::int32_t kind;
    std::int32_t requestValue;
    std::int32_t objectId;
    std::uint8_t found;
    std::uint8_t reserved[3];
};
static_assert(sizeof(CliToCli_UniqueItemResult) == 16);

/// A mount invitation (kind 602).
struct CliToCli_RideInvite {
    std::int32_t kind;
    char inviterName[64];
    std::int32_t value;
};
static_assert(sizeof(CliToCli_RideInvite) == 72);

/// Its answer (kind 603): 1 declined, 2 busy.
struct CliToCli_RideInviteAnswer {
    std::int32_t kind;
    std::int32_t answer;
    char answererName[64];
};
static_assert(sizeof(CliToCli_RideInviteAnswer) == 72);

/// The answer to a guild leadership offer (kind 701).
struct CliToCli_GuildLeaderAnswer {
    std::int32_t kind;
    std::int32_t value;
    std::uint8_t accepted;
    std::uint8_t reserved[3];
};
static_assert(sizeof(CliToCli_GuildLeaderAnswer) == 12);

/// The kinds of the chat channel module.
enum CliToCliKind : std::int32_t {
    kCliToCliTest = 0,
    kCliToCliMapPing = 100,
    kCliToCliAskPlayerModel = 250,
    kCliToCliPlayerModel = 251,
    kCliToCliAskSocialInfo = 260,
    kCliToCliSocialInfo = 261,
    kCliToCliRelationRequest = 262,
    kCliToCliRelationAnswer = 263,
    kCliToCliAskPlayerInfo = 264,
    kCliToCliPlayerInfo = 265,
    kCliToCliText = 300,
    kCliToCliRaidTarget = 352,
    kCliToCliAskPosition = 400,
    kCliToCliPosition = 401,
    kCliToCliChannelInvite = 510,
    kCliToCliCheckUniqueItem = 600,
    kCliToCliUniqueItemResult = 601,
    kCliToCliRideInvite = 602,
    kCliToCliRideInviteAnswer = 603,
    kCliToCliAskGuildLeader = 700,
    kCliToCliGuildLeaderAnswer = 701,
};
/// Answers to a mount invitation.
inline constexpr std::int32_t kRideAnswerDeclined = 1;
inline constexpr std::int32_t kRideAnswerBusy = 2;
/// The group kind of the player's party, whose id is the party's.
inline constexpr std::int32_t kCliToCliPartyGroup = 3;
