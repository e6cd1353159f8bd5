#include "engine/device/Enumeration.h"

#include <algorithm>
#include <span>
#include <tuple>

namespace {

using enum SkSurfaceFormat;

struct ColorFormat {
    SkSurfaceFormat format;
    std::uint32_t colorChannelBits;
    std::uint32_t alphaChannelBits;
};

struct DepthFormat {
    SkSurfaceFormat format;
    std::uint32_t depthBits;
    std::uint32_t stencilBits;
};

// Each table is in the order of preference.
constexpr ColorFormat kAdapterFormats[] = {{X8R8G8B8, 8, 0}, {X1R5G5B5, 5, 0}, {R5G6B5, 5, 0}, {A2R10G10B10, 10, 2}};
constexpr ColorFormat kBackBufferFormats[] = {
    {X8R8G8B8, 8, 0}, {A2R10G10B10, 10, 2}, {R5G6B5, 5, 0}, {A1R5G5B5, 5, 1}, {X1R5G5B5, 5, 0}};
constexpr DepthFormat kDepthFormats[] = {{D16, 16, 0},   {D15S1, 15, 1},   {D24X8, 24, 0},
                                         {D24S8, 24, 8}, {D24X4S4, 24, 4}, {D32, 32, 0}};
constexpr SkDeviceType kDeviceTypes[] = {SkDeviceType::Hardware, SkDeviceType::Software, SkDeviceType::Reference};

constexpr std::uint32_t kLastMultisampleType = 16;

std::vector<SkPresentInterval> ListPresentIntervals(const SkDeviceCaps& caps, bool windowed)
{
    using enum SkPresentInterval;
    std::vector<SkPresentInterval> intervals;
    for (const SkPresentInterval interval : {Immediate, Default, One, Two, Three, Four}) {
        if (windowed && (interval == Two || interval == Three || interval == Four))
            continue;
        if (interval == Default || (caps.presentIntervals & static_cast<std::uint32_t>(interval)))
            intervals.push_back(interval);
    }
    return intervals;
}

class Enumerator {
public:
    Enumerator(const ISkGraphicsDriver& driver, const SkEnumerationMinima& minima) : m_driver(driver), m_minima(minima)
    {}

    SkAdapterRecord EnumerateAdapter(std::uint32_t ordinal) const
    {
        SkAdapterRecord adapter{ordinal, m_driver.GetAdapterIdentifier(ordinal), {}, {}};
        const std::vector<SkDisplayMode> modes = m_driver.GetAdapterModes(ordinal);
        std::vector<SkSurfaceFormat> formatsInUse;
        for (const ColorFormat& allowed : kAdapterFormats) {
            const std::size_t before = adapter.displayModes.size();
            std::ranges::copy_if(modes, std::back_inserter(adapter.displayModes), [&](const SkDisplayMode& mode) {
                return mode.format == allowed.format && mode.width >= m_minima.width &&
                       mode.height >= m_minima.height && allowed.colorChannelBits >= m_minima.colorChannelBits;
            });
            if (adapter.displayModes.size() != before)
                formatsInUse.push_back(allowed.format);
        }
        std::ranges::sort(adapter.displayModes, {}, [](const SkDisplayMode& mode) {
            return std::tuple(mode.width, mode.height, mode.format, mode.refreshRate);
        });
        EnumerateDevices(adapter, formatsInUse);
        return adapter;
    }

private:
    void EnumerateDevices(SkAdapterRecord& adapter, std::span<const SkSurfaceFormat> adapterFormats) const
    {
        for (const SkDeviceType type : kDeviceTypes) {
            const std::optional<SkDeviceCaps> caps = m_driver.GetDeviceCaps(adapter.ordinal, type);
            if (!caps)
                continue;
            SkDeviceRecord device{type, *caps, {}};
            for (const SkSurfaceFormat adapterFormat : adapterFormats)
                EnumerateCombinations(device, adapter.ordinal, adapterFormat);
            if (!device.combinations.empty())
                adapter.devices.push_back(std::move(device));
        }
    }

    void EnumerateCombinations(SkDeviceRecord& device, std::uint32_t adapter, SkSurfaceFormat adapterFormat) const
    {
        for (const ColorFormat& backBuffer : kBackBufferFormats) {
            if (backBuffer.alphaChannelBits < m_minima.alphaChannelBits)
                continue;
            for (const bool windowed : {false, true}) {
                if (windowed ? m_minima.requiresFullScreen : m_minima.requiresWindowed)
                    continue;
                const SkDeviceFormats formats{adapter, device.type, adapterFormat, backBuffer.format, windowed};
                if (auto combination = Examine(formats, device.caps))
                    device.combinations.push_back(std::move(*combination));
            }
        }
    }

    std::optional<SkDeviceCombination> Examine(const SkDeviceFormats& formats, const SkDeviceCaps& caps) const
    {
        if (!m_driver.AcceptsFormats(formats))
            return std::nullopt;
        SkDeviceCombination combination{formats};
        for (const DepthFormat& depth : kDepthFormats) {
            if (depth.depthBits >= m_minima.depthBits && depth.stencilBits >= m_minima.stencilBits &&
                m_driver.AcceptsDepthStencil(formats, depth.format))
                combination.depthStencilFormats.push_back(depth.format);
        }
        for (std::uint32_t type = 0; type <= kLastMultisampleType; ++type) {
            if (const std::uint32_t levels = m_driver.GetMultisampleQualities(formats, formats.backBufferFormat, type))
                combination.multisampling.push_back({type, levels});
        }
        if (combination.depthStencilFormats.empty() || combination.multisampling.empty())
            return std::nullopt;

        for (const SkSurfaceFormat depthFormat : combination.depthStencilFormats) {
            for (const auto& multisampling : combination.multisampling) {
                if (m_driver.GetMultisampleQualities(formats, depthFormat, multisampling.type) == 0)
                    combination.conflicts.push_back({depthFormat, multisampling.type});
            }
        }
        combination.vertexProcessing.push_back(SkVertexProcessing::PureHardware);
        combination.presentIntervals = ListPresentIntervals(caps, formats.windowed);
        return combination;
    }

    const ISkGraphicsDriver& m_driver;
    const SkEnumerationMinima& m_minima;
};

} // namespace

std::vector<SkAdapterRecord> SkEnumerateAdapters(const ISkGraphicsDriver& driver, const SkEnumerationMinima& minima)
{
    const Enumerator enumerator(driver, minima);
    std::vector<SkAdapterRecord> adapters;
    for (std::uint32_t ordinal = 0; ordinal < driver.GetAdapterCount(); ++ordinal) {
        if (SkAdapterRecord adapter = enumerator.EnumerateAdapter(ordinal); !adapter.devices.empty())
            adapters.push_back(std::move(adapter));
    }
    return adapters;
}
