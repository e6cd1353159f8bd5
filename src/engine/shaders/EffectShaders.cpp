#include "engine/shaders/EffectShaders.h"

#include "engine/math/Matrix4x4.h"
#include "engine/shaders/ParameterCache.h"
#include "engine/shaders/VertexFormats.h"

using namespace platform::gfx;

namespace {

constexpr int kMappingRegister = 27;
constexpr int kClampingRegister = 31;
constexpr std::int32_t kShadowChannels[] = {SkTextureChannel::kDiffuse, SkTextureChannel::kClampMask};

/// Lifts a decal off the triangles that it copies.
constexpr float kDecalDepthBias = -1.0f;

constexpr int kBillboardRegister = 27;
constexpr int kLabelScaleRegister = 31;

constexpr SkInstanceLayout kBoxes{.first = 31, .headerRegisters = 1, .registersEach = 2};

} // namespace

CSkShader_SMUNI_NULL::CSkShader_SMUNI_NULL(SkProgramLibrary& library)
    : CSkShader_SMUNI_Base(
          library,
          {.elements = SkVertexFormat::kStatic, .vertexProgram = "Null", .vertexRegisters = SkVertexRegister::kFog + 1})
{}

void CSkShader_SMUNI_NULL::BeginPass(std::int32_t pass)
{
    CSkShader_SMUNI_Base::BeginPass(pass);
    StoreFog();
    ApplyFogColor();
    if (pass != 0)
        return;
    SelectPrograms();
    m_states.Set(RenderState::AlphaTestEnable, false);
    m_states.Set(RenderState::FillMode, FillMode::Solid);
    m_states.ShadeWithVertexColor();
    m_states.Set(RenderState::FogEnable, false);
}

CSkShader_SMUNI_FX2D_UIFX_Darken::CSkShader_SMUNI_FX2D_UIFX_Darken(SkProgramLibrary& library)
    : CSkShader_SMUNI_Base(library, {.elements = SkVertexFormat::kPrelit, .vertexProgram = "Overlay"})
{}

void CSkShader_SMUNI_FX2D_UIFX_Darken::BeginPass(std::int32_t pass)
{
    m_parameters.twoSided = true;
    CSkShader_SMUNI_Base::BeginPass(pass);
    if (pass != 0)
        return;
    SelectPrograms();
    m_states.Set(RenderState::AlphaTestEnable, false);
    m_states.Set(RenderState::BlendEnable, true);
    m_states.SetBlendFactors(Blend::Zero, Blend::InverseSourceAlpha);
    m_states.Set(RenderState::FillMode, FillMode::Solid);
    m_states.IgnoreDepth();
    m_states.ShadeWithVertexColor();
    m_states.SetSampling({0}, Filter::Linear, Address::Clamp);
}

CSkShader_SMUNI_FX_GhostTrail::CSkShader_SMUNI_FX_GhostTrail(SkProgramLibrary& library)
    : CSkShader_SMUNI_Textured_Base(library, {.elements = SkVertexFormat::kPrelit,
                                              .vertexProgram = "GhostTrail",
                                              .pixelProgram = "Effect",
                                              .vertexRegisters = SkVertexRegister::kFirstOwn,
                                              .pixelRegisters = SkPixelRegister::kFirstOwn})
{}

void CSkShader_SMUNI_FX_GhostTrail::BeginPass(std::int32_t pass)
{
    m_parameters.translucent = true;
    m_parameters.twoSided = true;
    m_skipped.depthWrite = true;
    CSkShader_SMUNI_Textured_Base::BeginPass(pass);
    StoreNumbers();
    StoreFog();
    StoreDiffuse();
    if (pass != 0)
        return;
    SelectPrograms();
    m_states.Set(RenderState::AlphaTestEnable, false);
    m_states.Set(RenderState::DepthWrite, false);
    m_states.SetSampling({0}, Filter::Anisotropic, Address::Clamp);
    m_states.Set(RenderState::FogEnable, false);
}

CSkShader_SMUNI_FX_Decal::CSkShader_SMUNI_FX_Decal(SkProgramLibrary& library)
    : CSkShader_SMUNI_Textured_Base(library, {.elements = SkVertexFormat::kPrelit,
                                              .vertexProgram = "Decal",
                                              .pixelProgram = "Decal",
                                              .vertexRegisters = kMappingRegister + kSkProjectiveColumns,
                                              .pixelRegisters = SkPixelRegister::kFirstOwn})
{}

void CSkShader_SMUNI_FX_Decal::BeginPass(std::int32_t pass)
{
    m_parameters.twoSided = true;
    m_skipped.depthWrite = true;
    CSkShader_SMUNI_Textured_Base::BeginPass(pass);
    StoreNumbers();
    StoreFog();
    StoreDiffuse();
    if (pass != 0)
        return;
    SelectPrograms();
    m_states.Set(RenderState::DepthWrite, false);
    m_states.Set(RenderState::SlopeScaledDepthBias, kDecalDepthBias);
    m_states.SetSampling({0}, Filter::Linear, Address::Clamp);
    m_states.Set(RenderState::FogEnable, false);
}

void CSkShader_SMUNI_FX_Decal::EndPass(std::int32_t)
{
    m_states.Set(RenderState::SlopeScaledDepthBias, 0.0f);
}

void CSkShader_SMUNI_FX_Decal::SetParameters(const CSkParameterCache& cache)
{
    CSkShader_SMUNI_Textured_Base::SetParameters(cache);
    TakeMatrix(cache, skPARAMTYPE_UV_TRANSFORM, kMappingRegister, kSkProjectiveColumns);
}

CSkShader_SMUNI_FX_DecalShadow::CSkShader_SMUNI_FX_DecalShadow(SkProgramLibrary& library)
    : CSkShader_SMUNI_Base(library, {.elements = SkVertexFormat::kColored,
                                     .vertexProgram = "DecalShadow",
                                     .pixelProgram = "DecalShadow",
                                     .vertexRegisters = kClampingRegister + kSkProjectiveColumns,
                                     .pixelRegisters = SkPixelRegister::kFirstOwn,
                                     .channels = kShadowChannels})
{}

void CSkShader_SMUNI_FX_DecalShadow::BeginPass(std::int32_t pass)
{
    m_parameters.twoSided = true;
    m_parameters.translucent = true;
    m_parameters.alphaTestMode = skALPHATEST_OFF;
    CSkShader_SMUNI_Base::BeginPass(pass);
    StoreNumbers();
    StoreFog();
    StoreDiffuse();
    ApplyFogColor();
    if (pass != 0)
        return;
    SelectPrograms();
    m_states.Set(RenderState::SlopeScaledDepthBias, kDecalDepthBias);
    m_states.SetSampling({0, 1}, Filter::Anisotropic, Address::Clamp);
    m_states.Set(RenderState::FogEnable, false);
}

void CSkShader_SMUNI_FX_DecalShadow::EndPass(std::int32_t)
{
    m_states.Set(RenderState::SlopeScaledDepthBias, 0.0f);
}

void CSkShader_SMUNI_FX_DecalShadow::SetParameters(const CSkParameterCache& cache)
{
    CSkShader_SMUNI_Base::SetParameters(cache);
    TakeMatrix(cache, skPARAMTYPE_UV_TRANSFORM, kMappingRegister, kSkProjectiveColumns);
    TakeMatrix(cache, skPARAMTYPE_CLAMP_TRANSFORM, kClampingRegister, kSkProjectiveColumns);
}

CSkShader_SMUNI_FX_Lightning::CSkShader_SMUNI_FX_Lightning(SkProgramLibrary& library)
    : CSkShader_SMUNI_Textured_Base(library, {.elements = SkVertexFormat::kPrelit,
                                              .vertexProgram = "Lightning",
                                              .pixelProgram = "Effect",
                                              .vertexRegisters = 30,
                                              .pixelRegisters = SkPixelRegister::kFirstOwn})
{}

void CSkShader_SMUNI_FX_Lightning::BeginPass(std::int32_t pass)
{
    m_parameters.twoSided = true;
    CSkShader_SMUNI_Textured_Base::BeginPass(pass);
    StoreNumbers();
    StoreFog();
    StoreDiffuse();
    StoreSelfIllumination();
    ApplyFogColor();
    if (pass != 0)
        return;
    SelectPrograms();
    m_states.Set(RenderState::DepthWrite, false);
    m_states.SetSampling({0}, Filter::Anisotropic, Address::Wrap);
    m_states.Set(RenderState::FogEnable, false);
}

CSkShader_SMUNI_Widget_Label::CSkShader_SMUNI_Widget_Label(SkProgramLibrary& library)
    : CSkShader_SMUNI_Textured_Base(library, {.elements = SkVertexFormat::kPrelit,
                                              .vertexProgram = "Label",
                                              .pixelProgram = "LabelText",
                                              .vertexRegisters = kLabelScaleRegister + 1,
                                              .pixelRegisters = 1}),
      m_pictureProgram(library.GetPixelProgram("Modulate"))
{}

void CSkShader_SMUNI_Widget_Label::BeginPass(std::int32_t pass)
{
    CSkShader_SMUNI_Textured_Base::BeginPass(pass);
    if (pass != 0)
        return;
    SelectPrograms(m_vertexProgram, m_isPicture ? m_pictureProgram : m_pixelProgram);
    m_states.SetSampling({0}, Filter::Linear, Address::Clamp);
}

void CSkShader_SMUNI_Widget_Label::SetParameters(const CSkParameterCache& cache)
{
    CSkShader_SMUNI_Textured_Base::SetParameters(cache);
    if (const auto* view = cache.GetPointer<CSkMatrix4x4>(skPARAMTYPE_VIEW_TRANSFORM)) {
        const CSkMatrix4x4 billboard = SkMath_BuildBasisRotation({0.0f, 1.0f, 0.0f}, *view, {0.0f, 0.0f, -1.0f});
        SkRegisters_StoreMatrix(m_vertexRegisters, kBillboardRegister, billboard, kSkProjectiveColumns);
    }
    if (float scale = 0.0f; cache.Read(skPARAMTYPE_FX_PARAM0, scale))
        m_vertexRegisters[kLabelScaleRegister] = {scale, scale, scale, 1.0f};
    cache.Read(skPARAMTYPE_FX_PARAM1, m_isPicture);
}

CSkShader_SMUNI_Editor_Translucent::CSkShader_SMUNI_Editor_Translucent(SkProgramLibrary& library)
    : CSkShader_SMUNI_Base(library, {.elements = SkVertexFormat::kColored,
                                     .vertexProgram = "Translucent",
                                     .pixelProgram = "VertexColor",
                                     .vertexRegisters = SkVertexRegister::kFirstOwn,
                                     .pixelRegisters = 1})
{}

void CSkShader_SMUNI_Editor_Translucent::BeginPass(std::int32_t pass)
{
    CSkShader_SMUNI_Base::BeginPass(pass);
    StoreNumbers();
    StoreDiffuse();
    if (pass != 0)
        return;
    SelectPrograms();

    // The program does not multiply by alpha, so the factors have to.
    switch (m_parameters.blendMode) {
    case skBLENDMODE_DEFAULT: m_states.SetBlending(Blend::SourceAlpha, Blend::InverseSourceAlpha); break;
    case skBLENDMODE_ADD: m_states.SetBlending(Blend::SourceAlpha, Blend::One); break;
    case skBLENDMODE_SUBTRACT: m_states.SetBlendFactors(Blend::Zero, Blend::InverseSourceAlpha); break;
    default: break;
    }
    m_states.Set(RenderState::DepthWrite, true);
}

CSkShader_SMUNI_Editor_GraphVis::CSkShader_SMUNI_Editor_GraphVis(SkProgramLibrary& library)
    : CSkShader_SMUNI_Textured_Base(library, {.elements = SkVertexFormat::kPrelit,
                                              .vertexProgram = "Graph",
                                              .pixelProgram = "Modulate",
                                              .vertexRegisters = kBoxes.End(0)})
{}

void CSkShader_SMUNI_Editor_GraphVis::BeginPass(std::int32_t pass)
{
    CSkShader_SMUNI_Textured_Base::BeginPass(pass);
    StoreDiffuse();
    if (pass == 0)
        SelectPrograms();
}

void CSkShader_SMUNI_Editor_GraphVis::SetParameters(const CSkParameterCache& cache)
{
    CSkShader_SMUNI_Textured_Base::SetParameters(cache);
    SkRegisters_TakeInstances(m_vertexRegisters, cache, kBoxes, m_boxCount);
    m_vertexRegisterCount = kBoxes.End(m_boxCount);
}
