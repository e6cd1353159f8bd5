#pragma once

#include "engine/device/Engine.h"
#include "platform/gfx/Device.h"

#include <vector>

class ISkGraphicsDriver;
class SkStateCache;
struct SkAdapterRecord;
struct SkD3DSettings;

/// The engine on the platform's graphics device. Besides ISkEngine it offers the shaders their state operations.
///
/// To start one: Initialize, Enumerate, ChooseInitialSettings, CreateSwapChain. Its windows must outlive it.
class CSkEngineD3D final : public ISkEngine {
public:
    SK_CLASS(CSkEngineD3D, ISkEngine);
    SK_CLASS_GUID(0xbf583062, 0x346c4504, 0x8778dffc, 0x79c8102f);

    CSkEngineD3D();

    /// Opens the graphics driver, or tells the user that it will not do. Without a window the engine draws unseen.
    bool Initialize(platform::Window* focusWindow);
    /// The same with a driver of the caller's choice.
    bool Initialize(std::unique_ptr<ISkGraphicsDriver> driver);
    /// Finds out what the adapters can do.
    bool Enumerate();
    /// False when no adapter will do.
    bool ChooseInitialSettings();

    const std::vector<SkAdapterRecord>& GetAdapters() const;
    const SkD3DSettings& GetSettings() const;

    /// For compiling programs. Null before the first swap chain. State set on it directly escapes the cache.
    gfx::Device* GetDevice() const { return m_device; }

    // These reach the device at once, unless it has been told the same before.

    SkDeviceResult SetRenderTarget(std::uint32_t index, gfx::Surface* surface);
    SkDeviceResult SetDepthStencilSurface(gfx::Surface* surface);
    SkDeviceResult SetViewport(const gfx::Viewport& viewport);
    SkDeviceResult SetVertexDeclaration(gfx::VertexDeclaration* declaration);
    SkDeviceResult SetVertexShader(gfx::VertexProgram* program);
    /// Null leaves the pixels to the texture stages.
    SkDeviceResult SetPixelShader(gfx::PixelProgram* program);
    SkDeviceResult SetTexture(std::uint32_t stage, gfx::Texture* texture);

    // These wait for the next draw or clear.

    SkDeviceResult SetRenderState(gfx::RenderState state, gfx::StateValue value);
    SkDeviceResult SetTextureStageState(std::uint32_t stage, gfx::StageState state, gfx::StateValue value);
    SkDeviceResult SetSamplerState(std::uint32_t sampler, gfx::SamplerState state, gfx::StateValue value);
    /// Anisotropic, by up to 4, for minifying; linear for magnifying and between levels.
    bool SetAnisotropicFiltering(std::uint32_t sampler);
    /// Copies `count` registers of four floats, from register 0 on. Refuses more than the device has.
    SkDeviceResult SetVertexShaderConstants(const void* registers, std::uint32_t count);
    SkDeviceResult SetPixelShaderConstants(const void* registers, std::uint32_t count);
    /// Gives the device what is waiting.
    void FlushPendingStates();

    /// The calls of the two operations above since the engine was made.
    std::uint32_t GetVertexConstantUploads() const;
    std::uint32_t GetPixelConstantUploads() const;

    void ResetStateCache() override;
    void ClearTexture(std::uint32_t stage) override;
    bool BeginScene() override;
    bool EndScene() override;
    bool Clear(std::uint32_t flags, gfx::Color color, float depth, std::uint32_t stencil) override;
    bool ResetViewport() override;
    void RestoreDepthStencil() override;
    void SetScissorRect(const platform::Rect* rectangle) override;
    bool SetClipPlane(std::uint32_t index, const CSkPlane4& plane) override;
    void EnableClipPlane(std::uint32_t index, bool on) override;

    ISkVertexStreamLayout* GetVertexStreamLayout(const SkVertexElement* elements, std::uint32_t stream) override;
    SkRef<ISkVertexDeclaration> CreateVertexDeclaration(const SkVertexElement* elements) override;
    SkRef<ISkVertexBuffer> CreateStaticVertexBuffer(std::uint32_t size) override;
    SkRef<ISkVertexBuffer> CreateDynamicVertexBuffer(std::uint32_t size) override;
    SkRef<ISkIndexBuffer> CreateStaticIndexBuffer(std::uint32_t size) override;
    SkRef<ISkIndexBuffer> CreateDynamicIndexBuffer(std::uint32_t size) override;
    SkRef<ISkViewport> CreateViewport(std::uint32_t x, std::uint32_t y, std::uint32_t width,
                                      std::uint32_t height) override;
    SkRef<ISkTexture> CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                                    SkSurfaceFormat format, SkResourcePool pool) override;
    SkRef<ISkVolumeTexture> CreateVolumeTexture(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                                                std::uint32_t levels, SkSurfaceFormat format,
                                                SkResourcePool pool) override;
    SkRef<ISkTexture> CreateRenderTarget(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                                         SkSurfaceFormat format) override;
    SkRef<ISkTexture> CreateScreenRenderTarget(std::uint32_t levels, SkSurfaceFormat format) override;
    SkRef<ISkTextureView> CreateTextureView() override;
    SkRef<ISkSurface> CreateDepthStencilSurface(std::uint32_t width, std::uint32_t height,
                                                SkSurfaceFormat format) override;

    bool StretchRect(ISkEngineResource* source, ISkTexture* destination, std::uint32_t level) override;
    bool CopyTextureLevel(ISkTexture* source, ISkTexture* destination, std::uint32_t level) override;
    bool UpdateTexture(ISkBaseTexture* source, ISkBaseTexture* destination) override;

    bool SetStreamSource(std::uint32_t stream, ISkVertexBuffer* buffer, std::uint32_t stride) override;
    bool SetIndices(ISkIndexBuffer* buffer) override;
    std::uint32_t DrawIndexed(std::uint32_t vertexCount, std::uint32_t primitiveCount, std::uint32_t firstPrimitive,
                              SkPrimitiveKind kind) override;

    SkRef<ISkSwapChain> CreateSwapChain(std::uint32_t width, std::uint32_t height, platform::Window* window) override;
    bool IsFullScreen() const override;
    bool ResizeSwapChain(ISkSwapChain* swapChain, std::uint32_t width, std::uint32_t height, bool fullScreen,
                         platform::Window* window = nullptr) override;
    bool ReleaseDeviceObjects() override;
    bool ResetDevice() override;

    std::shared_ptr<gfx::Query> CreateQuery(gfx::QueryKind kind) override;
    bool GetRenderTargetSize(std::uint32_t& width, std::uint32_t& height) const override;
    ISkSwapChain* GetDefaultSwapChain() const override;
    std::uint32_t GetAdapterVendorId() const override;
    std::uint32_t GetAdapterDeviceId() const override;

    bool SetCursorImage(std::uint32_t hotSpotX, std::uint32_t hotSpotY, ISkTexture* texture) override;
    bool ShowCursor(bool show) override;
    bool SetCursorPosition(std::int32_t x, std::int32_t y) override;

    std::uint32_t GetStateChangeRequests() const override;
    std::uint32_t GetStateChanges() const override;
    std::int64_t GetBufferFootprint() const override;
    std::int64_t GetTextureFootprint() const override;
    std::uint32_t GetNumDisplayModes() const override;
    std::optional<SkDisplayMode> GetDisplayMode(std::uint32_t index) const override;

private:
    /// The driver, the settings, the pools and the rest: see EngineD3DParts.h.
    struct Parts;

    ~CSkEngineD3D() override;
    void Dispose() override;

    std::unique_ptr<Parts> m_parts;
    std::unique_ptr<SkStateCache> m_states;
    gfx::Device* m_device = nullptr; ///< The driver's.
};
