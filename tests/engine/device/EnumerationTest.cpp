#include "engine/device/D3DSettings.h"
#include "engine/device/EngineD3D.h"
#include "engine/device/SwapChain.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>

#include <set>

namespace {

using enum SkSurfaceFormat;
using enum SkPresentInterval;
using testing::ElementsAre;

/// Adapters as the test describes them. It never makes a device.
struct FakeDriver : ISkGraphicsDriver {
    struct Adapter {
        std::uint32_t vendorId = 0;
        std::vector<SkDisplayMode> modes{{1024, 768, 60, X8R8G8B8}};
        SkDeviceType type = SkDeviceType::Hardware;
        std::set<SkSurfaceFormat> depthFormats{D16, D24X8, D24S8, D32};
    };

    std::uint32_t GetAdapterCount() const override { return static_cast<std::uint32_t>(adapters.size()); }
    gfx::AdapterInfo GetAdapterIdentifier(std::uint32_t adapter) const override
    {
        return {"", "", adapters[adapter].vendorId};
    }
    std::vector<SkDisplayMode> GetAdapterModes(std::uint32_t adapter) const override { return adapters[adapter].modes; }
    SkDisplayMode GetDesktopMode(std::uint32_t) const override { return {1024, 768, 60, desktopFormat}; }
    std::optional<SkDeviceCaps> GetDeviceCaps(std::uint32_t adapter, SkDeviceType type) const override
    {
        return type == adapters[adapter].type ? std::optional(caps) : std::nullopt;
    }
    bool AcceptsFormats(const SkDeviceFormats& formats) const override { return allowsWindows || !formats.windowed; }
    bool AcceptsDepthStencil(const SkDeviceFormats& formats, SkSurfaceFormat format) const override
    {
        return adapters[formats.adapter].depthFormats.contains(format);
    }
    std::uint32_t GetMultisampleQualities(const SkDeviceFormats&, SkSurfaceFormat format,
                                          std::uint32_t type) const override
    {
        return type == 0 || (type == 4 && format != D24S8) ? 1 : 0;
    }
    gfx::Device* CreateDevice(std::uint32_t, SkDeviceType, SkVertexProcessing processing,
                              const SkPresentParameters&) override
    {
        attempts.push_back(processing);
        return nullptr;
    }
    bool ResetDevice(const SkPresentParameters&) override { return false; }

    std::vector<Adapter> adapters{1};
    SkSurfaceFormat desktopFormat = X8R8G8B8;
    SkDeviceCaps caps{2, 2, 0x80000003};
    bool allowsWindows = true;
    std::vector<SkVertexProcessing> attempts;
};

class EnumerationTest : public testing::Test {
protected:
    bool Start()
    {
        return engine->Initialize(std::move(owned)) && engine->Enumerate() && engine->ChooseInitialSettings();
    }

    std::unique_ptr<FakeDriver> owned = std::make_unique<FakeDriver>();
    FakeDriver& driver = *owned;
    SkRef<CSkEngineD3D> engine = SkNew<CSkEngineD3D>();
};

TEST_F(EnumerationTest, AdaptersBelowTheMinimaAreDropped)
{
    driver.adapters = {{.modes = {{640, 480, 60, X8R8G8B8}, {1024, 768, 60, A4R4G4B4}}},
                       {.depthFormats = {D24X8, D32}}};
    EXPECT_FALSE(Start());
    EXPECT_TRUE(engine->GetAdapters().empty());
}

TEST_F(EnumerationTest, ACombinationListsWhatTheDeviceOffers)
{
    ASSERT_TRUE(Start());
    const SkD3DSettings& settings = engine->GetSettings();
    const SkDeviceCombination& combination = *settings.inWindow.combination;
    EXPECT_THAT(combination.depthStencilFormats, ElementsAre(D24S8));
    EXPECT_EQ(combination.multisampling.size(), 2u);
    ASSERT_EQ(combination.conflicts.size(), 1u);
    EXPECT_EQ(combination.conflicts[0].multisampleType, 4u);
    EXPECT_THAT(combination.presentIntervals, ElementsAre(Immediate, Default, One));
    EXPECT_THAT(settings.fullScreen.combination->presentIntervals, ElementsAre(Immediate, Default, One, Two));
    EXPECT_FALSE(engine->IsFullScreen());
}

TEST_F(EnumerationTest, HardwareInTheDesktopsFormatWins)
{
    const std::vector<SkDisplayMode> modes{{1024, 768, 60, X8R8G8B8}, {1024, 768, 60, R5G6B5}};
    driver.adapters = {{1, modes, SkDeviceType::Software}, {2, modes}, {3, modes}};
    driver.desktopFormat = R5G6B5;
    ASSERT_TRUE(Start());

    EXPECT_EQ(engine->GetAdapterVendorId(), 2u);
    for (const SkD3DModeSettings& chosen : {engine->GetSettings().inWindow, engine->GetSettings().fullScreen}) {
        EXPECT_EQ(chosen.adapter->ordinal, 1u);
        EXPECT_EQ(chosen.combination->adapterFormat, R5G6B5);
        EXPECT_EQ(chosen.combination->backBufferFormat, R5G6B5);
    }
}

TEST_F(EnumerationTest, ModesAreSortedAndFullScreenTakesTheFastestOfTheWantedSize)
{
    driver.adapters[0].modes = {{1024, 768, 60, X8R8G8B8}, {800, 600, 85, X8R8G8B8}, {800, 600, 100, R5G6B5},
                                {800, 640, 60, X8R8G8B8},  {800, 600, 60, X8R8G8B8}, {800, 480, 60, X8R8G8B8}};
    driver.allowsWindows = false;
    ASSERT_TRUE(Start());

    std::vector<std::uint32_t> rates;
    for (std::uint32_t index = 0; index < engine->GetNumDisplayModes(); ++index)
        rates.push_back(engine->GetDisplayMode(index)->refreshRate);
    EXPECT_THAT(rates, ElementsAre(60, 85, 100, 60, 60));

    EXPECT_TRUE(engine->IsFullScreen());
    const SkPresentParameters parameters = engine->GetSettings().BuildPresentParameters(nullptr);
    EXPECT_EQ(std::tuple(parameters.windowed, parameters.width, parameters.height, parameters.refreshRate),
              std::tuple(false, 800, 600, 85));
}

TEST_F(EnumerationTest, AWeakDeviceIsReportedAndStillTriedBothWays)
{
    driver.caps.pixelShaderMajorVersion = 1;
    ASSERT_TRUE(Start());
    const LogCapture log;
    EXPECT_FALSE(engine->CreateSwapChain(800, 600, nullptr));
    EXPECT_THAT(log.Lines(), ElementsAre("ERROR: Your GPU does not meet minimum specification!"));
    EXPECT_THAT(driver.attempts, ElementsAre(SkVertexProcessing::PureHardware, SkVertexProcessing::Software));
}

TEST_F(EnumerationTest, NeedsADriver)
{
    const LogCapture log;
    EXPECT_FALSE(engine->Enumerate());
    EXPECT_THAT(log.Lines(), ElementsAre("Error: Direct3D interface does not exist."));
}

} // namespace
