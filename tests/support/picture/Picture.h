#pragma once

// Looking at what was drawn. Linking test_picture also switches on the driver's validation for every device of the
// program: any complaint fails the test that is running.

#include "platform/gfx/Image.h"

#include <gmock/gmock.h>

#include <cstddef>
#include <string_view>

namespace platform::gfx {
class Device;
class Surface;
} // namespace platform::gfx

/// A colour that prints as 0xAARRGGBB in a failed check.
struct Pixel {
    constexpr Pixel(platform::gfx::Color value = 0) : argb(value) {}

    /// From channels in 0..1, clamped and rounded as a render target does it.
    static Pixel FromFloats(float red, float green, float blue, float alpha = 1);

    int Alpha() const { return int(argb >> 24); }
    int Red() const { return int(argb >> 16 & 0xFF); }
    int Green() const { return int(argb >> 8 & 0xFF); }
    int Blue() const { return int(argb & 0xFF); }

    constexpr bool operator==(const Pixel&) const = default;

    platform::gfx::Color argb;
};

void PrintTo(const Pixel& pixel, std::ostream* out);

/// Every channel, alpha included, is within `tolerance` of the expected one.
testing::Matcher<Pixel> IsNearColor(Pixel expected, int tolerance = 2);

/// The same without alpha.
testing::Matcher<Pixel> IsNearRgb(Pixel expected, int tolerance = 2);

/// A picture that was read back, top row first.
class Picture {
public:
    /// The smallest rectangle around some pixels; `right` and `bottom` lie just outside. All zero around none.
    struct Box {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;

        bool operator==(const Box&) const = default;
    };

    explicit Picture(platform::gfx::Image image);
    explicit Picture(platform::gfx::Surface& surface);

    /// The device's present render target.
    explicit Picture(platform::gfx::Device& device);

    int Width() const { return int(m_image.width); }
    int Height() const { return int(m_image.height); }

    /// Fails the test outside the picture.
    Pixel At(int x, int y) const;
    Pixel Centre() const { return At(Width() / 2, Height() / 2); }

    std::size_t Count(const testing::Matcher<Pixel>& matcher) const;
    Box Bounds(const testing::Matcher<Pixel>& matcher) const;

    /// For exactly one colour.
    std::size_t Count(platform::gfx::Color color) const { return Count(IsNearColor(color, 0)); }
    Box Bounds(platform::gfx::Color color) const { return Bounds(IsNearColor(color, 0)); }

    /// Writes <suite>.<test>[.<label>].png into the folder that CORTHWYNE_PICTURES names, if it names one.
    void Save(std::string_view label = {}) const;

private:
    platform::gfx::Image m_image;
};

void PrintTo(const Picture::Box& box, std::ostream* out);
