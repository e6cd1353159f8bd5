#pragma once

// Link test_scene. It brings support/engine and sample/models along.

#include "engine/renderer/Camera.h"
#include "engine/renderer/RenderContext.h"
#include "engine/renderer/Renderer.h"
#include "engine/resources/Material.h"
#include "engine/scene/EntityContainer.h"
#include "engine/scene/LightEntity.h"
#include "engine/scene/Model.h"
#include "sample/models/Shape.h"
#include "support/engine/RunningEngine.h"

/// A running engine with a camera, lights and a tree of entities, which it draws through the renderer's graph as the
/// game's frame does. Declare it before everything that holds an engine object.
///
/// The camera starts at (0, 0, -10) and looks at the origin, with x to the right and y up. The light starts white and
/// even, so that every surface shows its own colour, and there is no fog.
///
///     TestScene scene;
///     scene.Add(sample::Shape::Quad(4, 4), 0xFFFF0000, {3, 0, 0});
///     const Picture picture = scene.Render();
///     EXPECT_THAT(scene.PixelAt(picture, {3, 0, 0}), IsNearRgb(0xFFFF0000));
class TestScene {
public:
    /// What the default render context clears to.
    static constexpr gfx::Color kBackground = 0xFF333333;

    struct Point {
        int x = 0;
        int y = 0;
    };

    /// At the origin the starting view is 20 units high.
    explicit TestScene(std::uint32_t width = 128, std::uint32_t height = 128);

    RunningEngine& Engine() { return m_engine; }
    CSkRenderer& Renderer() const { return *CSkRenderer::GetInstance(); }
    CSkRendererNode_RenderContext& Context() const { return *CSkRendererNode_RenderContext::GetDefault(); }
    CSkCamera& Camera() const { return *m_camera; }
    /// Never culled itself, so that its children can be moved without an update.
    CSkEntity& Root() const { return *m_root; }

    /// With y up.
    void LookAt(const CSkVector3& eye, const CSkVector3& target);

    void SetAmbient(gfx::Color color);
    /// A directional light that shines along `direction`, and makes the highlights. Dim the ambient light to see it.
    void SetSun(const CSkVector3& direction, gfx::Color color = 0xFFFFFFFF);
    CSkEntity_Light& AddPointLight(const CSkVector3& position, float range, gfx::Color color);
    /// For a tree that brings its own, as an environment does: Render no longer collects the scene's lights.
    void LeaveLightsAlone() { m_collectsLights = false; }
    void SetFog(float start, float end, gfx::Color color);

    /// A material that chooses its own shader, tinted with the colour. Below full alpha it is blended.
    static SkRef<CSkMaterial> Material(gfx::Color color = 0xFFFFFFFF);
    /// The same with this picture as its diffuse texture.
    static SkRef<CSkMaterial> Material(const gfx::Image& picture, gfx::Color color = 0xFFFFFFFF);
    /// In system memory, with one level.
    static SkRef<ISkTexture> Texture(const gfx::Image& picture);
    static SkRef<CSkModel> Model(const sample::Shape& shape, ISkMaterial& material, const CSkVector3& position = {});

    /// Makes a model and adds it to the root.
    CSkModel& Add(const sample::Shape& shape, ISkMaterial& material, const CSkVector3& position = {});
    CSkModel& Add(const sample::Shape& shape, gfx::Color color, const CSkVector3& position = {});

    /// Updates the root, as the game does before it draws.
    void Update(float seconds) { m_root->Update(seconds); }
    /// Draws one frame of the root, and reads the back buffer.
    Picture Render();
    /// The same, with `submit` in place of submitting the root. It runs between BeginFrame and EndFrame, with the
    /// camera pushed on the default render context.
    Picture Render(const std::function<void()>& submit);
    /// That frame without the reading.
    void DrawFrame(const std::function<void()>& submit);
    /// Draws one frame of the root and counts the pixels that passed the depth test, each as often as it was drawn.
    std::uint32_t ShadedPixels();

    /// The pixel of the back buffer at which the camera shows a point of the world.
    Point Project(const CSkVector3& point) const;
    Pixel PixelAt(const Picture& picture, const CSkVector3& point) const;

private:
    CSkEntity_Light& AddLight(SkLightType type, gfx::Color color);

    RunningEngine m_engine;
    SkRef<CSkCamera> m_camera = SkNew<CSkCamera>();
    SkRef<CSkEntity> m_root = SkNew<CSkEntity_Container_Impl>();
    SkRef<CSkEntity> m_lights = SkNew<CSkEntity_Container_Impl>();
    CSkEntity_Light* m_ambient = nullptr;
    CSkEntity_Light* m_sun = nullptr;
    bool m_collectsLights = true;
};
