#include "engine/actors/Paperdoll.h"
#include "engine/actors/Mime.h"
#include "engine/actors/PaperdollCache.h"
#include "engine/actors/PaperdollTemplate.h"
#include "engine/animation/EntityAppearance.h"
#include "engine/animation/EntityMotion.h"
#include "engine/animation/EntityProxy.h"
#include "engine/animation/EntitySearch.h"
#include "engine/animation/Frame.h"
#include "engine/animation/HierarchyGR2.h"
#include "engine/core/ChunkWriter.h"
#include "engine/core/Settings.h"
#include "engine/resources/Mesh.h"
#include "engine/resources/MorphTarget.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/CompositeModel.h"
#include "engine/scene/CompositeModelTemplate.h"
#include "engine/scene/EntityEnumeration.h"
#include "engine/scene/Model.h"
#include "platform/files/FileSystem.h"
#include "sample/humanoid/Humanoid.h"
#include "sample/humanoid/Paperdoll.h"
#include "sample/humanoid/Parts.h"
#include "sample/package/PackageWriter.h"
#include "support/Hex.h"
#include "support/LogCapture.h"
#include "support/Mutation.h"
#include "support/Streaming.h"
#include "support/engine/RunningEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace {

using sample::humanoid::kCloth;
using sample::humanoid::kLeather;

TEST(BinaryTree, KeepsByteOrderAndBalances)
{
    CSkBinaryTree<int> tree;
    for (const char* key : {"b", "a", "c"})
        EXPECT_TRUE(tree.Insert(key, std::make_unique<int>(key[0])));
    EXPECT_FALSE(tree.Insert("a", std::make_unique<int>(0)));
    EXPECT_FALSE(tree.Insert("", std::make_unique<int>(0)));
    tree.Balance();
    EXPECT_EQ(*tree.RootKey(), "b");
    EXPECT_EQ(tree.EntryAt(0).first, "a");
    EXPECT_EQ(tree.EntryAt(2).first, "c");
    EXPECT_EQ(tree.Get("a"), 'a');
    EXPECT_THROW(tree.Get("d"), CSkArgumentOutOfRangeException);
    EXPECT_THROW(tree.EntryAt(3), CSkArgumentOutOfRangeException);

    // A list of 100 keys in order becomes a tree of 7 levels.
    CSkBinaryTree<int> list;
    for (int i = 0; i < 100; ++i)
        list.Insert(std::to_string(1000 + i), std::make_unique<int>(i));
    EXPECT_EQ(list.Height(), 100);
    list.Balance();
    EXPECT_EQ(list.Height(), 7);
    EXPECT_EQ(list.EntryAt(57).second, 57);
}

TEST(PaperdollTemplate, ReadsAndWritesItsCatalogue)
{
    const auto original = sample::humanoid::MakePaperdollTemplate();
    const std::vector<std::uint8_t> bytes = BytesOf(*original);
    // The class GUID as four little-endian words, then the first stored name with its length and zero.
    const auto head = Hex("935E33A3 4049E3D8 0DA379AD FCE10699 09000000 'humanoid' 00");
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + head.size()), head);
    // The last part ("foot"): its number, one model "k1" with its name, codes and no aux code, and two texture sets
    // in key order, each without pairs.
    const auto tail = Hex("06000000 01000000 03000000 'k1' 00 03000000 'hm' 00 01000000 02000000 'a' 00 01000000 00"
                          "02000000 06000000 'cloth' 00 06000000 'hmtex' 00 00000000"
                          "08000000 'leather' 00 06000000 'hmtex' 00 00000000");
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.end() - tail.size(), bytes.end()), tail);

    const auto copy = ObjectFrom<CSkPaperdollTemplate>(bytes);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetNumParts(), sample::humanoid::kParts.size());
    EXPECT_EQ(copy->GetPartIndex("TORSO"), 2);
    EXPECT_EQ(copy->GetPartIndex("shoulder"), -1);
    EXPECT_EQ(copy->GetPartName(9), "");
    EXPECT_EQ(copy->Parts()[2].models.Get("k1").itemCodes, std::vector<std::string>{"a0"});
    EXPECT_EQ(BytesOf(*copy), bytes);

    EXPECT_EQ(SkNew<CSkPaperdollTemplate>()->GetNumParts(), 0u);
    CSkMemoryStream nowhere;
    EXPECT_FALSE(SkNew<CSkPaperdollTemplate>()->SerializeTo(nowhere));
    ForEachDamagedCopy(bytes, [](std::span<const std::uint8_t> damaged) { ObjectFrom(damaged); });
}

TEST(PaperdollTemplate, RefusesAnotherObjectForItsBody)
{
    CSkMemoryStream stream;
    SkChunkWriter out(stream);
    out.Guid(CSkPaperdollTemplate::kClassGuid).String("a").String("b").Object(*SkNew<CSkModel>());
    out.Write(std::int32_t{0});
    CSkObjectFactory::GetInstance().RegisterLinkedModules();
    EXPECT_FALSE(ReadInto(*SkNew<CSkPaperdollTemplate>(), stream.View()));
}

TEST(PaperdollTemplate, TakesTheSmallestModelEntriesAtItsEnd)
{
    // Two models that have nothing but a key, 6 bytes of key and 17 of empty names and counts each.
    CSkMemoryStream stream;
    SkChunkWriter out(stream);
    out.Guid(CSkPaperdollTemplate::kClassGuid).String("a").String("b").Object(*SkNew<CSkCompositeModelTemplate>());
    out.Write(std::int32_t{1}).Write(std::int32_t{7}).Write(std::int32_t{2});
    for (const char* key : {"k", "j"})
        out.String(key).String("").Write(std::int32_t{0}).String("").Write(std::int32_t{0});
    CSkObjectFactory::GetInstance().RegisterLinkedModules();
    const auto body = SkNew<CSkPaperdollTemplate>();
    ASSERT_TRUE(ReadInto(*body, stream.View()));
    ASSERT_EQ(body->GetNumParts(), 1u);
    EXPECT_EQ(body->Parts()[0].number, 7);
    EXPECT_EQ(body->Parts()[0].models.Count(), 2u);
    EXPECT_EQ(body->Parts()[0].models.EntryAt(0).first, "j");
}

/// An installation with the sample figure as a paperdoll.
class PaperdollTest : public testing::Test {
protected:
    PaperdollTest()
    {
        sample::PackageWriter package;
        path = sample::humanoid::AddPaperdoll(package);
        engine.AddPackage("fdb\\model.fdb", package);
    }

    SkRef<CSkPaperdoll> Load()
    {
        auto entity = engine.Resources().InstantiateEntity(path);
        return SkRef<CSkPaperdoll>(SkCast<CSkPaperdoll>(entity.Get()));
    }

    void Dress(CSkPaperdoll& paperdoll, std::string_view outfit)
    {
        for (const auto part : sample::humanoid::kParts)
            paperdoll.SetComponent(sample::humanoid::NameOf(part), outfit);
        paperdoll.SetComponentColors("torso", {1, 1, 0, 0}, {0xFFCC2020, 0xFF2020CC, 0xFFFFFFFF, 0xFFFFFFFF});
    }

    RunningEngine engine;
    std::string path;
};

TEST_F(PaperdollTest, KeepsComponentsAndDyesForEachPart)
{
    const auto paperdoll = Load();
    ASSERT_NE(paperdoll, nullptr);
    EXPECT_NE(paperdoll->GetCompositeModel(), nullptr);
    EXPECT_FALSE(paperdoll->SetComponent("shoulder", kCloth));
    EXPECT_EQ(paperdoll->GetComponent("shoulder"), "");

    EXPECT_TRUE(paperdoll->SetComponentByIndex(3, kCloth));
    ISkPaperdoll::Flags flags;
    ISkPaperdoll::Colors colors;
    ASSERT_TRUE(paperdoll->GetComponentColorsByIndex(6, flags, colors));
    EXPECT_EQ(colors[2], 0xFFFFFFFFu);
    EXPECT_EQ(paperdoll->GetColors(6)->colorOverride, -1);
    EXPECT_FALSE(paperdoll->GetComponentColorsByIndex(7, flags, colors));

    EXPECT_TRUE(paperdoll->SetComponentColorsByIndex(2, {5, 0, 1, -2}, {1, 2, 3, 4}));
    ASSERT_TRUE(paperdoll->GetComponentColors("Torso", flags, colors));
    EXPECT_EQ(flags, (ISkPaperdoll::Flags{1, 0, 1, 1}));
    EXPECT_EQ(colors, (ISkPaperdoll::Colors{1, 2, 3, 4}));

    // Its stream is the entity's, behind its GUID; another class's GUID leaves the stream where it was.
    const auto bytes = BytesOf(*paperdoll);
    const auto head = Hex("24CF98A0 E44E065A 9D4709B7 940E78F2 01000000");
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + head.size()), head);
    CSkMemoryStream foreign;
    SkChunkWriter(foreign).Guid(CSkEntity::kClassGuid).Write(std::int32_t{1});
    foreign.Seek(0, SkSeekOrigin::Begin);
    EXPECT_FALSE(SkNew<CSkPaperdoll>()->SerializeFrom(foreign));
    EXPECT_EQ(foreign.GetPosition(), 0);
}

TEST_F(PaperdollTest, TheDefaultRuleChoosesTheModelsAndTheirTextures)
{
    const auto paperdoll = Load();
    ASSERT_NE(paperdoll, nullptr);
    EXPECT_EQ(paperdoll->BuildPaperdoll(), 0); // nothing to wear yet
    Dress(*paperdoll, kLeather);
    int callbacks = 0;
    paperdoll->SetBuildCallback([&](ISkPaperdoll&) { return ++callbacks; });
    ASSERT_EQ(paperdoll->BuildPaperdoll(), 1);
    EXPECT_TRUE(paperdoll->GetBuildState());
    EXPECT_FALSE(paperdoll->IsBuildPending());
    EXPECT_EQ(callbacks, 1);

    const SkPaperdollPartQuery& torso = *paperdoll->GetPartQuery(2);
    EXPECT_EQ(torso.modelPath, "hm_torso_k1_a0.ros");
    EXPECT_EQ(torso.textureBase, "hmtex_torso_k1_leather");
    EXPECT_EQ(torso.layerNames[0], "hmtex_torso_k1_leather_layer1");
    EXPECT_EQ(paperdoll->GetPartQuery(5)->modelPath, "hm_leg_k1_a0.ros"); // after the foot of code "a"
    EXPECT_EQ(paperdoll->GetPartQuery(4)->modelPath, "hm_belt_k1_x.ros");
    for (std::int32_t part = 0; part < 7; ++part)
        EXPECT_NE(paperdoll->GetBuiltModel(part), nullptr) << part;
    EXPECT_NE(paperdoll->GetCompositeModel()->GetFirstChild(), nullptr);

    // A second query of the same part keeps the first answer; codes may be spaced as they come.
    EXPECT_EQ(paperdoll->QueryForItem(2, kCloth, "  zz   a0 ", ""), 1);
    EXPECT_EQ(paperdoll->GetPartQuery(2)->textureBase, "hmtex_torso_k1_leather");
    paperdoll->GetPartQuery(2)->Reset();
    paperdoll->QueryForItem(2, kCloth, "  zz   a0 ", "forced");
    EXPECT_EQ(paperdoll->GetPartQuery(2)->modelPath, "hm_torso_forced_a0.ros");
    EXPECT_EQ(paperdoll->QueryForItem(-1, kCloth, "a", ""), 1);
}

TEST_F(PaperdollTest, AQueuedBuildFinishesInTheUpdates)
{
    const auto paperdoll = Load();
    ASSERT_NE(paperdoll, nullptr);
    Dress(*paperdoll, kCloth);
    int completed = 0;
    const auto subscription = paperdoll->GetBuildCompletedEvent().Subscribe([&] { ++completed; });
    ASSERT_TRUE(paperdoll->QueueBuild());
    EXPECT_TRUE(paperdoll->IsBuildPending());
    ASSERT_TRUE(engine.PumpUntil([&] {
        paperdoll->Update(0.03f);
        return !paperdoll->IsBuildPending();
    }));
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(SkEntity_IsPaperdollBuildPending(*paperdoll) == false);
}

TEST_F(PaperdollTest, ACustomRuleMayUseTheLowerCaseName)
{
    const LogCapture log;
    auto paperdollTemplate = sample::humanoid::MakePaperdollTemplate();
    paperdollTemplate->GetCompositeTemplate()->SetExtraData(
        "function lua_assemblecomponents(p, delayed)\n"
        "  p:queryforitem(p:getpaperdolltemplate():getpartindex('head'), p:getcomponent('head'), 'x', delayed)\n"
        "  assert(dofile == nil and loadfile == nil and newproxy == nil)\n"
        // Nor can a finaliser be hung on its objects' metatable, to run outside the run limit.
        "  assert(getmetatable(p) == false)\n"
        "  return 1\n"
        "end\n");
    const auto paperdoll = SkPaperdoll_CreateFromTemplate(*paperdollTemplate, "custom.ros");
    paperdoll->SetComponent("head", kCloth);
    EXPECT_EQ(paperdoll->RunAssemblyRule(false), 1);
    EXPECT_FALSE(log.Lines().empty()); // the mixed-case function is missing
    EXPECT_EQ(paperdoll->GetPartQuery(0)->modelPath, "hm_head_k1_x.ros");
    EXPECT_FALSE(paperdoll->GetPartQuery(2)->found);
}

TEST_F(PaperdollTest, AChangedMipLevelRebuildsOnce)
{
    CSkEngine_Settings& settings = *SkEngine_GetSettings();
    settings.SetSetting("paperdoll:max mip level", std::int32_t{1});
    const auto paperdoll = Load();
    ASSERT_NE(paperdoll, nullptr);
    Dress(*paperdoll, kCloth);
    int builds = 0;
    paperdoll->SetBuildCallback([&](ISkPaperdoll&) { return ++builds; });
    settings.SetSetting("paperdoll:max mip level", std::int32_t{5});
    EXPECT_EQ(paperdoll->GetMaxMipLevel(), 3);
    paperdoll->Update(0.03f);
    paperdoll->Update(0.03f);
    EXPECT_EQ(builds, 1);
    settings.SetSetting("paperdoll:max mip level", std::int32_t{4});
    paperdoll->Update(0.03f);
    EXPECT_EQ(builds, 1);
}

TEST(PaperdollPlaceholder, OnlyRemembers)
{
    const auto placeholder = SkNew<CSkPaperdoll_Placeholder>();
    EXPECT_FALSE(placeholder->SetComponent("torso", ""));
    EXPECT_TRUE(placeholder->SetComponent("torso", "cloth"));
    ISkPaperdoll::Flags flags{9, 9, 9, 9};
    ISkPaperdoll::Colors colors{};
    EXPECT_TRUE(placeholder->GetComponentColors("torso", flags, colors));
    EXPECT_EQ(flags, (ISkPaperdoll::Flags{}));
    EXPECT_FALSE(placeholder->GetComponentColors("leg", flags, colors));
    EXPECT_TRUE(placeholder->SetComponentColors("torso", {1, 0, 0, 0}, {7, 0, 0, 0}));
    EXPECT_EQ(placeholder->GetComponent("torso"), "cloth");
    EXPECT_FALSE(placeholder->IsBuildPending());
    placeholder->QueueBuild();
    EXPECT_TRUE(placeholder->IsBuildPending());
}

TEST_F(PaperdollTest, TheCacheGivesTheSameModelAndRebuildsADamagedFile)
{
    const auto paperdoll = Load();
    ASSERT_NE(paperdoll, nullptr);
    Dress(*paperdoll, kCloth);
    ASSERT_EQ(paperdoll->BuildPaperdoll(), 1);

    const auto key = CSkPaperdollCache::BuildKey("hero", *paperdoll);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->substr(0, 55), "hero#cloth~0-0-0-0-ffffffff-ffffffff-ffffffff-ffffffff#");
    EXPECT_NE(CSkPaperdollCache::FileNameOf("Hero"), CSkPaperdollCache::FileNameOf("hero"));

    const auto cache = SkNew<CSkPaperdollCache>();
    cache->SetCacheFolder("cache");
    EXPECT_EQ(cache->GetCachedPaperdoll("hero", *paperdoll), nullptr); // a miss, remembered
    ASSERT_TRUE(cache->StorePaperdoll("hero", *paperdoll));
    EXPECT_EQ(cache->GetCachedPaperdoll("hero", *paperdoll), nullptr);
    for (int i = 0; i < 7; ++i)
        cache->Update(5.1f);
    const SkRef<CSkModel> first = cache->GetCachedPaperdoll("hero", *paperdoll);
    ASSERT_NE(first, nullptr);
    const SkRef<CSkModel> second = cache->GetCachedPaperdoll("hero", *paperdoll);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first.Get(), second.Get()); // clones of the one in memory
    EXPECT_EQ(first->GetNumMeshes(), second->GetNumMeshes());

    // A file that another program scribbled over is a miss, and the next store mends it.
    const std::string file = engine.Folder().Path("cache/" + CSkPaperdollCache::FileNameOf(*key));
    ASSERT_TRUE(platform::ReplaceFile(file, std::string_view("not a paperdoll")));
    const auto fresh = SkNew<CSkPaperdollCache>();
    fresh->SetCacheFolder("cache");
    EXPECT_EQ(fresh->GetCachedPaperdoll("hero", *paperdoll), nullptr);
    ASSERT_TRUE(fresh->StorePaperdoll("hero", *paperdoll));
    const auto later = SkNew<CSkPaperdollCache>();
    later->SetCacheFolder("cache");
    EXPECT_NE(later->GetCachedPaperdoll("hero", *paperdoll), nullptr);
}

TEST(PaperdollCache, AFailedWriteIsAFailure)
{
    RunningEngine engine;
    ASSERT_TRUE(platform::ReplaceFile(engine.Folder().Path("cache"), std::string_view("a file, not a folder")));
    const auto paperdollTemplate = sample::humanoid::MakePaperdollTemplate();
    const auto paperdoll = SkPaperdoll_CreateFromTemplate(*paperdollTemplate, "");
    const auto cache = SkNew<CSkPaperdollCache>();
    cache->SetCacheFolder("cache");
    EXPECT_FALSE(cache->StorePaperdoll("hero", *paperdoll));
}

} // namespace

namespace {

TEST_F(PaperdollTest, AProxyHandsOnWhatItsStandInWasDressedIn)
{
    const auto proxy = SkNew<CSkEntity_Proxy>();
    const auto standIn = SkNew<CSkPaperdoll_Placeholder>();
    standIn->SetComponent("torso", kLeather);
    standIn->SetComponentColors("torso", {1, 0, 0, 0}, {0xFF112233, 0, 0, 0});
    proxy->AddChild(*standIn);
    proxy->SetProxyName(path);
    ASSERT_TRUE(engine.PumpUntil([&] {
        proxy->Update(0.03f);
        return proxy->GetProxiedEntity() != nullptr;
    }));
    auto* const paperdoll = SkCast<CSkPaperdoll>(proxy->GetProxiedEntity());
    ASSERT_NE(paperdoll, nullptr);
    EXPECT_EQ(paperdoll->GetComponent("torso"), kLeather);
    ISkPaperdoll::Flags flags;
    ISkPaperdoll::Colors colors;
    ASSERT_TRUE(paperdoll->GetComponentColors("torso", flags, colors));
    EXPECT_EQ(colors[0], 0xFF112233u);
    EXPECT_EQ(paperdoll->GetComponent("leg"), "");
}

} // namespace

namespace {

TEST_F(PaperdollTest, AttachPointsOfThePartsFollowTheirBones)
{
    // A torso with two frames on its skin: an attach point, and a frame whose name only looks like one.
    const auto torso = sample::humanoid::MakePart(sample::humanoid::Part::Torso, "torso");
    std::vector<ISkMesh*> meshes;
    SkEntity_EnumerateMeshes(*torso, meshes);
    ASSERT_FALSE(meshes.empty());
    const CSkVector3 onSkin = SkCast<CSkMesh>(meshes[0])->GetMorphTarget(0)->GetPositions()[0];
    for (const char* name : {"P_back_sword", "pback"}) {
        const auto frame = SkNew<CSkFrame>();
        frame->SetObjectName(name);
        frame->SetTranslation(onSkin);
        torso->AddChild(*frame);
    }
    ASSERT_TRUE(engine.Resources().AddEntity("hm_torso_k1_a0.ros", torso.Get()));

    sample::PackageWriter package;
    sample::humanoid::AddAnimations(package);
    const std::string heroPath = sample::humanoid::AddCharacter(package, "hero");
    engine.AddPackage("fdb\\hero.fdb", package);
    const SkRef<CSkEntity> hero = engine.Resources().InstantiateEntity(heroPath);
    ASSERT_NE(hero, nullptr);
    CSkHierarchy_GR2* const skeleton = SkEntity_FindHierarchyGR2(*hero);
    ASSERT_NE(skeleton, nullptr);
    skeleton->SetAlwaysUpdate(true);
    const auto paperdoll = Load();
    ASSERT_NE(paperdoll, nullptr);
    Dress(*paperdoll, kCloth);
    skeleton->AddChild(*paperdoll);
    ASSERT_EQ(paperdoll->BuildPaperdoll(), 1);
    CSkEntity* const built = paperdoll->GetBuiltModel(2);
    ASSERT_NE(built, nullptr);
    CSkEntity* const point = SkEntity_FindNamedNearest(*built, "P_back_sword");
    CSkEntity* const other = SkEntity_FindNamedNearest(*built, "pback");
    ASSERT_TRUE(point && other);
    SkEntity_PlayMotion(*hero, "stand_idle01", 0, true);
    hero->Update(0.03f);
    const CSkVector3 before = point->GetTranslation(SkSpace::World);
    const CSkVector3 otherBefore = other->GetTranslation(SkSpace::World);

    // Dying bends the spine: the attach point goes with it, the other frame stays.
    SkEntity_PlayMotion(*hero, "dead", 0, true);
    for (int frame = 0; frame < 10; ++frame)
        hero->Update(0.1f);
    EXPECT_GT((point->GetTranslation(SkSpace::World) - before).Magnitude(), 0.5f);
    EXPECT_LT((other->GetTranslation(SkSpace::World) - otherBefore).Magnitude(), 0.001f);
}

/// The lowest point of a part, in the units of the figure, whose chin lies at about 13.6.
float LowestOf(const sample::Shape& shape)
{
    float lowest = std::numeric_limits<float>::max();
    for (const sample::Shape::Vertex& vertex : shape.vertices)
        lowest = std::min(lowest, vertex.position.y);
    return lowest;
}

TEST(HumanoidFigure, LongHairFallsBelowTheChinWhereShortHairEndsAboveIt)
{
    using sample::humanoid::Part;
    const sample::Shape shortHair = sample::humanoid::ShapeOf(Part::Hair);
    const sample::Shape longHair = sample::humanoid::ShapeOf(Part::Hair, {.longHair = true});
    EXPECT_GT(LowestOf(shortHair), 14.0f);
    EXPECT_LT(LowestOf(longHair), 12.6f) << "down to the shoulders";
    EXPECT_GT(longHair.vertices.size(), shortHair.vertices.size());
    // The other parts keep their shapes whatever the hair.
    EXPECT_EQ(sample::humanoid::ShapeOf(Part::Head, {.longHair = true}).vertices.size(),
              sample::humanoid::ShapeOf(Part::Head).vertices.size());
}

} // namespace
