#include "engine/device/D3DSettings.h"

namespace {

/// The first choice of everything, for each combination that is for a window or each that is not.
std::vector<SkD3DModeSettings> ListCandidates(std::span<const SkAdapterRecord> adapters, bool windowed)
{
    std::vector<SkD3DModeSettings> candidates;
    for (const SkAdapterRecord& adapter : adapters) {
        for (const SkDeviceRecord& device : adapter.devices) {
            for (const SkDeviceCombination& combination : device.combinations) {
                if (combination.windowed != windowed)
                    continue;
                candidates.push_back({.adapter = &adapter,
                                      .device = &device,
                                      .combination = &combination,
                                      .depthStencilFormat = combination.depthStencilFormats.front(),
                                      .multisampleType = combination.multisampling.front().type,
                                      .vertexProcessing = combination.vertexProcessing.front(),
                                      .presentInterval = combination.presentIntervals.front()});
            }
        }
    }
    return candidates;
}

/// The best candidate for a desktop whose format `desktopFormatOf(adapter)` tells, or null when there is none.
template <class Function>
const SkD3DModeSettings* ChooseCandidate(std::span<const SkD3DModeSettings> candidates, Function desktopFormatOf)
{
    const SkD3DModeSettings* best = nullptr;
    for (const SkD3DModeSettings& candidate : candidates) {
        const SkDeviceCombination& combination = *candidate.combination;
        const SkSurfaceFormat desktopFormat = desktopFormatOf(combination.adapter);
        const bool hardware = combination.type == SkDeviceType::Hardware;
        const bool likeDesktop = hardware && combination.adapterFormat == desktopFormat;
        if (likeDesktop && combination.backBufferFormat == desktopFormat)
            return &candidate;
        if (!best || (hardware && best->combination->type != SkDeviceType::Hardware) ||
            (likeDesktop && best->combination->adapterFormat != desktopFormat))
            best = &candidate;
    }
    return best;
}

/// The wanted mode; else its size at the fastest rate above the wanted one; else a mode of its width; else the first.
SkDisplayMode ChooseDisplayMode(std::span<const SkDisplayMode> modes, const SkDisplayMode& wanted)
{
    const SkDisplayMode* best = nullptr;
    const auto hasWantedSize = [&](const SkDisplayMode& mode) {
        return mode.width == wanted.width && mode.height == wanted.height;
    };
    for (const SkDisplayMode& mode : modes) {
        if (mode == wanted)
            return mode;
        if (mode.format != wanted.format)
            continue;
        if (!best || hasWantedSize(mode) || (mode.width == wanted.width && !hasWantedSize(*best)))
            best = &mode;
    }
    return best ? *best : wanted;
}

} // namespace

bool SkD3DSettings::FindBestWindowedSettings(const ISkGraphicsDriver& driver, std::span<const SkAdapterRecord> adapters)
{
    if (adapters.empty())
        return false;
    const SkDisplayMode desktop = driver.GetDesktopMode(0);
    std::vector<SkD3DModeSettings> candidates = ListCandidates(adapters, /*windowed=*/true);
    std::erase_if(candidates,
                  [&](const auto& candidate) { return candidate.combination->adapterFormat != desktop.format; });
    const SkD3DModeSettings* best = ChooseCandidate(candidates, [&](std::uint32_t) { return desktop.format; });
    if (!best)
        return false;

    inWindow = *best;
    inWindow.displayMode = desktop;
    windowed = true;
    return true;
}

bool SkD3DSettings::FindBestFullScreenSettings(const ISkGraphicsDriver& driver,
                                               std::span<const SkAdapterRecord> adapters)
{
    const std::vector<SkD3DModeSettings> candidates = ListCandidates(adapters, /*windowed=*/false);
    const SkD3DModeSettings* best =
        ChooseCandidate(candidates, [&](std::uint32_t adapter) { return driver.GetDesktopMode(adapter).format; });
    if (!best)
        return false;

    if (requestedWidth == 0 || requestedHeight == 0)
        requestedWidth = requestedHeight = requestedRefreshRate = 0;
    const SkDisplayMode wanted{requestedWidth, requestedHeight, requestedRefreshRate, best->combination->adapterFormat};
    fullScreen = *best;
    fullScreen.displayMode = ChooseDisplayMode(best->adapter->displayModes, wanted);
    fullScreen.presentInterval = SkPresentInterval::Immediate;
    windowed = false;
    return true;
}

SkPresentParameters SkD3DSettings::BuildPresentParameters(platform::Window* window) const
{
    if (windowed)
        return BuildSwapChainParameters(window, windowedWidth, windowedHeight);
    const SkDisplayMode& mode = fullScreen.displayMode;
    SkPresentParameters parameters = BuildSwapChainParameters(window, mode.width, mode.height);
    parameters.windowed = false;
    parameters.refreshRate = mode.refreshRate;
    return parameters;
}

SkPresentParameters SkD3DSettings::BuildSwapChainParameters(platform::Window* window, std::uint32_t width,
                                                            std::uint32_t height) const
{
    const SkD3DModeSettings& current = Current();
    return {.window = window,
            .windowed = true,
            .width = width,
            .height = height,
            .backBufferFormat = current.combination ? current.combination->backBufferFormat : SkSurfaceFormat::Unknown,
            .depthStencilFormat = current.depthStencilFormat,
            .multisampleType = current.multisampleType,
            .multisampleQuality = current.multisampleQuality,
            .presentInterval = current.presentInterval};
}
