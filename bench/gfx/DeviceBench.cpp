#include "platform/gfx/Device.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <stdexcept>

namespace platform::gfx {
namespace {

constexpr std::uint32_t kWidth = 1024;
constexpr std::uint32_t kHeight = 768;
constexpr std::uint32_t kTextureSide = 512;

/// A device that draws one textured triangle, placed by c0, which is (left, bottom, width, height).
class Stage {
public:
    Stage()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::string errors;
        m_device = Device::Create(nullptr, errors);
        if (!m_device || !m_device->Reset({.width = kWidth, .height = kHeight}))
            throw std::runtime_error(errors);

        constexpr VertexElement kElements[] = {{0, 0, ElementType::Float2}, kEndOfElements};
        constexpr float kCorners[] = {0, 0, 0, 1, 1, 0};
        const auto vertices = m_device->CreateBuffer(BufferKind::Vertex, sizeof kCorners, false);
        std::memcpy(vertices->Lock(0, 0, 0), kCorners, sizeof kCorners);
        vertices->Unlock();
        m_device->SetStream(0, vertices.get(), 2 * sizeof(float));
        m_device->SetVertexDeclaration(m_device->CreateVertexDeclaration(kElements).get());

        const char* source = R"(void main() {
            outPosition = vec4(inPosition.xy * c[0].zw + c[0].xy, 0, 1);
            outTexCoord0 = inPosition * 2;
        })";
        m_device->SetVertexProgram(m_device->CreateVertexProgram(source, errors).get());
        m_device->SetRenderState(RenderState::DepthEnable, false);
    }

    Device* operator->() { return m_device.get(); }

    std::shared_ptr<Texture> Noise(Format format)
    {
        auto texture =
            m_device->CreateTexture({.width = kTextureSide, .height = kTextureSide, .levels = 0, .format = format});
        const LockedLevel level = texture->Lock(0);
        std::generate_n(level.bits, level.slicePitch, std::minstd_rand());
        texture->Unlock(0);
        texture->GenerateMips();
        return texture;
    }

private:
    std::unique_ptr<Device> m_device;
};

GLuint Bound(GLenum binding)
{
    GLint name = 0;
    glGetIntegerv(binding, &name);
    return GLuint(name);
}

/// 2,000 tiny triangles, each with another texture and other constants than the last.
void SmallDraws(benchmark::State& state, bool throughDevice)
{
    constexpr int kDraws = 2000;
    Stage device;
    const std::shared_ptr<Texture> textures[] = {device.Noise(Format::A8R8G8B8), device.Noise(Format::A8R8G8B8)};
    GLuint names[2];
    for (int index = 0; index < 2; ++index) {
        device->SetTexture(0, textures[index].get());
        device->Draw(Primitive::Triangles, 0, 1);
        names[index] = Bound(GL_TEXTURE_BINDING_2D);
    }
    const GLint location = glGetUniformLocation(Bound(GL_CURRENT_PROGRAM), "c");

    for (auto _ : state) {
        for (int draw = 0; draw < kDraws; ++draw) {
            const float place[] = {float(draw % 50) / 25 - 1, float(draw / 50) / 20 - 1, 0.01f, 0.01f};
            if (throughDevice) {
                device->SetTexture(0, textures[draw % 2].get());
                device->SetVertexConstants(0, place, 1);
                device->Draw(Primitive::Triangles, 0, 1);
            } else {
                glBindTextureUnit(0, names[draw % 2]);
                glUniform4fv(location, 1, place);
                glDrawArrays(GL_TRIANGLES, 0, 3);
            }
        }
        glFinish();
    }
}
BENCHMARK_CAPTURE(SmallDraws, plain, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SmallDraws, device, true)->Unit(benchmark::kMillisecond);

/// One filtered pass over the whole target.
void Fill(benchmark::State& state, Format format, std::uint32_t anisotropy)
{
    Stage device;
    device->SetTexture(0, device.Noise(format).get());
    device->LimitAnisotropy(anisotropy);
    device->SetSamplerState(0, SamplerState::MinFilter, Filter::Anisotropic);
    device->SetSamplerState(0, SamplerState::MagFilter, Filter::Linear);
    device->SetSamplerState(0, SamplerState::MipFilter, Filter::Linear);
    device->SetSamplerState(0, SamplerState::MaxAnisotropy, anisotropy);
    const float place[] = {-1, -1, 4, 4};
    device->SetVertexConstants(0, place, 1);

    const auto pass = [&] {
        device->Draw(Primitive::Triangles, 0, 1);
        glFinish();
    };
    pass();
    for (auto _ : state)
        pass();
}
BENCHMARK_CAPTURE(Fill, argb, Format::A8R8G8B8, 1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(Fill, dxt5, Format::DXT5, 1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(Fill, anisotropic, Format::A8R8G8B8, 4)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace
} // namespace platform::gfx
