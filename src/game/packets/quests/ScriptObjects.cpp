// The script module's watch over the sprites that come into view and leave it.

#include "game/packets/quests/Script.h"

#include "game/packets/quests/ScriptState.h"
#include "game/shell/GameMain.h"
#include "game/windows/hud/ObjectBloodBar.h"

#include <algorithm>

using script_state::State;

namespace {

bool SpriteExists(std::int32_t GItemID)
{
    return g_pGameMain != nullptr && g_pGameMain->FindSpriteByGItemID(GItemID) != nullptr;
}

} // namespace

void CNetCli_Script_Child::OnObjectAdded(std::int32_t GItemID)
{
    if (!SpriteExists(GItemID))
        return;
    State().pendingObjects.push_back(GItemID);
    if (ObjectBloodBar* bars = ObjectBloodBar::GetInstance())
        bars->AddObject(GItemID);
}

void CNetCli_Script_Child::OnObjectRemoved(std::int32_t GItemID)
{
    if (!SpriteExists(GItemID))
        return;
    std::vector<std::int32_t>& pending = State().pendingObjects;
    pending.erase(std::remove(pending.begin(), pending.end(), GItemID), pending.end());
    State().rangeWatch.erase(GItemID);
    State().rangePlotSent.erase(GItemID);
    if (ObjectBloodBar* bars = ObjectBloodBar::GetInstance())
        bars->RemoveObject(GItemID);
}
