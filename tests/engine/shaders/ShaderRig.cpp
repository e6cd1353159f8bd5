#include "ShaderRig.h"

#include "engine/device/VertexDeclaration.h"
#include "engine/shaders/BuiltInShaders.h"

#include <cstring>
#include <stdexcept>

namespace {

template <class... Fields>
void Append(std::vector<std::byte>& bytes, const Fields&... fields)
{
    const auto append = [&](std::span<const std::byte> field) {
        bytes.insert(bytes.end(), field.begin(), field.end());
    };
    (append(std::as_bytes(std::span(&fields, 1))), ...);
}

void AppendVertex(std::vector<std::byte>& bytes, const TestVertex& v, Layout layout)
{
    const auto byte = [](float value) { return std::uint8_t(value * 127 + 127); };
    const auto shorts = [](std::array<float, 2> uv) {
        return std::array{std::int16_t(uv[0] * 32767), std::int16_t(uv[1] * 32767)};
    };
    const TestVertex::Bytes normal{byte(v.normal.x), byte(v.normal.y), byte(v.normal.z), 0};

    switch (layout) {
    case Layout::Colored: return Append(bytes, v.position, v.color);
    case Layout::Prelit: return Append(bytes, v.position, v.color, v.uv);
    case Layout::Full: return Append(bytes, v.position, v.normal, v.color, v.uv);
    case Layout::Static: return Append(bytes, v.position, normal, v.color, v.uv, shorts(v.lightMapUv));
    case Layout::Skinned: return Append(bytes, v.position, normal, v.color, v.bones, v.weights, shorts(v.uv));
    case Layout::Packed: return Append(bytes, v.packedPosition, v.color);
    }
}

} // namespace

TestDraw::TestDraw(std::string shaderName, Layout vertexLayout) : shader(std::move(shaderName)), layout(vertexLayout)
{
    vertices[0].position = {-kHalfSize, kHalfSize, 0};
    vertices[1].position = {kHalfSize, kHalfSize, 0};
    vertices[2].position = {kHalfSize, -kHalfSize, 0};
    vertices[3].position = {-kHalfSize, -kHalfSize, 0};

    // Half a pixel up and to the left, so that no edge runs through the centres of pixels.
    const float halfPixel = 1.0f / ShaderRig::kSize;
    SetMatrix(skPARAMTYPE_WORLD_TRANSFORM, CSkMatrix4x4::Translation(kPlace));
    SetMatrix(skPARAMTYPE_VIEW_TRANSFORM, CSkMatrix4x4::Translation(CSkVector3(0, 0, kDepth) - kPlace));
    SetMatrix(skPARAMTYPE_PROJECTION_TRANSFORM, CSkMatrix4x4::Scaling({1 / kHalfSize, 1 / kHalfSize, 0.5f / kDepth}) *
                                                    CSkMatrix4x4::Translation({-halfPixel, halfPixel, 0}));
}

void TestDraw::SetMatrix(SkParameterType type, const CSkMatrix4x4& matrix)
{
    Set(type, &m_matrices.emplace_back(matrix));
}

void TestDraw::SetRegisters(SkParameterType type, std::vector<SkRegister> registers)
{
    Set(type, m_registers.emplace_back(std::move(registers)).data());
}

void TestDraw::SetInstances(int count, std::vector<SkRegister> registers)
{
    Set(skPARAMTYPE_INSTANCE_COUNT, count);
    SetRegisters(skPARAMTYPE_INSTANCE_DATA, std::move(registers));
}

void TestDraw::MoveVertices(const CSkVector3& offset)
{
    for (TestVertex& vertex : vertices)
        vertex.position = vertex.position + offset;
}

void TestDraw::SelectCorners(std::uint32_t instance)
{
    constexpr std::uint32_t kCorners[] = {0xFFFF00, 0x00FF00, 0x000000, 0xFF0000};
    for (int i = 0; i < 4; ++i)
        vertices[i].color = instance << 24 | kCorners[i];
}

void TestDraw::SetQuad(const CSkColor4& color)
{
    const float halfPixel = 1.0f / ShaderRig::kSize;
    SelectCorners(0);
    SetInstances(
        1, {{-1 - halfPixel, 0, 1 + halfPixel, 0}, {1 - halfPixel, 1, -1 + halfPixel, 1}, SkRegister_FromColor(color)});
    Set(skPARAMTYPE_FX_PARAM1, 1.0f);
    Set(skPARAMTYPE_FX_PARAM2, 0.0f);
    Set(skPARAMTYPE_FX_PARAM3, 1.0f);
}

ShaderRig::ShaderRig()
    : m_manager(SkNew<CSkEngine_ShaderManager>(m_engine.Get())),
      m_target(m_engine->CreateRenderTarget(kSize, kSize, 1, SkSurfaceFormat::A8R8G8B8))
{
    SkShader_RegisterBuiltInShaders(*m_engine);
    m_target->SelectLevelAsRenderTarget(0, 0);
    Clear();
}

ISkShader& ShaderRig::Shader(const std::string& name)
{
    ISkShader* shader = CSkEngine_ShaderManager::GetShader(name);
    if (!shader)
        throw std::runtime_error("no shader " + name);
    return *shader;
}

SkRef<ISkBaseTexture> ShaderRig::MakeTexture(const TestDraw& draw, std::int32_t channel)
{
    if (channel == SkTextureChannel::kDyeColors) {
        auto volume = m_engine->CreateVolumeTexture(1, 1, 4, 1, SkSurfaceFormat::A8R8G8B8, SkResourcePool::Managed);
        const SkLockedLevel level = volume->Lock(0);
        for (std::size_t slice = 0; slice < draw.dyes.size(); ++slice)
            std::memcpy(level.bits + slice * level.slicePitch, &draw.dyes[slice], sizeof(gfx::Color));
        volume->Unlock(0);
        return volume;
    }
    if (draw.textures.contains(channel))
        return m_engine.MakeTexture(draw.textures.at(channel));
    const bool black = channel == SkTextureChannel::kGloss || channel == SkTextureChannel::kGlow;
    return m_engine.MakeTexture(black ? 0xFF000000 : 0xFFFFFFFF);
}

void ShaderRig::Draw(const TestDraw& draw)
{
    constexpr std::uint16_t kIndices[] = {0, 1, 2, 0, 2, 3};

    ISkShader& shader = Shader(draw.shader);
    std::vector<std::byte> bytes;
    for (const TestVertex& vertex : draw.vertices)
        AppendVertex(bytes, vertex, draw.layout);
    const SkRef<ISkVertexBuffer> vertices = m_engine.MakeVertexBuffer(bytes);
    const SkRef<ISkIndexBuffer> indices = m_engine.MakeIndexBuffer(kIndices);

    m_engine->BeginScene();
    shader.SetDefaultParameters();
    shader.SetParameters(draw.parameters);
    std::vector<SkRef<ISkBaseTexture>> textures;
    for (std::int32_t sampler = 0; sampler < shader.GetNumSamplers(draw.pass); ++sampler)
        textures.emplace_back(MakeTexture(draw, shader.GetSamplerChannel(draw.pass, sampler)))->Select(sampler);

    shader.SetParameters(draw.batchParameters);
    shader.BeginPass(draw.pass);
    vertices->Select(0, shader.GetVertexDeclaration()->GetStreamStride(0));
    indices->Select();
    m_engine->DrawIndexed(4, 2, 0, SkPrimitiveKind::TriangleList);
    shader.EndPass(draw.pass);
    m_engine->EndScene();
}

Picture ShaderRig::Render(const TestDraw& draw)
{
    Clear();
    Draw(draw);
    return m_engine.Read();
}

Picture::Box ShaderRig::Drawn(const Picture& picture)
{
    return picture.Bounds(testing::Not(IsNearColor(kBackground, 0)));
}
