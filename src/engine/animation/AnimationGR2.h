#pragma once

#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"

struct Gr2Animation;
struct SkGR2_AnimationFile;

/// A skeletal animation, kept as an embedded GR2 file. Read on any thread; shared, and never changed, from then on.
class CSkAnimation_GR2 : public ISkObject {
public:
    SK_CLASS(CSkAnimation_GR2, ISkObject);
    SK_CLASS_GUID("1B720372-4E22-A02A-9852-D49B7B896B88");

    /// False when the embedded file is damaged, too.
    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;

    /// Null without a file.
    const Gr2Animation* GetAnimation() const;
    /// In seconds; 0 without a file.
    float GetDuration() const;

private:
    std::shared_ptr<const SkGR2_AnimationFile> m_file;
    float m_storedValue = -1.0f; ///< Exporters write it, and the engine only carries it along.
};

/// Follows the first track of an animation, as the path of an emitter or a particle.
class CSkAnimationInterpolator_GR2 : public ISkObject {
public:
    SK_CLASS(CSkAnimationInterpolator_GR2, ISkObject);
    SK_CLASS_GUID("09AF7CB2-4A01-720A-4542-FB8CD62AA329");

    /// False for null, which leaves the present one.
    bool SetAnimation(CSkAnimation_GR2* animation);
    float GetDuration() const { return m_duration; }

    /// From 0 up time wraps round; below 0 it is held at the ends.
    void SetLoopMode(std::int32_t mode) { m_loopMode = mode; }
    std::int32_t GetLoopMode() const { return m_loopMode; }

    /// False, and the results are left alone, when there is no track.
    bool Sample(float time, CSkVector3& position, CSkQuaternion& rotation, CSkVector3& scale) const;

private:
    SkRef<CSkAnimation_GR2> m_animation;
    float m_duration = 1.0f;
    std::int32_t m_loopMode = 0;
};
