#include "engine/shaders/ParticleShaders.h"

#include "engine/shaders/ParameterCache.h"
#include "engine/shaders/VertexFormats.h"

using namespace platform::gfx;

namespace {

constexpr int kBillboardRegister = 27;
constexpr SkInstanceLayout kSprites{.first = 31, .headerRegisters = 6, .registersEach = 3};
constexpr SkInstanceLayout kGrowingSprites{.first = 31, .headerRegisters = 6, .registersEach = 2};
constexpr SkInstanceLayout kDoodads{.first = 27, .headerRegisters = 6, .registersEach = 3};

constexpr CSkVector3 kRight{1.0f, 0.0f, 0.0f};
constexpr CSkVector3 kUp{0.0f, 1.0f, 0.0f};
constexpr CSkVector3 kForward{0.0f, 0.0f, 1.0f};

/// Numbered from 1.
constexpr CSkVector3 kAxes[] = {kRight, kUp, kForward, -kRight, -kUp, -kForward};

constexpr std::uint32_t kFaintestSolidAlpha = 50;
constexpr std::uint32_t kDensestSoftAlpha = 150;

} // namespace

CSkShader_SMUNI_Particle_SpriteEx::CSkShader_SMUNI_Particle_SpriteEx(SkProgramLibrary& library)
    : CSkShader_SMUNI_Textured_Base(library, {.elements = SkVertexFormat::kColored,
                                              .vertexProgram = "Sprite",
                                              .pixelProgram = "Effect",
                                              .vertexRegisters = kSprites.first,
                                              .pixelRegisters = SkPixelRegister::kFirstOwn})
{}

void CSkShader_SMUNI_Particle_SpriteEx::BeginPass(std::int32_t pass)
{
    m_parameters.twoSided = true;
    m_parameters.translucent = true;
    m_parameters.alphaTestMode = skALPHATEST_OFF;
    m_parameters.forceOpaque = false;
    CSkShader_SMUNI_Textured_Base::BeginPass(pass);
    StoreNumbers();
    StoreFog();
    StoreDiffuse();
    ApplyFogColor();
    if (pass != 0)
        return;
    SkRegisters_StoreMatrix(m_vertexRegisters, kBillboardRegister, BuildBillboard(), kSkProjectiveColumns);
    SelectPrograms();
    m_states.SetSampling({0}, Filter::Anisotropic, Address::Wrap);
    m_states.Set(RenderState::FogEnable, false);
}

void CSkShader_SMUNI_Particle_SpriteEx::EndPass(std::int32_t)
{
    m_states.Set(RenderState::CullMode, CullMode::CounterClockwise);
}

void CSkShader_SMUNI_Particle_SpriteEx::SetParameters(const CSkParameterCache& cache)
{
    CSkShader_SMUNI_Textured_Base::SetParameters(cache);
    if (const auto* view = cache.GetPointer<CSkMatrix4x4>(skPARAMTYPE_VIEW_TRANSFORM))
        m_view = *view;
    cache.Read(skPARAMTYPE_BILLBOARD_TYPE, m_billboard);
    cache.Read(skPARAMTYPE_FX_PARAM9, m_axisNumber);
    if (SkRegisters_TakeInstances(m_vertexRegisters, cache, kSprites, m_spriteCount))
        m_vertexRegisterCount = kSprites.End(m_spriteCount);
}

CSkMatrix4x4 CSkShader_SMUNI_Particle_SpriteEx::BuildBillboard() const
{
    if (m_view && m_billboard == skSPRITEBILLBOARD_FULL)
        return SkMath_BuildBasisRotation(kUp, *m_view, kForward);
    if (m_view && m_billboard == skSPRITEBILLBOARD_UPRIGHT)
        return SkMath_RotationTowardAboutAxis(*m_view, kUp, kForward);
    if (m_view && m_billboard == skSPRITEBILLBOARD_AXIS && m_axisNumber >= 1 && m_axisNumber <= std::ssize(kAxes))
        return SkMath_RotationTowardAboutAxis(*m_view, kAxes[m_axisNumber - 1], kRight);
    return CSkMatrix4x4::Identity();
}

CSkShader_SMUNI_Particle_Sprite::CSkShader_SMUNI_Particle_Sprite(SkProgramLibrary& library)
    : CSkShader_SMUNI_Textured_Base(library, {.elements = SkVertexFormat::kColored,
                                              .vertexProgram = "ParticleSprite",
                                              .pixelProgram = "Effect",
                                              .vertexRegisters = kGrowingSprites.first,
                                              .pixelRegisters = SkPixelRegister::kFirstOwn})
{}

void CSkShader_SMUNI_Particle_Sprite::BeginPass(std::int32_t pass)
{
    m_parameters.twoSided = true;
    m_parameters.translucent = true;
    m_parameters.alphaTestMode = skALPHATEST_OFF;
    m_parameters.forceOpaque = false;
    CSkShader_SMUNI_Textured_Base::BeginPass(pass);
    StoreNumbers();
    StoreFog();
    StoreDiffuse();
    ApplyFogColor();
    if (pass != 0)
        return;
    const CSkMatrix4x4 facing = m_view ? SkMath_BuildBasisRotation(kUp, *m_view, kForward) : CSkMatrix4x4::Identity();
    SkRegisters_StoreMatrix(m_vertexRegisters, kBillboardRegister, facing, kSkProjectiveColumns);
    SelectPrograms();
    m_states.SetSampling({0}, Filter::Anisotropic, Address::Wrap);
    m_states.Set(RenderState::FogEnable, false);
}

void CSkShader_SMUNI_Particle_Sprite::EndPass(std::int32_t)
{
    m_states.Set(RenderState::CullMode, CullMode::CounterClockwise);
}

void CSkShader_SMUNI_Particle_Sprite::SetParameters(const CSkParameterCache& cache)
{
    CSkShader_SMUNI_Textured_Base::SetParameters(cache);
    if (const auto* view = cache.GetPointer<CSkMatrix4x4>(skPARAMTYPE_VIEW_TRANSFORM))
        m_view = *view;
    if (SkRegisters_TakeInstances(m_vertexRegisters, cache, kGrowingSprites, m_spriteCount))
        m_vertexRegisterCount = kGrowingSprites.End(m_spriteCount);
}

CSkShader_SM20EZ_Particle_Doodad::CSkShader_SM20EZ_Particle_Doodad(SkProgramLibrary& library)
    : CSkShader_SM20EZ_Base(library, {.elements = SkVertexFormat::kFull,
                                      .vertexProgram = "Doodad",
                                      .pixelProgram = "Doodad",
                                      .vertexRegisters = kDoodads.End(0),
                                      .pixelRegisters = SkPixelRegister::kFirstOwn,
                                      .channels = kSkDiffuseChannelOnly})
{}

void CSkShader_SM20EZ_Particle_Doodad::BeginPass(std::int32_t pass)
{
    CSkShader_SM20EZ_Base::BeginPass(pass);
    SelectPrograms();
    m_states.Set(RenderState::FillMode, FillMode::Solid);
    if (pass == 0) {
        m_states.Set(RenderState::FogEnable, false);
        m_states.SetBlending(Blend::One, Blend::InverseSourceAlpha);
        m_states.SetAlphaTest(Compare::Greater, kFaintestSolidAlpha);
    } else {
        m_states.SetBlending(Blend::SourceAlpha, Blend::InverseSourceAlpha);
        m_states.SetAlphaTest(Compare::LessEqual, kDensestSoftAlpha);
    }
    m_states.Set(RenderState::DepthWrite, pass == 0);
    m_states.SetSampling({0}, Filter::Anisotropic, Address::Wrap);
}

void CSkShader_SM20EZ_Particle_Doodad::SetParameters(const CSkParameterCache& cache)
{
    CSkShader_SM20EZ_Base::SetParameters(cache);
    SkRegisters_TakeInstances(m_vertexRegisters, cache, kDoodads, m_doodadCount);
    m_vertexRegisterCount = kDoodads.End(m_doodadCount);
}
