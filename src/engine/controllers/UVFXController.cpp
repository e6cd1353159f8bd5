#include "engine/controllers/UVFXController.h"

#include "engine/core/ChunkWriter.h"
#include "engine/core/ObjectFactory.h"
#include "engine/resources/Material.h"
#include "engine/scene/EntityEnumeration.h"

SK_OBJECT_MODULE(CSkObjectModule_Controller_UVFX, CSkController_UVFX);

namespace {

constexpr std::int32_t kVersion = 1;

} // namespace

CSkController_UVFX::CSkController_UVFX() : m_matrix(std::make_shared<CSkMatrix4x4>(CSkMatrix4x4::Identity())) {}

CSkController_UVFX::~CSkController_UVFX()
{
    UnbindMaterials();
}

void CSkController_UVFX::CopyTo(CSkController_UVFX&) {}

bool CSkController_UVFX::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    const std::int32_t version = in.Header(kClassGuid, GetClassGUID());
    if (in.BaseChunk(*this) && version == kVersion)
        ReadTracks(in);
    return in.Ok();
}

bool CSkController_UVFX::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    WriteTracks(out.Header(kClassGuid, kVersion).BaseChunk(*this));
    return out.Ok();
}

bool CSkController_UVFX::SetTarget(ISkObject* target)
{
    if (!BindTarget(m_target, target))
        return false;
    m_onTargetDisposed = target->GetDisposeEvent().Subscribe([this] { UnbindMaterials(); });
    return true;
}

bool CSkController_UVFX::Update(float seconds)
{
    if (const std::optional<float> time = GetTrackTime(); time && m_target) {
        Scroll(CSkVector3(m_speedU.GetValueAt(*time), m_speedV.GetValueAt(*time), 0.0f) * seconds);
        UnbindMaterials();
        BindMaterials();
    }
    return Super::Update(seconds);
}

void CSkController_UVFX::Scroll(const CSkVector3& distance)
{
    const CSkVector3 offset = m_matrix->GetTranslation() + distance;
    m_matrix->SetTranslation({std::fmod(offset.x, 1.0f), std::fmod(offset.y, 1.0f), 0.0f});
}

void CSkController_UVFX::BindMaterials()
{
    m_foundMaterials.clear();
    SkEntity_EnumerateMaterials(*m_target, m_foundMaterials);
    for (ISkMaterial* material : m_foundMaterials) {
        material->ShareUVTransform(m_matrix);
        m_boundMaterials.emplace_back(material);
    }
}

void CSkController_UVFX::UnbindMaterials()
{
    for (const SkRef<ISkMaterial>& material : m_boundMaterials)
        material->GetParameterBlock().RemoveParameter(skPARAMTYPE_UV_TRANSFORM);
    m_boundMaterials.clear();
}
