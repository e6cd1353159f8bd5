#include "engine/device/EngineD3D.h"

#include "engine/device/BufferD3D.h"
#include "engine/device/EngineD3DParts.h"
#include "engine/device/StateCache.h"
#include "engine/math/Plane4.h"

namespace {

using enum SkDeviceResult;

constexpr std::uint32_t kAnisotropy = 4;

/// The device buffer to bind for an engine buffer: null for null, and nothing when it has none.
template <class BufferD3D>
std::optional<gfx::Buffer*> DeviceBufferOf(ISkDeviceBuffer* buffer)
{
    if (!buffer)
        return nullptr;
    const auto* ours = SkCast<BufferD3D>(buffer);
    return ours && !ours->IsInvalidated() ? std::optional(ours->GetDeviceBuffer()) : std::nullopt;
}

} // namespace

void CSkEngineD3D::ResetStateCache()
{
    m_states->known = {};
}

void CSkEngineD3D::FlushPendingStates()
{
    if (m_device)
        m_states->Flush(*m_device);
}

SkDeviceResult CSkEngineD3D::SetRenderTarget(std::uint32_t index, gfx::Surface* surface)
{
    if (!m_device)
        return InvalidCall;
    std::optional<gfx::Surface*> uncached;
    auto& slot = index < SkStateCache::kRenderTargets ? m_states->known.renderTargets[index] : uncached;
    return m_states->SetNow(slot, surface, [&] {
        // A new target comes with a viewport of its own size.
        m_states->known.viewport.reset();
        return m_device->SetRenderTarget(index, surface);
    });
}

SkDeviceResult CSkEngineD3D::SetDepthStencilSurface(gfx::Surface* surface)
{
    if (!m_device)
        return InvalidCall;
    return m_states->SetNow(m_states->known.depthStencil, surface, [&] { return m_device->SetDepthStencil(surface); });
}

void CSkEngineD3D::RestoreDepthStencil()
{
    SetDepthStencilSurface(m_parts->defaultDepthStencil.get());
}

SkDeviceResult CSkEngineD3D::SetViewport(const gfx::Viewport& viewport)
{
    if (!m_device)
        return InvalidCall;
    return m_states->SetNow(m_states->known.viewport, {&viewport, viewport},
                            [&] { return m_device->SetViewport(viewport); });
}

bool CSkEngineD3D::ResetViewport()
{
    gfx::Viewport whole;
    if (!GetRenderTargetSize(whole.width, whole.height))
        return false;
    m_states->known.viewport.reset();
    return m_device->SetViewport(whole);
}

bool CSkEngineD3D::GetRenderTargetSize(std::uint32_t& width, std::uint32_t& height) const
{
    const gfx::Surface* target = m_device ? m_device->RenderTarget() : nullptr;
    if (!target)
        return false;
    const gfx::TextureDesc description = target->Desc();
    width = description.width;
    height = description.height;
    return true;
}

SkDeviceResult CSkEngineD3D::SetVertexDeclaration(gfx::VertexDeclaration* declaration)
{
    if (!m_device)
        return InvalidCall;
    return m_states->SetNow(m_states->known.declaration, declaration, [&] {
        m_device->SetVertexDeclaration(declaration);
        return true;
    });
}

SkDeviceResult CSkEngineD3D::SetVertexShader(gfx::VertexProgram* program)
{
    if (!m_device)
        return InvalidCall;
    return m_states->SetNow(m_states->known.vertexProgram, program, [&] {
        m_device->SetVertexProgram(program);
        return true;
    });
}

SkDeviceResult CSkEngineD3D::SetPixelShader(gfx::PixelProgram* program)
{
    if (!m_device)
        return InvalidCall;
    return m_states->SetNow(m_states->known.pixelProgram, program, [&] {
        m_device->SetPixelProgram(program);
        return true;
    });
}

SkDeviceResult CSkEngineD3D::SetTexture(std::uint32_t stage, gfx::Texture* texture)
{
    if (!m_device || stage >= SkStateCache::kStages)
        return InvalidCall;
    return m_states->SetNow(m_states->known.textures[stage], texture,
                            [&] { return m_device->SetTexture(stage, texture); });
}

void CSkEngineD3D::ClearTexture(std::uint32_t stage)
{
    SetTexture(stage, nullptr);
}

bool CSkEngineD3D::SetStreamSource(std::uint32_t stream, ISkVertexBuffer* buffer, std::uint32_t stride)
{
    const std::optional<gfx::Buffer*> source = DeviceBufferOf<CSkVertexBufferD3D>(buffer);
    if (!m_device || !source || stream >= kSkVertexStreams)
        return false;
    return m_states->SetNow(m_states->known.streams[stream], {*source, stride},
                            [&] { return m_device->SetStream(stream, *source, stride); }) == Ok;
}

bool CSkEngineD3D::SetIndices(ISkIndexBuffer* buffer)
{
    const std::optional<gfx::Buffer*> source = DeviceBufferOf<CSkIndexBufferD3D>(buffer);
    if (!m_device || !source)
        return false;
    return m_states->SetNow(m_states->known.indices, *source, [&] { return m_device->SetIndices(*source); }) == Ok;
}

SkDeviceResult CSkEngineD3D::SetRenderState(gfx::RenderState state, gfx::StateValue value)
{
    if (!m_device)
        return InvalidCall;
    auto& states = m_states->known.renderStates;
    if (const auto number = static_cast<std::uint32_t>(state); states.Holds(number)) {
        m_states->SetLater(states, number, value);
    } else {
        ++m_states->counters.requests;
        m_device->SetRenderState(state, value);
    }
    return Ok;
}

SkDeviceResult CSkEngineD3D::SetTextureStageState(std::uint32_t stage, gfx::StageState state, gfx::StateValue value)
{
    if (!m_device)
        return InvalidCall;
    return m_states->SetLaterInStage(stage, &SkStateCache::Known::Stage::stageStates, static_cast<std::uint32_t>(state),
                                     value);
}

SkDeviceResult CSkEngineD3D::SetSamplerState(std::uint32_t sampler, gfx::SamplerState state, gfx::StateValue value)
{
    if (!m_device)
        return InvalidCall;
    return m_states->SetLaterInStage(sampler, &SkStateCache::Known::Stage::samplerStates,
                                     static_cast<std::uint32_t>(state), value);
}

bool CSkEngineD3D::SetAnisotropicFiltering(std::uint32_t sampler)
{
    return SetSamplerState(sampler, gfx::SamplerState::MinFilter, gfx::Filter::Anisotropic) == Ok &&
           SetSamplerState(sampler, gfx::SamplerState::MagFilter, gfx::Filter::Linear) == Ok &&
           SetSamplerState(sampler, gfx::SamplerState::MipFilter, gfx::Filter::Linear) == Ok &&
           SetSamplerState(sampler, gfx::SamplerState::MaxAnisotropy, kAnisotropy) == Ok;
}

SkDeviceResult CSkEngineD3D::SetVertexShaderConstants(const void* registers, std::uint32_t count)
{
    if (!m_device || !m_states->known.vertexConstants.Set(registers, count))
        return InvalidCall;
    ++m_states->counters.vertexConstantUploads;
    return Ok;
}

SkDeviceResult CSkEngineD3D::SetPixelShaderConstants(const void* registers, std::uint32_t count)
{
    if (!m_device || !m_states->known.pixelConstants.Set(registers, count))
        return InvalidCall;
    ++m_states->counters.pixelConstantUploads;
    return Ok;
}

void CSkEngineD3D::SetScissorRect(const platform::Rect* rectangle)
{
    if (m_device && rectangle)
        m_device->SetScissorRect(*rectangle);
    SetRenderState(gfx::RenderState::ScissorEnable, rectangle != nullptr);
}

bool CSkEngineD3D::SetClipPlane(std::uint32_t index, const CSkPlane4& plane)
{
    return m_device && m_device->SetClipPlane(index, {plane.normal.x, plane.normal.y, plane.normal.z, plane.d});
}

void CSkEngineD3D::EnableClipPlane(std::uint32_t index, bool on)
{
    constexpr auto kState = gfx::RenderState::ClipPlaneEnable;
    const std::uint32_t planes = m_states->known.renderStates.Get(static_cast<std::uint32_t>(kState)).value_or(0);
    const std::uint32_t bit = 1U << index % 32;
    SetRenderState(kState, on ? planes | bit : planes & ~bit);
}

bool CSkEngineD3D::BeginScene()
{
    if (!m_device || !m_device->BeginScene())
        return false;
    m_states->counters.requests = 0;
    m_states->counters.changes = 0;
    GetBeginSceneEvent().Trigger();
    return true;
}

bool CSkEngineD3D::EndScene()
{
    return m_device && m_device->EndScene();
}

bool CSkEngineD3D::Clear(std::uint32_t flags, gfx::Color color, float depth, std::uint32_t stencil)
{
    FlushPendingStates();
    if (!m_device || !m_device->Clear(flags, color, depth, stencil))
        return false;
    m_states->known.viewport.reset();
    return true;
}

std::uint32_t CSkEngineD3D::DrawIndexed(std::uint32_t vertexCount, std::uint32_t primitiveCount,
                                        std::uint32_t firstPrimitive, SkPrimitiveKind kind)
{
    if (!m_device)
        return 0;
    FlushPendingStates();
    switch (kind) {
    case SkPrimitiveKind::TriangleList:
        return m_device->DrawIndexed(gfx::Primitive::Triangles, firstPrimitive * 3, primitiveCount) ? primitiveCount
                                                                                                    : 0;
    case SkPrimitiveKind::LineList:
        return m_device->DrawIndexed(gfx::Primitive::Lines, firstPrimitive * 2, primitiveCount) ? primitiveCount : 0;
    case SkPrimitiveKind::PointList: return m_device->Draw(gfx::Primitive::Points, 0, vertexCount) ? vertexCount : 0;
    case SkPrimitiveKind::TriangleFan:
    case SkPrimitiveKind::TriangleStrip: break;
    }
    return 0;
}

std::uint32_t CSkEngineD3D::GetStateChangeRequests() const
{
    return m_states->counters.requests;
}

std::uint32_t CSkEngineD3D::GetStateChanges() const
{
    return m_states->counters.changes;
}

std::uint32_t CSkEngineD3D::GetVertexConstantUploads() const
{
    return m_states->counters.vertexConstantUploads;
}

std::uint32_t CSkEngineD3D::GetPixelConstantUploads() const
{
    return m_states->counters.pixelConstantUploads;
}
