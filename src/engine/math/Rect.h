#pragma once

/// A rectangle of the screen or of a texture, with y running down.
struct SkRect {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    constexpr float Width() const { return right - left; }
    constexpr float Height() const { return bottom - top; }

    constexpr SkRect Moved(float x, float y) const { return {left + x, top + y, right + x, bottom + y}; }
    /// About the origin.
    constexpr SkRect Scaled(float x, float y) const { return {left * x, top * y, right * x, bottom * y}; }

    constexpr bool operator==(const SkRect&) const = default;
};
