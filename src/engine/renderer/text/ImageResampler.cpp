#include "engine/renderer/text/ImageResampler.h"

#include "engine/core/Numeric.h"

#include <algorithm>
#include <cmath>

using platform::gfx::Color;
using platform::gfx::Image;

namespace {

/// Keeps the image's memory.
void Reshape(Image& image, std::uint32_t width, std::uint32_t height)
{
    image.width = width;
    image.height = height;
    image.pixels.resize(std::size_t(width) * height);
}

} // namespace

float CSkImageFX_Filter_Cubic::Evaluate(float distance) const
{
    const float x = std::abs(distance);
    if (x < 1.0f)
        return ((3.0f * x - 6.0f) * x * x + 4.0f) / 6.0f;
    const float rest = std::max(2.0f - x, 0.0f);
    return rest * rest * rest / 6.0f;
}

const Image& CSkImageFX_Resampler_32::Resample(const Image& source, std::uint32_t width, std::uint32_t height)
{
    if (source.Empty() || width == 0 || height == 0) {
        Reshape(m_result, 0, 0);
        return m_result;
    }

    Reshape(m_intermediate, width, source.height);
    for (std::uint32_t x = 0; x < width; ++x) {
        FindContributions(x, source.width, width);
        for (std::uint32_t y = 0; y < source.height; ++y)
            m_intermediate.At(x, y) = Blend(&source.pixels[std::size_t(y) * source.width], 1);
    }

    Reshape(m_result, width, height);
    for (std::uint32_t y = 0; y < height; ++y) {
        FindContributions(y, source.height, height);
        for (std::uint32_t x = 0; x < width; ++x)
            m_result.At(x, y) = Blend(&m_intermediate.pixels[x], width);
    }
    return m_result;
}

void CSkImageFX_Resampler_32::FindContributions(std::uint32_t targetIndex, std::uint32_t sourceLength,
                                                std::uint32_t targetLength)
{
    const float scale = float(targetLength) / float(sourceLength);
    const bool shrinks = scale < 1.0f;
    const float reach = shrinks ? m_filter->support / scale : m_filter->support;
    const float kernelWidth = shrinks ? m_filter->blur / scale : 1.0f;
    const float centre = float(targetIndex) / scale;

    m_contributions.clear();
    const int last = FloatToInt(std::ceil(centre + reach));
    for (int i = FloatToInt(std::floor(centre - reach)); i <= last; ++i) {
        const float weight = m_filter->Evaluate((centre - float(i)) / kernelWidth) / kernelWidth;
        if (weight != 0.0f)
            m_contributions.push_back({std::min<std::uint32_t>(std::max(i, 0), sourceLength - 1), weight});
    }
}

Color CSkImageFX_Resampler_32::Blend(const Color* line, std::size_t stride) const
{
    // In double the sums are exact enough for an even area to keep its value through the truncation.
    double sum = 0.0;
    double weights = 0.0;
    for (const auto& [index, weight] : m_contributions) {
        sum += double(weight) * (line[index * stride] & 0xFF);
        weights += weight;
    }
    return 0xFFFFFF00 | FloatToInt<std::uint8_t>(float(sum / weights));
}
