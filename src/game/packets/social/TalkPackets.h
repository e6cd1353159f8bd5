#pragma once

// Records of the talk traffic: whispers, local talk, channel talk, server and GM texts, the party board. Little-endian,
// fixed layout, the packet id first. Whisper, say and channel talk use one record in both directions.

#include "game/packets/PacketModule.h"

#include <cstddef>
#include <cstdint>

/// Who is speaking, as the chat input fills it for every line it sends.
struct TalkSenderInfo {
    std::uint8_t mainClass;
    std::uint8_t subClass;
    std::uint8_t mainLevel;
    std::uint8_t subLevel;
    std::uint8_t reserved[4];
};
static_assert(sizeof(TalkSenderInfo) == 8);

/// Texts of whispers, says and channel lines: at most 511 bytes and a zero.
inline constexpr std::size_t kTalkTextSize = 512;

/// The speaker kinds of whispers and says.
enum TalkSpeakerKind : std::uint8_t { kSpeakerPlayer = 0, kSpeakerScripted = 1 };

/// The channels of channel talk.
enum TalkKind : std::int32_t {
    kTalkYell = 0,
    kTalkZone = 1,
    kTalkChannel = 2,
    kTalkParty = 3,
    kTalkGuild = 4,
};

struct PG_Talk_Whisper {
    GAME_PACKET_ID(150);
    char senderName[64]; ///< empty when the client sends
    char targetName[64];
    TalkSenderInfo sender;
    std::uint8_t speakerKind; ///< the client sends these eight bytes as zeros
    std::uint8_t reserved[3];
    std::int32_t classIndex;
    std::int32_t textLength; ///< bytes of the text and its zero, at most 512
    char text[kTalkTextSize];
};
static_assert(sizeof(PG_Talk_Whisper) == 664 && offsetof(PG_Talk_Whisper, speakerKind) == 140 &&
              offsetof(PG_Talk_Whisper, text) == 152);

struct PG_Talk_RangeTalk {
    GAME_PACKET_ID(151);
    std::int32_t speakerGItemID; ///< the client sends these two as zeros
    std::int32_t classIndex;
    char speakerName[64];
    TalkSenderInfo sender;
    std::uint8_t speakerKind;
    std::uint8_t npcTalk;
    std::uint8_t reserved[2];
    std::int32_t textLength;
    char text[kTalkTextSize];
};
static_assert(sizeof(PG_Talk_RangeTalk) == 604 && offsetof(PG_Talk_RangeTalk, speakerKind) == 84 &&
              offsetof(PG_Talk_RangeTalk, text) == 92);

/// 153, 660 and 665: a value the client does not read, then a zero-terminated text to the end of the packet.
template <std::int32_t Id>
struct PG_Talk_LtoC_TextT {
    GAME_PACKET_ID(Id);
    std::int32_t unused;
};
using PG_Talk_LtoC_DebugMessage = PG_Talk_LtoC_TextT<153>;
using PG_Talk_LtoC_GMTalk = PG_Talk_LtoC_TextT<660>;
using PG_Talk_LtoC_ScrollBanner = PG_Talk_LtoC_TextT<665>;
static_assert(sizeof(PG_Talk_LtoC_GMTalk) == 8);

struct PG_Talk_CtoL_GmCommand {
    GAME_PACKET_ID(154);
    std::uint8_t reserved[4];
    std::int32_t textLength;
    char text[kTalkTextSize];
};
static_assert(sizeof(PG_Talk_CtoL_GmCommand) == 524);

struct PG_Talk_ChannelTalk {
    GAME_PACKET_ID(156);
    std::int32_t talkKind;
    std::int32_t channelId; ///< sent: the zone id for zone talk, the channel id for channel talk, else 0
    std::int32_t unused;    ///< sent with the class index as 8 reserved bytes of zeros
    std::int32_t classIndex;
    char senderName[64];
    TalkSenderInfo sender;
    std::int32_t textLength;
    char text[kTalkTextSize];
};
static_assert(sizeof(PG_Talk_ChannelTalk) == 608 && offsetof(PG_Talk_ChannelTalk, senderName) == 20 &&
              offsetof(PG_Talk_ChannelTalk, text) == 96);

/// Followed by a zero-terminated text of at most 4095 bytes, unless the length is 0.
struct PG_Talk_LtoC_SystemMessage {
    GAME_PACKET_ID(161);
    std::int32_t sourceGItemID;
    std::int32_t outputKind; ///< 0 chat, 1 warning, 2 system message, 3 system message and chat
    std::uint32_t colour;    ///< 0: none
    std::int32_t textLength;
};
static_assert(sizeof(PG_Talk_LtoC_SystemMessage) == 20);

struct PG_Talk_CtoL_TalkToGM {
    GAME_PACKET_ID(657);
    std::int32_t textLength;
    char text[kTalkTextSize];
};
static_assert(sizeof(PG_Talk_CtoL_TalkToGM) == 520);

struct PG_Talk_LtoC_GameMessageEvent {
    GAME_PACKET_ID(662);
    std::int32_t eventId;
};
static_assert(sizeof(PG_Talk_LtoC_GameMessageEvent) == 8);

struct GameMessageArgument {
    enum Type : std::int32_t { kEmpty = 0, kNumber = 1, kObjectId = 2 };
    std::int32_t type;
    std::int32_t value;
};

struct PG_Talk_LtoC_GameMessageEventData {
    GAME_PACKET_ID(664);
    std::int32_t eventId;
    GameMessageArgument arguments[5];
    std::int32_t argumentCount;
};
static_assert(sizeof(PG_Talk_LtoC_GameMessageEventData) == 52);

/// Followed by a zero-terminated text.
struct PG_Talk_LtoC_OfflineWhisper {
    GAME_PACKET_ID(669);
    std::int32_t unused;
    float unusedTime;
    char senderName[64];
    char unusedName[64];
};
static_assert(sizeof(PG_Talk_LtoC_OfflineWhisper) == 140);

inline constexpr std::size_t kPartyBoardPostCapacity = 1024;

struct PG_Talk_CtoL_PartyBoardPost {
    GAME_PACKET_ID(671);
    std::int32_t postLength;
    std::uint8_t post[kPartyBoardPostCapacity]; ///< a post kind, then the body the party board window defines
};
static_assert(sizeof(PG_Talk_CtoL_PartyBoardPost) == 1032);

/// Followed by the rest of the post, whose first four bytes are its kind.
struct PG_Talk_LtoC_PartyBoardPost {
    GAME_PACKET_ID(672);
    std::int32_t posterKey; ///< the poster's database role id
    std::int32_t value;
    std::int32_t postKind;
};
static_assert(sizeof(PG_Talk_LtoC_PartyBoardPost) == 16);

struct PG_Talk_CtoL_PartyBoardDelete {
    GAME_PACKET_ID(673);
    std::int32_t value;
};
struct PG_Talk_LtoC_PartyBoardPostDeleted {
    GAME_PACKET_ID(674);
    std::int32_t posterKey;
};
static_assert(sizeof(PG_Talk_CtoL_PartyBoardDelete) == 8 && sizeof(PG_Talk_LtoC_PartyBoardPostDeleted) == 8);

/// Followed by a zero-terminated text.
struct PG_Talk_LtoC_ScrollBannerEx {
    GAME_PACKET_ID(675);
    std::int32_t sourceKind; ///< 0 "gm", 1 "monitor", 2 "shop", other "other"
    std::int32_t unused;
};
static_assert(sizeof(PG_Talk_LtoC_ScrollBannerEx) == 12);
