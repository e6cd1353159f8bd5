#include "engine/animation/AnimationInterpolator.h"

#include <algorithm>

CSkAnimationInterpolator::CSkAnimationInterpolator(std::size_t trackCount)
    : m_groupBits(trackCount, kAllGroups), m_pose(trackCount), m_blendStart(trackCount)
{}

void CSkAnimationInterpolator::CopyTo(CSkAnimationInterpolator& copy)
{
    copy.m_entries = m_entries;
    copy.m_time = m_time;
    copy.m_groupBits = m_groupBits;
    copy.m_pose = m_pose;
    copy.m_blend = m_blend;
    copy.m_blendStart = m_blendStart;
}

void CSkAnimationInterpolator::SetTrackGroupBits(std::size_t track, std::int32_t bits)
{
    if (track < m_groupBits.size())
        m_groupBits[track] = bits;
}

void CSkAnimationInterpolator::AddAnimation(CSkAnimation& animation, float startTime, float fadeIn, float fadeOut,
                                            float loopGap)
{
    m_entries.push_back({&animation, startTime, fadeIn, fadeOut, loopGap, -startTime});
}

void CSkAnimationInterpolator::BeginBlend(float duration)
{
    m_entries.clear();
    m_time = 0.0f;
    if (duration > 0.0f) {
        m_blend = {0.0f, duration};
        m_blendStart = m_pose;
    }
}

float CSkAnimationInterpolator::Entry::Weight() const
{
    float weight = localTime < fadeIn ? localTime / fadeIn : 1.0f;
    if (const float left = animation->GetDuration() - localTime; left > 0.0f && left <= fadeOut)
        weight = std::min(weight, left / fadeOut);
    return weight;
}

void CSkAnimationInterpolator::Advance(float seconds)
{
    m_time += seconds;
    for (Entry& entry : m_entries) {
        entry.localTime += seconds;
        if (entry.localTime >= 0.0f)
            entry.animation->Sample(entry.localTime, entry.loopGap, entry.Weight(), m_pose);
    }
    if (m_blend.duration > 0.0f)
        AdvanceBlend(seconds);
}

void CSkAnimationInterpolator::AdvanceBlend(float seconds)
{
    m_blend.elapsed += seconds;
    if (m_blend.elapsed > m_blend.duration) {
        m_blend = {};
        return;
    }
    const float shareLeft = 1.0f - m_blend.elapsed / m_blend.duration;
    for (std::size_t track = 0; track < m_pose.size(); ++track)
        m_pose[track].BlendToward(m_blendStart[track], shareLeft);
}

void CSkAnimationInterpolator::SetTime(float time)
{
    m_time = time;
    m_blend = {};
    for (Entry& entry : m_entries)
        entry.localTime = time - entry.startTime;
    Advance(0.0f);
}

void CSkAnimationInterpolator::ResetClocks()
{
    m_time = 0.0f;
    m_blend.elapsed = 0.0f;
}

float CSkAnimationInterpolator::GetEndTime() const
{
    float end = 0.0f;
    for (const Entry& entry : m_entries)
        end = std::max(end, entry.startTime + entry.animation->GetDuration());
    return end;
}

bool CSkAnimationInterpolator::CopyState(const CSkAnimationInterpolator& source)
{
    if (source.m_pose.size() != m_pose.size() || source.m_entries.size() != m_entries.size())
        return false;
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        m_entries[i].localTime = source.m_entries[i].localTime;
    m_time = source.m_time;
    Advance(0.0f);
    return true;
}

void CSkAnimationInterpolator::SetTrackPose(std::size_t track, const CSkVector3& scale, const CSkQuaternion& rotation,
                                            const CSkVector3& translation)
{
    if (track < m_pose.size())
        m_pose[track] = m_blendStart[track] = {m_pose[track].time, scale, rotation, translation};
}

void CSkAnimationInterpolator::RotateTrack(std::size_t track, const CSkQuaternion& rotation)
{
    if (track < m_pose.size())
        m_pose[track].rotation = rotation * m_pose[track].rotation;
}

void CSkAnimationInterpolator::OffsetTrack(std::size_t track, const CSkVector3& scale, const CSkQuaternion& rotation,
                                           const CSkVector3& translation)
{
    if (track >= m_pose.size())
        return;
    m_pose[track].scale *= scale;
    m_pose[track].rotation *= rotation;
    m_pose[track].translation += translation;
}

void CSkAnimationInterpolator::BlendFrom(const CSkAnimationInterpolator& other, std::int32_t mask, float weight)
{
    for (std::size_t track = 0; track < std::min(m_pose.size(), other.m_pose.size()); ++track) {
        if (mask == kAllGroups || (mask & m_groupBits[track]))
            m_pose[track].BlendToward(other.m_pose[track], weight);
    }
}
