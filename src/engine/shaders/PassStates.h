#pragma once

#include "engine/shaders/Registers.h"
#include "platform/gfx/States.h"

#include <initializer_list>
#include <span>

class CSkEngineD3D;
class ISkVertexDeclaration;

namespace platform::gfx {
class PixelProgram;
class VertexProgram;
} // namespace platform::gfx

/// Sets the engine's states in the groups in which shaders think of them. Main thread only.
class SkPassStates {
public:
    using Address = platform::gfx::Address;
    using Blend = platform::gfx::Blend;
    using Compare = platform::gfx::Compare;
    using Filter = platform::gfx::Filter;
    using StageArg = platform::gfx::StageArg;
    using StageOp = platform::gfx::StageOp;
    using StateValue = platform::gfx::StateValue;

    explicit SkPassStates(CSkEngineD3D& engine) : m_engine(engine) {}

    /// Without a pixel program the texture stages colour the pixels.
    void Select(ISkVertexDeclaration* declaration, platform::gfx::VertexProgram* vertexProgram,
                platform::gfx::PixelProgram* pixelProgram);
    void Upload(std::span<const SkRegister> vertexRegisters, std::span<const SkRegister> pixelRegisters);

    void Set(platform::gfx::RenderState state, StateValue value);

    /// Switches blending on.
    void SetBlending(Blend source, Blend destination, platform::gfx::BlendOp operation = platform::gfx::BlendOp::Add);
    void SetBlendFactors(Blend source, Blend destination);

    /// Switches the alpha test on.
    void SetAlphaTest(Compare function, std::uint32_t reference);

    /// Draws over everything and leaves the depth buffer as it is.
    void IgnoreDepth();

    /// Both switch the stencil on, and take the low byte of `reference`.
    void DrawWhereStencilIs(std::uint32_t reference);
    void WriteStencil(std::uint32_t reference);

    /// `filter` is for minifying, magnifying and mip levels alike; `address` for u and v.
    void SetSampling(std::initializer_list<std::uint32_t> samplers, Filter filter, Address address);
    void SetSampler(std::uint32_t sampler, platform::gfx::SamplerState state, StateValue value);
    void SetAnisotropicFiltering(std::uint32_t sampler);

    void SetStageColor(std::uint32_t stage, StageOp operation, StageArg first, StageArg second);
    void SetStageAlpha(std::uint32_t stage, StageOp operation, StageArg first, StageArg second);
    void DisableStage(std::uint32_t stage);

    /// One texture stage that passes the vertex colour on, or multiplies the first texture by it.
    void ShadeWithVertexColor();
    void ShadeWithTexture();

private:
    void SetStencil(Compare function, platform::gfx::StencilOp onPass, std::uint32_t reference);

    CSkEngineD3D& m_engine;
};
