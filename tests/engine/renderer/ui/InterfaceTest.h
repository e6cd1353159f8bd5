#pragma once

#include "engine/renderer/ui/RendererNodeUI.h"
#include "support/scene/TestScene.h"

/// An engine whose interface renderer draws on an empty scene.
class InterfaceTest : public testing::Test {
protected:
    static constexpr gfx::Color kBackground = TestScene::kBackground;
    static constexpr gfx::Color kBlack = 0xFF000000;
    static constexpr gfx::Color kWhite = 0xFFFFFFFF;
    static constexpr gfx::Color kRed = 0xFFFF0000;
    static constexpr gfx::Color kGreen = 0xFF00FF00;
    static constexpr gfx::Color kBlue = 0xFF0000FF;

    explicit InterfaceTest(std::uint32_t width = 128, std::uint32_t height = 128) : scene(width, height) {}

    void Fill(const SkRect& rectangle, gfx::Color color)
    {
        ui.SetEffectType(sk2DFXTYPE_FLAT);
        ui.Blit({}, rectangle, color);
    }

    TestScene scene;
    CSkRendererNode_UI& ui = *CSkRendererNode_UI::GetInstance();
};
