#pragma once

#include "engine/controllers/AnimTrack.h"
#include "engine/controllers/Controller.h"

class SkChunkReader;
class SkChunkWriter;

/// A controller whose parameters are tracks, which can be reached without knowing its class.
class ISkEntity_KeyableController : public ISkEntity_Controller {
public:
    SK_CLASS(ISkEntity_KeyableController, ISkEntity_Controller);
    /// Copies the tracks, so a subclass's CopyTo is left with its other fields.
    SK_CLONEABLE();

    /// A constant of the class.
    virtual int GetNumTracks() const = 0;
    /// None for an index out of range.
    virtual SkAnimTrackRef GetTrack(int index) = 0;
    /// The first track of exactly this name, or none.
    virtual SkAnimTrackRef GetTrackByName(std::string_view name);

    /// Copies each track's keys over those of the destination's track of the same index, where that is of its kind.
    virtual void CopyTracksTo(ISkEntity_KeyableController& destination);

    /// Makes the duration that of the longest track, and answers it. No key moves.
    virtual float RecomputeDuration();
    /// Sets the duration and stretches the tracks with it, unless it was 0. Answers the new duration.
    virtual float SetDurationScaled(float duration);

protected:
    /// For GetTrack.
    static SkAnimTrackRef PickTrack(int index, std::initializer_list<SkAnimTrackRef> tracks);

    /// The time at which to read the tracks: the age less the start time, wrapped round the duration when the span
    /// repeats. Nothing before the start, and while the controller is disabled.
    std::optional<float> GetTrackTime() const;

    // The tracks in the order of their indices, from the first on.
    void ReadTracks(SkChunkReader& in, int count);
    void ReadTracks(SkChunkReader& in) { ReadTracks(in, GetNumTracks()); }
    void WriteTracks(SkChunkWriter& out) const;
};
