#pragma once

#include "platform/gfx/gl/GlProgram.h"
#include "platform/gfx/gl/GlSwapChain.h"
#include "platform/gfx/gl/GlVertexDeclaration.h"
#include "platform/gfx/gl/Samplers.h"

namespace platform::gfx {

/// The device on OpenGL. GlDevice.cpp creates and records; GlDeviceDraw.cpp turns the record into driver calls.
class GlDevice final : public Device {
public:
    explicit GlDevice(std::shared_ptr<Context> context);
    ~GlDevice() override;

    const AdapterInfo& Adapter() const override { return m_context->Adapter(); }
    const DeviceCounters& Counters() const override { return m_context->Counters(); }

    bool Reset(const SwapChainDesc& desc) override;
    std::shared_ptr<SwapChain> PrimarySwapChain() const override { return m_primarySwapChain; }
    std::shared_ptr<Surface> DefaultDepthStencil() const override { return m_defaultDepthStencil; }
    bool IsLost() const override { return m_context->IsLost(); }
    void ProvokeLoss(std::uint32_t refusedResets) override;

    std::shared_ptr<SwapChain> CreateSwapChain(const SwapChainDesc& desc) override;
    std::shared_ptr<Texture> CreateTexture(const TextureDesc& desc) override;
    std::shared_ptr<Surface> CreateDepthStencil(std::uint32_t width, std::uint32_t height, Format format) override;
    std::shared_ptr<Buffer> CreateBuffer(BufferKind kind, std::uint32_t size, bool dynamic) override;
    std::shared_ptr<VertexDeclaration> CreateVertexDeclaration(const VertexElement* elements) override;
    std::shared_ptr<VertexProgram> CreateVertexProgram(std::string_view source, std::string& errors) override;
    std::shared_ptr<PixelProgram> CreatePixelProgram(std::string_view source, std::string& errors) override;
    std::shared_ptr<Query> CreateQuery(QueryKind kind) override;

    bool SetRenderTarget(std::uint32_t index, Surface* surface) override;
    Surface* RenderTarget() const override { return m_state.target.get(); }
    bool SetDepthStencil(Surface* surface) override;
    bool SetViewport(const Viewport& viewport) override;
    const Viewport& CurrentViewport() const override { return m_state.viewport; }
    void SetScissorRect(const Rect& rect) override;
    bool SetClipPlane(std::uint32_t index, const std::array<float, 4>& plane) override;

    void SetRenderState(RenderState state, StateValue value) override;
    void SetStageState(std::uint32_t stage, StageState state, StateValue value) override;
    void SetSamplerState(std::uint32_t sampler, SamplerState state, StateValue value) override;
    StateValue GetRenderState(RenderState state) const override;
    StateValue GetStageState(std::uint32_t stage, StageState state) const override;
    StateValue GetSamplerState(std::uint32_t sampler, SamplerState state) const override;
    void LimitAnisotropy(std::uint32_t limit) override { m_samplers.LimitAnisotropy(limit); }

    bool SetTexture(std::uint32_t sampler, Texture* texture) override;
    void SetVertexDeclaration(VertexDeclaration* declaration) override;
    bool SetStream(std::uint32_t stream, Buffer* buffer, std::uint32_t stride) override;
    bool SetIndices(Buffer* buffer) override;
    void SetVertexProgram(VertexProgram* program) override;
    void SetPixelProgram(PixelProgram* program) override;
    bool SetVertexConstants(std::uint32_t first, const float* values, std::uint32_t count) override;
    bool SetPixelConstants(std::uint32_t first, const float* values, std::uint32_t count) override;

    bool BeginScene() override;
    bool EndScene() override;
    bool Clear(std::uint32_t flags, Color color, float depth, std::uint32_t stencil) override;
    bool Draw(Primitive primitive, std::uint32_t firstVertex, std::uint32_t primitiveCount) override;
    bool DrawIndexed(Primitive primitive, std::uint32_t firstIndex, std::uint32_t primitiveCount) override;

    bool Stretch(Surface& source, Surface& destination, Filter filter) override;
    bool CopyFiltered(Surface& source, Surface& destination) override;
    bool UpdateTexture(Texture& source, Texture& destination) override;

private:
    /// What a reset puts back to its defaults, but for the constants.
    struct State {
        RenderStates render;
        std::array<StageStates, kTextureStages> stages = StageFormula::DefaultStates();
        std::array<SamplerStates, kSamplers> samplers;
        std::array<Register, kClipPlanes> clipPlanes{};
        Viewport viewport;
        Rect scissor;

        std::shared_ptr<GlSurface> target;
        Size targetSize;
        std::shared_ptr<GlSurface> depthStencil;
        std::array<std::shared_ptr<GlTexture>, kSamplers> textures;
        std::shared_ptr<GlVertexDeclaration> declaration;
        StreamSources streams;
        std::shared_ptr<GlBuffer> indices;
        std::shared_ptr<GlVertexProgram> vertexProgram;
        std::shared_ptr<GlPixelProgram> pixelProgram;
        bool inScene = false;
    };

    void CountRequest() { ++m_context->Counters().stateRequests; }

    /// Makes `slot` hold a resource, or nothing. One that is left over from an earlier device counts as nothing.
    template <typename Implementation, typename Interface>
    bool Hold(std::shared_ptr<Implementation>& slot, Interface* resource);

    /// Null unless it is a surface of this device with that usage.
    GlSurface* SurfaceFor(Usage usage, Surface* surface) const;
    std::shared_ptr<GlSurface> CreateSurface(std::uint32_t width, std::uint32_t height, Format format, Usage usage);

    bool PrepareDraw(std::uint64_t vertexCount, const GlBuffer* indices);
    void HandOver(std::uint64_t primitives);
    void BindTarget();
    GlSurface* FittingDepthStencil();
    Rect ScissorArea() const;
    void LimitTo(const Rect& area);
    std::uint32_t GatherClipPlanes();
    Variant CurrentVariant();
    void UploadUniforms(LinkedProgram& program);
    void BindTextures(const LinkedProgram& program);

    const std::shared_ptr<Context> m_context;
    SamplerCache m_samplers;
    std::shared_ptr<GlSwapChain> m_primarySwapChain;
    std::shared_ptr<GlSurface> m_defaultDepthStencil;
    std::shared_ptr<GlSurface> m_spareDepthStencil;

    State m_state;
    RegisterFile m_vertexConstants{kVertexRegisters};
    RegisterFile m_pixelConstants{kPixelRegisters};
    RegisterFile m_enabledClipPlanes{kClipPlanes}; ///< without gaps, so that only their number makes a variant
    std::uint64_t m_primitivesKept = 0;            ///< Drawn since the driver was last told to start on them.
};

} // namespace platform::gfx
