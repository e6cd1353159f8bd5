#include "GameMainFixture.h"

#include "engine/core/Settings.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint64_t kMB = 1 << 20;

class MemoryGuardTest : public ::testing::Test {
protected:
    MemoryGuardTest()
    {
        SkEngine_SetSettings(SkNew<CSkEngine_Settings>());
        SetLevels(3, 4);
        CGameMain::SetMemoryProbe([this] {
            ++measurements;
            return platform::MemoryStatus{workingSet, load};
        });
    }
    ~MemoryGuardTest() override
    {
        CGameMain::SetMemoryProbe(nullptr);
        SkEngine_SetSettings(nullptr);
    }

    static void SetLevels(std::int32_t mip, std::int32_t texture)
    {
        SkEngine_GetSettings()->SetSetting("paperdoll:max mip level", SkPropertyValue(mip));
        SkEngine_GetSettings()->SetSetting("texture:max detail level", SkPropertyValue(texture));
    }
    static std::int32_t Setting(const char* name)
    {
        return SkEngine_GetSettings()->GetSettingOr<std::int32_t>(name, -1);
    }

    TestGameMain game;
    std::optional<std::uint64_t> workingSet = 500 * kMB;
    std::uint32_t load = 40;
    int measurements = 0;
};

} // namespace

TEST_F(MemoryGuardTest, LowMemoryModeHoldsTheDetailLevelsFromOneSideOnly)
{
    workingSet = 921 * kMB + kMB / 2; // 921.5 MB counts as 921
    game.UpdateMemoryGuard(true);
    EXPECT_FALSE(game.IsLowMemoryMode());

    workingSet = 922 * kMB;
    game.UpdateMemoryGuard(true);
    EXPECT_TRUE(game.IsLowMemoryMode());
    EXPECT_EQ(Setting("paperdoll:max mip level"), 2);
    EXPECT_EQ(Setting("texture:max detail level"), 4) << "a texture detail level above 2 is left alone";
    EXPECT_EQ(game.GetPaperdollMipLevel(), 3) << "the sliders show the user's own values";

    game.SetTextureDetailLevel(1);
    EXPECT_EQ(game.GetTextureDetailLevel(), 1);
    EXPECT_EQ(Setting("texture:max detail level"), 4);

    workingSet = 900 * kMB;
    game.UpdateMemoryGuard(true);
    EXPECT_FALSE(game.IsLowMemoryMode());
    EXPECT_EQ(Setting("paperdoll:max mip level"), 3);
    EXPECT_EQ(Setting("texture:max detail level"), 1);
}

TEST_F(MemoryGuardTest, MeasuresEveryTenSecondsUnlessForced)
{
    game.SetClock(100.0);
    game.UpdateMemoryGuard(false);
    game.SetClock(105.0);
    game.UpdateMemoryGuard(false);
    EXPECT_EQ(measurements, 1);
    game.UpdateMemoryGuard(true);
    EXPECT_EQ(measurements, 2);
    game.SetClock(115.5);
    game.UpdateMemoryGuard(false);
    EXPECT_EQ(measurements, 3);
}

TEST_F(MemoryGuardTest, AnUnreadableWorkingSetKeepsTheLastFigure)
{
    workingSet = 700 * kMB;
    game.UpdateMemoryGuard(true);
    workingSet.reset();
    load = 97;
    game.UpdateMemoryGuard(true);
    EXPECT_EQ(game.GetProcessMemoryMB(), 700u);
    EXPECT_EQ(game.GetMemoryLoad(), 97u);
}

TEST_F(MemoryGuardTest, SystemFiguresAreSane)
{
    CGameMain::SetMemoryProbe(nullptr);
    game.UpdateMemoryGuard(true);
    EXPECT_GT(game.GetProcessMemoryMB(), 0u);
    EXPECT_LT(game.GetProcessMemoryMB(), 921u) << "a test program must not trip the low-memory mode";
    EXPECT_LE(game.GetMemoryLoad(), 100u);
}
