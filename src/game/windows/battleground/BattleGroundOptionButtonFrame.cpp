#include "game/windows/battleground/BattleGroundOptionButtonFrame.h"

#include "game/packets/WorldModuleSupport.h"
#include "game/packets/battleground/BattleGround.h"
#include "game/packets/quests/Script.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/battleground/BattleGroundQueueFrame.h"
#include "game/windows/quests/QuestWindowSupport.h"
#include "game/windows/social/ChatEdit.h"
#include "game/windows/social/Tokens.h"
#include "platform/os/Clock.h"
#include "platform/text/Numbers.h"
#include "util/Format.h"

#include <lua.hpp>

#include <algorithm>

using namespace questwin;

namespace {

CBattleGroundOptionButtonFrame* g_instance = nullptr;
/// The pacing of the update, shared by every instance.
float s_elapsed = 0.0f;

/// Zones shown by name alone in the enter dialog.
constexpr std::int32_t kNamedZones[] = {350, 410};
/// Ticket battlegrounds lie above this number; invitations below it are cancelled when they go.
constexpr std::int32_t kTicketZoneAbove = 400;

std::int32_t Number(std::int32_t zoneKey)
{
    return zoneKey % 1000;
}

std::int32_t PlayerDBID()
{
    return g_pGameMain ? g_pGameMain->GetPlayerDBID() : -1;
}

std::int32_t ZoneArgument(lua_State* lua)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(IntArgument(lua, 1, 0), INT32_MIN, INT32_MAX));
}

bool IsPending(std::int32_t state)
{
    return state == BattleGroundQueueEntry::kInvited || state == BattleGroundQueueEntry::kSetAside;
}

int LuaEnterBattleGround(lua_State* lua)
{
    CNetCli_BattleGround::EnterBattleGroundRequest(ZoneArgument(lua));
    return 0;
}

int LuaLeaveBattleGroundWaitQueue(lua_State* lua)
{
    CNetCli_BattleGround::LeaveQueueRequest(ZoneArgument(lua));
    return 0;
}

int LuaLeaveBattleGround(lua_State*)
{
    CNetCli_BattleGround::LeaveBattleGroundRequest();
    return 0;
}

int LuaChangeDungeon(lua_State*)
{
    return 0;
}

int LuaGetBattleGroundName(lua_State* lua)
{
    return PushText(lua, CNetCli_BattleGround::GetZoneName(ZoneArgument(lua)));
}

int LuaGetTimeInBattleGroundQueue(lua_State* lua)
{
    const BattleGroundQueueEntry* entry = CNetCli_BattleGround::FindQueueEntry(ZoneArgument(lua));
    return PushNumbers(lua, {entry ? double(platform::TickMs() - entry->changedMs) : 0.0});
}

int LuaGetBattleGroundQueueStatusNum(lua_State* lua)
{
    return PushNumbers(lua, {double(CNetCli_BattleGround::GetQueueEntries().size())});
}

int LuaGetBattleGroundQueueStatus(lua_State* lua)
{
    // Scripts walk the table by handing back the id they were given last.
    const std::int32_t key = ZoneArgument(lua);
    const CNetCli_BattleGround::QueueMap& queue = CNetCli_BattleGround::GetQueueEntries();
    auto found = queue.begin();
    if (key != 0) {
        found = queue.find(key);
        if (found != queue.end())
            ++found;
    }
    if (found == queue.end())
        return PushNumbers(lua, {0, 0, 0, 0, 0});
    const BattleGroundQueueEntry& entry = found->second;
    return PushNumbers(lua, {double(entry.state), double(entry.zoneKey), double(std::uint32_t(entry.estimatedWait)),
                             double(entry.offerEndMs), double(entry.changedMs)});
}

int LuaDlgCancelEnterBattleGround(lua_State* lua)
{
    const std::int64_t slot = IntArgument(lua, 1, -1);
    if (g_instance && slot >= 0 && slot < CBattleGroundOptionButtonFrame::kDialogCount)
        g_instance->CancelEnter(static_cast<int>(slot));
    return 0;
}

constexpr luaL_Reg kFunctions[] = {
    {"EnterBattleGround", LuaEnterBattleGround},
    {"LeaveBattleGroundWaitQueue", LuaLeaveBattleGroundWaitQueue},
    {"LeaveBattleGround", LuaLeaveBattleGround},
    {"ChangeDungeon", LuaChangeDungeon},
    {"GetBattleGroundName", LuaGetBattleGroundName},
    {"GetTimeInBattleGroundQueue", LuaGetTimeInBattleGroundQueue},
    {"GetBattleGroundQueueStatusNum", LuaGetBattleGroundQueueStatusNum},
    {"GetBattleGroundQueueStatus", LuaGetBattleGroundQueueStatus},
    {"DlgCancelEnterBattleGround", LuaDlgCancelEnterBattleGround},
};

std::int32_t CommandNumber(const Tokens& words, std::size_t index)
{
    return platform::ParseInt(words[index]);
}

void AddCommands(CChatEdit& edit)
{
    edit.AddCommand("JoinBG", "", [](CChatEdit&, std::string_view arguments) {
        const Tokens words(arguments);
        CNetCli_BattleGround::SL_JoinBattleGround(0, 0, -1, CommandNumber(words, 0), nullptr);
    });
    edit.AddCommand("EnterBG", "", [](CChatEdit&, std::string_view arguments) {
        const Tokens words(arguments);
        CNetCli_BattleGround::EnterBattleGroundRequest(CommandNumber(words, 0));
    });
    edit.AddCommand("LeaveBG", "",
                    [](CChatEdit&, std::string_view) { CNetCli_BattleGround::LeaveBattleGroundRequest(); });
}

} // namespace

CBattleGroundOptionButtonFrame::CBattleGroundOptionButtonFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
}

CBattleGroundOptionButtonFrame::~CBattleGroundOptionButtonFrame()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CBattleGroundOptionButtonFrame* CBattleGroundOptionButtonFrame::GetInstance()
{
    return g_instance;
}

void CBattleGroundOptionButtonFrame::RegisterFunctions()
{
    if (lua_State* lua = GetLuaState())
        for (const luaL_Reg& function : kFunctions)
            lua_register(lua, function.name, function.func);
    if (CChatEdit* edit = CChatEdit::GetInstance())
        AddCommands(*edit);
}

std::int32_t CBattleGroundOptionButtonFrame::GetDialog(int slot) const
{
    return slot >= 0 && slot < kDialogCount ? m_dialogs[static_cast<std::size_t>(slot)] : 0;
}

void CBattleGroundOptionButtonFrame::AskEnterRoom(std::int32_t zoneKey, std::int32_t roomNumber)
{
    const std::string name = CNetCli_BattleGround::GetZoneName(zoneKey);
    const bool named = std::find(std::begin(kNamedZones), std::end(kNamedZones), zoneKey) != std::end(kNamedZones);
    const std::string place = named ? name : FormatText("%s %d", name, roomNumber);
    const std::string question = FormatText(Text("BG_DLG_ASK_ENTER_BG_ROOM"), place);
    const CRoleSprite* player = g_pGameMain ? g_pGameMain->GetPlayerSprite() : nullptr;
    const bool busy = player && (player->IsDead() || g_pGameMain->IsInCombat());

    if (std::find(m_dialogs.begin(), m_dialogs.end(), zoneKey) != m_dialogs.end())
        return;
    int number = 0;
    if (const auto free = std::find(m_dialogs.begin(), m_dialogs.end(), 0); free != m_dialogs.end()) {
        *free = zoneKey;
        number = static_cast<int>(free - m_dialogs.begin()) + 1;
    }
    const std::string confirm = CNetCli_Script_Child::ReplaceSystemKeyword(Text("BG_DLG_SURE_ENTER_ROOM"));
    const std::string second = CNetCli_Script_Child::ReplaceSystemKeyword(
        Text(Number(zoneKey) > kTicketZoneAbove ? "BG_DLG_HIDE_TICKET" : "BG_DLG_CANCEL_JOIN_ROOM"));
    world_packets::WorldEvent("OPEN_ENTER_BATTLEGROUND_QUERY_DIALOG",
                              {question, std::int64_t{zoneKey}, std::int64_t{number}, std::int64_t{busy}, confirm,
                               second, std::int64_t{IsPlayerGroupLeader()}, std::int64_t{IsInGroup()}});
}

void CBattleGroundOptionButtonFrame::Flash()
{
    SendWorldEvent("START_FLASH_BG_OPTION_BUTTON");
}

void CBattleGroundOptionButtonFrame::StopFlash()
{
    SendWorldEvent("STOP_FLASH_BG_OPTION_BUTTON");
}

void CBattleGroundOptionButtonFrame::CloseDialog(int slot)
{
    m_dialogs[static_cast<std::size_t>(slot)] = 0;
    world_packets::WorldEvent("CLOSE_ENTER_BATTLEGROUND_QUERY_DIALOG", {std::int64_t{slot + 1}});
}

void CBattleGroundOptionButtonFrame::CancelEnter(int slot)
{
    if (slot < 0 || slot >= kDialogCount)
        return;
    const std::int32_t zoneKey = m_dialogs[static_cast<std::size_t>(slot)];
    if (BattleGroundQueueEntry* entry = CNetCli_BattleGround::FindQueueEntry(zoneKey);
        entry && entry->state != BattleGroundQueueEntry::kEntering) {
        entry->state = BattleGroundQueueEntry::kSetAside;
        // During a load the answer would reach a server that is being left: the invitation stays set aside.
        const bool settled = g_pGameMain && g_pGameMain->IsInWorld() && !g_pGameMain->IsWorldLoadWaiting();
        if (settled && IsInGroup() && Number(zoneKey) < kTicketZoneAbove && !IsPlayerGroupLeader()) {
            CNetCli_BattleGround::SL_CancelEnter(PlayerDBID(), zoneKey);
            CNetCli_BattleGround::GetQueueEntries().erase(zoneKey);
        }
    }
    m_dialogs[static_cast<std::size_t>(slot)] = 0;
}

void CBattleGroundOptionButtonFrame::Update(float seconds)
{
    s_elapsed += seconds;
    if (s_elapsed < kUpdateSeconds)
        return;
    s_elapsed = 0.0f;

    const std::uint32_t now = platform::TickMs();
    CNetCli_BattleGround::QueueMap& queue = CNetCli_BattleGround::GetQueueEntries();
    if (g_pGameMain)
        queue.erase(g_pGameMain->GetBattleGroundZoneID());
    bool pending = false;
    for (auto it = queue.begin(); it != queue.end();) {
        const BattleGroundQueueEntry& entry = it->second;
        const bool expired = entry.offerEndMs != 0 && static_cast<std::int32_t>(now - entry.offerEndMs) > 0;
        if (expired && Number(entry.zoneKey) > kTicketZoneAbove) {
            ShowSystemText(FormatText(Text("BG_PLAYER_LEAVE_QUEUE"), CNetCli_BattleGround::GetZoneName(it->first)));
            it = queue.erase(it);
            continue;
        }
        pending = pending || IsPending(entry.state);
        ++it;
    }

    for (int slot = 0; slot < kDialogCount; ++slot) {
        const std::int32_t zoneKey = m_dialogs[static_cast<std::size_t>(slot)];
        if (zoneKey < 1)
            continue;
        const BattleGroundQueueEntry* entry = CNetCli_BattleGround::FindQueueEntry(zoneKey);
        if (!entry) {
            if (Number(zoneKey) < kTicketZoneAbove)
                CNetCli_BattleGround::SL_CancelEnter(PlayerDBID(), zoneKey);
            CloseDialog(slot);
        } else if (!IsPending(entry->state)) {
            CloseDialog(slot);
        } else if (Number(zoneKey) < kTicketZoneAbove && IsPlayerGroupLeader()) {
            CloseDialog(slot);
            CNetCli_BattleGround::SL_CancelEnter(PlayerDBID(), zoneKey);
            queue.erase(zoneKey);
        }
    }
    if (!pending)
        StopFlash();
}
