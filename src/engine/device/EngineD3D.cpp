#include "engine/device/EngineD3D.h"

#include "engine/device/BufferD3D.h"
#include "engine/device/EngineD3DParts.h"
#include "engine/device/Ownership.h"
#include "engine/device/StateCache.h"
#include "engine/device/SwapChainD3D.h"
#include "engine/device/TextureD3D.h"
#include "engine/device/TextureViewD3D.h"
#include "engine/device/VertexDeclarationD3D.h"
#include "engine/device/ViewportD3D.h"

namespace {

constexpr std::uint32_t kBufferSizeClasses[] = {1024, 2048, 4096, 8192, 16384, 32768, 65536, 131072};

template <class BufferD3D>
void InitializePool(CSkEngine_DeviceBufferPool& pool, CSkEngineD3D& engine, gfx::BufferKind kind, bool dynamic)
{
    pool.Initialize(kBufferSizeClasses, engine, [&engine, kind, dynamic](std::uint32_t size) -> SkRef<ISkDeviceBuffer> {
        gfx::Device* device = engine.GetDevice();
        auto buffer = device ? device->CreateBuffer(kind, size, dynamic) : nullptr;
        return buffer ? SkNewResource<BufferD3D>(engine, std::move(buffer), dynamic) : nullptr;
    });
}

template <class TextureD3D>
void InitializePool(CSkEngine_TexturePool& pool, CSkEngineD3D& engine, gfx::Usage usage)
{
    const auto create = [&engine, usage](const SkTexturePoolKey& key) -> SkRef<ISkBaseTexture> {
        const gfx::TextureDesc description{key.width, key.height, key.depth, key.levels, key.format, key.pool, usage};
        gfx::Device* device = engine.GetDevice();
        auto texture = device ? device->CreateTexture(description) : nullptr;
        return texture ? SkNewResource<TextureD3D>(engine, std::move(texture)) : nullptr;
    };
    pool.Initialize(engine, usage == gfx::Usage::RenderTarget, create);
}

/// The list's own object that equals `candidate`, which joins the list when there is none.
template <class Shared>
Shared* Share(std::vector<SkRef<Shared>>& list, Shared* candidate)
{
    for (const SkRef<Shared>& known : list) {
        if (candidate->IsEqual(known.Get()))
            return known.Get();
    }
    return list.emplace_back(candidate).Get();
}

/// Null when the texture is not on the device or has no such level.
gfx::Surface* LevelOf(const ISkTexture* texture, std::uint32_t level)
{
    const auto* surface = texture ? SkCast<CSkSurfaceD3D>(texture->GetLevelSurface(level)) : nullptr;
    return surface ? surface->GetDeviceSurface() : nullptr;
}

template <class TextureD3D>
bool UpdateAs(gfx::Device& device, ISkBaseTexture* source, ISkBaseTexture* destination)
{
    const auto* from = SkCast<TextureD3D>(source);
    const auto* to = SkCast<TextureD3D>(destination);
    return from && to && !from->IsInvalidated() && !to->IsInvalidated() &&
           device.UpdateTexture(*from->GetDeviceTexture(), *to->GetDeviceTexture());
}

} // namespace

CSkEngineD3D::CSkEngineD3D() : m_parts(std::make_unique<Parts>()), m_states(std::make_unique<SkStateCache>())
{
    using enum gfx::BufferKind;
    constexpr bool kStatic = false;
    constexpr bool kDynamic = true;
    InitializePool<CSkVertexBufferD3D>(m_parts->staticVertexBuffers, *this, Vertex, kStatic);
    InitializePool<CSkIndexBufferD3D>(m_parts->staticIndexBuffers, *this, Index, kStatic);
    InitializePool<CSkVertexBufferD3D>(m_parts->dynamicVertexBuffers, *this, Vertex, kDynamic);
    InitializePool<CSkIndexBufferD3D>(m_parts->dynamicIndexBuffers, *this, Index, kDynamic);

    InitializePool<CSkTextureD3D>(m_parts->renderTargets, *this, gfx::Usage::RenderTarget);
    InitializePool<CSkTextureD3D>(m_parts->textures, *this, gfx::Usage::Plain);
    InitializePool<CSkVolumeTextureD3D>(m_parts->volumeTextures, *this, gfx::Usage::Plain);

    m_parts->swapChains.BindEngine(*this);
    m_parts->screenRenderTargets.BindEngine(*this);
    m_parts->depthStencilSurfaces.BindEngine(*this);
}

CSkEngineD3D::~CSkEngineD3D() = default;

void CSkEngineD3D::Dispose()
{
    ISkEngine::Dispose();
    ReleaseDeviceObjects();
    GetShutdownEvent().Trigger();
}

ISkVertexStreamLayout* CSkEngineD3D::GetVertexStreamLayout(const SkVertexElement* elements, std::uint32_t stream)
{
    if (std::ranges::count(SkVertexElements(elements), stream, &SkVertexElement::stream) == 0)
        return nullptr;
    const auto layout = SkNewResource<CSkVertexStreamLayout>(*this, elements, stream);
    return Share<ISkVertexStreamLayout>(m_parts->streamLayouts, layout.Get());
}

SkRef<ISkVertexDeclaration> CSkEngineD3D::CreateVertexDeclaration(const SkVertexElement* elements)
{
    auto onDevice = m_device && elements ? m_device->CreateVertexDeclaration(elements) : nullptr;
    if (!onDevice)
        return nullptr;
    const auto declaration = SkNewResource<CSkVertexDeclarationD3D>(*this, std::move(onDevice));
    for (std::uint32_t stream = 0; stream < kSkVertexStreams; ++stream)
        declaration->SetStreamLayout(stream, GetVertexStreamLayout(elements, stream));
    return Share<ISkVertexDeclaration>(m_parts->declarations, declaration.Get());
}

SkRef<ISkVertexBuffer> CSkEngineD3D::CreateStaticVertexBuffer(std::uint32_t size)
{
    return SkCast<ISkVertexBuffer>(m_parts->staticVertexBuffers.Acquire(size));
}

SkRef<ISkVertexBuffer> CSkEngineD3D::CreateDynamicVertexBuffer(std::uint32_t size)
{
    return SkCast<ISkVertexBuffer>(m_parts->dynamicVertexBuffers.Acquire(size));
}

SkRef<ISkIndexBuffer> CSkEngineD3D::CreateStaticIndexBuffer(std::uint32_t size)
{
    return SkCast<ISkIndexBuffer>(m_parts->staticIndexBuffers.Acquire(size));
}

SkRef<ISkIndexBuffer> CSkEngineD3D::CreateDynamicIndexBuffer(std::uint32_t size)
{
    return SkCast<ISkIndexBuffer>(m_parts->dynamicIndexBuffers.Acquire(size));
}

SkRef<ISkViewport> CSkEngineD3D::CreateViewport(std::uint32_t x, std::uint32_t y, std::uint32_t width,
                                                std::uint32_t height)
{
    const auto viewport = SkNewResource<CSkViewportD3D>(*this);
    viewport->SetRect(x, y, width, height);
    return viewport;
}

SkRef<ISkTexture> CSkEngineD3D::CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                                              SkSurfaceFormat format, SkResourcePool pool)
{
    return SkCast<ISkTexture>(m_parts->textures.Acquire({width, height, 0, levels, format, pool}));
}

SkRef<ISkVolumeTexture> CSkEngineD3D::CreateVolumeTexture(std::uint32_t width, std::uint32_t height,
                                                          std::uint32_t depth, std::uint32_t levels,
                                                          SkSurfaceFormat format, SkResourcePool pool)
{
    if (depth == 0)
        return nullptr;
    return SkCast<ISkVolumeTexture>(m_parts->volumeTextures.Acquire({width, height, depth, levels, format, pool}));
}

SkRef<ISkTexture> CSkEngineD3D::CreateRenderTarget(std::uint32_t width, std::uint32_t height, std::uint32_t,
                                                   SkSurfaceFormat format)
{
    return SkCast<ISkTexture>(m_parts->renderTargets.Acquire({width, height, 0, 1, format, SkResourcePool::Default}));
}

SkRef<ISkTexture> CSkEngineD3D::CreateScreenRenderTarget(std::uint32_t levels, SkSurfaceFormat format)
{
    if (!m_device)
        return nullptr;
    const gfx::SwapChainDesc screen = m_device->PrimarySwapChain()->Desc();
    auto onDevice = m_device->CreateTexture(
        {screen.width, screen.height, 0, levels, format, SkResourcePool::Default, gfx::Usage::RenderTarget});
    if (!onDevice)
        return nullptr;
    const auto texture = SkNewResource<CSkTextureD3D>(*this, std::move(onDevice), /*followsBackBuffer=*/true);
    m_parts->screenRenderTargets.AddResource(*texture);
    return texture;
}

SkRef<ISkTextureView> CSkEngineD3D::CreateTextureView()
{
    return SkNewResource<CSkTextureViewD3D>(*this);
}

SkRef<ISkSurface> CSkEngineD3D::CreateDepthStencilSurface(std::uint32_t width, std::uint32_t height,
                                                          SkSurfaceFormat format)
{
    auto onDevice = m_device ? m_device->CreateDepthStencil(width, height, format) : nullptr;
    if (!onDevice)
        return nullptr;
    const auto surface = SkNewResource<CSkSurfaceD3D>(*this, std::move(onDevice));
    m_parts->depthStencilSurfaces.AddResource(*surface);
    return surface;
}

std::shared_ptr<gfx::Query> CSkEngineD3D::CreateQuery(gfx::QueryKind kind)
{
    return m_device ? m_device->CreateQuery(kind) : nullptr;
}

bool CSkEngineD3D::StretchRect(ISkEngineResource* source, ISkTexture* destination, std::uint32_t level)
{
    const auto* swapChain = SkCast<CSkSwapChainD3D>(source);
    gfx::Surface* from = swapChain ? swapChain->GetBackBuffer() : LevelOf(SkCast<ISkTexture>(source), level);
    gfx::Surface* to = LevelOf(destination, level);
    return m_device && from && to && m_device->Stretch(*from, *to, gfx::Filter::Linear);
}

bool CSkEngineD3D::CopyTextureLevel(ISkTexture* source, ISkTexture* destination, std::uint32_t level)
{
    gfx::Surface* from = LevelOf(SkCast<CSkTextureD3D>(source), level);
    gfx::Surface* to = LevelOf(SkCast<CSkTextureD3D>(destination), level);
    return m_device && from && to && m_device->CopyFiltered(*from, *to);
}

bool CSkEngineD3D::UpdateTexture(ISkBaseTexture* source, ISkBaseTexture* destination)
{
    return m_device && (UpdateAs<CSkTextureD3D>(*m_device, source, destination) ||
                        UpdateAs<CSkVolumeTextureD3D>(*m_device, source, destination));
}

std::int64_t CSkEngineD3D::GetBufferFootprint() const
{
    return m_parts->staticVertexBuffers.GetFootprint() + m_parts->staticIndexBuffers.GetFootprint() +
           m_parts->dynamicVertexBuffers.GetFootprint() + m_parts->dynamicIndexBuffers.GetFootprint();
}

std::int64_t CSkEngineD3D::GetTextureFootprint() const
{
    std::int64_t bytes = 0;
    m_parts->textures.AccumulateFootprint(bytes);
    m_parts->volumeTextures.AccumulateFootprint(bytes);
    return bytes;
}
