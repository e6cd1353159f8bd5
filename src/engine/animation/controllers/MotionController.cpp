#include "engine/animation/controllers/MotionController.h"

#include "engine/animation/EntityMotion.h"
#include "engine/core/ChunkWriter.h"
#include "engine/core/ObjectFactory.h"

SK_OBJECT_MODULE(CSkObjectModule_Controller_Motion, CSkController_Motion);

namespace {

constexpr std::int32_t kVersion = 1;

} // namespace

void CSkController_Motion::CopyTo(CSkController_Motion&) {}

bool CSkController_Motion::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    const std::int32_t version = in.Header(kClassGuid);
    if (in.BaseChunk(*this) && version == kVersion)
        ReadTracks(in);
    return in.Ok();
}

bool CSkController_Motion::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    WriteTracks(out.Header(kClassGuid, kVersion).BaseChunk(*this));
    return out.Ok();
}

bool CSkController_Motion::Update(float seconds)
{
    // It may itself belong to the motion that it replaces.
    const SkRef<CSkEntity> keepAlive = this;
    if (const std::optional<float> time = GetTrackTime(); time && m_target)
        SkEntity_PlayMotionEx(*m_target, kSkWholeBodyChannel, m_motionNames.GetValueAt(*time), {}, /*force=*/true);
    return Super::Update(seconds);
}
