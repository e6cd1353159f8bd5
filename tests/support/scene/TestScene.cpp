#include "support/scene/TestScene.h"

#include "engine/resources/TextureProxy.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderModes.h"

#include <cmath>

namespace {

constexpr float kNearPlane = 1.0f;
constexpr float kFarPlane = 1000.0f;
constexpr float kBeyondSight = 1e6f;

} // namespace

TestScene::TestScene(std::uint32_t width, std::uint32_t height) : m_engine(width, height)
{
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    m_camera->SetPerspective(kNearPlane, kFarPlane, 2 * kNearPlane * aspect, 2 * kNearPlane);
    LookAt({0, 0, -10}, {});
    m_root->SetOption(SkEntityOption::NoFrustumCulling, 1);
    m_ambient = &AddLight(SkLightType::Ambient, 0xFFFFFFFF);
    SetFog(kBeyondSight, 2 * kBeyondSight, kBackground);
}

void TestScene::LookAt(const CSkVector3& eye, const CSkVector3& target)
{
    m_camera->SetPosition(eye);
    m_camera->SetTarget(target);
    m_camera->SetUp(CSkVector3::UnitY());
}

CSkEntity_Light& TestScene::AddLight(SkLightType type, gfx::Color color)
{
    const auto light = SkNew<CSkEntity_Light>();
    light->GetLight().type = type;
    light->GetLight().diffuse.SetARGB(color);
    m_lights->AddChild(*light);
    return *light;
}

void TestScene::SetAmbient(gfx::Color color)
{
    m_ambient->GetLight().diffuse.SetARGB(color);
}

void TestScene::SetSun(const CSkVector3& direction, gfx::Color color)
{
    if (!m_sun)
        m_sun = &AddLight(SkLightType::Directional, color);
    m_sun->GetLight().diffuse.SetARGB(color);
    m_sun->GetLight().direction = direction.Normalized();
    Renderer().sunColor = color;
    Renderer().sunDirection = -direction.Normalized();
}

CSkEntity_Light& TestScene::AddPointLight(const CSkVector3& position, float range, gfx::Color color)
{
    CSkEntity_Light& light = AddLight(SkLightType::Point, color);
    light.GetLight().position = position;
    light.GetLight().range = range;
    return light;
}

void TestScene::SetFog(float start, float end, gfx::Color color)
{
    CSkParameterBlock& parameters = Renderer().GetParameterBlock();
    parameters.SetParameter(skPARAMTYPE_FOG_START, start);
    parameters.SetParameter(skPARAMTYPE_FOG_END, end);
    parameters.SetParameter(skPARAMTYPE_FOG_COLOR, color);
}

SkRef<CSkMaterial> TestScene::Material(gfx::Color color)
{
    const auto material = SkNew<CSkMaterial>();
    CSkParameterBlock& parameters = material->GetParameterBlock();
    parameters.SetParameter(skPARAMTYPE_DIFFUSE_COLOR, color | 0xFF000000);
    if (const float alpha = CSkColor4::FromARGB(color).a; alpha < 1.0f) {
        parameters.SetParameter(skPARAMTYPE_ALPHA, alpha);
        parameters.SetParameter(skPARAMTYPE_ALPHA_TEST_MODE, skALPHATEST_OFF);
    }
    return material;
}

SkRef<CSkMaterial> TestScene::Material(const gfx::Image& picture, gfx::Color color)
{
    const SkRef<CSkMaterial> material = Material(color);
    material->SetTexture(SkTextureChannel::kDiffuse, Texture(picture).Get());
    return material;
}

SkRef<ISkTexture> TestScene::Texture(const gfx::Image& picture)
{
    const auto texture = SkNew<CSkTexture_Proxy>();
    texture->Allocate(picture.width, picture.height, 1, SkSurfaceFormat::A8R8G8B8);
    const SkLockedLevel level = texture->Lock(0);
    EXPECT_TRUE(level && gfx::EncodePixels(picture, SkSurfaceFormat::A8R8G8B8, level.bits, level.rowPitch));
    texture->Unlock(0);
    return texture;
}

SkRef<CSkModel> TestScene::Model(const sample::Shape& shape, ISkMaterial& material, const CSkVector3& position)
{
    const auto model = SkNew<CSkModel>();
    model->AddMesh(*shape.ToMesh(), material);
    model->SetTranslation(position);
    return model;
}

CSkModel& TestScene::Add(const sample::Shape& shape, ISkMaterial& material, const CSkVector3& position)
{
    const SkRef<CSkModel> model = Model(shape, material, position);
    m_root->AddChild(*model);
    return *model;
}

CSkModel& TestScene::Add(const sample::Shape& shape, gfx::Color color, const CSkVector3& position)
{
    return Add(shape, *Material(color), position);
}

Picture TestScene::Render()
{
    return Render([this] { Context().SubmitEntity(*m_root); });
}

Picture TestScene::Render(const std::function<void()>& submit)
{
    // The render context clears only when it has something to draw.
    m_engine.SwapChain().SelectAsRenderTarget(0);
    m_engine->SetScissorRect(nullptr);
    m_engine.Clear(kBackground);

    DrawFrame(submit);
    m_engine.SwapChain().SelectAsRenderTarget(0);
    return m_engine.Read();
}

void TestScene::DrawFrame(const std::function<void()>& submit)
{
    if (m_collectsLights)
        Renderer().CollectLights(*m_lights);
    EXPECT_TRUE(m_engine->BeginScene());
    Renderer().BeginFrame();
    Context().PushCamera(*m_camera);
    submit();
    Renderer().EndFrame();
    EXPECT_TRUE(m_engine->EndScene());
}

std::uint32_t TestScene::ShadedPixels()
{
    const auto query = m_engine->CreateQuery(gfx::QueryKind::Occlusion);
    EXPECT_TRUE(query && query->Begin());
    if (!query)
        return 0;
    DrawFrame([this] { Context().SubmitEntity(*m_root); });
    EXPECT_TRUE(query->End());
    return query->Result(true).value_or(0);
}

TestScene::Point TestScene::Project(const CSkVector3& point) const
{
    const CSkVector3 clip = m_camera->GetViewProjection().TransformPointProjective(point);
    const auto toPixel = [](float coordinate, std::uint32_t size) {
        return static_cast<int>(std::lround((coordinate + 1) / 2 * static_cast<float>(size)));
    };
    return {toPixel(clip.x, m_engine.SwapChain().GetWidth()), toPixel(-clip.y, m_engine.SwapChain().GetHeight())};
}

Pixel TestScene::PixelAt(const Picture& picture, const CSkVector3& point) const
{
    const auto [x, y] = Project(point);
    return picture.At(x, y);
}
