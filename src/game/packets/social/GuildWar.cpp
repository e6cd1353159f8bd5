#include "game/packets/social/Guild.h"

#include "game/packets/social/GuildModuleState.h"
#include "game/packets/world/Other.h"

#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/housing/GuildHousesFrame.h"
#include "game/windows/social/GuildFrame.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <ctime>
#include <string>

namespace {

/// The guild's name for the war lines, "unknown" for a guild the table does not know.
std::string WarGuildName(std::int32_t guildId)
{
    const char* name = NetCli_GuildChild::GetGuildName(guildId);
    return name && *name ? name : "unknown";
}

/// The player sprite's guild, low 24 bits; -1 without a player sprite.
std::int32_t PlayerSpriteGuild()
{
    const CRoleSprite* player = g_pGameMain ? g_pGameMain->GetPlayerSprite() : nullptr;
    return player ? GuildWarId(player->GetGuildId()) : -1;
}

std::string PrepareTime(std::int32_t warLevel)
{
    std::int32_t minutes = 0;
    std::int32_t money = 0;
    GameData().GetGuildPKCost(warLevel, minutes, money);
    return GameData().FormatDuration(static_cast<float>(minutes) * 60.0f);
}

void RaiseDeclareListUpdate()
{
    if (CGuildFrame* frame = CGuildFrame::GetInstance())
        frame->SendWorldEvent("GUILDWAR_DECLARELIST_UPDATE");
}

void RefreshWarState()
{
    if (g_pGameMain)
        g_pGameMain->RefreshGuildRelations();
}

std::vector<GuildWarDeclaration>::iterator FindWar(const GuildWarDeclaration& war)
{
    std::vector<GuildWarDeclaration>& wars = GuildModule().wars;
    return std::find_if(wars.begin(), wars.end(), [&](const GuildWarDeclaration& kept) { return kept.SameWar(war); });
}

/// Shows the auction's dialog, numbered so that an answer of an older one is known.
void ShowAuctionDialog(const char* text, bool canBid)
{
    GuildModuleState& state = GuildModule();
    ++state.auctionSerial;
    NetCli_OtherChild* other = NetCli_OtherChild::GetInstance();
    if (!other)
        return;
    std::vector<std::string> options;
    if (canBid)
        options.emplace_back("下標");
    options.emplace_back("離開");
    other->ShowServerDialog(NetCli_Other::kSpeakListDialog, "DAMNTITLE", text ? text : "", options,
                            &NetCli_Guild::OnAuctionDialogChoice, state.auctionSerial);
}

} // namespace

// ---- senders ----

bool NetCli_Guild::SL_DeclareWar(std::int32_t warLevel, std::int32_t targetGuildId)
{
    auto packet = NewPacket<PG_Guild_CtoL_DeclareWar>();
    packet.WarLevel = warLevel;
    packet.TargetGuildID = targetGuildId;
    return SendPacket(packet, PacketTarget::Zone);
}

bool NetCli_Guild::SL_GuildFightAuctionBid(std::int32_t bid, std::int32_t crystalId)
{
    auto packet = NewPacket<PG_Guild_CtoL_GuildFightAuctionBid>();
    packet.CrystalID = crystalId;
    packet.Bid = bid;
    return SendPacket(packet, PacketTarget::Zone);
}

bool NetCli_Guild::SL_GuildFightAuctionClose()
{
    return SendPacket(NewPacket<PG_Guild_CtoL_GuildFightAuctionClose>(), PacketTarget::Zone);
}

bool NetCli_Guild::SL_GuildFightInvite(std::int32_t netId, std::int32_t value1, std::int32_t value2, std::int32_t,
                                       std::int32_t value3)
{
    auto packet = NewPacket<PG_Guild_CtoL_GuildFightInvite>();
    packet.Value1 = value1;
    packet.Value2 = value2;
    packet.Value3 = value3;
    return SendPacketToServer(netId, packet);
}

bool NetCli_Guild::SL_GuildFightInviteResult(std::int32_t netId, std::int32_t value1, std::int32_t value2,
                                             std::int32_t guildId, std::int32_t roleValue, bool accept)
{
    auto packet = NewPacket<PG_Guild_CtoL_GuildFightInviteResult>();
    packet.Value1 = value1;
    packet.Value2 = value2;
    packet.Accept = accept ? 1 : 0;
    packet.RoleValue = roleValue;
    packet.GuildID = guildId;
    return SendPacketToServer(netId, packet);
}

// ---- the war list ----

const std::vector<GuildWarDeclaration>& NetCli_Guild::GetGuildWarList()
{
    return GuildModule().wars;
}

void NetCli_Guild::ClearGuildWarList()
{
    GuildModule().wars.clear();
}

bool NetCli_Guild::IsAtWar(std::int32_t guildA, std::int32_t guildB)
{
    const std::int32_t a = GuildWarId(guildA);
    const std::int32_t b = GuildWarId(guildB);
    return std::any_of(GuildModule().wars.begin(), GuildModule().wars.end(), [&](const GuildWarDeclaration& war) {
        return (war.GuildA == a && war.GuildB == b) || (war.GuildA == b && war.GuildB == a);
    });
}

// ---- the auction ----

std::int32_t NetCli_Guild::GetAuctionState()
{
    return GuildModule().auctionState;
}

std::int32_t NetCli_Guild::GetAuctionDialogContext()
{
    return GuildModule().auctionSerial;
}

void NetCli_Guild::OnAuctionDialogChoice(std::int32_t choice, std::int32_t context)
{
    const GuildModuleState& state = GuildModule();
    // The dialog of an earlier auction (or an earlier bid) must not bid on the one now running.
    if (context != state.auctionSerial)
        return;
    if (state.auctionState < kAuctionOver || state.auctionState > kAuctionOutbid)
        return;
    if (state.auctionState == kAuctionOutbid && choice == 0) {
        // Half as much again, and no more than the field holds.
        const auto bid = static_cast<std::int32_t>(
            std::clamp<std::int64_t>(static_cast<std::int64_t>(state.auctionPrice) * 3 / 2, INT32_MIN, INT32_MAX));
        SL_GuildFightAuctionBid(bid, state.auctionCrystal);
    }
    if (NetCli_OtherChild* other = NetCli_OtherChild::GetInstance())
        other->R_CloseDialog();
}

// ---- handlers ----

void NetCli_GuildChild::R_DeclareWarResult(std::int32_t warLevel, std::int32_t targetGuild, std::int32_t result)
{
    GuildDebug("R_DeclareWarResult Level=%d Target=%d Result=%d", warLevel, targetGuild, result);
    if (result == 0) {
        // The player's guild is the sprite's; before the sprite is there, the role data's, never the -1 of none.
        const std::int32_t sprite = PlayerSpriteGuild();
        const std::int32_t own = sprite >= 0 ? sprite : GuildWarId(GetPlayerRole().GetGuildID());
        const GuildWarDeclaration war{own, GuildWarId(targetGuild), -1.0f,
                                      static_cast<std::int32_t>(std::time(nullptr)) + kDeclarePrepareSeconds};
        GuildModule().wars.push_back(war);
        RaiseDeclareListUpdate();
        GuildSystemLine(
            FormatText(GuildText("SYS_GUILDDECLARE_SUCCESS"), WarGuildName(war.GuildB), PrepareTime(warLevel)));
        return;
    }
    const char* key = nullptr;
    switch (result) {
    case 1:
    case 3: key = "SYS_GUILDDECLARE_DATA_ERROR"; break;
    case 2: key = "SYS_GUILDDECLARE_TIME_ERROR"; break;
    case 4: key = "SYS_GUILDDECLARE_PREPAREERR"; break;
    case 5: key = "SYS_GUILDWAR_NOT_ENOUGH_POINT"; break;
    case 6: key = "SYS_GUILDWAR_NOT_ENOUGH_MONEY"; break;
    case 7: key = "SYS_GUILDWAR_NOT_LEADER"; break;
    case 8: key = "SYS_GUILDDECLARE_LEVEL_ERROR"; break;
    case 9: key = "SYS_GUILDDECLARE_TARGET_NOT_EXIST"; break;
    case 10: key = "SYS_GUILDDECLARE_TARGET_LEVEL_ERROR"; break;
    default: return;
    }
    const bool formatted = result == 2 || result >= 8;
    GuildSystemLine(formatted ? FormatText(GuildText(key)) : GuildText(key));
}

void NetCli_GuildChild::R_GuildWarDeclare(bool declared, std::int32_t guildA, std::int32_t guildB, std::int32_t seconds,
                                          std::int32_t value)
{
    GuildDebug("R_GuildWarDeclare Declared=%d A=%d B=%d", declared ? 1 : 0, guildA, guildB);
    const GuildWarDeclaration war{GuildWarId(guildA), GuildWarId(guildB), static_cast<float>(seconds), value};
    std::vector<GuildWarDeclaration>& wars = GuildModule().wars;
    const auto kept = FindWar(war);
    const std::int32_t own = PlayerSpriteGuild();
    const bool concerned = own >= 0 && (own == war.GuildA || own == war.GuildB);
    const std::int32_t other = own == war.GuildA ? war.GuildB : war.GuildA;
    if (declared) {
        if (kept != wars.end()) {
            kept->Seconds = war.Seconds;
            RaiseDeclareListUpdate();
            return;
        }
        wars.push_back(war);
        if (concerned)
            GuildSystemLine(FormatText(GuildText("SYS_GUILDWAR_DECLARE"), WarGuildName(other),
                                       GameData().FormatDuration(static_cast<float>(seconds))));
    } else {
        if (kept != wars.end())
            wars.erase(kept);
        if (concerned)
            GuildSystemLine(FormatText(GuildText("SYS_GUILDWAR_REMOVE_DECLARE"), WarGuildName(other)));
    }
    RaiseDeclareListUpdate();
    RefreshWarState();
}

void NetCli_GuildChild::R_GuildWarDeclareInfo(std::int32_t guildA, std::int32_t guildB, std::int32_t seconds,
                                              std::int32_t value)
{
    GuildDebug("R_GuildWarDeclareInfo A=%d B=%d", guildA, guildB);
    const GuildWarDeclaration war{GuildWarId(guildA), GuildWarId(guildB), static_cast<float>(seconds), value};
    if (FindWar(war) != GuildModule().wars.end())
        return;
    GuildModule().wars.push_back(war);
    RefreshWarState();
}

void NetCli_GuildChild::R_GuildWarDeclareReady(std::int32_t guildId, std::int32_t seconds)
{
    GuildDebug("R_GuildWarDeclareReady GuildID=%d Seconds=%d", guildId, seconds);
    GuildSystemLine(FormatText(GuildText("SYS_GUILDWAR_DECLARE_READY"), WarGuildName(GuildWarId(guildId)),
                               GameData().FormatDuration(static_cast<float>(seconds))));
}

void NetCli_GuildChild::R_GuildWarResult(const PG_Guild_LtoC_GuildWarResult& result)
{
    GuildDebug("R_GuildWarResult A=%d B=%d ScoreA=%d ScoreB=%d", result.GuildA, result.GuildB, result.ScoreA,
               result.ScoreB);
    // The higher score wins; with equal scores guild B comes first.
    const bool aWins = result.ScoreA > result.ScoreB;
    const bool draw = result.ScoreA == result.ScoreB;
    const std::int32_t winner = aWins ? result.GuildA : result.GuildB;
    const std::int32_t loser = aWins ? result.GuildB : result.GuildA;
    const std::int32_t winnerScore = aWins ? result.ScoreA : result.ScoreB;
    const std::int32_t loserScore = aWins ? result.ScoreB : result.ScoreA;
    const std::int32_t winnerValue = aWins ? result.ValueA : result.ValueB;
    const std::int32_t loserValue = aWins ? result.ValueB : result.ValueA;
    if (CGuildFrame* frame = CGuildFrame::GetInstance()) {
        const std::int32_t own = GuildWarId(frame->GetPlayerGuildID());
        if (own != 0 && (own == GuildWarId(winner) || own == GuildWarId(loser)))
            frame->CountWarResult(draw, own == GuildWarId(winner));
    }
    std::string line =
        FormatText(GuildText(draw ? "SYS_GUILDWAR_RESULT_DRAW" : "SYS_GUILDWAR_RESULT"), WarGuildName(winner),
                   WarGuildName(loser), winnerScore, loserScore, winnerValue, loserValue);
    if (line.size() > 255)
        line.resize(255);
    GuildSystemLine(line);
}

void NetCli_GuildChild::R_GuildWarReport(std::span<const GuildWarReportEntry> entries)
{
    GuildDebug("R_GuildWarReport Count=%d", static_cast<std::int32_t>(entries.size()));
    if (CGuildHousesFrame* guildHouse = CGuildHousesFrame::GetInstance())
        guildHouse->SetWarReport(entries);
}

void NetCli_GuildChild::R_GuildFightAuctionBid(const PG_Guild_LtoC_GuildFightAuctionBid& bid)
{
    GuildDebug("R_GuildFightAuctionBid Crystal=%d Running=%d Leader=%d Price=%d", bid.CrystalID, bid.IsRunning,
               bid.LeaderGuildID, bid.Price);
    GuildModuleState& state = GuildModule();
    state.auctionCrystal = bid.CrystalID;
    state.auctionPrice = bid.Price;
    const std::int32_t ownGuild = GetPlayerRole().GetGuildID();
    if (bid.IsRunning == 0) {
        state.auctionState = kAuctionOver;
        ShowAuctionDialog("TIMEOUT", false);
    } else if (ownGuild != 0 && bid.LeaderGuildID == ownGuild) {
        state.auctionState = kAuctionLeading;
        ShowAuctionDialog("HIGH", false);
    } else {
        state.auctionState = kAuctionOutbid;
        ShowAuctionDialog("HIGH", true);
    }
}

void NetCli_GuildChild::R_GuildFightAuctionEnd(std::int32_t crystalId, std::int32_t firstGuild,
                                               std::int32_t secondGuild)
{
    GuildDebug("R_GuildFightAuctionEnd Crystal=%d", crystalId);
    const std::string crystal = GuildText(FormatText("CRYSTAL_NAME_%02d", crystalId));
    GuildSystemLine(FormatText(GuildText("GUILD_MSG_GUILDFIGHT_AUCTIONEND"), crystal, WarGuildName(secondGuild),
                               WarGuildName(firstGuild)));
}

void NetCli_GuildChild::R_GuildFightBeginNotify(std::int32_t value, std::int32_t seconds)
{
    GuildDebug("R_GuildFightBeginNotify Value=%d Seconds=%d", value, seconds);
    GuildSystemLine(
        GuildText(seconds <= 60 ? "GUILD_MSG_GUILDFIGHT_BEGINNOTIFY_1" : "GUILD_MSG_GUILDFIGHT_BEGINNOTIFY"));
}

void NetCli_GuildChild::R_GuildFightLeaderInviteNotify()
{
    GuildDebugLine("R_GuildFightLeaderInviteNotify");
    GuildSystemLine("[TEMP]收到公會戰會長開始邀請通知");
}

void NetCli_GuildChild::R_GuildFightInviteNotify(std::int32_t serverNetId, std::int32_t value1, std::int32_t value2)
{
    GuildDebug("R_GuildFightInviteNotify Server=%d", serverNetId);
    GuildSystemLine("[TEMP]收到邀請通知");
    // The role value is the role data's word at offset 8, its DBID. The answer goes only to a server that the
    // connection knows; the send refuses any other net id.
    const RoleDataEx& role = GetPlayerRole();
    SL_GuildFightInviteResult(serverNetId, value1, value2, role.GetGuildID(), role.Head().DBID, true);
}
