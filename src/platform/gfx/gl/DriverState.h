#pragma once

#include "platform/gfx/Device.h"

#include <epoxy/gl.h>

#include <array>
#include <optional>

namespace platform::gfx {

/// Tells objects apart for good, which OpenGL's names cannot: those are used again after a deletion.
using Serial = std::uint64_t;

/// An OpenGL object to bind; all zero for none.
struct Handle {
    GLuint name = 0;
    Serial serial = 0;

    bool operator==(const Handle&) const = default;
};

struct BlendFormula {
    GLenum operation = GL_FUNC_ADD;
    GLenum source = GL_ONE;
    GLenum destination = GL_ZERO;

    bool operator==(const BlendFormula&) const = default;
};

struct StencilTest {
    GLenum function = GL_ALWAYS;
    GLint reference = 0;
    GLuint readMask = ~0u;
    GLenum onFail = GL_KEEP;
    GLenum onDepthFail = GL_KEEP;
    GLenum onPass = GL_KEEP;

    bool operator==(const StencilTest&) const = default;
};

/// The one way to OpenGL's context-wide state. It remembers what the driver has and passes on only what differs,
/// so a draw, a clear or a copy simply states all that it needs. The members start as a new context does.
class DriverState {
public:
    explicit DriverState(DeviceCounters& counters) : m_counters(counters) {}

    /// Nothing switches a test off.
    void SetDepthTest(std::optional<GLenum> function);
    void SetStencilTest(const std::optional<StencilTest>& test);
    void SetScissor(const std::optional<Rect>& rect);
    void SetCulling(std::optional<GLenum> face);

    void SetBlending(const BlendFormula& color, const BlendFormula& alpha);
    void SetColorMask(std::uint32_t channels);
    void SetDepthMask(bool write);
    void SetStencilMask(GLuint bits);
    void SetPolygonMode(GLenum mode);
    void SetSlopeBias(float factor);
    void SetClipDistances(std::uint32_t count);
    void SetViewport(const Viewport& viewport);

    void BindFramebuffer(Handle framebuffer);
    void BindProgram(Handle program);
    void BindVertexArray(Handle vertexArray);
    void BindTexture(std::uint32_t unit, Handle texture);
    void BindSampler(std::uint32_t unit, Handle sampler);

    /// Whether the driver has to be told, in which case this counts the call. Also for state that is part of an object.
    template <typename Value>
    bool Update(Value& known, const Value& wanted)
    {
        if (known == wanted)
            return false;
        known = wanted;
        ++m_counters.stateCalls;
        return true;
    }

private:
    /// Answers `wanted`.
    bool Enable(GLenum capability, bool& known, bool wanted);

    DeviceCounters& m_counters;

    bool m_depthTestOn = false;
    bool m_stencilTestOn = false;
    bool m_scissorOn = false;
    bool m_cullingOn = false;
    bool m_blendingOn = false;
    bool m_fillBiasOn = false;
    bool m_lineBiasOn = false;
    std::array<bool, kClipPlanes> m_clipDistanceOn{};

    GLenum m_depthFunction = GL_LESS;
    StencilTest m_stencilTest;
    std::optional<Rect> m_scissor; ///< a new context takes this and the viewport from its window
    std::optional<Viewport> m_viewport;
    GLenum m_culledFace = GL_BACK;
    std::pair<BlendFormula, BlendFormula> m_blending;
    std::uint32_t m_colorMask = kWriteAll;
    bool m_depthMask = true;
    GLuint m_stencilMask = ~0u;
    GLenum m_polygonMode = GL_FILL;
    float m_slopeBias = 0;

    Handle m_framebuffer;
    Handle m_program;
    Handle m_vertexArray;
    std::array<Handle, kSamplers> m_textures;
    std::array<Handle, kSamplers> m_samplers;
};

} // namespace platform::gfx
