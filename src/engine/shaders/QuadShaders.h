#pragma once

// The 2D effects, which draw the quads of the interface and of the full-screen effects.

#include "engine/core/Ref.h"
#include "engine/shaders/PassStates.h"
#include "engine/shaders/ProgramLibrary.h"
#include "engine/shaders/Shader.h"

#include <optional>

/// What sets one 2D effect apart from the others.
struct Sk2DEffect {
    struct Blending {
        platform::gfx::Blend source;
        platform::gfx::Blend destination;
    };

    struct Sampling {
        platform::gfx::Filter filter;
        platform::gfx::Address address;
    };

    enum class Mask {
        Off,
        WriteStencil, ///< Marks the pixels that are not wholly transparent with the stencil reference.
        TestStencil,  ///< Draws only on the pixels so marked.
        WriteDepth,   ///< Draws nothing, but closes the wholly transparent pixels to whatever tests depth.
    };

    static constexpr Blending kByAlpha{platform::gfx::Blend::SourceAlpha, platform::gfx::Blend::InverseSourceAlpha};
    static constexpr Blending kAdd{platform::gfx::Blend::SourceAlpha, platform::gfx::Blend::One};
    static constexpr Blending kDarken{platform::gfx::Blend::Zero, platform::gfx::Blend::InverseSourceColor};
    static constexpr Blending kReplace{platform::gfx::Blend::One, platform::gfx::Blend::Zero};
    static constexpr Sampling kPointWrap{platform::gfx::Filter::Point, platform::gfx::Address::Wrap};
    static constexpr Sampling kPointClamp{platform::gfx::Filter::Point, platform::gfx::Address::Clamp};
    static constexpr Sampling kLinearWrap{platform::gfx::Filter::Linear, platform::gfx::Address::Wrap};
    static constexpr Sampling kLinearClamp{platform::gfx::Filter::Linear, platform::gfx::Address::Clamp};

    const char* name = "";
    const char* pixelProgram = "";                   ///< Without one, the quad's colour times the texture.
    std::optional<Blending> blending = kByAlpha;     ///< Nothing switches blending off.
    std::optional<Sampling> sampling = std::nullopt; ///< Nothing for an effect without texture.
    Mask mask = Mask::Off;
};

/// Draws up to 84 quads at once. A vertex holds only a corner (red for x, green for y) and a quad number (alpha).
/// skPARAMTYPE_INSTANCE_DATA holds twelve floats for each quad: (x, u, y, v) of the corner that 255 selects, the same
/// of the opposite corner, and the colour, with x and y in clip space. The first four effect parameters turn each quad
/// about its centre: the angle, the target's aspect ratio, and the angle's sine and cosine. Main thread only.
class CSkShader_SMUNI_sk2DFX_Base : public ISkShader {
public:
    ISkVertexDeclaration* GetVertexDeclaration() const override { return m_declaration.Get(); }
    const char* GetShaderName() const override { return m_effect.name; }
    std::int32_t GetShaderLayer() const override { return SkShaderLayer::kOrdinary; }
    std::int32_t GetShaderPriority() const override { return 1000; }
    std::int32_t GetShaderFlags() const override { return 0; }
    std::int32_t GetNumPasses() const override { return 1; }
    void BeginPass(std::int32_t pass) override;
    void EndPass(std::int32_t pass) override;
    std::int32_t GetNumSamplers(std::int32_t) const override { return 1; }
    std::int32_t GetSamplerChannel(std::int32_t pass, std::int32_t sampler) const override;
    void SetDefaultParameters() override {}
    void SetParameters(const CSkParameterCache& cache) override;

protected:
    CSkShader_SMUNI_sk2DFX_Base(SkProgramLibrary& library, const Sk2DEffect& effect);
    ~CSkShader_SMUNI_sk2DFX_Base() override;

    /// Selects the programs, uploads the registers and sets the states of the effect.
    void ApplyEffect(const SkVertexProgram& vertexProgram);

    SkPassStates m_states;
    std::array<SkRegister, 2> m_pixelRegisters{};
    int m_pixelRegisterCount = 0;

private:
    void ApplyMask();

    const Sk2DEffect m_effect;
    SkRef<ISkVertexDeclaration> m_declaration;
    SkVertexProgram m_vertexProgram;
    SkPixelProgram m_pixelProgram;
    std::array<SkRegister, SkVertexRegister::kCount> m_vertexRegisters{};
    std::int32_t m_quadCount = 0;
    std::uint32_t m_stencilReference = 0;
};

/// The quad's colour alone.
class CSkShader_SMUNI_sk2DFXTYPE_FLAT final : public CSkShader_SMUNI_sk2DFX_Base {
public:
    explicit CSkShader_SMUNI_sk2DFXTYPE_FLAT(SkProgramLibrary& library)
        : CSkShader_SMUNI_sk2DFX_Base(library, {.name = "sk2DFXTYPE_FLAT"})
    {}
};

/// The quad's colour, within a mask.
class CSkShader_SMUNI_sk2DFXTYPE_FLAT_MASKED final : public CSkShader_SMUNI_sk2DFX_Base {
public:
    explicit CSkShader_SMUNI_sk2DFXTYPE_FLAT_MASKED(SkProgramLibrary& library)
        : CSkShader_SMUNI_sk2DFX_Base(library,
                                      {.name = "sk2DFXTYPE_FLAT_MASKED", .mask = Sk2DEffect::Mask::TestStencil})
    {}
};

/// A texture, texel for pixel.
class CSkShader_SMUNI_sk2DFXTYPE_BLIT final : public CSkShader_SMUNI_sk2DFX_Base {
public:
    explicit CSkShader_SMUNI_sk2DFXTYPE_BLIT(SkProgramLibrary& library)
        : CSkShader_SMUNI_sk2DFX_Base(library, {.name = "sk2DFXTYPE_BLIT", .sampling = Sk2DEffect::kPointWrap})
    {}
};

/// A texture added to what is there.
class CSkShader_SMUNI_sk2DFXTYPE_BLIT_ADD final : public CSkShader_SMUNI_sk2DFX_Base {
public:
    explicit CSkShader_SMUNI_sk2DFXTYPE_BLIT_ADD(SkProgramLibrary& library)
        : CSkShader_SMUNI_sk2DFX_Base(
              library,
              {.name = "sk2DFXTYPE_BLIT_ADD", .blending = Sk2DEffect::kAdd, .sampling = Sk2DEffect::kLinearWrap})
    {}
};

/// A texture, smoothly stretched.
class CSkShader_SMUNI_sk2DFXTYPE_BLIT_FILTER final : public CSkShader_SMUNI_sk2DFX_Base {
public:
    explicit CSkShader_SMUNI_sk2DFXTYPE_BLIT_FILTER(SkProgramLibrary& library)
        : CSkShader_SMUNI_sk2DFX_Base(library, {.name = "sk2DFXTYPE_BLIT_FILTER", .sampling = Sk2DEffect::kLinearClamp})
    {}
};

/// Glyphs, whose coverage is in the red channel.
class CSkShader_SMUNI_sk2DFXTYPE_TEXTBLIT_FILTER final : public CSkShader_SMUNI_sk2DFX_Base {
public:
    explicit CSkShader_SMUNI_sk2DFXTYPE_TEXTBLIT_FILTER(SkProgramLibrary& library)
        : CSkShader_SMUNI_sk2DFX_Base(
              library,
              {.name = "sk2DFXTYPE_TEXTBLIT_FILTER", .pixelProgram = "Text", .sampling = Sk2DEffect::kLinearClamp})
    {}
};

/// A texture whose shape becomes a mask.
class CSkShader_SMUNI_sk2DFXTYPE_BLIT_MASK final : public CSkShader_SMUNI_sk2DFX_Base {
public:
    explicit CSkShader_SMUNI_sk2DFXTYPE_BLIT_MASK(SkProgramLibrary& library)
        : CSkShader_SMUNI_sk2DFX_Base(library, {.name = "sk2DFXTYPE_BLIT_MASK",
                                                .sampling = Sk2DEffect::kLinearClamp,
                                                .mask = Sk2DEffect::Mask::WriteStencil})
    {}
};

/// A texture within a mask.
class CSkShader_SMUNI_sk2DFXTYPE_BLIT_MASKED final : public CSkShader_SMUNI_sk2DFX_Base {
public:
    explicit CSkShader_SMUNI_sk2DFXTYPE_BLIT_MASKED(SkProgramLibrary& library)
        : CSkShader_SMUNI_sk2DFX_Base(library, {.name = "sk2DFXTYPE_BLIT_MASKED",
                                                .sampling = Sk2DEffect::kLinearClamp,
                                                .mask = Sk2DEffect::Mask::TestStencil})
    {}
};

/// A texture in shades of grey.
class CSkShader_SMUNI_sk2DFXTYPE_BLIT_LUMINANCE final : public CSkShader_SMUNI_sk2DFX_Base {
public:
    explicit CSkShader_SMUNI_sk2DFXTYPE_BLIT_LUMINANCE(SkProgramLibrary& library)
        : CSkShader_SMUNI_sk2DFX_Base(
              library,
              {.name = "sk2DFXTYPE_BLIT_LUMINANCE", .pixelProgram = "Luminance", .sampling = Sk2DEffect::kPointWrap})
    {}
};

/// A texture whose shape becomes a mask in the depth buffer.
class CSkShader_SMUNI_sk2DFXTYPE_BLIT_MASK_Z final : public CSkShader_SMUNI_sk2DFX_Base {
public:
    explicit CSkShader_SMUNI_sk2DFXTYPE_BLIT_MASK_Z(SkProgramLibrary& library)
        : CSkShader_SMUNI_sk2DFX_Base(library, {.name = "sk2DFXTYPE_BLIT_MASK_Z",
                                                .sampling = Sk2DEffect::kLinearClamp,
                                                .mask = Sk2DEffect::Mask::WriteDepth})
    {}
};

/// Takes the quad's colour away from what is there, in proportion.
class CSkShader_SMUNI_sk2DFXTYPE_DARKEN final : public CSkShader_SMUNI_sk2DFX_Base {
public:
    explicit CSkShader_SMUNI_sk2DFXTYPE_DARKEN(SkProgramLibrary& library)
        : CSkShader_SMUNI_sk2DFX_Base(library, {.name = "sk2DFXTYPE_DARKEN", .blending = Sk2DEffect::kDarken})
    {}
};

/// Keeps the highlights of a texture.
class CSkShader_SMUNI_sk2DFXTYPE_EXPONENTIATE final : public CSkShader_SMUNI_sk2DFX_Base {
public:
    explicit CSkShader_SMUNI_sk2DFXTYPE_EXPONENTIATE(SkProgramLibrary& library)
        : CSkShader_SMUNI_sk2DFX_Base(library, {.name = "sk2DFXTYPE_EXPONENTIATE",
                                                .pixelProgram = "Exponentiate",
                                                .blending = Sk2DEffect::kReplace,
                                                .sampling = Sk2DEffect::kPointWrap})
    {}
};

/// Blurs a texture over seven texels: across while skPARAMTYPE_FX_PARAM8 is 0, otherwise down.
class CSkShader_SMUNI_sk2DFXTYPE_GAUSSIAN final : public CSkShader_SMUNI_sk2DFX_Base {
public:
    explicit CSkShader_SMUNI_sk2DFXTYPE_GAUSSIAN(SkProgramLibrary& library);

    void BeginPass(std::int32_t pass) override;
    void EndPass(std::int32_t) override {}
    void SetParameters(const CSkParameterCache& cache) override;

private:
    SkVertexProgram m_horizontalProgram;
    SkVertexProgram m_verticalProgram;
    bool m_vertical = false;
};

/// Shifts the texels of a texture by the red and green of a second one, times skPARAMTYPE_FX_PARAM4.
class CSkShader_SMUNI_sk2DFXTYPE_DISTORTION final : public CSkShader_SMUNI_sk2DFX_Base {
public:
    explicit CSkShader_SMUNI_sk2DFXTYPE_DISTORTION(SkProgramLibrary& library);

    void BeginPass(std::int32_t pass) override;
    std::int32_t GetNumSamplers(std::int32_t) const override { return 2; }
    std::int32_t GetSamplerChannel(std::int32_t pass, std::int32_t sampler) const override;
    void SetParameters(const CSkParameterCache& cache) override;
};
