#include "game/windows/social/ChatEdit.h"

#include "game/packets/NetGlobal.h"
#include "game/packets/social/Guild.h"
#include "game/windows/social/GuildFrame.h"
#include "game/windows/social/Tokens.h"
#include "gamedata/role/RoleDataEx.h"
#include "platform/text/Numbers.h"

#include <string>

namespace {

std::int32_t Int(const Tokens& tokens, std::size_t index)
{
    return index < tokens.Count() ? platform::ParseInt(tokens[index]) : 0;
}

std::string Word(const Tokens& tokens, std::size_t index)
{
    return index < tokens.Count() ? std::string(tokens[index]) : std::string();
}

/// The words from `first` on, as typed.
std::string Rest(const Tokens& tokens, std::size_t first)
{
    if (first >= tokens.Count())
        return {};
    return std::string(
        tokens.Text(static_cast<std::ptrdiff_t>(first), static_cast<std::ptrdiff_t>(tokens.Count()) - 1));
}

/// A command whose one argument is a name.
void AddNameCommand(CChatEdit& edit, const char* name, bool (*send)(const char*))
{
    edit.AddCommand(name, "", [send](CChatEdit&, std::string_view arguments) {
        const Tokens tokens(arguments);
        if (!tokens.Empty())
            send(Word(tokens, 0).c_str());
    });
}

/// A command whose one argument is a number.
void AddValueCommand(CChatEdit& edit, const char* name, bool (*send)(std::int32_t))
{
    edit.AddCommand(name, "", [send](CChatEdit&, std::string_view arguments) { send(Int(Tokens(arguments), 0)); });
}

void AddPlainCommand(CChatEdit& edit, const char* name, bool (*send)())
{
    edit.AddCommand(name, "", [send](CChatEdit&, std::string_view) { send(); });
}

} // namespace

void CChatEdit::AddGuildCommands()
{
    AddNameCommand(*this, "newguildcreate", &NetCli_Guild::SL_CreateNewGuild);
    // The petition guild's founder asks a player to sign it.
    for (const char* name : {"newguildinvite", "guild_petition_signature"}) {
        AddCommand(name, "", [](CChatEdit&, std::string_view arguments) {
            const Tokens tokens(arguments);
            if (!tokens.Empty())
                NetCli_Guild::SL_NewGuildInvite(Word(tokens, 0).c_str());
        });
    }
    AddNameCommand(*this, "newguildleave", &NetCli_Guild::SL_NewGuildLeave);
    AddCommand("newguilddel", "", [](CChatEdit&, std::string_view) { NetCli_Guild::SL_DelNewGuild(); });
    AddNameCommand(*this, "guildinvite", &NetCli_Guild::SL_GuildInvite);
    AddNameCommand(*this, "guildleave", &NetCli_Guild::SL_GuildLeave);
    AddCommand("guilddel", "", [](CChatEdit&, std::string_view) { NetCli_Guild::SL_DelGuild(); });
    AddValueCommand(*this, "guildinfo", &NetCli_Guild::SL_GuildInfoRequest);
    AddValueCommand(*this, "guildmemberlist", &NetCli_Guild::SL_GuildMemberListRequest);
    AddValueCommand(*this, "guildmemberinfo", &NetCli_Guild::SL_GuildMemberInfoRequest);
    AddValueCommand(*this, "GuildBoardList", &NetCli_Guild::SL_BoardListRequest);
    AddValueCommand(*this, "GuildBoardMessage", &NetCli_Guild::SL_BoardMessageRequest);
    AddPlainCommand(*this, "CloseCreateGuild", &NetCli_Guild::SL_CloseCreateGuild);
    AddPlainCommand(*this, "GuildContributionClose", &NetCli_Guild::SL_CloseContribution);
    AddCommand("GuildFightAuctionClose", "",
               [](CChatEdit&, std::string_view) { NetCli_Guild::SL_GuildFightAuctionClose(); });

    // (guild id, inviter DBID, accept)
    AddCommand("newguildjoin", "", [](CChatEdit&, std::string_view arguments) {
        const Tokens tokens(arguments);
        NetCli_Guild::SL_NewGuildInviteResult(Int(tokens, 0), Int(tokens, 1), Int(tokens, 2) != 0);
    });
    AddCommand("guildjoin", "", [](CChatEdit&, std::string_view arguments) {
        const Tokens tokens(arguments);
        NetCli_Guild::SL_GuildInviteResult(Int(tokens, 0), Int(tokens, 1), Int(tokens, 2) != 0);
    });
    // The kept record of the player's guild, sent back as it is.
    AddCommand("guildmodify", "", [](CChatEdit&, std::string_view) {
        const CGuildFrame* frame = CGuildFrame::GetInstance();
        const KeptGuildRecord* kept = frame ? frame->GetGuildRecord(frame->GetPlayerGuildID()) : nullptr;
        if (kept)
            NetCli_Guild::SL_ModifyGuildInfo(kept->record);
    });
    // (member DBID): that member's kept record, sent back as it is.
    AddCommand("guildmodifymember", "", [](CChatEdit&, std::string_view arguments) {
        const CGuildFrame* frame = CGuildFrame::GetInstance();
        const GuildMemberRecord* member = frame ? frame->GetMemberRecord(Int(Tokens(arguments), 0)) : nullptr;
        if (member)
            NetCli_Guild::SL_ModifyGuildMember(*member);
    });
    // (title, text...)
    AddCommand("GuildBoardPost", "", [](CChatEdit&, std::string_view arguments) {
        const Tokens tokens(arguments);
        if (tokens.Empty())
            return;
        const std::string text = Rest(tokens, 1);
        NetCli_Guild::SL_BoardPost(Word(tokens, 0).c_str(), text.empty() ? nullptr : text.c_str());
    });
    // (post id, text...)
    AddCommand("GuildBoardMsgModify", "", [](CChatEdit&, std::string_view arguments) {
        const Tokens tokens(arguments);
        const std::string text = Rest(tokens, 1);
        NetCli_Guild::SL_BoardModifyMessage(Int(tokens, 0), text.empty() ? nullptr : text.c_str());
    });
    // (post id, type flags)
    AddCommand("GuildBoardTypeModify", "", [](CChatEdit&, std::string_view arguments) {
        const Tokens tokens(arguments);
        NetCli_Guild::SL_BoardModifyType(Int(tokens, 0), Int(tokens, 1));
    });
    // (bag slot, flag): the item in that slot of the bag.
    AddCommand("GuildContributionItem", "", [](CChatEdit&, std::string_view arguments) {
        const Tokens tokens(arguments);
        const std::int32_t slot = Int(tokens, 0);
        if (const ItemFieldStruct* item = CNetGlobal::GetPlayerRole().GetBodyItem(slot))
            NetCli_Guild::SL_ContributionItem(slot, *item, Int(tokens, 1) != 0);
    });
    AddCommand("GuildContributionOK", "", [](CChatEdit&, std::string_view arguments) {
        const Tokens tokens(arguments);
        NetCli_Guild::SL_ContributionOK(Int(tokens, 0), Int(tokens, 1));
    });
    // (bid, crystal id)
    AddCommand("GuildFightAuctionBit", "", [](CChatEdit&, std::string_view arguments) {
        const Tokens tokens(arguments);
        NetCli_Guild::SL_GuildFightAuctionBid(Int(tokens, 0), Int(tokens, 1));
    });
    // (net id, value 1, value 2, unused, value 3)
    AddCommand("GuildFightInvite", "", [](CChatEdit&, std::string_view arguments) {
        const Tokens tokens(arguments);
        NetCli_Guild::SL_GuildFightInvite(Int(tokens, 0), Int(tokens, 1), Int(tokens, 2), Int(tokens, 3),
                                          Int(tokens, 4));
    });
}
