#include "game/windows/social/ChatEdit.h"

#include "game/interface/ErrorList.h"
#include "game/interface/InterfaceManager.h"
#include "game/packets/combat/PK.h"
#include "game/packets/commerce/Auction.h"
#include "game/packets/commerce/DepartmentStore.h"
#include "game/packets/commerce/Lottery.h"
#include "game/packets/commerce/Recipe.h"
#include "game/packets/items/Item.h"
#include "game/packets/login/GSrvConnect.h"
#include "game/packets/skills/Magic.h"
#include "game/packets/social/Channel.h"
#include "game/packets/social/Party.h"
#include "game/packets/social/Talk.h"
#include "game/packets/world/Other.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/character/InspectFrame.h"
#include "game/windows/social/ChatFrame.h"
#include "game/windows/social/Tokens.h"
#include "game/windows/system/Maintain.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "platform/text/Ascii.h"
#include "platform/text/Numbers.h"
#include "ui/lua/Scripts.h"
#include "util/Format.h"

#include <lua.hpp>

#include <algorithm>
#include <cstring>

namespace {

CChatEdit* g_chatEdit = nullptr;

constexpr std::int32_t kSpellCommandEntries = 300;
constexpr std::int32_t kSetTPCommandEntries = 250;

/// Where a skill stands among the first `entries` of the player's skill list, or -1.
std::int32_t SkillListIndex(std::int32_t magicId, std::int32_t entries)
{
    if (magicId == 0)
        return -1;
    const ScratchBlock& scratch = CNetGlobal::GetPlayerRole().Scratch();
    const std::int32_t count = std::min<std::int32_t>(entries, ScratchBlock::kSkillListCount);
    for (std::int32_t index = 0; index < count; ++index)
        if (scratch.SkillList[index] == magicId)
            return index;
    return -1;
}

/// Channel of the flood control that numbered chat channels count against.
constexpr std::size_t kChannelFlood = 2;
constexpr std::int32_t kFloodLimitValue = 50;
constexpr float kFloodPenaltySeconds = 3600.0f;
/// The aim line's mode that draws it straight.
constexpr std::int32_t kStraightAim = 1;

std::string Lower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower;
}

std::string_view TrimLeft(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    return text;
}

std::string_view TrimRight(std::string_view text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

void ReplaceAll(std::string& text, std::string_view code, std::string_view value)
{
    std::size_t position = 0;
    while ((position = text.find(code, position)) != std::string::npos) {
        text.replace(position, code.size(), value);
        position += value.size();
    }
}

/// The chat commands that the device base answers itself.
constexpr const char* kDeviceCommands[] = {
    "grid",
    "terrain_detail_level",
    "SetFog",
    "fps",
    "blind",
    "paperdollcache_activatewrites",
    "AddSpecialEventFilter",
    "RemoveSpecialEventFilter",
    "ClearSpecialEventFilter",
};

/// Where the Lua kinds of "SendChatMessage" send.
struct TalkKindName {
    const char* name;
    CChatEdit::TalkKind kind;
};
constexpr TalkKindName kTalkKindNames[] = {
    {"SAY", CChatEdit::TalkKind::Say},         {"YELL", CChatEdit::TalkKind::Yell},
    {"ZONE", CChatEdit::TalkKind::Zone},       {"CHANNEL", CChatEdit::TalkKind::Channel},
    {"PARTY", CChatEdit::TalkKind::Party},     {"GUILD", CChatEdit::TalkKind::Guild},
    {"WHISPER", CChatEdit::TalkKind::Whisper},
};

/// Who speaks, as every line of talk carries it: the player's classes and levels.
TalkSenderInfo PlayerSenderInfo()
{
    TalkSenderInfo info{};
    if (const CRoleSprite* player = g_pGameMain != nullptr ? g_pGameMain->GetPlayerSprite() : nullptr) {
        info.mainClass = static_cast<std::uint8_t>(player->GetClass());
        info.subClass = static_cast<std::uint8_t>(player->GetSubClass());
        info.mainLevel = static_cast<std::uint8_t>(player->GetLevel());
        info.subLevel = static_cast<std::uint8_t>(player->GetSubLevel());
    }
    return info;
}

} // namespace

CChatEdit::CChatEdit(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_chatEdit = this;
    AddStandardCommands();
}

CChatEdit::~CChatEdit()
{
    if (g_chatEdit == this)
        g_chatEdit = nullptr;
}

CChatEdit* CChatEdit::GetInstance()
{
    return g_chatEdit;
}

void CChatEdit::Update(float seconds)
{
    for (float& penalty : m_flood)
        penalty = std::max(0.0f, penalty - seconds);
}

void CChatEdit::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (lua == nullptr)
        return;
    lua_register(lua, "SendChatMessage", &CChatEdit::LuaSendChatMessage);
    lua_register(lua, "InsertUndesirable", &CChatEdit::LuaInsertUndesirable);
    lua_register(lua, "RemoveUndesirable", &CChatEdit::LuaRemoveUndesirable);
    lua_register(lua, "IsUndesirable", &CChatEdit::LuaIsUndesirable);
    lua_register(lua, "ReportSpam", &CChatEdit::LuaReportSpam);
}

int CChatEdit::LuaReportSpam(lua_State* lua)
{
    const char* name = lua_tostring(lua, 1);
    if (name == nullptr || *name == 0)
        return 0;
    const char* text = lua_tostring(lua, 2);
    NetCli_Other::SL_ReportSpam(name, text != nullptr ? text : "");
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->SendChatText("CHAT_MSG_SYSTEM", FormatText(GameData().GetString("SYS_REPORT_SPAM"), name).c_str(), "");
    return 0;
}

// Commands

void CChatEdit::AddCommand(std::string_view name, std::string_view help, CommandHandler handler, std::int32_t level)
{
    if (name.empty() || !handler)
        return;
    m_commands[Lower(name)] = Command{std::string(help), std::move(handler), level};
}

void CChatEdit::AddStandardCommands()
{
    AddGuildCommands();
    AddServerCommands();
    for (const char* name : kDeviceCommands) {
        const std::string command = name;
        AddCommand(name, "", [command](CChatEdit&, std::string_view arguments) {
            if (g_pGameMain != nullptr)
                g_pGameMain->RunDeviceCommand(command, arguments);
        });
    }
    AddCommand("SetFreeCamera", "", [](CChatEdit&, std::string_view arguments) {
        if (g_pGameMain != nullptr)
            g_pGameMain->SetFreeCamera(TrimRight(arguments) == "on");
    });
    AddCommand("SetCameraControlMode", "", [](CChatEdit&, std::string_view arguments) {
        if (g_pGameMain != nullptr)
            g_pGameMain->SetCameraControlMode(TrimRight(arguments) == "on");
    });
    AddCommand("CreateTargetEffect", "", [](CChatEdit&, std::string_view) {
        // A straight aim line from the player's vehicle, or from the player without one.
        CRoleSprite* player = g_pGameMain != nullptr ? g_pGameMain->GetPlayerSprite() : nullptr;
        if (player == nullptr)
            return;
        CRoleSprite* vehicle = player->GetVehicle();
        g_pGameMain->BeginAimLine(kStraightAim, vehicle != nullptr ? vehicle : player);
    });
    AddCommand("SetTargetEffectType", "", [](CChatEdit&, std::string_view arguments) {
        if (g_pGameMain == nullptr)
            return;
        const Tokens tokens(arguments);
        g_pGameMain->SetAimLineState(platform::ParseInt(tokens[0]), platform::ParseInt(tokens[1]));
    });
    // Relay checks: a test line to a player, and whether a player owns an item of an object id.
    AddCommand("ClitoCliNetTest", "", [](CChatEdit&, std::string_view arguments) {
        const Tokens tokens(arguments);
        if (tokens.Empty())
            return;
        const std::string target(tokens[0]);
        const std::string text(tokens.Count() > 1 ? tokens.Text(1, static_cast<std::ptrdiff_t>(tokens.Count()) - 1)
                                                  : std::string_view());
        NetCli_Channel::SL_CliToCliTest(target.c_str(), text.c_str());
    });
    AddCommand("CheckUniqueItem", "", [](CChatEdit&, std::string_view arguments) {
        const Tokens tokens(arguments);
        if (tokens.Count() < 2 || g_pGameMain == nullptr)
            return;
        const std::string target(tokens[0]);
        NetCli_Channel::SL_CliToCliCheckUniqueItem(target.c_str(), g_pGameMain->GetPlayerName().c_str(),
                                                   tokens.Count() > 2 ? platform::ParseInt(tokens[2]) : 0,
                                                   platform::ParseInt(tokens[1]));
    });
    // The party's loot, by its id.
    AddCommand("partyloot", "", [](CChatEdit&, std::string_view arguments) {
        NetCli_Party::SL_RollItem(platform::ParseInt(Tokens(arguments)[0]));
    });
    AddCommand("partypass", "", [](CChatEdit&, std::string_view arguments) {
        NetCli_Party::SL_PassItem(platform::ParseInt(Tokens(arguments)[0]));
    });
    AddCommand("partyassist", "", [](CChatEdit&, std::string_view arguments) {
        const Tokens tokens(arguments);
        NetCli_Party::SL_AssignItem(platform::ParseInt(tokens[0]), platform::ParseInt(tokens[1]));
    });
    // The party: an invitation by name, joining the inviter's party, and removing a member (the player's own name
    // leaves).
    AddCommand("partyinvite", "", [](CChatEdit&, std::string_view arguments) {
        const std::string name{Tokens(arguments)[0]};
        NetCli_Party::InviteRequest(name.c_str());
    });
    AddCommand("partyjoin", "", [](CChatEdit&, std::string_view) { NetCli_Party::AnswerInvite(true); });
    AddCommand("partykickMember", "", [](CChatEdit&, std::string_view arguments) {
        const std::string name{Tokens(arguments)[0]};
        NetCli_Party::KickMemberRequest(name.c_str());
    });
    // A ground item, by its id, into wherever the bag has room.
    AddCommand("GetGroundItem", "", [](CChatEdit&, std::string_view arguments) {
        const Tokens tokens(arguments);
        if (!tokens.Empty())
            NetCli_Item::SL_GetGroundItem(platform::ParseInt(tokens[0]), -1);
    });
    // A craft or the learning of a recipe, by the recipe's id.
    AddCommand("Craft", "", [](CChatEdit&, std::string_view arguments) {
        const Tokens tokens(arguments);
        if (!tokens.Empty())
            NetCli_Recipe::SL_CraftRequest(platform::ParseInt(tokens[0]));
    });
    AddCommand("LearnRecipe", "", [](CChatEdit&, std::string_view arguments) {
        const Tokens tokens(arguments);
        if (!tokens.Empty())
            NetCli_Recipe::SL_LearnRecipe(platform::ParseInt(tokens[0]));
    });
    // The auction house's requests with their numbers as typed: a search by name (everything else any), the next
    // page, a bid (auction id, amount) in copper, a bag item up for sale (position, start price, buyout) for 1000
    // minutes, a withdrawal, a price history by object id, and the closing.
    AddCommand("acsearch", "", [](CChatEdit&, std::string_view arguments) {
        AuctionSearchFilter filter;
        std::memset(&filter, 0xFF, sizeof filter);
        CopyNameField32(filter.name, std::string(TrimRight(arguments)).c_str());
        filter.language = NetCli_AC::LanguageNumber(g_pGameMain ? g_pGameMain->GetLanguage() : std::string());
        NetCli_AC::SL_SearchItem(filter);
    });
    AddCommand("acsearchnext", "", [](CChatEdit&, std::string_view) { NetCli_AC::SL_SearchItemNext(); });
    AddCommand("acbuy", "", [](CChatEdit&, std::string_view arguments) {
        const Tokens tokens(arguments);
        if (tokens.Count() >= 2)
            NetCli_AC::SL_BuyItem(platform::ParseInt(tokens[0]), platform::ParseInt(tokens[1]), 0, "");
    });
    AddCommand("acsell", "", [](CChatEdit&, std::string_view arguments) {
        const Tokens tokens(arguments);
        const std::int32_t position = platform::ParseInt(tokens[0]);
        const ItemFieldStruct* item = CNetGlobal::GetPlayerRole().GetBodyItem(position);
        if (tokens.Count() >= 3 && item)
            NetCli_AC::SL_SellItem(position, *item, platform::ParseInt(tokens[1]), platform::ParseInt(tokens[2]), 1000,
                                   0);
    });
    AddCommand("acsellcancel", "", [](CChatEdit&, std::string_view arguments) {
        const Tokens tokens(arguments);
        if (!tokens.Empty())
            NetCli_AC::SL_CancelSellItem(platform::ParseInt(tokens[0]));
    });
    AddCommand("acitemhistory", "", [](CChatEdit&, std::string_view arguments) {
        const Tokens tokens(arguments);
        if (!tokens.Empty())
            NetCli_AC::SL_ItemHistoryRequest(platform::ParseInt(tokens[0]));
    });
    AddCommand("acclose", "", [](CChatEdit&, std::string_view) { NetCli_AC::SL_CloseAC(); });
    // The lottery's requests: a ticket by its bag position for its prize, a purchase (cost, count, the numbers),
    // the current lottery, and the closing of either dialog.
    AddCommand("LotteryExchangePrize", "", [](CChatEdit&, std::string_view arguments) {
        const Tokens tokens(arguments);
        const std::int32_t position = platform::ParseInt(tokens[0]);
        if (const ItemFieldStruct* ticket = CNetGlobal::GetPlayerRole().GetBodyItem(position);
            ticket && !tokens.Empty())
            NetCli_Lottery::SL_ExchangePrize(ticket, position);
    });
    AddCommand("LotteryBuy", "", [](CChatEdit&, std::string_view arguments) {
        const Tokens tokens(arguments);
        if (tokens.Count() < 2)
            return;
        std::int32_t numbers[kLotteryNumberCount] = {};
        const auto count = std::min<std::size_t>(tokens.Count() - 2, kLotteryNumberCount);
        for (std::size_t i = 0; i < count; ++i)
            numbers[i] = platform::ParseInt(tokens[i + 2]);
        NetCli_Lottery::SL_BuyLottery(platform::ParseInt(tokens[0]), platform::ParseInt(tokens[1]), numbers);
    });
    // The item mall's requests with their numbers as typed: a function value, the sale types, and the entries of a
    // sale type.
    AddCommand("DS_Function", "", [](CChatEdit&, std::string_view arguments) {
        NetCli_DepartmentStore::SL_FunctionRequest(platform::ParseInt(Tokens(arguments)[0]));
    });
    AddCommand("DS_SellType", "", [](CChatEdit&, std::string_view) { NetCli_DepartmentStore::SL_SellTypeRequest(); });
    AddCommand("DS_ShopInfo", "", [](CChatEdit&, std::string_view arguments) {
        NetCli_DepartmentStore::SL_ShopInfoRequest(platform::ParseInt(Tokens(arguments)[0]));
    });
    AddCommand("LotteryInfoRequest", "", [](CChatEdit&, std::string_view) { NetCli_Lottery::SL_LotteryInfoRequest(); });
    AddCommand("LotteryCloseBuy", "", [](CChatEdit&, std::string_view) { NetCli_Lottery::SL_CloseBuyLottery(); });
    AddCommand("LotteryCloseExchangePrize", "",
               [](CChatEdit&, std::string_view) { NetCli_Lottery::SL_CloseExchangePrize(); });
    // A bag item by its body slot, used on nobody; one item on another, the target in the bag, the bank or worn
    // (mode 0, 1 or 2, the bag when left out) with any words after the mode as the use's text; a card out of the
    // card book by its id. Nothing is sent for an empty place.
    AddCommand("UseBagItem", "", [](CChatEdit&, std::string_view arguments) {
        const Tokens tokens(arguments);
        if (tokens.Empty())
            return;
        const std::int32_t slot = platform::ParseInt(tokens[0]);
        if (const ItemFieldStruct* item = CNetGlobal::GetPlayerRole().GetBodyItem(slot);
            item != nullptr && item->ObjID != 0)
            NetCli_Item::SL_UseItem(*item, slot, -1);
    });
    AddCommand("UseItemToItem", "", [](CChatEdit&, std::string_view arguments) {
        const Tokens tokens(arguments);
        if (tokens.Count() < 2)
            return;
        RoleDataEx& role = CNetGlobal::GetPlayerRole();
        const std::int32_t useSlot = platform::ParseInt(tokens[0]);
        const std::int32_t targetSlot = platform::ParseInt(tokens[1]);
        const std::int32_t mode = tokens.Count() > 2 ? platform::ParseInt(tokens[2]) : 0;
        const std::string text(tokens.Count() > 3 ? tokens.Text(3, static_cast<std::ptrdiff_t>(tokens.Count()) - 1)
                                                  : std::string_view());
        const ItemFieldStruct* useItem = role.GetBodyItem(useSlot);
        const ItemFieldStruct* target = mode == 0   ? role.GetBodyItem(targetSlot)
                                        : mode == 1 ? role.GetBankItem(targetSlot)
                                        : mode == 2 ? role.GetEqItem(targetSlot)
                                                    : nullptr;
        if (useItem == nullptr || useItem->ObjID == 0 || target == nullptr || target->ObjID == 0)
            return;
        if (mode == 0)
            NetCli_Item::SL_UseItemToItem(*useItem, useSlot, *target, targetSlot, text.c_str());
        else if (mode == 1)
            NetCli_Item::SL_UseItemToItemMode1(*useItem, useSlot, *target, targetSlot, text.c_str());
        else
            NetCli_Item::SL_UseItemToItemMode2(*useItem, useSlot, *target, targetSlot, text.c_str());
    });
    AddCommand("TakeOutCard", "", [](CChatEdit&, std::string_view arguments) {
        const Tokens tokens(arguments);
        if (!tokens.Empty())
            NetCli_Item::SL_TakeOutCard(platform::ParseInt(tokens[0]));
    });
    // A spell by its id, at the current target or at the player, and a skill point on a skill by its id: each only
    // for a skill that the player's list holds, among its first 300 or 250 entries.
    AddCommand("spell", "", [](CChatEdit&, std::string_view arguments) {
        if (g_pGameMain == nullptr)
            return;
        const std::int32_t magicId = platform::ParseInt(Tokens(arguments)[0]);
        const std::int32_t index = SkillListIndex(magicId, kSpellCommandEntries);
        if (index < 0)
            return;
        const CRoleSprite* target = g_pGameMain->GetPlayerTarget();
        const std::int32_t player = g_pGameMain->GetPlayerGItemID();
        NetCli_Magic::SL_BeginSpell(player, target != nullptr ? target->GetId() : player, magicId, index);
    });
    AddCommand("settp", "", [](CChatEdit&, std::string_view arguments) {
        const std::int32_t magicId = platform::ParseInt(Tokens(arguments)[0]);
        const std::int32_t index = SkillListIndex(magicId, kSetTPCommandEntries);
        if (index >= 0)
            NetCli_Magic::SL_SetTP(magicId, index);
    });
    // The duel's requests as they stand: a challenge to an object id, the answer to the challenger's id (1 or no
    // flag accepts, 0 declines) and giving up.
    AddCommand("PKInvite", "", [](CChatEdit&, std::string_view arguments) {
        const Tokens tokens(arguments);
        if (!tokens.Empty())
            NetCli_PK::SL_PKInvite(platform::ParseInt(tokens[0]));
    });
    AddCommand("PKAccept", "", [](CChatEdit&, std::string_view arguments) {
        const Tokens tokens(arguments);
        if (!tokens.Empty())
            NetCli_PK::SL_PKAccept(platform::ParseInt(tokens[0]),
                                   tokens[1].empty() || platform::ParseInt(tokens[1]) != 0);
    });
    AddCommand("PKCancel", "", [](CChatEdit&, std::string_view) { NetCli_PK::SL_PKCancel(); });
    // Leaving the game at once, with no camp: the zone lets the player go when it hears it.
    AddCommand("logout", "", [](CChatEdit&, std::string_view) {
        if (CChatFrame* chat = CChatFrame::GetInstance())
            chat->SendChatText("CHAT_MSG_SYSTEM", "Logging out.", "");
        Net_GSrvConnect::SL_Logout();
    });
    // The game masters' windows.
    AddCommand("new", "", [](CChatEdit&, std::string_view) {
        if (CMaintain* maintain = CMaintain::GetInstance())
            maintain->OpenForNewObject();
    });
    for (const char* name : {"objedit", "gm_objedit"})
        AddCommand(name, "", [](CChatEdit& edit, std::string_view) { edit.RunLua("GM_ObjEdit_Frame:Show()"); });
    AddCommand("gm_config", "", [](CChatEdit& edit, std::string_view) { edit.RunLua("GM_Config_Frame:Show()"); });
    AddCommand("MovePartition", "", [](CChatEdit&, std::string_view arguments) {
        if (g_pGameMain != nullptr)
            g_pGameMain->MovePartition(platform::EqualsIgnoreCase(TrimRight(arguments), "on"));
    });
    AddCommand("ReloadUI", "", [](CChatEdit& edit, std::string_view) {
        if (InterfaceManager* manager = edit.GetManager())
            manager->ReloadUi();
    });
    AddCommand("ShowError", "", [](CChatEdit&, std::string_view) {
        if (CErrorList* errors = CErrorList::GetInstance()) {
            errors->Show();
            errors->MoveTo(0, 0);
        }
    });
    AddCommand(
        "wdbjournal_begin", "",
        [](CChatEdit&, std::string_view arguments) { CInspectFrame::BeginWorldJournal(arguments); }, 1);
    AddCommand("gm", "talk to gm", [](CChatEdit& edit, std::string_view arguments) {
        if (CChatFrame* chat = CChatFrame::GetInstance())
            chat->SendChatText("CHAT_MSG_SYSTEM", std::string(arguments).c_str(), "");
        (void)edit;
        NetCli_Talk::SL_TalkToGM(std::string(arguments).c_str());
    });
    AddCommand("?", "GM command", [](CChatEdit& edit, std::string_view arguments) {
        edit.SendChannelText(TalkKind::GmCommand, std::string(arguments).c_str(), "", "");
    });
}

void CChatEdit::RunLua(std::string_view text)
{
    if (lua_State* lua = GetLuaState()) {
        if (auto error = UiLuaRun(lua, text))
            UiReportScriptError(*error);
    }
}

std::int32_t CChatEdit::ManagementLevel() const
{
    // The role data holds no management level: every player has level 0.
    return 0;
}

void CChatEdit::ParseCommand(const char* line)
{
    if (line == nullptr)
        return;
    std::string_view text = TrimLeft(line);
    if (text.starts_with('/'))
        text = TrimLeft(text.substr(1));
    const std::size_t end = text.find_first_of(" \t");
    const std::string_view word = text.substr(0, end);
    const std::string_view arguments = end == std::string_view::npos ? std::string_view() : TrimLeft(text.substr(end));

    const auto found = m_commands.find(Lower(word));
    if (found == m_commands.end() || found->second.level > ManagementLevel()) {
        if (CChatFrame* chat = CChatFrame::GetInstance())
            chat->SendChatFormat("CHAT_MSG_SYSTEM", "", "%s command failed", word);
        return;
    }
    // The handler may replace the table's entry: it runs from a copy.
    const CommandHandler handler = found->second.handler;
    handler(*this, arguments);
}

std::string CChatEdit::ExpandCodes(std::string_view text) const
{
    std::string line(text);
    CRoleSprite* player = g_pGameMain != nullptr ? g_pGameMain->GetPlayerSprite() : nullptr;
    CRoleSprite* target = g_pGameMain != nullptr ? g_pGameMain->GetPlayerTarget() : nullptr;
    // The longer codes first, or "%t" would take the front of "%t_id".
    ReplaceAll(line, "%t_id", target != nullptr ? std::to_string(target->GetId()) : std::string());
    ReplaceAll(line, "%s_id", player != nullptr ? std::to_string(player->GetId()) : std::string());
    ReplaceAll(line, "%t", target != nullptr ? target->GetName() : std::string());
    ReplaceAll(line, "%s", player != nullptr ? player->GetName() : std::string());
    return line;
}

void CChatEdit::ExecuteLine(const char* text, std::int32_t /*flags*/)
{
    if (text == nullptr || *text == '\0')
        return;
    const std::string line = ExpandCodes(text);
    if (line.starts_with('/')) {
        ParseCommand(line.c_str());
        return;
    }
    SendChannelText(TalkKind::Say, line.c_str(), "", "");
}

bool CChatEdit::SendChannelText(TalkKind kind, const char* text, const char* target, const char* sender)
{
    if (text == nullptr || *text == '\0')
        return false;
    if (kind == TalkKind::Channel && m_flood[kChannelFlood] > 0.0f)
        return false;
    const TalkSenderInfo info = PlayerSenderInfo();
    const char* name = sender != nullptr ? sender : "";
    switch (kind) {
    case TalkKind::Say: return NetCli_Talk::SL_RangeTalk(text, info);
    case TalkKind::Whisper: return target != nullptr && *target != '\0' && NetCli_Talk::SL_Whisper(target, text, info);
    case TalkKind::Yell: return NetCli_Talk::SL_ChannelTalk(kTalkYell, 0, name, text, info);
    case TalkKind::Zone:
        return NetCli_Talk::SL_ChannelTalk(kTalkZone, g_pGameMain != nullptr ? g_pGameMain->GetZoneID() : 0, name, text,
                                           info);
    case TalkKind::Channel: {
        const CChatFrame* chat = CChatFrame::GetInstance();
        if (chat == nullptr || target == nullptr)
            return false;
        const std::int32_t number = platform::ParseInt(target);
        for (const CChatFrame::Channel& channel : chat->GetChannels()) {
            if (channel.number == number)
                return NetCli_Talk::SL_ChannelTalk(kTalkChannel, channel.id, name, text, info);
        }
        return false;
    }
    case TalkKind::Party:
        // Inside a battleground the party is the battleground's, whose server carries its lines.
        if (Net_GSrvConnect::GetZoneSwitches().battleGroundZone)
            return NetCli_Party::SL_BGPartyTalk(text);
        return NetCli_Talk::SL_ChannelTalk(kTalkParty, 0, name, text, info);
    case TalkKind::Guild: return NetCli_Talk::SL_ChannelTalk(kTalkGuild, 0, name, text, info);
    case TalkKind::GmCommand: return NetCli_Talk::SL_GmCommand(text);
    }
    return false;
}

// Flood control

void CChatEdit::SetFloodLimit(std::int32_t value)
{
    m_flood[kChannelFlood] = value >= kFloodLimitValue ? kFloodPenaltySeconds : 0.0f;
}

// Undesirable names

void CChatEdit::InsertUndesirable(std::string_view name)
{
    if (!name.empty())
        m_undesirable.emplace(name);
}

void CChatEdit::RemoveUndesirable(std::string_view name)
{
    if (const auto found = m_undesirable.find(name); found != m_undesirable.end())
        m_undesirable.erase(found);
}

bool CChatEdit::IsUndesirable(std::string_view name) const
{
    return m_undesirable.find(name) != m_undesirable.end();
}

// Lua

int CChatEdit::LuaSendChatMessage(lua_State* lua)
{
    const char* text = luaL_checkstring(lua, 1);
    CChatEdit* edit = GetInstance();
    if (edit == nullptr)
        return 0;
    if (lua_isnoneornil(lua, 2)) {
        edit->ExecuteLine(text, 0);
        return 0;
    }
    std::string kind = luaL_checkstring(lua, 2);
    std::transform(kind.begin(), kind.end(), kind.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    const char* target = luaL_optstring(lua, 3, "");
    for (const TalkKindName& entry : kTalkKindNames) {
        if (kind == entry.name) {
            edit->SendChannelText(entry.kind, text, target, "");
            break;
        }
    }
    return 0;
}

int CChatEdit::LuaInsertUndesirable(lua_State* lua)
{
    const char* name = luaL_checkstring(lua, 1);
    if (CChatEdit* edit = GetInstance())
        edit->InsertUndesirable(name);
    return 0;
}

int CChatEdit::LuaRemoveUndesirable(lua_State* lua)
{
    const char* name = luaL_checkstring(lua, 1);
    if (CChatEdit* edit = GetInstance())
        edit->RemoveUndesirable(name);
    return 0;
}

int CChatEdit::LuaIsUndesirable(lua_State* lua)
{
    const char* name = luaL_checkstring(lua, 1);
    CChatEdit* edit = GetInstance();
    lua_pushboolean(lua, edit != nullptr && edit->IsUndesirable(name));
    return 1;
}
