#include "platform/gfx/gl/GlDevice.h"

#include <algorithm>
#include <bit>

namespace platform::gfx {

namespace {

struct Topology {
    GLenum mode;
    std::uint64_t corners;
};

Topology TopologyOf(Primitive primitive)
{
    switch (primitive) {
    case Primitive::Points: return {GL_POINTS, 1};
    case Primitive::Lines: return {GL_LINES, 2};
    default: return {GL_TRIANGLES, 3};
    }
}

/// Never of negative size.
Rect Intersection(const Rect& a, const Rect& b)
{
    const Rect common{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                      std::min(a.bottom, b.bottom)};
    return common.left < common.right && common.top < common.bottom ? common : Rect{};
}

Rect AreaOf(const Viewport& viewport)
{
    return {std::int32_t(viewport.x), std::int32_t(viewport.y), std::int32_t(viewport.x + viewport.width),
            std::int32_t(viewport.y + viewport.height)};
}

Rect AreaOf(Size size)
{
    return {0, 0, size.width, size.height};
}

Register Unpack(Color color)
{
    const auto channel = [color](int shift) { return float(color >> shift & 0xFF) / 255; };
    return {channel(16), channel(8), channel(0), channel(24)};
}

bool Covers(const GlSurface* surface, Size size)
{
    if (!surface)
        return false;
    const TextureDesc& desc = surface->Owner().Desc();
    return std::int32_t(desc.width) >= size.width && std::int32_t(desc.height) >= size.height;
}

} // namespace

bool GlDevice::Clear(std::uint32_t flags, Color color, float depth, std::uint32_t stencil)
{
    if (!m_state.target)
        return false;
    if (IsLost())
        return true;

    DriverState& driver = m_context->Driver();
    BindTarget();
    LimitTo(Intersection(ScissorArea(), AreaOf(m_state.viewport)));

    if (flags & kClearTarget) {
        driver.SetColorMask(kWriteAll);
        glClearBufferfv(GL_COLOR, 0, Unpack(color).data());
    }

    const bool clearsDepth = flags & kClearDepth;
    const bool clearsStencil = flags & kClearStencil;
    const auto stencilValue = GLint(stencil & 0xFF);
    if (clearsDepth)
        driver.SetDepthMask(true);
    if (clearsStencil)
        driver.SetStencilMask(~0u);

    if (clearsDepth && clearsStencil)
        glClearBufferfi(GL_DEPTH_STENCIL, 0, depth, stencilValue);
    else if (clearsDepth)
        glClearBufferfv(GL_DEPTH, 0, &depth);
    else if (clearsStencil)
        glClearBufferiv(GL_STENCIL, 0, &stencilValue);
    return true;
}

bool GlDevice::Draw(Primitive primitive, std::uint32_t firstVertex, std::uint32_t primitiveCount)
{
    if (primitiveCount == 0 || IsLost())
        return true;

    const Topology topology = TopologyOf(primitive);
    const std::uint64_t count = topology.corners * primitiveCount;
    if (firstVertex + count > INT32_MAX || !PrepareDraw(firstVertex + count, nullptr))
        return false;
    glDrawArrays(topology.mode, GLint(firstVertex), GLsizei(count));
    HandOver(primitiveCount);
    return true;
}

bool GlDevice::DrawIndexed(Primitive primitive, std::uint32_t firstIndex, std::uint32_t primitiveCount)
{
    if (primitiveCount == 0 || IsLost())
        return true;

    const Topology topology = TopologyOf(primitive);
    const std::uint64_t count = topology.corners * primitiveCount;
    const GlBuffer* indices = m_state.indices.get();
    if (!indices || indices->IsLocked() || (firstIndex + count) * sizeof(std::uint16_t) > indices->Size() ||
        !PrepareDraw(1, indices))
        return false;
    glDrawElements(topology.mode, GLsizei(count), GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(firstIndex * sizeof(std::uint16_t)));
    HandOver(primitiveCount);
    return true;
}

void GlDevice::HandOver(std::uint64_t primitives)
{
    // A software rasteriser's threads start on the draws only when the driver is flushed, which otherwise happens when
    // the frame is shown: the main thread would prepare a whole frame's triangles and then wait while they are
    // filled. Handed over in parts, the first are filled while the rest are prepared. A part costs the rasteriser a
    // load and a store of the target; a frame of the world with a crowd is about 250,000 triangles.
    constexpr std::uint64_t kPrimitivesPerPart = 40000;
    if (!m_context->Adapter().software)
        return;
    m_primitivesKept += primitives;
    if (m_primitivesKept >= kPrimitivesPerPart) {
        glFlush();
        ++m_context->Counters().handOvers;
        m_primitivesKept = 0;
    }
}

bool GlDevice::PrepareDraw(std::uint64_t vertexCount, const GlBuffer* indices)
{
    if (!m_state.target || !m_state.vertexProgram || !m_state.declaration ||
        !m_state.declaration->CanRead(m_state.streams, vertexCount))
        return false;
    LinkedProgram* program = m_state.vertexProgram->Linked(CurrentVariant());
    if (!program)
        return false;

    DriverState& driver = m_context->Driver();
    BindTarget();
    LimitTo(ScissorArea());
    driver.SetViewport(m_state.viewport);
    m_state.render.Apply(driver);

    driver.BindProgram(program->object.Get());
    driver.SetClipDistances(program->variant.clipPlanes);
    UploadUniforms(*program);
    BindTextures(*program);
    m_state.declaration->Bind(m_state.streams, indices);

    ++m_context->Counters().draws;
    return true;
}

void GlDevice::BindTarget()
{
    m_state.target->AttachDepthStencil(FittingDepthStencil());
    m_context->Driver().BindFramebuffer(m_state.target->Framebuffer());
}

GlSurface* GlDevice::FittingDepthStencil()
{
    // OpenGL would draw only where the two overlap, which shows when the window is smaller than an off-screen target.
    Size size = m_state.targetSize;
    if (!m_state.depthStencil || Covers(m_state.depthStencil.get(), size))
        return m_state.depthStencil.get();

    if (!Covers(m_spareDepthStencil.get(), size)) {
        // It only grows, so that targets of different shapes do not replace it in turn.
        const TextureDesc before = m_spareDepthStencil ? m_spareDepthStencil->Desc() : TextureDesc{};
        m_spareDepthStencil =
            CreateSurface(std::max<std::uint32_t>(size.width, before.width),
                          std::max<std::uint32_t>(size.height, before.height), Format::D24S8, Usage::DepthStencil);
    }
    return m_spareDepthStencil.get();
}

Rect GlDevice::ScissorArea() const
{
    const Rect whole = AreaOf(m_state.targetSize);
    return m_state.render.As<bool>(RenderState::ScissorEnable) ? Intersection(whole, m_state.scissor) : whole;
}

void GlDevice::LimitTo(const Rect& area)
{
    m_context->Driver().SetScissor(area == AreaOf(m_state.targetSize) ? std::nullopt : std::optional(area));
}

std::uint32_t GlDevice::GatherClipPlanes()
{
    constexpr std::uint32_t kAllPlanes = (1u << kClipPlanes) - 1;
    std::uint32_t count = 0;
    for (std::uint32_t left = m_state.render.Get(RenderState::ClipPlaneEnable).bits & kAllPlanes; left;
         left &= left - 1)
        m_enabledClipPlanes.Set(count++, m_state.clipPlanes[std::countr_zero(left)].data(), 1);
    return count;
}

Variant GlDevice::CurrentVariant()
{
    const RenderStates& render = m_state.render;
    Variant variant;
    variant.clipPlanes = GatherClipPlanes();
    variant.fog = render.As<bool>(RenderState::FogEnable);
    if (render.As<bool>(RenderState::AlphaTestEnable))
        variant.alphaTest = render.As<Compare>(RenderState::AlphaFunc);

    if (m_state.pixelProgram) {
        variant.pixelProgram = m_state.pixelProgram->Shader();
    } else {
        std::uint32_t textured = 0;
        for (std::uint32_t stage = 0; stage < kTextureStages; ++stage)
            textured |= std::uint32_t(m_state.textures[stage] && !m_state.textures[stage]->IsVolume()) << stage;
        variant.stages = StageFormula(m_state.stages, textured);
    }
    return variant;
}

void GlDevice::UploadUniforms(LinkedProgram& program)
{
    DeviceCounters& counters = m_context->Counters();
    counters.constantUploads += m_vertexConstants.Upload(program.vertexConstants);
    counters.constantUploads += m_pixelConstants.Upload(program.pixelConstants);
    counters.stateCalls += m_enabledClipPlanes.Upload(program.clipPlanes);

    DriverState& driver = m_context->Driver();
    const std::uint32_t alphaReference = m_state.render.Get(RenderState::AlphaReference).bits & 0xFF;
    if (program.alphaReferenceLocation >= 0 && driver.Update(program.alphaReference, alphaReference))
        glUniform1f(program.alphaReferenceLocation, float(alphaReference));

    const Color fogColor = m_state.render.Get(RenderState::FogColor).bits;
    if (program.fogColorLocation >= 0 && driver.Update(program.fogColor, fogColor))
        glUniform3fv(program.fogColorLocation, 1, Unpack(fogColor).data());
}

void GlDevice::BindTextures(const LinkedProgram& program)
{
    DriverState& driver = m_context->Driver();
    for (std::uint32_t left = program.samplers2D | program.samplers3D; left; left &= left - 1) {
        const std::uint32_t unit = std::countr_zero(left);
        GlTexture* texture = m_state.textures[unit].get();
        if (texture && texture->IsVolume() == bool(program.samplers3D >> unit & 1)) {
            driver.BindTexture(unit, texture->Resident());
            m_samplers.Bind(unit, m_state.samplers[unit], texture->Desc().levels > 1);
        } else {
            driver.BindTexture(unit, {});
        }
    }
}

bool GlDevice::Stretch(Surface& source, Surface& destination, Filter filter)
{
    GlSurface* to = SurfaceFor(Usage::RenderTarget, &destination);
    if (!to || &source == &destination)
        return false;

    const TextureDesc fromDesc = source.Desc();
    const TextureDesc toDesc = destination.Desc();
    GlSurface* from = SurfaceFor(Usage::RenderTarget, &source);
    std::shared_ptr<GlSurface> staging;
    if (!from) {
        // Only a render target can be read through a framebuffer.
        staging = CreateSurface(fromDesc.width, fromDesc.height, Format::A8R8G8B8, Usage::RenderTarget);
        if (!staging || !staging->Write(source.Read()))
            return false;
        from = staging.get();
    }

    m_context->Driver().SetScissor({});
    glBlitNamedFramebuffer(from->Framebuffer().name, to->Framebuffer().name, 0, 0, GLint(fromDesc.width),
                           GLint(fromDesc.height), 0, 0, GLint(toDesc.width), GLint(toDesc.height), GL_COLOR_BUFFER_BIT,
                           filter >= Filter::Linear ? GL_LINEAR : GL_NEAREST);
    return true;
}

bool GlDevice::CopyFiltered(Surface& source, Surface& destination)
{
    auto& from = static_cast<GlSurface&>(source);
    auto& to = static_cast<GlSurface&>(destination);
    const TextureDesc fromDesc = from.Desc();
    const TextureDesc toDesc = to.Desc();

    // Decoding and compressing again would lose a little each time.
    if (fromDesc.format == toDesc.format && fromDesc.width == toDesc.width && fromDesc.height == toDesc.height)
        return to.Owner().CopyLevel(to.Level(), from.Owner(), from.Level());
    return to.Write(Resize(from.Read(), toDesc.width, toDesc.height, ResizeFilter::Triangle));
}

bool GlDevice::UpdateTexture(Texture& source, Texture& destination)
{
    auto& from = static_cast<GlTexture&>(source);
    auto& to = static_cast<GlTexture&>(destination);
    const TextureDesc& wanted = to.Desc();
    if (from.Desc().format != wanted.format)
        return false;

    for (std::uint32_t skipped = 0; skipped + wanted.levels <= from.Desc().levels; ++skipped) {
        const TextureDesc top = from.LevelDesc(skipped);
        if (top.width != wanted.width || top.height != wanted.height || top.depth != wanted.depth)
            continue;

        bool copied = true;
        for (std::uint32_t level = 0; level < wanted.levels; ++level)
            copied &= to.CopyLevel(level, from, skipped + level);
        return copied;
    }
    return false;
}

} // namespace platform::gfx
