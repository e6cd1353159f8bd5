#include "RenderedUiFixture.h"

#include "ui/widgets/Model.h"
#include "ui/widgets/Texture.h"

#include "engine/resources/ResourceManager.h"

#include <cmath>

namespace {

class ModelView : public RenderedUi {
protected:
    CUiModel& model = *static_cast<CUiModel*>(ui->CreateObject(UiKind::Model, "Preview"));
};

TEST_F(ModelView, WithoutAModelTheDefaultTextureShows)
{
    auto& standIn = *static_cast<CUiTexture*>(ui->CreateObject(UiKind::Texture, "StandIn", &model));
    standIn.SetVisible(false);
    Run("Preview:SetDefaultTexture(StandIn)");
    EXPECT_TRUE(standIn.IsVisible());
    model.SetModel("Models/NoSuchThing.ros");
    EXPECT_EQ(model.GetModelEntity(), nullptr);
    EXPECT_TRUE(standIn.IsVisible());
    Run("count = Preview:GetMaterialCount()  dye = select('#', Preview:CanDyeFXColors(1))"
        "  paperdoll = select('#', Preview:IsPaperdoll())  Preview:InserLinkFrame('gem', 0, 1, 2)"
        "  Preview:ReleaseModel()");
    EXPECT_EQ(Number("count"), 0);
    EXPECT_EQ(Number("dye"), 0);
    EXPECT_EQ(Number("paperdoll"), 0);
    EXPECT_FALSE(model.InsertLinkFrame("gem", 0, 0, 0));
    EXPECT_EQ(model.GetBoneScale("head"), 1.0f);
}

TEST_F(ModelView, CameraAndAlignment)
{
    Run("Preview:SetCameraPosition(0, 10, 50)");
    EXPECT_EQ(model.GetCameraPosition(), (CSkVector3{0, -10, -50}));

    model.SetTargetRotate(0.5f);
    model.SetTargetRotate(0.5f);
    const CSkVector3 twice = model.GetCameraPosition();
    model.SetCameraPosition({0, -10, -50});
    model.SetTargetRotate(1.0f);
    const CSkVector3 once = model.GetCameraPosition();
    EXPECT_NEAR(twice.x, once.x, 1e-4f);
    EXPECT_NEAR(twice.z, once.z, 1e-4f);
    EXPECT_NEAR(std::hypot(once.x, once.z), 50.0f, 1e-3f);

    Run("Preview:SetTargetBone('head')");
    EXPECT_EQ(model.GetAlignmentTo(), "p_down") << "the bone's name is exact";
    Run("Preview:SetTargetBone('HEAD')");
    EXPECT_EQ(model.GetAlignmentFrom() + model.GetAlignmentTo(), "p_topp_mouth");
}

TEST_F(ModelView, DrawsItsModelInItsRectangle)
{
    scene.Engine().AddObject("Models/Crate.ros",
                             *TestScene::Model(sample::Shape::Box({1, 1, 1}), *TestScene::Material(kRed)));
    Place(model, 0, 0, 64, 64);
    model.SetModel("Models/Crate.ros");
    ASSERT_NE(model.GetModelEntity(), nullptr);
    const Picture picture = Draw();
    picture.Save();
    // The view tints the model with its own colour, white unless set.
    const Picture::Box box = picture.Bounds(IsNearRgb(kWhite, 60));
    EXPECT_GT(box.right - box.left, 16);
    EXPECT_LE(box.right, 64);
    EXPECT_LE(box.bottom, 64);
    model.ReleaseModel();
    EXPECT_EQ(Draw().Count(IsNearRgb(kWhite, 60)), 0u);
}

TEST_F(ModelView, CopiesAModelByTheFileItWasLoadedFrom)
{
    scene.Engine().AddObject("Models/Crate.ros",
                             *TestScene::Model(sample::Shape::Box({1, 1, 1}), *TestScene::Material(kRed)));
    ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    ASSERT_NE(resources, nullptr);
    // A unit's figure keeps the name that its file gave it, which is not where the file lies.
    const SkRef<CSkEntity> figure = resources->InstantiateEntity("Models/Crate.ros");
    ASSERT_NE(figure.Get(), nullptr);
    figure->SetObjectName("body");
    model.CopyModel(figure.Get(), nullptr);
    ASSERT_NE(model.GetModelEntity(), nullptr) << "the view loads the file that the figure came from";
    EXPECT_NE(model.GetModelEntity(), figure.Get()) << "a copy of its own";
    Place(model, 0, 0, 64, 64);
    EXPECT_GT(Draw().Count(IsNearRgb(kWhite, 60)), 16u);
}

} // namespace
