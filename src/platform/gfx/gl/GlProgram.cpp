#include "platform/gfx/gl/GlProgram.h"

#include "platform/os/DebugOutput.h"

#include <algorithm>

std::string_view EmbeddedDeviceGlsl(std::string_view fileName);

namespace platform::gfx {

namespace {

template <typename GetLog>
std::string ReadLog(GLuint name, GetLog getLog)
{
    constexpr GLsizei kLongestLog = 4096;
    std::string log(kLongestLog, '\0');
    GLsizei length = 0;
    getLog(name, kLongestLog, &length, log.data());
    log.resize(length);
    return log;
}

const char* AlphaCondition(Compare test)
{
    switch (test) {
    case Compare::Never: return "false";
    case Compare::Less: return "alpha < reference";
    case Compare::Equal: return "alpha == reference";
    case Compare::LessEqual: return "alpha <= reference";
    case Compare::Greater: return "alpha > reference";
    case Compare::NotEqual: return "alpha != reference";
    case Compare::GreaterEqual: return "alpha >= reference";
    default: return nullptr;
    }
}

std::string EpilogueSource(const Variant& variant)
{
    std::string source = "#define CLIP_PLANES " + std::to_string(variant.clipPlanes) + '\n';
    if (const char* condition = AlphaCondition(variant.alphaTest))
        source += std::string("#define ALPHA_PASSES(alpha, reference) (") + condition + ")\n";
    if (variant.fog)
        source += "#define FOG\n";
    return source.append(EmbeddedDeviceGlsl("epilogue.glsl"));
}

/// No object on failure.
Object LinkShaders(Context& context, std::initializer_list<GLuint> shaders, std::string& errors)
{
    if (std::find(shaders.begin(), shaders.end(), 0) != shaders.end())
        return {};

    Object program(context, ObjectKind::Program, glCreateProgram());
    for (const GLuint shader : shaders)
        glAttachShader(program.Name(), shader);
    glLinkProgram(program.Name());
    for (const GLuint shader : shaders)
        glDetachShader(program.Name(), shader);

    GLint linked = GL_FALSE;
    glGetProgramiv(program.Name(), GL_LINK_STATUS, &linked);
    if (linked)
        return program;
    errors = ReadLog(program.Name(), glGetProgramInfoLog);
    return {};
}

RegisterCopy FindRegisters(GLuint program, const char* name)
{
    const GLuint index = glGetProgramResourceIndex(program, GL_UNIFORM, name);
    if (index == GL_INVALID_INDEX)
        return {};

    GLint length = 0;
    glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_SIZE, &length);
    return {.location = glGetUniformLocation(program, name), .length = std::uint32_t(length)};
}

std::uint32_t FindSamplers(GLuint program, const std::string& prefix)
{
    std::uint32_t used = 0;
    for (std::uint32_t sampler = 0; sampler < kSamplers; ++sampler) {
        if (glGetUniformLocation(program, (prefix + std::to_string(sampler)).c_str()) >= 0)
            used |= 1u << sampler;
    }
    return used;
}

void FindUniforms(LinkedProgram& linked)
{
    const GLuint program = linked.object.Name();
    linked.samplers2D = FindSamplers(program, "sampler");
    linked.samplers3D = FindSamplers(program, "volume");
    linked.vertexConstants = FindRegisters(program, "c");
    linked.pixelConstants = FindRegisters(program, "p");
    linked.clipPlanes = FindRegisters(program, "deviceClipPlanes");
    linked.alphaReferenceLocation = glGetUniformLocation(program, "deviceAlphaReference");
    linked.fogColorLocation = glGetUniformLocation(program, "deviceFogColor");
}

} // namespace

Object CompileProgram(Context& context, GLenum stage, std::string_view source, std::string& errors)
{
    std::string text = "#version 450 core\n";
    if (stage == GL_VERTEX_SHADER)
        text += "#define VERTEX_STAGE\n";
    text.append(EmbeddedDeviceGlsl("prelude.glsl")).append("#line 1\n").append(source);

    Object shader(context, ObjectKind::Shader, glCreateShader(stage));
    const char* pointer = text.c_str();
    glShaderSource(shader.Name(), 1, &pointer, nullptr);
    glCompileShader(shader.Name());

    GLint compiled = GL_FALSE;
    glGetShaderiv(shader.Name(), GL_COMPILE_STATUS, &compiled);
    if (compiled)
        return shader;
    errors = ReadLog(shader.Name(), glGetShaderInfoLog);
    return {};
}

LinkedProgram* GlVertexProgram::Linked(const Variant& variant)
{
    auto found = std::find_if(m_linked.begin(), m_linked.end(),
                              [&](const LinkedProgram& linked) { return linked.variant == variant; });
    if (found == m_linked.end())
        found = m_linked.insert(found, Link(variant));
    return found->object ? &*found : nullptr;
}

LinkedProgram GlVertexProgram::Link(const Variant& variant)
{
    Context& context = *m_context;
    ++context.Counters().programLinks;

    std::string errors;
    const std::string epilogue = EpilogueSource(variant);
    const Object vertexEpilogue = CompileProgram(context, GL_VERTEX_SHADER, epilogue, errors);
    const Object pixelEpilogue = CompileProgram(context, GL_FRAGMENT_SHADER, epilogue, errors);
    Object stages;
    if (variant.pixelProgram.name == 0)
        stages = CompileProgram(context, GL_FRAGMENT_SHADER, variant.stages.Source(), errors);
    const GLuint pixelShader = stages ? stages.Name() : variant.pixelProgram.name;

    LinkedProgram linked;
    linked.variant = variant;
    linked.object =
        LinkShaders(context, {m_shader.Name(), vertexEpilogue.Name(), pixelShader, pixelEpilogue.Name()}, errors);
    if (linked.object)
        FindUniforms(linked);
    else
        ErrorPrint("A shader program cannot be linked: %s", errors.c_str());
    return linked;
}

} // namespace platform::gfx
