#include "game/packets/ScriptChild.h"

#include "game/shell/GameMain.h"
#include "game/windows/hud/ObjectBloodBar.h"

namespace {

bool SpriteExists(std::int32_t gItemId)
{
    return g_pGameMain != nullptr && g_pGameMain->FindSpriteByGItemID(gItemId) != nullptr;
}

} // namespace

void CNetCli_Script_Child::OnObjectAdded(std::int32_t gItemId)
{
    if (!SpriteExists(gItemId))
        return;
    // PENDING(CNetCli_Script_Child::OnQuestMarkTick): the sprite joins the pending objects, whose plot ranges the
    // quest-mark tick watches.
    if (ObjectBloodBar* bars = ObjectBloodBar::GetInstance())
        bars->AddObject(gItemId);
}

void CNetCli_Script_Child::OnObjectRemoved(std::int32_t gItemId)
{
    if (!SpriteExists(gItemId))
        return;
    // PENDING(CNetCli_Script_Child::OnQuestMarkTick): the sprite leaves the pending objects and the range watch set.
    if (ObjectBloodBar* bars = ObjectBloodBar::GetInstance())
        bars->RemoveObject(gItemId);
}
