#include "engine/actors/Paperdoll.h"
#include "engine/animation/EntityMotion.h"
#include "engine/animation/EntitySearch.h"
#include "engine/animation/HierarchyGR2.h"
#include "engine/resources/ResourceManager.h"
#include "sample/creature/Creature.h"
#include "sample/humanoid/Humanoid.h"
#include "sample/humanoid/Paperdoll.h"
#include "sample/package/PackageWriter.h"
#include "support/scene/TestScene.h"

#include <gtest/gtest.h>

namespace {

/// A red-dyed figure in leather beside a boar, both standing.
TEST(ActorPicture, ADyedFigureAndABoarAreDrawn)
{
    TestScene scene{256, 256};
    sample::PackageWriter package;
    sample::humanoid::AddAnimations(package);
    const std::string dollPath = sample::humanoid::AddPaperdoll(package);
    const std::string boarPath = sample::creature::AddBoar(package, "boar");
    scene.Engine().AddPackage("fdb\\model.fdb", package);

    const auto skeleton = sample::humanoid::MakeSkeleton();
    auto paperdoll = scene.Engine().Resources().InstantiateEntity(dollPath);
    auto* const doll = SkCast<CSkPaperdoll>(paperdoll.Get());
    ASSERT_NE(doll, nullptr);
    for (const auto part : sample::humanoid::kParts)
        doll->SetComponent(sample::humanoid::NameOf(part), sample::humanoid::kLeather);
    doll->SetComponentColors("torso", {1, 1, 0, 0}, {0xFFE02020, 0xFF2040E0, 0xFFFFFFFF, 0xFFFFFFFF});
    skeleton->AddChild(*doll);
    ASSERT_EQ(doll->BuildPaperdoll(), 1);
    skeleton->SetAlwaysUpdate(true);
    scene.Root().AddChild(*skeleton);

    const SkRef<CSkEntity> boar = scene.Engine().Resources().InstantiateEntity(boarPath);
    ASSERT_NE(boar, nullptr);
    boar->SetTranslation({14, 0, 0});
    SkEntity_PlayMotion(*boar, "stand_idle01");
    scene.Root().AddChild(*boar);

    scene.SetAmbient(0xFF9098A8);
    scene.SetSun({0.5f, -0.7f, 0.6f}, 0xFF908470);
    scene.Add(sample::Shape::Floor(80, 80), 0xFF587848);
    scene.Camera().SetPerspectiveFov(1, 200, 0.6f, 1);
    scene.LookAt({7, 14, -40}, {7, 7, 0});
    scene.Render();
    scene.Engine().FinishLoading();
    scene.Update(0.03f);
    const Picture picture = scene.Render();
    picture.Save("standing");

    // The floor's green is covered where the two bodies stand.
    const Pixel chest = scene.PixelAt(picture, {0, 12, -1.5f});
    const Pixel boarBody = scene.PixelAt(picture, {14, 6, -3.5f});
    const Pixel floor = scene.PixelAt(picture, {7, 0, -5});
    EXPECT_GT(floor.Green(), floor.Red());
    EXPECT_NE(chest, floor);
    EXPECT_NE(boarBody, floor);
    EXPECT_GT(boarBody.Red(), boarBody.Blue()); // brown bristles

    // Green dyes in place of the red and blue ones turn the tunic green.
    doll->SetComponentColors("torso", {1, 1, 0, 0}, {0xFF20E020, 0xFF20E020, 0xFFFFFFFF, 0xFFFFFFFF});
    ASSERT_EQ(doll->BuildPaperdoll(), 1);
    scene.Update(0.03f);
    const Picture redyed = scene.Render();
    redyed.Save("redyed");
    const Pixel green = scene.PixelAt(redyed, {0, 12, -1.5f});
    EXPECT_GT(green.Green(), chest.Green() + 40);
    EXPECT_LT(green.Red(), chest.Red());
}

} // namespace
