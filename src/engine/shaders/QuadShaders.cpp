#include "engine/shaders/QuadShaders.h"

#include "engine/device/EngineD3D.h"
#include "engine/device/VertexDeclaration.h"
#include "engine/shaders/ParameterCache.h"
#include "engine/shaders/VertexFormats.h"

#include <algorithm>

using namespace platform::gfx;

namespace {

constexpr int kRotationRegister = 0;
constexpr int kTexelSizeRegister = 1;
constexpr SkInstanceLayout kQuads{.first = 2, .registersEach = 3};

/// Keeps scaled-down images crisp.
constexpr float kMipBias = -0.5f;

float TexelSize(SkParameterValue texels)
{
    return 1.0f / float(std::max(texels.AsUInt(), 1u));
}

} // namespace

CSkShader_SMUNI_sk2DFX_Base::CSkShader_SMUNI_sk2DFX_Base(SkProgramLibrary& library, const Sk2DEffect& effect)
    : m_states(library.GetEngine()), m_effect(effect),
      m_declaration(library.GetEngine().CreateVertexDeclaration(SkVertexFormat::kPrelit)),
      m_vertexProgram(library.GetVertexProgram("Quad")), m_pixelProgram(library.GetPixelProgram(effect.pixelProgram))
{}

CSkShader_SMUNI_sk2DFX_Base::~CSkShader_SMUNI_sk2DFX_Base() = default;

std::int32_t CSkShader_SMUNI_sk2DFX_Base::GetSamplerChannel(std::int32_t, std::int32_t sampler) const
{
    return sampler == 0 ? SkTextureChannel::kDiffuse : SkTextureChannel::kNone;
}

void CSkShader_SMUNI_sk2DFX_Base::SetParameters(const CSkParameterCache& cache)
{
    SkRegister& texelSize = m_vertexRegisters[kTexelSizeRegister];
    if (const auto width = cache.Get(skPARAMTYPE_TEXTURE_WIDTH))
        texelSize[0] = TexelSize(*width);
    if (const auto height = cache.Get(skPARAMTYPE_TEXTURE_HEIGHT))
        texelSize[1] = TexelSize(*height);

    SkRegisters_TakeInstances(m_vertexRegisters, cache, kQuads, m_quadCount);

    auto& [angle, aspectRatio, sine, cosine] = m_vertexRegisters[kRotationRegister];
    cache.Read(skPARAMTYPE_FX_PARAM0, angle);
    cache.Read(skPARAMTYPE_FX_PARAM1, aspectRatio);
    cache.Read(skPARAMTYPE_FX_PARAM2, sine);
    cache.Read(skPARAMTYPE_FX_PARAM3, cosine);
    cache.Read(skPARAMTYPE_STENCIL_REFERENCE, m_stencilReference);
}

void CSkShader_SMUNI_sk2DFX_Base::BeginPass(std::int32_t pass)
{
    m_states.SetAnisotropicFiltering(0);
    m_states.SetSampler(0, SamplerState::MipLodBias, kMipBias);
    if (pass == 0)
        ApplyEffect(m_vertexProgram);
}

void CSkShader_SMUNI_sk2DFX_Base::ApplyEffect(const SkVertexProgram& vertexProgram)
{
    m_states.Select(m_declaration.Get(), vertexProgram.get(), m_pixelProgram.get());
    m_states.Upload(std::span(m_vertexRegisters).first(kQuads.End(m_quadCount)),
                    std::span(m_pixelRegisters).first(m_pixelRegisterCount));

    // The last 3D draw may have been mirrored, masked, in wireframe or for depth only.
    m_states.Set(RenderState::CullMode, CullMode::CounterClockwise);
    m_states.Set(RenderState::FillMode, FillMode::Solid);
    m_states.Set(RenderState::ColorWriteMask, kWriteAll);
    m_states.Set(RenderState::StencilEnable, false);
    m_states.Set(RenderState::AlphaTestEnable, false);
    m_states.Set(RenderState::FogEnable, false);
    m_states.IgnoreDepth();
    ApplyMask();

    if (m_effect.blending)
        m_states.SetBlending(m_effect.blending->source, m_effect.blending->destination);
    else
        m_states.Set(RenderState::BlendEnable, false);

    if (!m_effect.sampling) {
        m_states.ShadeWithVertexColor();
        return;
    }
    m_states.SetSampling({0}, m_effect.sampling->filter, m_effect.sampling->address);
    if (!m_pixelProgram)
        m_states.ShadeWithTexture();
}

void CSkShader_SMUNI_sk2DFX_Base::ApplyMask()
{
    switch (m_effect.mask) {
    case Sk2DEffect::Mask::Off: break;
    case Sk2DEffect::Mask::WriteStencil:
        m_states.SetAlphaTest(Compare::Greater, 0);
        m_states.WriteStencil(m_stencilReference);
        break;
    case Sk2DEffect::Mask::TestStencil: m_states.DrawWhereStencilIs(m_stencilReference); break;
    case Sk2DEffect::Mask::WriteDepth:
        m_states.SetAlphaTest(Compare::Equal, 0);
        m_states.Set(RenderState::DepthWrite, true);
        m_states.Set(RenderState::ColorWriteMask, 0);
        break;
    }
}

void CSkShader_SMUNI_sk2DFX_Base::EndPass(std::int32_t pass)
{
    switch (m_effect.mask) {
    case Sk2DEffect::Mask::Off:
        m_states.Set(RenderState::StencilEnable, false);
        m_states.SetSampler(0, SamplerState::MipLodBias, 0.0f);
        break;
    case Sk2DEffect::Mask::WriteStencil:
    case Sk2DEffect::Mask::TestStencil:
        if (pass == 0)
            m_states.Set(RenderState::StencilEnable, false);
        break;
    case Sk2DEffect::Mask::WriteDepth: m_states.Set(RenderState::ColorWriteMask, kWriteAll); break;
    }
}

CSkShader_SMUNI_sk2DFXTYPE_GAUSSIAN::CSkShader_SMUNI_sk2DFXTYPE_GAUSSIAN(SkProgramLibrary& library)
    : CSkShader_SMUNI_sk2DFX_Base(library, {.name = "sk2DFXTYPE_GAUSSIAN",
                                            .pixelProgram = "Blur",
                                            .blending = std::nullopt,
                                            .sampling = Sk2DEffect::kPointClamp}),
      m_horizontalProgram(library.GetVertexProgram("QuadBlurHorizontal")),
      m_verticalProgram(library.GetVertexProgram("QuadBlurVertical"))
{
    constexpr SkRegister kWeightsInwards{0.006f, 0.061f, 0.242f, 0.383f};
    m_pixelRegisters = {kWeightsInwards, SkRegister{1.0f, 0.0f, 0.0f, 0.0f}};
    m_pixelRegisterCount = 2;
}

void CSkShader_SMUNI_sk2DFXTYPE_GAUSSIAN::BeginPass(std::int32_t)
{
    ApplyEffect(m_vertical ? m_verticalProgram : m_horizontalProgram);
}

void CSkShader_SMUNI_sk2DFXTYPE_GAUSSIAN::SetParameters(const CSkParameterCache& cache)
{
    CSkShader_SMUNI_sk2DFX_Base::SetParameters(cache);
    cache.Read(skPARAMTYPE_FX_PARAM8, m_vertical);
}

CSkShader_SMUNI_sk2DFXTYPE_DISTORTION::CSkShader_SMUNI_sk2DFXTYPE_DISTORTION(SkProgramLibrary& library)
    : CSkShader_SMUNI_sk2DFX_Base(library, {.name = "sk2DFXTYPE_DISTORTION",
                                            .pixelProgram = "Distortion",
                                            .blending = Sk2DEffect::kReplace,
                                            .sampling = Sk2DEffect::kLinearClamp})
{
    m_pixelRegisterCount = 1;
}

void CSkShader_SMUNI_sk2DFXTYPE_DISTORTION::BeginPass(std::int32_t pass)
{
    CSkShader_SMUNI_sk2DFX_Base::BeginPass(pass);
    if (pass == 0)
        m_states.SetSampling({1}, Filter::Linear, Address::Wrap);
}

std::int32_t CSkShader_SMUNI_sk2DFXTYPE_DISTORTION::GetSamplerChannel(std::int32_t pass, std::int32_t sampler) const
{
    return sampler == 1 ? SkTextureChannel::kDistortion : CSkShader_SMUNI_sk2DFX_Base::GetSamplerChannel(pass, sampler);
}

void CSkShader_SMUNI_sk2DFXTYPE_DISTORTION::SetParameters(const CSkParameterCache& cache)
{
    CSkShader_SMUNI_sk2DFX_Base::SetParameters(cache);
    float& strength = m_pixelRegisters[0][0];
    cache.Read(skPARAMTYPE_FX_PARAM4, strength);
}
