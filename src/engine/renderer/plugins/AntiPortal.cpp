#include "engine/renderer/plugins/AntiPortal.h"

#include "engine/core/ChunkWriter.h"
#include "engine/core/ObjectFactory.h"
#include "engine/renderer/Camera.h"

SK_OBJECT_MODULE(CSkObjectModule_Entity_AntiPortal, CSkEntity_AntiPortal);

namespace {

constexpr std::int32_t kVersion = 1;

/// All zero when the two directions span no plane.
CSkPlane4 PlaneAlong(const CSkVector3& first, const CSkVector3& second, const CSkVector3& point)
{
    const CSkVector3 normal = SkMath_CrossProduct(first, second).NormalizedOr({});
    return {normal, -normal.Dot(point)};
}

} // namespace

CSkEntity_AntiPortal::CSkEntity_AntiPortal()
{
    GetRenderEvent().RegisterHandler(GetGUID(), [this](SkRenderEventArgs& event) { OnCamera(*event.camera); });
}

void CSkEntity_AntiPortal::CopyTo(CSkEntity_AntiPortal& copy)
{
    copy.m_corners = m_corners;
}

bool CSkEntity_AntiPortal::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    in.Header(kClassGuid);
    in.BaseChunk(*this);
    const auto corners = in.Read<Corners>();
    if (in.Ok())
        m_corners = corners;
    return in.Ok();
}

bool CSkEntity_AntiPortal::SerializeTo(ISkStream& stream) const
{
    return SkChunkWriter(stream).Header(kClassGuid, kVersion).BaseChunk(*this).Write(m_corners).Ok();
}

void CSkEntity_AntiPortal::OnCamera(const CSkCamera& camera)
{
    Corners world;
    for (std::size_t i = 0; i < world.size(); ++i)
        world[i] = GetWorldTransformMatrix().TransformPoint(m_corners[i]);

    const CSkVector3& eye = camera.GetPosition();
    for (std::size_t i = 0; i < world.size(); ++i)
        m_planes[i] = PlaneAlong(world[i] - eye, eye - world[(i + 1) % world.size()], eye);
    m_planes.back() = PlaneAlong(world[1] - world[0], world[2] - world[1], world[0]);
}
