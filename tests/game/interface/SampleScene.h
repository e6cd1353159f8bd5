#pragma once

#include "game/interface/InterfaceManager.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/picture/Picture.h"
#include "support/scene/TestScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

class CUi;

/// A sample interface over an empty scene of the window's size: a documents folder of the test's own, the fonts up,
/// and an interface manager of its own once the interface's files and art are in.
class SampleScene : public testing::Test {
protected:
    SampleScene(std::uint32_t width, std::uint32_t height);
    ~SampleScene() override;

    /// The system's sans font, under the name that the interface asks for.
    void AddFont(const std::string& name);
    /// The interface manager, as large as the scene.
    void StartManager();

    /// A frame or two of updates, so that the files asked for are in and motions have started; the second update
    /// takes that long.
    Picture Draw(float seconds);

    /// Of a widget, in pixels: the interface is as large as the picture.
    static Picture::Box BoxOf(const CUi& ui, std::string_view name);
    /// How many pixels of the box, within the picture, are near the colour.
    static int CountIn(const Picture& picture, const Picture::Box& box, platform::gfx::Color color, int tolerance);

    const std::uint32_t width;
    const std::uint32_t height;
    TestScene scene;
    TempFolder documents;
    LogCapture output;
    std::unique_ptr<InterfaceManager> manager;

private:
    std::string m_previousDataHome;
};
