#include "game/shell/SkalDev.h"

#include "engine/core/Settings.h"
#include "engine/renderer/Camera.h"
#include "support/MathMatchers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

/// The device base without a window or an engine, with a camera of its own where a test needs one.
class TestDevice : public CSkalDev {
public:
    CSkCamera& AddCamera(const CSkVector3& position, const CSkVector3& target)
    {
        m_camera.camera = SkNew<CSkCamera>();
        m_camera.camera->SetPosition(position);
        m_camera.camera->SetTarget(target);
        m_camera.camera->SetUp(CSkVector3::UnitY());
        return *m_camera.camera;
    }
    void SetElapsed(float seconds) { m_frame.elapsed = seconds; }
    bool ShowsStatistics() const { return m_switches.statistics; }
    bool ShowsGreyScreen() const { return m_interface.greyScreen; }
    bool HasGrid() const { return m_grid.widget != nullptr; }
    const Grid& GetGrid() const { return m_grid; }
    float FogNear() const { return m_camera.fogNear; }
    float FogFar() const { return m_camera.fogFar; }
    std::int32_t EditorValue() const { return m_editor.value; }
    using CSkalDev::ApplyViewDistance;
};

float Distance(const CSkCamera& camera)
{
    return (camera.GetTarget() - camera.GetPosition()).Magnitude();
}

TEST(SkalDevTest, TheOneInstanceIsReachedThroughItsGlobal)
{
    {
        TestDevice device;
        EXPECT_EQ(g_pSkalDev, &device);
    }
    EXPECT_EQ(g_pSkalDev, nullptr);
}

TEST(SkalDevTest, JoinsResourcePathsWithOneBackslash)
{
    TestDevice device;
    EXPECT_EQ(device.GetResourcePath("fonts\\a.ttf"), "fonts\\a.ttf");
    device.SetResourceRoot("/games/client\\");
    EXPECT_EQ(device.GetResourceRoot(), "/games/client");
    EXPECT_EQ(device.GetResourcePath("fonts\\a.ttf"), "/games/client\\fonts\\a.ttf");
    device.SetResourceRoot(std::string(300, 'x'));
    EXPECT_EQ(device.GetResourceRoot().size(), 259u);
}

TEST(SkalDevTest, ZoomStaysBetweenOneAndOneHundredAndFiftyWithTheLimits)
{
    struct Case {
        float step;
        float distanceAfter;
    };
    // The camera starts 140 from its target.
    const Case cases[] = {{-20.0f, 150.0f}, {145.0f, 1.0f}, {10.0f, 130.0f}};
    for (const Case& test : cases) {
        TestDevice device;
        CSkCamera& camera = device.AddCamera({0.0f, 0.0f, -140.0f}, {});
        device.ZoomCamera(test.step);
        EXPECT_NEAR(Distance(camera), test.distanceAfter, 0.001f) << test.step;
        EXPECT_NEAR(device.GetCameraDistance(), test.distanceAfter, 0.001f);
    }
}

TEST(SkalDevTest, TheCameraIsCloseBelowTenAndATimedMoveGlides)
{
    TestDevice device;
    CSkCamera& camera = device.AddCamera({0.0f, 0.0f, -20.0f}, {});
    device.ZoomCamera(5.0f); // 15 from the target, and 15 - 5 is not below 10
    EXPECT_FALSE(device.IsCameraClose());
    device.ZoomCamera(6.0f);
    EXPECT_TRUE(device.IsCameraClose());

    device.MoveCameraTo({10.0f, 0.0f, 0.0f}, 0.0f);
    EXPECT_THAT(camera.GetPosition(), IsNear(CSkVector3{10.0f, 0.0f, 0.0f}));
    device.MoveCameraTo({20.0f, 0.0f, 0.0f}, 2.0f);
    EXPECT_THAT(camera.GetPosition(), IsNear(CSkVector3{10.0f, 0.0f, 0.0f}));
    device.SetElapsed(1.0f);
    device.Update();
    EXPECT_THAT(camera.GetPosition(), IsNear(CSkVector3{15.0f, 0.0f, 0.0f}));
    device.SetElapsed(1.5f); // the move ends at its point
    device.Update();
    EXPECT_THAT(camera.GetPosition(), IsNear(CSkVector3{20.0f, 0.0f, 0.0f}));
    device.Update();
    EXPECT_THAT(camera.GetPosition(), IsNear(CSkVector3{20.0f, 0.0f, 0.0f}));
}

TEST(SkalDevTest, APathTooLongIsRefusedBeforeAnySearch)
{
    TestDevice device;
    EXPECT_EQ(device.FindPath({0.0f, 0.0f, 0.0f}, {9000.0f, 0.0f, 0.0f}), CSkalDev::PathResult::TooFar);
    // Within reach, but this device has no world to search.
    EXPECT_EQ(device.FindPath({0.0f, 0.0f, 0.0f}, {100.0f, 0.0f, 100.0f}), CSkalDev::PathResult::NotFound);
}

TEST(SkalDevTest, WorldEventsAreKeptOnceWhateverTheirLetterCase)
{
    TestDevice device;
    EXPECT_EQ(device.JoinActiveWorldEvents(), "none");
    device.AddActiveWorldEvent("Winter");
    device.AddActiveWorldEvent("WINTER");
    device.AddActiveWorldEvent("Harvest");
    EXPECT_EQ(device.JoinActiveWorldEvents(), "Winter;Harvest");
    device.SetBaseWorldEventSet("base");
    EXPECT_EQ(device.JoinActiveWorldEvents(), "Winter;Harvest;base");
    device.RemoveActiveWorldEvent("winter");
    device.RemoveActiveWorldEvent("absent");
    EXPECT_EQ(device.JoinActiveWorldEvents(), "Harvest;base");
    device.ClearActiveWorldEvents();
    EXPECT_EQ(device.JoinActiveWorldEvents(), "base");
    device.AddActiveWorldEvent(nullptr);
    EXPECT_TRUE(device.GetActiveWorldEvents().empty());
    EXPECT_FALSE(device.ApplyActiveWorldEvents()); // no terrain
}

TEST(SkalDevTest, TheViewDistanceSettingMovesTheFarPlane)
{
    SkEngine_SetSettings(SkNew<CSkEngine_Settings>());
    struct Case {
        float setting;
        float minimum;
        float farPlane;
        float rangeStart;
        float rangeEnd;
    };
    const Case cases[] = {
        {5000.0f, 0.0f, 3000.0f, 2040.0f, 4800.0f},
        {1000.0f, 2500.0f, 2500.0f, 1540.0f, 4800.0f},
        {1000.0f, 0.0f, 1000.0f, 100.0f, 3800.0f},
        {1800.5f, 0.0f, 1800.0f, 960.0f, 4800.0f}, // within 1 of the far plane: nothing changes
    };
    for (const Case& test : cases) {
        TestDevice device;
        device.SetMinimumViewDistance(test.minimum);
        SkEngine_GetSettings()->SetSetting("world:view distance", test.setting);
        device.ApplyViewDistance();
        EXPECT_EQ(device.GetFarPlane(), test.farPlane) << test.setting;
        EXPECT_EQ(device.GetFarRangeStart(), test.rangeStart);
        EXPECT_EQ(device.GetFarRangeEnd(), test.rangeEnd);
    }
    SkEngine_SetSettings(nullptr);
}

TEST(SkalDevTest, EditModeAndWaypointsFollowTheEditor)
{
    TestDevice device;
    device.BeginEditMode();
    device.SetEditorCapture(true);
    device.BeginEditMode(); // already on: the capture stays
    EXPECT_TRUE(device.GetEditorCapture());
    device.EndEditMode();
    EXPECT_FALSE(device.IsEditMode());
    EXPECT_FALSE(device.GetEditorCapture());

    EXPECT_EQ(device.AddWaypointMarker({}, 0.0f, -1), 0);
    EXPECT_EQ(device.AddWaypointMarker({1.0f, 0.0f, 0.0f}, 90.0f, -1), 1);
    EXPECT_NE(device.GetWaypointMarker(1), nullptr);
    EXPECT_EQ(device.GetWaypointMarker(-1), nullptr);
    EXPECT_EQ(device.GetWaypointMarker(2), nullptr);
    device.ClearWaypointMarkers();
    EXPECT_EQ(device.GetWaypointMarkerCount(), 0u);
}

TEST(SkalDevTest, RunsTheChatCommandsThatActOnTheDevice)
{
    TestDevice device;
    EXPECT_TRUE(device.RunDeviceCommand("fps", "on"));
    EXPECT_TRUE(device.ShowsStatistics());
    EXPECT_TRUE(device.RunDeviceCommand("fps", "On")); // only exactly "on" switches it on
    EXPECT_FALSE(device.ShowsStatistics());
    EXPECT_TRUE(device.RunDeviceCommand("blind", "on"));
    EXPECT_TRUE(device.ShowsGreyScreen());

    EXPECT_TRUE(device.RunDeviceCommand("grid", "1 10 20 30 50"));
    ASSERT_TRUE(device.HasGrid());
    EXPECT_TRUE(device.GetGrid().followsPlayer);
    EXPECT_THAT(device.GetGrid().anchor, IsNear(CSkVector3{10.0f, 20.0f, 30.0f}));
    EXPECT_EQ(device.GetGrid().size, 50.0f);
    EXPECT_EQ(device.GetGrid().spacing, 5.0f);
    EXPECT_TRUE(device.RunDeviceCommand("grid", "OFF"));
    EXPECT_FALSE(device.HasGrid());

    EXPECT_TRUE(device.RunDeviceCommand("SetFog", "100 900"));
    EXPECT_EQ(device.FogNear(), 100.0f);
    EXPECT_EQ(device.FogFar(), 900.0f);
    EXPECT_TRUE(device.RunDeviceCommand("AddSpecialEventFilter", "Festival"));
    EXPECT_EQ(device.JoinActiveWorldEvents(), "Festival");
    EXPECT_FALSE(device.RunDeviceCommand("unknown", ""));
}

} // namespace
