#pragma once

#include "engine/core/Color4.h"
#include "engine/scene/EntityContainer.h"

class CSkCamera;
class CSkEntity_Light;
class CSkFrame;
class CSkSkyDome;
class CSkWorld_ZoneSettings;
class ISkTexture;

/// Turns the settings of the zone at the camera into the scene's four lights, the renderer's fog and sun, the sky and
/// a zone's weather model, and fades from one zone's settings to the next. Main thread only.
class CSkEntity_Environment final : public CSkEntity_Container_Impl {
public:
    SK_CLASS(CSkEntity_Environment, CSkEntity_Container_Impl);
    SK_CLASS_GUID("9DA68307-44D4-BE02-9F67-2193FD96FFC5");

    /// Of a requested change of settings.
    static constexpr float kDefaultBlendTime = 3.0f;

    /// The values that the lights and the fog are made of, between two settings while they fade.
    struct Values {
        CSkColor4 primaryLight, secondaryLight, ambient, globalLight, fog;
        float fogConstant = 0.0f;
        float fogStart = 0.0f;
        float fogEnd = 0.0f;
        float primaryAzimuth = 0.0f;
        float primaryElevation = 0.0f;
        float globalAzimuth = 0.0f;
        float globalElevation = 0.0f;
    };

    CSkEntity_Environment();

    SkRef<ISkObject> Clone(ISkObject* target = nullptr) override;
    bool SerializeFrom(ISkStream&) override { return false; }
    bool SerializeTo(ISkStream&) const override { return false; }

    /// Makes the lights and the sky dome with its shape: segments and rings, then its angle, radius and height scale.
    bool Initialize(std::int32_t segments, std::int32_t rings, float angle, float radius, float verticalScale);
    /// Its far plane scales the fog. Needed before the first update with settings.
    void SetCamera(CSkCamera* camera);

    /// Fades to the settings unless they are the ones asked for last. While a fade runs they wait for its end, in place
    /// of any settings that waited before.
    void RequestSettings(ISkObject* worldObject, CSkWorld_ZoneSettings* settings);
    /// At once. False for null.
    bool ApplySettings(CSkWorld_ZoneSettings* settings);
    /// Over that many seconds. False for null.
    bool BlendToSettings(CSkWorld_ZoneSettings* settings, float seconds);

    void SetFogOverride(bool on) { m_fogOverride = on; }
    /// The start and end are fractions of the far plane.
    void SetFogOverrideValues(std::uint32_t color, float start, float end, float constant);
    /// The fog that takes the place of the zone's while the view is under water; start and end count as the zone's.
    void SetUnderwaterFog(std::uint32_t color, float start, float end, float constant);
    /// A change has the fog set again at the next update.
    void SetUnderWater(bool on);
    bool IsUnderWater() const { return m_underWater; }
    /// Has the lights and the fog set again at the next update. Answers the new change count.
    std::int32_t Invalidate() { return ++m_changes; }

    ISkObject* GetWorldObject() const { return m_worldObject.Get(); }
    CSkWorld_ZoneSettings* GetCurrentSettings() const { return m_current.Get(); }
    CSkWorld_ZoneSettings* GetNextSettings() const { return m_next.Get(); }
    CSkWorld_ZoneSettings* GetQueuedSettings() const { return m_queued.Get(); }
    bool IsBlending() const { return m_blendDuration > 0.0f; }
    /// What the lights and the fog were last made of.
    const Values& GetValues() const { return m_values; }
    CSkEntity_Light& GetAmbientLight() const { return *m_ambient; }
    CSkEntity_Light& GetSunLight() const { return *m_sun; }
    CSkEntity_Light& GetFillLight(int index) const { return index == 0 ? *m_fill1 : *m_fill2; }
    CSkEntity* GetCurrentWeather() const { return m_currentWeather.Get(); }
    CSkEntity* GetNextWeather() const { return m_nextWeather.Get(); }
    ISkTexture* GetSkyTexture() const { return m_skyTexture.Get(); }
    CSkSkyDome* GetSkyDome() const { return m_skyDome.Get(); }

    void ResetStates() override;
    bool Update(float seconds) override;

private:
    ~CSkEntity_Environment() override;

    void LoadSkyTexture(const CSkWorld_ZoneSettings& settings);
    /// Keeps `weather` when it shows the model already.
    static void LoadWeather(SkRef<CSkEntity>& weather, const CSkWorld_ZoneSettings& settings, bool ignoreCase);
    void ShowChildren();
    /// Gives the dome the settings' sky: at once, or fading over that many seconds.
    void ShowSky(const CSkWorld_ZoneSettings& settings, float seconds);
    void ApplyLightsAndFog(float seconds);

    std::int32_t m_changes = 1;
    std::int32_t m_applied = 0;
    SkRef<CSkCamera> m_camera;
    SkRef<ISkObject> m_worldObject;
    float m_blendTime = kDefaultBlendTime;
    float m_blendElapsed = 0.0f;
    float m_blendDuration = 0.0f;
    SkRef<CSkWorld_ZoneSettings> m_requested;
    SkRef<CSkWorld_ZoneSettings> m_queued;
    SkRef<CSkWorld_ZoneSettings> m_current;
    SkRef<CSkWorld_ZoneSettings> m_next;
    bool m_fogOverride = false;
    std::uint32_t m_fogOverrideColor = 0xFFFFFFFF;
    float m_fogOverrideStart = 0.0f;
    float m_fogOverrideEnd = 0.5f;
    float m_fogOverrideConstant = 0.5f;
    bool m_underWater = false;
    std::uint32_t m_underwaterColor = 0xFF1E3C82;
    float m_underwaterStart = 0.5f;
    float m_underwaterEnd = 1.0f;
    float m_underwaterConstant = 0.5f;
    SkRef<CSkFrame> m_lightFrame;
    SkRef<CSkEntity_Light> m_ambient;
    SkRef<CSkEntity_Light> m_sun;
    SkRef<CSkEntity_Light> m_fill1;
    SkRef<CSkEntity_Light> m_fill2;
    /// A child while no weather model is shown.
    SkRef<CSkSkyDome> m_skyDome;
    SkRef<ISkTexture> m_skyTexture;
    SkRef<CSkEntity> m_currentWeather;
    SkRef<CSkEntity> m_nextWeather;
    Values m_values;
};
