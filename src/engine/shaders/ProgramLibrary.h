#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

class CSkEngineD3D;

namespace platform::gfx {
class PixelProgram;
class VertexProgram;
} // namespace platform::gfx

using SkVertexProgram = std::shared_ptr<platform::gfx::VertexProgram>;
using SkPixelProgram = std::shared_ptr<platform::gfx::PixelProgram>;

/// platform/gfx/Program.h says what a text looks like. One that does not compile is reported in a message box and
/// gives null, as does any text while the engine has no device.
SkVertexProgram SkShader_CompileVertexProgram(CSkEngineD3D& engine, std::string_view text);
SkPixelProgram SkShader_CompilePixelProgram(CSkEngineD3D& engine, std::string_view text);

/// Compiles the programs of the glsl folder, each once however many shaders use it. A line `#include "File.glsl"`
/// stands for that file. It is needed only while shaders are being created. Main thread only.
class SkProgramLibrary {
public:
    explicit SkProgramLibrary(CSkEngineD3D& engine) : m_engine(engine) {}

    CSkEngineD3D& GetEngine() const { return m_engine; }

    /// From <name>.vert.glsl.
    SkVertexProgram GetVertexProgram(const std::string& name);

    /// From <name>.frag.glsl. The empty name gives null, which leaves the pixels to the texture stages.
    SkPixelProgram GetPixelProgram(const std::string& name);

private:
    CSkEngineD3D& m_engine;
    std::map<std::string, SkVertexProgram> m_vertexPrograms;
    std::map<std::string, SkPixelProgram> m_pixelPrograms;
};
