#include "engine/renderer/Renderer.h"

#include "engine/renderer/EntityLighting.h"
#include "engine/renderer/SkinCache.h"
#include "platform/os/Clock.h"
#include "support/LogCapture.h"
#include "support/MathMatchers.h"
#include "support/scene/TestScene.h"

namespace {

TEST(Renderer, LivesFromTheEnginesStartToItsShutdown)
{
    {
        RunningEngine engine;
        CSkRenderer& renderer = *CSkRenderer::GetInstance();
        renderer.BeginFrame();
        renderer.EndFrame();
        const CSkRendererNode* first = renderer.GetRootNode().GetFirstChild();
        ASSERT_EQ(first, CSkRendererNode_RenderContext::GetDefault());
        EXPECT_STREQ(first->GetObjectName(), "Default Render Context");

        // The scheduler must not call a renderer that has gone.
        SkNew<CSkRenderer>().Reset();
        engine.Pump();
    }
    EXPECT_EQ(CSkRenderer::GetInstance(), nullptr);
    EXPECT_EQ(CSkRendererNode_RenderContext::GetDefault(), nullptr);
}

TEST(Renderer, SystemTexturesSurviveFlushesAndSweeps)
{
    RunningEngine engine;
    engine.Resources().FlushTextureDictionary();
    for (int sweep = 0; sweep < 4; ++sweep)
        engine.Resources().CollectGarbage();

    const struct {
        const char* name;
        int size;
        gfx::Color border;
        gfx::Color inside;
    } textures[] = {{"SKSYSTEM_NULL", 1, 0xFFFFFFFF, 0xFFFFFFFF},
                    {"SKSYSTEM_BLACK", 1, 0, 0},
                    {"SKSYSTEM_CLAMP", 128, 0, 0xFFFFFFFF},
                    {"SKSYSTEM_GRID1X1", 128, 0xFFFFFFFF, 0xFF999999}};
    for (const auto& [name, size, border, inside] : textures) {
        SCOPED_TRACE(name);
        const SkRef<ISkTexture> texture = engine.Resources().LoadTexture(name);
        ASSERT_TRUE(texture);
        const Picture picture = RunningEngine::Read(*texture);
        EXPECT_EQ(picture.Width(), size);
        EXPECT_EQ(picture.Count(border), size == 1 ? 1u : 4u * (size - 1));
        EXPECT_EQ(picture.Centre(), Pixel(inside));
    }
}

class SceneLighting : public testing::Test {
protected:
    SkLight& AddLight(SkLightType type, const CSkColor4& color, const CSkVector3& position = {}, float range = 1)
    {
        const auto entity = SkNew<CSkEntity_Light>();
        entity->GetLight() = {.type = type, .diffuse = color, .position = position, .range = range};
        lights->AddChild(*entity);
        return entity->GetLight();
    }

    const SkEntityLighting& NextFrameAt(const CSkVector3& position, const CSkMatrix4x4& toEntity = kUnturned)
    {
        renderer->CollectLights(*lights);
        renderer->BeginFrame();
        return renderer->GetEntityLighting(key, toEntity, position);
    }

    static constexpr CSkMatrix4x4 kUnturned = CSkMatrix4x4::Identity();
    /// Carries x onto y, y onto z and z onto x.
    static constexpr CSkMatrix4x4 kTurned = SkMath_MatrixFromRows({0, 1, 0}, {0, 0, 1}, {1, 0, 0});

    platform::ManualClock clock;
    SkRef<CSkRenderer> renderer = SkNew<CSkRenderer>();
    SkRef<CSkEntity> lights = SkNew<CSkEntity_Container_Impl>();
    CSkGUID key;
};

TEST_F(SceneLighting, ADirectionalLightBecomesHarmonicsInTheEntitysSpace)
{
    EXPECT_EQ(NextFrameAt({}).ambient, CSkColor4(0.1f, 0.1f, 0.1f, 1));
    EXPECT_EQ(NextFrameAt({}).irradiance[0], CSkColor4());

    AddLight(SkLightType::Ambient, {0.5f, 0, 1, 1});
    AddLight(SkLightType::Directional, {1, 0.5f, 0, 1}).direction = CSkVector3(-3, -6, -2) / 7;
    renderer->sunDirection = {1, 0, 0};
    renderer->sunColor = 0xFF102030;
    const SkEntityLighting& lighting = NextFrameAt({5000, 0, 0}, kTurned);

    // Towards the light is (2, 3, 6) / 7 in the entity's space.
    const float weights[] = {4.0f / 17,           8.0f / 17 * 2 / 7,    8.0f / 17 * 3 / 7,
                             8.0f / 17 * 6 / 7,   15.0f / 17 * 12 / 49, 15.0f / 17 * 18 / 49,
                             15.0f / 17 * 6 / 49, 5.0f / 68 * 59 / 49,  15.0f / 68 * -5 / 49};
    for (std::size_t index = 0; index < std::size(weights); ++index)
        EXPECT_THAT(lighting.irradiance[index], IsNear(CSkColor4(1, 0.5f, 0, 1) * weights[index])) << index;
    EXPECT_EQ(lighting.ambient, CSkColor4(127.0f / 255, 0, 1, 1));
    EXPECT_EQ(lighting.directionalLights.size(), 1u);
    EXPECT_EQ(lighting.sunDirection, CSkVector3(0, 1, 0));
    EXPECT_EQ(lighting.sunColor, 0xFF102030);
}

TEST_F(SceneLighting, AnAmbientColourBeyondWhiteOrBelowBlackStopsAtItsEnd)
{
    AddLight(SkLightType::Ambient, {1.5f, -0.25f, 2.0f, 1.0f});
    EXPECT_EQ(NextFrameAt({}).ambient, CSkColor4(1, 0, 1, 1));
}

TEST_F(SceneLighting, PointLightsFadeWithDistanceAndTurnWithTheEntity)
{
    AddLight(SkLightType::Point, {0, 1, 0, 0}, {0, 0, 8}, 8);
    SkLight& red = AddLight(SkLightType::Point, {1, 0, 0, 0}, {5, 0, 0}, 20);
    AddLight(SkLightType::Point, {0, 0, 1, 0}, {0, 9, 0}, 8);

    const SkEntityLighting& lighting = NextFrameAt({}, kTurned);
    ASSERT_EQ(lighting.pointLights.size(), 2u) << "the one at its range is listed, the one beyond it is not";
    EXPECT_EQ(lighting.pointLights[0].range, 20);
    EXPECT_THAT(lighting.irradiance[1], IsNear(CSkColor4()));
    EXPECT_THAT(lighting.irradiance[2], IsNear(CSkColor4(0.75f * 8 / 17, 0, 0, 0)));

    red.position = {500, 0, 0};
    const SkEntityLighting& inTheLight = NextFrameAt({500, 0, 0});
    EXPECT_THAT(inTheLight.irradiance[0], IsNear(CSkColor4(4.0f / 17, 0, 0, 0))) << "the copy follows its light";
    EXPECT_EQ(inTheLight.irradiance[1], CSkColor4());

    lights->RemoveAllChildren();
    EXPECT_TRUE(NextFrameAt({500, 0, 0}).pointLights.empty());
}

TEST_F(SceneLighting, ARecordIsComputedOnceAFrameAndGoesAfterFifteenIdleSeconds)
{
    AddLight(SkLightType::Point, CSkColor4::White(), {}, 10);
    EXPECT_EQ(NextFrameAt({1, 0, 0}).pointLights.size(), 1u);

    // No frame begins, so only a new record is computed for the far position.
    const auto isKeptAfter = [&](std::initializer_list<std::uint32_t> intervals) {
        for (const std::uint32_t interval : intervals) {
            clock.AdvanceMs(interval);
            renderer->EvictLighting();
        }
        return !renderer->GetEntityLighting(key, kUnturned, {100, 0, 0}).pointLights.empty();
    };
    EXPECT_TRUE(isKeptAfter({10000, 4999}));
    EXPECT_TRUE(isKeptAfter({14999}));
    EXPECT_FALSE(isKeptAfter({10000, 5000}));
}

TEST(SkinCache, CutsAMeshOnceAndForgetsItAfter501IdleFrames)
{
    const auto cache = SkNew<CSkSkinCache>();
    const SkRef<CSkMesh> mesh = sample::Shape::Quad(1, 1).BoundTo(3).ToMesh();
    const LogCapture log;
    const SkRef<CSkMesh> piece = cache->GetSubdividedMesh(*mesh).front();
    EXPECT_THAT(log.Lines(), testing::ElementsAre(testing::MatchesRegex("Skinned mesh subdivision in [0-9]+ ms.")));

    const auto purge = [&](int times) {
        while (times-- > 0)
            cache->Purge();
    };
    for (int round = 0; round < 2; ++round) {
        purge(500);
        EXPECT_EQ(cache->GetSubdividedMesh(*mesh).front(), piece);
    }
    EXPECT_EQ(log.Lines().size(), 1u);

    purge(501);
    EXPECT_EQ(piece->GetRefCount(), 1);
    EXPECT_NE(cache->GetSubdividedMesh(*mesh).front(), piece);
}

} // namespace
