#include "engine/animation/ACTTemplateModifier.h"

#include "engine/animation/ACTNodeTable.h"
#include "engine/animation/EntitySearch.h"
#include "engine/controllers/OrientationController.h"
#include "engine/core/ChunkWriter.h"
#include "engine/core/ObjectFactory.h"
#include "engine/device/ShaderManager.h"
#include "engine/device/Texture.h"
#include "engine/resources/Material.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/EntityEnumeration.h"

SK_OBJECT_MODULE(CSkObjectModule_ACTTemplateModifier, CSkACTTemplateModifier);

namespace {

using enum SkACTModifierType;

constexpr std::int32_t kVersion = 2;

SkRef<ISkTexture> LoadTexture(std::string_view name, bool asynchronous)
{
    ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    return resources ? resources->LoadTexture(name, SkSurfaceFormat::Unknown, 0, asynchronous) : nullptr;
}

void MarkOrientation(CSkEntity& entity)
{
    const auto marker = SkNew<CSkController_Orientation>();
    marker->SetTarget(&entity);
    entity.AddChild(*marker);
}

} // namespace

CSkACTTemplateModifier::CSkACTTemplateModifier() = default;

CSkACTTemplateModifier::CSkACTTemplateModifier(std::string_view anchor, SkACTModification modification)
    : m_modification(std::move(modification))
{
    SetAnchor(anchor);
}

CSkACTTemplateModifier::~CSkACTTemplateModifier() = default;

void CSkACTTemplateModifier::CopyTo(CSkACTTemplateModifier& copy)
{
    copy.m_modification = m_modification;
}

bool CSkACTTemplateModifier::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    if (in.Header(kClassGuid, GetClassGUID()) != kVersion)
        return in.Ok();
    in.BaseChunk(*this);

    SkACTModification change;
    change.type = in.Read<SkACTModifierType>();
    change.materialIndex = in.Read<std::int32_t>();
    if (change.type == Texture)
        change.textureChannel = in.Read<std::int32_t>();
    if (change.type == Texture || change.type == Shader)
        change.name = in.String();
    if (change.type == Priority || change.type == Billboard)
        change.value = in.Read<std::int32_t>();
    if (!in.Ok())
        return false;

    m_modification = std::move(change);
    m_preparedTexture.Reset();
    return true;
}

bool CSkACTTemplateModifier::SerializeTo(ISkStream& stream) const
{
    const SkACTModification& change = m_modification;
    SkChunkWriter out(stream);
    out.Header(kClassGuid, kVersion).BaseChunk(*this).Write(change.type).Write(change.materialIndex);
    if (change.type == Texture)
        out.Write(change.textureChannel);
    if (change.type == Texture || change.type == Shader)
        out.String(change.name);
    if (change.type == Priority || change.type == Billboard)
        out.Write(change.value);
    return out.Ok();
}

void CSkACTTemplateModifier::Prepare(bool asynchronous)
{
    if (m_modification.type == Texture && !m_preparedTexture)
        m_preparedTexture = LoadTexture(m_modification.name, asynchronous);
}

bool CSkACTTemplateModifier::Apply(const CSkACTNodeTable& table) const
{
    CSkEntity* target = GetAnchor() ? table.Find(*GetAnchor()) : nullptr;
    if (!target)
        return false;

    switch (m_modification.type) {
    case Billboard: SkEntity_SetOptionRecursive(*target, SkEntityOption::Billboard, m_modification.value); break;
    case Orientation: MarkOrientation(*target); break;
    case EntityProperties: target->CopyProperties(*this); break;
    default: ApplyToMaterialOf(*target); break;
    }
    return true;
}

void CSkACTTemplateModifier::ApplyToMaterialOf(CSkEntity& target) const
{
    const SkACTModification& change = m_modification;
    std::vector<ISkMaterial*> materials;
    SkEntity_EnumerateMaterials(target, materials);
    const auto index = static_cast<std::size_t>(change.materialIndex);
    ISkMaterial* material = index < materials.size() ? materials[index] : nullptr;
    if (!material)
        return;

    switch (change.type) {
    case Texture: material->SetTexture(change.textureChannel, LoadTexture(change.name, false).Get()); break;
    case Shader: material->SetShader(CSkEngine_ShaderManager::GetShader(change.name)); break;
    case Priority: material->SetPriority(change.value); break;
    case MaterialProperties: material->CopyProperties(*this); break;
    default: break;
    }
}
