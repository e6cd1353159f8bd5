#include "engine/effects/PolyLineController.h"

#include "engine/animation/EntitySearch.h"
#include "engine/core/ChunkWriter.h"
#include "engine/core/ObjectFactory.h"
#include "engine/effects/PolyLine.h"

SK_OBJECT_MODULE(CSkObjectModule_Controller_PolyLine, CSkController_PolyLine);

namespace {

constexpr std::int32_t kVersion = 1;

} // namespace

void CSkController_PolyLine::CopyTo(CSkController_PolyLine&) {}

bool CSkController_PolyLine::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    const std::int32_t version = in.AnyHeader();
    if (in.BaseChunk(*this) && version == kVersion)
        ReadTracks(in);
    return in.Ok();
}

bool CSkController_PolyLine::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    WriteTracks(out.Header(kClassGuid, kVersion).BaseChunk(*this));
    return out.Ok();
}

SkAnimTrackRef CSkController_PolyLine::GetTrack(int index)
{
    return PickTrack(index, {m_endNames, m_segmentLength, m_segmentWidth, m_deviation, m_uvRatio});
}

bool CSkController_PolyLine::SetTarget(ISkObject* target)
{
    if (!BindTarget(m_target, target))
        return false;
    m_endKey.Reset();
    return true;
}

bool CSkController_PolyLine::Update(float seconds)
{
    auto* line = SkCast<CSkEntity_PolyLine>(m_target.Get());
    if (const std::optional<float> time = GetTrackTime(); time && line)
        Apply(*line, *time);
    return Super::Update(seconds);
}

void CSkController_PolyLine::Apply(CSkEntity_PolyLine& line, float time)
{
    line.SetSegmentLength(m_segmentLength.GetValueAt(time));
    line.SetWidth(m_segmentWidth.GetValueAt(time));
    line.SetJitter(m_deviation.GetValueAt(time));
    line.SetTextureLength(m_uvRatio.GetValueAt(time));

    const std::string& endName = m_endNames.GetValueAt(time);
    if (!m_endKey.Advance(endName) || endName.empty())
        return;
    if (CSkEntity* end = SkEntity_FindNamedNearest(line, endName))
        line.SetTarget(end);
}
