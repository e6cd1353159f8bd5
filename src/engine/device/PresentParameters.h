#pragma once

#include "engine/device/DeviceTypes.h"
#include "platform/gfx/SwapChain.h"

/// How many vertical blanks a present waits for. Each but Default is also a bit of SkDeviceCaps::presentIntervals.
enum class SkPresentInterval : std::uint32_t {
    Default = 0, ///< one
    One = 1,
    Two = 2,
    Three = 4,
    Four = 8,
    Immediate = 0x80000000,
};

/// What a swap chain is asked to be. It always has one lockable back buffer; the primary one also has the device's
/// default depth-stencil surface.
struct SkPresentParameters {
    platform::Window* window = nullptr; ///< Null for the engine's focus window.
    bool windowed = true;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    SkSurfaceFormat backBufferFormat = SkSurfaceFormat::X8R8G8B8;
    SkSurfaceFormat depthStencilFormat = SkSurfaceFormat::D24S8;
    std::uint32_t multisampleType = 0;
    std::uint32_t multisampleQuality = 0;
    std::uint32_t refreshRate = 0; ///< In full screen; 0 is any.
    SkPresentInterval presentInterval = SkPresentInterval::Default;

    gfx::SwapChainDesc ToSwapChainDesc() const;
};
