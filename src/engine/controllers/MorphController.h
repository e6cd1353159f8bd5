#pragma once

#include "engine/controllers/Controller.h"

/// What a morph controller plays: a span of time, or else a range of frames.
struct SkMorphSettings {
    bool timeMode = false;
    float timeOffset = 0.0f; ///< Where the span starts, in seconds.
    float endTime = 0.0f;
    float frameRate = 30.0f;
    std::int32_t firstFrame = 0;
    std::int32_t lastFrame = 0;
};

/// Plays the morphing meshes below its target, through the target's morph parameters. It goes by its age alone, not by
/// its start time or its duration, and loops unless it is told otherwise.
class CSkController_Morph : public ISkEntity_Controller {
public:
    SK_STREAMED_CLASS(CSkController_Morph, ISkEntity_Controller);
    SK_CLONEABLE();

    CSkController_Morph() { m_loopTime = 0.0f; }

    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;
    bool Update(float seconds) override;
    bool SetTarget(ISkObject* target) override { return BindTarget(m_target, target); }

    const SkMorphSettings& GetSettings() const { return m_settings; }
    void SetSettings(const SkMorphSettings& settings) { m_settings = settings; }

private:
    struct FrameBlend;

    float GetMorphTime() const;
    FrameBlend GetFrameBlend() const;

    SkWeakRef<CSkEntity> m_target;
    SkMorphSettings m_settings;
};
