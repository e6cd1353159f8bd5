#include "engine/device/Input.h"

#include "support/window/FakeUser.h"

#include <gtest/gtest.h>

namespace {

using Button = FakeUser::Button;

constexpr platform::ScanCode kW = 0x11;
constexpr platform::ScanCode kRightControl = 0x9D;

class InputTest : public testing::Test {
protected:
    InputTest()
    {
        EXPECT_TRUE(input.Create(window.get()) && keyboard.Create(&input, SkInputDeviceKind::Keyboard) &&
                    mouse.Create(&input, SkInputDeviceKind::Mouse));
    }

    bool Frame()
    {
        FakeUser::Deliver();
        const bool keyboardRead = keyboard.Poll();
        EXPECT_EQ(mouse.Poll(), keyboardRead);
        return keyboardRead;
    }

    std::tuple<int, int, int> Axes() const { return {mouse.GetAxisX(), mouse.GetAxisY(), mouse.GetAxisZ()}; }

    std::unique_ptr<platform::Window> window = platform::Window::Create();
    FakeUser user{*window};
    CSkInput input;
    CSkInputDevice keyboard;
    CSkInputDevice mouse;
};

TEST_F(InputTest, HeldKeysStayDownAndAQuickTapIsSeenOnce)
{
    user.Press("Right Ctrl").Tap("W").Press(Button::Right).Press(Button::Left).Release(Button::Left);
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(keyboard.IsKeyDown(kRightControl) && keyboard.IsKeyDown(kW));
    EXPECT_EQ(mouse.GetButtonStates(), (std::array<std::uint8_t, 4>{0x80, 0x80, 0, 0}));

    ASSERT_TRUE(Frame());
    EXPECT_TRUE(keyboard.IsKeyDown(kRightControl) && mouse.IsButtonDown(1));
    EXPECT_FALSE(keyboard.IsKeyDown(kW) || mouse.IsButtonDown(0) || mouse.IsButtonDown(4) || keyboard.IsButtonDown(1));
}

TEST_F(InputTest, MotionIsCountedFromPollToPoll)
{
    user.MoveMouse({50, 50});
    Frame();
    user.MoveMouse({60, 45}).MoveMouse({63, 41}).TurnWheel(1).TurnWheel(1);
    Frame();
    EXPECT_EQ(Axes(), std::tuple(13, -9, 240));
    Frame();
    EXPECT_EQ(Axes(), std::tuple(0, 0, 0));
}

TEST_F(InputTest, InTheBackgroundTheLastStateStaysAndMotionIsLost)
{
    user.Press("W");
    Frame();
    user.Activate(false).Release("W").MoveMouse({200, 200});
    EXPECT_FALSE(Frame());
    EXPECT_TRUE(keyboard.IsKeyDown(kW));

    user.Activate(true);
    EXPECT_TRUE(Frame());
    EXPECT_FALSE(keyboard.IsKeyDown(kW));
    EXPECT_EQ(Axes(), std::tuple(0, 0, 0));
}

TEST_F(InputTest, ADeviceThatIsReleasedOrOfNoKnownKindReadsNothing)
{
    user.Press("W");
    Frame();
    EXPECT_FALSE(keyboard.Create(&input, SkInputDeviceKind{3}));
    EXPECT_FALSE(keyboard.Poll() || keyboard.IsKeyDown(kW));
    EXPECT_FALSE(keyboard.Create(nullptr, SkInputDeviceKind::Keyboard));

    input.Release();
    EXPECT_FALSE(mouse.Poll());
}

} // namespace
