#include "engine/scene/CompositeModel.h"

#include "engine/core/Settings.h"
#include "engine/device/ShaderManager.h"
#include "engine/renderer/Renderer.h"
#include "engine/resources/Material.h"
#include "engine/resources/Mesh.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/TextureProxy.h"
#include "engine/scene/CompositeModelTemplate.h"
#include "engine/scene/EntityEnumeration.h"
#include "engine/scene/Model.h"
#include "engine/shaders/Shader.h"

#include <algorithm>

namespace {

/// A flat texture of the composite material.
struct CompositeTexture {
    std::int32_t channel;
    std::uint32_t fullSize;
    SkSurfaceFormat format;
};

constexpr CompositeTexture kCompositeTextures[] = {
    {SkTextureChannel::kDiffuse, 2048, SkSurfaceFormat::DXT1},
    {SkTextureChannel::kDyeMask, 1024, SkSurfaceFormat::A4R4G4B4},
    {SkTextureChannel::kGloss, 1024, SkSurfaceFormat::DXT1},
};
constexpr std::uint32_t kColorVolumeSize = 32;
/// Where the smallest of those textures is down to one texel.
constexpr std::int32_t kCoarsestDetail = 10;

constexpr float kSelfIllumination = 0.1f;
/// SkEntityOption::CullingExemption. The parts move with the skeleton, away from their own bounds.
constexpr std::int32_t kNeverCulled = 2;

void UsePaperdollShader(ISkMaterial& material)
{
    material.SetShader(CSkEngine_ShaderManager::GetShader("skSHADER_PAPERDOLL"));
    material.GetParameterBlock().SetParameter(skPARAMTYPE_SELF_ILLUMINATION, kSelfIllumination);
}

std::vector<ISkMaterial*> MaterialsOf(CSkEntity& model)
{
    std::vector<ISkMaterial*> materials;
    SkEntity_EnumerateMaterials(model, materials);
    return materials;
}

void RemoveCompositeTextures(ISkMaterial& material)
{
    for (const CompositeTexture& texture : kCompositeTextures)
        material.SetTexture(texture.channel, nullptr);
    material.SetTexture(SkTextureChannel::kDyeColors, nullptr);
}

} // namespace

CSkCompositeModel::CSkCompositeModel(CSkCompositeModelTemplate& bodyTemplate) : m_template(&bodyTemplate)
{
    if (const CSkEngine_Settings* settings = SkEngine_GetSettings())
        m_compositing = settings->GetSettingOr<std::int32_t>("composite model:enable part compositing", 0) != 0;
    if (ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance())
        m_blackTexture = resources->LoadTexture(SkSystemTexture::kBlack);
}

CSkCompositeModel::~CSkCompositeModel() = default;

SkRef<CSkCompositeModel> CSkCompositeModel::CreateFromTemplate(CSkCompositeModelTemplate& bodyTemplate)
{
    return SkRef<CSkCompositeModel>::Adopt(new CSkCompositeModel(bodyTemplate));
}

CSkCompositeModel::Slot* CSkCompositeModel::FindSlot(std::int32_t partId)
{
    m_slots.resize(std::max(m_slots.size(), m_template->GetParts().size()));
    const std::optional<std::size_t> index = m_template->FindPart(partId);
    return index ? &m_slots[*index] : nullptr;
}

bool CSkCompositeModel::SetPartModel(std::int32_t partId, CSkEntity* model)
{
    Slot* slot = FindSlot(partId);
    if (!slot)
        return false;
    slot->model = model;
    return true;
}

bool CSkCompositeModel::SetPartColors(std::int32_t partId, const DyeSwitches& active, const DyeColors& colors)
{
    Slot* slot = FindSlot(partId);
    if (!slot)
        return false;
    slot->active = active;
    slot->colors = colors;
    return true;
}

void CSkCompositeModel::SetTextureDetail(std::int32_t level)
{
    level = std::clamp(level, 0, kCoarsestDetail);
    if (std::exchange(m_detailLevel, level) != level)
        m_rebuildMaterial = true;
}

void CSkCompositeModel::Build()
{
    if (std::exchange(m_rebuildMaterial, false))
        BuildMaterial();
    PaintPartMasks();
    if (m_slots.size() != m_template->GetParts().size())
        return;

    RemoveAllChildren();
    for (const Slot& slot : m_slots) {
        if (slot.model)
            ShowPart(*slot.model);
    }
}

void CSkCompositeModel::BuildMaterial()
{
    if (!m_material)
        m_material = SkNew<CSkMaterial>();
    m_material->SetSkinned(true);
    UsePaperdollShader(*m_material);
    if (!m_compositing) {
        RemoveCompositeTextures(*m_material);
        return;
    }

    for (const auto& [channel, fullSize, format] : kCompositeTextures) {
        const auto texture = SkNew<CSkTexture_Proxy>();
        texture->Allocate(fullSize >> m_detailLevel, fullSize >> m_detailLevel, 0, format);
        m_material->SetTexture(channel, texture.Get());
    }
    m_material->SetTexture(SkTextureChannel::kDyeColors,
                           SkNew<CSkVolumeTexture_Proxy>(kColorVolumeSize, kColorVolumeSize).Get());
}

void CSkCompositeModel::PaintPartMasks()
{
    for (const Slot& slot : m_slots) {
        if (!slot.model)
            continue;
        for (ISkMaterial* material : MaterialsOf(*slot.model))
            SkMaterial_PaintDyeColors(*material, slot.active, slot.colors);
    }
}

void CSkCompositeModel::ShowPart(CSkEntity& model)
{
    for (ISkMaterial* material : MaterialsOf(model)) {
        UsePaperdollShader(*material);
        if (m_blackTexture && !material->GetTexture(SkTextureChannel::kGloss))
            material->SetTexture(SkTextureChannel::kGloss, m_blackTexture.Get());
    }
    model.SetOption(SkEntityOption::CullingExemption, kNeverCulled, /*recursive=*/true);
    AddChild(model);
}

void CSkCompositeModel::Invalidate()
{
    if (m_material)
        RemoveCompositeTextures(*m_material);
    m_material.Reset();
    m_rebuildMaterial = true;
}

SkRef<CSkModel> CSkCompositeModel::CreateModelInstance()
{
    const auto body = SkNew<CSkModel>();
    const bool allSkinned = SkEntity_ForEach<CSkModel>(*this, [&](CSkModel& part) {
        for (std::size_t index = 0; index < part.GetNumMeshes(); ++index) {
            const SkMeshPair pair = part.GetMesh(index);
            if (!pair || !part.HasOption(SkEntityOption::Skinned))
                return false;
            body->AddMesh(*pair.mesh, *SkClone(*pair.material));
        }
        return true;
    });
    if (!allSkinned || body->GetNumMeshes() == 0)
        return nullptr;
    body->SetOption(SkEntityOption::Skinned, true);
    return body;
}
