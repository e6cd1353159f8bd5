#include "game/sprites/ClientRoutines.h"

#include "engine/effects/PolyLine.h"
#include "engine/scene/Entity.h"
#include "game/packets/commerce/Gather.h"
#include "game/packets/quests/Script.h"

namespace {

bool SetLineValues(CSkEntity& entity, float deviation, float scrollSpeed, float arcHeight, float segmentLength)
{
    bool found = false;
    if (auto* line = SkCast<CSkEntity_PolyLine>(&entity)) {
        line->SetJitter(deviation);
        line->SetScrollSpeed(scrollSpeed);
        line->SetArchHeight(arcHeight);
        line->SetSegmentLength(segmentLength);
        found = true;
    }
    for (CSkEntity& child : entity.Children())
        found = SetLineValues(child, deviation, scrollSpeed, arcHeight, segmentLength) || found;
    return found;
}

} // namespace

bool SetPolyLineParameters(CSkEntity* entity, float deviation, float scrollSpeed, float arcHeight, float segmentLength)
{
    return entity && SetLineValues(*entity, deviation, scrollSpeed, arcHeight, segmentLength);
}

void ForwardNpcTalk(std::int32_t objectId)
{
    if (CNetCli_Script_Child* script = CNetCli_Script_Child::GetInstance())
        script->SpeakToNpc(objectId);
}

void ForwardObjectTouch(std::int32_t objectId)
{
    if (CNetCli_Script_Child* script = CNetCli_Script_Child::GetInstance())
        script->UseQuestObject(objectId);
}

void ForwardGather(std::int32_t objectId)
{
    if (CNetCli_Gather_Child* gather = CNetCli_Gather_Child::GetInstance())
        gather->GatherRequest(objectId);
}
