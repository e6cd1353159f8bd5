#include "engine/shaders/PassStates.h"

#include "engine/device/EngineD3D.h"
#include "engine/device/VertexDeclaration.h"

using namespace platform::gfx;

void SkPassStates::Select(ISkVertexDeclaration* declaration, VertexProgram* vertexProgram, PixelProgram* pixelProgram)
{
    if (declaration)
        declaration->Select();
    m_engine.SetVertexShader(vertexProgram);
    m_engine.SetPixelShader(pixelProgram);
}

void SkPassStates::Upload(std::span<const SkRegister> vertexRegisters, std::span<const SkRegister> pixelRegisters)
{
    if (!vertexRegisters.empty())
        m_engine.SetVertexShaderConstants(vertexRegisters.front().data(), std::uint32_t(vertexRegisters.size()));
    if (!pixelRegisters.empty())
        m_engine.SetPixelShaderConstants(pixelRegisters.front().data(), std::uint32_t(pixelRegisters.size()));
}

void SkPassStates::Set(RenderState state, StateValue value)
{
    m_engine.SetRenderState(state, value);
}

void SkPassStates::SetBlending(Blend source, Blend destination, BlendOp operation)
{
    Set(RenderState::BlendEnable, true);
    Set(RenderState::BlendOp, operation);
    SetBlendFactors(source, destination);
}

void SkPassStates::SetBlendFactors(Blend source, Blend destination)
{
    Set(RenderState::SourceBlend, source);
    Set(RenderState::DestBlend, destination);
}

void SkPassStates::SetAlphaTest(Compare function, std::uint32_t reference)
{
    Set(RenderState::AlphaTestEnable, true);
    Set(RenderState::AlphaFunc, function);
    Set(RenderState::AlphaReference, reference);
}

void SkPassStates::IgnoreDepth()
{
    Set(RenderState::DepthWrite, false);
    Set(RenderState::DepthFunc, Compare::Always);
}

void SkPassStates::DrawWhereStencilIs(std::uint32_t reference)
{
    SetStencil(Compare::Equal, StencilOp::Keep, reference);
}

void SkPassStates::WriteStencil(std::uint32_t reference)
{
    SetStencil(Compare::Always, StencilOp::Replace, reference);
}

void SkPassStates::SetStencil(Compare function, StencilOp onPass, std::uint32_t reference)
{
    constexpr std::uint32_t kAllBits = 0xFFFFFFFF;

    Set(RenderState::StencilEnable, true);
    Set(RenderState::StencilFail, StencilOp::Keep);
    Set(RenderState::StencilDepthFail, StencilOp::Keep);
    Set(RenderState::StencilPass, onPass);
    Set(RenderState::StencilReference, reference & 0xFF);
    Set(RenderState::StencilReadMask, kAllBits);
    Set(RenderState::StencilWriteMask, kAllBits);
    Set(RenderState::StencilFunc, function);
}

void SkPassStates::SetSampling(std::initializer_list<std::uint32_t> samplers, Filter filter, Address address)
{
    for (const std::uint32_t sampler : samplers) {
        if (filter == Filter::Anisotropic) {
            SetAnisotropicFiltering(sampler);
        } else {
            SetSampler(sampler, SamplerState::MinFilter, filter);
            SetSampler(sampler, SamplerState::MagFilter, filter);
            SetSampler(sampler, SamplerState::MipFilter, filter);
        }
        SetSampler(sampler, SamplerState::AddressU, address);
        SetSampler(sampler, SamplerState::AddressV, address);
    }
}

void SkPassStates::SetSampler(std::uint32_t sampler, SamplerState state, StateValue value)
{
    m_engine.SetSamplerState(sampler, state, value);
}

void SkPassStates::SetAnisotropicFiltering(std::uint32_t sampler)
{
    m_engine.SetAnisotropicFiltering(sampler);
}

void SkPassStates::SetStageColor(std::uint32_t stage, StageOp operation, StageArg first, StageArg second)
{
    m_engine.SetTextureStageState(stage, StageState::ColorOp, operation);
    m_engine.SetTextureStageState(stage, StageState::ColorArg1, first);
    m_engine.SetTextureStageState(stage, StageState::ColorArg2, second);
}

void SkPassStates::SetStageAlpha(std::uint32_t stage, StageOp operation, StageArg first, StageArg second)
{
    m_engine.SetTextureStageState(stage, StageState::AlphaOp, operation);
    m_engine.SetTextureStageState(stage, StageState::AlphaArg1, first);
    m_engine.SetTextureStageState(stage, StageState::AlphaArg2, second);
}

void SkPassStates::DisableStage(std::uint32_t stage)
{
    m_engine.SetTextureStageState(stage, StageState::ColorOp, StageOp::Disable);
    m_engine.SetTextureStageState(stage, StageState::AlphaOp, StageOp::Disable);
}

void SkPassStates::ShadeWithVertexColor()
{
    SetStageColor(0, StageOp::SelectArg1, StageArg::Diffuse, StageArg::Diffuse);
    SetStageAlpha(0, StageOp::SelectArg1, StageArg::Diffuse, StageArg::Diffuse);
    DisableStage(1);
}

void SkPassStates::ShadeWithTexture()
{
    SetStageColor(0, StageOp::Modulate, StageArg::Texture, StageArg::Diffuse);
    SetStageAlpha(0, StageOp::Modulate, StageArg::Texture, StageArg::Diffuse);
    DisableStage(1);
}
