#pragma once

#include "engine/device/VertexDeclaration.h"
#include "support/device/OffscreenEngine.h"

inline constexpr gfx::Color kBlack = 0xFF000000;
inline constexpr gfx::Color kRed = 0xFFFF0000;
inline constexpr gfx::Color kGreen = 0xFF00FF00;
inline constexpr gfx::Color kBlue = 0xFF0000FF;
inline constexpr gfx::Color kWhite = 0xFFFFFFFF;

/// An engine with a 16 x 16 back buffer, and a quad over the viewport that shows texture 0 times vertex constant 1.
class EngineTest : public testing::Test {
protected:
    static constexpr int kSide = 16;

    EngineTest();

    /// Makes the quad's buffers and binds all that it needs, with a white texture and a white tint.
    void BindQuad();
    void Tint(gfx::Color color);
    void DrawQuad() { EXPECT_EQ(engine->DrawIndexed(4, 2, 0, SkPrimitiveKind::TriangleList), 2u); }
    void RunEmptyFrames(int count);

    /// Around what is not black in the render target.
    Picture::Box Drawn() const { return engine.Read().Bounds(testing::Not(IsNearRgb(kBlack))); }

    OffscreenEngine engine{kSide, kSide};
    std::shared_ptr<gfx::VertexProgram> program;
    SkRef<ISkVertexDeclaration> declaration;
    SkRef<ISkVertexBuffer> vertices;
    SkRef<ISkIndexBuffer> indices;
    SkRef<ISkTexture> white;
};
