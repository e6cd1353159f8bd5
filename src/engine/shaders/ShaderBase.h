#pragma once

#include "engine/core/ParameterBlock.h"
#include "engine/core/Ref.h"
#include "engine/shaders/PassStates.h"
#include "engine/shaders/ProgramLibrary.h"
#include "engine/shaders/Registers.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderModes.h"
#include "platform/gfx/VertexDeclaration.h"

#include <span>

/// What a 3D shader is made of.
struct SkShaderRecipe {
    const platform::gfx::VertexElement* elements = nullptr;

    /// Names in the program library.
    const char* vertexProgram = "";
    const char* pixelProgram = "";

    /// How many are uploaded, from the first.
    int vertexRegisters = 0;
    int pixelRegisters = 0;

    /// One for each sampler. The array must outlive the shader.
    std::span<const std::int32_t> channels = {};
};

inline constexpr std::int32_t kSkDiffuseChannelOnly[] = {SkTextureChannel::kDiffuse};

/// The base of every 3D shader: the parameters that all of them know, and the states that follow from those.
/// Main thread only.
class CSkShader_SMUNI_Base : public ISkShader {
public:
    static constexpr std::int32_t kOrdinaryPriority = 1000;
    static constexpr std::int32_t kEffectPriority = 1500; ///< After the surfaces that effects lie on.

    ISkVertexDeclaration* GetVertexDeclaration() const override { return m_declaration.Get(); }
    std::int32_t GetShaderLayer() const override { return SkShaderLayer::kOrdinary; }
    std::int32_t GetShaderPriority() const override { return kOrdinaryPriority; }
    std::int32_t GetShaderFlags() const override { return 0; }
    std::int32_t GetNumPasses() const override { return 1; }

    /// Sets the states that follow from the parameters. A concrete shader goes on from there with SelectPrograms.
    void BeginPass(std::int32_t pass) override;
    void EndPass(std::int32_t) override {}

    std::int32_t GetNumSamplers(std::int32_t) const override { return std::int32_t(m_channels.size()); }
    std::int32_t GetSamplerChannel(std::int32_t pass, std::int32_t sampler) const override;
    void SetDefaultParameters() override;
    void SetParameters(const CSkParameterCache& cache) override;

protected:
    /// Registers that the caller fills as it likes.
    struct ExtraConstants {
        std::int32_t start = 0;
        std::int32_t count = 0;
        const float* values = nullptr;
    };

    /// With their defaults.
    struct Parameters {
        SkAlphaMode blendMode = skBLENDMODE_DEFAULT;
        SkDepthTestMode depthTestMode = skDEPTHTEST_DEFAULT;
        SkDepthWriteMode depthWriteMode = skDEPTHWRITE_AUTOMATIC;
        SkAlphaTestMode alphaTestMode = skALPHATEST_OFF;
        std::uint32_t alphaTestReference = 200;
        std::uint32_t stencilReference = 0;
        bool stencilTest = false;
        bool translucent = false;
        bool forceOpaque = false;
        bool twoSided = false;
        bool cullClockwise = false;
        bool wireframe = false;
        bool colorWrite = true;
        float alpha = 1.0f;
        float alphaModifier = 1.0f;
        CSkColor4 diffuseColor = CSkColor4::White();
        CSkColor4 selfIlluminationColor = CSkColor4::White();
        float selfIllumination = 0.0f;
        CSkColor4 fogColor;
        float fogConstant = 0.0f;
        float fogStart = 0.0f;
        float fogEnd = 0.0f;
        float extrudeScale = 0.0f;
        ExtraConstants vertexConstants;
        ExtraConstants pixelConstants;

        float DerivedAlpha() const { return alphaModifier * alpha; }
    };

    /// The states that the base's BeginPass leaves to the concrete shader. SetDefaultParameters clears these.
    struct Skipped {
        bool fog = false;
        bool alphaTest = false;
        bool blending = false; ///< And with it the depth write.
        bool depthFunction = false;
        bool depthWrite = false;
    };

    CSkShader_SMUNI_Base(SkProgramLibrary& library, const SkShaderRecipe& recipe);
    ~CSkShader_SMUNI_Base() override;

    /// Selects the declaration and the programs, and uploads the registers.
    void SelectPrograms();
    void SelectPrograms(const SkVertexProgram& vertexProgram, const SkPixelProgram& pixelProgram);

    /// Stores the parameter's matrix, if the cache has one.
    void TakeMatrix(const CSkParameterCache& cache, SkParameterType type, int firstRegister, int columns);

    /// These fill the shared registers from the parameters.
    void StoreNumbers();
    void StoreFog();
    void StoreDiffuse();
    void StoreSelfIllumination();

    /// Sets the colour of the device's own fog.
    void ApplyFogColor();

    SkPassStates m_states;
    SkVertexProgram m_vertexProgram;
    SkPixelProgram m_pixelProgram;
    int m_vertexRegisterCount;
    int m_pixelRegisterCount;
    std::array<SkRegister, SkVertexRegister::kCount> m_vertexRegisters{};
    std::array<SkRegister, SkPixelRegister::kCount> m_pixelRegisters{};
    Skipped m_skipped;
    Parameters m_parameters;

private:
    void ApplyBlendingAndDepth();
    void ApplyDepthFunction();
    void ApplyDepthWrite(bool automaticValue);
    void ApplyAlphaTest();
    void ApplyRasterStates();

    SkRef<ISkVertexDeclaration> m_declaration;
    std::span<const std::int32_t> m_channels;
};

/// The base of the lit shaders: adds ambient light, spherical harmonics and the sun's highlight.
class CSkShader_SM20EZ_Base : public CSkShader_SMUNI_Base {
public:
    void BeginPass(std::int32_t pass) override;
    void SetParameters(const CSkParameterCache& cache) override;

protected:
    using CSkShader_SMUNI_Base::CSkShader_SMUNI_Base;

private:
    /// A null address gives zeros.
    void TakeLight(const CSkParameterCache& cache, SkParameterType type, int firstRegister, int count);
};
