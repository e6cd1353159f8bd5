#pragma once

#include "engine/controllers/KeyableController.h"

#include <string>

/// A new controller that drives the target, and that only the result holds.
template <class T>
SkRef<T> Driving(ISkObject& target)
{
    const auto controller = SkNew<T>();
    controller->SetTarget(&target);
    return controller;
}

/// Replaces the keys of the track with that name.
template <class T>
void SetKeys(ISkEntity_KeyableController& controller, std::string_view trackName,
             std::initializer_list<std::pair<float, T>> keys)
{
    CSkAnimTrack<T>& track = *controller.GetTrackByName(trackName).As<T>();
    track.Clear();
    for (const auto& [time, value] : keys)
        track.InsertKeyWithValue(time, value);
}

inline void UpdateAt(ISkEntity_Controller& controller, float age)
{
    controller.SetAge(age);
    controller.Update(0);
}

/// For Hex: the chunk of a controller that starts at 0, lasts for 2 seconds and loops.
inline const std::string kTimingChunk =
    " AD477F3B 43488447 C1E72E97 B33C50B7 01000000  000080BF 00000000 00000040 00000000 01000000 ";
