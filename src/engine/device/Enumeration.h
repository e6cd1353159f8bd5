#pragma once

#include "engine/device/GraphicsDriver.h"

/// The least that the engine will run with.
struct SkEnumerationMinima {
    std::uint32_t width = 800;
    std::uint32_t height = 600;
    std::uint32_t colorChannelBits = 5;
    std::uint32_t alphaChannelBits = 0;
    std::uint32_t depthBits = 24;
    std::uint32_t stencilBits = 8;
    bool requiresWindowed = false;
    bool requiresFullScreen = false;
};

/// A way of running a device that the driver accepts, with the choices that it leaves. Only `conflicts` can be empty.
struct SkDeviceCombination : SkDeviceFormats {
    struct Multisampling {
        std::uint32_t type = 0; ///< 0 is none.
        std::uint32_t qualityLevels = 0;
    };

    /// Each is accepted alone, but not the two together.
    struct Conflict {
        SkSurfaceFormat depthStencilFormat = SkSurfaceFormat::Unknown;
        std::uint32_t multisampleType = 0;
    };

    std::vector<SkSurfaceFormat> depthStencilFormats{};
    std::vector<Multisampling> multisampling{};
    std::vector<Conflict> conflicts{};
    std::vector<SkVertexProcessing> vertexProcessing{};
    std::vector<SkPresentInterval> presentIntervals{};
};

struct SkDeviceRecord {
    SkDeviceType type = SkDeviceType::Hardware;
    SkDeviceCaps caps;
    std::vector<SkDeviceCombination> combinations;
};

struct SkAdapterRecord {
    std::uint32_t ordinal = 0;
    gfx::AdapterInfo identifier;
    std::vector<SkDisplayMode> displayModes; ///< By ascending width, height, format and refresh rate.
    std::vector<SkDeviceRecord> devices;
};

/// The adapters that have a device with a combination that reaches the minima.
std::vector<SkAdapterRecord> SkEnumerateAdapters(const ISkGraphicsDriver& driver, const SkEnumerationMinima& minima);
