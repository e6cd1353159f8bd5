#include "engine/controllers/KeyableController.h"

#include <algorithm>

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
