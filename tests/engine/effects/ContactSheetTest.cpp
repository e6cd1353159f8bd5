// Every family of effects in one picture, each in a tile of its own, to look at as a whole.

#include "EffectFixtures.h"
#include "engine/animation/Frame.h"
#include "engine/effects/CloudPlane.h"
#include "engine/effects/CollectorFX.h"
#include "engine/effects/Decal.h"
#include "engine/effects/DecalShadow.h"
#include "engine/effects/GhostTrail.h"
#include "engine/effects/Gizmos.h"
#include "engine/effects/PolyLine.h"
#include "engine/effects/SkyDome.h"
#include "engine/effects/WidgetLabel.h"
#include "engine/effects/Widgets.h"
#include "engine/shaders/Shader.h"

#include <functional>

namespace {

constexpr std::uint32_t kTile = 128;
constexpr gfx::Color kGround = 0xFF707070;

struct Tile {
    const char* name;
    std::function<void(TestScene&)> build;
};

/// The ground that the decal and the shadow lie on.
CSkEntity& AddGround(TestScene& scene)
{
    scene.Root().SetOption(SkEntityOption::DecalReceiver, 1);
    const SkRef<CSkModel> ground = SolidModel(sample::Shape::Floor(40, 40), kGround);
    scene.Root().AddChild(*ground);
    return *ground;
}

const std::vector<Tile>& Tiles()
{
    static const std::vector<Tile> tiles = {
        {"decal",
         [](TestScene& scene) {
             AddGround(scene);
             const auto decal = SkNew<CSkEntity_Decal>();
             decal->SetSize(3);
             decal->SetProjection({-1, 0, 0, 0, 0, 1, 0, 1, 0}, 0.5f, 0.5f);
             decal->GetMaterial().SetTexture(SkTextureChannel::kDiffuse, FramedTexture(0xFFE03030).Get());
             scene.Root().AddChild(*decal);
             scene.LookAt({0, 10, -6}, {});
         }},
        {"shadow",
         [](TestScene& scene) {
             CSkEntity& ground = AddGround(scene);
             const auto caster = TestScene::Model(sample::Shape::Box({2, 4, 2}), *TestScene::Material(0xFF3050D0));
             caster->SetTranslation({0, 2, 0});
             scene.Root().AddChild(*caster);
             const auto shadow = SkNew<CSkEntity_DecalShadow>();
             shadow->SetMode(CSkEntity_DecalShadow::kBlob);
             shadow->SetBlobSize(7);
             shadow->AddCaster(*caster, true);
             shadow->SetCollisionContainer(&ground);
             scene.Root().AddChild(*shadow);
             scene.LookAt({0, 10, -8}, {0, 1, 0});
         }},
        {"trail",
         [](TestScene& scene) {
             const auto body = SkNew<CSkEntity_Container_Impl>();
             const auto hilt = SkNew<CSkLinkFrame>("effect01");
             const auto tip = SkNew<CSkLinkFrame>("effect02");
             const auto trail = SkNew<CSkEntity_GhostTrail>();
             body->AddChild(*hilt);
             body->AddChild(*tip);
             body->AddChild(*trail);
             scene.Root().AddChild(*body);
             trail->SetLinks(hilt.Get(), tip.Get());
             trail->SetDuration(10);
             trail->SetFadeCoefficients(1, 0, 0);
             trail->GetMaterial().SetTexture(SkTextureChannel::kDiffuse,
                                             TestScene::Texture(gfx::Image(4, 4, 0xFF60E0FF)).Get());
             for (int step = 0; step < 20; ++step) {
                 const float angle = 0.15f * static_cast<float>(step);
                 hilt->SetTranslation({std::sin(angle), std::cos(angle) - 2, 0});
                 tip->SetTranslation({6 * std::sin(angle), 6 * std::cos(angle) - 2, 0});
                 trail->Update(0.025f);
             }
         }},
        {"lightning",
         [](TestScene& scene) {
             const auto end = SkNew<CSkEntity>();
             end->SetTranslation({7, 2, 0});
             const auto line = SkNew<CSkEntity_PolyLine>();
             line->SetTranslation({-7, -2, 0});
             line->SetSegmentLength(1);
             line->SetJitter(0.4f);
             scene.Root().AddChild(*end);
             scene.Root().AddChild(*line);
             line->SetTarget(end.Get());
             line->GetMesh(0).material->SetTexture(SkTextureChannel::kDiffuse,
                                                   TestScene::Texture(gfx::Image(4, 4, 0xFFB0A0FF)).Get());
         }},
        {"label",
         [](TestScene& scene) {
             gfx::Image glyphs(32, 32, 0);
             for (std::uint32_t y = 4; y < 28; ++y) {
                 for (std::uint32_t x = 4; x < 28; ++x)
                     glyphs.At(x, y) = (x / 4 + y / 4) % 2 ? 0xFFFFFFFF : 0;
             }
             const auto texture = TestScene::Texture(glyphs);
             const auto label = SkNew<CSkEntity_Widget_Label>();
             const std::array<SkRect, 3> quads = {SkRect{0, 0, 32, 32}, SkRect{0, 0, 16, 32}, SkRect{0, 0, 32, 32}};
             label->AppendQuads(0, quads, 256, 0xFFFFD040, texture.Get());
             label->AppendQuads(1, quads, 256, 0xFF40FF80, texture.Get());
             label->SetEffectMode(CSkEntity_Widget_Label::kDropShadow);
             label->SetTranslation({0, -3, 0});
             scene.Root().AddChild(*label);
         }},
        {"gizmo",
         [](TestScene& scene) {
             const auto object = SkNew<CSkEntity_Container_Impl>();
             scene.Root().AddChild(*object);
             object->AddChild(*SkNew<CSkGizmo_Mover>());
             scene.LookAt({7, 10, -8}, {0, 4, 0});
         }},
        {"widgets",
         [](TestScene& scene) {
             const auto grid = SkNew<CSkEntity_Widget_Grid>();
             grid->Setup(CSkVector3::UnitX(), CSkVector3::UnitY(), {}, 6, 1);
             scene.Root().AddChild(*grid);
             const auto marker = SkNew<CSkEntity_Widget_Tetrahedron>();
             marker->SetLocalTransform(3, {}, {-3, 0, 0});
             scene.Root().AddChild(*marker);
             const auto line = SkNew<CSkEntity_Widget_Line>();
             scene.Root().AddChild(*line);
             line->Build({1, 0.2f, -3}, {5, 4, 3}, true, true, 0xFFFF8020);
             scene.LookAt({0, 9, -10}, {0, 0, 0});
         }},
        {"gathering",
         [](TestScene& scene) {
             const auto effect = SkNew<CSkEntity_CollectorFX>();
             effect->SetModel(TestScene::Model(sample::Shape::Sphere(0.6f), *TestScene::Material(0xFFFFE040)).Get());
             effect->SetFlyerCount(5);
             effect->SetLaunchSpeed(12);
             effect->SetDeceleration(40);
             effect->SetTargetPosition({10, 0, 0});
             scene.Root().AddChild(*effect);
             for (int step = 0; step < 36; ++step)
                 effect->Update(0.02f);
         }},
        {"sky",
         [](TestScene& scene) {
             const auto sky = SkNew<CSkSkyDome>();
             sky->CreateDome(32, 10, 1.570796f, 300, 1);
             sky->SetSkyTexture(TestScene::Texture(gfx::Image(8, 8, 0xFF5088E0)).Get());
             sky->SetCloudColor0(0, 0, 0, 1);
             sky->SetCloudColor1(1, 1, 1, 1);
             sky->GetCloudCover().SetValue(0.45f);
             sky->GetCloudSharpness().SetValue(0.9f);
             scene.Root().AddChild(*sky);
             scene.Camera().SetFarPlane(1000);
             scene.LookAt({0, 2, 0}, {0, 60, 100});
         }},
    };
    return tiles;
}

TEST(ContactSheet, ShowsEveryFamily)
{
    const std::size_t columns = 3;
    const std::size_t rows = (Tiles().size() + columns - 1) / columns;
    gfx::Image sheet(static_cast<std::uint32_t>(columns * kTile), static_cast<std::uint32_t>(rows * kTile));
    for (std::size_t index = 0; index < Tiles().size(); ++index) {
        TestScene scene(kTile, kTile);
        Tiles()[index].build(scene);
        scene.Update(0);
        scene.Render();
        scene.Update(0);
        const Picture picture = scene.Render();
        // Each family leaves a mark of its own on the plain scene.
        const std::size_t plain = picture.Count(IsNearRgb(TestScene::kBackground)) + picture.Count(IsNearRgb(kGround));
        EXPECT_LT(plain, kTile * kTile - 150) << Tiles()[index].name;
        for (std::uint32_t y = 0; y < kTile; ++y) {
            for (std::uint32_t x = 0; x < kTile; ++x)
                sheet.At(static_cast<std::uint32_t>(index % columns * kTile + x),
                         static_cast<std::uint32_t>(index / columns * kTile + y)) =
                    picture.At(static_cast<int>(x), static_cast<int>(y)).argb;
        }
    }
    Picture(sheet).Save();
}

} // namespace
