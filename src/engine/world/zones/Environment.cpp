#include "engine/world/zones/Environment.h"

#include "engine/animation/EntityMotion.h"
#include "engine/animation/Frame.h"
#include "engine/device/Texture.h"
#include "engine/effects/SkyDome.h"
#include "engine/math/Vector3.h"
#include "engine/renderer/Camera.h"
#include "engine/renderer/Renderer.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/LightEntity.h"
#include "engine/world/zones/ZoneSettings.h"
#include "platform/text/Ascii.h"

namespace {

constexpr float kThirdTurn = 2.0943952f;
constexpr float kTwoThirdsTurn = 4.1887903f;
constexpr float kFillShare = 0.8f;

CSkColor4 Lerp(const CSkColor4& from, const CSkColor4& to, float t)
{
    return {to.r * t + from.r * (1 - t), to.g * t + from.g * (1 - t), to.b * t + from.b * (1 - t),
            to.a * t + from.a * (1 - t)};
}

float Lerp(float from, float to, float t)
{
    return to * t + from * (1 - t);
}

CSkEntity_Environment::Values ValuesOf(const CSkWorld_ZoneSettings& settings)
{
    return {CSkColor4::FromARGB(settings.primaryLightColor),
            CSkColor4::FromARGB(settings.secondaryLightColor),
            CSkColor4::FromARGB(settings.ambientColor),
            CSkColor4::FromARGB(settings.globalLightColor),
            CSkColor4::FromARGB(settings.fogColor),
            settings.fogConstant,
            settings.fogStart,
            settings.fogEnd,
            settings.primaryLightAzimuth,
            settings.primaryLightElevation,
            settings.globalLightAzimuth,
            settings.globalLightElevation};
}

CSkEntity_Environment::Values Blend(const CSkEntity_Environment::Values& from, const CSkEntity_Environment::Values& to,
                                    float t)
{
    return {Lerp(from.primaryLight, to.primaryLight, t),
            Lerp(from.secondaryLight, to.secondaryLight, t),
            Lerp(from.ambient, to.ambient, t),
            Lerp(from.globalLight, to.globalLight, t),
            Lerp(from.fog, to.fog, t),
            Lerp(from.fogConstant, to.fogConstant, t),
            Lerp(from.fogStart, to.fogStart, t),
            Lerp(from.fogEnd, to.fogEnd, t),
            Lerp(from.primaryAzimuth, to.primaryAzimuth, t),
            Lerp(from.primaryElevation, to.primaryElevation, t),
            Lerp(from.globalAzimuth, to.globalAzimuth, t),
            Lerp(from.globalElevation, to.globalElevation, t)};
}

SkRef<CSkEntity_Light> MakeLight(SkLightType type, const CSkVector3& direction, float brightness)
{
    auto light = SkNew<CSkEntity_Light>();
    light->GetLight().type = type;
    light->GetLight().direction = direction;
    light->GetLight().diffuse = {brightness, brightness, brightness, 1.0f};
    light->RefreshBounds();
    light->Update(0.0f);
    return light;
}

} // namespace

CSkEntity_Environment::CSkEntity_Environment()
{
    SetOption(SkEntityOption::BoundsFromChildren, 1);
}

CSkEntity_Environment::~CSkEntity_Environment() = default;

SkRef<ISkObject> CSkEntity_Environment::Clone(ISkObject* target)
{
    // An environment is made once by the game; a copy is a plain container.
    SkRef<ISkObject> copy = target ? SkRef<ISkObject>(target) : SkRef<ISkObject>(SkNew<CSkEntity_Container_Impl>());
    return CSkEntity_Container_Impl::Clone(copy.Get());
}

bool CSkEntity_Environment::Initialize(std::int32_t segments, std::int32_t rings, float angle, float radius,
                                       float verticalScale)
{
    m_lightFrame = SkNew<CSkFrame>();
    m_ambient = MakeLight(SkLightType::Ambient, CSkVector3::UnitY(), 0.8f);
    m_sun = MakeLight(SkLightType::Directional, CSkVector3(0.5f, -1.0f, 0.5f).Normalized(), 0.8f);
    m_fill1 = MakeLight(SkLightType::Directional, CSkVector3(0.0f, -0.5f, 1.0f).Normalized(), 0.2f);
    m_fill2 = MakeLight(SkLightType::Directional, CSkVector3(0.0f, -0.5f, 1.0f).Normalized(), 0.2f);
    for (CSkEntity_Light* light : {m_ambient.Get(), m_sun.Get(), m_fill1.Get(), m_fill2.Get()})
        m_lightFrame->AddChild(*light);
    if (m_skyDome)
        RemoveChild(*m_skyDome);
    m_skyDome = SkNew<CSkSkyDome>();
    m_skyDome->CreateDome(segments, rings, angle, radius, verticalScale);
    AddChild(*m_skyDome);
    return true;
}

void CSkEntity_Environment::SetCamera(CSkCamera* camera)
{
    m_camera = camera;
    if (!camera)
        return;
    if (m_skyDome)
        m_skyDome->PlaceAtCamera(*camera);
    for (CSkEntity* weather : {m_currentWeather.Get(), m_nextWeather.Get()}) {
        if (weather) {
            weather->SetTranslation(camera->GetPosition());
            weather->InvalidateTransform(true);
        }
    }
}

void CSkEntity_Environment::SetFogOverrideValues(std::uint32_t color, float start, float end, float constant)
{
    m_fogOverrideColor = color;
    m_fogOverrideStart = start;
    m_fogOverrideEnd = end;
    m_fogOverrideConstant = constant;
}

void CSkEntity_Environment::SetUnderwaterFog(std::uint32_t color, float start, float end, float constant)
{
    if (color == m_underwaterColor && start == m_underwaterStart && end == m_underwaterEnd &&
        constant == m_underwaterConstant)
        return;
    m_underwaterColor = color;
    m_underwaterStart = start;
    m_underwaterEnd = end;
    m_underwaterConstant = constant;
    if (m_underWater)
        ++m_changes;
}

void CSkEntity_Environment::SetUnderWater(bool on)
{
    if (on == m_underWater)
        return;
    m_underWater = on;
    ++m_changes;
}

void CSkEntity_Environment::LoadSkyTexture(const CSkWorld_ZoneSettings& settings)
{
    m_skyTexture = nullptr;
    ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    if (settings.skyTexture && !settings.skyTexture->empty() && resources)
        m_skyTexture = resources->LoadTexture(*settings.skyTexture);
}

void CSkEntity_Environment::LoadWeather(SkRef<CSkEntity>& weather, const CSkWorld_ZoneSettings& settings,
                                        bool ignoreCase)
{
    if (!settings.environmentModel || settings.environmentModel->empty())
        return;
    const std::string& name = *settings.environmentModel;
    const char* shown = weather ? weather->GetResourceName() : nullptr;
    if (shown && (ignoreCase ? platform::EqualsIgnoreCase(shown, name) : name == shown))
        return;
    weather = nullptr;
    if (ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance())
        weather = resources->InstantiateEntity(name);
    if (weather)
        SkEntity_PlayMotion(*weather, "idle");
}

void CSkEntity_Environment::ShowChildren()
{
    RemoveAllChildren();
    for (CSkEntity* weather : {m_currentWeather.Get(), m_nextWeather.Get()}) {
        if (weather)
            AddChild(*weather);
    }
    if (!m_currentWeather && !m_nextWeather && m_skyDome)
        AddChild(*m_skyDome);
}

void CSkEntity_Environment::ShowSky(const CSkWorld_ZoneSettings& settings, float seconds)
{
    if (!m_skyDome)
        return;
    CSkSkyDome& sky = *m_skyDome;
    const CSkColor4 thin = CSkColor4::FromARGB(settings.cloudColorA);
    const CSkColor4 dense = CSkColor4::FromARGB(settings.cloudColorB);
    if (seconds <= 0.0f) {
        sky.SetSkyTexture(m_skyTexture.Get());
        sky.GetCloudCover().SetValue(settings.cloudCover);
        sky.GetCloudSharpness().SetValue(settings.cloudSharpness);
        sky.SetCloudColor0(thin.r, thin.g, thin.b, thin.a);
        sky.SetCloudColor1(dense.r, dense.g, dense.b, dense.a);
        sky.SetOctaveWeights(settings.cloudOctaveWeights);
        sky.SetLayerSpeeds(settings.cloudLayerSpeeds);
        return;
    }
    // Every value fades over the same time, the sharpness and the colours too, though they take a rate.
    const float rate = 1.0f / seconds;
    sky.CrossFadeSkyTexture(m_skyTexture.Get(), seconds);
    sky.SetCloudCoverTarget(settings.cloudCover, seconds);
    sky.SetCloudSharpnessTarget(settings.cloudSharpness, rate);
    sky.GetCloudColor(0).SetTarget(rate, thin);
    sky.GetCloudColor(1).SetTarget(rate, dense);
    sky.SetOctaveWeightTargets(settings.cloudOctaveWeights, rate);
    sky.SetLayerSpeedTargets(settings.cloudLayerSpeeds, rate);
}

bool CSkEntity_Environment::ApplySettings(CSkWorld_ZoneSettings* settings)
{
    if (!settings)
        return false;
    ++m_changes;
    m_blendElapsed = m_blendDuration = 0.0f;
    m_current = settings;
    m_next = nullptr;
    settings->NormalizeFog();
    LoadSkyTexture(*settings);
    ShowSky(*settings, 0.0f);
    LoadWeather(m_currentWeather, *settings, true);
    m_nextWeather = nullptr;
    ShowChildren();
    return true;
}

bool CSkEntity_Environment::BlendToSettings(CSkWorld_ZoneSettings* settings, float seconds)
{
    if (!settings)
        return false;
    if (!m_current)
        return ApplySettings(settings);
    if (settings == m_next.Get())
        return true;
    ++m_changes;
    m_blendElapsed = 0.0f;
    m_blendDuration = seconds;
    m_next = settings;
    settings->NormalizeFog();
    LoadSkyTexture(*settings);
    ShowSky(*settings, seconds);
    LoadWeather(m_currentWeather, *m_current, false);
    LoadWeather(m_nextWeather, *settings, false);
    ShowChildren();
    return true;
}

void CSkEntity_Environment::RequestSettings(ISkObject* worldObject, CSkWorld_ZoneSettings* settings)
{
    if (!worldObject)
        return;
    if (worldObject != m_worldObject.Get())
        m_worldObject = worldObject;
    if (!settings || settings == m_requested.Get())
        return;
    if (m_blendDuration > 0.0f || (m_skyDome && m_skyDome->IsCrossFading())) {
        m_queued = settings;
        return;
    }
    m_requested = settings;
    BlendToSettings(settings, m_blendTime);
}

void CSkEntity_Environment::ResetStates()
{
    if (m_skyDome)
        m_skyDome->ResetStates();
}

void CSkEntity_Environment::ApplyLightsAndFog(float seconds)
{
    const Values& values = m_values;
    m_sun->GetLight().direction = SkMath_DirectionFromAngles(values.primaryAzimuth, values.primaryElevation);
    m_fill1->GetLight().direction = SkMath_DirectionFromAngles(values.primaryAzimuth + kThirdTurn, 0.0f);
    m_fill2->GetLight().direction = SkMath_DirectionFromAngles(values.primaryAzimuth + kTwoThirdsTurn, 0.0f);
    m_ambient->GetLight().diffuse = values.ambient;
    m_sun->GetLight().diffuse = values.primaryLight;
    const CSkColor4 fill = values.secondaryLight;
    for (CSkEntity_Light* light : {m_fill1.Get(), m_fill2.Get()})
        light->GetLight().diffuse = {fill.r * kFillShare, fill.g * kFillShare, fill.b * kFillShare,
                                     fill.a * kFillShare};
    for (CSkEntity_Light* light : {m_ambient.Get(), m_sun.Get(), m_fill1.Get(), m_fill2.Get()})
        light->Update(seconds);
    m_lightFrame->Update(seconds);

    CSkRenderer* renderer = CSkRenderer::GetInstance();
    if (m_camera && renderer) {
        const float far = m_camera->GetFarPlane();
        // Distances above 1 are in world units of the settings' scale, the others fractions of the far plane.
        const auto fractions = [](float& start, float& end) {
            if (end > 1.0f) {
                start /= CSkWorld_ZoneSettings::kFogDistanceScale;
                end /= CSkWorld_ZoneSettings::kFogDistanceScale;
            }
        };
        float start = values.fogStart;
        float end = values.fogEnd;
        fractions(start, end);
        CSkParameterBlock& parameters = renderer->GetParameterBlock();
        if (m_fogOverride) {
            parameters.SetParameter(skPARAMTYPE_FOG_START, far * m_fogOverrideStart);
            parameters.SetParameter(skPARAMTYPE_FOG_END, far * m_fogOverrideEnd);
            parameters.SetParameter(skPARAMTYPE_FOG_CONSTANT, m_fogOverrideConstant);
            parameters.SetParameter(skPARAMTYPE_FOG_COLOR, m_fogOverrideColor);
        } else if (m_underWater) {
            float waterStart = m_underwaterStart;
            float waterEnd = m_underwaterEnd;
            fractions(waterStart, waterEnd);
            parameters.SetParameter(skPARAMTYPE_FOG_START, far * waterStart);
            parameters.SetParameter(skPARAMTYPE_FOG_END, far * waterEnd);
            parameters.SetParameter(skPARAMTYPE_FOG_CONSTANT, m_underwaterConstant);
            parameters.SetParameter(skPARAMTYPE_FOG_COLOR, m_underwaterColor);
        } else {
            parameters.SetParameter(skPARAMTYPE_FOG_START, start * far);
            parameters.SetParameter(skPARAMTYPE_FOG_END, end * far);
            parameters.SetParameter(skPARAMTYPE_FOG_CONSTANT, values.fogConstant);
            parameters.SetParameter(skPARAMTYPE_FOG_COLOR, values.fog.GetARGB());
        }
    }
    if (renderer) {
        renderer->sunColor = values.globalLight.GetARGB();
        renderer->sunDirection = -SkMath_DirectionFromAngles(values.globalAzimuth, values.globalElevation);
        renderer->CollectLights(*m_lightFrame);
    }
    m_applied = m_changes;
}

bool CSkEntity_Environment::Update(float seconds)
{
    if (m_current) {
        if (m_blendDuration > 0.0f && m_next) {
            const float t = m_blendElapsed / m_blendDuration;
            m_values = Blend(ValuesOf(*m_current), ValuesOf(*m_next), t);
            if (m_currentWeather)
                m_currentWeather->GetParameterBlock().SetParameter(skPARAMTYPE_ALPHA, 1.0f - t);
            if (m_nextWeather)
                m_nextWeather->GetParameterBlock().SetParameter(skPARAMTYPE_ALPHA, t);
            m_blendElapsed += seconds;
            if (m_blendElapsed >= m_blendDuration) {
                m_blendElapsed = m_blendDuration = 0.0f;
                m_current = std::move(m_next);
                // The fade ends on the new settings themselves, not one step short of them.
                m_values = ValuesOf(*m_current);
                if (m_currentWeather)
                    m_currentWeather->DetachFromParent();
                m_currentWeather = std::move(m_nextWeather);
                ShowChildren();
            }
            ++m_changes;
        } else {
            m_values = ValuesOf(*m_current);
            if (m_queued) {
                m_requested = m_queued;
                BlendToSettings(std::exchange(m_queued, nullptr).Get(), m_blendTime);
            }
        }
    }
    if (m_changes != m_applied && m_lightFrame)
        ApplyLightsAndFog(seconds);

    const float scale = m_current ? m_current->environmentModelSpeed : 1.0f;
    // The children are the weather models, or the dome when there is none: each is updated once, with the children, the
    // weather at its own pace. A dome that a weather model hides is updated here.
    if (m_skyDome && m_skyDome->GetParent() != this)
        m_skyDome->Update(seconds);
    const bool weather = m_currentWeather || m_nextWeather;
    return CSkEntity::Update(weather ? seconds * scale : seconds);
}
