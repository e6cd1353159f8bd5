#include "engine/shaders/TerrainShaders.h"

#include "engine/core/Settings.h"
#include "engine/shaders/ParameterCache.h"
#include "engine/shaders/VertexFormats.h"

#include <algorithm>

using namespace platform::gfx;
using SkTextureChannel::kSplatLayers;
using SkTextureChannel::kSplatWeights;

namespace {

constexpr int kSplatMappingRegister = 27;
constexpr int kLayerScalesRegister = 28;

constexpr int kPackedGridRegister = 27;
constexpr int kPackedSplatMappingRegister = 28;
constexpr int kPackedLayerScalesRegister = 29;

/// Two weight maps, each followed by its three layers.
constexpr std::int32_t kSamplersPerPass = 8;

constexpr std::int32_t kChannels[] = {
    kSplatWeights,     kSplatLayers,     kSplatLayers + 1,  kSplatLayers + 2,  //
    kSplatWeights + 1, kSplatLayers + 3, kSplatLayers + 4,  kSplatLayers + 5,  //
    kSplatWeights + 2, kSplatLayers + 6, kSplatLayers + 7,  kSplatLayers + 8,  //
    kSplatWeights + 3, kSplatLayers + 9, kSplatLayers + 10, kSplatLayers + 11, //
};

constexpr std::int32_t kPackedChannels[] = {
    SkTextureChannel::kTerrainLightMap, //
    kSplatWeights,
    kSplatLayers,
    kSplatLayers + 1,
    kSplatLayers + 2, //
    kSplatWeights + 1,
    kSplatLayers + 3,
    kSplatLayers + 4,
    kSplatLayers + 5, //
};

std::int32_t LookUpChannel(std::span<const std::int32_t> channels, std::int32_t pass, std::int32_t sampler)
{
    const auto index = std::size_t(sampler + std::int64_t(kSamplersPerPass) * pass);
    return index < channels.size() ? channels[index] : SkTextureChannel::kNone;
}

bool UsesLightMap()
{
    constexpr std::int32_t kLightMapTechnique = 2;
    const CSkEngine_Settings* settings = SkEngine_GetSettings();
    return !settings || settings->GetSettingOr("terrain:splat technique", kLightMapTechnique) >= kLightMapTechnique;
}

void ApplySolidGround(SkPassStates& states)
{
    states.Set(RenderState::AlphaTestEnable, false);
    states.Set(RenderState::BlendEnable, false);
    states.Set(RenderState::DepthWrite, true);
    states.Set(RenderState::FogEnable, false);
}

} // namespace

void SkSplatLayers::SetParameters(const CSkParameterCache& cache)
{
    if (cache.Read(skPARAMTYPE_SPLAT_LAYER_COUNT, m_count))
        m_count = std::clamp(m_count, 0, kMaxLayers);
}

CSkShader_SM20EZ_Terrain_Base::CSkShader_SM20EZ_Terrain_Base(SkProgramLibrary& library, const char* pixelProgram)
    : CSkShader_SM20EZ_Base(library, {.elements = SkVertexFormat::kFull,
                                      .vertexProgram = "Terrain",
                                      .pixelProgram = pixelProgram,
                                      .vertexRegisters = kLayerScalesRegister + SkSplatLayers::kLayersPerPass,
                                      .pixelRegisters = SkPixelRegister::kFirstOwn,
                                      .channels = kSkDiffuseChannelOnly})
{}

void CSkShader_SM20EZ_Terrain_Base::SetParameters(const CSkParameterCache& cache)
{
    CSkShader_SM20EZ_Base::SetParameters(cache);
    SkRegisters_Copy(m_vertexRegisters, kSplatMappingRegister, cache.GetPointer<float>(skPARAMTYPE_SPLAT_UV_MODIFIER),
                     1);
}

CSkShader_SM20EZ_Terrain::CSkShader_SM20EZ_Terrain(SkProgramLibrary& library)
    : CSkShader_SM20EZ_Terrain_Base(library, "Terrain")
{}

void CSkShader_SM20EZ_Terrain::BeginPass(std::int32_t pass)
{
    m_parameters.vertexConstants.start = kLayerScalesRegister;
    CSkShader_SM20EZ_Terrain_Base::BeginPass(pass);
    SelectPrograms();
    m_states.SetSampling({0, 4}, Filter::Linear, Address::Clamp);
    m_states.SetSampling({1, 2, 3, 5, 6, 7}, Filter::Anisotropic, Address::Wrap);
    ApplySolidGround(m_states);
}

std::int32_t CSkShader_SM20EZ_Terrain::GetNumSamplers(std::int32_t) const
{
    return kSamplersPerPass;
}

std::int32_t CSkShader_SM20EZ_Terrain::GetSamplerChannel(std::int32_t pass, std::int32_t sampler) const
{
    return LookUpChannel(kChannels, pass, sampler);
}

void CSkShader_SM20EZ_Terrain::SetParameters(const CSkParameterCache& cache)
{
    CSkShader_SM20EZ_Terrain_Base::SetParameters(cache);
    m_layers.SetParameters(cache);
}

CSkShader_SM20EZ_Terrain_Packed_Base::CSkShader_SM20EZ_Terrain_Packed_Base(SkProgramLibrary& library,
                                                                           const char* vertexProgram,
                                                                           const char* pixelProgram)
    : CSkShader_SM20EZ_Base(library, {.elements = SkVertexFormat::kPackedTerrain,
                                      .vertexProgram = vertexProgram,
                                      .pixelProgram = pixelProgram,
                                      .vertexRegisters = kPackedLayerScalesRegister + SkSplatLayers::kLayersPerPass,
                                      .pixelRegisters = SkPixelRegister::kFirstOwn})
{}

void CSkShader_SM20EZ_Terrain_Packed_Base::SetParameters(const CSkParameterCache& cache)
{
    CSkShader_SM20EZ_Base::SetParameters(cache);
    cache.Read(skPARAMTYPE_TERRAIN_SPACING, m_spacing);
    cache.Read(skPARAMTYPE_TERRAIN_HEIGHT_BASE, m_heightBase);
    cache.Read(skPARAMTYPE_TERRAIN_HEIGHT_STEP, m_heightStep);
    m_vertexRegisters[kPackedGridRegister] = {m_spacing, m_heightBase, m_heightStep, 0.0f};
}

CSkShader_SM20EZ_Terrain_Packed::CSkShader_SM20EZ_Terrain_Packed(SkProgramLibrary& library)
    : CSkShader_SM20EZ_Terrain_Packed_Base(library, "PackedTerrain", "PackedTerrain"),
      m_plainProgram(library.GetVertexProgram("PackedTerrainPlain")),
      m_lightMapProgram(library.GetPixelProgram("PackedTerrainLightMap"))
{}

void CSkShader_SM20EZ_Terrain_Packed::BeginPass(std::int32_t pass)
{
    m_parameters.vertexConstants.start = kPackedLayerScalesRegister;
    CSkShader_SM20EZ_Terrain_Packed_Base::BeginPass(pass);
    SelectPrograms(m_layers.IsEmpty() ? m_plainProgram : m_vertexProgram,
                   UsesLightMap() ? m_lightMapProgram : m_pixelProgram);
    m_states.SetSampling({0, 1, 5}, Filter::Linear, Address::Clamp);
    m_states.SetSampling({2, 3, 4, 6, 7, 8}, Filter::Anisotropic, Address::Wrap);
    ApplySolidGround(m_states);

    // There are no channels for the layers of a second pass, which would only paint over the first six.
    if (pass > 0)
        m_states.Set(RenderState::ColorWriteMask, 0);
}

std::int32_t CSkShader_SM20EZ_Terrain_Packed::GetNumSamplers(std::int32_t) const
{
    return std::int32_t(std::size(kPackedChannels));
}

std::int32_t CSkShader_SM20EZ_Terrain_Packed::GetSamplerChannel(std::int32_t pass, std::int32_t sampler) const
{
    return LookUpChannel(kPackedChannels, pass, sampler);
}

void CSkShader_SM20EZ_Terrain_Packed::SetParameters(const CSkParameterCache& cache)
{
    CSkShader_SM20EZ_Terrain_Packed_Base::SetParameters(cache);
    SkRegisters_Copy(m_vertexRegisters, kPackedSplatMappingRegister,
                     cache.GetPointer<float>(skPARAMTYPE_SPLAT_UV_MODIFIER), 1);
    m_layers.SetParameters(cache);
}

CSkShader_SM20EZ_Terrain_Packed_Backdrop::CSkShader_SM20EZ_Terrain_Packed_Backdrop(SkProgramLibrary& library)
    : CSkShader_SM20EZ_Terrain_Packed_Base(library, "PackedTerrainPlain", "Backdrop")
{}

void CSkShader_SM20EZ_Terrain_Packed_Backdrop::BeginPass(std::int32_t pass)
{
    m_parameters.twoSided = true;
    CSkShader_SM20EZ_Terrain_Packed_Base::BeginPass(pass);
    SelectPrograms();
    m_states.Set(RenderState::AlphaTestEnable, false);
    m_states.Set(RenderState::BlendEnable, false);
    m_states.Set(RenderState::DepthWrite, false);
}
