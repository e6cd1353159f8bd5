#include "engine/device/VertexAssembly.h"
#include "engine/resources/InstanceManager.h"
#include "engine/resources/Material.h"
#include "engine/resources/Mesh.h"
#include "engine/scene/Model.h"
#include "engine/shaders/ParameterCache.h"
#include "engine/shaders/Shader.h"
#include "engine/startup/Startup.h"
#include "sample/package/MipChain.h"
#include "sample/package/PackageWriter.h"
#include "support/LogCapture.h"
#include "support/engine/RunningEngine.h"

#include <algorithm>

namespace {

constexpr gfx::Color kRed = 0xFFFF0000;
constexpr gfx::Color kGreen = 0xFF00FF00;
constexpr gfx::Color kBlue = 0xFF0000FF;
constexpr gfx::Color kWhite = 0xFFFFFFFF;

/// Red and green above blue and white.
gfx::Image Quarters()
{
    constexpr gfx::Color kColors[2][2] = {{kRed, kGreen}, {kBlue, kWhite}};
    gfx::Image image(32, 32);
    for (std::uint32_t y = 0; y < image.height; ++y) {
        for (std::uint32_t x = 0; x < image.width; ++x)
            image.At(x, y) = kColors[y / 16][x / 16];
    }
    return image;
}

/// The file of an unlit square with sides of 1 that faces the viewer.
ByteBuffer SignFile(const char* textureName)
{
    const auto mesh = SkNew<CSkMesh>();
    mesh->Initialize(SkPrimitiveKind::TriangleList, 4, 2, SkVertexFlags::kPositions);
    mesh->AddChannel(SkVertexChannel::kTexture0);
    const CSkVector2 corners[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (std::size_t i = 0; i < 4; ++i) {
        mesh->GetMorphTarget(0)->GetPositions()[i] = {corners[i].x - 0.5f, 0.5f - corners[i].y, 0};
        mesh->GetMorphTarget(0)->GetTexCoords()[i] = corners[i];
    }
    std::ranges::copy(std::array{0, 1, 2, 0, 2, 3}, mesh->GetTopology()->GetIndices().begin());
    mesh->UpdateBounds();

    const auto material = SkNew<CSkMaterial>();
    material->SetTextureByName(SkTextureChannel::kDiffuse, textureName);
    material->SetShadingMode(SkShadingMode::Flat);
    const auto model = SkNew<CSkModel>();
    model->AddMesh(*mesh, *material);
    return StreamBytesOf(*model);
}

/// Draws the model's first mesh as the renderer would, with world space as clip space.
void Draw(RunningEngine& engine, CSkModel& model)
{
    const auto [mesh, material] = model.GetMesh(0);
    ISkShader& shader = *material->GetShader();
    const auto white = engine.Resources().LoadTexture("white");
    const CSkMatrix4x4 identity = CSkMatrix4x4::Identity();
    CSkParameterCache parameters;
    parameters.Set(skPARAMTYPE_WORLD_TRANSFORM, &model.GetWorldTransformMatrix());
    parameters.Set(skPARAMTYPE_VIEW_TRANSFORM, &identity);
    parameters.Set(skPARAMTYPE_PROJECTION_TRANSFORM, &identity);
    SkRenderParameters_MergeBlock(parameters, material->GetParameterBlock());

    engine->BeginScene();
    shader.SetDefaultParameters();
    shader.SetParameters(parameters);
    for (std::int32_t sampler = 0; sampler < shader.GetNumSamplers(0); ++sampler) {
        const std::int32_t channel = shader.GetSamplerChannel(0, sampler);
        if (ISkBaseTexture* texture =
                channel == SkTextureChannel::kLightMap ? white.Get() : material->GetTexture(channel))
            engine.Instances().InstanceTexture(*texture)->Select(sampler);
        else
            engine->ClearTexture(sampler);
    }
    shader.BeginPass(0);
    engine.Instances().GetVertexAssembly(*mesh, *shader.GetVertexDeclaration())->Select();
    engine.Instances().GetIndexBuffer(*mesh)->Select();
    engine->DrawIndexed(mesh->GetNumVertices(), mesh->GetNumPrimitives(), 0, mesh->GetPrimitiveType());
    shader.EndPass(0);
    engine->EndScene();
}

class ModelLoading : public testing::Test {
protected:
    void SetUp() override
    {
        engine.AddTexture("white.dds", gfx::Image(1, 1, kWhite));
        const ByteBuffer sign = SignFile("textures\\sign.dds");
        engine.AddPackage("fdb\\model.fdb",
                          sample::PackageWriter()
                              .AddFile("model\\sign.ros", sign, SkCompression::Lzo)
                              .AddFile("model\\bare.ros", SignFile("textures\\lost.dds"))
                              .AddFile("model\\torn.ros", ByteView(sign).first(sign.size() / 2))
                              .AddFile("model\\material.ros", StreamBytesOf(*SkNew<CSkMaterial>()))
                              .AddImage("textures\\sign.dds", sample::MakeMipChain(Quarters(), SkPixelKind::Dxt1),
                                        SkCompression::Zlib));
    }

    /// Asks once a frame, as the game does. Null when the manager gives up.
    SkRef<CSkEntity> LoadInBackground(std::string_view name)
    {
        SkRef<CSkEntity> entity;
        EXPECT_TRUE(
            engine.PumpUntil([&] { return !engine.Resources().InstantiateEntityAsync(name, entity) || entity; }));
        return entity;
    }

    LogCapture log;
    RunningEngine engine;
};

} // namespace

TEST_F(ModelLoading, PackagedModelArrivesWithItsTextureAndIsDrawn)
{
    // The model comes first, and only then is its texture asked for.
    SkRef<CSkEntity> entity;
    for (int stage = 0; stage < 2; ++stage) {
        EXPECT_TRUE(engine.Resources().InstantiateEntityAsync("model\\sign.ros", entity));
        EXPECT_FALSE(entity);
        engine.FinishLoading();
    }
    EXPECT_TRUE(engine.Resources().InstantiateEntityAsync("model\\sign.ros", entity));
    const auto model = SkCast<CSkModel>(entity);
    ASSERT_TRUE(model);
    model->SetTranslation({0.25f, 0, 0.5f});

    // The second picture comes from a device that has been lost and reset.
    for (int frame = 0; frame < 2; ++frame) {
        engine.Clear();
        Draw(engine, *model);
        const Picture picture = engine.Read();
        picture.Save();
        EXPECT_EQ(picture.Bounds(testing::Not(IsNearRgb(0))), (Picture::Box{24, 16, 56, 48}));
        EXPECT_THAT(picture.At(32, 24), IsNearRgb(kRed));
        EXPECT_THAT(picture.At(48, 24), IsNearRgb(kGreen));
        EXPECT_THAT(picture.At(32, 40), IsNearRgb(kBlue));
        EXPECT_THAT(picture.At(48, 40), IsNearRgb(kWhite));
        ASSERT_TRUE(SkEngine_ChangeDisplay(&engine.SwapChain(), 64, 64, false));
    }
    EXPECT_THAT(log.Lines(), testing::IsEmpty());
}

TEST_F(ModelLoading, MissingTextureDoesNotHoldTheModelUp)
{
    const auto model = SkCast<CSkModel>(LoadInBackground("model\\bare.ros"));
    ASSERT_TRUE(model);
    EXPECT_TRUE(model->GetMesh(0).material->GetTexture(SkTextureChannel::kDiffuse)->HasLoadFailed());
    EXPECT_THAT(log.Lines(), testing::ElementsAre("Cannot load texture textures\\lost."));
    Draw(engine, *model);
}

TEST_F(ModelLoading, WhatIsNoModelFailsBothWays)
{
    for (const char* name : {"model\\torn.ros", "model\\absent.ros", "model\\material.ros", ""}) {
        EXPECT_FALSE(LoadInBackground(name)) << name;
        EXPECT_FALSE(engine.Resources().InstantiateEntity(name)) << name;
    }
    EXPECT_THAT(log.Lines(), testing::ElementsAre(testing::HasSubstr("torn.ros"), testing::HasSubstr("torn.ros")));
}
