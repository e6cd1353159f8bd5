#pragma once

#include "platform/gfx/Device.h"
#include "support/picture/Picture.h"

#include <span>
#include <vector>

namespace platform::gfx {

inline constexpr Color kBlack = 0xFF000000;
inline constexpr Color kWhite = 0xFFFFFFFF;
inline constexpr Color kRed = 0xFFFF0000;
inline constexpr Color kGreen = 0xFF00FF00;
inline constexpr Color kBlue = 0xFF0000FF;

using Box = Picture::Box;

/// A device with a black back buffer of kSize x kSize, set up to draw vertices that are given in pixels. The pixels
/// come from the texture stages, which multiply texture 0 and the vertex colour.
class DeviceFixture : public testing::Test {
protected:
    static constexpr int kSize = 16;

    struct Vertex {
        float x, y, z;
        Color color = kWhite;
        float u = 0, v = 0;
    };

    void SetUp() override;

    /// Binds the declaration and the vertex program again, as after a reset.
    void BindBasics();
    void ClearTo(Color color, float depth = 1);

    /// `body` is that of the main function.
    void UseVertexProgram(const std::string& body);
    void UsePixelProgram(const std::string& body);

    std::shared_ptr<Buffer> BufferOf(BufferKind kind, std::span<const std::byte> bytes);
    std::shared_ptr<Texture> TextureOf(const Image& image, Format format = Format::A8R8G8B8, std::uint32_t levels = 1);
    std::shared_ptr<Texture> TargetOf(std::uint32_t width, std::uint32_t height, Format format = Format::A8R8G8B8);
    static void Fill(Texture& texture, std::uint32_t level, const Image& image);

    /// The positions are in pixels of the present viewport.
    void SetVertices(std::vector<Vertex> vertices);
    void DrawTriangles(std::vector<Vertex> vertices);

    /// Covers exactly the pixels of the box, with texture coordinates from 0 to `repeats`.
    void DrawBox(const Box& box, Color color = kWhite, float z = 0.5f, float repeats = 1);
    void DrawAll(Color color = kWhite, float z = 0.5f, float repeats = 1);

    Picture Shown() { return Picture(*m_device); }

    /// Every pixel differs from its neighbours.
    static Image Pattern(std::uint32_t width, std::uint32_t height);

    std::unique_ptr<Device> m_device;
};

} // namespace platform::gfx
