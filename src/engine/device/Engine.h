#pragma once

#include "engine/core/Object.h"
#include "engine/device/DeviceTypes.h"
#include "platform/gfx/Query.h"
#include "platform/window/Geometry.h"

#include <memory>
#include <optional>

struct CSkPlane4;
class ISkBaseTexture;
class ISkEngineResource;
class ISkIndexBuffer;
class ISkSurface;
class ISkSwapChain;
class ISkTexture;
class ISkTextureView;
class ISkVertexBuffer;
class ISkVertexDeclaration;
class ISkVertexStreamLayout;
class ISkViewport;
class ISkVolumeTexture;

namespace platform {
class Window;
}

/// The graphics device as the rest of the engine sees it: creates resources, keeps the state, draws, and survives the
/// loss of the device. Main thread only. Before the first swap chain there is no device, and what needs one fails.
class ISkEngine : public ISkObject {
public:
    SK_CLASS(ISkEngine, ISkObject);
    SK_CLASS_GUID(0xfbd395bc, 0xf238441e, 0xbb9e4b65, 0x9ee58b02);

    /// The engine that was made last, for as long as it lives.
    static ISkEngine* GetInstance() { return s_instance; }

    /// After every successful BeginScene.
    CSkEvent<>& GetBeginSceneEvent() { return m_beginSceneEvent; }
    /// At the end of ReleaseDeviceObjects: whatever is in the default pool has to go.
    CSkEvent<>& GetDeviceLostEvent() { return m_deviceLostEvent; }
    /// At the end of a successful ResetDevice.
    CSkEvent<>& GetDeviceResetEvent() { return m_deviceResetEvent; }
    /// As the engine goes: after a last device-lost event, and before the device itself is released.
    CSkEvent<>& GetShutdownEvent() { return m_shutdownEvent; }

    /// Forgets what the device has been told, so that the next set of anything reaches it.
    virtual void ResetStateCache() = 0;
    virtual void ClearTexture(std::uint32_t stage) = 0;

    virtual bool BeginScene() = 0;
    virtual bool EndScene() = 0;
    /// Clears the viewport. The flags are gfx::kClearTarget and its kin.
    virtual bool Clear(std::uint32_t flags, gfx::Color color, float depth, std::uint32_t stencil) = 0;

    /// The viewport becomes the whole render target.
    virtual bool ResetViewport() = 0;
    /// Binds the primary swap chain's depth-stencil surface again.
    virtual void RestoreDepthStencil() = 0;
    /// Null switches scissoring off.
    virtual void SetScissorRect(const platform::Rect* rectangle) = 0;
    /// The plane is in clip space.
    virtual bool SetClipPlane(std::uint32_t index, const CSkPlane4& plane) = 0;
    virtual void EnableClipPlane(std::uint32_t index, bool on) = 0;

    /// Borrowed, and shared by all lists that agree on the stream. Null when no element is in the stream.
    virtual ISkVertexStreamLayout* GetVertexStreamLayout(const SkVertexElement* elements, std::uint32_t stream) = 0;
    /// Shared by all equal lists.
    virtual SkRef<ISkVertexDeclaration> CreateVertexDeclaration(const SkVertexElement* elements) = 0;

    // Buffers and textures come from pools: they may hold what an earlier user left in them. The Create operations
    // answer null when the device refuses.

    virtual SkRef<ISkVertexBuffer> CreateStaticVertexBuffer(std::uint32_t size) = 0;
    virtual SkRef<ISkVertexBuffer> CreateDynamicVertexBuffer(std::uint32_t size) = 0;
    virtual SkRef<ISkIndexBuffer> CreateStaticIndexBuffer(std::uint32_t size) = 0;
    virtual SkRef<ISkIndexBuffer> CreateDynamicIndexBuffer(std::uint32_t size) = 0;
    virtual SkRef<ISkViewport> CreateViewport(std::uint32_t x, std::uint32_t y, std::uint32_t width,
                                              std::uint32_t height) = 0;

    /// 0 levels asks for the whole chain. A texture in the default pool is invalidated with the device, and it is
    /// for its holder to restore and refill it.
    virtual SkRef<ISkTexture> CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                                            SkSurfaceFormat format, SkResourcePool pool) = 0;
    virtual SkRef<ISkVolumeTexture> CreateVolumeTexture(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                                                        std::uint32_t levels, SkSurfaceFormat format,
                                                        SkResourcePool pool) = 0;
    /// Always has one level, whatever `levels` says. The engine restores it after a reset.
    virtual SkRef<ISkTexture> CreateRenderTarget(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                                                 SkSurfaceFormat format) = 0;
    /// Has the size of the primary back buffer, also after that has changed.
    virtual SkRef<ISkTexture> CreateScreenRenderTarget(std::uint32_t levels, SkSurfaceFormat format) = 0;
    virtual SkRef<ISkTextureView> CreateTextureView() = 0;
    virtual SkRef<ISkSurface> CreateDepthStencilSurface(std::uint32_t width, std::uint32_t height,
                                                        SkSurfaceFormat format) = 0;

    /// Stretches a device texture's level, or a swap chain's back buffer, over that level of a render target.
    virtual bool StretchRect(ISkEngineResource* source, ISkTexture* destination, std::uint32_t level) = 0;
    /// Copies a level between device textures of any size, format and pool.
    virtual bool CopyTextureLevel(ISkTexture* source, ISkTexture* destination, std::uint32_t level) = 0;
    /// Copies every level between two flat or two volume device textures of one format.
    virtual bool UpdateTexture(ISkBaseTexture* source, ISkBaseTexture* destination) = 0;

    virtual bool SetStreamSource(std::uint32_t stream, ISkVertexBuffer* buffer, std::uint32_t stride) = 0;
    virtual bool SetIndices(ISkIndexBuffer* buffer) = 0;
    /// Answers the primitives drawn. A point list takes no indices: it is the first `vertexCount` vertices.
    virtual std::uint32_t DrawIndexed(std::uint32_t vertexCount, std::uint32_t primitiveCount,
                                      std::uint32_t firstPrimitive, SkPrimitiveKind kind) = 0;

    /// The first call creates the device, in a window. A null window stands for the one that the engine was given.
    virtual SkRef<ISkSwapChain> CreateSwapChain(std::uint32_t width, std::uint32_t height,
                                                platform::Window* window) = 0;
    virtual bool IsFullScreen() const = 0;
    /// Goes through a loss and a reset. Only the primary swap chain can fill the screen. Null keeps the window.
    virtual bool ResizeSwapChain(ISkSwapChain* swapChain, std::uint32_t width, std::uint32_t height, bool fullScreen,
                                 platform::Window* window = nullptr) = 0;

    /// The two steps of recovering a lost device. The second may fail, and be tried again later.
    virtual bool ReleaseDeviceObjects() = 0;
    virtual bool ResetDevice() = 0;

    virtual std::shared_ptr<gfx::Query> CreateQuery(gfx::QueryKind kind) = 0;
    virtual bool GetRenderTargetSize(std::uint32_t& width, std::uint32_t& height) const = 0;
    /// The primary swap chain, for as long as its creator holds it.
    virtual ISkSwapChain* GetDefaultSwapChain() const = 0;

    /// PCI identifiers; 0 when unknown.
    virtual std::uint32_t GetAdapterVendorId() const = 0;
    virtual std::uint32_t GetAdapterDeviceId() const = 0;

    /// The mouse cursor takes a device texture's top level. Cheap while neither the texture nor its contents change.
    virtual bool SetCursorImage(std::uint32_t hotSpotX, std::uint32_t hotSpotY, ISkTexture* texture) = 0;
    virtual bool ShowCursor(bool show) = 0;
    /// In screen pixels.
    virtual bool SetCursorPosition(std::int32_t x, std::int32_t y) = 0;

    /// The state sets since the last BeginScene: all of them, and those that were not redundant.
    virtual std::uint32_t GetStateChangeRequests() const = 0;
    virtual std::uint32_t GetStateChanges() const = 0;
    virtual void NoOp() {}

    /// The bytes that the pools hold, in use or free. Render targets are not counted.
    virtual std::int64_t GetBufferFootprint() const = 0;
    virtual std::int64_t GetTextureFootprint() const = 0;

    /// The full-screen modes, by ascending width, height, format and refresh rate.
    virtual std::uint32_t GetNumDisplayModes() const = 0;
    virtual std::optional<SkDisplayMode> GetDisplayMode(std::uint32_t index) const = 0;

protected:
    ISkEngine() { s_instance = this; }
    ~ISkEngine() override
    {
        if (s_instance == this)
            s_instance = nullptr;
    }

private:
    static inline ISkEngine* s_instance = nullptr;

    CSkEvent<> m_beginSceneEvent;
    CSkEvent<> m_deviceLostEvent;
    CSkEvent<> m_deviceResetEvent;
    CSkEvent<> m_shutdownEvent;
};
