#include "engine/animation/EntitySearch.h"

#include "engine/animation/ACTEntity.h"
#include "engine/animation/Frame.h"
#include "engine/animation/FrameHierarchy.h"
#include "engine/animation/HierarchyGR2.h"
#include "engine/collision/CollisionObject.h"
#include "engine/resources/Mesh.h"
#include "engine/scene/EntityEnumeration.h"
#include "engine/scene/Model.h"
#include "platform/text/Ascii.h"

#include <algorithm>

namespace {

enum class PlainFrames { Ignored, Count };

bool IsKindOf(const CSkEntity& entity, const SkType& type)
{
    return SkType_IsKindOf(entity.GetClassType(), type);
}

bool IsNamed(const CSkEntity& entity, std::string_view name)
{
    return platform::EqualsIgnoreCase(entity.GetObjectName() ? entity.GetObjectName() : "", name);
}

/// The first answer of `select` that is not null.
template <class Selector>
CSkEntity* SelectDepthFirst(CSkEntity& root, const Selector& select)
{
    CSkEntity* selected = nullptr;
    SkEntity_ForEach(root, [&](CSkEntity& entity) { return (selected = select(entity)) == nullptr; });
    return selected;
}

/// The same level by level. `select` must not start such a search itself.
template <class Selector>
CSkEntity* SelectBreadthFirst(CSkEntity& root, const Selector& select)
{
    thread_local std::vector<CSkEntity*> queue; // kept, as these searches run every frame
    queue.assign(1, &root);
    for (std::size_t next = 0; next < queue.size(); ++next) {
        if (CSkEntity* selected = select(*queue[next]))
            return selected;
        for (CSkEntity& child : queue[next]->Children())
            queue.push_back(&child);
    }
    return nullptr;
}

/// The attach point of that name which the entity is or, as a frame hierarchy, has.
CSkEntity* AttachPointOf(CSkEntity& entity, std::string_view name, PlainFrames plainFrames)
{
    if (const auto* hierarchy = SkCast<CSkFrameHierarchy>(&entity))
        return hierarchy->FindAttachment(name);
    if (const auto* linkFrame = SkCast<CSkLinkFrame>(&entity))
        return platform::EqualsIgnoreCase(linkFrame->GetLinkName(), name) ? &entity : nullptr;
    const bool matches = plainFrames == PlainFrames::Count && SkIsKindOf<CSkFrame>(&entity) && IsNamed(entity, name);
    return matches ? &entity : nullptr;
}

} // namespace

CSkEntity* SkEntity_FindBreadthFirst(CSkEntity& root, const SkType& type)
{
    return SelectBreadthFirst(root, [&](CSkEntity& entity) { return IsKindOf(entity, type) ? &entity : nullptr; });
}

CSkModel* SkEntity_FindModel(CSkEntity& root)
{
    return SkEntity_FindBreadthFirst<CSkModel>(root);
}

CSkFrameHierarchy* SkEntity_FindFrameHierarchy(CSkEntity& root)
{
    return SkEntity_FindBreadthFirst<CSkFrameHierarchy>(root);
}

CSkHierarchy_GR2* SkEntity_FindHierarchyGR2(CSkEntity& root)
{
    return SkEntity_FindBreadthFirst<CSkHierarchy_GR2>(root);
}

CSkACTEntity* SkEntity_FindACTEntity(CSkEntity& root)
{
    return SkEntity_FindBreadthFirst<CSkACTEntity>(root);
}

CSkHierarchy_GR2* SkEntity_FindHierarchyGR2Above(CSkEntity& entity)
{
    return SkEntity_FindAbove<CSkHierarchy_GR2>(entity);
}

CSkACTEntity* SkEntity_FindACTEntityAbove(CSkEntity& entity)
{
    return SkEntity_FindAbove<CSkACTEntity>(entity);
}

CSkEntity* SkEntity_FindByType(CSkEntity& root, const SkType& type, std::span<const SkType* const> descendInto)
{
    if (IsKindOf(root, type))
        return &root;
    const auto isRootsKind = [&](const SkType* kind) { return IsKindOf(root, *kind); };
    if (!descendInto.empty() && std::ranges::none_of(descendInto, isRootsKind))
        return nullptr;
    for (CSkEntity& child : root.Children()) {
        if (CSkEntity* match = SkEntity_FindByType(child, type, descendInto))
            return match;
    }
    return nullptr;
}

CSkEntity* SkEntity_FindNamedNearest(CSkEntity& entity, std::string_view name)
{
    const auto named = [name](CSkEntity& candidate) { return IsNamed(candidate, name) ? &candidate : nullptr; };
    for (CSkEntity* ancestor = &entity; ancestor; ancestor = ancestor->GetParent()) {
        if (CSkEntity* match = SelectDepthFirst(*ancestor, named))
            return match;
    }
    return nullptr;
}

void SkEntity_EnumerateBreadthFirst(CSkEntity& root, std::vector<CSkEntity*>& entities)
{
    SelectBreadthFirst(root, [&](CSkEntity& entity) {
        entities.push_back(&entity);
        return nullptr;
    });
}

void SkEntity_EnumerateLinkFrames(CSkEntity& root, std::vector<CSkLinkFrame*>& linkFrames)
{
    SkEntity_ForEach<CSkLinkFrame>(root, [&](CSkLinkFrame& linkFrame) { linkFrames.push_back(&linkFrame); });
}

void SkEntity_EnumerateByType(CSkEntity& root, const SkType& type, bool exact, std::vector<CSkEntity*>& entities)
{
    SkEntity_ForEach(root, [&](CSkEntity& entity) {
        if (exact ? entity.GetClassType() == type : IsKindOf(entity, type))
            entities.push_back(&entity);
    });
}

CSkEntity* SkEntity_FindLinkFrame(CSkEntity& root, std::string_view name, bool refresh)
{
    CSkEntity* point =
        SelectDepthFirst(root, [name](CSkEntity& entity) { return AttachPointOf(entity, name, PlainFrames::Count); });
    if (auto* linkFrame = SkCast<CSkLinkFrame>(point); linkFrame && refresh) {
        if (auto* skeleton = SkCast<CSkHierarchy_GR2>(linkFrame->GetParent())) {
            skeleton->AddChild(*linkFrame);
            skeleton->RefreshLinkFrame(*linkFrame);
        }
    }
    return point;
}

bool SkEntity_AttachToLinkFrame(CSkEntity& root, CSkEntity& entity, std::string_view name)
{
    CSkEntity* point =
        SelectBreadthFirst(root, [name](CSkEntity& holder) { return AttachPointOf(holder, name, PlainFrames::Count); });
    return point && point->AddChild(entity);
}

bool SkEntity_AttachToLinkFrameDepthFirst(CSkEntity& root, CSkEntity& entity, std::string_view name)
{
    CSkEntity* point =
        SelectDepthFirst(root, [name](CSkEntity& holder) { return AttachPointOf(holder, name, PlainFrames::Ignored); });
    return point && point->AddChild(entity);
}

bool SkEntity_DetachFromLinkFrame(CSkEntity& root, CSkEntity& entity, std::string_view name)
{
    // An attachment lets go of anything below it, a link frame only of its own children.
    return !SkEntity_ForEach(root, [&](CSkEntity& holder) {
        CSkEntity* point = AttachPointOf(holder, name, PlainFrames::Ignored);
        const bool mayCarry = point && (point != &holder || entity.GetParent() == point);
        return !(mayCarry && point->RemoveChild(entity));
    });
}

void SkEntity_SetOptionRecursive(CSkEntity& root, SkEntityOption option, std::int32_t value)
{
    SkEntity_SetOptionByType(root, option, value, CSkEntity::kType);
}

void SkEntity_SetOptionByType(CSkEntity& root, SkEntityOption option, std::int32_t value, const SkType& type)
{
    SkEntity_ForEach(root, [&](CSkEntity& entity) {
        if (IsKindOf(entity, type))
            entity.SetOption(option, value);
    });
}

void SkEntity_SetOption21Tree(CSkEntity& root, bool litWithParent)
{
    for (CSkEntity& child : root.Children()) {
        root.SetOption(SkEntityOption::LitWithParent, litWithParent);
        SkEntity_SetOption21Tree(child, litWithParent);
    }
}

void SkEntity_UpdateVisibilityOption(CSkEntity& entity)
{
    const bool enabled = entity.FindProperty<std::int32_t>("vizCon:enable").value_or(1) != 0;
    SkEntity_SetOptionRecursive(entity, SkEntityOption::DistanceCulling, enabled);
}

std::size_t SkEntity_GetMaxMorphTargetCount(CSkEntity& root)
{
    std::size_t most = 0;
    if (auto* renderable = SkCast<ISkEntity_Renderable>(&root)) {
        for (std::size_t i = 0; i < renderable->GetNumMeshes(); ++i) {
            if (const ISkMesh* mesh = renderable->GetMesh(i).mesh)
                most = std::max<std::size_t>(most, mesh->GetNumMorphTargets());
        }
        return most;
    }
    for (CSkEntity& child : root.Children())
        most = std::max(most, SkEntity_GetMaxMorphTargetCount(child));
    return most;
}

std::int64_t SkEntity_GetMeshFootprint(CSkEntity& root)
{
    std::vector<ISkMesh*> meshes;
    SkEntity_EnumerateMeshes(root, meshes);
    std::int64_t bytes = 0;
    for (const ISkMesh* mesh : meshes)
        bytes += SkFootprintOf(mesh, nullptr);
    return bytes;
}

std::int64_t SkEntity_GetCollisionFootprint(CSkEntity& root)
{
    std::int64_t bytes = 0;
    SkEntity_ForEach(root, [&](CSkEntity& entity) { bytes += SkFootprintOf(entity.GetCollisionObject(), nullptr); });
    return bytes;
}
