#include "engine/animation/EntityAppearance.h"

#include "engine/actors/Paperdoll.h"
#include "engine/animation/EntitySearch.h"
#include "engine/animation/FrameHierarchy.h"
#include "engine/animation/HierarchyGR2.h"
#include "engine/controllers/HighlighterController.h"
#include "engine/effects/PolyLine.h"
#include "engine/resources/Material.h"
#include "engine/scene/EntityEnumeration.h"
#include "engine/scene/Model.h"

bool SkEntity_BindSkinnedMeshes(CSkEntity& root)
{
    CSkEntity* outerSkeleton = SkEntity_FindHierarchyGR2(root);
    if (!outerSkeleton)
        outerSkeleton = SkEntity_FindFrameHierarchy(root);
    CSkEntity* model = outerSkeleton ? static_cast<CSkEntity*>(SkEntity_FindPaperdoll(*outerSkeleton)) : nullptr;
    if (!model && outerSkeleton)
        model = SkEntity_FindModel(*outerSkeleton);
    CSkHierarchy_GR2* skeleton = model ? SkEntity_FindHierarchyGR2Above(*model) : nullptr;
    if (!skeleton)
        return false;

    std::vector<ISkMesh*> meshes;
    SkEntity_EnumerateSkinnedMeshes(*model, meshes);
    for (std::size_t i = 0; i < meshes.size(); ++i)
        skeleton->ComputeBoneBounds(*meshes[i], i == 0);
    return !meshes.empty();
}

bool SkEntity_SetGR2AlwaysUpdate(CSkEntity& root, bool alwaysUpdate)
{
    if (auto* skeleton = SkCast<CSkHierarchy_GR2>(&root)) {
        skeleton->SetAlwaysUpdate(alwaysUpdate);
        return true;
    }
    for (CSkEntity& child : root.Children())
        SkEntity_SetGR2AlwaysUpdate(child, alwaysUpdate);
    return false;
}

void SkEntity_AddHighlighter(CSkEntity& root, std::uint32_t color)
{
    constexpr float kPulsePeriod = 2.0f;
    SkEntity_ForEach<ISkEntity_Renderable>(root, [color](ISkEntity_Renderable& renderable) {
        const auto highlighter = SkNew<CSkController_Highlighter>();
        highlighter->SetStyle(SkHighlightStyle::Outline);
        highlighter->SetPulsePeriod(kPulsePeriod);
        highlighter->SetBaseColor(CSkColor4::FromARGB(color));
        highlighter->SetPulseColor(CSkColor4::FromARGB(color));
        highlighter->SetTarget(&renderable);
        renderable.AddChild(*highlighter);
    });
}

void SkEntity_RemoveHighlighters(CSkEntity& root)
{
    for (CSkEntity& child : root.Children()) {
        if (child.GetClassType() == CSkController_Highlighter::kType)
            child.DetachFromParent();
        else
            SkEntity_RemoveHighlighters(child);
    }
}

bool SkEntity_SetPolyLineTargets(CSkEntity& root, CSkEntity* target)
{
    // A line moves a frame from its old target to the new one, and either may be in the subtree.
    std::vector<CSkEntity_PolyLine*> lines;
    SkEntity_ForEach<CSkEntity_PolyLine>(root, [&](CSkEntity_PolyLine& line) { lines.push_back(&line); });
    for (CSkEntity_PolyLine* line : lines)
        line->SetTarget(target);
    return !lines.empty();
}

void SkEntity_EnableMaterialChannel(ISkEntity_Renderable& model, std::int32_t channel)
{
    for (std::size_t i = 0; i < model.GetNumMeshes(); ++i) {
        ISkMaterial* material = model.GetMesh(i).material;
        if (material && material->HasTextureChannel(channel))
            material->SetTextureEmbedded(channel, true);
    }
}
