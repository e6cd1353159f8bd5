#pragma once

// Finding entities in a subtree, hanging entities on attach points, and options and figures of a whole subtree.
// Every subtree includes its root. What is found is borrowed, and lists are appended to.

#include "engine/scene/Entity.h"

#include <span>
#include <vector>

class CSkACTEntity;
class CSkFrameHierarchy;
class CSkHierarchy_GR2;
class CSkLinkFrame;
class CSkModel;

/// The entity of that kind that is nearest to the root, or null.
CSkEntity* SkEntity_FindBreadthFirst(CSkEntity& root, const SkType& type);

template <class T>
T* SkEntity_FindBreadthFirst(CSkEntity& root)
{
    return static_cast<T*>(SkEntity_FindBreadthFirst(root, T::kType));
}

/// The entity itself or its nearest ancestor of that kind, or null.
template <class T>
T* SkEntity_FindAbove(CSkEntity& entity)
{
    for (CSkEntity* ancestor = &entity; ancestor; ancestor = ancestor->GetParent()) {
        if (T* match = SkCast<T>(ancestor))
            return match;
    }
    return nullptr;
}

// The two searches above, for callers that do not include the class.
CSkModel* SkEntity_FindModel(CSkEntity& root);
CSkFrameHierarchy* SkEntity_FindFrameHierarchy(CSkEntity& root);
CSkHierarchy_GR2* SkEntity_FindHierarchyGR2(CSkEntity& root);
CSkACTEntity* SkEntity_FindACTEntity(CSkEntity& root);
CSkHierarchy_GR2* SkEntity_FindHierarchyGR2Above(CSkEntity& entity);
CSkACTEntity* SkEntity_FindACTEntityAbove(CSkEntity& entity);

/// The first of that kind, depth first. With `descendInto`, only the children of entities of those kinds are searched.
CSkEntity* SkEntity_FindByType(CSkEntity& root, const SkType& type, std::span<const SkType* const> descendInto = {});
/// By object name in any letter case: in the entity's subtree, then in that of each ancestor in turn.
CSkEntity* SkEntity_FindNamedNearest(CSkEntity& entity, std::string_view name);

void SkEntity_EnumerateBreadthFirst(CSkEntity& root, std::vector<CSkEntity*>& entities);
void SkEntity_EnumerateLinkFrames(CSkEntity& root, std::vector<CSkLinkFrame*>& linkFrames);
/// Depth first. `exact` leaves out the classes that derive from the type.
void SkEntity_EnumerateByType(CSkEntity& root, const SkType& type, bool exact, std::vector<CSkEntity*>& entities);

// An attach point is an attachment of a frame hierarchy, whose name must match exactly, or a link frame or a plain
// frame, whose name may have any letter case.

/// The first attach point of that name, depth first. A skeleton moves only the link frames that carry something:
/// `refresh` brings an empty one to its bone.
CSkEntity* SkEntity_FindLinkFrame(CSkEntity& root, std::string_view name, bool refresh = false);
/// To the attach point nearest to the root. False when there is none.
bool SkEntity_AttachToLinkFrame(CSkEntity& root, CSkEntity& entity, std::string_view name);
/// To the first one depth first, and never to a plain frame.
bool SkEntity_AttachToLinkFrameDepthFirst(CSkEntity& root, CSkEntity& entity, std::string_view name);
/// False when no attach point of that name carries the entity. Plain frames are not searched.
bool SkEntity_DetachFromLinkFrame(CSkEntity& root, CSkEntity& entity, std::string_view name);

void SkEntity_SetOptionRecursive(CSkEntity& root, SkEntityOption option, std::int32_t value);
/// Only on the entities of that kind.
void SkEntity_SetOptionByType(CSkEntity& root, SkEntityOption option, std::int32_t value, const SkType& type);
/// Sets SkEntityOption::LitWithParent on the entities that have children.
void SkEntity_SetOption21Tree(CSkEntity& root, bool litWithParent);
/// Turns SkEntityOption::DistanceCulling on in the subtree, or off when the entity's "vizCon:enable" property is 0.
void SkEntity_UpdateVisibilityOption(CSkEntity& entity);

/// Does not look below a renderable.
std::size_t SkEntity_GetMaxMorphTargetCount(CSkEntity& root);
// In bytes. What several entities share counts once for each.
std::int64_t SkEntity_GetMeshFootprint(CSkEntity& root);
std::int64_t SkEntity_GetCollisionFootprint(CSkEntity& root);
