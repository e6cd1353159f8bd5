#pragma once

class ISkEngine;

/// A scissor rectangle in pixels of the render target. One without an area, as the default, means no scissoring.
struct SkScissorRect {
    float left = 0.0f;
    float top = 0.0f;
    float right = -1.0f;
    float bottom = -1.0f;

    /// Gives it to the device, with the edges truncated.
    void Select(ISkEngine& engine) const;

    constexpr bool operator==(const SkScissorRect&) const = default;
};
