#include "engine/effects/SkyDome.h"

#include "engine/animation/EntitySearch.h"
#include "engine/core/ObjectFactory.h"
#include "engine/core/Settings.h"
#include "engine/device/Texture.h"
#include "engine/effects/CloudPlane.h"
#include "engine/effects/EffectMeshes.h"
#include "engine/renderer/Camera.h"
#include "engine/resources/Material.h"
#include "engine/resources/Mesh.h"
#include "engine/resources/MeshTopology.h"
#include "engine/resources/MorphTarget.h"
#include "engine/resources/Primitives.h"
#include "engine/scene/Model.h"
#include "engine/shaders/Shader.h"

#include <numbers>

SK_OBJECT_MODULE(CSkObjectModule_SkyDome, CSkSkyDome);

namespace {

constexpr const char* kSkyDetailSetting = "gfx:sky detail";
constexpr std::int32_t kDrawnIntoReflections = 3;
constexpr float kDefaultCover = 0.4f;
constexpr float kDefaultSharpness = 0.96f;

/// Whether the clouds are wanted: unless the setting is there and says no.
bool CloudsWanted()
{
    SkPropertyValue value;
    const CSkEngine_Settings* settings = SkEngine_GetSettings();
    if (!settings || !settings->GetSetting(kSkyDetailSetting, value))
        return true;
    if (const auto integer = value.TryGet<std::int32_t>())
        return *integer > 0;
    if (const auto number = value.TryGet<float>())
        return *number > 0.0f;
    return true;
}

} // namespace

CSkSkyDome::CSkSkyDome()
    : m_cloudCover(kDefaultCover),
      m_cloudSharpness(kDefaultSharpness), m_cloudColors{CSkValueInterpolator<CSkColor4>(CSkColor4::White()),
                                                         CSkValueInterpolator<CSkColor4>(CSkColor4::White())}
{
    // Until the environment sets them, the clouds keep the values that they are made with.
    for (float weight = 0.5f; CSkValueInterpolator<float> & octave : m_octaveWeights) {
        octave.SetValue(weight);
        weight *= 0.5f;
    }
    GetCameraEvent().RegisterHandler(GetGUID(), [this](SkCameraEventArgs& args) {
        if (args.camera)
            OnCamera(*args.camera);
    });
}

CSkSkyDome::~CSkSkyDome() = default;

void CSkSkyDome::CreateDome(std::int32_t segments, std::int32_t rings, float angle, float radius, float verticalScale)
{
    m_segments = std::max(segments, 1);
    m_rings = std::max(rings, 1);
    const SkSkyDomeShape shape{.segments = static_cast<std::uint32_t>(m_segments),
                               .rings = static_cast<std::uint32_t>(m_rings),
                               .extent = angle,
                               .sweep = 2.0f * std::numbers::pi_v<float>,
                               .radius = radius,
                               .heightScale = verticalScale,
                               .ringExponent = 1.0f,
                               .skirtDepth = kSkirtDrop};
    m_mesh = SkEffect_MakeMesh(SkPrimitiveKind::TriangleList, shape.GetNumVertices(), shape.GetNumTriangles(), false);
    ISkMorphTarget& target = *m_mesh->GetMorphTarget(0);
    SkPrimitive_BuildSkyDome(shape, target.GetPositions(), m_mesh->GetTopology()->GetIndices(), target.GetDiffuse());
    m_mesh->UpdateBounds();
    m_material = SkEffect_MakeMaterial("skSHADER_SKYDOME");

    if (m_model)
        RemoveChild(*m_model);
    m_model = SkNew<CSkModel>();
    m_model->AddMesh(*m_mesh, *m_material);
    AddChild(*m_model);
    if (m_cloudPlane)
        RemoveChild(*m_cloudPlane);
    m_cloudPlane = SkNew<CSkWorld_CloudPlane>();
    AddChild(*m_cloudPlane);
    SkEntity_SetOptionRecursive(*this, SkEntityOption::UnclippedReflection, 1);
    ShowTextures();
}

void CSkSkyDome::PlaceAtCamera(const CSkCamera& camera)
{
    m_heightOffset = 0.0f;
    OnCamera(camera);
}

void CSkSkyDome::OnCamera(const CSkCamera& camera)
{
    SetLocalTransform(1.0f, {}, camera.GetPosition() + CSkVector3(0.0f, m_heightOffset, 0.0f));
}

void CSkSkyDome::SetSkyTexture(ISkBaseTexture* texture)
{
    m_blend = 1.0f;
    m_blendRate = 0.0f;
    m_current = texture;
    ShowTextures();
}

void CSkSkyDome::CrossFadeSkyTexture(ISkBaseTexture* texture, float seconds)
{
    m_blend = 1.0f;
    m_next = texture;
    // A fade of no time swaps at the next update.
    m_blendRate = seconds > 0.0f ? 1.0f / seconds : std::numeric_limits<float>::max();
    if (m_material)
        m_material->GetParameterBlock().SetParameter(skPARAMTYPE_SKY_BLEND, 1.0f);
}

void CSkSkyDome::ShowTextures()
{
    if (!m_material)
        return;
    m_material->GetParameterBlock().SetParameter(skPARAMTYPE_SKY_BLEND, m_blend);
    m_material->SetTexture(SkTextureChannel::kSky, m_current.Get());
    m_material->SetTexture(SkTextureChannel::kSky + 1, m_next.Get());
}

void CSkSkyDome::SetCloudCoverTarget(float cover, float seconds)
{
    m_cloudCover.SetTarget(seconds > 0.0f ? 1.0f / seconds : std::numeric_limits<float>::max(), cover);
}

void CSkSkyDome::SetCloudSharpnessTarget(float sharpness, float rate)
{
    m_cloudSharpness.SetTarget(rate, sharpness);
}

void CSkSkyDome::SetOctaveWeights(const Octaves& weights)
{
    for (std::size_t index = 0; index < kOctaves; ++index)
        m_octaveWeights[index].SetValue(weights[index]);
}

void CSkSkyDome::SetLayerSpeeds(const Octaves& speeds)
{
    for (std::size_t index = 0; index < kOctaves; ++index)
        m_layerSpeeds[index].SetValue(speeds[index]);
}

void CSkSkyDome::SetOctaveWeightTargets(const Octaves& weights, float rate)
{
    for (std::size_t index = 0; index < kOctaves; ++index)
        m_octaveWeights[index].SetTarget(rate, weights[index]);
}

void CSkSkyDome::SetLayerSpeedTargets(const Octaves& speeds, float rate)
{
    for (std::size_t index = 0; index < kOctaves; ++index)
        m_layerSpeeds[index].SetTarget(rate, speeds[index]);
}

bool CSkSkyDome::Update(float seconds)
{
    SkEntity_SetOptionRecursive(*this, SkEntityOption::Reflection, kDrawnIntoReflections);
    if (!Super::Update(seconds))
        return false;

    if (m_blendRate > 0.0f) {
        m_blend -= m_blendRate * seconds;
        if (m_blend <= 0.0f) {
            m_current = std::move(m_next);
            m_next.Reset();
            m_blend = 1.0f;
            m_blendRate = 0.0f;
        }
        ShowTextures();
    }
    if (!m_cloudPlane)
        return true;

    // The children were updated above; the clouds were among them only while they were wanted.
    if (!CloudsWanted())
        RemoveChild(*m_cloudPlane);
    else if (m_cloudPlane->GetParent() != this)
        AddChild(*m_cloudPlane);
    FeedClouds(seconds);
    return true;
}

void CSkSkyDome::FeedClouds(float seconds)
{
    CSkWorld_CloudPlane& clouds = *m_cloudPlane;
    m_cloudCover.Advance(seconds);
    m_cloudSharpness.Advance(seconds);
    for (auto& color : m_cloudColors)
        color.Advance(seconds);
    for (std::size_t index = 0; index < kOctaves; ++index) {
        m_octaveWeights[index].Advance(seconds);
        m_layerSpeeds[index].Advance(seconds);
    }

    if (const float cover = m_cloudCover.GetValue(); cover >= 0.0f && cover <= 1.0f)
        clouds.SetCover(cover);
    if (const float sharpness = m_cloudSharpness.GetValue(); sharpness >= 0.0f && sharpness <= 1.0f)
        clouds.SetSharpness(sharpness);
    clouds.SetColor0(m_cloudColors[0].GetValue().GetARGB());
    clouds.SetColor1(m_cloudColors[1].GetValue().GetARGB());
    Octaves weights;
    for (std::size_t index = 0; index < kOctaves; ++index)
        weights[index] = m_octaveWeights[index].GetValue();
    clouds.SetOctaveWeights(weights);
    for (std::size_t index = 0; index < CSkWorld_CloudPlane::kLayerCount && index < kOctaves; ++index)
        clouds.GetLayers()[index].speed = m_layerSpeeds[index].GetValue();
}
