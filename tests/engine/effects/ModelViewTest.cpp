#include "engine/effects/FX2DModel.h"

#include "engine/animation/Frame.h"
#include "engine/renderer/ui/RendererNodeUI.h"
#include "support/MathMatchers.h"
#include "support/scene/TestScene.h"

namespace {

constexpr gfx::Color kRed = 0xFFE02020;

class ModelViewTest : public testing::Test {
protected:
    ModelViewTest()
    {
        m_view->SetEntity(m_box.Get());
        m_view->SetDisplayRect(0, 0, 64, 64);
    }

    CSkRendererNode_UI& Interface() const { return *CSkRendererNode_UI::GetInstance(); }

    Picture Draw()
    {
        return m_scene.Render([this] { m_view->Draw(Interface()); });
    }

    TestScene m_scene{128, 128};
    SkRef<CSkModel> m_box = TestScene::Model(sample::Shape::Box({1, 1, 1}), *TestScene::Material(kRed));
    SkRef<CSkFX2D_Model> m_view = SkNew<CSkFX2D_Model>();
};

TEST_F(ModelViewTest, FramesItsEntityInItsRectangle)
{
    const Picture picture = Draw();
    picture.Save();
    const Picture::Box box = picture.Bounds(IsNearRgb(kRed, 40));
    EXPECT_GE(box.left, 0);
    EXPECT_LE(box.right, 64);
    EXPECT_LE(box.bottom, 64);
    EXPECT_GT(box.right - box.left, 20);
    EXPECT_NEAR((box.left + box.right) / 2.0, 32, 3);
    EXPECT_NEAR((box.top + box.bottom) / 2.0, 32, 3);

    // Twice the size is shown at half the scale; a zoom of 2 doubles it.
    const float scale = m_box->GetScale(SkSpace::Local);
    const auto big = TestScene::Model(sample::Shape::Box({2, 2, 2}), *TestScene::Material(kRed));
    m_view->SetEntity(big.Get());
    Draw();
    EXPECT_NEAR(big->GetScale(SkSpace::Local), scale / 2, 1e-4f);
    m_view->SetZoom(2);
    Draw();
    EXPECT_NEAR(big->GetScale(SkSpace::Local), scale, 1e-4f);

    // With the offset at the focus, the focus sits on the camera's target.
    m_view->SetOffset(m_view->GetFocusSphere().center);
    Draw();
    EXPECT_THAT(big->GetTranslation(SkSpace::Local), IsNear(CSkVector3()));
}

TEST_F(ModelViewTest, MeasuresACharacterBetweenItsLinks)
{
    m_box->AddChild(*SkNew<CSkLinkFrame>("p_down"));
    const auto title = SkNew<CSkLinkFrame>("P_Name_Title");
    m_box->AddChild(*title);
    title->SetTranslation({0, 3, 0});
    EXPECT_FALSE(m_view->SetFocusLinks(nullptr, "p_down", 0.5f, 1));
    EXPECT_TRUE(m_view->SetFocusLinks("p_name_title", "p_down", 0.5f, 1));
    Draw();
    EXPECT_THAT(m_view->GetFocusSphere().center, IsNear(CSkVector3(0, 1.5f, 0)));
    EXPECT_NEAR(m_view->GetFocusSphere().radius, 3, 1e-5f);
}

TEST_F(ModelViewTest, NumbersItsMasksInAFrameAndLetsGoOfItsEntity)
{
    m_view->SetMaskTexture(TestScene::Texture(gfx::Image(8, 8, 0xFFFFFFFF)).Get());
    const auto second = SkNew<CSkFX2D_Model>();
    second->SetEntity(m_box.Get());
    second->SetDisplayRect(64, 64, 128, 128);
    second->SetMaskTexture(TestScene::Texture(gfx::Image(8, 8, 0xFFFFFFFF)).Get());
    std::uint8_t next = 0;
    const Picture picture = m_scene.Render([&] {
        m_view->Draw(Interface());
        second->Draw(Interface());
        next = Interface().NextMaskId();
    });
    picture.Save();
    EXPECT_EQ(next, 3);
    EXPECT_FALSE(m_box->GetParameterBlock().GetParameter(skPARAMTYPE_STENCIL_REFERENCE));
    m_scene.Render([&] { next = Interface().NextMaskId(); });
    EXPECT_EQ(next, 1);

    // The views hold the box; once it is disposed of, they hold nothing, and release it no more.
    const SkRef<CSkEntity> box = m_box;
    m_box.Reset();
    second->SetEntity(nullptr);
    m_view->SetEntity(nullptr);
    EXPECT_EQ(m_view->GetEntity(), nullptr);
    m_view->Draw(Interface());
}

} // namespace
