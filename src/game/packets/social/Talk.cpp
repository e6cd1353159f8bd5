#include "game/packets/social/Talk.h"

#include "engine/sound/Audio.h"
#include "engine/sound/Symphony.h"
#include "game/interface/InterfaceManager.h"
#include "game/packets/PacketDebug.h"
#include "game/packets/quests/Script.h"
#include "game/packets/social/Channel.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/social/ChatEdit.h"
#include "game/windows/social/ChatFrame.h"
#include "game/windows/social/GuildFrame.h"
#include "game/windows/social/PartyBoardFrame.h"
#include "game/windows/social/SpeakFrame.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "platform/text/Unicode.h"
#include "util/TextConversion.h"

#include <lua.hpp>

#include <algorithm>
#include <cstring>
#include <list>

namespace {

constexpr const char* kWhisperSound = "Sound\\Interface\\whisper.mp3";
constexpr float kWhisperVolume = 0.881f;
constexpr const char* kHideChat = "[$HIDECHAT]";
constexpr const char* kMute = "[$MUTE]";
constexpr std::size_t kSystemTextLimit = 4095;
constexpr std::size_t kBannerTextLimit = 2048;
constexpr std::size_t kArgumentLimit = 63;
constexpr double kWarningInterval = 5.0;
/// A speaker that is not a player is shown by its name in brackets, without a link.
constexpr char kNotAPlayer = '\x01';

NetCli_TalkChild* Child()
{
    return NetCli_TalkChild::GetInstance();
}

std::list<std::string>& PendingBanners()
{
    static std::list<std::string> banners;
    return banners;
}

double& LastWarningTime()
{
    static double time = 0.0;
    return time;
}

template <std::size_t N>
void CopyTalkText(char (&field)[N], std::int32_t& length, const char* text)
{
    CopyTextField(field, text);
    length = static_cast<std::int32_t>(std::min(std::strlen(field) + 1, N));
}

std::string Expand(std::string_view text)
{
    std::string expanded = CNetCli_Script_Child::ReplaceSystemKeyword(text);
    expanded.resize(platform::Utf8Prefix(expanded, NetCli_Talk::kExpandedSize - 1).size());
    return expanded;
}

std::string Filter(std::string_view text)
{
    std::string filtered(text);
    if (g_pGameMain)
        g_pGameMain->FilterSpecialWords(filtered);
    return filtered;
}

bool IsBlocked(std::string_view name)
{
    if (CNetGlobal::GetPlayerRole().IsBadFriend(name))
        return true;
    const CChatEdit* edit = CChatEdit::GetInstance();
    return edit != nullptr && edit->IsUndesirable(name);
}

bool IsPlayerName(std::string_view name)
{
    return g_pGameMain && name == g_pGameMain->GetPlayerName();
}

std::string NotAPlayer(std::string_view name)
{
    return kNotAPlayer + std::string(name);
}

void ChatEvent(std::string_view event, std::string_view sender, std::string_view text, int classIndex)
{
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->SendChatEvent(std::string(event).c_str(), std::string(sender).c_str(), std::string(text).c_str(),
                            classIndex);
}

void ChatText(std::string_view event, std::string_view text)
{
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->SendChatText(std::string(event).c_str(), std::string(text).c_str(), "");
}

void WarningMessage(const std::string& text)
{
    if (g_pGameMain)
        g_pGameMain->SendWarningMessage(text.c_str());
}

} // namespace

// ---- start-up and release

bool NetCli_TalkChild::Init()
{
    if (!PacketModuleChild::Init())
        return false;
    LogFile& log = GetInstance()->m_chatLog;
    log.SetFileName("Chat.Log");
    log.SetRootFolder("Log");
    return true;
}

bool NetCli_Talk::_Init()
{
    auto handle = [](auto method) {
        return [method](int, const auto& packet) {
            if (NetCli_TalkChild* child = Child())
                (child->*method)(packet);
        };
    };
    RegisterPacket<PG_Talk_Whisper>(handle(&NetCli_Talk::R_Whisper));
    RegisterPacket<PG_Talk_RangeTalk>(handle(&NetCli_Talk::R_RangeTalk));
    RegisterRawPacket(PG_Talk_LtoC_DebugMessage::kPGId, [](int, ByteView packet) {
        if (ReadPacket<PG_Talk_LtoC_DebugMessage>(packet))
            if (NetCli_TalkChild* child = Child())
                child->R_DebugMessage(TailText(packet, sizeof(PG_Talk_LtoC_DebugMessage)));
    });
    RegisterRawPacket(PG_Talk_LtoC_GMTalk::kPGId,
                      [](int, ByteView packet) {
                          if (ReadPacket<PG_Talk_LtoC_GMTalk>(packet))
                              if (NetCli_TalkChild* child = Child())
                                  child->R_GMTalk(TailText(packet, sizeof(PG_Talk_LtoC_GMTalk)));
                      },
                      {.untilUiReady = true});
    RegisterPacket<PG_Talk_ChannelTalk>(handle(&NetCli_Talk::R_ChannelTalk));
    RegisterPacket<PG_Talk_LtoC_GameMessageEvent>([](int, const auto& packet) {
        if (NetCli_TalkChild* child = Child())
            child->R_GameMessageEvent(packet.eventId);
    });
    RegisterRawPacket(PG_Talk_LtoC_SystemMessage::kPGId, [](int, ByteView packet) {
        const auto record = ReadPacket<PG_Talk_LtoC_SystemMessage>(packet);
        if (!record)
            return;
        const std::string_view text =
            record->textLength == 0 ? std::string_view() : TailText(packet, sizeof(*record), kSystemTextLimit);
        if (NetCli_TalkChild* child = Child())
            child->R_SystemMessage(*record, text);
    });
    RegisterPacket<PG_Talk_LtoC_GameMessageEventData>(handle(&NetCli_Talk::R_GameMessageEventData));
    RegisterRawPacket(PG_Talk_LtoC_ScrollBanner::kPGId, [](int, ByteView packet) {
        if (ReadPacket<PG_Talk_LtoC_ScrollBanner>(packet))
            if (NetCli_TalkChild* child = Child())
                child->R_ScrollBanner(TailText(packet, sizeof(PG_Talk_LtoC_ScrollBanner)));
    });
    RegisterRawPacket(PG_Talk_LtoC_ScrollBannerEx::kPGId, [](int, ByteView packet) {
        if (const auto record = ReadPacket<PG_Talk_LtoC_ScrollBannerEx>(packet))
            if (NetCli_TalkChild* child = Child())
                child->R_ScrollBannerEx(record->sourceKind, TailText(packet, sizeof(*record)));
    });
    RegisterRawPacket(PG_Talk_LtoC_OfflineWhisper::kPGId, [](int, ByteView packet) {
        const auto record = ReadPacket<PG_Talk_LtoC_OfflineWhisper>(packet);
        if (!record)
            return;
        char sender[sizeof(record->senderName) + 1] = {};
        std::memcpy(sender, record->senderName, sizeof(record->senderName));
        if (NetCli_TalkChild* child = Child())
            child->R_OfflineWhisper(sender, TailText(packet, sizeof(*record)));
    });
    RegisterRawPacket(PG_Talk_LtoC_PartyBoardPost::kPGId, [](int, ByteView packet) {
        const auto record = ReadPacket<PG_Talk_LtoC_PartyBoardPost>(packet);
        if (!record)
            return;
        constexpr std::size_t kPostAt = offsetof(PG_Talk_LtoC_PartyBoardPost, postKind);
        if (NetCli_TalkChild* child = Child())
            child->R_PartyBoardPost(record->posterKey, record->value, packet.subspan(kPostAt));
    });
    RegisterPacket<PG_Talk_LtoC_PartyBoardPostDeleted>([](int, const auto& packet) {
        if (NetCli_TalkChild* child = Child())
            child->R_PartyBoardPostDeleted(packet.posterKey);
    });
    return true;
}

bool NetCli_Talk::_Release()
{
    return NetCli_TalkChild::Release();
}

// ---- senders

bool NetCli_Talk::SL_Whisper(const char* target, const char* text, const TalkSenderInfo& sender)
{
    auto packet = NewPacket<PG_Talk_Whisper>();
    CopyNameField64(packet.targetName, target);
    packet.sender = sender;
    CopyTalkText(packet.text, packet.textLength, text);
    return SendPacket(packet, PacketTarget::Zone);
}

bool NetCli_Talk::SL_RangeTalk(const char* text, const TalkSenderInfo& sender)
{
    auto packet = NewPacket<PG_Talk_RangeTalk>();
    packet.sender = sender;
    CopyTalkText(packet.text, packet.textLength, text);
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Talk::SL_GmCommand(const char* text)
{
    auto packet = NewPacket<PG_Talk_CtoL_GmCommand>();
    CopyTalkText(packet.text, packet.textLength, text);
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Talk::SL_ChannelTalk(std::int32_t kind, std::int32_t value, const char* senderName, const char* text,
                                 const TalkSenderInfo& sender)
{
    PacketTarget target = PacketTarget::Zone;
    switch (kind) {
    case kTalkYell:
    case kTalkGuild: target = PacketTarget::Zone; break;
    case kTalkZone: target = PacketTarget::Local; break;
    case kTalkChannel:
    case kTalkParty: target = PacketTarget::Chat; break;
    default: return false;
    }
    auto packet = NewPacket<PG_Talk_ChannelTalk>();
    packet.talkKind = kind;
    packet.channelId = kind == kTalkZone || kind == kTalkChannel ? value : 0;
    CopyNameField64(packet.senderName, senderName);
    packet.sender = sender;
    CopyTalkText(packet.text, packet.textLength, text);
    return SendPacket(packet, target);
}

bool NetCli_Talk::SL_TalkToGM(const char* text)
{
    auto packet = NewPacket<PG_Talk_CtoL_TalkToGM>();
    CopyTalkText(packet.text, packet.textLength, text);
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Talk::SL_PartyBoardPost(std::int32_t length, const void* post)
{
    auto packet = NewPacket<PG_Talk_CtoL_PartyBoardPost>();
    const std::size_t size =
        post ? std::clamp<std::size_t>(static_cast<std::size_t>(std::max(length, 0)), 0, kPartyBoardPostCapacity) : 0;
    packet.postLength = static_cast<std::int32_t>(size);
    if (size > 0)
        std::memcpy(packet.post, post, size);
    return SendPacket(packet, PacketTarget::Chat);
}

bool NetCli_Talk::SL_PartyBoardDelete(std::int32_t value)
{
    auto packet = NewPacket<PG_Talk_CtoL_PartyBoardDelete>();
    packet.value = value;
    return SendPacket(packet, PacketTarget::Chat);
}

// ---- banners and the log

void NetCli_Talk::ShowPendingBanners(std::string_view key, std::u16string_view text)
{
    std::list<std::string>& banners = PendingBanners();
    const std::string line(platform::Utf8Prefix(WideToUtf8String(text), kBannerTextLimit));
    for (auto at = banners.begin(); at != banners.end();) {
        if (*at != key) {
            ++at;
            continue;
        }
        at = banners.erase(at);
        if (g_pGameMain)
            g_pGameMain->SendScrollBanner(line.c_str());
    }
}

std::size_t NetCli_Talk::GetPendingBannerCount()
{
    return PendingBanners().size();
}

void NetCli_Talk::LogChatLine(std::string_view line)
{
    NetCli_TalkChild* child = Child();
    if (!child || !g_pGameMain || !g_pGameMain->IsChatLogEnabled())
        return;
    // A line that would not fit its buffer is cut at a whole character. A line break that a speaker sent would start
    // a line of the log that looks like somebody else's.
    std::string text(platform::Utf8Prefix(line, kLogLineSize - 1));
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    child->GetChatLog().Write(text);
}

// ---- the child

void NetCli_TalkChild::R_Whisper(const PG_Talk_Whisper& packet)
{
    const std::string_view senderName = FieldText(packet.senderName);
    const std::string_view targetName = FieldText(packet.targetName);
    const std::string_view received = FieldText(packet.text);
    std::string shownName(senderName);
    std::string text;
    if (packet.speakerKind == kSpeakerScripted) {
        shownName = GameData().GetStringOrKey(senderName);
        text = Expand(received);
        ChatEvent("CHAT_MSG_WHISPER", NotAPlayer(shownName), text, -1);
    } else if (packet.speakerKind != kSpeakerPlayer) {
        text = received;
        ChatEvent("CHAT_MSG_WHISPER", NotAPlayer(senderName), text, -1);
    } else {
        text = Filter(received);
        if (IsPlayerName(senderName)) {
            ChatEvent("CHAT_MSG_WHISPER_INFORM", targetName, text, -1);
            if (CChatFrame* chat = CChatFrame::GetInstance())
                chat->AddWhisperTalkLine(std::string(targetName).c_str(), text.c_str(), true);
        } else if (!IsBlocked(senderName)) {
            if (CSkSymphony* symphony = SkFusion_GetSymphony())
                symphony->PlaySound(kWhisperSound, false, kWhisperVolume, 0);
            ChatEvent("CHAT_MSG_WHISPER", senderName, text, static_cast<std::int8_t>(packet.classIndex & 0xFF));
            if (CChatFrame* chat = CChatFrame::GetInstance())
                chat->AddWhisperTalkLine(std::string(senderName).c_str(), text.c_str(), false);
        }
    }
    LogChatLine(FormatText("[Tell]%s->%s:%s", shownName, targetName, text));
}

void NetCli_TalkChild::R_RangeTalk(const PG_Talk_RangeTalk& packet)
{
    if (g_pGameMain)
        if (CRoleSprite* speaker = g_pGameMain->FindSpriteByGItemID(packet.speakerGItemID);
            speaker && !speaker->IsVisible())
            return;
    const std::string_view speakerName = FieldText(packet.speakerName);
    const std::string_view received = FieldText(packet.text);
    const bool scripted = packet.speakerKind == kSpeakerScripted;
    const std::string shownName = scripted ? GameData().GetStringOrKey(speakerName) : std::string(speakerName);
    const std::string text = scripted ? Expand(received) : std::string(received);
    std::string cleaned = text;
    for (std::size_t at = cleaned.find(kHideChat); at != std::string::npos; at = cleaned.find(kHideChat, at))
        cleaned.erase(at, std::strlen(kHideChat));
    const bool npcTalkHidden = packet.npcTalk != 0 && g_pGameMain && g_pGameMain->GetDisableDisplayNPCTalk();

    if (packet.speakerKind != kSpeakerPlayer) {
        if (CSpeakFrame* bubbles = CSpeakFrame::GetInstance())
            bubbles->AddBubble(packet.speakerGItemID, cleaned.c_str(), 1.0f, 1.0f, 1.0f);
        if (!npcTalkHidden && text.find(kHideChat) == std::string::npos)
            ChatEvent("CHAT_MSG_SAY", NotAPlayer(shownName), cleaned, -1);
    } else if (!IsBlocked(speakerName)) {
        const std::string filtered = Filter(cleaned);
        if (CSpeakFrame* bubbles = CSpeakFrame::GetInstance())
            bubbles->AddBubble(packet.speakerGItemID, filtered.c_str(), 1.0f, 1.0f, 1.0f);
        if (!npcTalkHidden)
            ChatEvent("CHAT_MSG_SAY", speakerName, filtered, static_cast<std::int8_t>(packet.classIndex & 0xFF));
    }
    LogChatLine(FormatText("[Range]%s:%s", shownName, text));
}

void NetCli_TalkChild::R_DebugMessage(std::string_view text)
{
    // The server's debug lines show only while the client's debug switch is on.
    if (g_pGameMain && g_pGameMain->IsDebugMsgEnabled())
        ChatText("CHAT_MSG_SYSTEM", text);
}

void NetCli_TalkChild::R_GMTalk(std::string_view text)
{
    const std::string expanded = Expand(text);
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->SendChatFormat("CHAT_MSG_GM_TALK", "", "[GM]%s", expanded);
}

void NetCli_TalkChild::R_ChannelTalk(const PG_Talk_ChannelTalk& packet)
{
    const std::string_view senderName = FieldText(packet.senderName);
    if (IsBlocked(senderName))
        return;
    const std::string text = Filter(FieldText(packet.text));
    std::string event;
    switch (packet.talkKind) {
    case kTalkYell: event = "CHAT_MSG_YELL"; break;
    case kTalkZone: event = "CHAT_MSG_ZONE"; break;
    case kTalkChannel:
        if (const char* channel = NetCli_ChannelChild::GetChannelName(packet.channelId))
            event = std::string("CHAT_MSG_CHANNEL") + channel;
        break;
    case kTalkParty: event = "CHAT_MSG_PARTY"; break;
    case kTalkGuild: event = "CHAT_MSG_GUILD"; break;
    default: break;
    }
    if (!event.empty())
        ChatEvent(event, senderName, text, static_cast<std::int8_t>(packet.classIndex & 0xFF));
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->AddTalkWindowLine(packet.talkKind, packet.channelId, std::string(senderName).c_str(), text.c_str(),
                                IsPlayerName(senderName));
    // The log names the event the line went to, or the talk kind when it went to none.
    const std::string where = event.empty() ? FormatText("Talk%d", packet.talkKind) : event;
    LogChatLine(FormatText("[%s]%s:%s", where, senderName, text));
}

void NetCli_TalkChild::R_GameMessageEvent(std::int32_t eventId)
{
    const std::string text = GameData().GetString(FormatText("SYS_GAMEMSGEVENT_%03d", eventId));
    if (eventId == 20 || (eventId >= 700 && eventId <= 703)) {
        ChatEvent("CHAT_MSG_SYSTEM", "", text, -1);
        return;
    }
    if (eventId >= 111 && eventId <= 114)
        RaisePacketWorldEvent("UPDATE_MOUSE_LIGHT_NotEnough");
    if (eventId == 50 || eventId == 51) {
        const double now = g_pGameMain ? g_pGameMain->GetClock() : 0.0;
        if (!(now > LastWarningTime() + kWarningInterval))
            return;
        LastWarningTime() = now;
    }
    WarningMessage(text);
}

void NetCli_TalkChild::R_GameMessageEventData(const PG_Talk_LtoC_GameMessageEventData& packet)
{
    const std::string key = FormatText("SYS_GAMEMSGEVENTDATA_%03d", packet.eventId);
    const std::string format = GameData().GetString(key);
    std::vector<std::string> texts;
    const int count = std::clamp(packet.argumentCount, 0, static_cast<std::int32_t>(std::size(packet.arguments)));
    for (int i = 0; i < count; ++i) {
        const GameMessageArgument& argument = packet.arguments[i];
        std::string text;
        if (argument.type == GameMessageArgument::kNumber) {
            if (key == "SYS_GAMEMSGEVENTDATA_004") {
                text = FormatText("%02d", argument.value);
                if (CGuildFrame* guild = CGuildFrame::GetInstance())
                    guild->ClearGuildInvite();
            } else {
                text = FormatText("%d", argument.value);
            }
        } else if (argument.type == GameMessageArgument::kObjectId) {
            text = GetDisplayName(GetObj(argument.value));
        }
        texts.push_back(std::string(platform::Utf8Prefix(text, kArgumentLimit)));
    }
    // The texts come from a server and the format from the string table: the checked formatter takes both. With no
    // argument the format stands as it is.
    std::vector<FormatArgument> arguments(texts.begin(), texts.end());
    const std::string result(platform::Utf8Prefix(FormatTextList(format, arguments), kExpandedSize - 1));
    ChatText("CHAT_MSG_SYSTEM", result);
    WarningMessage(result);
}

void NetCli_TalkChild::R_SystemMessage(const PG_Talk_LtoC_SystemMessage& packet, std::string_view received)
{
    if (g_pGameMain)
        if (CRoleSprite* source = g_pGameMain->FindSpriteByGItemID(packet.sourceGItemID); source && source->IsHidden())
            return;
    std::string text = Expand(received);
    const bool muted = text.starts_with(kMute);
    for (std::size_t at = text.find(kMute); at != std::string::npos; at = text.find(kMute, at))
        text.erase(at, std::strlen(kMute));
    const char* mark = muted ? kMute : "";
    const std::string line =
        packet.colour != 0 ? FormatText("%s|c%x%s|r", mark, packet.colour, text) : FormatText("%s%s", mark, text);
    switch (packet.outputKind) {
    case 0: ChatText("CHAT_MSG_SYSTEM", line); break;
    case 1: WarningMessage(line); break;
    case 2:
        if (g_pGameMain)
            g_pGameMain->SendSystemMessage(line.c_str());
        break;
    case 3:
        if (g_pGameMain) {
            g_pGameMain->SendSystemMessage(line.c_str());
            g_pGameMain->SendChatSystemMessage(line.c_str());
        }
        break;
    default: break;
    }
}

void NetCli_TalkChild::R_ScrollBanner(std::string_view received)
{
    const std::string text = Expand(received);
    // A banner that names a key as {"key"} waits for that key's text.
    const std::size_t open = text.find("{\"");
    const std::size_t close = open == std::string::npos ? std::string::npos : text.find("\"}", open + 2);
    if (close != std::string::npos && close > open + 2) {
        PendingBanners().push_back(text.substr(open + 2, close - open - 2));
        return;
    }
    if (g_pGameMain)
        g_pGameMain->SendScrollBanner(text.c_str());
}

void NetCli_TalkChild::R_ScrollBannerEx(std::int32_t sourceKind, std::string_view received)
{
    static constexpr const char* kSources[] = {"gm", "monitor", "shop"};
    const std::string text = Expand(received);
    const char* source = sourceKind >= 0 && sourceKind < 3 ? kSources[sourceKind] : "other";
    const InterfaceManager* manager = InterfaceManager::GetInstance();
    if (lua_State* lua = manager && manager->GetActiveUi() ? manager->GetLuaState() : nullptr) {
        lua_pushstring(lua, text.c_str());
        lua_setglobal(lua, "arg1");
        lua_pushstring(lua, source);
        lua_setglobal(lua, "arg2");
        manager->SendWorldEvent("ScrollBannerMessageEX");
    }
    if (g_pGameMain)
        g_pGameMain->SendChatSystemMessage(text.c_str());
}

void NetCli_TalkChild::R_OfflineWhisper(const char* sender, std::string_view received)
{
    const std::string text = Filter(received);
    if (IsBlocked(sender))
        return;
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->AddOfflineWhisper(sender, text.c_str());
}

void NetCli_TalkChild::R_PartyBoardPost(std::int32_t posterKey, std::int32_t value, ByteView post)
{
    if (CPartyBoardFrame* board = CPartyBoardFrame::GetInstance())
        board->OnPostUpdate(posterKey, value, post);
}

void NetCli_TalkChild::R_PartyBoardPostDeleted(std::int32_t posterKey)
{
    if (CPartyBoardFrame* board = CPartyBoardFrame::GetInstance())
        board->OnPostDeleted(posterKey);
}
