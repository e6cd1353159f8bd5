#include "engine/device/DeviceBuffer.h"
#include "engine/device/EngineD3D.h"
#include "engine/device/SwapChain.h"
#include "engine/device/Texture.h"
#include "engine/device/VertexDeclaration.h"
#include "support/AllocationCount.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>

namespace {

constexpr int kDraws = 2000;
constexpr int kTextures = 8;
constexpr int kTextureSide = 64;
/// As many as a lit mesh uploads.
constexpr std::uint32_t kRegisters = 31;
constexpr float kCorners[] = {0, 1, 1, 1, 0, 0, 1, 0};
constexpr std::uint16_t kIndices[] = {0, 1, 2, 2, 1, 3};

/// The constants of one draw: c0 places a quad of about 5 x 4 pixels, and the last register tints it.
struct Constants {
    explicit Constants(int draw)
    {
        const float place[] = {float(draw % 50) / 25 - 0.99f, float(draw / 50) / 20 - 0.99f, 0.01f, 0.01f};
        std::memcpy(values[0], place, sizeof place);
        values[kRegisters - 1][draw % 3] = 1;
    }

    float values[kRegisters][4] = {};
};

/// An engine with a 1024 x 768 back buffer, which draws a frame as the shaders do: every state for every draw.
class EngineScene {
public:
    EngineScene()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        platform::Window* const noWindow = nullptr;
        if (m_engine->Initialize(noWindow) && m_engine->Enumerate() && m_engine->ChooseInitialSettings())
            m_swapChain = m_engine->CreateSwapChain(1024, 768, noWindow);
        if (!m_swapChain)
            throw std::runtime_error("no graphics device");

        std::string errors;
        m_vertexProgram = Device().CreateVertexProgram(R"(void main() {
            outPosition = vec4(inPosition.xy * c[0].zw + c[0].xy, 0.5, 1);
            outTexCoord0 = inPosition;
            outColor0 = c[30];
        })",
                                                       errors);
        m_pixelProgram = Device().CreatePixelProgram(
            "void main() { outColor = texture(sampler0, inTexCoord0.xy) * inColor0; }", errors);
        constexpr SkVertexElement kElements[] = {{.type = gfx::ElementType::Float2}, gfx::kEndOfElements};
        m_declaration = m_engine->CreateVertexDeclaration(kElements);
        m_vertices = m_engine->CreateStaticVertexBuffer(sizeof kCorners);
        std::memcpy(m_vertices->Lock(), kCorners, sizeof kCorners);
        m_vertices->Unlock();
        m_indices = m_engine->CreateStaticIndexBuffer(sizeof kIndices);
        std::memcpy(m_indices->Lock(), kIndices, sizeof kIndices);
        m_indices->Unlock();
        for (auto& texture : m_textures) {
            texture = m_engine->CreateTexture(kTextureSide, kTextureSide, 1, SkSurfaceFormat::A8R8G8B8,
                                              SkResourcePool::Managed);
        }
    }

    CSkEngineD3D& Engine() { return *m_engine; }
    gfx::Device& Device() { return *m_engine->GetDevice(); }

    void SetPassStates()
    {
        using enum gfx::RenderState;
        m_engine->SetRenderState(FogEnable, false);
        m_engine->SetRenderState(BlendEnable, false);
        m_engine->SetRenderState(BlendOp, gfx::BlendOp::Add);
        m_engine->SetRenderState(DepthFunc, gfx::Compare::LessEqual);
        m_engine->SetRenderState(DepthWrite, true);
        m_engine->SetRenderState(AlphaTestEnable, false);
        m_engine->SetRenderState(CullMode, gfx::CullMode::None);
        m_engine->SetRenderState(FillMode, gfx::FillMode::Solid);
        m_engine->SetRenderState(StencilEnable, false);
        m_engine->SetRenderState(ColorWriteMask, gfx::kWriteAll);
        m_engine->SetSamplerState(0, gfx::SamplerState::MinFilter, gfx::Filter::Linear);
        m_engine->SetSamplerState(0, gfx::SamplerState::MagFilter, gfx::Filter::Linear);
        m_engine->SetVertexShader(m_vertexProgram.get());
        m_engine->SetPixelShader(m_pixelProgram.get());
        m_declaration->Select();
        m_vertices->Select(0, 2 * sizeof(float));
        m_indices->Select();
    }

    void DrawFrame()
    {
        m_engine->BeginScene();
        for (int draw = 0; draw < kDraws; ++draw) {
            SetPassStates();
            m_textures[draw % kTextures]->Select(0);
            m_engine->SetVertexShaderConstants(Constants(draw).values, kRegisters);
            m_engine->DrawIndexed(4, 2, 0, SkPrimitiveKind::TriangleList);
        }
        m_engine->EndScene();
    }

private:
    SkRef<CSkEngineD3D> m_engine = SkNew<CSkEngineD3D>();
    SkRef<ISkSwapChain> m_swapChain;
    std::shared_ptr<gfx::VertexProgram> m_vertexProgram;
    std::shared_ptr<gfx::PixelProgram> m_pixelProgram;
    SkRef<ISkVertexDeclaration> m_declaration;
    SkRef<ISkVertexBuffer> m_vertices;
    SkRef<ISkIndexBuffer> m_indices;
    SkRef<ISkTexture> m_textures[kTextures];
};

/// The same frame in plain OpenGL, into the target and with the depth test that the engine has left in force.
/// Its objects go with the engine's context.
class PlainScene {
public:
    PlainScene()
    {
        Attach(GL_VERTEX_SHADER, R"(#version 450
            layout(location = 0) in vec2 corner;
            layout(location = 0) uniform vec4 c[31];
            out vec2 uv;
            out vec4 tint;
            void main() { gl_Position = vec4(corner * c[0].zw + c[0].xy, 0.5, 1); uv = corner; tint = c[30]; })");
        Attach(GL_FRAGMENT_SHADER, R"(#version 450
            uniform sampler2D picture;
            in vec2 uv;
            in vec4 tint;
            out vec4 color;
            void main() { color = texture(picture, uv) * tint; })");
        glLinkProgram(m_program);

        GLuint buffers[2];
        glCreateBuffers(2, buffers);
        glNamedBufferStorage(buffers[0], sizeof kCorners, kCorners, 0);
        glNamedBufferStorage(buffers[1], sizeof kIndices, kIndices, 0);
        glCreateVertexArrays(1, &m_vertexArray);
        glVertexArrayVertexBuffer(m_vertexArray, 0, buffers[0], 0, 2 * sizeof(float));
        glVertexArrayAttribFormat(m_vertexArray, 0, 2, GL_FLOAT, GL_FALSE, 0);
        glEnableVertexArrayAttrib(m_vertexArray, 0);
        glVertexArrayElementBuffer(m_vertexArray, buffers[1]);

        glCreateTextures(GL_TEXTURE_2D, kTextures, m_textures);
        for (const GLuint texture : m_textures)
            glTextureStorage2D(texture, 1, GL_RGBA8, kTextureSide, kTextureSide);
    }

    /// Puts the engine's bindings back afterwards.
    void DrawFrame()
    {
        const GLuint program = Bound(GL_CURRENT_PROGRAM);
        const GLuint vertexArray = Bound(GL_VERTEX_ARRAY_BINDING);
        const GLuint texture = Bound(GL_TEXTURE_BINDING_2D);
        glUseProgram(m_program);
        glBindVertexArray(m_vertexArray);
        for (int draw = 0; draw < kDraws; ++draw) {
            glBindTextureUnit(0, m_textures[draw % kTextures]);
            glUniform4fv(0, kRegisters, Constants(draw).values[0]);
            glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        }
        glUseProgram(program);
        glBindVertexArray(vertexArray);
        glBindTextureUnit(0, texture);
    }

private:
    static GLuint Bound(GLenum binding)
    {
        GLint name = 0;
        glGetIntegerv(binding, &name);
        return GLuint(name);
    }

    void Attach(GLenum kind, const char* source)
    {
        const GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(m_program, shader);
    }

    GLuint m_program = glCreateProgram();
    GLuint m_vertexArray = 0;
    GLuint m_textures[kTextures];
};

/// Processor time of all threads, a software rasteriser's included, until the frame is on the target.
template <class Scene>
double FrameMs(Scene& scene)
{
    const std::clock_t start = std::clock();
    scene.DrawFrame();
    glFinish();
    return 1000.0 * double(std::clock() - start) / CLOCKS_PER_SEC;
}

template <class Scene>
std::uint32_t PixelsDrawn(Scene& scene, gfx::Device& device)
{
    const auto query = device.CreateQuery(gfx::QueryKind::Occlusion);
    query->Begin();
    scene.DrawFrame();
    query->End();
    return query->Result(true).value_or(0);
}

/// 2,000 small draws with changing constants and textures. The two ways take turns, so that both meet the same load.
void SmallDraws(benchmark::State& state)
{
    EngineScene engine;
    const std::uint32_t enginePixels = PixelsDrawn(engine, engine.Device());
    PlainScene plain;
    const std::uint32_t plainPixels = PixelsDrawn(plain, engine.Device());
    if (enginePixels == 0 || plainPixels == 0)
        return state.SkipWithError("a scene draws nothing");

    double engineMs = 0;
    double plainMs = 0;
    for (auto _ : state) {
        engineMs += FrameMs(engine);
        plainMs += FrameMs(plain);
    }
    state.counters["engine_ms"] = {engineMs, benchmark::Counter::kAvgIterations};
    state.counters["plain_ms"] = {plainMs, benchmark::Counter::kAvgIterations};
    state.counters["ratio"] = engineMs / plainMs;
    state.counters["pixel_ratio"] = double(enginePixels) / plainPixels;
}
BENCHMARK(SmallDraws)->Unit(benchmark::kMillisecond)->MinTime(2);

/// The 17 sets of a pass that changes nothing, and the flush after them.
void RedundantStates(benchmark::State& state)
{
    EngineScene scene;
    scene.DrawFrame();
    const auto pass = [&] {
        scene.SetPassStates();
        scene.Engine().FlushPendingStates();
    };
    const std::uint64_t before = scene.Device().Counters().stateRequests;
    for (auto _ : state)
        pass();
    state.counters["device_sets"] = double(scene.Device().Counters().stateRequests - before);
    state.counters["allocations"] = double(CountAllocations(pass).value_or(0));
}
BENCHMARK(RedundantStates);

} // namespace
