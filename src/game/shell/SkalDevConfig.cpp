#include "game/shell/SkalDev.h"

#include "engine/core/Settings.h"
#include "engine/device/Engine.h"
#include "engine/resources/ResourceManager.h"
#include "game/shell/ClientConfig.h"
#include "platform/files/FileSystem.h"
#include "platform/os/MemoryStatus.h"
#include "platform/window/Display.h"
#include "util/Ini.h"

namespace {

constexpr std::int32_t kFallbackWidth = 1024;
constexpr std::int32_t kFallbackHeight = 768;

} // namespace

std::string CSkalDev::GetClientConfigPath() const
{
    const ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    const std::string root = resources ? resources->GetRootPath() : std::string();
    return root + "client.config.ini";
}

bool CSkalDev::WriteClientConfig()
{
    const CSkEngine_Settings* settings = SkEngine_GetSettings();
    if (!settings)
        return true;
    ClientDisplayConfig display;
    display.windowedWidth = m_window.windowedSize.width;
    display.windowedHeight = m_window.windowedSize.height;
    display.fullScreenWidth = m_window.fullScreenSize.width;
    display.fullScreenHeight = m_window.fullScreenSize.height;
    display.windowed = m_window.windowed;
    display.cameraDistance = m_camera.distance;
    display.debaseTexture = m_options.debaseTexture;
    display.disableMemoryWarning = m_options.disableMemoryWarning;
    WriteClientConfigFile(CIni(GetClientConfigPath()), *settings, display);
    return true;
}

bool CSkalDev::ReadClientConfig()
{
    CSkEngine_Settings* settings = SkEngine_GetSettings();
    if (!settings)
        return false;
    ClientDisplayConfig display;
    display.windowedWidth = m_window.windowedSize.width;
    display.windowedHeight = m_window.windowedSize.height;
    display.fullScreenWidth = m_window.fullScreenSize.width;
    display.fullScreenHeight = m_window.fullScreenSize.height;
    display.windowed = m_window.windowed;
    display.cameraDistance = m_camera.distance;
    display.debaseTexture = m_options.debaseTexture;
    display.disableMemoryWarning = m_options.disableMemoryWarning;
    const bool hasDisplay = ReadClientConfigFile(CIni(GetClientConfigPath()), *settings, display);

    const std::optional<platform::DisplayMode> desktop = platform::DesktopMode();
    if (display.windowed && desktop) {
        display.windowedWidth = std::min(display.windowedWidth, desktop->width);
        display.windowedHeight = std::min(display.windowedHeight, desktop->height);
    }
    if (!display.windowed) {
        const ISkEngine* engine = ISkEngine::GetInstance();
        const std::uint32_t count = engine ? engine->GetNumDisplayModes() : 0;
        bool offered = false;
        bool desktopOffered = false;
        for (std::uint32_t index = 0; index < count && !offered; ++index) {
            const auto mode = engine->GetDisplayMode(index);
            if (!mode || mode->format != SkSurfaceFormat::X8R8G8B8)
                continue;
            const auto width = static_cast<std::int32_t>(mode->width);
            const auto height = static_cast<std::int32_t>(mode->height);
            offered = width == display.fullScreenWidth && height == display.fullScreenHeight;
            desktopOffered = desktopOffered || (desktop && width == desktop->width && height == desktop->height);
        }
        if (!offered) {
            display.fullScreenWidth = desktopOffered ? desktop->width : kFallbackWidth;
            display.fullScreenHeight = desktopOffered ? desktop->height : kFallbackHeight;
        }
    }

    m_window.windowedSize = {display.windowedWidth, display.windowedHeight};
    m_window.fullScreenSize = {display.fullScreenWidth, display.fullScreenHeight};
    m_window.windowed = display.windowed;
    m_camera.distance = display.cameraDistance;
    m_options.debaseTexture = display.debaseTexture;
    m_options.disableMemoryWarning = display.disableMemoryWarning;
    return hasDisplay;
}

bool CSkalDev::ApplyDevicePreset()
{
    CSkEngine_Settings* settings = SkEngine_GetSettings();
    if (!settings)
        return true;
    const std::uint64_t physicalBytes = platform::ReadMemoryStatus().physicalBytes;
    std::map<std::string, std::int32_t> presets;
    if (const auto bytes = platform::ReadWholeFile(GetResourcePath("devices.ini")))
        presets = ReadDevicePresets(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    const ISkEngine* engine = ISkEngine::GetInstance();
    const std::int32_t preset =
        engine ? FindDevicePreset(presets, engine->GetAdapterVendorId(), engine->GetAdapterDeviceId()) : 5;
    ApplyDevicePresetSettings(*settings, preset, physicalBytes);
    return true;
}
