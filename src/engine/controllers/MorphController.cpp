#include "engine/controllers/MorphController.h"

#include "engine/core/ChunkWriter.h"
#include "engine/core/Numeric.h"
#include "engine/core/ObjectFactory.h"

#include <algorithm>

SK_OBJECT_MODULE(CSkObjectModule_Controller_Morph, CSkController_Morph);

namespace {

constexpr std::int32_t kVersion = 2;
constexpr std::int32_t kVersionWithoutTimeMode = 1;

} // namespace

struct CSkController_Morph::FrameBlend {
    std::int32_t frame = 0;
    std::int32_t nextFrame = 0;
    float fraction = 0.0f;
};

void CSkController_Morph::CopyTo(CSkController_Morph& copy)
{
    copy.m_settings = m_settings;
}

bool CSkController_Morph::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    const std::int32_t version = in.AnyHeader();
    if (!in.BaseChunk(*this) || (version != kVersion && version != kVersionWithoutTimeMode))
        return in.Ok();

    SkMorphSettings settings;
    if (version != kVersionWithoutTimeMode) {
        settings.timeMode = in.Flag();
        settings.timeOffset = in.Read<float>();
        settings.endTime = in.Read<float>();
    }
    settings.frameRate = in.Read<float>();
    settings.firstFrame = in.Read<std::int32_t>();
    settings.lastFrame = in.Read<std::int32_t>();
    if (in.Ok())
        m_settings = settings;
    return in.Ok();
}

bool CSkController_Morph::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    out.Header(kClassGuid, kVersion).BaseChunk(*this);
    out.Flag(m_settings.timeMode).Write(m_settings.timeOffset).Write(m_settings.endTime);
    out.Write(m_settings.frameRate).Write(m_settings.firstFrame).Write(m_settings.lastFrame);
    return out.Ok();
}

bool CSkController_Morph::Update(float seconds)
{
    if (m_target && IsEnabled()) {
        CSkParameterBlock& parameters = m_target->GetParameterBlock();
        if (m_settings.timeMode) {
            parameters.SetParameter(skPARAMTYPE_MORPH_WEIGHT, GetMorphTime());
        } else {
            const FrameBlend blend = GetFrameBlend();
            parameters.SetParameter(skPARAMTYPE_MORPH_WEIGHT, blend.fraction);
            parameters.SetParameter(skPARAMTYPE_MORPH_FRAME, blend.frame);
            parameters.SetParameter(skPARAMTYPE_MORPH_NEXT_FRAME, blend.nextFrame);
        }
    }
    return Super::Update(seconds);
}

float CSkController_Morph::GetMorphTime() const
{
    const float start = m_settings.timeOffset;
    const float end = m_settings.endTime;
    const float time = start + m_age;
    if (time <= end)
        return time;
    return IsLooping() && end != start ? start + std::fmod(time - start, end - start) : end;
}

CSkController_Morph::FrameBlend CSkController_Morph::GetFrameBlend() const
{
    const std::int32_t first = m_settings.firstFrame;
    const std::int32_t last = m_settings.lastFrame;
    if (first == last)
        return {};

    const std::int64_t stepCount = std::int64_t{last} - first;
    const float frameTime = m_settings.frameRate > 0.0f ? 1.0f / m_settings.frameRate : 0.0f;
    const float span = static_cast<float>(stepCount) * frameTime;
    if (!(span > 0.0f) || std::isinf(span))
        return {first, first};

    const float time = m_age <= span ? m_age : IsLooping() ? std::fmod(m_age, span) : span;
    const std::int64_t step =
        std::clamp<std::int64_t>(FloatToInt(static_cast<float>(stepCount) * time / span), 0, stepCount);
    const auto frame = static_cast<std::int32_t>(first + step);
    const std::int32_t frameAfterLast = IsLooping() ? first : last;
    return {frame, frame < last ? frame + 1 : frameAfterLast,
            (time - static_cast<float>(step) * frameTime) / frameTime};
}
