// Where the shaders put their vertices, and which pixels their masks let through.

#include "ShaderRig.h"

#include "engine/shaders/ShaderModes.h"

#include <numbers>

namespace {

using Box = Picture::Box;

/// The length in the world that one pixel shows.
constexpr float kPixel = 2 * TestDraw::kHalfSize / ShaderRig::kSize;
constexpr SkRegister kWhite{1, 1, 1, 1};

class ShaderGeometry : public testing::Test {
protected:
    Box Drawn(const TestDraw& draw) { return rig.Drawn(rig.Render(draw)); }

    /// Makes the quad 16 pixels wide and high: 24 to 40.
    static void Shrink(TestDraw& draw)
    {
        for (TestVertex& vertex : draw.vertices)
            vertex.position = vertex.position * 0.25f;
    }

    /// Turns the camera about the quad's centre, so that it looks along +x.
    static void LookAlongX(TestDraw& draw)
    {
        const CSkMatrix4x4 turn{{0, 0, 1, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, TestDraw::kDepth, 1}};
        draw.SetMatrix(skPARAMTYPE_VIEW_TRANSFORM, CSkMatrix4x4::Translation(-TestDraw::kPlace) * turn);
    }

    /// A corner of a 2D quad, on the edge between pixels.
    static SkRegister Corner(float x, float y, float u = 0, float v = 0)
    {
        return {(x - 0.5f) / 32 - 1, u, 1 - (y - 0.5f) / 32, v};
    }

    ShaderRig rig;
};

TEST_F(ShaderGeometry, AQuadTakesItsCornersFromItsInstanceAndTurnsAboutItsCentre)
{
    TestDraw draw("sk2DFXTYPE_BLIT", Layout::Prelit);
    draw.SetQuad({});
    draw.SelectCorners(5);
    std::vector<SkRegister> quads(15);
    quads.insert(quads.end(), {Corner(8, 20), Corner(40, 28, 1, 1), kWhite});
    draw.SetInstances(6, quads);
    gfx::Image& image = draw.textures[SkTextureChannel::kDiffuse] = gfx::Image(2, 2, 0xFFFFFFFF);
    image.At(0, 1) = 0xFFFF0000;

    Picture picture = rig.Render(draw);
    EXPECT_EQ(rig.Drawn(picture), (Box{8, 20, 40, 28}));
    EXPECT_EQ(picture.Bounds(IsNearColor(0xFFFF0000)), (Box{8, 24, 24, 28}));

    // A quarter turn anticlockwise, on a target that claims to be half as wide as it is high.
    draw.Set(skPARAMTYPE_FX_PARAM1, 0.5f);
    draw.Set(skPARAMTYPE_FX_PARAM2, 1.0f);
    draw.Set(skPARAMTYPE_FX_PARAM3, 0.0f);
    picture = rig.Render(draw);
    EXPECT_EQ(rig.Drawn(picture), (Box{16, 16, 32, 32}));
    EXPECT_EQ(picture.Bounds(IsNearColor(0xFFFF0000)), (Box{24, 24, 32, 32}));
}

TEST_F(ShaderGeometry, MasksLetDrawsThroughWhereTheirTextureIsNotTransparent)
{
    const auto drawMask = [&](const char* shader) {
        TestDraw mask(shader, Layout::Prelit);
        mask.SetQuad({0, 0, 0, 1});
        mask.Set(skPARAMTYPE_STENCIL_REFERENCE, 0x107);
        gfx::Image& image = mask.textures[SkTextureChannel::kDiffuse] = gfx::Image(64, 64);
        for (std::uint32_t x = 10; x < 30; ++x)
            image.At(x, 7) = 0x10000000;
        rig.Clear();
        rig.Draw(mask);
    };
    const auto whiteAfter = [&](const char* shader, Layout layout, int reference) {
        TestDraw draw(shader, layout);
        draw.SetQuad(CSkColor4::White());
        draw.Set(skPARAMTYPE_STENCIL_TEST, int(reference != 0));
        draw.Set(skPARAMTYPE_STENCIL_REFERENCE, reference);
        rig.Draw(draw);
        return rig.Engine().Read().Bounds(IsNearColor(0xFFFFFFFF));
    };

    constexpr Box kShape{10, 7, 30, 8};
    for (const auto& [shader, layout] : {std::pair{"sk2DFXTYPE_FLAT_MASKED", Layout::Prelit},
                                         {"sk2DFXTYPE_BLIT_MASKED", Layout::Prelit},
                                         {"skSHADER_NULL", Layout::Static}}) {
        drawMask("sk2DFXTYPE_BLIT_MASK");
        EXPECT_EQ(whiteAfter(shader, layout, 8), Box{}) << shader;
        EXPECT_EQ(whiteAfter(shader, layout, 7), kShape) << shader;
    }
    drawMask("sk2DFXTYPE_BLIT_MASK_Z");
    EXPECT_EQ(whiteAfter("skSHADER_NULL", Layout::Static, 0), kShape);
}

TEST_F(ShaderGeometry, QuadsAreNotSpoiltByTheLastMesh)
{
    TestDraw mesh("skSHADER_STATIC", Layout::Static);
    mesh.Set(skPARAMTYPE_WIREFRAME, 1);
    mesh.Set(skPARAMTYPE_CULL_CLOCKWISE, 1);
    mesh.Set(skPARAMTYPE_COLOR_WRITE, 0);
    mesh.Set(skPARAMTYPE_STENCIL_TEST, 1);
    mesh.Set(skPARAMTYPE_STENCIL_REFERENCE, 1);
    for (const char* shader : {"sk2DFXTYPE_BLIT", "sk2DFXTYPE_GAUSSIAN"}) {
        TestDraw quad(shader, Layout::Prelit);
        quad.SetQuad(CSkColor4::White());
        rig.Draw(mesh);
        EXPECT_EQ(rig.Render(quad).Count(IsNearColor(0xFFFFFFFF)), 64u * 64u) << shader;
    }
}

TEST_F(ShaderGeometry, MeshesAreExtrudedAlongTheirNormals)
{
    for (const auto& [shader, layout] : {std::pair{"skSHADER_STATIC", Layout::Static},
                                         {"skSHADER_SKIN", Layout::Skinned},
                                         {"skSHADER_TERRAIN", Layout::Full}}) {
        TestDraw draw(shader, layout);
        Shrink(draw);
        draw.SetAll(&TestVertex::normal, {1, 0, -1});
        draw.Set(skPARAMTYPE_EXTRUDE_SCALE, 10 * kPixel);
        EXPECT_EQ(Drawn(draw), (Box{34, 24, 50, 40})) << shader;
    }
}

TEST_F(ShaderGeometry, SkinFollowsItsPalette)
{
    const auto right = [](float pixels) { return CSkMatrix4x4::Translation({pixels * kPixel, 0, 0}); };
    const std::vector skeleton{right(4), right(8), right(-4), right(-20)};
    const std::uint16_t palette[] = {3, 0, 4000};

    TestDraw draw("skSHADER_SKIN", Layout::Skinned);
    Shrink(draw);
    const auto leftEdge = [&](TestVertex::Bytes bones, TestVertex::Bytes weights) {
        draw.SetAll(&TestVertex::bones, bones);
        draw.SetAll(&TestVertex::weights, weights);
        return Drawn(draw).left;
    };

    draw.Set(skPARAMTYPE_BONE_COUNT, 4);
    draw.Set(skPARAMTYPE_BONE_MATRICES, skeleton.data());
    EXPECT_EQ(leftEdge({1, 0, 0, 0}, {255, 0, 0, 0}), 32);
    EXPECT_EQ(leftEdge({0, 1, 2, 3}, {51, 102, 51, 51}), 23);

    draw.batchParameters.Set(skPARAMTYPE_BONE_COUNT, 3);
    draw.batchParameters.Set(skPARAMTYPE_BONE_REMAP, palette);
    EXPECT_EQ(leftEdge({0, 1, 0, 0}, {128, 127, 0, 0}), 16);
    EXPECT_EQ(leftEdge({2, 0, 0, 0}, {255, 0, 0, 0}), 24) << "a bone that the skeleton lacks stays put";

    TestDraw boneless("skSHADER_SKIN", Layout::Skinned);
    Shrink(boneless);
    boneless.SetAll(&TestVertex::bones, {0, 73, 255, 0});
    boneless.SetAll(&TestVertex::weights, {85, 85, 85, 0});
    EXPECT_EQ(Drawn(boneless), (Box{24, 24, 40, 40}));
}

TEST_F(ShaderGeometry, LabelsFaceTheCamera)
{
    TestDraw draw("skSHADER_WIDGET_LABEL", Layout::Prelit);
    draw.MoveVertices({TestDraw::kHalfSize, 0, 0});
    draw.Set(skPARAMTYPE_FX_PARAM0, 0.25f);
    LookAlongX(draw);
    EXPECT_EQ(Drawn(draw), (Box{32, 24, 48, 40}));
}

TEST_F(ShaderGeometry, SpritesAreSizedSpunAndTurnedToTheCamera)
{
    TestDraw draw("skSHADER_PARTICLE_SPRITEEX", Layout::Colored);
    draw.SelectCorners(0);
    for (TestVertex& vertex : draw.vertices)
        vertex.position = CSkVector3(0, vertex.position.y, vertex.position.x) / TestDraw::kHalfSize;

    // 8 pixels high and 24 wide, with the lower edge on the particle. The orientation turns z onto x.
    const auto setSprite = [&](float sine, float cosine) {
        draw.SetInstances(1, {{0, 0, 1.5f, 0},
                              {2, 4, 1, 0},
                              {0, 0, 1, 0},
                              {0, 1, 0, 0},
                              {-1, 0, 0, 0},
                              {},
                              {0, -10 * kPixel, 0, 2 * kPixel},
                              {0, 0, sine, cosine},
                              kWhite});
    };
    constexpr Box kFacing{20, 34, 44, 42};
    setSprite(1, 0);
    EXPECT_EQ(Drawn(draw), (Box{24, 30, 32, 54})) << "a full billboard swaps left and right";
    setSprite(0, 1);
    EXPECT_EQ(Drawn(draw), kFacing);

    LookAlongX(draw);
    const auto drawnWith = [&](SkSpriteBillboard type, int axis) {
        draw.Set(skPARAMTYPE_BILLBOARD_TYPE, type);
        draw.Set(skPARAMTYPE_FX_PARAM9, axis);
        return Drawn(draw);
    };
    EXPECT_EQ(drawnWith(skSPRITEBILLBOARD_FULL, 0), kFacing);
    EXPECT_EQ(drawnWith(skSPRITEBILLBOARD_UPRIGHT, 0), kFacing);
    EXPECT_EQ(drawnWith(skSPRITEBILLBOARD_NONE, 0), Box{}) << "seen edge on";
    EXPECT_EQ(drawnWith(skSPRITEBILLBOARD_AXIS, 7), Box{});

    // About a fixed axis it is x that turns to the camera: here half a turn about z, which stands the sprite on its
    // head.
    draw.SetInstances(1, {{0, 0, 1.5f, 0},
                          {2, 4, 1, 0},
                          {1, 0, 0, 0},
                          {0, 1, 0, 0},
                          {0, 0, 1, 0},
                          {},
                          {0, -10 * kPixel, 0, 2 * kPixel},
                          {0, 0, 0, 1},
                          kWhite});
    EXPECT_EQ(drawnWith(skSPRITEBILLBOARD_AXIS, 2), kFacing);
    EXPECT_EQ(drawnWith(skSPRITEBILLBOARD_AXIS, 3), (Box{20, 42, 44, 50}));
}

TEST_F(ShaderGeometry, DoodadsAreScaledTurnedAndCutOutByAlpha)
{
    TestDraw draw("skSHADER_PARTICLE_DOODAD", Layout::Full);
    draw.SetAll(&TestVertex::color, 0);
    draw.MoveVertices({TestDraw::kHalfSize, 0, 0});
    std::vector<SkRegister> data(9);
    data[6] = {1, 2, 3, 0.5f};
    data[7] = {0, 0, 1 / std::numbers::sqrt2_v<float>, 1 / std::numbers::sqrt2_v<float>};
    draw.SetInstances(1, data);

    // A quarter turn takes +x to -y, at half its length.
    constexpr Box kTurned{24, 32, 40, 48};
    for (const auto& [alpha, solid, soft] : {std::tuple{50u, false, true}, {77u, true, true}, {151u, true, false}}) {
        draw.textures[SkTextureChannel::kDiffuse] = gfx::Image(1, 1, alpha << 24);
        draw.pass = 0;
        EXPECT_EQ(Drawn(draw), solid ? kTurned : Box{}) << alpha;
        draw.pass = 1;
        EXPECT_EQ(Drawn(draw), soft ? kTurned : Box{}) << alpha;
    }
}

// The blocks hold exactly what fits, so that reading by the claimed count leaves them.
TEST_F(ShaderGeometry, CountsAreCutToTheRegisters)
{
    constexpr int kFarTooMany = 1 << 28;

    TestDraw quads("sk2DFXTYPE_FLAT", Layout::Prelit);
    quads.SetQuad({});
    quads.SelectCorners(200);
    std::vector<SkRegister> data(83 * 3);
    data.insert(data.end(), {Corner(1, 2), Corner(3, 4), kWhite});
    quads.SetInstances(kFarTooMany, data);
    EXPECT_EQ(Drawn(quads), (Box{1, 2, 3, 4}));

    for (const auto& [shader, layout, registers] : {std::tuple{"skSHADER_PARTICLE_SPRITEEX", Layout::Colored, 225},
                                                    {"skSHADER_PARTICLE_DOODAD", Layout::Full, 228},
                                                    {"skSHADER_EDITOR_GRAPHVIS", Layout::Prelit, 225}}) {
        for (const int count : {kFarTooMany, -1}) {
            TestDraw draw(shader, layout);
            draw.SetInstances(count, std::vector<SkRegister>(registers));
            EXPECT_EQ(Drawn(draw), Box{}) << shader;
        }
    }

    TestDraw skin("skSHADER_SKIN", Layout::Skinned);
    const std::vector skeleton(74, CSkMatrix4x4::Identity());
    skin.Set(skPARAMTYPE_BONE_COUNT, kFarTooMany);
    skin.Set(skPARAMTYPE_BONE_MATRICES, skeleton.data());
    skin.SetRegisters(skPARAMTYPE_VS_CONSTANTS, std::vector<SkRegister>(2));
    skin.SetRegisters(skPARAMTYPE_PS_CONSTANTS, std::vector<SkRegister>(2));
    skin.Set(skPARAMTYPE_VS_CONSTANTS_COUNT, kFarTooMany);
    skin.Set(skPARAMTYPE_PS_CONSTANTS_COUNT, kFarTooMany);
    for (const auto& [vertexStart, pixelStart] : {std::pair{254, 30}, {256, 32}, {-1, -1}}) {
        skin.Set(skPARAMTYPE_VS_CONSTANTS_START, vertexStart);
        skin.Set(skPARAMTYPE_PS_CONSTANTS_START, pixelStart);
        EXPECT_EQ(Drawn(skin), ShaderRig::kWholeTarget);
    }
}

} // namespace
