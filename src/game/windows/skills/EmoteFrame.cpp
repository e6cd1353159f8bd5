#include "game/windows/skills/EmoteFrame.h"

#include "game/packets/world/Other.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/items/ItemClipboard.h"
#include "game/windows/items/ItemWindowSupport.h"
#include "game/windows/social/ChatFrame.h"
#include "gamedata/database/TableRows.h"
#include "util/Format.h"

#include <lua.hpp>

#include <cstdio>

namespace {

CEmoteFrame* g_emoteFrame = nullptr;

std::string Text(const char* format, std::int32_t id)
{
    char key[48];
    std::snprintf(key, sizeof key, format, id);
    return GameData().GetString(key);
}

} // namespace

CEmoteFrame::CEmoteFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_emoteFrame = this;
}

CEmoteFrame::~CEmoteFrame()
{
    if (g_emoteFrame == this)
        g_emoteFrame = nullptr;
}

CEmoteFrame* CEmoteFrame::GetInstance()
{
    return g_emoteFrame;
}

void CEmoteFrame::BuildEmoteTable()
{
    m_entries.clear();
    m_byId.clear();
    for (const MotionRow& row : GameData().GetMotionTable()) {
        EmoteEntry entry;
        entry.id = row.ID;
        entry.motionId = row.MotionID;
        // The row's name field need not hold a zero.
        entry.iconFile = std::string(row.Icon.View());
        entry.name = Text("EMOTE_%d_NAME", row.ID);
        entry.token = Text("EMOTE_%d_TOKEN", row.ID);
        entry.message = Text("EMOTE_%d_MSG1", row.ID);
        entry.selfMessage = Text("EMOTE_%d_MSG2", row.ID);
        m_byId.emplace(entry.id, m_entries.size());
        m_entries.push_back(std::move(entry));
    }
}

const EmoteEntry* CEmoteFrame::GetEmote(std::int32_t emoteId) const
{
    const auto found = m_byId.find(emoteId);
    return found != m_byId.end() ? &m_entries[found->second] : nullptr;
}

const EmoteEntry* CEmoteFrame::GetEmoteAt(std::int32_t index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < m_entries.size()
               ? &m_entries[static_cast<std::size_t>(index)]
               : nullptr;
}

std::string CEmoteFrame::GetIconPath(const EmoteEntry& entry) const
{
    return FormatText("interface/Icons/%s", entry.iconFile);
}

void CEmoteFrame::Update(float seconds)
{
    // A long frame never leaves the counter below zero; it starts again from the frame's own time.
    m_flood = m_flood - seconds < 0.0f ? seconds : m_flood - seconds;
}

void CEmoteFrame::DoEmote(std::int32_t emoteId)
{
    if (m_flood > kFloodLimit) {
        item_window::Warn("SYS_EMOTE_COLDOWN");
        return;
    }
    m_flood += 1.0f;
    CRoleSprite* player = g_pGameMain ? g_pGameMain->GetPlayerSprite() : nullptr;
    if (GameData().FindMotion(emoteId) == nullptr || player == nullptr)
        return;
    const CRoleSprite* target = player->GetTarget();
    const std::string targetName = target ? target->GetName() : std::string();
    NetCli_Other::SL_RelayEmote(g_pGameMain->GetPlayerGItemID(), target ? targetName.c_str() : nullptr, emoteId);
}

void CEmoteFrame::PlayEmote(std::int32_t actorGItemID, const char* targetName, std::int32_t emoteId)
{
    CRoleSprite* actor = g_pGameMain ? g_pGameMain->FindSpriteByGItemID(actorGItemID) : nullptr;
    const EmoteEntry* entry = GetEmote(emoteId);
    if (actor == nullptr || entry == nullptr)
        return;
    const std::string actorName = actor->GetName();
    const std::string target = targetName ? std::string(targetName) : std::string();
    // Another player chose these names: they go in only as arguments, never as the format.
    const std::string text = target.empty() || target == actorName ? FormatText(entry->selfMessage, actorName)
                                                                   : FormatText(entry->message, actorName, target);
    if (lua_State* lua = GetLuaState()) {
        lua_pushlstring(lua, text.data(), text.size());
        lua_setglobal(lua, "arg1");
    }
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->SendChatText("CHAT_MSG_EMOTE", text.c_str(), nullptr);
    actor->PlayAction(entry->motionId);
}

void CEmoteFrame::PickupEmote(std::int32_t emoteId)
{
    const EmoteEntry* entry = GetEmote(emoteId);
    CItemClipboard* cursor = CItemClipboard::GetInstance();
    if (entry == nullptr || cursor == nullptr)
        return;
    cursor->Clear();
    cursor->SetName(entry->name.c_str());
    cursor->SetIconFile(GetIconPath(*entry).c_str());
    cursor->PickupEmote(emoteId);
}

void CEmoteFrame::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    static constexpr luaL_Reg kFunctions[] = {
        {"GetEmoteInfoCount", LuaGetEmoteInfoCount},
        {"GetEmoteInfo", LuaGetEmoteInfo},
        {"DoEmote", LuaDoEmote},
        {"DragEmoteItem", LuaDragEmoteItem},
    };
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
}

int CEmoteFrame::LuaGetEmoteInfoCount(lua_State* lua)
{
    CEmoteFrame* frame = GetInstance();
    lua_pushnumber(lua, frame ? static_cast<lua_Number>(frame->GetEmoteCount()) : 0);
    return 1;
}

int CEmoteFrame::LuaGetEmoteInfo(lua_State* lua)
{
    CEmoteFrame* frame = GetInstance();
    std::int32_t index = -1;
    const EmoteEntry* entry = frame && item_window::IntArgument(lua, 1, index) ? frame->GetEmoteAt(index) : nullptr;
    if (entry == nullptr)
        return 0;
    lua_pushnumber(lua, entry->id);
    item_window::PushView(lua, entry->name);
    item_window::PushView(lua, entry->token);
    item_window::PushView(lua, frame->GetIconPath(*entry));
    return 4;
}

int CEmoteFrame::LuaDoEmote(lua_State* lua)
{
    std::int32_t id = 0;
    if (CEmoteFrame* frame = GetInstance(); frame && item_window::IntArgument(lua, 1, id))
        frame->DoEmote(id);
    return 0;
}

int CEmoteFrame::LuaDragEmoteItem(lua_State* lua)
{
    std::int32_t id = 0;
    if (CEmoteFrame* frame = GetInstance(); frame && item_window::IntArgument(lua, 1, id))
        frame->PickupEmote(id);
    return 0;
}
