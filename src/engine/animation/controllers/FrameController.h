#pragma once

#include "engine/controllers/KeyableController.h"
#include "engine/controllers/TextKeyWatcher.h"

class CSkAnimationInterpolator;

/// Moves an entity by the first track of key-frame animations. Each key of its track names one, which fades in over
/// the one before; a name that cannot be loaded leaves that one playing. It replaces the entity's local transform.
class CSkController_Frame : public ISkEntity_KeyableController {
public:
    SK_STREAMED_CLASS(CSkController_Frame, ISkEntity_KeyableController);
    SK_CLONEABLE();

    CSkController_Frame();

    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;
    bool Update(float seconds) override;
    /// The animation starts afresh on a new target.
    bool SetTarget(ISkObject* target) override;

    int GetNumTracks() const override { return 1; }
    SkAnimTrackRef GetTrack(int index) override { return PickTrack(index, {m_animationNames}); }

    /// The loop gap of every animation: see CSkAnimation::Sample.
    void SetAnimationLoopTime(float seconds) { m_animationLoopTime = seconds; }
    void SetFadeTime(float seconds) { m_fadeTime = seconds; }

protected:
    ~CSkController_Frame() override;

private:
    void Play(std::string_view name);
    void AdvancePose(float seconds);

    SkWeakRef<CSkEntity> m_target;
    SkRef<CSkAnimationInterpolator> m_current;
    SkRef<CSkAnimationInterpolator> m_incoming;
    SkTextKeyWatcher m_playingKey;
    float m_fadeRemaining = 0.0f;
    float m_animationLoopTime = 0.0f;
    float m_fadeTime = 0.5f;
    CSkAnimTrack_String m_animationNames{"Animation"};
};
