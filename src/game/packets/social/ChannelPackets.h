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
