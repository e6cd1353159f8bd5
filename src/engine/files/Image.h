#pragma once

#include "engine/files/Pixels.h"

#include <string_view>

/// The file formats that cImage decodes.
enum class SkImageSource : std::int32_t {
    Any = 0,
    Bmp = 1,
    Jpeg = 2,
    Pcx = 3,
    Png = 4,
    Tga = 5,
};

enum class SkColorType : std::int32_t {
    None = 0,
    Indexed = 1, ///< A byte a pixel, which names an entry of the palette.
    Bgr = 2,
    Bgra = 3,
};

/// A decoded picture, its rows from top to bottom without padding.
class cImage {
public:
    static constexpr int kMaxSide = 16384;

    /// Both leave the picture as it was when they fail.
    bool Load(std::string_view path);
    bool Probe(ByteView file, SkImageSource reader = SkImageSource::Any);

    /// Makes a black picture that can hold `bits` bits a pixel. False for a side below 1 or above kMaxSide.
    bool Create(int bits, int width, int height, SkImageSource source);
    void ConvertTo32();
    /// Swaps left and right.
    void MirrorRows();

    /// From red, green, blue triplets. As with the alphas, what the palette has no room for is ignored.
    void SetPaletteColors(ByteView triplets);
    void SetPaletteAlphas(ByteView alphas);
    void SetGreyPalette();

    SkImageSource GetSource() const { return m_source; }
    SkColorType GetColorType() const { return m_colorType; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetBitsPerPixel() const { return m_bitsPerPixel; }
    bool HasAlpha() const { return m_hasAlpha; }
    ByteView GetPixels() const { return m_pixels; }
    std::span<const SkPixel> GetPalette() const { return m_palette; }

protected:
    std::span<std::uint8_t> Row(int y);

    std::vector<SkPixel> m_palette;
    bool m_hasAlpha = false;

private:
    SkImageSource m_source = SkImageSource::Any;
    SkColorType m_colorType = SkColorType::None;
    int m_width = 0;
    int m_height = 0;
    int m_bitsPerPixel = 0;
    ByteBuffer m_pixels;
};
