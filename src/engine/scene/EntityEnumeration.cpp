#include "engine/scene/EntityEnumeration.h"

#include "engine/resources/Material.h"

namespace {

/// Calls `visit(renderable, pair)` for each pair that can be drawn.
template <class Visitor>
void ForEachPair(CSkEntity& root, Visitor visit)
{
    SkEntity_ForEach<ISkEntity_Renderable>(root, [&](ISkEntity_Renderable& renderable) {
        for (std::size_t index = 0; index < renderable.GetNumMeshes(); ++index) {
            if (const SkMeshPair pair = renderable.GetMesh(index))
                visit(renderable, pair);
        }
    });
}

} // namespace

void SkEntity_EnumerateMeshes(CSkEntity& root, std::vector<ISkMesh*>& meshes, std::vector<CSkMatrix4x4>* matrices)
{
    ForEachPair(root, [&](CSkEntity& entity, SkMeshPair pair) {
        meshes.push_back(pair.mesh);
        if (matrices)
            matrices->push_back(entity.GetWorldTransformMatrix());
    });
}

void SkEntity_EnumerateSkinnedMeshes(CSkEntity& root, std::vector<ISkMesh*>& meshes)
{
    ForEachPair(root, [&](CSkEntity& entity, SkMeshPair pair) {
        if (entity.HasOption(SkEntityOption::Skinned))
            meshes.push_back(pair.mesh);
    });
}

void SkEntity_EnumerateMaterials(CSkEntity& root, std::vector<ISkMaterial*>& materials)
{
    ForEachPair(root, [&](CSkEntity&, SkMeshPair pair) { materials.push_back(pair.material); });
}

bool SkEntity_BindTextures(CSkEntity& root, bool queued)
{
    bool ready = true;
    ForEachPair(root, [&](CSkEntity&, SkMeshPair pair) { ready &= pair.material->BindTextures(queued); });
    return ready;
}

void SkEntity_MarkMaterialsSkinned(CSkEntity& root)
{
    ForEachPair(root, [](CSkEntity& entity, SkMeshPair pair) {
        if (entity.HasOption(SkEntityOption::Skinned))
            pair.material->SetSkinned(true);
    });
}
