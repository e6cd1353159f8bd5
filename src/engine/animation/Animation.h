#pragma once

#include "engine/core/Ref.h"
#include "engine/core/ReferenceCounted.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"

#include <span>
#include <vector>

class ISkStream;

/// A transform at a moment: one key of an animation, or the pose of one track. Files hold it as it stands.
struct SkKeyFrame {
    float time = 0.0f;
    CSkVector3 scale = CSkVector3::All(1.0f);
    CSkQuaternion rotation;
    CSkVector3 translation;

    CSkMatrix4x4 GetMatrix() const { return SkMath_ComposeMatrix(scale, rotation, translation); }
    /// Moves the transform, but not the time, that share of the way to the other's.
    void BlendToward(const SkKeyFrame& other, float share);
};
static_assert(sizeof(SkKeyFrame) == 44);

/// Key frames for a number of tracks over one duration. It never changes, so any thread may sample it.
class CSkAnimation : public ISkReferenceCounted {
public:
    /// The loop gap of an animation that does not repeat.
    static constexpr float kPlayOnce = -1.0f;

    /// The tracks follow one another in `keys`, each in rising time and ending with its first key at or past the
    /// duration. The values are only kept.
    CSkAnimation(float duration, std::vector<SkKeyFrame> keys, std::vector<std::int32_t> values = {});

    /// The stream has no class GUID and no version. Null when it is damaged.
    static SkRef<CSkAnimation> Read(ISkStream& stream);
    bool Write(ISkStream& stream) const;

    float GetDuration() const { return m_duration; }
    std::size_t GetNumTracks() const { return m_trackEnds.size(); }
    std::span<const SkKeyFrame> GetKeys() const { return m_keys; }
    std::span<const std::int32_t> GetValues() const { return m_values; }

    /// Blends the tracks at `time` into those of `pose`, as many as both have. With a loop gap of 0 or more the
    /// animation repeats, and spends the gap on its way back to the first keys; with a negative one it leaves the pose
    /// alone once it is over.
    void Sample(float time, float loopGap, float weight, std::span<SkKeyFrame> pose) const;

private:
    float m_duration;
    std::vector<SkKeyFrame> m_keys;
    std::vector<std::int32_t> m_values;
    std::vector<std::size_t> m_trackEnds; ///< For each track, the index after its last key.
};
