#include "game/sprites/ClientRoutines.h"

#include "engine/effects/PolyLine.h"
#include "engine/scene/Entity.h"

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
    static_cast<void>(objectId);
    // PENDING(CNetCli_Script_Child::RequestNpcTalk): the quest-script module, when there is one, asks to talk to the
    // object.
}

void ForwardObjectTouch(std::int32_t objectId)
{
    static_cast<void>(objectId);
    // PENDING(CNetCli_Script_Child::RequestObjectTouch): the quest-script module, when there is one, asks to touch the
    // object.
}

void ForwardGather(std::int32_t objectId)
{
    static_cast<void>(objectId);
    // PENDING(CNetCli_Gather_Child::RequestGather): the gathering module, when there is one, asks to gather the
    // object.
}
