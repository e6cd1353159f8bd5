#include "engine/shaders/ShaderBase.h"

#include "engine/device/EngineD3D.h"
#include "engine/device/VertexDeclaration.h"
#include "engine/math/Matrix4x4.h"
#include "engine/shaders/ParameterCache.h"

#include <algorithm>
#include <optional>

using namespace platform::gfx;

namespace {

constexpr int kHarmonics = 9;

std::optional<Compare> DepthFunction(SkDepthTestMode mode)
{
    switch (mode) {
    case skDEPTHTEST_DEFAULT:
    case skDEPTHTEST_LESS_EQUAL: return Compare::LessEqual;
    case skDEPTHTEST_ALWAYS: return Compare::Always;
    case skDEPTHTEST_GREATER: return Compare::Greater;
    case skDEPTHTEST_GREATER_EQUAL: return Compare::GreaterEqual;
    case skDEPTHTEST_EQUAL: return Compare::Equal;
    case skDEPTHTEST_LESS: return Compare::Less;
    case skDEPTHTEST_NOT_EQUAL: return Compare::NotEqual;
    default: return std::nullopt;
    }
}

std::optional<Compare> AlphaFunction(SkAlphaTestMode mode)
{
    switch (mode) {
    case skALPHATEST_GREATER: return Compare::Greater;
    case skALPHATEST_GREATER_EQUAL: return Compare::GreaterEqual;
    case skALPHATEST_EQUAL: return Compare::Equal;
    case skALPHATEST_LESS_EQUAL: return Compare::LessEqual;
    case skALPHATEST_LESS: return Compare::Less;
    case skALPHATEST_NOT_EQUAL: return Compare::NotEqual;
    default: return std::nullopt;
    }
}

void ReadColor(const CSkParameterCache& cache, SkParameterType type, CSkColor4& color)
{
    if (const auto value = cache.Get(type))
        color.SetARGB(value->AsUInt());
}

} // namespace

CSkShader_SMUNI_Base::CSkShader_SMUNI_Base(SkProgramLibrary& library, const SkShaderRecipe& recipe)
    : m_states(library.GetEngine()), m_vertexProgram(library.GetVertexProgram(recipe.vertexProgram)),
      m_pixelProgram(library.GetPixelProgram(recipe.pixelProgram)), m_vertexRegisterCount(recipe.vertexRegisters),
      m_pixelRegisterCount(recipe.pixelRegisters),
      m_declaration(library.GetEngine().CreateVertexDeclaration(recipe.elements)), m_channels(recipe.channels)
{}

CSkShader_SMUNI_Base::~CSkShader_SMUNI_Base() = default;

std::int32_t CSkShader_SMUNI_Base::GetSamplerChannel(std::int32_t, std::int32_t sampler) const
{
    return std::size_t(sampler) < m_channels.size() ? m_channels[sampler] : SkTextureChannel::kNone;
}

void CSkShader_SMUNI_Base::SetDefaultParameters()
{
    m_skipped = {};
    m_parameters = {};
}

void CSkShader_SMUNI_Base::SetParameters(const CSkParameterCache& cache)
{
    TakeMatrix(cache, skPARAMTYPE_WORLD_TRANSFORM, SkVertexRegister::kWorld, kSkAffineColumns);
    TakeMatrix(cache, skPARAMTYPE_VIEW_TRANSFORM, SkVertexRegister::kView, kSkAffineColumns);
    TakeMatrix(cache, skPARAMTYPE_PROJECTION_TRANSFORM, SkVertexRegister::kProjection, kSkProjectiveColumns);

    cache.Read(skPARAMTYPE_BLEND_MODE, m_parameters.blendMode);
    cache.Read(skPARAMTYPE_DEPTH_TEST_MODE, m_parameters.depthTestMode);
    cache.Read(skPARAMTYPE_DEPTH_WRITE_MODE, m_parameters.depthWriteMode);
    cache.Read(skPARAMTYPE_ALPHA_TEST_MODE, m_parameters.alphaTestMode);
    cache.Read(skPARAMTYPE_ALPHA_TEST_REFERENCE, m_parameters.alphaTestReference);
    cache.Read(skPARAMTYPE_STENCIL_REFERENCE, m_parameters.stencilReference);
    cache.Read(skPARAMTYPE_STENCIL_TEST, m_parameters.stencilTest);
    cache.Read(skPARAMTYPE_TRANSLUCENT, m_parameters.translucent);
    cache.Read(skPARAMTYPE_FORCE_OPAQUE, m_parameters.forceOpaque);
    cache.Read(skPARAMTYPE_TWO_SIDED, m_parameters.twoSided);
    cache.Read(skPARAMTYPE_CULL_CLOCKWISE, m_parameters.cullClockwise);
    cache.Read(skPARAMTYPE_WIREFRAME, m_parameters.wireframe);
    cache.Read(skPARAMTYPE_COLOR_WRITE, m_parameters.colorWrite);

    cache.Read(skPARAMTYPE_ALPHA, m_parameters.alpha);
    cache.Read(skPARAMTYPE_ALPHA_MODIFIER, m_parameters.alphaModifier);
    ReadColor(cache, skPARAMTYPE_DIFFUSE_COLOR, m_parameters.diffuseColor);
    ReadColor(cache, skPARAMTYPE_SELF_ILLUMINATION_COLOR, m_parameters.selfIlluminationColor);
    cache.Read(skPARAMTYPE_SELF_ILLUMINATION, m_parameters.selfIllumination);
    ReadColor(cache, skPARAMTYPE_FOG_COLOR, m_parameters.fogColor);
    cache.Read(skPARAMTYPE_FOG_CONSTANT, m_parameters.fogConstant);
    cache.Read(skPARAMTYPE_FOG_START, m_parameters.fogStart);
    cache.Read(skPARAMTYPE_FOG_END, m_parameters.fogEnd);
    cache.Read(skPARAMTYPE_EXTRUDE_SCALE, m_parameters.extrudeScale);

    cache.Read(skPARAMTYPE_VS_CONSTANTS_START, m_parameters.vertexConstants.start);
    cache.Read(skPARAMTYPE_VS_CONSTANTS_COUNT, m_parameters.vertexConstants.count);
    cache.Read(skPARAMTYPE_VS_CONSTANTS, m_parameters.vertexConstants.values);
    cache.Read(skPARAMTYPE_PS_CONSTANTS_START, m_parameters.pixelConstants.start);
    cache.Read(skPARAMTYPE_PS_CONSTANTS_COUNT, m_parameters.pixelConstants.count);
    cache.Read(skPARAMTYPE_PS_CONSTANTS, m_parameters.pixelConstants.values);
}

void CSkShader_SMUNI_Base::BeginPass(std::int32_t)
{
    if (m_parameters.DerivedAlpha() < 1.0f)
        m_parameters.translucent = true;

    if (!m_skipped.fog)
        m_states.Set(RenderState::FogEnable, true);
    if (m_skipped.blending)
        ApplyDepthFunction();
    else
        ApplyBlendingAndDepth();
    if (!m_skipped.alphaTest)
        ApplyAlphaTest();
    ApplyRasterStates();

    const ExtraConstants& vertex = m_parameters.vertexConstants;
    const ExtraConstants& pixel = m_parameters.pixelConstants;
    SkRegisters_Copy(m_vertexRegisters, vertex.start, vertex.values, vertex.count);
    SkRegisters_Copy(m_pixelRegisters, pixel.start, pixel.values, pixel.count);
}

void CSkShader_SMUNI_Base::ApplyBlendingAndDepth()
{
    bool opaque = false;
    switch (m_parameters.blendMode) {
    case skBLENDMODE_ADD:
    case skBLENDMODE_ADD_OVER: m_states.SetBlending(Blend::One, Blend::One); break;
    case skBLENDMODE_SUBTRACT: m_states.SetBlending(Blend::SourceAlpha, Blend::One, BlendOp::ReverseSubtract); break;
    case skBLENDMODE_DEFAULT:
    case skBLENDMODE_ALPHA:
        opaque = !m_parameters.translucent || m_parameters.forceOpaque;
        if (opaque) {
            m_states.Set(RenderState::BlendEnable, false);
            m_states.Set(RenderState::BlendOp, BlendOp::Add);
        } else {
            // The programs multiply the colour by alpha themselves, so that adding fades with it too.
            m_states.SetBlending(Blend::One, Blend::InverseSourceAlpha);
        }
        break;
    default: return;
    }
    ApplyDepthFunction();
    ApplyDepthWrite(opaque);
}

void CSkShader_SMUNI_Base::ApplyDepthFunction()
{
    const std::optional<Compare> function = DepthFunction(m_parameters.depthTestMode);
    if (function && !m_skipped.depthFunction)
        m_states.Set(RenderState::DepthFunc, *function);
}

void CSkShader_SMUNI_Base::ApplyDepthWrite(bool automaticValue)
{
    if (m_skipped.depthWrite)
        return;
    switch (m_parameters.depthWriteMode) {
    case skDEPTHWRITE_AUTOMATIC: m_states.Set(RenderState::DepthWrite, automaticValue); break;
    case skDEPTHWRITE_OFF: m_states.Set(RenderState::DepthWrite, false); break;
    case skDEPTHWRITE_ON: m_states.Set(RenderState::DepthWrite, true); break;
    }
}

void CSkShader_SMUNI_Base::ApplyAlphaTest()
{
    const bool enabled = m_parameters.alphaTestMode != skALPHATEST_OFF;
    m_states.Set(RenderState::AlphaTestEnable, enabled);
    if (!enabled)
        return;

    // The reference fades along with the object, which keeps its outline.
    const float reference = m_parameters.DerivedAlpha() * float(m_parameters.alphaTestReference);
    m_states.Set(RenderState::AlphaReference, std::uint32_t(FloatToInt<std::int64_t>(reference) & 0xFF));
    if (const std::optional<Compare> function = AlphaFunction(m_parameters.alphaTestMode))
        m_states.Set(RenderState::AlphaFunc, *function);
}

void CSkShader_SMUNI_Base::ApplyRasterStates()
{
    const CullMode backFaces = m_parameters.cullClockwise ? CullMode::Clockwise : CullMode::CounterClockwise;
    m_states.Set(RenderState::CullMode, m_parameters.twoSided ? CullMode::None : backFaces);
    m_states.Set(RenderState::FillMode, m_parameters.wireframe ? FillMode::Wireframe : FillMode::Solid);
    if (m_parameters.stencilTest)
        m_states.DrawWhereStencilIs(m_parameters.stencilReference);
    else
        m_states.Set(RenderState::StencilEnable, false);
    m_states.Set(RenderState::ColorWriteMask, m_parameters.colorWrite ? kWriteAll : 0);
}

void CSkShader_SMUNI_Base::SelectPrograms()
{
    SelectPrograms(m_vertexProgram, m_pixelProgram);
}

void CSkShader_SMUNI_Base::SelectPrograms(const SkVertexProgram& vertexProgram, const SkPixelProgram& pixelProgram)
{
    m_states.Select(m_declaration.Get(), vertexProgram.get(), pixelProgram.get());
    m_states.Upload(std::span(m_vertexRegisters).first(m_vertexRegisterCount),
                    std::span(m_pixelRegisters).first(m_pixelRegisterCount));
}

void CSkShader_SMUNI_Base::TakeMatrix(const CSkParameterCache& cache, SkParameterType type, int firstRegister,
                                      int columns)
{
    if (const auto* matrix = cache.GetPointer<CSkMatrix4x4>(type))
        SkRegisters_StoreMatrix(m_vertexRegisters, firstRegister, *matrix, columns);
}

void CSkShader_SMUNI_Base::StoreNumbers()
{
    m_vertexRegisters[SkVertexRegister::kNumbers] = {3.0f, 1.0f, 0.5f, 0.0f};
    m_pixelRegisters[SkPixelRegister::kNumbers] = {1.0f, 0.5f, 0.0f, 0.0f};
}

void CSkShader_SMUNI_Base::StoreFog()
{
    m_vertexRegisters[SkVertexRegister::kFog] = {m_parameters.fogConstant, m_parameters.fogStart, m_parameters.fogEnd,
                                                 m_parameters.extrudeScale};
    m_pixelRegisters[SkPixelRegister::kFogColor] = SkRegister_FromColor(m_parameters.fogColor);
}

void CSkShader_SMUNI_Base::StoreDiffuse()
{
    const CSkColor4& color = m_parameters.diffuseColor;
    m_vertexRegisters[SkVertexRegister::kDiffuse] = {color.r, color.g, color.b, m_parameters.DerivedAlpha()};
}

void CSkShader_SMUNI_Base::StoreSelfIllumination()
{
    const CSkColor4& color = m_parameters.selfIlluminationColor;
    m_vertexRegisters[SkVertexRegister::kSelfIllumination] = {color.r, color.g, color.b, m_parameters.selfIllumination};
}

void CSkShader_SMUNI_Base::ApplyFogColor()
{
    m_states.Set(RenderState::FogColor, m_parameters.fogColor.GetARGB());
}

void CSkShader_SM20EZ_Base::BeginPass(std::int32_t pass)
{
    CSkShader_SMUNI_Base::BeginPass(pass);
    StoreNumbers();
    StoreDiffuse();
    StoreFog();
    StoreSelfIllumination();
    ApplyFogColor();
}

void CSkShader_SM20EZ_Base::SetParameters(const CSkParameterCache& cache)
{
    CSkShader_SMUNI_Base::SetParameters(cache);
    TakeLight(cache, skPARAMTYPE_AMBIENT_COLOR, SkVertexRegister::kAmbient, 1);
    TakeLight(cache, skPARAMTYPE_SH_COEFFICIENTS, SkVertexRegister::kIrradiance, kHarmonics);

    if (const float* direction = nullptr; cache.Read(skPARAMTYPE_SPECULAR_DIRECTION, direction))
        m_vertexRegisters[SkVertexRegister::kSpecularDirection] =
            direction ? SkRegister{direction[0], direction[1], direction[2], 1.0f} : SkRegister{};
    if (const auto color = cache.Get(skPARAMTYPE_SPECULAR_COLOR))
        m_vertexRegisters[SkVertexRegister::kSpecularColor] =
            SkRegister_FromColor(CSkColor4::FromARGB(color->AsUInt()));
}

void CSkShader_SM20EZ_Base::TakeLight(const CSkParameterCache& cache, SkParameterType type, int firstRegister,
                                      int count)
{
    const float* values = nullptr;
    if (!cache.Read(type, values))
        return;
    if (values)
        SkRegisters_Copy(m_vertexRegisters, firstRegister, values, count);
    else
        std::fill_n(&m_vertexRegisters[firstRegister], count, SkRegister{});
}
