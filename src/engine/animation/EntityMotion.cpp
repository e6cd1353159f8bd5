#include "engine/animation/EntityMotion.h"

#include "engine/animation/ACTEntity.h"
#include "engine/animation/ACTTemplate.h"
#include "engine/animation/FrameHierarchy.h"
#include "engine/animation/HierarchyGR2.h"
#include "engine/core/String.h"
#include "engine/scene/EntityEnumeration.h"

#include <algorithm>

namespace {

std::int32_t MotionIdOf(const CSkACTEntity& entity, std::string_view name)
{
    return entity.GetTemplate() ? entity.GetTemplate()->GetMotionId(name) : kSkNoMotion;
}

void AddAliases(CSkACTTemplate& actTemplate, std::string_view text)
{
    for (const CSkString& line : SkString_Split(CSkString(text), "\n\r")) {
        const std::vector<CSkString> names = SkString_Split(line, " \t");
        const auto known = std::ranges::find_if(
            names, [&](const CSkString& name) { return actTemplate.GetMotionId(name.View()) >= 0; });
        if (known != names.end() && known != names.begin())
            actTemplate.AddMotionAlias(actTemplate.GetMotionId(known->View()), names.front().View());
    }
}

} // namespace

void SkEntity_PlayMotionEx(CSkEntity& root, std::int32_t channelKey, std::string_view name,
                           const SkMotionSettings& settings, bool force)
{
    if (auto* entity = SkCast<CSkACTEntity>(&root)) {
        if (force || !entity->HasOption(SkEntityOption::MotionLock))
            entity->PlayMotionById(MotionIdOf(*entity, name), channelKey, settings);
        force = false;
    }
    for (CSkEntity& child : root.Children())
        SkEntity_PlayMotionEx(child, channelKey, name, settings, force);
}

void SkEntity_PlayMotion(CSkEntity& root, std::string_view name, float blendTime, bool restart,
                         CSkACT_ActionEvents* actionEvents, bool force)
{
    SkEntity_PlayMotionEx(root, kSkWholeBodyChannel, name,
                          {.blendTime = blendTime, .restart = restart, .actionEvents = actionEvents}, force);
}

void SkEntity_ResetMotions(CSkEntity& root, bool force)
{
    for (CSkEntity& child : root.Children())
        SkEntity_ResetMotions(child, force);
    if (auto* entity = SkCast<CSkACTEntity>(&root))
        entity->PlayDefaultMotion(force);
}

bool SkEntity_HasMotion(CSkEntity& root, std::string_view name, bool firstOnly)
{
    bool found = false;
    SkEntity_ForEach<CSkACTEntity>(root, [&](const CSkACTEntity& entity) {
        found = MotionIdOf(entity, name) >= 0;
        return !found && !firstOnly;
    });
    return found;
}

bool SkEntity_IsMotionComplete(CSkEntity& root, std::int32_t channelKey, bool ignoreLooping)
{
    return SkEntity_ForEach<CSkACTEntity>(
        root, [&](const CSkACTEntity& entity) { return entity.IsMotionComplete(channelKey, ignoreLooping); });
}

float SkEntity_GetMotionDuration(CSkEntity& root, std::string_view name)
{
    float longest = 0.0f;
    SkEntity_ForEach<CSkACTEntity>(
        root, [&](const CSkACTEntity& entity) { longest = std::max(longest, entity.GetMotionDuration(name)); });
    return longest;
}

bool SkEntity_AddMotionAliases(CSkEntity& root, std::string_view text, bool firstOnly)
{
    bool found = false;
    SkEntity_ForEach<CSkACTEntity>(root, [&](const CSkACTEntity& entity) {
        if (CSkACTTemplate* actTemplate = entity.GetTemplate())
            AddAliases(*actTemplate, text);
        found = true;
        return !firstOnly;
    });
    return found;
}

bool SkEntity_SupportsGroupBits(CSkEntity& root, std::int32_t mask)
{
    return SkEntity_ForEach(root, [mask](const CSkEntity& entity) {
        if (const auto* hierarchy = SkCast<CSkFrameHierarchy>(&entity))
            return hierarchy->UsesGroupBits(mask);
        const auto* skeleton = SkCast<CSkHierarchy_GR2>(&entity);
        return !skeleton || skeleton->HasChannel(mask);
    });
}
