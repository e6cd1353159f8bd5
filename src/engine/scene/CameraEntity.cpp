#include "engine/scene/CameraEntity.h"

#include "engine/core/ChunkWriter.h"
#include "engine/core/ObjectFactory.h"

SK_OBJECT_MODULE(CSkObjectModule_Entity_Camera, CSkEntity_Camera);

namespace {

constexpr std::int32_t kVersion = 1;

static_assert(sizeof(CSkEntity_Camera::Lens) == 16);

} // namespace

void CSkEntity_Camera::CopyTo(CSkEntity_Camera& copy)
{
    copy.m_lens = m_lens;
    copy.m_viewFrame = m_viewFrame;
}

bool CSkEntity_Camera::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    in.AnyHeader();
    in.BaseChunk(*this);
    const auto lens = in.Read<Lens>();
    if (in.Ok())
        m_lens = lens;
    return in.Ok();
}

bool CSkEntity_Camera::SerializeTo(ISkStream& stream) const
{
    return SkChunkWriter(stream).Header(kClassGuid, kVersion).BaseChunk(*this).Write(m_lens).Ok();
}

bool CSkEntity_Camera::Update(float)
{
    const CSkMatrix4x4& world = GetWorldTransformMatrix();
    m_viewFrame.forward = world.TransformVector(CSkVector3::UnitZ());
    m_viewFrame.eye = world.GetTranslation();
    m_viewFrame.downPoint = world.TransformPoint(-CSkVector3::UnitY());
    return true;
}
