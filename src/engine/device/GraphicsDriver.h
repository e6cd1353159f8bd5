#pragma once

#include "engine/device/PresentParameters.h"
#include "platform/gfx/Device.h"

#include <optional>
#include <vector>

enum class SkDeviceType : std::uint32_t { Hardware = 1, Reference = 2, Software = 3 };

enum class SkVertexProcessing : std::uint32_t { Software = 0, Mixed = 1, Hardware = 2, PureHardware = 3 };

struct SkDeviceCaps {
    std::uint32_t vertexShaderMajorVersion = 0;
    std::uint32_t pixelShaderMajorVersion = 0;
    std::uint32_t presentIntervals = 0; ///< SkPresentInterval bits.
};

/// One way of running a device: what the monitor shows and what is drawn into.
struct SkDeviceFormats {
    std::uint32_t adapter = 0;
    SkDeviceType type = SkDeviceType::Hardware;
    SkSurfaceFormat adapterFormat = SkSurfaceFormat::Unknown;
    SkSurfaceFormat backBufferFormat = SkSurfaceFormat::Unknown;
    bool windowed = false;
};

/// Tells what the machine's adapters can do, and makes and owns the one device. Main thread only.
class ISkGraphicsDriver {
public:
    virtual ~ISkGraphicsDriver() = default;

    virtual std::uint32_t GetAdapterCount() const = 0;
    virtual gfx::AdapterInfo GetAdapterIdentifier(std::uint32_t adapter) const = 0;
    /// In any order.
    virtual std::vector<SkDisplayMode> GetAdapterModes(std::uint32_t adapter) const = 0;
    virtual SkDisplayMode GetDesktopMode(std::uint32_t adapter) const = 0;

    /// Nothing when the adapter has no device of that type.
    virtual std::optional<SkDeviceCaps> GetDeviceCaps(std::uint32_t adapter, SkDeviceType type) const = 0;
    virtual bool AcceptsFormats(const SkDeviceFormats& formats) const = 0;
    virtual bool AcceptsDepthStencil(const SkDeviceFormats& formats, SkSurfaceFormat depthStencilFormat) const = 0;
    /// The quality levels of a multisample type on a back buffer or a depth-stencil surface; 0 when it is refused.
    virtual std::uint32_t GetMultisampleQualities(const SkDeviceFormats& formats, SkSurfaceFormat surfaceFormat,
                                                  std::uint32_t multisampleType) const = 0;

    /// A device with its primary swap chain and default depth-stencil surface, or null.
    virtual gfx::Device* CreateDevice(std::uint32_t adapter, SkDeviceType type, SkVertexProcessing processing,
                                      const SkPresentParameters& parameters) = 0;
    /// Also takes the window into full screen or out of it.
    virtual bool ResetDevice(const SkPresentParameters& parameters) = 0;
};

/// The platform's driver, which has one adapter. Null, with a sentence for the user in `reason`, when the machine's
/// graphics will not do. Without a window it draws in a hidden one.
std::unique_ptr<ISkGraphicsDriver> SkOpenGraphicsDriver(platform::Window* focusWindow, std::string& reason);
