#include "SceneTest.h"
#include "engine/core/HashMap.h"
#include "engine/core/WeakRef.h"
#include "engine/scene/CameraEntity.h"
#include "engine/scene/LightEntity.h"
#include "support/AllocationCount.h"

namespace {

using enum SkTransformMode;
using Option = SkEntityOption;
using testing::ElementsAre;
using testing::FloatEq;

using EntityTree = SceneTest;
using EntityUpdate = SceneTest;
using EntityTransform = SceneTest;
using EntityBounds = SceneTest;

TEST_F(EntityTree, OwnsChildrenNewestFirst)
{
    const auto root = SkNew<CSkEntity>();
    CSkEntity& c = AddTo(*root, "C");
    CSkEntity& b = AddTo(*root, "B");
    CSkEntity& a = AddTo(*root, "A");
    EXPECT_TRUE(root->AddChild(c));
    EXPECT_EQ(Outline(*root), "ABC");

    EXPECT_TRUE(c.AddChild(b));
    EXPECT_EQ(Outline(*root), "AC(B)");
    EXPECT_EQ(b.GetRefCount(), 1);
    EXPECT_FALSE(b.AddChild(b));
    EXPECT_FALSE(b.AddChild(*root));

    SkWeakRef<CSkEntity> watched;
    watched = &b;
    EXPECT_FALSE(a.RemoveChild(b));
    EXPECT_TRUE(root->RemoveChild(b));
    EXPECT_FALSE(watched);

    EXPECT_FALSE(root->DetachFromParent());
    EXPECT_TRUE(a.DetachFromParent());
    EXPECT_EQ(Outline(*root), "C");
    AddTo(*root, "D");
    root->RemoveAllChildren();
    EXPECT_EQ(Outline(*root), "");
}

TEST_F(EntityTree, AChildThatOutlivesItsParentStandsAlone)
{
    auto root = SkNew<CSkEntity>();
    root->SetTranslation({5, 0, 0});
    const SkRef<CSkEntity> child = &AddTo(*root);
    EXPECT_EQ(child->GetTranslation(SkSpace::World), CSkVector3(5, 0, 0));
    root.Reset();
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_EQ(child->GetTranslation(SkSpace::World), CSkVector3());
}

TEST_F(EntityTree, CloneReversesChildrenAndLeavesRunTimeStateBehind)
{
    const auto root = SkNew<CSkEntity>();
    AddTo<CSkEntity_Camera>(*root, "C");
    AddTo(*root, "x").SetOption(Option::NotCloned, true);
    AddTo(AddTo(*root, "B"), "D");
    AddTo<CSkEntity_Light>(*root, "A");
    root->SetLocalTransform(2, kQuarterTurn, {1, 2, 3});
    root->SetLocalBounds({{1, 0, 0}, 4});
    root->SetOption(Option::LitWithParent, true);
    root->SetUpdateInterval(1);
    root->GetParameterBlock().SetParameter(skPARAMTYPE_ALPHA, 0.5f);

    const auto clone = SkClone(*root);
    EXPECT_EQ(Outline(*clone), "CB(D)A");
    EXPECT_EQ(clone->GetFirstChild()->GetClassType(), CSkEntity_Camera::kType);
    EXPECT_EQ(clone->GetWorldTransformMatrix(), root->GetWorldTransformMatrix());
    EXPECT_EQ(clone->GetEntityBounds(), root->GetEntityBounds());
    EXPECT_TRUE(clone->HasOption(Option::LitWithParent));
    EXPECT_EQ(clone->GetUpdateInterval(), 0);
    EXPECT_EQ(clone->GetParameterBlock().GetCount(), 0u);
}

TEST_F(EntityTree, FootprintCoversAWideSubtreeOnce)
{
    constexpr int kChildren = 100'000;
    const auto root = SkNew<CSkEntity>();
    const std::int64_t single = root->GetMemoryFootprint();
    for (int i = 0; i < kChildren; ++i)
        root->AddChild(*SkNew<CSkEntity>());

    SkVisitedSet visited;
    EXPECT_EQ(root->GetMemoryFootprint(&visited), single * (kChildren + 1));
    EXPECT_EQ(root->GetMemoryFootprint(&visited), ISkObject::kAlreadyCounted);
}

TEST_F(EntityTree, OptionsReachTheSubtreeAndAnnounceThemselves)
{
    const auto root = SkNew<CSkEntity>();
    CSkEntity& child = AddTo(*root);
    std::vector<CSkEntity*> changed;
    for (CSkEntity* entity : {root.Get(), &child})
        entity->GetOptionChangedEvent().RegisterHandler({}, [&](auto& args) { changed.push_back(args.entity); });

    EXPECT_EQ(root->SetOption(Option{13}, 1, true), 0);
    EXPECT_EQ(root->SetOption(Option::Inheritance, 6, true), 6);
    EXPECT_EQ(child.GetOption(Option::Inheritance), 2);
    EXPECT_FALSE(child.HasOption(Option::BoundsFromParent));
    root->SetOption(Option::Hidden, true);
    EXPECT_FALSE(child.HasOption(Option::Hidden));
    EXPECT_THAT(changed, ElementsAre(root.Get(), &child, root.Get()));
}

TEST_F(EntityTree, TriggersClimbUntilAHandlerStopsThem)
{
    const auto root = SkNew<CSkEntity>();
    CSkEntity& middle = AddTo(*root);
    CSkEntity& leaf = AddTo(AddTo(middle));
    std::vector<int> heard;
    const auto atRoot = root->GetTriggerEvent().Subscribe([&](auto& args) { heard.push_back(args.eventId); });
    const auto filter = middle.GetTriggerEvent().Subscribe([](auto& args) { return args.eventId != 2; });

    for (const int id : {1, 2, 3})
        leaf.GetTriggerEvent().Trigger({{}, &leaf, nullptr, id});
    EXPECT_THAT(heard, ElementsAre(1, 3));
}

TEST_F(EntityUpdate, AnIntervalGathersTimeForTheChildren)
{
    const auto root = SkNew<CSkEntity>();
    std::vector<float> steps;
    const auto record = [&](SkEntityTimeEventArgs& args) { steps.push_back(args.seconds); };
    const auto onRoot = root->GetUpdateEvent().Subscribe(record);
    const auto onChild = AddTo(*root).GetUpdateEvent().Subscribe(record);
    root->SetUpdateInterval(0.1f);

    SkEntity_ResetUpdateCount();
    for (int i = 0; i < 5; ++i)
        root->Update(0.04f);
    EXPECT_THAT(steps, ElementsAre(FloatEq(0.04f), FloatEq(0.12f)));
    EXPECT_EQ(SkEntity_GetUpdateCount(), 6u);
    EXPECT_EQ(CountAllocations([&] { root->Update(0); }).value_or(0), 0u);
}

TEST_F(EntityUpdate, SurvivesChildrenThatRemoveThemselvesAndEachOther)
{
    const auto root = SkNew<CSkEntity>();
    std::string updated;
    for (const char* name : {"E", "D", "C", "B", "A"}) {
        AddTo(*root, name).GetUpdateEvent().RegisterHandler({}, [&](SkEntityTimeEventArgs& args) {
            updated += args.entity->GetObjectName();
            if (updated == "A")
                args.entity->DetachFromParent();
            if (updated == "AB")
                args.entity->GetNextSibling()->DetachFromParent();
        });
    }
    root->Update(1);
    EXPECT_EQ(updated, "ABDE");
    EXPECT_EQ(Outline(*root), "BDE");
}

// A tree this large has the order of its last update kept, and asks for the entities further on ahead of time: the
// entities of that order may have gone or moved since, and nested updates from other roots share the walk.
TEST_F(EntityUpdate, ALargeTreeThatChangesBetweenAndDuringUpdatesIsUpdatedOnceAnEntity)
{
    constexpr int kBranches = 100;
    constexpr int kLeaves = 200;
    const auto root = SkNew<CSkEntity>();
    const auto other = SkNew<CSkEntity>();
    AddTo(*other);
    std::vector<CSkEntity*> branches;
    for (int branch = 0; branch < kBranches; ++branch) {
        branches.push_back(&AddTo(*root));
        for (int leaf = 0; leaf < kLeaves; ++leaf)
            AddTo(*branches.back());
    }
    const auto onRoot = root->GetUpdateEvent().Subscribe([&] { other->Update(1); });
    // Takes the next branch of the walk away, which frees it, each time.
    branches[10]->GetUpdateEvent().RegisterHandler(
        {}, [](SkEntityTimeEventArgs& args) { args.entity->GetNextSibling()->DetachFromParent(); });

    const auto updateCount = [&] {
        SkEntity_ResetUpdateCount();
        root->Update(1);
        return SkEntity_GetUpdateCount();
    };
    constexpr std::uint32_t kWhole = 1 + kBranches * (1 + kLeaves) + 2;
    EXPECT_EQ(updateCount(), kWhole - (1 + kLeaves));
    EXPECT_EQ(updateCount(), kWhole - 2 * (1 + kLeaves));

    for (int branch = 20; branch < 60; ++branch)
        branches[branch]->DetachFromParent();
    for (int leaf = 0; leaf < kLeaves; ++leaf)
        AddTo(*branches[90]);
    EXPECT_EQ(updateCount(), kWhole - 43 * (1 + kLeaves) + kLeaves);
    EXPECT_EQ(updateCount(), kWhole - 44 * (1 + kLeaves) + kLeaves);
}

// A tree that the cache keeps is only counted: not even its first update allocates.
TEST_F(EntityUpdate, ASmallTreeIsUpdatedWithoutAllocatingFromItsFirstUpdate)
{
    const auto root = SkNew<CSkEntity>();
    for (int child = 0; child < 100; ++child)
        AddTo(AddTo(*root));
    EXPECT_EQ(CountAllocations([&] { root->Update(1); }).value_or(0), 0u);
    EXPECT_EQ(CountAllocations([&] { root->Update(1); }).value_or(0), 0u);
}

TEST_F(EntityTransform, MatricesCombineAsTheirModeSays)
{
    const auto tilt = CSkQuaternion::FromAngleAxis(CSkVector3(1, 2, 3).Normalized(), 0.7f);
    const auto first = SkMath_ComposeMatrixUniform(2, tilt, {1, 2, 3});
    const auto second = SkMath_ComposeMatrixUniform(3, tilt * tilt * kQuarterTurn, {-4, 0, 5});
    const auto entity = SkNew<CSkEntity>();
    for (const auto& [mode, expected] :
         {std::pair(Replace, second), {OwnAxes, second * first}, {ParentSpace, first * second}}) {
        entity->SetTransformFromMatrix(first);
        entity->Transform(second, mode);
        EXPECT_THAT(entity->GetLocalTransformMatrix(), IsNear(expected));
    }

    entity->SetTransformFromMatrix(SkMath_ComposeMatrixUniform(0, tilt, {7, 8, 9}));
    EXPECT_EQ(entity->GetScale(SkSpace::Local), 0);
    EXPECT_EQ(entity->GetTranslation(SkSpace::Local), CSkVector3(7, 8, 9));
}

TEST_F(EntityTransform, SingleStepsUseOwnAxesOrTheParents)
{
    const auto entity = SkNew<CSkEntity>();
    entity->SetLocalTransform(1, kQuarterTurn, {});
    entity->ScaleUniformByMax({0.5f, 2, 1});
    entity->Translate({1, 0, 0}, OwnAxes);
    entity->Translate({1, 0, 0}, ParentSpace);
    EXPECT_THAT(entity->GetTranslation(SkSpace::Local), IsNear(CSkVector3(1, 0, 2)));

    const auto roll = CSkQuaternion::FromAngleAxis(CSkVector3::UnitZ(), kHalfPi);
    entity->Rotate(roll, ParentSpace);
    EXPECT_THAT(entity->GetTranslation(SkSpace::Local), IsNear(CSkVector3(1, 0, 2)));
    entity->Rotate(roll, OwnAxes);
    EXPECT_THAT(entity->GetTranslation(SkSpace::Local), IsNear(CSkVector3(0, -1, 2)));
    EXPECT_THAT(entity->GetRotation(SkSpace::Local), IsNear(roll * kQuarterTurn * roll));
}

TEST_F(EntityTransform, FollowsAncestorsAsTheInheritanceSays)
{
    const auto root = SkNew<CSkEntity>();
    CSkEntity& child = AddTo(AddTo(*root));
    child.SetLocalTransform(3, {}, {1, 0, 0});
    child.GetInverseWorldTransform();
    root->SetLocalTransform(2, kQuarterTurn, {0, 10, 0});

    const auto full = SkMath_ComposeMatrixUniform(6, kQuarterTurn, {0, 10, 2});
    const std::pair<int, CSkMatrix4x4> cases[] = {
        {skINHERIT_FULL, full},
        {skINHERIT_NONE, SkMath_ComposeMatrixUniform(3, {}, {1, 0, 0})},
        {skINHERIT_NO_ROTATION, SkMath_ComposeMatrixUniform(6, {}, {6, 10, 0})},
        {3, full},
    };
    for (const auto& [inheritance, world] : cases) {
        child.SetOption(Option::Inheritance, inheritance);
        EXPECT_THAT(child.GetInverseWorldTransform(), IsNear(world.GetInverse())) << inheritance;
        EXPECT_THAT(child.GetWorldTransformMatrix(), IsNear(world)) << inheritance;
    }
}

TEST_F(EntityTransform, ACameraEntityTellsWhereItLooksAndUpdatesNothingElse)
{
    const auto camera = SkNew<CSkEntity_Camera>();
    camera->SetLocalTransform(2, kQuarterTurn, {1, 2, 3});
    const auto onUpdate = AddTo(*camera).GetUpdateEvent().Subscribe([] { ADD_FAILURE(); });
    camera->Update(1);
    EXPECT_THAT(camera->GetViewFrame(), IsNear(CSkEntity_Camera::ViewFrame{{-2, 0, 0}, {1, 2, 3}, {1, 0, 3}}));
}

TEST_F(EntityBounds, AreGatheredFourTimesASecondButFollowTheirOwnerAtOnce)
{
    const auto root = SkNew<CSkEntity>();
    root->SetOption(Option::BoundsFromChildren, true);
    CSkEntity& child = AddTo(*root);
    child.SetLocalBounds({{1, 0, 0}, 1});
    child.SetLocalTransform(2, {}, {10, 0, 0});
    EXPECT_EQ(root->GetLocalBounds(), CSkSphere({12, 0, 0}, 2));

    child.SetTranslation({20, 0, 0});
    root->SetLocalTransform(3, {}, {0, 1, 0});
    root->Update(0.2f);
    EXPECT_EQ(root->GetWorldBounds(), CSkSphere({36, 1, 0}, 6));
    root->Update(0.05f);
    EXPECT_EQ(root->GetWorldBounds(), CSkSphere({66, 1, 0}, 6));

    CSkEntity& second = AddTo(*root);
    EXPECT_EQ(root->GetLocalBounds(), CSkSphere({11, 0, 0}, 13));
    second.DetachFromParent();
    EXPECT_EQ(root->GetLocalBounds(), CSkSphere({22, 0, 0}, 2));
}

// Moves and bounds in a tree large enough for its update order to be kept take the same results once the tree has
// changed since that order, and once its root has gone with the order.
TEST_F(EntityBounds, OfALargeTreeFollowMovesAfterItChangedAndAfterItsRootWent)
{
    constexpr int kCharacters = 600;
    auto root = SkNew<CSkEntity>();
    std::vector<CSkEntity*> characters;
    for (int character = 0; character < kCharacters; ++character) {
        characters.push_back(&AddTo(*root));
        for (int limb = 0; limb < 3; ++limb) {
            CSkEntity* end = &AddTo(AddTo(*characters.back()));
            end->SetTranslation({1, 0, 0});
            end->SetLocalBounds({{}, 1});
        }
    }
    root->Update(1);
    root->Update(1);

    // The first half goes, and new entities stand where the order has the old ones.
    SkRef<CSkEntity> kept = characters.back();
    for (int character = 0; character < kCharacters / 2; ++character)
        characters[static_cast<std::size_t>(character)]->DetachFromParent();
    for (int character = 0; character < kCharacters / 2; ++character)
        AddTo(AddTo(*root)).SetLocalBounds({{}, 2});
    for (CSkEntity& child : root->Children())
        child.Translate({0, 0, 5}, SkTransformMode::ParentSpace);
    EXPECT_EQ(kept->GetWorldBounds(), CSkSphere({1, 0, 5}, 1));
    EXPECT_EQ(root->GetFirstChild()->GetFirstChild()->GetWorldBounds(), CSkSphere({0, 0, 5}, 2));

    root = nullptr;
    EXPECT_EQ(kept->GetParent(), nullptr);
    kept->Translate({0, 3, 0}, SkTransformMode::ParentSpace);
    EXPECT_EQ(kept->GetWorldBounds(), CSkSphere({1, 3, 5}, 1));
    EXPECT_EQ(kept->GetFirstChild()->GetFirstChild()->GetWorldBounds(), CSkSphere({1, 3, 5}, 1));
}

TEST_F(EntityBounds, CanBeDelegatedOrIndependent)
{
    const auto root = SkNew<CSkEntity>();
    root->SetLocalTransform(2, {}, {10, 0, 0});
    CSkEntity& independent = AddTo(*root);
    independent.SetOption(Option::Inheritance, skINHERIT_NONE);
    independent.SetLocalBounds({{12, 0, 0}, 8});
    CSkEntity& delegate = AddTo(*root);
    delegate.SetOption(Option::BoundsFromParent, true);
    delegate.SetLocalBounds({{}, 1000});

    EXPECT_THAT(root->GetLocalBounds(), IsNear(CSkSphere{{1, 0, 0}, 4}));
    EXPECT_THAT(delegate.GetWorldBounds(), IsNear(CSkSphere{{12, 0, 0}, 8}));
    EXPECT_EQ(delegate.GetEntityBounds(), CSkSphere());

    root->Scale(0, Replace);
    root->InvalidateBounds();
    EXPECT_EQ(root->GetWorldBounds(), CSkSphere({10, 0, 0}, 0));
}

TEST_F(EntityBounds, OfALightAreItsRangeUnlessItIsGlobal)
{
    const auto entity = SkNew<CSkEntity_Light>();
    entity->GetLight().position = {1, 2, 3};
    entity->GetLight().range = 7;
    entity->RefreshBounds();
    EXPECT_EQ(entity->GetEntityBounds(), CSkSphere({1, 2, 3}, 7));
    entity->GetLight().type = SkLightType::Ambient;
    entity->RefreshBounds();
    EXPECT_EQ(entity->GetEntityBounds(), CSkSphere({}, 100000));
}

} // namespace
