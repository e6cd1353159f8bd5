#include "ui/widgets/Types.h"

#include <cmath>

float ClampToUnit(float value)
{
    if (!(value > 0.0f))
        return 0.0f;
    return value < 1.0f ? value : 1.0f;
}

namespace {

std::uint32_t ToByte(float channel)
{
    return static_cast<std::uint32_t>(ClampToUnit(channel) * 255.0f);
}

} // namespace

std::uint32_t PackColor(const UiColor& color)
{
    return ToByte(color.alpha) << 24 | ToByte(color.red) << 16 | ToByte(color.green) << 8 | ToByte(color.blue);
}

UiColor UnpackColor(std::uint32_t color)
{
    const auto channel = [color](int shift) { return static_cast<float>(color >> shift & 0xFF) / 255.0f; };
    return {channel(16), channel(8), channel(0), channel(24)};
}

std::uint32_t FadeColor(std::uint32_t color, float alpha)
{
    const float faded = static_cast<float>(color >> 24) / 255.0f * alpha;
    return (color & 0x00FFFFFF) | ToByte(faded) << 24;
}
