// The chat channel module's client-to-client kinds: what other clients ask of the player and tell it, and the
// senders of those messages.

#include "game/packets/social/Channel.h"

#include "game/packets/quests/Script.h"
#include "game/packets/social/Guild.h"
#include "game/packets/social/Party.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/hud/GameControl.h"
#include "game/windows/items/LootFrame.h"
#include "game/windows/map/MapCoordinates.h"
#include "game/windows/map/WorldMapFrame.h"
#include "game/windows/quests/NpcTrackFrame.h"
#include "game/windows/social/ChatFrame.h"
#include "game/windows/social/GuildFrame.h"
#include "game/windows/social/RaidTargetFrame.h"
#include "game/windows/social/SocialFrame.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "platform/os/Clock.h"
#include "util/TextUtilities.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace {

/// A question about the player is asked at most this often.
constexpr std::uint32_t kAskPlayerInfoIntervalMs = 3000;

NetCli_ChannelChild* Child()
{
    return NetCli_ChannelChild::GetInstance();
}

std::string PlayerName()
{
    return g_pGameMain ? g_pGameMain->GetPlayerName() : std::string();
}

std::int32_t WorldMapId()
{
    return g_pGameMain ? g_pGameMain->GetMapId() : -1;
}

template <class Message>
Message NewMessage(std::int32_t kind)
{
    static_assert(std::is_trivially_copyable_v<Message>);
    Message message;
    std::memset(&message, 0, sizeof(message));
    message.kind = kind;
    return message;
}

template <class Message>
bool SendTo(const char* targetName, const Message& message)
{
    return NetCli_Channel::SL_CliToCliMessage(targetName, &message, static_cast<std::int32_t>(sizeof(message)));
}

/// To a group of players, through the chat server.
template <class Message>
bool SendToGroup(std::int32_t groupKind, std::int32_t groupId, const Message& message)
{
    static_assert(sizeof(Message) <= kCliToCliPayloadSize);
    auto packet = NewPacket<PG_Channel_CtoL_CliToCliGroupMessage>();
    packet.groupId = groupId;
    packet.groupKind = groupKind;
    packet.messageSize = static_cast<std::uint16_t>(sizeof(message));
    std::memcpy(packet.message, &message, sizeof(message));
    return SendPacket(packet, PacketTarget::Chat);
}

std::string NameOf(const char (&field)[64])
{
    return std::string(FieldText(field));
}

/// Registers a kind whose message is exactly the record's size, handing the record to the child.
template <class Message>
void RegisterKind(std::int32_t kind, void (NetCli_ChannelChild::*handler)(const Message&))
{
    NetCli_Channel::RegCliToCliFunction(
        kind,
        [handler](const std::uint8_t* bytes, std::int32_t) {
            Message message;
            std::memcpy(&message, bytes, sizeof(message));
            if (NetCli_ChannelChild* child = Child())
                (child->*handler)(message);
        },
        static_cast<std::int32_t>(sizeof(Message)), static_cast<std::int32_t>(sizeof(Message)));
}

CChatFrame* Chat()
{
    return CChatFrame::GetInstance();
}

} // namespace

/// Registers the module's relay kinds, in the order of the kind list, each with its exact size.
void RegisterChannelRelayKinds()
{
    using C = NetCli_ChannelChild;
    RegisterKind<CliToCli_Test>(kCliToCliTest, &C::R_CliToCliTest);
    RegisterKind<CliToCli_MapPing>(kCliToCliMapPing, &C::R_PartyMapPing);
    RegisterKind<CliToCli_Ask>(kCliToCliAskPlayerModel, &C::R_AskPlayerModel);
    RegisterKind<CliToCli_PlayerModel>(kCliToCliPlayerModel, &C::R_PlayerModel);
    RegisterKind<CliToCli_Ask>(kCliToCliAskSocialInfo, &C::R_AskSocialInfo);
    RegisterKind<CliToCli_SocialInfo>(kCliToCliSocialInfo, &C::R_SocialInfo);
    RegisterKind<CliToCli_RelationRequest>(kCliToCliRelationRequest, &C::R_RelationRequest);
    RegisterKind<CliToCli_RelationAnswer>(kCliToCliRelationAnswer, &C::R_RelationAnswer);
    RegisterKind<CliToCli_Ask>(kCliToCliAskPlayerInfo, &C::R_AskPlayerInfo);
    RegisterKind<CliToCli_PlayerInfo>(kCliToCliPlayerInfo, &C::R_PlayerInfo);
    RegisterKind<CliToCli_Text>(kCliToCliText, &C::R_CliToCliText);
    RegisterKind<CliToCli_RaidTarget>(kCliToCliRaidTarget, &C::R_PartyRaidTarget);
    RegisterKind<CliToCli_Ask>(kCliToCliAskPosition, &C::R_AskPosition);
    RegisterKind<CliToCli_Position>(kCliToCliPosition, &C::R_Position);
    RegisterKind<CliToCli_CheckUniqueItem>(kCliToCliCheckUniqueItem, &C::R_CheckUniqueItem);
    RegisterKind<CliToCli_UniqueItemResult>(kCliToCliUniqueItemResult, &C::R_CheckUniqueItemResult);
    RegisterKind<CliToCli_RideInvite>(kCliToCliRideInvite, &C::R_RideInvite);
    RegisterKind<CliToCli_RideInviteAnswer>(kCliToCliRideInviteAnswer, &C::R_RideInviteAnswer);
    RegisterKind<CliToCli_Ask>(kCliToCliAskGuildLeader, &C::R_AskGuildLeaderChange);
    RegisterKind<CliToCli_GuildLeaderAnswer>(kCliToCliGuildLeaderAnswer, &C::R_GuildLeaderChangeAnswer);
    RegisterKind<CliToCli_ChannelInvite>(kCliToCliChannelInvite, &C::R_ChannelInvite);
}

// ---- senders

bool NetCli_Channel::SL_CliToCliTest(const char* targetName, const char* text)
{
    auto message = NewMessage<CliToCli_Test>(kCliToCliTest);
    // Up to the whole field, without a zero when the text fills it; the receiver reads it within the field.
    if (text)
        std::memcpy(message.text, text, std::min(std::strlen(text), sizeof(message.text)));
    return SendTo(targetName, message);
}

bool NetCli_Channel::SL_PartyMapPing(std::int32_t groupKind, std::int32_t groupId, const char* senderName,
                                     std::int32_t worldMapId, float x, float z)
{
    auto message = NewMessage<CliToCli_MapPing>(kCliToCliMapPing);
    CopyNameField64(message.senderName, senderName);
    message.worldMapId = worldMapId;
    message.x = x;
    message.z = z;
    return SendToGroup(groupKind, groupId, message);
}

bool NetCli_Channel::SL_AskPlayerInfo(const char* targetName)
{
    const std::uint32_t now = platform::TickMs();
    // A question never asked, or answered since, has no time: it goes out however early the clock is.
    const std::int64_t asked = GetAskedTime();
    if (asked >= 0 && now - static_cast<std::uint32_t>(asked) < kAskPlayerInfoIntervalMs)
        return false;
    SetAskedPlayer(targetName ? targetName : "", now);
    auto message = NewMessage<CliToCli_Ask>(kCliToCliAskPlayerInfo);
    CopyNameField64(message.name, PlayerName().c_str());
    return SendTo(targetName, message);
}

bool NetCli_Channel::SL_CliToCliText(const char* targetName, std::int32_t value, const char* text)
{
    auto message = NewMessage<CliToCli_Text>(kCliToCliText);
    message.value = value;
    if (text)
        std::memcpy(message.text, text, std::min(std::strlen(text), sizeof(message.text) - 1));
    return SendTo(targetName, message);
}

bool NetCli_Channel::SL_PartyRaidTarget(std::int32_t groupKind, std::int32_t groupId, std::int32_t targetId,
                                        std::int32_t mark)
{
    auto message = NewMessage<CliToCli_RaidTarget>(kCliToCliRaidTarget);
    message.targetId = targetId;
    message.mark = mark;
    return SendToGroup(groupKind, groupId, message);
}

bool NetCli_Channel::SL_ChannelInvite(const char* targetName, const char* channelName, const char* password)
{
    auto message = NewMessage<CliToCli_ChannelInvite>(kCliToCliChannelInvite);
    CopyNameField64(message.inviterName, PlayerName().c_str());
    CopyNameField64(message.channelName, channelName);
    CopyNameField64(message.password, password);
    return SendTo(targetName, message);
}

bool NetCli_Channel::SL_CliToCliCheckUniqueItem(const char* targetName, const char* askerName,
                                                std::int32_t requestValue, std::int32_t objectId)
{
    auto message = NewMessage<CliToCli_CheckUniqueItem>(kCliToCliCheckUniqueItem);
    CopyNameField64(message.askerName, askerName);
    message.objectId = objectId;
    message.requestValue = requestValue;
    return SendTo(targetName, message);
}

bool NetCli_Channel::SL_RideInvite(const char* targetName, const char* inviterName, std::int32_t value)
{
    auto message = NewMessage<CliToCli_RideInvite>(kCliToCliRideInvite);
    CopyNameField64(message.inviterName, inviterName);
    message.value = value;
    return SendTo(targetName, message);
}

bool NetCli_Channel::SL_RideInviteAnswer(const char* targetName, const char* answererName, std::int32_t answer)
{
    auto message = NewMessage<CliToCli_RideInviteAnswer>(kCliToCliRideInviteAnswer);
    message.answer = answer;
    CopyNameField64(message.answererName, answererName);
    return SendTo(targetName, message);
}

bool NetCli_Channel::SL_AskGuildLeaderChange(const char* targetName, const char* name)
{
    auto message = NewMessage<CliToCli_Ask>(kCliToCliAskGuildLeader);
    CopyNameField64(message.name, name);
    return SendTo(targetName, message);
}

bool NetCli_Channel::SL_GuildLeaderChangeAnswer(const char* targetName, std::int32_t value, bool accepted)
{
    auto message = NewMessage<CliToCli_GuildLeaderAnswer>(kCliToCliGuildLeaderAnswer);
    message.value = value;
    message.accepted = accepted ? 1 : 0;
    return SendTo(targetName, message);
}

bool NetCli_ChannelChild::SL_AskPlayerModel(const char* targetName)
{
    auto message = NewMessage<CliToCli_Ask>(kCliToCliAskPlayerModel);
    CopyNameField64(message.name, PlayerName().c_str());
    const bool sent = SendTo(targetName, message);
    // Only an answer to the player's own question is kept.
    if (CUI_Socal* social = CUI_Socal::GetInstance(); social && sent && targetName)
        social->OnPlayerModelAsked(targetName);
    return sent;
}

bool NetCli_ChannelChild::SL_AskSocialInfo(const char* targetName)
{
    auto message = NewMessage<CliToCli_Ask>(kCliToCliAskSocialInfo);
    CopyNameField64(message.name, PlayerName().c_str());
    const bool sent = SendTo(targetName, message);
    if (CUI_Socal* social = CUI_Socal::GetInstance(); social && sent && targetName)
        social->OnSocialInfoAsked(targetName);
    return sent;
}

bool NetCli_ChannelChild::SL_RelationRequest(std::int32_t relation, const char* requesterName, const char* targetName)
{
    auto message = NewMessage<CliToCli_RelationRequest>(kCliToCliRelationRequest);
    CopyNameField64(message.requesterName, requesterName);
    CopyNameField64(message.targetName, targetName);
    message.relation = relation;
    const bool sent = SendTo(targetName, message);
    // The answer to the player's own request is awaited, and only that one is shown.
    if (CUI_Socal* social = CUI_Socal::GetInstance(); social && requesterName && PlayerName() == requesterName)
        social->OnRelationRequestSent(NameOf(message.targetName), relation);
    return sent;
}

bool NetCli_ChannelChild::SL_RelationAnswer(std::int32_t relation, const char* requesterName, bool answer)
{
    auto message = NewMessage<CliToCli_RelationAnswer>(kCliToCliRelationAnswer);
    CopyNameField64(message.requesterName, requesterName);
    CopyNameField64(message.answererName, PlayerName().c_str());
    message.relation = relation;
    message.answer = answer ? 1 : 0;
    return SendTo(requesterName, message);
}

// ---- what other clients send

void NetCli_ChannelChild::R_CliToCliTest(const CliToCli_Test& message)
{
    // A test line comes from any player and shows as a system line: only the shapes the system itself sends pass.
    const std::string_view text = FieldText(message.text);
    if (!IsRelayedSystemText(text))
        return;
    if (CChatFrame* chat = Chat())
        chat->SendSystemMessage(std::string(text).c_str());
}

void NetCli_ChannelChild::R_AskPlayerModel(const CliToCli_Ask& message)
{
    const std::string asker = NameOf(message.name);
    CUI_Socal* social = CUI_Socal::GetInstance();
    PlayerModelInfo info;
    if (asker.empty() || !social || !social->GetPlayerModelInfo(info))
        return;
    auto answer = NewMessage<CliToCli_PlayerModel>(kCliToCliPlayerModel);
    answer.DBID = g_pGameMain ? g_pGameMain->GetPlayerDBID() : 0;
    std::memcpy(answer.model, &info, sizeof answer.model);
    SendTo(asker.c_str(), answer);
}

void NetCli_ChannelChild::R_PlayerModel(const CliToCli_PlayerModel& message)
{
    if (CUI_Socal* social = CUI_Socal::GetInstance())
        social->OnPlayerModelInfo(message.DBID, message.model, sizeof message.model);
}

void NetCli_ChannelChild::R_PartyMapPing(const CliToCli_MapPing& message)
{
    // The two numbers are the map's own ratios, as the world map sent them.
    if (CWorldMapFrame* map = CWorldMapFrame::GetInstance())
        map->ShowPing(FieldText(message.senderName), message.worldMapId, message.x, message.z);
}

void NetCli_ChannelChild::R_AskSocialInfo(const CliToCli_Ask& message)
{
    auto answer = NewMessage<CliToCli_SocialInfo>(kCliToCliSocialInfo);
    CopyNameField64(answer.name, PlayerName().c_str());
    CliToCliSocialInfo& info = answer.info;
    info.worldMapId = WorldMapId();
    info.zoneId = g_pGameMain ? g_pGameMain->GetZoneID() : 0;
    RoleDataEx& role = GetPlayerRole();
    info.guildId = role.GetGuildID();
    info.job = role.Attr().Values.Job;
    info.level = role.GetLevel();
    info.subJob = role.Attr().Values.SubJob;
    info.subLevel = role.GetSubLevel();
    info.sex = role.Attr().Values.Sex;
    // The title the player wears, and the player's own title text, which shows for title -1.
    info.roleValue = role.Base().TitleID;
    static_assert(sizeof info.roleBlock == sizeof role.Store().CustomTitle);
    std::memcpy(info.roleBlock, role.Store().CustomTitle, sizeof info.roleBlock);
    // The social note is the self-introduction of the social data; "null" while it has none.
    const std::string note(FieldText(role.Social().Introduction));
    CopyTextField(info.note, note.empty() ? nullptr : note.c_str());
    SendTo(NameOf(message.name).c_str(), answer);
}

void NetCli_ChannelChild::R_SocialInfo(const CliToCli_SocialInfo& message)
{
    if (CUI_Socal* social = CUI_Socal::GetInstance())
        social->OnSocialInfo(NameOf(message.name).c_str(), reinterpret_cast<const std::uint8_t*>(&message.info),
                             sizeof message.info);
}

void NetCli_ChannelChild::R_RelationRequest(const CliToCli_RelationRequest& message)
{
    CUI_Socal* social = CUI_Socal::GetInstance();
    if (!social || !social->IsAccepting())
        return;
    // The answer names the request's target as who answers: a request meant for another player is not the player's
    // to answer in his name.
    const std::string target = NameOf(message.targetName);
    if (target != PlayerName())
        return;
    const std::string requester = NameOf(message.requesterName);
    if (requester.empty())
        return;
    // The target is the player, so the answer goes out in the player's name.
    SL_RelationAnswer(message.relation, requester.c_str(),
                      social->CheckRelationRequest(requester.c_str(), message.relation) != 0);
}

void NetCli_ChannelChild::R_RelationAnswer(const CliToCli_RelationAnswer& message)
{
    if (CUI_Socal* social = CUI_Socal::GetInstance())
        social->OnRelationAnswer(message.relation, NameOf(message.requesterName).c_str(),
                                 NameOf(message.answererName).c_str(), message.answer);
}

void NetCli_ChannelChild::R_AskPlayerInfo(const CliToCli_Ask& message)
{
    auto answer = NewMessage<CliToCli_PlayerInfo>(kCliToCliPlayerInfo);
    CopyNameField64(answer.name, PlayerName().c_str());
    answer.worldMapId = WorldMapId();
    RoleDataEx& role = GetPlayerRole();
    answer.guildId = role.GetGuildID();
    answer.job = role.Attr().Values.Job;
    answer.level = role.GetLevel();
    answer.subJob = role.Attr().Values.SubJob;
    answer.subLevel = role.GetSubLevel();
    answer.sex = role.Attr().Values.Sex;
    answer.race = role.Attr().Values.Race;
    SendTo(NameOf(message.name).c_str(), answer);
}

std::string NetCli_ChannelChild::FormatPlayerInfoLine(const CliToCli_PlayerInfo& info)
{
    if (info.job <= 0)
        return {};
    ObjectDataClass& data = GameData();
    const auto classPart = [&](std::int32_t job, std::int32_t level) -> std::string {
        const char* name = data.GetClassName(job);
        if (name == nullptr || *name == '\0')
            return {};
        std::string part = StringReplaceAll(data.GetString("SYS_ASK_PLAYER_INFO_VOC_FORMAT"), "<voc>", name);
        return StringReplaceAll(part, "<lv>", std::to_string(level));
    };
    std::string guildPart;
    if (const char* guildName = NetCli_GuildChild::GetGuildName(info.guildId); guildName && *guildName)
        guildPart = StringReplaceAll(data.GetString("SYS_ASK_PLAYER_INFO_GUILD_FORMAT"), "<guild>", guildName);
    std::string line = data.GetString("SYS_ASK_PLAYER_INFO_FORMAT");
    line = StringReplaceAll(line, "<player>", FieldText(info.name));
    line = StringReplaceAll(line, "<guild>", guildPart);
    line = StringReplaceAll(line, "<voc>", classPart(info.job, info.level));
    line = StringReplaceAll(line, "<subvoc>", classPart(info.subJob, info.subLevel));
    const WorldMapInfoStruct* map = data.GetWorldMapInfo(info.worldMapId);
    line = StringReplaceAll(line, "<map>", map ? GetLocalZoneName(map->ZoneName.View()) : std::string());
    line = StringReplaceAll(line, "<race>", data.GetString(FormatText("SYS_RACE_%d", info.race)));
    line = StringReplaceAll(line, "<sex>", data.GetString(info.sex != 0 ? "SYS_SEX_GIRL" : "SYS_SEX_BOY"));
    return line;
}

void NetCli_ChannelChild::R_PlayerInfo(const CliToCli_PlayerInfo& message)
{
    SetAskedPlayer("-1", -1);
    if (!g_pGameMain)
        return;
    if (message.job <= 0) {
        g_pGameMain->SendChatSystemMessage(GameData().GetString("SYS_ASK_PLAYER_INFO_NOT_FIND"));
        return;
    }
    g_pGameMain->SendChatSystemMessage(FormatPlayerInfoLine(message).c_str());
}

bool NetCli_ChannelChild::IsRelayedSystemText(std::string_view text)
{
    // "[KEY]" or "[KEY][$SETVAR1=name]": anything else from another player is not the system's to say.
    if (text.size() < 2 || text.front() != '[')
        return false;
    const std::size_t keyEnd = text.find(']');
    if (keyEnd == std::string_view::npos)
        return false;
    const std::string_view key = text.substr(1, keyEnd - 1);
    if (!key.starts_with("SYS_") || key.find_first_of("[]$=") != std::string_view::npos || !GameData().HasString(key))
        return false;
    std::string_view rest = text.substr(keyEnd + 1);
    if (rest.empty())
        return true;
    constexpr std::string_view kVariable = "[$SETVAR1=";
    if (!rest.starts_with(kVariable) || !rest.ends_with(']'))
        return false;
    const std::string_view name = rest.substr(kVariable.size(), rest.size() - kVariable.size() - 1);
    return name.find_first_of("[]") == std::string_view::npos;
}

void NetCli_ChannelChild::R_CliToCliText(const CliToCli_Text& message)
{
    if (message.value != 0)
        return;
    const std::string_view text = FieldText(message.text);
    if (!IsRelayedSystemText(text))
        return;
    if (CChatFrame* chat = Chat())
        chat->SendChatEvent("CHAT_MSG_SYSTEM", "", CNetCli_Script_Child::ReplaceSystemKeyword(text).c_str(), -1);
}

void NetCli_ChannelChild::R_CheckUniqueItem(const CliToCli_CheckUniqueItem& message)
{
    auto answer = NewMessage<CliToCli_UniqueItemResult>(kCliToCliUniqueItemResult);
    answer.requestValue = message.requestValue;
    answer.objectId = message.objectId;
    answer.found = GetPlayerRole().HoldsObject(message.objectId, true, true) ? 1 : 0;
    SendTo(NameOf(message.askerName).c_str(), answer);
}

void NetCli_ChannelChild::R_CheckUniqueItemResult(const CliToCli_UniqueItemResult& message)
{
    if (CLootFrame* loot = CLootFrame::GetInstance())
        loot->OnUniqueCheckAnswer(message.requestValue, message.objectId, message.found != 0);
}

void NetCli_ChannelChild::R_AskGuildLeaderChange(const CliToCli_Ask& message)
{
    if (CGuildFrame* guild = CGuildFrame::GetInstance())
        guild->OnAskLeaderChange(FieldText(message.name));
}

void NetCli_ChannelChild::R_GuildLeaderChangeAnswer(const CliToCli_GuildLeaderAnswer& message)
{
    // The window takes it only while an offer that it made with kind 700 waits; an answer nobody asked for changes
    // nothing.
    if (CGuildFrame* guild = CGuildFrame::GetInstance())
        guild->OnLeaderChangeAnswer(message.value, message.accepted != 0);
}

void NetCli_ChannelChild::R_PartyRaidTarget(const CliToCli_RaidTarget& message)
{
    if (CRaidTargetFrame* marks = CRaidTargetFrame::GetInstance())
        marks->SetRaidTarget(message.targetId, message.mark);
}

void NetCli_ChannelChild::R_AskPosition(const CliToCli_Ask& message)
{
    // Where the player stands is told only to the party or raid, never to anyone who asks.
    const std::string asker = NameOf(message.name);
    const CRoleSprite* player = g_pGameMain ? g_pGameMain->GetPlayerSprite() : nullptr;
    if (!player ||
        !(NetCli_PartyChild::IsPartyMemberName(asker.c_str()) || NetCli_PartyChild::IsRaidMemberName(asker.c_str())))
        return;
    auto answer = NewMessage<CliToCli_Position>(kCliToCliPosition);
    CopyNameField64(answer.name, PlayerName().c_str());
    answer.worldMapId = WorldMapId();
    const CSkVector3& at = player->GetPosition();
    answer.x = at.x;
    answer.y = at.y;
    answer.z = at.z;
    SendTo(asker.c_str(), answer);
}

void NetCli_ChannelChild::R_Position(const CliToCli_Position& message)
{
    if (CNpcTrackFrame* track = CNpcTrackFrame::GetInstance())
        track->TrackPlayer(FieldText(message.name), message.worldMapId, message.x, message.y, message.z);
}

void NetCli_ChannelChild::R_RideInvite(const CliToCli_RideInvite& message)
{
    if (CGameControl* control = CGameControl::GetInstance())
        control->OnRideInvite(NameOf(message.inviterName).c_str(), message.value);
}

void NetCli_ChannelChild::R_RideInviteAnswer(const CliToCli_RideInviteAnswer& message)
{
    const char* key = message.answer == kRideAnswerDeclined ? "SYS_MOUNT_TARGET_DECLINE"
                      : message.answer == kRideAnswerBusy   ? "SYS_MOUNT_TARGET_BUSY"
                                                            : nullptr;
    if (key == nullptr)
        return;
    if (CChatFrame* chat = Chat())
        chat->SendChatFormat("CHAT_MSG_SYSTEM", "", GameData().GetString(key), FieldText(message.answererName));
}

void NetCli_ChannelChild::R_ChannelInvite(const CliToCli_ChannelInvite& message)
{
    if (CChatFrame* chat = Chat())
        chat->OnChannelInvite(NameOf(message.inviterName).c_str(), NameOf(message.channelName).c_str(),
                              NameOf(message.password).c_str());
}
