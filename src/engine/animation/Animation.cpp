#include "engine/animation/Animation.h"

#include "engine/core/ChunkWriter.h"

#include <algorithm>

namespace {

/// A span without length is passed at once.
SkKeyFrame Interpolate(const SkKeyFrame& from, const SkKeyFrame& to, float span, float time)
{
    SkKeyFrame result = from;
    result.BlendToward(to, span > 0.0f ? std::clamp((time - from.time) / span, 0.0f, 1.0f) : 1.0f);
    return result;
}

SkKeyFrame SampleTrack(std::span<const SkKeyFrame> keys, float time)
{
    if (keys.size() == 1)
        return keys.front();
    const auto next = std::partition_point(keys.begin() + 1, keys.end() - 1,
                                           [time](const SkKeyFrame& key) { return key.time < time; });
    const SkKeyFrame& previous = *(next - 1);
    return Interpolate(previous, *next, next->time - previous.time, time);
}

} // namespace

void SkKeyFrame::BlendToward(const SkKeyFrame& other, float share)
{
    scale = scale * (1.0f - share) + other.scale * share;
    rotation = SkMath_QuaternionSlerp(rotation, other.rotation, share);
    translation = translation * (1.0f - share) + other.translation * share;
}

CSkAnimation::CSkAnimation(float duration, std::vector<SkKeyFrame> keys, std::vector<std::int32_t> values)
    : m_duration(duration), m_keys(std::move(keys)), m_values(std::move(values))
{
    for (std::size_t end = 1; end <= m_keys.size(); ++end) {
        if (m_keys[end - 1].time >= m_duration || end == m_keys.size())
            m_trackEnds.push_back(end);
    }
}

SkRef<CSkAnimation> CSkAnimation::Read(ISkStream& stream)
{
    SkChunkReader in(stream);
    const auto keyCount = in.Read<std::int32_t>();
    const auto duration = in.Read<float>();
    auto values = in.Array<std::int32_t>();
    auto keys = in.Array<SkKeyFrame>(keyCount);
    if (!in.Require(std::isfinite(duration) && duration >= 0.0f))
        return nullptr;
    return SkNew<CSkAnimation>(duration, std::move(keys), std::move(values));
}

bool CSkAnimation::Write(ISkStream& stream) const
{
    return SkChunkWriter(stream).Count(m_keys.size()).Write(m_duration).Array(m_values).Elements(m_keys).Ok();
}

void CSkAnimation::Sample(float time, float loopGap, float weight, std::span<SkKeyFrame> pose) const
{
    if (time > m_duration && loopGap < 0.0f)
        return;
    if (const float period = m_duration + loopGap; loopGap >= 0.0f && time > period)
        time = period > 0.0f ? std::fmod(time, period) : 0.0f;

    std::size_t start = 0;
    for (std::size_t track = 0; track < std::min(pose.size(), m_trackEnds.size()); ++track) {
        const auto keys = GetKeys().subspan(start, m_trackEnds[track] - start);
        start = m_trackEnds[track];

        SkKeyFrame sample =
            time > m_duration ? Interpolate(keys.back(), keys.front(), loopGap, time) : SampleTrack(keys, time);
        if (weight < 1.0f)
            sample.BlendToward(pose[track], 1.0f - weight);
        sample.time = time;
        pose[track] = sample;
    }
}
