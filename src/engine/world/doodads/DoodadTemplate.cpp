#include "engine/world/doodads/DoodadTemplate.h"

#include "engine/animation/EntitySearch.h"
#include "engine/core/ChunkWriter.h"
#include "engine/device/Texture.h"
#include "engine/resources/Material.h"
#include "engine/resources/Mesh.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/Renderable.h"

namespace {

constexpr std::int32_t kVersion = 1;

} // namespace

CSkDoodad_Template::CSkDoodad_Template() : m_id(CSkGUID::Null()) {}
CSkDoodad_Template::~CSkDoodad_Template() = default;

void CSkDoodad_Template::CopyTo(CSkDoodad_Template& copy)
{
    copy.m_id = m_id;
    copy.SetName(m_name);
    copy.SetModelName(m_modelName);
    copy.SetAtlasTexture(m_textureName);
    copy.SetAtlasSize(m_atlasColumns, m_atlasRows);
}

bool CSkDoodad_Template::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    in.AnyHeader();
    in.BaseChunk(*this);
    const CSkGUID id = in.Guid();
    std::string name = in.String();
    std::string modelName = in.String();
    std::string textureName = in.String();
    const std::int32_t columns = in.Read<std::int32_t>();
    const std::int32_t rows = in.Read<std::int32_t>();
    if (!in.Ok())
        return false;
    m_id = id;
    m_name = std::move(name);
    m_modelName = std::move(modelName);
    m_textureName = std::move(textureName);
    m_atlasColumns = columns;
    m_atlasRows = rows;
    return true;
}

bool CSkDoodad_Template::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    out.Header(kClassGuid, kVersion).BaseChunk(*this).Guid(m_id);
    out.String(std::string_view(m_name)).String(std::string_view(m_modelName)).String(std::string_view(m_textureName));
    return out.Write(m_atlasColumns).Write(m_atlasRows).Ok();
}

void CSkDoodad_Template::SetModelName(std::string_view name)
{
    m_modelName = name;
    LoadMesh();
}

void CSkDoodad_Template::SetAtlasTexture(std::string_view name)
{
    m_textureName = name;
    m_texture = nullptr;
    LoadTexture();
}

void CSkDoodad_Template::SetAtlasSize(std::int32_t columns, std::int32_t rows)
{
    m_atlasColumns = columns;
    m_atlasRows = rows;
}

void CSkDoodad_Template::LoadMesh()
{
    m_mesh = nullptr;
    m_material = nullptr;
    ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    if (m_modelName.empty() || !resources)
        return;
    const SkRef<CSkEntity> model = resources->InstantiateEntity(m_modelName);
    auto* renderable = model ? SkEntity_FindBreadthFirst<ISkEntity_Renderable>(*model) : nullptr;
    if (!renderable || renderable->GetNumMeshes() == 0)
        return;
    const SkMeshPair first = renderable->GetMesh(0);
    m_mesh = first.mesh;
    m_material = first.material;
}

void CSkDoodad_Template::LoadTexture()
{
    ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    if (!m_texture && !m_textureName.empty() && resources)
        m_texture = resources->LoadTexture(m_textureName);
}
