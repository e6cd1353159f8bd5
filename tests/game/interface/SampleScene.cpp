#include "SampleScene.h"

#include "engine/renderer/text/Fonts.h"
#include "ui/widgets/Input.h"
#include "ui/widgets/Layout.h"
#include "ui/widgets/Ui.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

SampleScene::SampleScene(std::uint32_t width, std::uint32_t height) : width(width), height(height), scene(width, height)
{
    if (const char* home = std::getenv("XDG_DATA_HOME"))
        m_previousDataHome = home;
    setenv("XDG_DATA_HOME", documents.Path().c_str(), 1);
    SkFont_Initialize();
}

SampleScene::~SampleScene()
{
    manager.reset();
    SkFont_Shutdown();
    if (m_previousDataHome.empty())
        unsetenv("XDG_DATA_HOME");
    else
        setenv("XDG_DATA_HOME", m_previousDataHome.c_str(), 1);
}

void SampleScene::AddFont(const std::string& name)
{
    std::ifstream font("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(font), std::istreambuf_iterator<char>()};
    EXPECT_FALSE(bytes.empty());
    scene.Engine().AddFile(name, bytes);
}

void SampleScene::StartManager()
{
    manager =
        std::make_unique<InterfaceManager>(scene.Engine().Resources().GetRootPath(), nullptr, InterfaceWindowTable{});
    manager->SetUserFolder("ENUS", "ENUS", "US", "");
    manager->OnScreenResize(width, height);
}

Picture SampleScene::Draw(float seconds)
{
    manager->Update(0.016f, UiInputSnapshot{});
    scene.Render([this] { manager->Render(); });
    scene.Engine().FinishLoading();
    manager->Update(seconds, UiInputSnapshot{});
    return scene.Render([this] { manager->Render(); });
}

Picture::Box SampleScene::BoxOf(const CUi& ui, std::string_view name)
{
    const CUiLayout* widget = ui.FindObject(name);
    EXPECT_NE(widget, nullptr) << name;
    if (!widget)
        return {};
    const CSkVector2 at = widget->GetPos();
    const CSkVector2 size = widget->GetRealSize();
    return {int(at.x + 0.5f), int(at.y + 0.5f), int(at.x + size.x + 0.5f), int(at.y + size.y + 0.5f)};
}

int SampleScene::CountIn(const Picture& picture, const Picture::Box& box, platform::gfx::Color color, int tolerance)
{
    int count = 0;
    const testing::Matcher<Pixel> near = IsNearRgb(color, tolerance);
    for (int y = std::max(box.top, 0); y < std::min(box.bottom, picture.Height()); ++y)
        for (int x = std::max(box.left, 0); x < std::min(box.right, picture.Width()); ++x)
            count += near.Matches(picture.At(x, y)) ? 1 : 0;
    return count;
}
