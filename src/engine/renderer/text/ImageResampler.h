#pragma once

#include "platform/gfx/Image.h"

#include <memory>
#include <vector>

/// A resampling kernel.
class CSkImageFX_Filter_Base {
public:
    virtual ~CSkImageFX_Filter_Base() = default;

    /// The weight of a pixel at that distance.
    virtual float Evaluate(float distance) const = 0;

    const float support; ///< From this distance on the weight is 0.
    const float blur;    ///< Below 1, a picture that is shrunk comes out sharper.

protected:
    CSkImageFX_Filter_Base(float support, float blur) : support(support), blur(blur) {}
};

/// The cubic B-spline.
class CSkImageFX_Filter_Cubic final : public CSkImageFX_Filter_Base {
public:
    CSkImageFX_Filter_Cubic() : CSkImageFX_Filter_Base(2.0f, 0.6f) {}

    float Evaluate(float distance) const override;
};

/// Resizes grey pictures, across and then down. Only the low byte of a pixel counts. One thread at a time.
class CSkImageFX_Resampler_32 {
public:
    explicit CSkImageFX_Resampler_32(
        std::unique_ptr<CSkImageFX_Filter_Base> filter = std::make_unique<CSkImageFX_Filter_Cubic>())
        : m_filter(std::move(filter))
    {}

    /// The result is good until the next call, and empty when either picture has no pixels.
    const platform::gfx::Image& Resample(const platform::gfx::Image& source, std::uint32_t width, std::uint32_t height);

private:
    struct Contribution {
        std::uint32_t index;
        float weight;
    };

    void FindContributions(std::uint32_t targetIndex, std::uint32_t sourceLength, std::uint32_t targetLength);
    /// `stride` is the distance between the pixels of the line.
    platform::gfx::Color Blend(const platform::gfx::Color* line, std::size_t stride) const;

    std::unique_ptr<CSkImageFX_Filter_Base> m_filter;
    std::vector<Contribution> m_contributions;
    platform::gfx::Image m_intermediate;
    platform::gfx::Image m_result;
};
