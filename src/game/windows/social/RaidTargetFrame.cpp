#include "game/windows/social/RaidTargetFrame.h"

#include "game/interface/InterfaceManager.h"
#include "game/packets/social/Channel.h"
#include "game/packets/social/ChannelPackets.h"
#include "game/packets/social/Party.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "ui/lua/Arguments.h"
#include "ui/widgets/Texture.h"
#include "ui/widgets/Ui.h"
#include "util/Format.h"

#include <lua.hpp>

#include <algorithm>

namespace {

CRaidTargetFrame* g_instance = nullptr;

/// The object's sprite shows the mark over its head.
void ShowMark(std::int32_t objectId, std::int32_t mark)
{
    if (CRoleSprite* sprite = objectId != -1 && g_pGameMain ? g_pGameMain->FindSpriteByGItemID(objectId) : nullptr)
        sprite->SetRaidTarget(mark);
}

bool InParty()
{
    const std::int32_t state = NetCli_Party::GetPartyState();
    return state == NetCli_Party::kStateLeader || state == NetCli_Party::kStateMember;
}

/// The object of the unit token at the argument, -1 for none.
std::int32_t UnitObjectId(lua_State* lua, int index)
{
    const char* token = lua_tostring(lua, index);
    const CRoleSprite* sprite = token && g_pGameMain ? g_pGameMain->GetUnitSprite(token) : nullptr;
    return sprite ? sprite->GetId() : -1;
}

/// (unit, mark 1..8): the party puts the mark on the unit; any other mark takes the unit's mark off. The mark shows
/// once the party's message comes back, as every member sees it.
int LuaSetRaidTarget(lua_State* lua)
{
    const std::int32_t objectId = UnitObjectId(lua, 1);
    if (objectId == -1 || !InParty())
        return 0;
    const int mark = UiLuaZeroBased(lua, 2);
    NetCli_Channel::SL_PartyRaidTarget(kCliToCliPartyGroup, NetCli_Party::GetPartyBaseInfo().PartyID, objectId,
                                       mark >= 0 && mark < CRaidTargetFrame::kMarkCount ? mark : -1);
    return 0;
}

/// (unit): the unit's mark 1..8, or nothing.
int LuaGetRaidTargetIndex(lua_State* lua)
{
    const std::int32_t objectId = UnitObjectId(lua, 1);
    const std::int32_t mark = g_instance && objectId != -1 ? g_instance->GetTargetMark(objectId) : -1;
    if (mark < 0)
        return 0;
    lua_pushnumber(lua, mark + 1);
    return 1;
}

constexpr luaL_Reg kFunctions[] = {
    {"SetRaidTarget", LuaSetRaidTarget},
    {"GetRaidTargetIndex", LuaGetRaidTargetIndex},
};

} // namespace

void CRaidTargetFrame::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
}

CRaidTargetFrame::CRaidTargetFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
}

CRaidTargetFrame::~CRaidTargetFrame()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CRaidTargetFrame* CRaidTargetFrame::GetInstance()
{
    return g_instance;
}

void CRaidTargetFrame::SetRaidTarget(std::int32_t objectId, std::int32_t mark)
{
    for (std::int32_t& target : m_targets)
        if (target == objectId)
            target = -1;
    if (mark >= 0 && mark < kMarkCount) {
        std::int32_t& holder = m_targets[static_cast<std::size_t>(mark)];
        ShowMark(holder, -1);
        holder = objectId;
    }
    ShowMark(objectId, GetTargetMark(objectId));
    // The health bars show the icons that still mark an object with a bar.
    HideIcons();
    SendWorldEvent("RAID_TARGET_CHANGED");
}

void CRaidTargetFrame::ClearRaidTargets()
{
    for (const std::int32_t target : m_targets)
        ShowMark(target, -1);
    m_targets.fill(-1);
    HideIcons();
}

void CRaidTargetFrame::LoadLocalSettings()
{
    BindIcons();
}

void CRaidTargetFrame::OnLoadWorldUi()
{
    BindIcons();
}

void CRaidTargetFrame::OnLeaveWorld()
{
    m_icons.fill({});
}

void CRaidTargetFrame::BindIcons()
{
    m_icons.fill({});
    InterfaceManager* manager = GetManager();
    CUi* ui = manager != nullptr ? manager->GetWorldUi() : nullptr;
    if (ui == nullptr)
        return;
    for (int mark = 0; mark < kMarkCount; ++mark) {
        CUiLayout* found = ui->FindObject(FormatText("RaidTargetIcon%d", mark + 1));
        m_icons[static_cast<std::size_t>(mark)] = dynamic_cast<CUiTexture*>(found);
    }
    HideIcons();
}

CUiTexture* CRaidTargetFrame::GetTargetIcon(std::int32_t objectId) const
{
    const std::int32_t mark = GetTargetMark(objectId);
    return mark >= 0 ? m_icons[static_cast<std::size_t>(mark)].Get() : nullptr;
}

void CRaidTargetFrame::HideIcons() const
{
    for (const UiWeak<CUiTexture>& icon : m_icons)
        if (CUiTexture* texture = icon.Get())
            texture->SetVisible(false);
}

std::int32_t CRaidTargetFrame::GetTargetMark(std::int32_t objectId) const
{
    if (objectId == -1)
        return -1;
    const auto found = std::ranges::find(m_targets, objectId);
    return found == m_targets.end() ? -1 : static_cast<std::int32_t>(found - m_targets.begin());
}

std::int32_t CRaidTargetFrame::GetMarkTarget(std::int32_t mark) const
{
    return mark >= 0 && mark < kMarkCount ? m_targets[static_cast<std::size_t>(mark)] : -1;
}
