#pragma once

// Walks over a subtree: each entity before its children, and the children in their order. The lists are appended to
// and borrow what they hold.

#include "engine/scene/Renderable.h"

/// Calls `visit(T&)` for the root and every descendant that is a T. A visitor that answers a bool ends the walk with
/// false, which is then the answer. It may change the subtree below the entity in hand, but nothing else.
template <class T = CSkEntity, class Visitor>
bool SkEntity_ForEach(CSkEntity& root, Visitor&& visit)
{
    if (T* match = SkCast<T>(&root); match && !SkCallAndContinue(visit, *match))
        return false;
    for (CSkEntity& child : root.Children()) {
        if (!SkEntity_ForEach<T>(child, visit))
            return false;
    }
    return true;
}

/// `matrices`, when given, gets the world matrix of each mesh.
void SkEntity_EnumerateMeshes(CSkEntity& root, std::vector<ISkMesh*>& meshes,
                              std::vector<CSkMatrix4x4>* matrices = nullptr);
/// Only the meshes of renderables with SkEntityOption::Skinned.
void SkEntity_EnumerateSkinnedMeshes(CSkEntity& root, std::vector<ISkMesh*>& meshes);
void SkEntity_EnumerateMaterials(CSkEntity& root, std::vector<ISkMaterial*>& materials);

/// ISkMaterial::BindTextures for every material. True when no texture is still on its way.
bool SkEntity_BindTextures(CSkEntity& root, bool queued);
/// Gives the materials of renderables with SkEntityOption::Skinned their skinning shaders.
void SkEntity_MarkMaterialsSkinned(CSkEntity& root);
