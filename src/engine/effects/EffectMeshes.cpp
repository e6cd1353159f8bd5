#include "engine/effects/EffectMeshes.h"

#include "engine/device/ShaderManager.h"
#include "engine/resources/DynamicMesh.h"
#include "engine/resources/Material.h"
#include "engine/resources/MeshTopology.h"
#include "engine/resources/MorphTarget.h"

namespace {

void Lay(CSkMesh& mesh, SkPrimitiveKind kind, std::uint32_t vertexCount, std::uint32_t primitiveCount, bool texCoords)
{
    mesh.Initialize(kind, vertexCount, primitiveCount, SkVertexFlags::kPositions | SkVertexFlags::kDiffuse);
    if (texCoords)
        mesh.AddChannel(SkVertexChannel::kTexture0);
}

} // namespace

SkRef<CSkDynamicMesh> SkEffect_MakeDynamicMesh(SkPrimitiveKind kind, std::uint32_t vertexCount,
                                               std::uint32_t primitiveCount, bool texCoords)
{
    auto mesh = SkNew<CSkDynamicMesh>();
    Lay(*mesh, kind, vertexCount, primitiveCount, texCoords);
    mesh->SetEmpty();
    return mesh;
}

SkRef<CSkMesh> SkEffect_MakeMesh(SkPrimitiveKind kind, std::uint32_t vertexCount, std::uint32_t primitiveCount,
                                 bool texCoords)
{
    auto mesh = SkNew<CSkMesh>();
    Lay(*mesh, kind, vertexCount, primitiveCount, texCoords);
    return mesh;
}

void SkEffect_CommitMesh(CSkDynamicMesh& mesh, std::uint32_t vertexCount, std::uint32_t primitiveCount)
{
    if (primitiveCount == 0 || !mesh.SetNumPrimitives(primitiveCount) || !mesh.SetNumVertices(vertexCount))
        mesh.SetEmpty();
    mesh.IncrementRevision();
    mesh.GetTopology()->IncrementRevision();
}

SkRef<CSkMaterial> SkEffect_MakeMaterial(std::string_view shaderName)
{
    auto material = SkNew<CSkMaterial>();
    material->SetShader(CSkEngine_ShaderManager::GetShader(shaderName));
    return material;
}
