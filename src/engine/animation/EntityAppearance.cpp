#include "engine/animation/EntityAppearance.h"

#include "engine/animation/EntitySearch.h"
#include "engine/animation/FrameHierarchy.h"
#include "engine/animation/HierarchyGR2.h"
#include "engine/resources/Material.h"
#include "engine/scene/EntityEnumeration.h"
#include "engine/scene/Model.h"

bool SkEntity_BindSkinnedMeshes(CSkEntity& root)
{
    CSkEntity* outerSkeleton = SkEntity_FindHierarchyGR2(root);
    if (!outerSkeleton)
        outerSkeleton = SkEntity_FindFrameHierarchy(root);
    // PENDING(ISkPaperdoll): the first paperdoll below the skeleton is taken in preference to the first model
    CSkEntity* model = outerSkeleton ? SkEntity_FindModel(*outerSkeleton) : nullptr;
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

// PENDING(CSkController_Highlighter): SkEntity_AddHighlighter and SkEntity_RemoveHighlighters are defined here

void SkEntity_EnableMaterialChannel(ISkEntity_Renderable& model, std::int32_t channel)
{
    for (std::size_t i = 0; i < model.GetNumMeshes(); ++i) {
        ISkMaterial* material = model.GetMesh(i).material;
        if (material && material->HasTextureChannel(channel))
            material->SetTextureEmbedded(channel, true);
    }
}
