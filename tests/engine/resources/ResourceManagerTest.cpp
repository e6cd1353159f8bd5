#include "TextureFixtures.h"
#include "engine/core/HashMap.h"
#include "engine/renderer/Renderer.h"
#include "engine/resources/Material.h"
#include "engine/resources/Mesh.h"
#include "engine/scene/Model.h"
#include "engine/shaders/Shader.h"
#include "platform/os/Clock.h"
#include "sample/package/MipChain.h"
#include "sample/package/PackageWriter.h"
#include "support/LogCapture.h"
#include "support/engine/RunningEngine.h"

namespace {

using enum SkSurfaceFormat;
using testing::ElementsAre;
using testing::MatchesRegex;

constexpr gfx::Color kRed = 0xFFFF0000;
constexpr gfx::Color kBlue = 0xFF0000FF;

std::string TextOf(const std::unique_ptr<cFileObj>& file)
{
    return file ? std::string(file->View().begin(), file->View().end()) : "no file";
}

SkRef<CSkModel> ModelWithTexture(const char* textureName)
{
    const auto mesh = SkNew<CSkMesh>();
    mesh->Initialize(SkPrimitiveKind::TriangleList, 3, 1, SkVertexFlags::kPositions);
    const auto material = SkNew<CSkMaterial>();
    material->SetTextureByName(SkTextureChannel::kDiffuse, textureName);
    const auto model = SkNew<CSkModel>();
    model->AddMesh(*mesh, *material);
    return model;
}

ISkMaterial& MaterialOf(const SkRef<CSkEntity>& entity)
{
    return *SkCast<CSkModel>(entity)->GetMesh(0).material;
}

class ResourceManager : public testing::Test {
protected:
    SkRef<ISkTexture> Request(std::string_view name) { return resources.LoadTexture(name, Unknown, 0, true); }

    SkRef<CSkTexture_Proxy> AddNamedTexture(std::string_view name)
    {
        const auto texture = BlankProxy(4, 2, 2);
        texture->SetTextureName(name);
        EXPECT_TRUE(resources.AddTexture(texture.Get()));
        return texture;
    }

    /// Lets that many sweeps run at their interval.
    void Sweep(int times)
    {
        for (int i = 0; i < times; ++i) {
            clock.AdvanceMs(2500);
            engine.Pump();
        }
    }

    /// Looks without using the entry, which would start its idle time afresh.
    bool HoldsEntity(std::string_view name)
    {
        const LogCapture manifest;
        resources.WriteManifest();
        return manifest.Contains(name);
    }

    platform::ManualClock clock;
    LogCapture log;
    RunningEngine engine;
    ISkEngine_ResourceManager& resources = engine.Resources();
};

} // namespace

TEST_F(ResourceManager, FindsLooseAndPackagedFilesUntilTheRootChanges)
{
    engine.AddFile("data\\loose.txt", "loose");
    engine.AddPackage("fdb\\data.fdb",
                      sample::PackageWriter().AddFile("data\\packed.txt", "packed", SkCompression::Zlib));

    EXPECT_TRUE(resources.FileExists("Data/Loose.txt"));
    EXPECT_TRUE(resources.FileExists("data\\packed.txt"));
    EXPECT_FALSE(resources.FileExists("data\\other.txt"));
    EXPECT_FALSE(resources.LoadPackage("fdb\\other.fdb", false));
    EXPECT_EQ(TextOf(resources.LoadStream("data\\loose.txt", false)), "loose");
    const auto packed = resources.LoadStream("data\\packed.txt");

    resources.SetRootPath(engine.Folder().Path("data"));
    EXPECT_EQ(TextOf(packed), "packed");
    EXPECT_FALSE(resources.FileExists("data\\packed.txt"));
    EXPECT_TRUE(resources.FileExists("loose.txt"));
    EXPECT_FALSE(resources.FileExists("..\\fdb\\data.fdb"));
}

TEST_F(ResourceManager, BackgroundStreamIsHandedOverOnceAndAMissingOneFailsForGood)
{
    engine.AddFile("a.txt", "text");
    std::unique_ptr<cFileObj> stream;
    EXPECT_TRUE(resources.LoadStreamAsync("a.txt", stream));
    EXPECT_TRUE(resources.LoadStreamAsync("late.txt", stream));
    EXPECT_FALSE(stream);

    engine.FinishLoading();
    EXPECT_TRUE(resources.LoadStreamAsync("a.txt", stream));
    EXPECT_EQ(TextOf(std::exchange(stream, nullptr)), "text");
    EXPECT_TRUE(resources.LoadStreamAsync("a.txt", stream));
    EXPECT_FALSE(stream);

    engine.AddFile("late.txt", "late");
    EXPECT_FALSE(resources.LoadStreamAsync("late.txt", stream));
    EXPECT_EQ(TextOf(resources.LoadStream("late.txt")), "late");
}

TEST_F(ResourceManager, TextureIsKnownByItsNameWithoutTheExtension)
{
    AddNamedTexture("a.b\\stone");
    AddNamedTexture("a/b");
    for (const char* name : {"a.b\\stone", "a.b\\stone.dds", "a.b\\stone.jpg", "a/b.c/d"})
        EXPECT_TRUE(resources.IsTextureLoaded(name)) << name;
    for (const char* name : {"a.b\\Stone", "a.b\\stone.x.dds", ""})
        EXPECT_FALSE(resources.IsTextureLoaded(name)) << name;
}

TEST_F(ResourceManager, TriesThePictureExtensionsInTurnAndLogsThem)
{
    engine.AddFile("x.png", gfx::EncodeImageFile(Ramp(5, 3), gfx::ImageFileFormat::Png));
    engine.AddFile("x.bmp", gfx::EncodeImageFile(Ramp(2, 2), gfx::ImageFileFormat::Bmp));
    resources.BeginFileLog(engine.Folder().Path("logs/files.txt"));
    const auto texture = resources.LoadTexture("x.bmp");
    EXPECT_TRUE(resources.EndFileLog());

    ASSERT_TRUE(texture);
    EXPECT_STREQ(texture->GetTextureName(), "x");
    EXPECT_EQ(engine.Read(*texture).At(4, 2), 0xFF040280);
    EXPECT_EQ(engine.Folder().ReadText("logs/files.txt"), "x.tga\nx.png\nx.dds\n");
    EXPECT_EQ(resources.LoadTexture("x"), texture);
}

TEST_F(ResourceManager, LoadsEveryKindOfPixel)
{
    using Kind = SkPixelKind;
    const std::pair<Kind, SkSurfaceFormat> kinds[] = {
        {Kind::R5G6B5, R5G6B5}, {Kind::A1R5G5B5, A1R5G5B5}, {Kind::R8G8B8, R8G8B8}, {Kind::A8R8G8B8, A8R8G8B8},
        {Kind::Dxt1, DXT1},     {Kind::Dxt1Alpha, DXT1},    {Kind::Dxt3, DXT3},     {Kind::Dxt5, DXT5}};
    sample::PackageWriter package;
    for (const auto& [kind, format] : kinds)
        package.AddImage(std::to_string(int(kind)) + ".dds", sample::MakeMipChain(gfx::Image(32, 8, kRed), kind));
    engine.AddPackage("textures.fdb", package.AddFile("plain.dds", "no picture"));

    for (const auto& [kind, format] : kinds) {
        const auto texture = resources.LoadTexture(std::to_string(int(kind)));
        ASSERT_TRUE(texture) << int(kind);
        EXPECT_EQ(texture->GetSurfaceFormat(), format);
        EXPECT_EQ(engine.Read(*texture, 1).Count(kRed), 16u * 4) << int(kind);
    }
    EXPECT_FALSE(resources.LoadTexture("plain"));
}

TEST_F(ResourceManager, SkipsLevelsAndDecodesDxt1)
{
    for (const char* name : {"a.dds", "b.dds"})
        engine.AddTexture(name, gfx::Image(64, 64, kBlue), SkPixelKind::Dxt1);

    const auto reduced = resources.LoadTexture("a", A8R8G8B8, 2);
    EXPECT_EQ(reduced->GetLevelCount(), 3u);
    EXPECT_EQ(engine.Read(*reduced).Count(0xFF0000F8), 16u * 16);
    EXPECT_FALSE(log.Contains("Insufficient"));

    const auto smallest = resources.LoadTexture("b", Unknown, 5);
    EXPECT_EQ(engine.Read(*smallest).Count(kBlue), 4u * 4);
    EXPECT_TRUE(log.Contains("Insufficient mip levels for reduction: b"));
}

TEST_F(ResourceManager, PlaceholderIsFilledEvenAfterAFlush)
{
    engine.AddTexture("wall.dds", gfx::Image(64, 32, kRed));
    const auto texture = resources.LoadTexture("wall.dds", Unknown, 1, true);
    EXPECT_TRUE(texture->IsInvalidated());
    EXPECT_EQ(texture->GetSurfaceFormat(), DXT1);
    EXPECT_EQ(texture->GetLevelWidth(0), 16u);
    EXPECT_EQ(resources.LoadTexture("wall"), texture);
    resources.FlushTextureDictionary();
    EXPECT_EQ(Request("wall"), texture);

    engine.FinishLoading();
    EXPECT_FALSE(texture->IsInvalidated());
    EXPECT_EQ(engine.Read(*texture).Count(kRed), 32u * 16);
    EXPECT_EQ(texture->GetRefCount(), 2);
}

TEST_F(ResourceManager, MissingTextureMarksItsPlaceholder)
{
    const auto placeholder = Request("gone.dds");
    engine.FinishLoading();
    EXPECT_TRUE(placeholder->HasLoadFailed());
    EXPECT_TRUE(log.Contains("Cannot load texture gone."));

    EXPECT_TRUE(resources.RemoveTexture(placeholder.Get()));
    EXPECT_FALSE(resources.LoadTexture("gone"));
    engine.AddTexture("gone.dds", gfx::Image(4, 4, kRed));
    EXPECT_FALSE(Request("gone"));
    EXPECT_TRUE(resources.LoadTexture("gone"));
}

TEST_F(ResourceManager, ReadsNoTextureWhileLoadingIsOff)
{
    engine.AddTexture("a.dds", gfx::Image(4, 4, kRed));
    resources.SetLoadingEnabled(false);
    EXPECT_FALSE(resources.LoadTexture("a"));
    const auto blank = Request("a");
    engine.FinishLoading();
    EXPECT_FALSE(blank->IsInvalidated());
    EXPECT_EQ(blank->GetLevelWidth(0), 16u);
}

TEST_F(ResourceManager, NameThatIsTakenKeepsItsFirstObject)
{
    const auto volume = SkNew<CSkVolumeTexture_Proxy>(1, 1);
    volume->SetTextureName("dye");
    resources.AddTexture(volume.Get());
    engine.AddTexture("dye.dds", gfx::Image(4, 4, kRed));
    EXPECT_EQ(resources.LoadTexture("dye")->GetRefCount(), 1);
    EXPECT_TRUE(log.Contains("ERROR: Attempting to add duplicate texture dye into dictionary."));

    EXPECT_TRUE(resources.AddNamedObject("shared", volume.Get()));
    EXPECT_FALSE(resources.AddNamedObject("shared", SkNew<ISkObject>().Get()));
    EXPECT_EQ(resources.FindNamedObject("shared"), volume);
    resources.FlushNamedObjects();
    EXPECT_FALSE(resources.FindNamedObject("shared"));
}

TEST_F(ResourceManager, SweepDropsTexturesAfterTwentyIdleSeconds)
{
    const auto held = AddNamedTexture("held");
    AddNamedTexture("idle")->SetTextureName("renamed since");
    AddNamedTexture("asked for");
    resources.SetTextureEvictable(AddNamedTexture("pinned").Get(), false);
    resources.ExpireTexture(AddNamedTexture("expired").Get());

    Sweep(1);
    EXPECT_FALSE(resources.IsTextureLoaded("expired"));
    Sweep(7);
    EXPECT_TRUE(resources.IsTextureLoaded("idle"));
    resources.LoadTexture("asked for");
    Sweep(1);
    EXPECT_FALSE(resources.IsTextureLoaded("idle"));

    resources.CollectGarbage();
    EXPECT_TRUE(resources.IsTextureLoaded("asked for"));
    resources.CollectGarbage();
    EXPECT_FALSE(resources.IsTextureLoaded("asked for"));
    EXPECT_TRUE(resources.IsTextureLoaded("held"));
    EXPECT_TRUE(resources.IsTextureLoaded("pinned"));
}

TEST_F(ResourceManager, FlushKeepsPersistentTexturesWithTheirMarks)
{
    for (const char* name : {"built in", "pinned"})
        resources.SetTextureEvictable(AddNamedTexture(name).Get(), false);
    resources.SetTexturePersistent(resources.LoadTexture("built in").Get(), true);

    for (int round = 0; round < 2; ++round) {
        resources.FlushTextureDictionary();
        EXPECT_FALSE(resources.IsTextureLoaded("pinned"));
        Sweep(10);
        EXPECT_TRUE(resources.IsTextureLoaded("built in"));
    }
}

TEST_F(ResourceManager, LendsRenderTargetsForAFrame)
{
    const SkRef<ISkTexture> first = resources.GetTemporaryRenderTarget(32, 16, A8R8G8B8);
    ISkTexture* second = resources.GetTemporaryRenderTarget(32, 16, A8R8G8B8);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);

    resources.RecycleTemporaryRenderTargets();
    EXPECT_EQ(resources.GetTemporaryRenderTarget(16, 16, A8R8G8B8)->GetLevelWidth(0), 16u);
    EXPECT_EQ(resources.GetTemporaryRenderTarget(32, 16, A8R8G8B8), second);
    EXPECT_EQ(resources.GetTemporaryRenderTarget(32, 16, A8R8G8B8), first.Get());
    EXPECT_EQ(resources.GetTemporaryRenderTarget(32, 16, DXT1), nullptr);

    const std::int32_t holders = first->GetRefCount();
    engine->ReleaseDeviceObjects();
    EXPECT_LT(first->GetRefCount(), holders);
    engine->ResetDevice();
    EXPECT_FALSE(resources.GetTemporaryRenderTarget(32, 16, A8R8G8B8)->IsInvalidated());
}

TEST_F(ResourceManager, InstancesShareMeshesAndTexturesAndKeepTheirSourceLoaded)
{
    engine.AddTexture("bark.dds", gfx::Image(4, 4, kRed));
    const auto model = ModelWithTexture("bark.dds");
    model->SetOption(SkEntityOption::Skinned, 1);
    engine.AddObject("tree.ros", *model);

    auto first = resources.InstantiateEntity("tree.ros");
    auto second = resources.InstantiateEntity("tree.ros");
    ASSERT_TRUE(first && second);
    EXPECT_STREQ(first->GetResourceName(), "tree.ros");
    EXPECT_EQ(SkCast<CSkModel>(first)->GetMesh(0).mesh, SkCast<CSkModel>(second)->GetMesh(0).mesh);
    EXPECT_EQ(MaterialOf(first).GetTexture(SkTextureChannel::kDiffuse), resources.LoadTexture("bark").Get());
    EXPECT_TRUE(MaterialOf(first).GetSkinned());

    first.Reset();
    Sweep(10);
    EXPECT_TRUE(HoldsEntity("CLONE: 1,"));
    second.Reset();
    Sweep(8);
    EXPECT_TRUE(HoldsEntity("tree.ros"));
    Sweep(1);
    EXPECT_FALSE(HoldsEntity("tree.ros"));
    Sweep(8);
    EXPECT_FALSE(resources.IsTextureLoaded("bark"));
}

TEST_F(ResourceManager, InstanceFromBeforeAFlushDoesNotCountAgainstTheReloadedEntity)
{
    engine.AddObject("a.ros", *SkNew<CSkEntity>());
    auto old = resources.InstantiateEntity("a.ros");
    resources.FlushEntityDictionary();
    const auto fresh = resources.InstantiateEntity("a.ros");
    old.Reset();
    EXPECT_TRUE(HoldsEntity("CLONE: 1,"));
}

TEST_F(ResourceManager, AddedEntityStaysWhileItsMakerHoldsIt)
{
    auto built = SkNew<CSkEntity>();
    EXPECT_TRUE(resources.AddEntity("gizmo", built.Get()));
    EXPECT_FALSE(resources.AddEntity("gizmo", SkNew<CSkEntity>().Get()));
    EXPECT_NE(resources.InstantiateEntity("gizmo"), built);

    Sweep(10);
    const auto instance = resources.InstantiateEntity("gizmo");
    EXPECT_TRUE(instance);
    built.Reset();
    Sweep(9);
    EXPECT_FALSE(HoldsEntity("gizmo"));
}

TEST_F(ResourceManager, EntityThatWasLoadedBothWaysIsKeptOnce)
{
    engine.AddObject("a.ros", *ModelWithTexture(nullptr));
    SkRef<CSkEntity> queued;
    EXPECT_TRUE(resources.InstantiateEntityAsync("a.ros", queued));
    const auto direct = resources.InstantiateEntity("a.ros");
    const std::int64_t objects = ISkReferenceCounted::GetLiveObjectCount();
    engine.FinishLoading();
    EXPECT_LE(ISkReferenceCounted::GetLiveObjectCount(), objects);

    EXPECT_TRUE(resources.InstantiateEntityAsync("a.ros", queued));
    ASSERT_TRUE(queued);
    EXPECT_EQ(SkCast<CSkModel>(queued)->GetMesh(0).mesh, SkCast<CSkModel>(direct)->GetMesh(0).mesh);
}

TEST_F(ResourceManager, ManifestAndFootprintCoverBothDictionaries)
{
    for (const auto name :
         {SkSystemTexture::kNull, SkSystemTexture::kBlack, SkSystemTexture::kClamp, SkSystemTexture::kGrid})
        ASSERT_TRUE(resources.RemoveTextureByName(name));
    for (const char* atlas : {"skSCENERENDERER_ATLAS_32BIT", "skSCENERENDERER_ATLAS_32BIT_TEXT"})
        ASSERT_TRUE(resources.RemoveTextureByName(atlas));
    const std::int64_t empty = resources.GetMemoryFootprint();
    const auto held = AddNamedTexture("a");
    AddNamedTexture("b");
    const auto entity = SkNew<CSkEntity>();
    resources.AddEntity("e", entity.Get());

    const LogCapture manifest;
    resources.WriteManifest();
    EXPECT_THAT(manifest.Lines(),
                ElementsAre("----------------", "Texture Manifest", "----------------", "REF: 1, b, Size: 40, 4x2",
                            "REF: 2, a, Size: 40, 4x2", "Total Texture Footprint: 80", "---------------",
                            "Entity Manifest", "---------------", MatchesRegex("REF: 2, CLONE: -1, SIZE: [0-9]+, e"),
                            "Total Mesh Footprint: 0", "Total ColStruct Footprint: 0"));

    SkVisitedSet visited;
    EXPECT_EQ(resources.GetMemoryFootprint(&visited), empty + 80 + entity->GetMemoryFootprint());
    EXPECT_EQ(resources.GetMemoryFootprint(&visited), ISkObject::kAlreadyCounted);
}
