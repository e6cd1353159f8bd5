#pragma once

#include "engine/controllers/Controller.h"

#include <optional>
#include <string>

class CSkController_MaterialTexture;
class CSkEntity_Container_Impl;
class CSkEntity_GhostTrail;

/// Shows a weapon trail for a span of a character's motion: it hangs a ghost trail between two link frames of its
/// target when the timeline reaches the start, and takes it down again at the end of the span.
class CSkController_GhostTrail : public ISkEntity_Controller {
public:
    SK_STREAMED_CLASS(CSkController_GhostTrail, ISkEntity_Controller);
    /// Copies the timing and the settings; the copy has no target and no trail yet.
    SK_CLONEABLE();

    CSkController_GhostTrail();

    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;
    bool Update(float seconds) override;

    ISkObject* GetTarget() const override;
    /// Only a container: the trail goes among its entities.
    bool SetTarget(ISkObject* target) override;

    void SetTrailMode(std::int32_t mode) { m_settings.trailMode = mode; }
    void SetSampleLifetime(float seconds) { m_settings.sampleLifetime = seconds; }
    void SetFadeCoefficients(float a, float b, float c) { m_settings.fade = {a, b, c}; }
    void SetCurvePointCount(std::int32_t count) { m_settings.curvePoints = count; }
    void SetFadeOutStart(float seconds) { m_settings.fadeOutStart = seconds; }
    void SetFadeOutLength(float seconds) { m_settings.fadeOutLength = seconds; }
    /// Nothing clears a name.
    void SetAnchorNames(const char* first, const char* second);
    void SetTrailTexture(const char* name) { m_trailTexture = Copy(name); }
    void SetDistortion(std::int32_t distortion) { m_distortion.enabled = distortion; }
    void SetDistortionTexture(const char* name) { m_distortion.baseName = Copy(name); }
    void SetDistortionFrameCount(std::int32_t count) { m_distortion.frameCount = count; }

    std::int32_t GetTrailMode() const { return m_settings.trailMode; }
    /// Whether the trail hangs in the target now.
    bool IsActive() const { return m_active; }
    CSkEntity_GhostTrail* GetTrail() const { return m_trail.Get(); }

protected:
    ~CSkController_GhostTrail() override;

private:
    /// The trail's own settings, in the order that files store them from the trail mode on.
    struct TrailSettings {
        std::int32_t trailMode = 1;
        float sampleInterval = 0.033f;
        float splineStep = 0.016f;
        float sampleLifetime = 1.0f;
        std::array<float, 3> fade{};
        std::int32_t ringSize = 32;
        std::int32_t curvePoints = 512;
        float fadeOutStart = 1.0f;
        float fadeOutLength = 0.0f;
    };

    struct Distortion {
        std::int32_t enabled = 0;
        std::optional<std::string> baseName;
        std::int32_t frameCount = 1;
        float framesPerSecond = 30.0f;
    };

    static std::optional<std::string> Copy(const char* text)
    {
        return text ? std::optional<std::string>(text) : std::nullopt;
    }

    void MakeTrail();
    void MakeDistortion();
    void Walk(float seconds);
    void Activate();
    void OnTargetDisposed();

    TrailSettings m_settings;
    std::optional<std::string> m_anchors[2];
    std::optional<std::string> m_trailTexture;
    std::int32_t m_textureFrames = 1;
    float m_textureFramesPerSecond = 30.0f;
    Distortion m_distortion;
    bool m_active = false;
    SkRef<CSkEntity_GhostTrail> m_trail;
    SkRef<CSkController_MaterialTexture> m_distortionController;
    SkWeakRef<CSkEntity_Container_Impl> m_target;
    SkSubscription m_onTargetDisposed;
};
