#include "platform/gfx/gl/DriverState.h"

namespace platform::gfx {

namespace {

/// Moves OpenGL's pixel centres onto whole coordinates. It is a hair less than half a pixel: the rasteriser's grid
/// rounds that away, but a sample that falls exactly between two texels then always takes the second.
constexpr float kPixelCentre = 0.5f - 1.0f / 1024;

} // namespace

bool DriverState::Enable(GLenum capability, bool& known, bool wanted)
{
    if (Update(known, wanted))
        wanted ? glEnable(capability) : glDisable(capability);
    return wanted;
}

void DriverState::SetDepthTest(std::optional<GLenum> function)
{
    if (Enable(GL_DEPTH_TEST, m_depthTestOn, function.has_value()) && Update(m_depthFunction, *function))
        glDepthFunc(*function);
}

void DriverState::SetStencilTest(const std::optional<StencilTest>& test)
{
    if (Enable(GL_STENCIL_TEST, m_stencilTestOn, test.has_value()) && Update(m_stencilTest, *test)) {
        glStencilFunc(test->function, test->reference, test->readMask);
        glStencilOp(test->onFail, test->onDepthFail, test->onPass);
    }
}

void DriverState::SetScissor(const std::optional<Rect>& rect)
{
    if (Enable(GL_SCISSOR_TEST, m_scissorOn, rect.has_value()) && Update(m_scissor, rect))
        glScissor(rect->left, rect->top, rect->Width(), rect->Height());
}

void DriverState::SetCulling(std::optional<GLenum> face)
{
    if (Enable(GL_CULL_FACE, m_cullingOn, face.has_value()) && Update(m_culledFace, *face))
        glCullFace(*face);
}

void DriverState::SetBlending(const BlendFormula& color, const BlendFormula& alpha)
{
    const bool replaces = color == BlendFormula{} && alpha == BlendFormula{};
    if (Enable(GL_BLEND, m_blendingOn, !replaces) && Update(m_blending, {color, alpha})) {
        glBlendEquationSeparate(color.operation, alpha.operation);
        glBlendFuncSeparate(color.source, color.destination, alpha.source, alpha.destination);
    }
}

void DriverState::SetColorMask(std::uint32_t channels)
{
    if (Update(m_colorMask, channels)) {
        glColorMask((channels & kWriteRed) != 0, (channels & kWriteGreen) != 0, (channels & kWriteBlue) != 0,
                    (channels & kWriteAlpha) != 0);
    }
}

void DriverState::SetDepthMask(bool write)
{
    if (Update(m_depthMask, write))
        glDepthMask(write);
}

void DriverState::SetStencilMask(GLuint bits)
{
    if (Update(m_stencilMask, bits))
        glStencilMask(bits);
}

void DriverState::SetPolygonMode(GLenum mode)
{
    if (Update(m_polygonMode, mode))
        glPolygonMode(GL_FRONT_AND_BACK, mode);
}

void DriverState::SetSlopeBias(float factor)
{
    Enable(GL_POLYGON_OFFSET_LINE, m_lineBiasOn, factor != 0);
    if (Enable(GL_POLYGON_OFFSET_FILL, m_fillBiasOn, factor != 0) && Update(m_slopeBias, factor))
        glPolygonOffset(factor, 0);
}

void DriverState::SetClipDistances(std::uint32_t count)
{
    for (std::uint32_t plane = 0; plane < kClipPlanes; ++plane)
        Enable(GL_CLIP_DISTANCE0 + plane, m_clipDistanceOn[plane], plane < count);
}

void DriverState::SetViewport(const Viewport& viewport)
{
    if (Update(m_viewport, {viewport})) {
        glViewportIndexedf(0, float(viewport.x) + kPixelCentre, float(viewport.y) + kPixelCentre, float(viewport.width),
                           float(viewport.height));
        glDepthRangeIndexed(0, viewport.minZ, viewport.maxZ);
    }
}

void DriverState::BindFramebuffer(Handle framebuffer)
{
    if (Update(m_framebuffer, framebuffer))
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer.name);
}

void DriverState::BindProgram(Handle program)
{
    if (Update(m_program, program))
        glUseProgram(program.name);
}

void DriverState::BindVertexArray(Handle vertexArray)
{
    if (Update(m_vertexArray, vertexArray))
        glBindVertexArray(vertexArray.name);
}

void DriverState::BindTexture(std::uint32_t unit, Handle texture)
{
    if (Update(m_textures[unit], texture))
        glBindTextureUnit(unit, texture.name);
}

void DriverState::BindSampler(std::uint32_t unit, Handle sampler)
{
    if (Update(m_samplers[unit], sampler))
        glBindSampler(unit, sampler.name);
}

} // namespace platform::gfx
