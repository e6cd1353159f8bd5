#pragma once

#include "UiFixture.h"
#include "support/scene/TestScene.h"

/// An interface over a started engine: its files come from the test installation and it draws on an empty scene.
class RenderedUi : public UiFixture {
protected:
    static constexpr gfx::Color kRed = 0xFFFF0000;
    static constexpr gfx::Color kGreen = 0xFF00FF00;
    static constexpr gfx::Color kBlue = 0xFF0000FF;
    static constexpr gfx::Color kWhite = 0xFFFFFFFF;
    /// A font file of the installation, and the face that it holds.
    static constexpr const char* kFontFile = "Fonts/Mono.ttf";
    static constexpr const char* kFace = "DejaVu Sans Mono";

    explicit RenderedUi(std::uint32_t width = 256, std::uint32_t height = 128);
    ~RenderedUi() override;

    /// Draws the interface over the scene.
    Picture Draw();
    void AddFile(std::string_view name, std::string_view text) { scene.Engine().AddFile(name, text); }
    /// A one-colour texture file.
    void AddTexture(std::string_view name, gfx::Color color);
    bool Load(std::string_view name, std::string_view text);

    TestScene scene;
};
