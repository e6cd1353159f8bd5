#pragma once

#include "engine/device/Enumeration.h"

#include <span>

/// What has been chosen for running in a window, or for running full screen. The records are the engine's, and null
/// while nothing has been chosen.
struct SkD3DModeSettings {
    const SkAdapterRecord* adapter = nullptr;
    const SkDeviceRecord* device = nullptr;
    const SkDeviceCombination* combination = nullptr;
    SkDisplayMode displayMode{};
    SkSurfaceFormat depthStencilFormat = SkSurfaceFormat::Unknown;
    std::uint32_t multisampleType = 0;
    std::uint32_t multisampleQuality = 0;
    SkVertexProcessing vertexProcessing = SkVertexProcessing::Software;
    SkPresentInterval presentInterval = SkPresentInterval::Default;
};

/// How the device runs.
struct SkD3DSettings {
    bool windowed = true;
    std::uint32_t windowedWidth = 0;
    std::uint32_t windowedHeight = 0;

    /// The full-screen mode to look for.
    std::uint32_t requestedWidth = 800;
    std::uint32_t requestedHeight = 600;
    std::uint32_t requestedRefreshRate = 0;

    SkD3DModeSettings inWindow;
    SkD3DModeSettings fullScreen;

    const SkD3DModeSettings& Current() const { return windowed ? inWindow : fullScreen; }

    /// Each fills in its half and makes it the current one, or answers false. Hardware comes before software, and
    /// then the desktop's own format before any other.
    bool FindBestWindowedSettings(const ISkGraphicsDriver& driver, std::span<const SkAdapterRecord> adapters);
    bool FindBestFullScreenSettings(const ISkGraphicsDriver& driver, std::span<const SkAdapterRecord> adapters);

    /// For the primary swap chain.
    SkPresentParameters BuildPresentParameters(platform::Window* window) const;
    /// For an additional one, which is always in a window.
    SkPresentParameters BuildSwapChainParameters(platform::Window* window, std::uint32_t width,
                                                 std::uint32_t height) const;
};
