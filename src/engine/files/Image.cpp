#include "engine/files/Image.h"

#include "engine/files/ImageReaders.h"
#include "platform/files/FileSystem.h"

#include <algorithm>
#include <array>

namespace {

template <class Reader>
bool DecodeWith(ByteView file, cImage& picture)
{
    Reader reader;
    if (!reader.Decode(file))
        return false;
    picture = std::move(reader);
    return true;
}

/// TGA comes last because its files have no signature.
constexpr std::pair<SkImageSource, bool (*)(ByteView, cImage&)> kReaders[] = {
    {SkImageSource::Bmp, DecodeWith<cImageBMP>}, {SkImageSource::Jpeg, DecodeWith<cImageJPG>},
    {SkImageSource::Pcx, DecodeWith<cImagePCX>}, {SkImageSource::Png, DecodeWith<cImagePNG>},
    {SkImageSource::Tga, DecodeWith<cImageTGA>},
};

} // namespace

bool cImage::Load(std::string_view path)
{
    const auto file = platform::ReadWholeFile(path);
    return file && Probe(*file);
}

bool cImage::Probe(ByteView file, SkImageSource reader)
{
    for (const auto& [source, decode] : kReaders) {
        if ((reader == SkImageSource::Any || reader == source) && decode(file, *this))
            return true;
    }
    return false;
}

bool cImage::Create(int bits, int width, int height, SkImageSource source)
{
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
        return false;
    m_source = source;
    m_width = width;
    m_height = height;
    m_colorType = bits <= 8 ? SkColorType::Indexed : bits <= 24 ? SkColorType::Bgr : SkColorType::Bgra;
    m_bitsPerPixel = bits <= 8 ? 8 : bits <= 24 ? 24 : 32;
    m_hasAlpha = m_colorType == SkColorType::Bgra;
    m_palette.assign(bits <= 1 ? 2 : bits <= 4 ? 16 : bits <= 8 ? 256 : 0, SkPixel());
    m_pixels.assign(static_cast<std::size_t>(width) * height * (m_bitsPerPixel / 8), 0);
    return true;
}

void cImage::ConvertTo32()
{
    if (m_colorType == SkColorType::Bgr) {
        m_pixels = SkImage_ExpandPixels(m_pixels, SkPixelKind::R8G8B8, m_width, m_height);
    } else if (m_colorType == SkColorType::Indexed) {
        std::array<SkPixel, 256> colors;
        std::copy(m_palette.begin(), m_palette.end(), colors.begin());
        ByteBuffer pixels(m_pixels.size() * sizeof(SkPixel));
        for (std::size_t i = 0; i < m_pixels.size(); ++i)
            std::memcpy(&pixels[i * sizeof(SkPixel)], &colors[m_pixels[i]], sizeof(SkPixel));
        m_pixels = std::move(pixels);
        m_palette.clear();
    } else {
        return;
    }
    m_colorType = SkColorType::Bgra;
    m_bitsPerPixel = 32;
    m_hasAlpha = true;
}

void cImage::MirrorRows()
{
    const int pixelSize = m_bitsPerPixel / 8;
    for (int y = 0; y < m_height; ++y) {
        std::uint8_t* row = Row(y).data();
        for (int left = 0, right = (m_width - 1) * pixelSize; left < right; left += pixelSize, right -= pixelSize)
            std::swap_ranges(row + left, row + left + pixelSize, row + right);
    }
}

void cImage::SetPaletteColors(ByteView triplets)
{
    for (std::size_t i = 0; i < std::min(m_palette.size(), triplets.size() / 3); ++i)
        m_palette[i] = {.blue = triplets[3 * i + 2], .green = triplets[3 * i + 1], .red = triplets[3 * i]};
}

void cImage::SetPaletteAlphas(ByteView alphas)
{
    for (std::size_t i = 0; i < std::min(m_palette.size(), alphas.size()); ++i) {
        m_palette[i].alpha = alphas[i];
        m_hasAlpha = true;
    }
}

void cImage::SetGreyPalette()
{
    for (std::size_t i = 0; i < m_palette.size(); ++i) {
        const auto grey = static_cast<std::uint8_t>(i * 255 / (m_palette.size() - 1));
        m_palette[i] = {grey, grey, grey};
    }
}

std::span<std::uint8_t> cImage::Row(int y)
{
    const std::size_t rowSize = static_cast<std::size_t>(m_width) * (m_bitsPerPixel / 8);
    return std::span(m_pixels).subspan(rowSize * y, rowSize);
}
