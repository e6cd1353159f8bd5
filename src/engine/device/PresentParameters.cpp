#include "engine/device/PresentParameters.h"

namespace {

std::uint32_t BlanksOf(SkPresentInterval interval)
{
    switch (interval) {
    case SkPresentInterval::Immediate: return 0;
    case SkPresentInterval::Two: return 2;
    case SkPresentInterval::Three: return 3;
    case SkPresentInterval::Four: return 4;
    default: return 1;
    }
}

} // namespace

gfx::SwapChainDesc SkPresentParameters::ToSwapChainDesc() const
{
    return {window, width, height, backBufferFormat, BlanksOf(presentInterval)};
}
