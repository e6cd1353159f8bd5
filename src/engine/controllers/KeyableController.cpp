#include "engine/controllers/KeyableController.h"

#include "engine/core/ChunkWriter.h"

#include <algorithm>
#include <cmath>

void ISkEntity_KeyableController::CopyTo(ISkEntity_KeyableController& copy)
{
    CopyTracksTo(copy);
}

SkAnimTrackRef ISkEntity_KeyableController::GetTrackByName(std::string_view name)
{
    for (int index = 0; index < GetNumTracks(); ++index) {
        if (const SkAnimTrackRef track = GetTrack(index); track && track.Base()->GetName() == name)
            return track;
    }
    return {};
}

void ISkEntity_KeyableController::CopyTracksTo(ISkEntity_KeyableController& destination)
{
    for (int index = 0; index < GetNumTracks(); ++index)
        GetTrack(index).CopyKeysTo(destination.GetTrack(index));
}

float ISkEntity_KeyableController::RecomputeDuration()
{
    float longest = 0.0f;
    for (int index = 0; index < GetNumTracks(); ++index) {
        if (const CSkAnimTrackBase* track = GetTrack(index).Base())
            longest = std::max(longest, track->GetDuration());
    }
    return m_duration = longest;
}

float ISkEntity_KeyableController::SetDurationScaled(float duration)
{
    const float factor = m_duration > 0.0f ? duration / m_duration : 1.0f;
    for (int index = 0; index < GetNumTracks(); ++index) {
        if (CSkAnimTrackBase* track = GetTrack(index).Base())
            track->ScaleKeyTimes(factor);
    }
    return m_duration = duration;
}

SkAnimTrackRef ISkEntity_KeyableController::PickTrack(int index, std::initializer_list<SkAnimTrackRef> tracks)
{
    return static_cast<std::size_t>(index) < tracks.size() ? tracks.begin()[index] : SkAnimTrackRef();
}

std::optional<float> ISkEntity_KeyableController::GetTrackTime() const
{
    const float time = m_age - m_startTime;
    if (!IsEnabled() || time < 0.0f)
        return std::nullopt;
    return time > m_duration && m_duration > 0.0f && IsLooping() ? std::fmod(time, m_duration) : time;
}

void ISkEntity_KeyableController::ReadTracks(SkChunkReader& in, int count)
{
    for (int index = 0; index < count && in.Ok(); ++index)
        in.Require(GetTrack(index).Base()->SerializeFrom(in.Stream()));
}

void ISkEntity_KeyableController::WriteTracks(SkChunkWriter& out) const
{
    // GetTrack lends a track for editing, which writing it is not.
    auto& self = const_cast<ISkEntity_KeyableController&>(*this);
    for (int index = 0; index < GetNumTracks() && out.Ok(); ++index) {
        if (!self.GetTrack(index).Base()->SerializeTo(out.Stream()))
            out.Fail();
    }
}
