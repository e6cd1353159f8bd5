#include "engine/device/GraphicsDriver.h"

#include "platform/window/Window.h"

namespace {

constexpr SkSurfaceFormat kScreenFormat = SkSurfaceFormat::X8R8G8B8;
/// What the platform's device can do is well above this.
constexpr std::uint32_t kShaderModel = 3;

SkDisplayMode ToEngineMode(const platform::DisplayMode& mode)
{
    return {static_cast<std::uint32_t>(mode.width), static_cast<std::uint32_t>(mode.height),
            static_cast<std::uint32_t>(mode.refreshRate), kScreenFormat};
}

/// OpenGL tells about its adapter only once it runs, so the device exists from the start and merely gets its back
/// buffer in CreateDevice.
class PlatformDriver final : public ISkGraphicsDriver {
public:
    PlatformDriver(std::unique_ptr<gfx::Device> device, platform::Window* focusWindow)
        : m_device(std::move(device)), m_focusWindow(focusWindow)
    {}

    std::uint32_t GetAdapterCount() const override { return 1; }
    gfx::AdapterInfo GetAdapterIdentifier(std::uint32_t) const override { return m_device->Adapter(); }

    std::vector<SkDisplayMode> GetAdapterModes(std::uint32_t) const override
    {
        std::vector<SkDisplayMode> modes;
        for (const platform::DisplayMode& mode : platform::DisplayModes())
            modes.push_back(ToEngineMode(mode));
        return modes;
    }

    SkDisplayMode GetDesktopMode(std::uint32_t) const override
    {
        return ToEngineMode(platform::DesktopMode().value_or(platform::DisplayMode{}));
    }

    std::optional<SkDeviceCaps> GetDeviceCaps(std::uint32_t, SkDeviceType type) const override
    {
        if (type != (m_device->Adapter().software ? SkDeviceType::Software : SkDeviceType::Hardware))
            return std::nullopt;
        return SkDeviceCaps{kShaderModel, kShaderModel,
                            static_cast<std::uint32_t>(SkPresentInterval::Immediate) |
                                static_cast<std::uint32_t>(SkPresentInterval::One)};
    }

    bool AcceptsFormats(const SkDeviceFormats& formats) const override
    {
        return formats.adapterFormat == kScreenFormat && formats.backBufferFormat == kScreenFormat;
    }

    bool AcceptsDepthStencil(const SkDeviceFormats&, SkSurfaceFormat format) const override
    {
        return gfx::IsDepthFormat(format);
    }

    std::uint32_t GetMultisampleQualities(const SkDeviceFormats&, SkSurfaceFormat, std::uint32_t type) const override
    {
        return type == 0 ? 1 : 0;
    }

    gfx::Device* CreateDevice(std::uint32_t, SkDeviceType, SkVertexProcessing,
                              const SkPresentParameters& parameters) override
    {
        return ResetDevice(parameters) ? m_device.get() : nullptr;
    }

    bool ResetDevice(const SkPresentParameters& parameters) override
    {
        if (platform::Window* window = parameters.window ? parameters.window : m_focusWindow) {
            const platform::DisplayMode mode{static_cast<std::int32_t>(parameters.width),
                                             static_cast<std::int32_t>(parameters.height),
                                             static_cast<std::int32_t>(parameters.refreshRate)};
            if (parameters.windowed)
                window->LeaveFullScreen();
            else if (!window->EnterFullScreen(mode))
                return false;
        }
        return m_device->Reset(parameters.ToSwapChainDesc());
    }

private:
    std::unique_ptr<gfx::Device> m_device;
    platform::Window* m_focusWindow;
};

} // namespace

std::unique_ptr<ISkGraphicsDriver> SkOpenGraphicsDriver(platform::Window* focusWindow, std::string& reason)
{
    std::unique_ptr<gfx::Device> device = gfx::Device::Create(focusWindow, reason);
    return device ? std::make_unique<PlatformDriver>(std::move(device), focusWindow) : nullptr;
}
