#include "platform/gfx/Image.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace platform::gfx {

namespace {

using Channels = std::array<float, 4>;

/// The old pixels along one axis that make up a new one. The weights add up to 1.
struct Footprint {
    std::uint32_t first = 0;
    std::vector<float> weights;
};

std::vector<Footprint> Footprints(std::uint32_t oldSize, std::uint32_t newSize, ResizeFilter filter)
{
    const double scale = double(oldSize) / newSize;
    const double radius = filter == ResizeFilter::Box ? scale / 2 : std::max(scale, 1.0);

    std::vector<Footprint> footprints(newSize);
    for (std::uint32_t index = 0; index < newSize; ++index) {
        const double centre = (index + 0.5) * scale;
        const double low = std::max(centre - radius, 0.0);
        const double high = std::min(centre + radius, double(oldSize));

        Footprint& footprint = footprints[index];
        footprint.first = std::uint32_t(low);
        double total = 0;
        for (double pixel = footprint.first; pixel < high; ++pixel) {
            const double weight = filter == ResizeFilter::Box ? std::min(pixel + 1, high) - std::max(pixel, low)
                                                              : std::max(radius - std::abs(pixel + 0.5 - centre), 0.0);
            footprint.weights.push_back(float(weight));
            total += weight;
        }
        for (float& weight : footprint.weights)
            weight /= float(total);
    }
    return footprints;
}

/// Mixes the old rows of one new row, still at the old width.
void MixRows(const Image& image, const Footprint& footprint, std::vector<Channels>& mixed)
{
    std::fill(mixed.begin(), mixed.end(), Channels{});
    std::uint32_t y = footprint.first;
    for (const float weight : footprint.weights) {
        for (std::uint32_t x = 0; x < image.width; ++x) {
            for (int channel = 0; channel < 4; ++channel)
                mixed[x][channel] += weight * float(image.At(x, y) >> 8 * channel & 0xFF);
        }
        ++y;
    }
}

Color MixColumns(const std::vector<Channels>& row, const Footprint& footprint)
{
    Channels sum{};
    std::uint32_t x = footprint.first;
    for (const float weight : footprint.weights) {
        for (int channel = 0; channel < 4; ++channel)
            sum[channel] += weight * row[x][channel];
        ++x;
    }
    Color color = 0;
    for (int channel = 0; channel < 4; ++channel)
        color |= Color(std::min(sum[channel] + 0.5f, 255.0f)) << 8 * channel;
    return color;
}

} // namespace

Image Resize(const Image& image, std::uint32_t width, std::uint32_t height, ResizeFilter filter)
{
    if (image.Empty() || width == 0 || height == 0)
        return {};
    if (width == image.width && height == image.height)
        return image;

    const std::vector<Footprint> columns = Footprints(image.width, width, filter);
    const std::vector<Footprint> rows = Footprints(image.height, height, filter);
    std::vector<Channels> mixed(image.width);
    Image resized(width, height);
    for (std::uint32_t y = 0; y < height; ++y) {
        MixRows(image, rows[y], mixed);
        for (std::uint32_t x = 0; x < width; ++x)
            resized.At(x, y) = MixColumns(mixed, columns[x]);
    }
    return resized;
}

} // namespace platform::gfx
