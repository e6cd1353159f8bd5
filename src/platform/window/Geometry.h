#pragma once

#include <algorithm>
#include <cstdint>

namespace platform {

/// A position in pixels; y grows downwards.
struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;

    bool operator==(const Point&) const = default;
};

struct Size {
    std::int32_t width = 0;
    std::int32_t height = 0;

    bool operator==(const Size&) const = default;
};

/// The right and bottom edges lie just outside.
struct Rect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    std::int32_t Width() const { return right - left; }
    std::int32_t Height() const { return bottom - top; }

    bool operator==(const Rect&) const = default;
};

/// Where the rectangle's top left corner goes so that it lies within the area, moved as little as it can be. One
/// larger than the area takes the area's top left corner, so that its own top left stays in sight.
inline Point PlaceWithin(const Rect& rect, const Rect& area)
{
    const auto along = [](std::int32_t low, std::int32_t length, std::int32_t areaLow, std::int32_t areaHigh) {
        return std::max(areaLow, std::min(low, areaHigh - length));
    };
    return {along(rect.left, rect.Width(), area.left, area.right),
            along(rect.top, rect.Height(), area.top, area.bottom)};
}

} // namespace platform
