#pragma once

// Settings of the skeletons, paperdolls and effects of a whole subtree.

#include <cstdint>

class CSkEntity;
class ISkEntity_Renderable;

/// Has the GR2 skeleton work out the bounds of its bones, which picking uses, from the skinned meshes of the model
/// below it. False when there is no such skeleton or mesh.
bool SkEntity_BindSkinnedMeshes(CSkEntity& root);
/// Has the topmost GR2 skeletons move even while they are not drawn. Answers whether the root itself is one.
bool SkEntity_SetGR2AlwaysUpdate(CSkEntity& root, bool alwaysUpdate);

/// Makes every renderable pulse in a colour, 0xAARRGGBB.
void SkEntity_AddHighlighter(CSkEntity& root, std::uint32_t color);
void SkEntity_RemoveHighlighters(CSkEntity& root);

/// Has every poly-line end at the target, which may be null. False when there is no poly-line.
bool SkEntity_SetPolyLineTargets(CSkEntity& root, CSkEntity* target);

/// Sets how often every sprite particle visualizer rebuilds its sprites, in seconds. False when there is none.
bool SkEntity_SetSpriteVisualizerValue(CSkEntity& root, float seconds);

/// Has the model's materials that have a texture in that channel embed it when they are written.
void SkEntity_EnableMaterialChannel(ISkEntity_Renderable& model, std::int32_t channel);

// PENDING(ISkPaperdoll): SkEntity_SetPaperdollComponent, SkEntity_SetPaperdollComponentColors and
// SkEntity_IsPaperdollBuildPending pass their call to every paperdoll, children first
// PENDING(CSkPaperdoll): SkEntity_BuildPaperdolls builds or queues each, children first; SkEntity_OnPaperdollBuilt runs
// SkEntity_RegisterAlphaZ on its parent and SkEntity_BindSkinnedMeshes on the GR2 skeleton above it
// PENDING(CSkFusion_Mime::SetParameter): SkFusion_SetBodyPartScale maps a body part's name to its scale parameters
