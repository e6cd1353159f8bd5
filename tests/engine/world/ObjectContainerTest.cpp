#include "engine/world/objects/ObjectContainer.h"
#include "engine/core/ObjectFactory.h"
#include "engine/files/DataStoreDisk.h"
#include "engine/math/Intersect.h"
#include "engine/renderer/QuadTreePartition.h"
#include "engine/world/GridKey.h"
#include "engine/world/objects/EntityDescriptor.h"
#include "engine/world/objects/ObjectCell.h"
#include "engine/world/objects/ObjectManager.h"
#include "platform/os/Clock.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/engine/RunningEngine.h"

#include <gtest/gtest.h>

namespace {

constexpr float kCellSize = 100.0f;
const CSkAABB kWorld{{0, -1000, 0}, {400, 1000, 400}};

/// A store of world objects, kept open for reading and writing.
class ObjectStore {
public:
    ObjectStore() { EXPECT_TRUE(m_store->Create(m_folder.Path("objects.wdb"))); }

    CSkDataStore_Disk& Store() const { return *m_store; }

    void AddCell(int x, int z, std::initializer_list<CSkGUID> ids)
    {
        auto cell = SkNew<CSkWorld_ObjectCell>();
        cell->SetKey(SkGrid_MakeKey(x, z));
        cell->SetBox({{x * kCellSize, -1000, z * kCellSize}, {(x + 1) * kCellSize, 1000, (z + 1) * kCellSize}});
        for (const CSkGUID& id : ids)
            cell->AddDescriptor(id);
        Put(CSkWorld_ObjectContainer::kCellTable, BytesOf(cell->GetKey()), *cell);
    }

    /// A descriptor of that model, at the point.
    SkRef<CSkWorld_EntityDescriptor> AddObject(std::string_view model, const CSkVector3& at, float radius = 5.0f)
    {
        auto descriptor = SkNew<CSkWorld_EntityDescriptor>();
        descriptor->SetGUID(CSkGUID());
        descriptor->SetResourceName(model);
        descriptor->SetPlacement({1, 1, 1}, {}, at);
        descriptor->SetLocalBounds({{}, radius});
        Put(CSkWorld_ObjectContainer::kObjectTable, descriptor->GetGUID().GetBytes(), *descriptor);
        return descriptor;
    }

    void PutRaw(std::string_view table, ByteView key, ByteView bytes)
    {
        CSkMemoryStream stream(bytes);
        const int keyLength = static_cast<int>(key.size());
        EXPECT_TRUE(m_store->Store(m_store->CreateTable(table, keyLength), key, stream));
    }

    void Put(std::string_view table, ByteView key, const ISkObject& object)
    {
        CSkMemoryStream stream;
        EXPECT_TRUE(object.SerializeTo(stream));
        PutRaw(table, key, stream.View());
    }

private:
    TempFolder m_folder;
    SkRef<CSkDataStore_Disk> m_store = SkNew<CSkDataStore_Disk>();
};

SkRef<CSkWorld_ObjectContainer> ContainerOver(ObjectStore& store)
{
    CSkObjectFactory::GetInstance().RegisterLinkedModules();
    auto container = SkNew<CSkWorld_ObjectContainer>(kWorld, kCellSize);
    container->AttachDataStore(store.Store());
    return container;
}

std::vector<CSkGUID> Collect(CSkWorld_ObjectContainer& container)
{
    std::vector<CSkGUID> ids;
    for (CSkGUID id = container.NextGUID(); !id.IsNull(); id = container.NextGUID())
        ids.push_back(id);
    return ids;
}

TEST(ObjectContainer, HandsOutEachObjectOfTheCellsOnce)
{
    ObjectStore store;
    const auto tree = store.AddObject("tree.ros", {50, 0, 50});
    const auto rock = store.AddObject("rock.ros", {150, 0, 50});
    store.AddCell(0, 0, {tree->GetGUID()});
    store.AddCell(1, 0, {tree->GetGUID(), rock->GetGUID()});
    const auto container = ContainerOver(store);

    container->BeginEnumeration({{10, 0, 10}, {190, 1, 90}});
    EXPECT_EQ(container->GetEnumeratedCellCount(), 2u);
    container->ProcessCellQueue();
    EXPECT_EQ(container->GetQueuedCellCount(), 0u);
    EXPECT_EQ(Collect(*container), (std::vector{tree->GetGUID(), rock->GetGUID()}));
    EXPECT_TRUE(container->NextGUID().IsNull());

    bool pending = true;
    const auto* read = SkCast<CSkWorld_EntityDescriptor>(container->GetDescriptor(rock->GetGUID(), pending));
    ASSERT_TRUE(read);
    EXPECT_FALSE(pending);
    EXPECT_EQ(read->GetResourceName(), "rock.ros");
    EXPECT_EQ(container->GetDescriptor(rock->GetGUID(), pending), read) << "cached";
}

TEST(ObjectContainer, MakesUpCellsAndMarksObjectsThatTheStoreLacksOrCannotRead)
{
    ObjectStore store;
    const CSkGUID damaged;
    store.PutRaw(CSkWorld_ObjectContainer::kObjectTable, damaged.GetBytes(), std::vector<std::uint8_t>(40, 0x33));
    store.PutRaw(CSkWorld_ObjectContainer::kCellTable, BytesOf(SkGrid_MakeKey(2, 2)), std::vector<std::uint8_t>(8, 1));
    const auto container = ContainerOver(store);

    const LogCapture log;
    CSkWorld_ObjectCell* cell = container->GetCell(SkGrid_MakeKey(3, 1));
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->IsEmptyCell());
    EXPECT_EQ(cell->GetBox(), (CSkAABB{{300, -1000, 100}, {400, 1000, 200}}));
    EXPECT_EQ(container->GetCell(SkGrid_MakeKey(3, 1)), cell);
    ASSERT_TRUE(container->GetCell(SkGrid_MakeKey(2, 2)));
    EXPECT_TRUE(container->GetCell(SkGrid_MakeKey(2, 2))->IsEmptyCell());
    EXPECT_TRUE(log.Contains("Object cell 2, 2 is damaged"));

    bool pending = true;
    EXPECT_FALSE(container->GetDescriptor(CSkGUID(), pending));
    EXPECT_FALSE(pending);
    EXPECT_FALSE(container->GetDescriptor(damaged, pending));
    EXPECT_FALSE(pending);
    EXPECT_TRUE(log.Contains("is damaged"));
    const std::size_t lines = log.Lines().size();
    EXPECT_FALSE(container->GetDescriptor(damaged, pending));
    EXPECT_EQ(log.Lines().size(), lines) << "a damaged record is read once and then known to be missing";
}

TEST(ObjectContainer, HidesObjectsOfInactiveWorldEvents)
{
    ObjectStore store;
    const auto container = ContainerOver(store);
    const auto objectOf = [](const char* event) {
        auto descriptor = SkNew<CSkWorld_EntityDescriptor>();
        descriptor->SetProperty(CSkWorld_EntityDescriptor::kSpecialEvent, SkPropertyValue(event));
        return descriptor;
    };
    const auto b = objectOf("b");
    const auto c = objectOf("C");
    const auto plain = SkNew<CSkWorld_EntityDescriptor>();
    const CSkGUID bId, cId, plainId;

    EXPECT_EQ(container->FilterBySpecialEvent(c.Get(), cId), c.Get()) << "no event is active";
    container->SetWorldEventSet("A;B");
    EXPECT_EQ(container->FilterBySpecialEvent(b.Get(), bId), b.Get());
    EXPECT_EQ(container->FilterBySpecialEvent(plain.Get(), plainId), plain.Get());
    EXPECT_FALSE(container->FilterBySpecialEvent(c.Get(), cId));
    EXPECT_FALSE(container->FilterBySpecialEvent(nullptr, cId)) << "it stays refused";
    container->SetWorldEventSet(";;C;");
    EXPECT_EQ(container->FilterBySpecialEvent(c.Get(), cId), c.Get());
    EXPECT_FALSE(container->FilterBySpecialEvent(b.Get(), bId)) << "separators give no empty name";
    container->SetWorldEventSet("");
    EXPECT_EQ(container->FilterBySpecialEvent(b.Get(), bId), b.Get());
}

/// Models that the resource manager can load.
class PlacedObjects : public testing::Test {
protected:
    PlacedObjects()
    {
        for (const std::string_view name :
             {std::string_view("tree.ros"), std::string_view("rock.ros"), CSkWorld_ObjectContainer::kMissingModel}) {
            auto model = SkNew<CSkEntity>();
            model->SetObjectName(name);
            model->SetLocalBounds({{}, 1});
            engine.AddObject(name, *model);
        }
    }

    RunningEngine engine;
    ObjectStore store;
};

TEST_F(PlacedObjects, PlacesTheModelsWhereTheDescriptorsSay)
{
    auto tree = store.AddObject("tree.ros", {50, 3, 60});
    tree->SetPlacement({2, 4, 1}, CSkQuaternion::FromAngleAxis({0, 1, 0}, 1.0f), {50, 3, 60});
    tree->SetProperty(CSkWorld_EntityDescriptor::kAlwaysVisible, SkPropertyValue(std::int32_t{1}));
    store.Put(CSkWorld_ObjectContainer::kObjectTable, tree->GetGUID().GetBytes(), *tree);
    const auto lost = store.AddObject("nowhere.ros", {20, 0, 20});
    const auto container = ContainerOver(store);

    bool pending = true;
    CSkEntity* entity = container->InstantiateObject(tree->GetGUID(), pending);
    ASSERT_TRUE(entity);
    EXPECT_STREQ(entity->GetObjectName(), "tree.ros");
    EXPECT_FLOAT_EQ(entity->GetScale(SkSpace::Local), 4.0f);
    EXPECT_EQ(entity->GetTranslation(SkSpace::Local), CSkVector3(50, 3, 60));
    EXPECT_EQ(entity->FindProperty<std::int32_t>(CSkWorld_ObjectContainer::kVisibilityProperty), 0);
    EXPECT_EQ(container->InstantiateObject(tree->GetGUID(), pending), entity);

    CSkEntity* missing = container->InstantiateObject(lost->GetGUID(), pending);
    ASSERT_TRUE(missing);
    EXPECT_EQ(std::string_view(missing->GetObjectName()), CSkWorld_ObjectContainer::kMissingModel);
    EXPECT_EQ(missing->GetTranslation(SkSpace::Local), CSkVector3(20, 0, 20));
    EXPECT_EQ(missing->FindProperty<std::int32_t>(CSkWorld_ObjectContainer::kVisibilityProperty), 1);
}

TEST_F(PlacedObjects, LoadsWithoutWaitingWhenAsked)
{
    const auto rock = store.AddObject("rock.ros", {50, 0, 50});
    const auto lost = store.AddObject("nowhere.ros", {60, 0, 50});
    const CSkGUID damaged;
    store.PutRaw(CSkWorld_ObjectContainer::kObjectTable, damaged.GetBytes(), std::vector<std::uint8_t>(40, 0x33));
    store.AddCell(0, 0, {rock->GetGUID(), lost->GetGUID(), damaged});
    const auto container = ContainerOver(store);
    container->SetAsyncLoading(true);

    container->BeginEnumeration({{10, 0, 10}, {190, 1, 90}});
    container->ProcessCellQueue();
    EXPECT_EQ(container->GetQueuedCellCount(), 2u) << "the cells are loading";
    ASSERT_TRUE(engine.PumpUntil([&] {
        container->ProcessCellQueue();
        return container->GetQueuedCellCount() == 0;
    })) << "a cell that the store lacks is not waited for";
    EXPECT_EQ(Collect(*container).size(), 3u);
    ASSERT_TRUE(container->GetCell(SkGrid_MakeKey(1, 0)));
    EXPECT_TRUE(container->GetCell(SkGrid_MakeKey(1, 0))->IsEmptyCell());

    bool pending = false;
    EXPECT_FALSE(container->GetDescriptor(rock->GetGUID(), pending));
    EXPECT_TRUE(pending);
    engine.Pump();
    EXPECT_FALSE(container->GetDescriptor(rock->GetGUID(), pending)) << "collected into the cache, not answered";
    EXPECT_TRUE(pending);
    EXPECT_TRUE(container->GetDescriptor(rock->GetGUID(), pending));
    EXPECT_FALSE(pending);

    {
        const LogCapture log;
        ASSERT_TRUE(engine.PumpUntil([&] { return !container->GetDescriptor(damaged, pending) && !pending; }))
            << "an unreadable record is not waited for";
    }

    CSkEntity* entity = nullptr;
    ASSERT_TRUE(engine.PumpUntil([&] { return (entity = container->InstantiateObject(rock->GetGUID(), pending)); }));
    EXPECT_STREQ(entity->GetObjectName(), "rock.ros");

    CSkEntity* missing = nullptr;
    ASSERT_TRUE(engine.PumpUntil(
        [&] { return (missing = container->InstantiateObject(lost->GetGUID(), pending)) || !pending; }));
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->FindProperty<std::int32_t>(CSkWorld_ObjectContainer::kVisibilityProperty))
        << "a missing box that stands in without waiting is not marked";
}

TEST_F(PlacedObjects, ReleasesModelsThatOnlyTheCacheHolds)
{
    const auto tree = store.AddObject("tree.ros", {50, 0, 50});
    const auto rock = store.AddObject("rock.ros", {60, 0, 50});
    platform::ManualClock clock;
    const auto container = ContainerOver(store);
    bool pending = false;
    SkRef<CSkEntity> placed = container->InstantiateObject(tree->GetGUID(), pending);
    CSkEntity* idle = container->InstantiateObject(rock->GetGUID(), pending);
    ASSERT_TRUE(placed && idle);
    const std::int64_t live = ISkReferenceCounted::GetLiveObjectCount();

    clock.AdvanceMs(15000);
    container->ProcessCellQueue();
    EXPECT_EQ(ISkReferenceCounted::GetLiveObjectCount(), live) << "not checked before 15 seconds have passed";
    clock.AdvanceMs(1);
    container->ProcessCellQueue();
    EXPECT_LT(ISkReferenceCounted::GetLiveObjectCount(), live);
    EXPECT_EQ(container->InstantiateObject(tree->GetGUID(), pending), placed.Get()) << "the placed one stays";
}

TEST_F(PlacedObjects, TheManagerPlacesTheObjectsAroundTheCamera)
{
    const auto near = store.AddObject("tree.ros", {50, 0, 50});
    const auto detailed = store.AddObject("rock.ros", {60, 0, 40});
    detailed->SetDetailClass(4);
    store.Put(CSkWorld_ObjectContainer::kObjectTable, detailed->GetGUID().GetBytes(), *detailed);
    const auto far = store.AddObject("rock.ros", {350, 0, 350});
    store.AddCell(0, 0, {near->GetGUID(), detailed->GetGUID(), CSkGUID()});
    store.AddCell(3, 3, {far->GetGUID()});
    const auto container = ContainerOver(store);
    const auto manager = SkNew<CSkWorld_ObjectManager>();
    manager->SetContainer(container.Get());

    EXPECT_FLOAT_EQ(manager->GetLoadingProgress(), 1.000015f) << "nothing enumerated, nothing to wait for";
    manager->UpdateEnumerationBox({{40, 0, 40}, {60, 10, 60}});
    EXPECT_EQ(manager->GetEnumerationBox(), (CSkAABB{{-80, -120, -80}, {180, 130, 180}}));
    manager->Update(0.1f);
    EXPECT_EQ(manager->GetObjectCount(), 3);
    EXPECT_EQ(manager->GetMissingCount(), 1);
    EXPECT_EQ(manager->GetPlacedCount(), 1u) << "the detailed one is above the limit";
    EXPECT_EQ(manager->GetNumEntities(), 1u);
    EXPECT_FLOAT_EQ(manager->GetLoadingProgress(), 1.000015f);
    CSkEntity* tree = manager->GetFirstChild();
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->GetOption(SkEntityOption::DistanceCulling), 1);
    EXPECT_FLOAT_EQ(tree->GetUpdateInterval(), CSkWorld_ObjectManager::kObjectUpdateInterval);

    // The detailed rock is not shown, but it is in the partition for collision queries.
    CSkPartition_QuadTree::Objects listed;
    manager->GetPartition()->QuerySphere({{60, 0, 40}, 1}, listed);
    const auto listedDetailed =
        std::ranges::find_if(listed, [&](ISkObject* object) { return object->GetGUID() == detailed->GetGUID(); });
    ASSERT_NE(listedDetailed, listed.end());
    EXPECT_EQ((*listedDetailed)->GetRefCount(), 2) << "the partition holds it, and not only the record cache";

    manager->UpdateEnumerationBox({{45, 0, 45}, {65, 10, 65}});
    EXPECT_EQ(manager->GetPlacedCount(), 1u) << "a box inside the area starts nothing new";
    manager->UpdateEnumerationBox({{300, 0, 300}, {320, 10, 320}});
    EXPECT_EQ(manager->GetPlacedCount(), 0u);
    EXPECT_EQ(manager->GetNumEntities(), 0u);
    manager->Update(0.1f);
    EXPECT_EQ(manager->GetObjectCount(), 1);
    EXPECT_EQ(manager->GetMissingCount(), 0);
    EXPECT_EQ(manager->GetPlacedCount(), 1u);
    manager->Reset();
}

TEST_F(PlacedObjects, TheManagerListsAnObjectOnceWhileItsModelLoads)
{
    const auto rock = store.AddObject("rock.ros", {50, 0, 50});
    store.AddCell(0, 0, {rock->GetGUID()});
    const auto container = ContainerOver(store);
    container->SetAsyncLoading(true);
    const auto manager = SkNew<CSkWorld_ObjectManager>();
    manager->SetContainer(container.Get());
    manager->UpdateEnumerationBox({{40, 0, 40}, {60, 10, 60}});
    int deferred = 0;
    ASSERT_TRUE(engine.PumpUntil([&] {
        manager->Update(0.1f);
        deferred += manager->GetDeferredCount();
        return manager->GetPlacedCount() == 1;
    }));
    EXPECT_GT(deferred, 1) << "the record and then the model kept it waiting";
    const CSkPartition_QuadTree::Node& root = *manager->GetPartition()->GetRoot();
    ASSERT_TRUE(root.GetChildren().empty()) << "the area is small enough for one leaf";
    EXPECT_EQ(root.GetObjects().size(), 1u);
    manager->Reset();
}

} // namespace
