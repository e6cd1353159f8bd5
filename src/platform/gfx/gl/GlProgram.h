#pragma once

#include "platform/gfx/gl/Context.h"
#include "platform/gfx/gl/Registers.h"
#include "platform/gfx/gl/TextureStages.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform::gfx {

/// Compiles a program's source behind the prelude. No object on failure.
Object CompileProgram(Context& context, GLenum stage, std::string_view source, std::string& errors);

/// All that decides which OpenGL program draws with a vertex program.
struct Variant {
    Handle pixelProgram;
    StageFormula stages; ///< as constructed while there is a pixel program
    std::uint32_t clipPlanes = 0;
    Compare alphaTest = Compare::Always;
    bool fog = false;

    bool operator==(const Variant&) const = default;
};

/// A vertex program, a pixel program and the epilogues of a variant, linked. It knows what its uniforms hold.
struct LinkedProgram {
    Variant variant;
    Object object; ///< none if the link failed

    std::uint32_t samplers2D = 0; ///< one bit for each sampler that it reads
    std::uint32_t samplers3D = 0;

    RegisterCopy vertexConstants;
    RegisterCopy pixelConstants;
    RegisterCopy clipPlanes;

    GLint alphaReferenceLocation = -1;
    GLint fogColorLocation = -1;
    std::uint32_t alphaReference = 0;
    Color fogColor = 0;
};

class GlPixelProgram final : public PixelProgram, public Resource<GlPixelProgram> {
public:
    GlPixelProgram(std::shared_ptr<Context> context, Object shader)
        : Resource(std::move(context)), m_shader(std::move(shader))
    {}

    Handle Shader() const { return m_shader.Get(); }

private:
    Object m_shader;
};

/// Also owns every program that it has been linked into.
class GlVertexProgram final : public VertexProgram, public Resource<GlVertexProgram> {
public:
    GlVertexProgram(std::shared_ptr<Context> context, Object shader)
        : Resource(std::move(context)), m_shader(std::move(shader))
    {}

    /// Links a variant when it is first asked for. Null if that failed, which is logged once.
    LinkedProgram* Linked(const Variant& variant);

private:
    LinkedProgram Link(const Variant& variant);

    Object m_shader;
    std::vector<LinkedProgram> m_linked;
};

} // namespace platform::gfx
