#pragma once

// Settings of the skeletons, paperdolls and effects of a whole subtree.

#include <cstdint>
#include <string_view>

class CSkEntity;
class CSkFusion_Mime;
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

// Each of these visits the paperdolls of the subtree, children first, and answers for a paperdoll root what it
// answered, else 1.
bool SkEntity_SetPaperdollComponent(CSkEntity& root, std::string_view part, std::string_view component);
/// Both colours go to the first two dye layers, which are switched on.
bool SkEntity_SetPaperdollComponentColors(CSkEntity& root, std::string_view part, std::uint32_t first,
                                          std::uint32_t second);
/// Deferred, each is queued, and SkEntity_OnPaperdollBuilt runs when it is done.
bool SkEntity_BuildPaperdolls(CSkEntity& root, bool deferred);
/// Whether any paperdoll of the subtree waits for its build.
bool SkEntity_IsPaperdollBuildPending(CSkEntity& root);
/// The parent's renderables join the alpha-Z plug-in, and the skeleton above binds the new meshes.
bool SkEntity_OnPaperdollBuilt(CSkEntity& paperdoll);
/// A body part by name in any letter case ("Arms", "Legs" ...), set on one or both of its sliders; an unknown part
/// or a missing mime changes nothing. Always false: the answer carries no meaning.
bool SkFusion_SetBodyPartScale(CSkFusion_Mime* mime, std::string_view part, float value);
