#include "RenderedUiFixture.h"

#include "engine/renderer/text/Fonts.h"
#include "engine/resources/ResourceManager.h"

#include <fstream>
#include <iterator>

RenderedUi::RenderedUi(std::uint32_t width, std::uint32_t height) : scene(width, height)
{
    SkFont_Initialize();
    std::ifstream font("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(font), std::istreambuf_iterator<char>()};
    EXPECT_FALSE(bytes.empty());
    scene.Engine().AddFile(kFontFile, bytes);
    ui->GetRootFrame()->SetSize(static_cast<float>(width), static_cast<float>(height));
    ui->CreateXmlLoader(scene.Engine().Resources().GetRootPath());
}

RenderedUi::~RenderedUi()
{
    ui.reset();
    SkFont_Shutdown();
}

Picture RenderedUi::Draw()
{
    return scene.Render([this] { ui->Render(); });
}

void RenderedUi::AddTexture(std::string_view name, gfx::Color color)
{
    scene.Engine().AddTexture(name, gfx::Image(8, 8, color));
}

bool RenderedUi::Load(std::string_view name, std::string_view text)
{
    AddFile(name, text);
    return ui->LoadFile(name);
}
