#include "engine/effects/DecalController.h"

#include "engine/core/ChunkWriter.h"
#include "engine/core/ObjectFactory.h"
#include "engine/device/Texture.h"
#include "engine/effects/Decal.h"
#include "engine/resources/Material.h"
#include "engine/resources/ResourceManager.h"
#include "engine/shaders/Shader.h"

SK_OBJECT_MODULE(CSkObjectModule_Controller_Decal, CSkController_Decal);

namespace {

constexpr std::int32_t kVersion = 1;

/// u along world -x and v along +z, with the middle of the texture under the decal.
constexpr CSkEntity_Decal::ProjectionFrame kGroundFrame = {-1, 0, 0, 0, 0, 1, 0, 1, 0};

} // namespace

void CSkController_Decal::CopyTo(CSkController_Decal& copy)
{
    copy.m_decalMode = m_decalMode;
}

ISkObject* CSkController_Decal::GetTarget() const
{
    return m_target.Get();
}

bool CSkController_Decal::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    const std::int32_t version = in.AnyHeader();
    if (in.BaseChunk(*this) && version == kVersion) {
        const auto mode = in.Read<std::int32_t>();
        ReadTracks(in);
        if (in.Ok())
            m_decalMode = mode;
    }
    return in.Ok();
}

bool CSkController_Decal::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    WriteTracks(out.Header(kClassGuid, kVersion).BaseChunk(*this).Write(m_decalMode));
    return out.Ok();
}

bool CSkController_Decal::Update(float seconds)
{
    if (m_target && IsEnabled()) {
        if (const std::optional<float> time = GetTrackTime())
            Apply(*m_target, *time);
        else
            m_target->SetSize(0.0f);
    }
    return Super::Update(seconds);
}

void CSkController_Decal::Apply(CSkEntity_Decal& decal, float time)
{
    const CSkQuaternion turn = CSkQuaternion::FromAngleAxis(CSkVector3::UnitY(), m_rotation.GetValueAt(time));
    decal.SetOrientationMode(m_decalMode);
    decal.SetSize(m_scale.GetValueAt(time));
    decal.SetOrientation(turn.GetMatrix());
    decal.SetProjection(kGroundFrame, 0.5f, 0.5f);

    const std::string& name = m_texture.GetValueAt(time);
    ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    if (name.empty() || !resources)
        return;
    if (const SkRef<ISkTexture> texture = resources->LoadTexture(name, SkSurfaceFormat::Unknown, 0, true))
        decal.GetMaterial().SetTexture(SkTextureChannel::kDiffuse, texture.Get());
}
