#pragma once

// A young adventurer: a skeleton, a skinned and textured body in parts, and motions with their events.
//
//     sample::PackageWriter package;
//     sample::humanoid::AddAnimations(package);
//     const std::string path = sample::humanoid::AddCharacter(package, "hero");
//     ...
//     const SkRef<CSkEntity> hero = resources.InstantiateEntity(path);
//     SkEntity_PlayMotion(*hero, "run_forward");

#include "engine/animation/ACTTemplate.h"
#include "engine/animation/HierarchyGR2.h"
#include "engine/scene/Model.h"
#include "sample/humanoid/Parts.h"

namespace sample {
class PackageWriter;
}

namespace sample::humanoid {

/// The object name of the skeleton, and so the anchor of the motions and of whatever a template hangs below it.
inline constexpr std::string_view kSkeletonName = "skeleton";

/// Without a body.
SkRef<CSkHierarchy_GR2> MakeSkeleton();
/// One part alone, to hang below the skeleton or to fill a slot of a paperdoll.
SkRef<CSkModel> MakePart(Part part, const std::string& textureName, const Look& look = {});
/// For a weapon point.
SkRef<CSkModel> MakeSword();

/// Has all of Motions(), whose animations it names, and the file of a skeleton as its one node. None is its default
/// motion, which would take half of every pose from the layered channels.
SkRef<CSkACTTemplate> MakeTemplate(std::string_view skeletonPath);
/// The same, with a second node that hangs below the skeleton: the body, when the skeleton has none of its own.
SkRef<CSkACTTemplate> MakeTemplate(std::string_view skeletonPath, std::string_view bodyPath);

/// The files that every such template names.
void AddAnimations(PackageWriter& package);
/// A body with its textures, and its template, whose path is the answer.
std::string AddCharacter(PackageWriter& package, const std::string& name, const Look& look = {});

} // namespace sample::humanoid
