#include "engine/resources/InstanceManager.h"

#include "engine/device/ShaderManager.h"
#include "engine/device/VertexAssembly.h"
#include "engine/device/VertexDeclaration.h"
#include "engine/resources/DynamicMesh.h"
#include "engine/resources/MeshInstantiators.h"
#include "engine/resources/TextureProxy.h"
#include "engine/shaders/BuiltInShaders.h"
#include "engine/shaders/ParameterCache.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/VertexFormats.h"
#include "sample/models/Materials.h"
#include "sample/models/Shape.h"
#include "support/AllocationCount.h"
#include "support/LogCapture.h"
#include "support/device/OffscreenEngine.h"

#include <cstring>

using sample::Shape;
using testing::HasSubstr;

namespace {

constexpr gfx::Color kRed = 0xFFFF0000;
constexpr gfx::Color kGreen = 0xFF00FF00;
constexpr gfx::Color kBlack = 0xFF000000;

/// Fills the top level: its left half with one colour and its right half with the other.
void Paint(ISkTexture& texture, gfx::Color left, gfx::Color right)
{
    const SkLockedLevel level = texture.Lock(0);
    const std::uint32_t width = texture.GetLevelWidth(0);
    for (std::uint32_t y = 0; y < texture.GetLevelHeight(0); ++y) {
        for (std::uint32_t x = 0; x < width; ++x)
            std::memcpy(level.bits + y * level.rowPitch + x * sizeof left, x < width / 2 ? &left : &right, sizeof left);
    }
    texture.Unlock(0);
}

SkRef<CSkTexture_Proxy> MakeProxy(gfx::Color left, gfx::Color right)
{
    const auto proxy = SkNew<CSkTexture_Proxy>();
    proxy->Allocate(16, 16, 1, SkSurfaceFormat::A8R8G8B8);
    Paint(*proxy, left, right);
    return proxy;
}

template <class Texture>
Pixel FirstTexel(Texture& texture)
{
    gfx::Color color = 0;
    std::memcpy(&color, texture.Lock(0).bits, sizeof color);
    texture.Unlock(0);
    return color;
}

class InstanceManager : public testing::Test {
protected:
    InstanceManager()
    {
        m_manager->BindEngine(*m_engine);
        SkEngine_RegisterMeshInstantiators(*m_manager);
    }

    void RunScenes(int count)
    {
        for (int scene = 0; scene < count; ++scene) {
            m_engine->BeginScene();
            m_engine->EndScene();
        }
    }

    /// Draws the way the renderer does, looking along +z at the square from -1 to 1.
    Picture Render(const ISkMesh& mesh, ISkMaterial& material)
    {
        const CSkMatrix4x4 identity = CSkMatrix4x4::Identity();
        const CSkMatrix4x4 projection = CSkMatrix4x4::Scaling({1, 1, 0.1f}).Translate({0, 0, 0.5f});
        const float light[9][4] = {{0.6f, 0.6f, 0.6f}, {}, {0.4f, 0.4f, 0.4f}};
        CSkParameterCache parameters;
        parameters.Set(skPARAMTYPE_WORLD_TRANSFORM, &identity);
        parameters.Set(skPARAMTYPE_VIEW_TRANSFORM, &identity);
        parameters.Set(skPARAMTYPE_PROJECTION_TRANSFORM, &projection);
        parameters.Set(skPARAMTYPE_SH_COEFFICIENTS, light);
        ISkShader& shader = *material.GetShader();
        SkRenderParameters_MergeBlock(parameters, material.GetParameterBlock());

        m_engine.Clear();
        m_engine->BeginScene();
        shader.SetDefaultParameters();
        shader.SetParameters(parameters);
        const SkRef<ISkTexture> black = m_engine.MakeTexture(kBlack);
        const SkRef<ISkTexture> white = m_engine.MakeTexture(0xFFFFFFFF);
        for (std::int32_t sampler = 0; sampler < shader.GetNumSamplers(0); ++sampler) {
            const std::int32_t channel = shader.GetSamplerChannel(0, sampler);
            const bool addsLight = channel == SkTextureChannel::kGloss || channel == SkTextureChannel::kGlow;
            ISkBaseTexture* texture = material.GetTexture(channel);
            m_manager->InstanceTexture(texture ? *texture : addsLight ? *black : *white)->Select(sampler);
        }
        shader.BeginPass(0);
        m_manager->GetVertexAssembly(mesh, *shader.GetVertexDeclaration())->Select();
        m_manager->GetIndexBuffer(mesh)->Select();
        m_engine->DrawIndexed(mesh.GetNumVertices(), mesh.GetNumPrimitives(), 0, mesh.GetPrimitiveType());
        shader.EndPass(0);
        m_engine->EndScene();
        return m_engine.Read();
    }

    OffscreenEngine m_engine{256, 256};
    SkRef<CSkEngine_ShaderManager> m_shaders = SkNew<CSkEngine_ShaderManager>(m_engine.Get());
    SkRef<CSkEngine_InstanceManager> m_manager = SkNew<CSkEngine_InstanceManager>();
    SkRef<ISkVertexDeclaration> m_declaration = m_engine->CreateVertexDeclaration(SkVertexFormat::kStatic);
    SkRef<CSkMesh> m_mesh = Shape::Quad(1, 1).ToMesh();
};

} // namespace

TEST_F(InstanceManager, ThePictureFollowsTheMeshAndOutlivesTheDevice)
{
    SkShader_RegisterBuiltInShaders(*m_engine);
    const auto material = sample::MakeMaterial("", SkShadingMode::Flat);
    material->SetTexture(SkTextureChannel::kDiffuse, MakeProxy(kRed, kGreen).Get());

    const Picture first = Render(*m_mesh, *material);
    EXPECT_THAT(first.At(96, 128), IsNearRgb(kRed));
    EXPECT_THAT(first.At(160, 128), IsNearRgb(kGreen));

    for (CSkVector3& position : m_mesh->GetMorphTarget(0)->GetPositions())
        position.x += 0.5f;
    EXPECT_THAT(Render(*m_mesh, *material).At(160, 128), IsNearRgb(kGreen)) << "not before the revision changes";
    m_mesh->IncrementRevision();
    EXPECT_THAT(Render(*m_mesh, *material).At(160, 128), IsNearRgb(kRed));

    m_mesh->GetTopology()->GetIndices()[5] = 0;
    m_mesh->GetTopology()->IncrementRevision();
    EXPECT_THAT(Render(*m_mesh, *material).At(140, 180), IsNearRgb(kBlack));

    m_engine.Device().ProvokeLoss(0);
    m_engine->ReleaseDeviceObjects();
    ASSERT_TRUE(m_engine->ResetDevice());
    EXPECT_THAT(Render(*m_mesh, *material).At(160, 80), IsNearRgb(kRed));
}

TEST_F(InstanceManager, DrawsTheSampleShapesLitFromAbove)
{
    SkShader_RegisterBuiltInShaders(*m_engine);
    const auto material = sample::MakeMaterial("");
    material->SetTexture(SkTextureChannel::kDiffuse, MakeProxy(kRed, kGreen).Get());
    const auto tilted = [](const Shape& shape, float x, float y) {
        return shape.Turned(CSkVector3::UnitX(), -0.5f).Moved({x, y, 0});
    };
    const Shape shapes = tilted(Shape::Box({0.5f, 0.5f, 0.5f}).Turned(CSkVector3::UnitY(), 0.5f), -0.5f, 0.5f) +
                         Shape::Sphere(0.4f).Moved({0.5f, 0.5f, 0}) +
                         tilted(Shape::Cylinder(0.3f, 0.5f), -0.5f, -0.7f) +
                         tilted(Shape::Cone(0.35f, 0.7f), 0.5f, -0.7f);
    const Picture picture = Render(*shapes.ToMesh(), *material);
    picture.Save();
    EXPECT_GT(picture.At(170, 30).Red(), picture.At(170, 100).Red() + 80);
    EXPECT_EQ(picture.At(170, 64).Green(), 0);
    EXPECT_EQ(picture.At(214, 64).Red(), 0);
}

TEST_F(InstanceManager, FillsOnceAndReplacesOnlyABufferThatIsTooSmall)
{
    ISkVertexAssembly* assembly = m_manager->GetVertexAssembly(*m_mesh, *m_declaration);
    m_manager->GetIndexBuffer(*m_mesh);
    const auto twin = Shape::Quad(2, 2).ToMesh();
    twin->SetTopology(m_mesh->GetTopology());
    const auto allocations = CountAllocations([&] {
        EXPECT_EQ(m_manager->GetVertexAssembly(*m_mesh, *m_declaration), assembly);
        EXPECT_EQ(m_manager->GetIndexBuffer(*twin), m_manager->GetIndexBuffer(*m_mesh));
    });
    EXPECT_EQ(allocations.value_or(0), 0u);
    EXPECT_STREQ(m_manager->GetStatistics(1),
                 "[Instance Manager] [VB Alloc : 1] [IB Alloc : 1] [VB Instance Op : 1] [IB Instance Op : 1]");

    const auto dynamic = SkNew<CSkDynamicMesh>();
    dynamic->Initialize(SkPrimitiveKind::TriangleList, 20000, 20000, SkVertexFlags::kPositions);
    dynamic->SetNumPrimitives(1);
    EXPECT_GE(m_manager->GetIndexBuffer(*dynamic)->GetSize(), 120000u);
    const auto bufferFor = [&](std::uint32_t vertices) {
        dynamic->SetNumVertices(vertices);
        dynamic->IncrementRevision();
        return SkRef(m_manager->GetVertexBuffer(*dynamic, *m_declaration->GetStreamLayout(0)));
    };
    const auto small = bufferFor(4);
    EXPECT_EQ(bufferFor(3), small);
    EXPECT_GE(bufferFor(20000)->GetSize(), 640000u);
    EXPECT_THAT(m_manager->GetStatistics(1), HasSubstr("[VB Alloc : 3] [IB Alloc : 2] [VB Instance Op : 4]"));
}

TEST_F(InstanceManager, FillsABufferThatThePoolHandsOutAgain)
{
    ISkVertexStreamLayout& layout = *m_declaration->GetStreamLayout(0);
    const ISkVertexBuffer* first = m_manager->GetVertexBuffer(*m_mesh, layout);
    m_manager->FlushAll();
    RunScenes(1);
    ASSERT_EQ(m_manager->GetVertexBuffer(*Shape::Quad(2, 2).ToMesh(), layout), first);
    EXPECT_THAT(m_manager->GetStatistics(1), HasSubstr("[VB Instance Op : 2]"));
}

TEST_F(InstanceManager, FreesBuffersThatGoUnused)
{
    const SkRef assembly = m_manager->GetVertexAssembly(*m_mesh, *m_declaration);
    const std::uint32_t indexBytes = m_manager->GetIndexBuffer(*m_mesh)->GetSize();
    const std::uint32_t vertexBytes =
        m_manager->GetVertexBuffer(*m_mesh, *m_declaration->GetStreamLayout(0))->GetSize();
    const auto sizes = [](std::uint32_t vertices, std::uint32_t indices) {
        return "[Instance Manager] [VB Size : " + std::to_string(vertices) + "] [IB Size : " + std::to_string(indices) +
               "]\n";
    };

    RunScenes(1200);
    EXPECT_EQ(m_manager->GetVertexAssembly(*m_mesh, *m_declaration), assembly.Get());
    RunScenes(10);
    EXPECT_EQ(m_manager->GetStatistics(0), sizes(vertexBytes, indexBytes));
    RunScenes(1199);
    EXPECT_EQ(m_manager->GetStatistics(0), sizes(vertexBytes, 0));
    EXPECT_EQ(assembly->GetRefCount(), 2);
    RunScenes(1);
    EXPECT_EQ(assembly->GetRefCount(), 1);
}

TEST_F(InstanceManager, ComplainsOfALayoutWithoutAnInstantiator)
{
    const SkVertexElement elements[] = {{.type = gfx::ElementType::Float4, .usage = gfx::ElementUsage::Position},
                                        gfx::kEndOfElements};
    const LogCapture log;
    EXPECT_TRUE(m_manager->GetVertexBuffer(*m_mesh, *m_engine->GetVertexStreamLayout(elements, 0)));
    EXPECT_TRUE(log.Contains("No mesh instantiator!"));
}

TEST_F(InstanceManager, AnIdleTextureGetsItsTexelsBack)
{
    const auto onDevice = m_engine.MakeTexture(kRed);
    EXPECT_EQ(m_manager->InstanceTexture(*onDevice), onDevice.Get());

    const auto proxy = MakeProxy(kRed, kRed);
    ISkBaseTexture* copy = m_manager->InstanceTexture(*proxy);
    EXPECT_EQ(proxy->GetBoundTexture(), copy);
    RunScenes(300);
    Paint(*proxy, kGreen, kGreen);
    EXPECT_EQ(m_manager->InstanceTexture(*proxy), copy);
    RunScenes(309);
    EXPECT_EQ(proxy->GetBoundTexture(), copy);
    RunScenes(1);
    EXPECT_EQ(proxy->GetBoundTexture(), nullptr);
    EXPECT_EQ(proxy->GetDeviceCopy(), nullptr);
    EXPECT_EQ(FirstTexel(*proxy), kGreen);

    const auto volume = SkNew<CSkVolumeTexture_Proxy>(2, 2);
    std::memcpy(volume->Lock(0).bits, &kRed, sizeof kRed);
    volume->Unlock(0);
    EXPECT_EQ(FirstTexel(*SkCast<ISkVolumeTexture>(m_manager->InstanceTexture(*volume))), kRed);
    EXPECT_TRUE(volume->GetBoundTexture());
    m_manager->ReleaseTextureInstance(*volume);
    EXPECT_FALSE(volume->GetBoundTexture());
    EXPECT_EQ(volume->GetDepth(0), 4u);
    EXPECT_EQ(FirstTexel(*volume), kRed);
}

TEST_F(InstanceManager, AProxyThatIsAllocatedAnewKeepsItsNewTexels)
{
    const auto proxy = MakeProxy(kRed, kRed);
    m_manager->InstanceTexture(*proxy);
    for (const auto& [size, color] : {std::pair(16u, kGreen), {32, kRed}}) {
        proxy->Allocate(size, size, 1, SkSurfaceFormat::A8R8G8B8);
        Paint(*proxy, color, color);
        ISkTexture* copy = SkCast<ISkTexture>(m_manager->InstanceTexture(*proxy));
        EXPECT_EQ(OffscreenEngine::Read(*copy).Count(color), size * size);
    }

    proxy->Allocate(32, 32, 1, SkSurfaceFormat::A8R8G8B8);
    Paint(*proxy, kGreen, kGreen);
    m_manager->FlushAll();
    EXPECT_EQ(FirstTexel(*proxy), kGreen);
}
