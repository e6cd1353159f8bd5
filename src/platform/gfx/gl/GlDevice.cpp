#include "platform/gfx/gl/GlDevice.h"

#include "platform/gfx/gl/GlQuery.h"

#include <utility>

namespace platform::gfx {

namespace {

constexpr std::uint32_t kMaxStride = 2048; // the least that OpenGL promises
constexpr std::uint32_t kMaxBufferSize = 1u << 28;
constexpr std::uint32_t kMaxViewportExtent = 1u << 16;

} // namespace

std::unique_ptr<Device> Device::Create(Window* window, std::string& error)
{
    std::shared_ptr<Context> context = Context::Open(window, error);
    return context ? std::make_unique<GlDevice>(std::move(context)) : nullptr;
}

GlDevice::GlDevice(std::shared_ptr<Context> context) : m_context(std::move(context)), m_samplers(*m_context) {}

GlDevice::~GlDevice()
{
    m_context->Close();
}

bool GlDevice::Reset(const SwapChainDesc& desc)
{
    if (m_context->RefuseReset())
        return false;
    std::shared_ptr<GlSwapChain> swapChain = GlSwapChain::Create(m_context, desc);
    if (!swapChain)
        return false;

    m_primarySwapChain = std::move(swapChain);
    const SwapChainDesc& made = m_primarySwapChain->Desc();
    m_defaultDepthStencil = CreateSurface(made.width, made.height, Format::D24S8, Usage::DepthStencil);
    m_spareDepthStencil.reset();

    m_state = {};
    m_vertexConstants.Zero();
    m_pixelConstants.Zero();
    m_context->SetLost(false);
    return SetRenderTarget(0, m_primarySwapChain->BackBuffer().get()) && SetDepthStencil(m_defaultDepthStencil.get());
}

void GlDevice::ProvokeLoss(std::uint32_t refusedResets)
{
    m_context->Lose(refusedResets);
}

std::shared_ptr<SwapChain> GlDevice::CreateSwapChain(const SwapChainDesc& desc)
{
    return GlSwapChain::Create(m_context, desc);
}

std::shared_ptr<Texture> GlDevice::CreateTexture(const TextureDesc& desc)
{
    return GlTexture::Create(m_context, desc);
}

std::shared_ptr<Surface> GlDevice::CreateDepthStencil(std::uint32_t width, std::uint32_t height, Format format)
{
    return CreateSurface(width, height, format, Usage::DepthStencil);
}

std::shared_ptr<GlSurface> GlDevice::CreateSurface(std::uint32_t width, std::uint32_t height, Format format,
                                                   Usage usage)
{
    const std::shared_ptr<GlTexture> texture = GlTexture::Create(
        m_context, {.width = width, .height = height, .format = format, .pool = Pool::Default, .usage = usage});
    return texture ? texture->SurfaceAt(0).Share() : nullptr;
}

std::shared_ptr<Buffer> GlDevice::CreateBuffer(BufferKind kind, std::uint32_t size, bool dynamic)
{
    if (size == 0 || size > kMaxBufferSize)
        return nullptr;
    return std::make_shared<GlBuffer>(m_context, kind, size, dynamic);
}

std::shared_ptr<VertexDeclaration> GlDevice::CreateVertexDeclaration(const VertexElement* elements)
{
    return GlVertexDeclaration::Create(m_context, elements);
}

std::shared_ptr<VertexProgram> GlDevice::CreateVertexProgram(std::string_view source, std::string& errors)
{
    Object shader = CompileProgram(*m_context, GL_VERTEX_SHADER, source, errors);
    return shader ? std::make_shared<GlVertexProgram>(m_context, std::move(shader)) : nullptr;
}

std::shared_ptr<PixelProgram> GlDevice::CreatePixelProgram(std::string_view source, std::string& errors)
{
    Object shader = CompileProgram(*m_context, GL_FRAGMENT_SHADER, source, errors);
    return shader ? std::make_shared<GlPixelProgram>(m_context, std::move(shader)) : nullptr;
}

std::shared_ptr<Query> GlDevice::CreateQuery(QueryKind kind)
{
    return CreateGlQuery(m_context, kind);
}

template <typename Implementation, typename Interface>
bool GlDevice::Hold(std::shared_ptr<Implementation>& slot, Interface* resource)
{
    auto* wanted = static_cast<Implementation*>(resource);
    if (slot.get() != wanted)
        slot = wanted && &wanted->OwningContext() == m_context.get() ? wanted->shared_from_this() : nullptr;
    return slot.get() == wanted;
}

GlSurface* GlDevice::SurfaceFor(Usage usage, Surface* surface) const
{
    auto* own = static_cast<GlSurface*>(surface);
    return own && &own->Owner().OwningContext() == m_context.get() && own->Desc().usage == usage ? own : nullptr;
}

bool GlDevice::SetRenderTarget(std::uint32_t index, Surface* surface)
{
    CountRequest();
    if (index != 0)
        return surface == nullptr;
    GlSurface* target = SurfaceFor(Usage::RenderTarget, surface);
    if (!target)
        return false;

    const TextureDesc desc = target->Desc();
    m_state.target = target->Share();
    m_state.targetSize = {std::int32_t(desc.width), std::int32_t(desc.height)};
    m_state.viewport = {.width = desc.width, .height = desc.height};
    m_state.scissor = {0, 0, m_state.targetSize.width, m_state.targetSize.height};
    return true;
}

bool GlDevice::SetDepthStencil(Surface* surface)
{
    CountRequest();
    GlSurface* depthStencil = SurfaceFor(Usage::DepthStencil, surface);
    if (surface && !depthStencil)
        return false;
    m_state.depthStencil = depthStencil ? depthStencil->Share() : nullptr;
    return true;
}

bool GlDevice::SetViewport(const Viewport& viewport)
{
    CountRequest();
    if ((viewport.x | viewport.y | viewport.width | viewport.height) >= kMaxViewportExtent)
        return false;
    m_state.viewport = viewport;
    return true;
}

void GlDevice::SetScissorRect(const Rect& rect)
{
    CountRequest();
    m_state.scissor = rect;
}

bool GlDevice::SetClipPlane(std::uint32_t index, const std::array<float, 4>& plane)
{
    CountRequest();
    if (index >= kClipPlanes)
        return false;
    m_state.clipPlanes[index] = plane;
    return true;
}

void GlDevice::SetRenderState(RenderState state, StateValue value)
{
    CountRequest();
    m_state.render.Set(state, value);
}

void GlDevice::SetStageState(std::uint32_t stage, StageState state, StateValue value)
{
    CountRequest();
    if (stage < kTextureStages)
        m_state.stages[stage].Set(state, value);
}

void GlDevice::SetSamplerState(std::uint32_t sampler, SamplerState state, StateValue value)
{
    CountRequest();
    if (sampler < kSamplers)
        m_state.samplers[sampler].Set(state, value);
}

StateValue GlDevice::GetRenderState(RenderState state) const
{
    return m_state.render.Get(state);
}

StateValue GlDevice::GetStageState(std::uint32_t stage, StageState state) const
{
    return stage < kTextureStages ? m_state.stages[stage].Get(state) : StageStates().Get(state);
}

StateValue GlDevice::GetSamplerState(std::uint32_t sampler, SamplerState state) const
{
    return sampler < kSamplers ? m_state.samplers[sampler].Get(state) : StateValue();
}

bool GlDevice::SetTexture(std::uint32_t sampler, Texture* texture)
{
    CountRequest();
    if (sampler >= kSamplers || (texture && !static_cast<GlTexture*>(texture)->IsDrawable()))
        return false;
    return Hold(m_state.textures[sampler], texture);
}

void GlDevice::SetVertexDeclaration(VertexDeclaration* declaration)
{
    CountRequest();
    Hold(m_state.declaration, declaration);
}

bool GlDevice::SetStream(std::uint32_t stream, Buffer* buffer, std::uint32_t stride)
{
    CountRequest();
    if (stream >= kStreams || stride > kMaxStride || (buffer && buffer->Kind() != BufferKind::Vertex))
        return false;
    m_state.streams[stream].stride = stride;
    return Hold(m_state.streams[stream].buffer, buffer);
}

bool GlDevice::SetIndices(Buffer* buffer)
{
    CountRequest();
    return (!buffer || buffer->Kind() == BufferKind::Index) && Hold(m_state.indices, buffer);
}

void GlDevice::SetVertexProgram(VertexProgram* program)
{
    CountRequest();
    Hold(m_state.vertexProgram, program);
}

void GlDevice::SetPixelProgram(PixelProgram* program)
{
    CountRequest();
    Hold(m_state.pixelProgram, program);
}

bool GlDevice::SetVertexConstants(std::uint32_t first, const float* values, std::uint32_t count)
{
    CountRequest();
    return m_vertexConstants.Set(first, values, count);
}

bool GlDevice::SetPixelConstants(std::uint32_t first, const float* values, std::uint32_t count)
{
    CountRequest();
    return m_pixelConstants.Set(first, values, count);
}

bool GlDevice::BeginScene()
{
    m_context->CollectGarbage();
    return m_state.target && !std::exchange(m_state.inScene, true);
}

bool GlDevice::EndScene()
{
    return std::exchange(m_state.inScene, false);
}

} // namespace platform::gfx
