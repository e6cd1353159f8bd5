#include "engine/effects/GhostTrailController.h"

#include "engine/animation/EntitySearch.h"
#include "engine/controllers/MaterialTextureController.h"
#include "engine/core/ChunkWriter.h"
#include "engine/core/ObjectFactory.h"
#include "engine/device/Texture.h"
#include "engine/effects/GhostTrail.h"
#include "engine/resources/Material.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/EntityContainer.h"
#include "engine/shaders/Shader.h"

#include <cmath>

SK_OBJECT_MODULE(CSkObjectModule_Controller_GhostTrail, CSkController_GhostTrail);

namespace {

constexpr std::int32_t kVersion = 3;
constexpr std::int32_t kVersionWithoutDistortion = 2; ///< And version 1 lacks the trail mode too.
constexpr const char* kDistortionProperty = "material:distortFX2Pass";
/// Where the distortion pass finds its texture.
constexpr std::int32_t kDistortionChannel = 23;
/// More frames than any texture animation has; a count from a file is held to it.
constexpr std::int32_t kMaxFrames = 1024;
/// The most steps of one update's walk along the timeline.
constexpr int kMaxSteps = 64;

const char* TextOf(const std::optional<std::string>& text)
{
    return text ? text->c_str() : nullptr;
}

} // namespace

CSkController_GhostTrail::CSkController_GhostTrail()
{
    GetDisposeEvent().RegisterHandler(GetGUID(), [this] { OnTargetDisposed(); });
}

CSkController_GhostTrail::~CSkController_GhostTrail()
{
    OnTargetDisposed();
}

void CSkController_GhostTrail::CopyTo(CSkController_GhostTrail& copy)
{
    copy.m_settings = m_settings;
    copy.m_anchors[0] = m_anchors[0];
    copy.m_anchors[1] = m_anchors[1];
    copy.m_trailTexture = m_trailTexture;
    copy.m_textureFrames = m_textureFrames;
    copy.m_textureFramesPerSecond = m_textureFramesPerSecond;
    copy.m_distortion = m_distortion;
}

ISkObject* CSkController_GhostTrail::GetTarget() const
{
    return m_target.Get();
}

bool CSkController_GhostTrail::SetTarget(ISkObject* target)
{
    if (!SkIsKindOf<CSkEntity_Container_Impl>(target))
        return false;
    BindTarget(m_target, target);
    m_onTargetDisposed = m_target->GetDisposeEvent().Subscribe([this] { OnTargetDisposed(); });
    if (m_distortion.enabled)
        MakeDistortion();
    return true;
}

void CSkController_GhostTrail::SetAnchorNames(const char* first, const char* second)
{
    m_anchors[0] = Copy(first);
    m_anchors[1] = Copy(second);
}

bool CSkController_GhostTrail::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    const std::int32_t version = in.AnyHeader();
    if (!in.BaseChunk(*this) || version < 1 || version > kVersion)
        return in.Ok();

    TrailSettings settings;
    if (version >= kVersionWithoutDistortion)
        settings.trailMode = in.Read<std::int32_t>();
    settings.sampleInterval = in.Read<float>();
    settings.splineStep = in.Read<float>();
    settings.sampleLifetime = in.Read<float>();
    settings.fade = in.Read<std::array<float, 3>>();
    settings.ringSize = in.Read<std::int32_t>();
    settings.curvePoints = in.Read<std::int32_t>();
    settings.fadeOutStart = in.Read<float>();
    settings.fadeOutLength = in.Read<float>();
    std::optional<std::string> first = in.NullableString();
    std::optional<std::string> second = in.NullableString();
    std::optional<std::string> texture = in.NullableString();
    const auto frames = in.Read<std::int32_t>();
    const auto framesPerSecond = in.Read<float>();
    Distortion distortion;
    if (version == kVersion) {
        distortion.enabled = in.Read<std::int32_t>();
        distortion.baseName = in.NullableString();
        distortion.frameCount = in.Read<std::int32_t>();
        distortion.framesPerSecond = in.Read<float>();
    }
    if (!in.Ok())
        return false;

    m_settings = settings;
    m_anchors[0] = std::move(first);
    m_anchors[1] = std::move(second);
    m_trailTexture = std::move(texture);
    m_textureFrames = frames;
    m_textureFramesPerSecond = framesPerSecond;
    m_distortion = std::move(distortion);
    return true;
}

bool CSkController_GhostTrail::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    out.Header(kClassGuid, kVersion).BaseChunk(*this);
    out.Write(m_settings.trailMode).Write(m_settings.sampleInterval).Write(m_settings.splineStep);
    out.Write(m_settings.sampleLifetime).Write(m_settings.fade).Write(m_settings.ringSize);
    out.Write(m_settings.curvePoints).Write(m_settings.fadeOutStart).Write(m_settings.fadeOutLength);
    out.String(TextOf(m_anchors[0])).String(TextOf(m_anchors[1])).String(TextOf(m_trailTexture));
    out.Write(m_textureFrames).Write(m_textureFramesPerSecond);
    out.Write(m_distortion.enabled).String(TextOf(m_distortion.baseName)).Write(m_distortion.frameCount);
    out.Write(m_distortion.framesPerSecond);
    return out.Ok();
}

bool CSkController_GhostTrail::Update(float seconds)
{
    if (IsEnabled() && m_target) {
        if (!m_trail)
            MakeTrail();
        if (ISkMaterial* material = m_trail->GetMesh(0).material)
            material->SetProperty(kDistortionProperty, SkPropertyValue(m_distortion.enabled));
        if (m_distortionController) {
            if (m_distortion.enabled)
                m_distortionController->SetTarget(m_trail.Get());
            m_distortionController->Update(seconds);
        }
        Walk(seconds);
    }
    // The whole time passes, also when it was walked in steps: the next update goes on from where this one ended.
    return Super::Update(seconds);
}

void CSkController_GhostTrail::MakeTrail()
{
    m_trail = SkNew<CSkEntity_GhostTrail>();
    CSkEntity_GhostTrail& trail = *m_trail;
    trail.SetSpaceMode(m_settings.trailMode);
    trail.SetSampleInterval(m_settings.sampleInterval);
    trail.SetSplineStep(m_settings.splineStep);
    trail.SetLifetime(m_settings.sampleLifetime);
    trail.SetFadeCoefficients(m_settings.fade[0], m_settings.fade[1], m_settings.fade[2]);
    trail.SetDuration(m_settings.fadeOutStart);
    trail.SetFadeOutTime(m_settings.fadeOutLength);
    trail.SetTextureFrames(m_textureFrames, m_textureFramesPerSecond);
    trail.SetHistoryCapacity(m_settings.ringSize);
    trail.SetOutputCapacity(m_settings.curvePoints);

    ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    if (!m_trailTexture || !resources)
        return;
    if (const SkRef<ISkTexture> texture = resources->LoadTexture(*m_trailTexture))
        trail.GetMaterial().SetTexture(SkTextureChannel::kDiffuse, texture.Get());
}

void CSkController_GhostTrail::MakeDistortion()
{
    m_distortionController = SkNew<CSkController_MaterialTexture>();
    m_distortionController->SetTextureChannel(kDistortionChannel);
    m_distortionController->SetLoopTime(0.0f);
    CSkAnimTrack_String* names = m_distortionController->GetTrackByName("texture name").As<std::string>();
    if (!names || !m_distortion.baseName)
        return;
    const std::string& base = *m_distortion.baseName;
    if (m_distortion.frameCount <= 1) {
        names->SetKeyValue(names->InsertKey(0.0f), base);
        return;
    }
    const float frameTime = m_distortion.framesPerSecond != 0.0f ? 1.0f / m_distortion.framesPerSecond : 0.0f;
    for (std::int32_t frame = 0; frame < std::min(m_distortion.frameCount, kMaxFrames); ++frame) {
        const int key = names->InsertKey(static_cast<float>(frame) * frameTime);
        names->SetKeyValue(key, base + "_" + std::to_string(frame));
    }
}

void CSkController_GhostTrail::Walk(float seconds)
{
    // A loop time of 0, which the weapon-trail events pass, leaves the timeline as it is, as a negative one does.
    const bool loops = m_loopTime > 0.0f;
    if (m_duration <= 0.0f)
        return;
    // An update of many spans walks only the last of them: what went before has been switched on and off again.
    float age = m_age;
    float remaining = seconds;
    if (remaining > kMaxSteps * m_duration) {
        age += remaining - kMaxSteps * m_duration;
        remaining = kMaxSteps * m_duration;
        if (m_active && !loops && m_startTime + m_duration < age) {
            m_trail->DetachFromParent();
            m_active = false;
        }
    }
    for (int step = 0; remaining > 0.0f && step < kMaxSteps + 1; ++step) {
        const float length = std::min(remaining, m_duration);
        const float here = loops ? std::fmod(age, m_loopTime) : age;
        const float end = loops ? std::fmod(m_startTime + m_duration, m_loopTime) : m_startTime + m_duration;
        if (m_active && here <= end && end < here + length) {
            m_trail->DetachFromParent();
            m_active = false;
        }
        if (!m_active && here <= m_startTime && m_startTime < here + length)
            Activate();
        age += length;
        remaining -= length;
    }
}

void CSkController_GhostTrail::Activate()
{
    CSkEntity* first = m_anchors[0] ? SkEntity_FindLinkFrame(*m_target, *m_anchors[0]) : nullptr;
    CSkEntity* second = m_anchors[1] ? SkEntity_FindLinkFrame(*m_target, *m_anchors[1]) : nullptr;
    if (!first || !second)
        return;
    m_target->AddEntity(*m_trail);
    m_trail->SetLinks(first, second);
    m_active = true;
}

void CSkController_GhostTrail::OnTargetDisposed()
{
    m_onTargetDisposed = {};
    m_anchors[0].reset();
    m_anchors[1].reset();
    m_trailTexture.reset();
    if (m_trail)
        m_trail->DetachFromParent();
    m_trail.Reset();
    m_distortionController.Reset();
    m_active = false;
    m_target = nullptr;
}
