#include "engine/shaders/EnvironmentShaders.h"

#include "engine/math/Matrix4x4.h"
#include "engine/shaders/ParameterCache.h"
#include "engine/shaders/VertexFormats.h"
#include "engine/shaders/Viewpoint.h"

using namespace platform::gfx;
using namespace SkTextureChannel;

namespace {

constexpr int kSkyBlendRegister = 27;
constexpr std::int32_t kSkyChannels[] = {kSky, kSky + 1};

constexpr std::int32_t kCloudChannels[] = {kCloudOctaves,     kCloudOctaves + 1, kCloudOctaves + 2, kCloudOctaves + 3,
                                           kCloudOctaves + 4, kCloudOctaves + 5, kCloudOctaves + 6, kCloudOctaves + 7};

constexpr int kBumpOctaves = 4;
constexpr int kBumpTimeRegister = 27;
constexpr int kBumpOctavesRegister = 28;
constexpr int kCameraRegister = 32;
constexpr int kOctaveWeightsPixelRegister = 2;
constexpr int kFlatnessPixelRegister = 3;
constexpr int kWaveColorPixelRegister = 4;
constexpr std::int32_t kFullWaterChannels[] = {kReflection, kRefraction, kWaterBump};
constexpr std::int32_t kMinimalWaterChannels[] = {kWaterBump};
constexpr std::int32_t kLavaChannels[] = {kWaterBump, kGlow};

} // namespace

CSkShader_SMUNI_SkyDome::CSkShader_SMUNI_SkyDome(SkProgramLibrary& library)
    : CSkShader_SMUNI_Base(library, {.elements = SkVertexFormat::kColored,
                                     .vertexProgram = "SkyDome",
                                     .vertexRegisters = 30,
                                     .channels = kSkyChannels})
{}

void CSkShader_SMUNI_SkyDome::BeginPass(std::int32_t pass)
{
    CSkShader_SMUNI_Base::BeginPass(pass);
    if (pass != 0)
        return;
    StoreNumbers();
    SelectPrograms();
    m_states.Set(RenderState::AlphaTestEnable, false);
    m_states.Set(RenderState::FillMode, FillMode::Solid);
    m_states.Set(RenderState::DepthWrite, false);
    m_states.SetStageColor(0, StageOp::SelectArg1, StageArg::Texture, StageArg::Diffuse);
    m_states.SetStageAlpha(0, StageOp::SelectArg2, StageArg::Texture, StageArg::Diffuse);
    m_states.SetStageColor(1, StageOp::BlendCurrentAlpha, StageArg::Current, StageArg::Texture);
    m_states.SetStageAlpha(1, StageOp::SelectArg1, StageArg::Current, StageArg::Texture);
    m_states.DisableStage(2);
    m_states.SetSampling({0, 1}, Filter::Linear, Address::Clamp);
}

void CSkShader_SMUNI_SkyDome::SetParameters(const CSkParameterCache& cache)
{
    CSkShader_SMUNI_Base::SetParameters(cache);
    if (const auto blend = cache.Get(skPARAMTYPE_SKY_BLEND))
        m_vertexRegisters[kSkyBlendRegister] = {blend->AsFloat(), 0.0f, 0.0f, 0.0f};
}

CSkShader_SMUNI_CloudDome::CSkShader_SMUNI_CloudDome(SkProgramLibrary& library)
    : CSkShader_SMUNI_Base(library, {.elements = SkVertexFormat::kPrelit,
                                     .vertexProgram = "CloudDome",
                                     .pixelProgram = "CloudDome",
                                     .vertexRegisters = 35,
                                     .pixelRegisters = 6,
                                     .channels = kCloudChannels})
{}

void CSkShader_SMUNI_CloudDome::BeginPass(std::int32_t pass)
{
    CSkShader_SMUNI_Base::BeginPass(pass);
    if (pass != 0)
        return;
    SelectPrograms();
    m_states.Set(RenderState::AlphaTestEnable, false);
    m_states.Set(RenderState::FillMode, FillMode::Solid);
    m_states.Set(RenderState::DepthWrite, false);
    m_states.Set(RenderState::BlendEnable, true);
    m_states.SetBlendFactors(Blend::One, Blend::InverseSourceAlpha);

    // The target's alpha is left saying how much of the sky still shows.
    m_states.Set(RenderState::SeparateAlphaBlend, true);
    m_states.Set(RenderState::BlendOpAlpha, BlendOp::ReverseSubtract);
    m_states.Set(RenderState::SourceBlendAlpha, Blend::One);
    m_states.Set(RenderState::DestBlendAlpha, Blend::One);

    m_states.SetSampling({0}, Filter::Point, Address::Wrap);
    m_states.SetSampling({1, 2, 3, 4, 5, 6, 7}, Filter::Linear, Address::Wrap);
}

void CSkShader_SMUNI_CloudDome::EndPass(std::int32_t)
{
    m_states.Set(RenderState::SeparateAlphaBlend, false);
}

CSkShader_SM20EZ_Water_Base::CSkShader_SM20EZ_Water_Base(SkProgramLibrary& library, const char* pixelProgram,
                                                         std::span<const std::int32_t> channels)
    : CSkShader_SM20EZ_Base(library, {.elements = SkVertexFormat::kColored,
                                      .vertexProgram = "Water",
                                      .pixelProgram = pixelProgram,
                                      .vertexRegisters = 35,
                                      .pixelRegisters = kWaveColorPixelRegister + 1,
                                      .channels = channels})
{}

void CSkShader_SM20EZ_Water_Base::BeginPass(std::int32_t pass)
{
    CSkShader_SM20EZ_Base::BeginPass(pass);
    if (pass != 0)
        return;
    SelectPrograms();
    ApplySamplers();
    m_states.Set(RenderState::AlphaTestEnable, false);
    m_states.SetBlending(Blend::SourceAlpha, Blend::InverseSourceAlpha);
    m_states.Set(RenderState::FogEnable, false);
}

void CSkShader_SM20EZ_Water_Base::SetParameters(const CSkParameterCache& cache)
{
    CSkShader_SM20EZ_Base::SetParameters(cache);
    if (const auto* projection = cache.GetPointer<CSkMatrix4x4>(skPARAMTYPE_PROJECTION_TRANSFORM))
        StoreTextureProjection(*projection);

    cache.Read(skPARAMTYPE_FX_PARAM0, m_vertexRegisters[kBumpTimeRegister][0]);
    for (int octave = 0; octave < kBumpOctaves; ++octave) {
        const float* motion = cache.GetPointer<float>(SkParameterType(skPARAMTYPE_FX_PARAM1 + octave));
        SkRegisters_Copy(m_vertexRegisters, kBumpOctavesRegister + octave, motion, 1);
    }
    if (const auto* camera = cache.GetPointer<ISkViewpoint>(skPARAMTYPE_CAMERA)) {
        const CSkVector3& eye = camera->GetPosition();
        m_vertexRegisters[kCameraRegister] = {eye.x, eye.y, eye.z, 0.0f};
    }

    if (const auto packed = cache.Get(skPARAMTYPE_FX_PARAM5)) {
        const CSkColor4 weights = CSkColor4::FromARGB(packed->AsUInt());
        m_pixelRegisters[kOctaveWeightsPixelRegister] = {weights.a, weights.r, weights.g, weights.b};
    }
    cache.Read(skPARAMTYPE_WATER_BUMP_FACTOR, m_pixelRegisters[kFlatnessPixelRegister][0]);
    if (const auto color = cache.Get(skPARAMTYPE_WATER_WAVE_COLOR))
        m_pixelRegisters[kWaveColorPixelRegister] = SkRegister_FromColor(CSkColor4::FromARGB(color->AsUInt()));
}

// It shares its registers with the time and the octaves, and so is what a material without those scrolls by.
void CSkShader_SM20EZ_Water_Base::StoreTextureProjection(CSkMatrix4x4 projection)
{
    projection.m[0][0] *= 0.5f;
    projection.m[1][1] *= -0.5f;
    projection.m[2][0] += 0.5f;
    projection.m[2][1] += 0.51f;
    SkRegisters_StoreMatrix(m_vertexRegisters, SkVertexRegister::kFirstOwn, projection, kSkProjectiveColumns);
}

CSkShader_SM20EZ_Water_Full::CSkShader_SM20EZ_Water_Full(SkProgramLibrary& library)
    : CSkShader_SM20EZ_Water_Base(library, "WaterFull", kFullWaterChannels)
{}

void CSkShader_SM20EZ_Water_Full::ApplySamplers()
{
    m_states.SetSampling({0, 1}, Filter::Anisotropic, Address::Clamp);
    m_states.SetSampling({2, 3}, Filter::Anisotropic, Address::Wrap);
}

CSkShader_SM20EZ_Water_Minimal::CSkShader_SM20EZ_Water_Minimal(SkProgramLibrary& library)
    : CSkShader_SM20EZ_Water_Base(library, "WaterMinimal", kMinimalWaterChannels)
{}

void CSkShader_SM20EZ_Water_Minimal::ApplySamplers()
{
    m_states.SetSampling({0}, Filter::Anisotropic, Address::Wrap);
}

CSkShader_SM20EZ_Water_Lava::CSkShader_SM20EZ_Water_Lava(SkProgramLibrary& library)
    : CSkShader_SM20EZ_Water_Base(library, "Lava", kLavaChannels)
{}

void CSkShader_SM20EZ_Water_Lava::ApplySamplers()
{
    m_states.SetSampling({0, 1}, Filter::Anisotropic, Address::Wrap);
}
