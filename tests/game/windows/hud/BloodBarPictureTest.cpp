#include "BloodBarFixture.h"

#include "game/rolesprite/RoleSpriteWorld.h"
#include "sample/interface/SampleUi.h"
#include "sample/models/Shape.h"
#include "support/picture/Picture.h"
#include "support/scene/TestScene.h"
#include "ui/widgets/Input.h"

#include <fstream>
#include <iterator>

namespace {

constexpr std::uint32_t kWidth = 640;
constexpr std::uint32_t kHeight = 480;

/// What the bar of a hostile monster is filled with: its red name colour.
constexpr platform::gfx::Color kHostileRed = 0xFFED1C24;

/// Puts the interface's files of the bars into the scene's installation.
using InstallBars = void (*)(TestScene& scene, const std::string& font);

void InstallTestBars(TestScene& scene, const std::string& font)
{
    scene.Engine().AddFile("Fonts/Bars.ttf", font);
    scene.Engine().AddTexture("Interface/Bars/Fill.dds", platform::gfx::Image(8, 8, 0xFFFFFFFF));
    scene.Engine().AddFile("Interface/WorldXml/worldxml.toc", "Bars.xml\n");
    scene.Engine().AddFile("Interface/WorldXml/Bars.xml", BloodBarLayout(8, kWidth, kHeight));
}

/// The sample installation's own bars, with its templates and the art they name.
void InstallSampleBars(TestScene& scene, const std::string& font)
{
    scene.Engine().AddFile("Fonts/GAMEFONT.TTF", font);
    // All below one folder "interface", as the sample's files are.
    scene.Engine().AddTexture("interface/Common/Block-Fill.dds", platform::gfx::Image(8, 8, 0xFFFFFFFF));
    scene.Engine().AddTexture("interface/Sample/BarWell.dds",
                              platform::gfx::Image(8, 8, sample::interface::ui_colors::kBarWell));
    for (const sample::interface::TextFile& file : sample::interface::SampleUiFiles()) {
        if (file.name.ends_with("WorldTemplates.xml") || file.name.ends_with("BloodBars.xml"))
            scene.Engine().AddFile(file.name, file.text);
    }
    scene.Engine().AddFile("interface/WorldXml/worldxml.toc", "WorldTemplates.xml\nhud/BloodBars.xml\n");
}

/// With `clickable`, a click on a bar must target the one it stands over.
void DrawBarsOverFigures(InstallBars install, const char* pictureName, bool clickable)
{
    // The interface writes its saved variables into the current folder.
    TempFolder here;
    const std::string previousFolder = platform::CurrentFolder();
    platform::SetCurrentFolder(here.Path());
    TestScene scene{kWidth, kHeight};
    SpriteWorld world(scene.Engine());
    std::ifstream font("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(font), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(bytes.empty());
    install(scene, bytes);

    HudGameMain game;
    g_pGameMain = &game;
    game.UseCamera(scene.Camera());
    game.SetInterfaceSize(kWidth, kHeight);
    const InterfaceWindowTable windows{{}, {&MakeInterfaceWindow<ObjectBloodBar>}};
    game.InstallInterface(
        std::make_unique<InterfaceManager>(scene.Engine().Resources().GetRootPath(), nullptr, windows));
    InterfaceManager& manager = *game.GetInterfaceManager();
    manager.OnScreenResize(kWidth, kHeight);
    ASSERT_TRUE(manager.LoadWorldUi());
    manager.SetMode(InterfaceManager::Mode::World);
    for (int step = 0; step < 100 && manager.LoadNextFiles() < 1.0f; ++step) {
    }
    ASSERT_TRUE(manager.LoadVariables());
    ObjectBloodBar& bars = *ObjectBloodBar::GetInstance();

    struct Figure {
        std::int32_t object;
        const char* name;
        CSkVector3 position;
        std::int32_t level;
        std::int32_t health; ///< of 1000
        bool hostile;
    };
    const Figure figures[] = {
        {sample::id::kVillager, "Hero", {0, 0, -30}, 10, 1000, false},
        {sample::id::kWolf, "Grey Wolf", {-14, 0, 4}, 11, 640, true},
        {sample::id::kWolf, "Old Wolf", {14, 0, 8}, 16, 250, true},
        {sample::id::kWolf, "Cub", {-2, 0, 20}, 7, 900, true},
        {sample::id::kWolf, "Cub", {1, 0, 21}, 7, 420, true},
        {sample::id::kVillager, "Elder", {8, 0, 30}, 10, 1000, false},
    };
    std::vector<CRoleSprite*> sprites;
    std::int32_t id = 0x10001;
    for (const Figure& figure : figures) {
        CRoleSprite* sprite = MakeVillager(figure.object, figure.name, figure.position);
        sprite->SetId(id++);
        sprite->SetObjectClass(sprites.empty() ? 1 : 2);
        sprite->SetMaxHP(1000);
        sprite->SetHP(figure.health);
        sprite->SetLevel(figure.level, 0);
        sprite->SetAttackable(figure.hostile);
        sprite->SetHostile(figure.hostile);
        sprite->SetHostileToAttack(figure.hostile);
        game.Map(*sprite);
        bars.AddObject(sprite->GetId());
        sprites.push_back(sprite);
    }
    game.SetPlayerSprite(sprites.front());
    bars.SetFilter(ObjectBloodBar::kDefaultFilter | ObjectBloodBar::kFilterSelf);
    bars.SetEnabled(true);

    scene.SetAmbient(0xFF9098A8);
    scene.SetSun({0.5f, -0.7f, 0.6f}, 0xFF908470);
    scene.Add(sample::Shape::Floor(120, 120), 0xFF587848);
    scene.Camera().SetPerspectiveFov(1, 300, 0.6f, static_cast<float>(kWidth) / kHeight);
    scene.LookAt({0, 34, -78}, {0, 6, 8});
    const auto draw = [&] {
        scene.Context().SubmitEntity(scene.Root());
        SpriteSystem_RenderAll();
        manager.Render();
    };
    for (int frame = 0; frame < 4; ++frame) {
        SpriteSystem_UpdateAll(0.03f);
        manager.Update(0.016f, UiInputSnapshot{});
        scene.Engine().FinishLoading();
        scene.Render(draw);
    }
    manager.Update(0.016f, UiInputSnapshot{});
    const Picture picture = scene.Render(draw);
    picture.Save(pictureName);

    // The four wolves and the player have bars; the friendly elder keeps his name instead.
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_TRUE(bars.HasBar(sprites[i]->GetId())) << figures[i].name;
    EXPECT_FALSE(bars.HasBar(sprites[5]->GetId()));
    // The two cubs stand side by side: their bars are pushed at least a bar's height apart.
    const ObjectBloodBar::LayoutEntry& first = bars.GetLayoutEntry(bars.FindCandidate(sprites[3]->GetId())->bar);
    const ObjectBloodBar::LayoutEntry& second = bars.GetLayoutEntry(bars.FindCandidate(sprites[4]->GetId())->bar);
    EXPECT_GE(std::abs(first.placedY - second.placedY), 44.0f);
    // Each wolf's bar is drawn in its red above its head.
    for (std::size_t i = 1; i < 5; ++i) {
        const ObjectBloodBar::LayoutEntry& entry = bars.GetLayoutEntry(bars.FindCandidate(sprites[i]->GetId())->bar);
        const int x = static_cast<int>(entry.placedX * entry.realScale);
        const int y = static_cast<int>(entry.placedY * entry.realScale);
        Picture::Box box{x - 60, y - 15, x + 60, y + 15};
        int red = 0;
        for (int py = std::max(0, box.top); py < std::min<int>(kHeight, box.bottom); ++py)
            for (int px = std::max(0, box.left); px < std::min<int>(kWidth, box.right); ++px)
                red += IsNearRgb(kHostileRed, 40).Matches(picture.At(px, py)) ? 1 : 0;
        EXPECT_GT(red, 40) << figures[i].name;
    }

    if (clickable) {
        const ObjectBloodBar::LayoutEntry& entry = bars.GetLayoutEntry(bars.FindCandidate(sprites[2]->GetId())->bar);
        UiInputSnapshot click;
        click.position = {static_cast<int>(entry.placedX * entry.realScale),
                          static_cast<int>(entry.placedY * entry.realScale)};
        manager.Update(0.016f, click);
        click.buttons[static_cast<std::size_t>(UiMouseButton::Left)] = true;
        manager.Update(0.016f, click);
        click.buttons[static_cast<std::size_t>(UiMouseButton::Left)] = false;
        manager.Update(0.016f, click);
        EXPECT_EQ(game.GetPlayerTarget(), sprites[2]) << "a click on the old wolf's bar";
    }

    for (CRoleSprite* sprite : sprites)
        game.Unmap(*sprite);
    game.SetPlayerSprite(nullptr);
    game.InstallInterface(nullptr);
    g_pGameMain = nullptr;
    platform::SetCurrentFolder(previousFolder);
}

TEST(BloodBarPicture, BarsStandOverTheFiguresAndKeepApart)
{
    DrawBarsOverFigures(&InstallTestBars, "bloodbars", false);
}

TEST(BloodBarPicture, TheSampleInterfaceHasItsBarsOverTheFigures)
{
    DrawBarsOverFigures(&InstallSampleBars, "bloodbars-sample", true);
}

} // namespace
