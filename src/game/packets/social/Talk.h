#pragma once

#include "game/packets/PacketModule.h"
#include "game/packets/social/TalkPackets.h"
#include "util/LogFile.h"

#include <string>
#include <string_view>

/// The spoken word: whispers, say with its bubbles, yell, zone, channel, party and guild talk, texts of game masters
/// and of the server, banners, offline whispers and the party board, and the player's chat log. Main thread only.
class NetCli_Talk : public CNetGlobal {
public:
    /// Texts of the chat log are cut to fit this many bytes with their zero.
    static constexpr std::size_t kLogLineSize = 512;
    /// Expanded texts are cut to fit this many bytes with their zero.
    static constexpr std::size_t kExpandedSize = 4096;

    static bool _Init();
    static bool _Release();

    // Senders.
    static bool SL_Whisper(const char* target, const char* text, const TalkSenderInfo& sender);
    static bool SL_RangeTalk(const char* text, const TalkSenderInfo& sender);
    static bool SL_GmCommand(const char* text);
    /// Kinds 0 and 4 go to the zone server, 1 to the local server, 2 and 3 to the chat server; others send nothing.
    static bool SL_ChannelTalk(std::int32_t kind, std::int32_t value, const char* senderName, const char* text,
                               const TalkSenderInfo& sender);
    static bool SL_TalkToGM(const char* text);
    /// `length` bytes of the post, at most its capacity.
    static bool SL_PartyBoardPost(std::int32_t length, const void* post);
    static bool SL_PartyBoardDelete(std::int32_t value);

    /// The text of a key arrived: every banner that waited for that key is shown, in order.
    static void ShowPendingBanners(std::string_view key, std::u16string_view text);
    static std::size_t GetPendingBannerCount();

    /// The line goes to the chat log, cut to its size, while the game logs chat.
    static void LogChatLine(std::string_view line);

    // What the child does with each packet.
    virtual void R_Whisper(const PG_Talk_Whisper& packet) = 0;
    virtual void R_RangeTalk(const PG_Talk_RangeTalk& packet) = 0;
    virtual void R_DebugMessage(std::string_view text) = 0;
    virtual void R_GMTalk(std::string_view text) = 0;
    virtual void R_ChannelTalk(const PG_Talk_ChannelTalk& packet) = 0;
    virtual void R_GameMessageEvent(std::int32_t eventId) = 0;
    virtual void R_GameMessageEventData(const PG_Talk_LtoC_GameMessageEventData& packet) = 0;
    virtual void R_SystemMessage(const PG_Talk_LtoC_SystemMessage& packet, std::string_view text) = 0;
    virtual void R_ScrollBanner(std::string_view text) = 0;
    virtual void R_ScrollBannerEx(std::int32_t sourceKind, std::string_view text) = 0;
    virtual void R_OfflineWhisper(const char* sender, std::string_view text) = 0;
    virtual void R_PartyBoardPost(std::int32_t posterKey, std::int32_t value, ByteView post) = 0;
    virtual void R_PartyBoardPostDeleted(std::int32_t posterKey) = 0;
};

class NetCli_TalkChild final : public NetCli_Talk, public PacketModuleChild<NetCli_TalkChild> {
public:
    using PacketModuleChild::GetInstance;
    using PacketModuleChild::Release;

    /// Also sets up the chat log.
    static bool Init();

    void R_Whisper(const PG_Talk_Whisper& packet) override;
    void R_RangeTalk(const PG_Talk_RangeTalk& packet) override;
    void R_DebugMessage(std::string_view text) override;
    void R_GMTalk(std::string_view text) override;
    void R_ChannelTalk(const PG_Talk_ChannelTalk& packet) override;
    void R_GameMessageEvent(std::int32_t eventId) override;
    void R_GameMessageEventData(const PG_Talk_LtoC_GameMessageEventData& packet) override;
    void R_SystemMessage(const PG_Talk_LtoC_SystemMessage& packet, std::string_view text) override;
    void R_ScrollBanner(std::string_view text) override;
    void R_ScrollBannerEx(std::int32_t sourceKind, std::string_view text) override;
    void R_OfflineWhisper(const char* sender, std::string_view text) override;
    void R_PartyBoardPost(std::int32_t posterKey, std::int32_t value, ByteView post) override;
    void R_PartyBoardPostDeleted(std::int32_t posterKey) override;

    LogFile& GetChatLog() { return m_chatLog; }

private:
    LogFile m_chatLog;
};
