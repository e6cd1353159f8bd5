#pragma once

#include "engine/animation/Animation.h"
#include "engine/core/Object.h"

/// Plays key-frame animations, one over the other and with fades, onto a pose. Main thread only.
///
/// The operations that change one track ignore an index beyond the count.
class CSkAnimationInterpolator : public ISkObject {
public:
    SK_CLASS(CSkAnimationInterpolator, ISkObject);
    SK_CLASS_GUID("A6C5B8EB-4EB6-09DB-6ECE-E8B5B86C818F");
    /// Copies all but the channel key.
    SK_CLONEABLE();

    /// As a track's group bits, a mask or a channel key.
    static constexpr std::int32_t kAllGroups = -1;

    /// Every track starts as the identity, and in all groups.
    explicit CSkAnimationInterpolator(std::size_t trackCount = 0);

    std::size_t GetNumTracks() const { return m_pose.size(); }
    std::span<const SkKeyFrame> GetPose() const { return m_pose; }
    void SetTrackGroupBits(std::size_t track, std::int32_t bits);
    /// The key of the motion channel that owns it.
    std::int32_t GetChannelKey() const { return m_channelKey; }
    void SetChannelKey(std::int32_t key) { m_channelKey = key; }

    /// It lies over those added before, and starts `startTime` from now. See CSkAnimation::Sample for the loop gap.
    void AddAnimation(CSkAnimation& animation, float startTime, float fadeIn, float fadeOut, float loopGap);
    bool HasAnimations() const { return !m_entries.empty(); }
    /// Drops the animations and sets the time to 0. With a positive duration, whatever is played next takes that long
    /// to take over from the present pose.
    void BeginBlend(float duration);

    /// Moves the time on and poses the tracks.
    void Advance(float seconds);
    float GetTime() const { return m_time; }
    /// Ends a blend, and poses the tracks for that time.
    void SetTime(float time);
    /// Sets the clock and the progress of a blend to 0. The animations and the pose stay.
    void ResetClocks();
    /// When the last animation ends its first run; 0 without any.
    float GetEndTime() const;
    /// Takes the other's clocks. False unless it has as many tracks and animations.
    bool CopyState(const CSkAnimationInterpolator& source);

    /// Also in the pose that a blend starts from.
    void SetTrackPose(std::size_t track, const CSkVector3& scale, const CSkQuaternion& rotation,
                      const CSkVector3& translation);
    /// Applies the rotation before the track's own.
    void RotateTrack(std::size_t track, const CSkQuaternion& rotation);
    /// Multiplies the scale, applies the rotation after the track's own and adds the translation.
    void OffsetTrack(std::size_t track, const CSkVector3& scale, const CSkQuaternion& rotation,
                     const CSkVector3& translation);
    /// Moves the tracks that share a group with the mask towards the other's.
    void BlendFrom(const CSkAnimationInterpolator& other, std::int32_t mask, float weight);

private:
    struct Entry {
        SkRef<CSkAnimation> animation;
        float startTime;
        float fadeIn;
        float fadeOut;
        float loopGap;
        float localTime; ///< Negative until it starts.

        float Weight() const;
    };

    struct Blend {
        float elapsed = 0.0f;
        float duration = 0.0f;
    };

    void AdvanceBlend(float seconds);

    std::vector<Entry> m_entries;
    float m_time = 0.0f;
    std::vector<std::int32_t> m_groupBits;
    std::vector<SkKeyFrame> m_pose;
    Blend m_blend;
    std::vector<SkKeyFrame> m_blendStart;
    std::int32_t m_channelKey = kAllGroups;
};
