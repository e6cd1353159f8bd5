#include "DeviceFixture.h"

#include <cstring>

namespace platform::gfx {

void DeviceFixture::SetUp()
{
    std::string error;
    m_device = Device::Create(nullptr, error);
    ASSERT_TRUE(m_device) << error;
    ASSERT_TRUE(m_device->Reset({.width = kSize, .height = kSize, .format = Format::A8R8G8B8}));
    BindBasics();
    ClearTo(kBlack);
}

void DeviceFixture::BindBasics()
{
    constexpr VertexElement kElements[] = {
        {0, offsetof(Vertex, x), ElementType::Float3, 0, ElementUsage::Position, 0},
        {0, offsetof(Vertex, color), ElementType::Color, 0, ElementUsage::Color, 0},
        {0, offsetof(Vertex, u), ElementType::Float2, 0, ElementUsage::TexCoord, 0},
        kEndOfElements,
    };
    m_device->SetVertexDeclaration(m_device->CreateVertexDeclaration(kElements).get());
    UseVertexProgram("outPosition = inPosition; outColor0 = inColor0; outTexCoord0 = outTexCoord1 = inTexCoord0;");
    m_device->SetStageState(0, StageState::AlphaOp, StageOp::Modulate);
}

void DeviceFixture::ClearTo(Color color, float depth)
{
    EXPECT_TRUE(m_device->Clear(kClearTarget | kClearDepth | kClearStencil, color, depth, 0));
}

void DeviceFixture::UseVertexProgram(const std::string& body)
{
    std::string errors;
    const auto program = m_device->CreateVertexProgram("void main() {" + body + "}", errors);
    ASSERT_TRUE(program) << errors;
    m_device->SetVertexProgram(program.get());
}

void DeviceFixture::UsePixelProgram(const std::string& body)
{
    std::string errors;
    const auto program = m_device->CreatePixelProgram("void main() {" + body + "}", errors);
    ASSERT_TRUE(program) << errors;
    m_device->SetPixelProgram(program.get());
}

std::shared_ptr<Buffer> DeviceFixture::BufferOf(BufferKind kind, std::span<const std::byte> bytes)
{
    auto buffer = m_device->CreateBuffer(kind, std::uint32_t(bytes.size()), false);
    std::memcpy(buffer->Lock(0, 0, 0), bytes.data(), bytes.size());
    EXPECT_TRUE(buffer->Unlock());
    return buffer;
}

std::shared_ptr<Texture> DeviceFixture::TextureOf(const Image& image, Format format, std::uint32_t levels)
{
    auto texture =
        m_device->CreateTexture({.width = image.width, .height = image.height, .levels = levels, .format = format});
    Fill(*texture, 0, image);
    return texture;
}

std::shared_ptr<Texture> DeviceFixture::TargetOf(std::uint32_t width, std::uint32_t height, Format format)
{
    return m_device->CreateTexture(
        {.width = width, .height = height, .format = format, .pool = Pool::Default, .usage = Usage::RenderTarget});
}

void DeviceFixture::Fill(Texture& texture, std::uint32_t level, const Image& image)
{
    const LockedLevel locked = texture.Lock(level);
    ASSERT_TRUE(locked);
    EXPECT_TRUE(EncodePixels(image, texture.Desc().format, locked.bits, locked.rowPitch));
    EXPECT_TRUE(texture.Unlock(level));
}

void DeviceFixture::SetVertices(std::vector<Vertex> vertices)
{
    const Viewport& viewport = m_device->CurrentViewport();
    for (Vertex& vertex : vertices) {
        vertex.x = vertex.x * 2 / float(viewport.width) - 1;
        vertex.y = 1 - vertex.y * 2 / float(viewport.height);
    }
    const auto buffer = BufferOf(BufferKind::Vertex, std::as_bytes(std::span(vertices)));
    EXPECT_TRUE(m_device->SetStream(0, buffer.get(), sizeof(Vertex)));
}

void DeviceFixture::DrawTriangles(std::vector<Vertex> vertices)
{
    SetVertices(vertices);
    EXPECT_TRUE(m_device->Draw(Primitive::Triangles, 0, std::uint32_t(vertices.size() / 3)));
}

void DeviceFixture::DrawBox(const Box& box, Color color, float z, float repeats)
{
    const auto corner = [&](int x, int y) {
        return Vertex{float(x) - 0.5f,           float(y) - 0.5f, z, color, x == box.left ? 0 : repeats,
                      y == box.top ? 0 : repeats};
    };
    DrawTriangles({corner(box.left, box.top), corner(box.right, box.top), corner(box.left, box.bottom),
                   corner(box.right, box.top), corner(box.right, box.bottom), corner(box.left, box.bottom)});
}

void DeviceFixture::DrawAll(Color color, float z, float repeats)
{
    const Viewport& viewport = m_device->CurrentViewport();
    DrawBox({0, 0, int(viewport.width), int(viewport.height)}, color, z, repeats);
}

Image DeviceFixture::Pattern(std::uint32_t width, std::uint32_t height)
{
    Image image(width, height);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x)
            image.At(x, y) = kBlack | (x * 16 & 0xFF) << 16 | (y * 16 & 0xFF) << 8 | (x + y) % 2 * 0xFF;
    }
    return image;
}

} // namespace platform::gfx
