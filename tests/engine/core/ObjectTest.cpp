#include "TestObjects.h"

#include "engine/core/HashMap.h"

#include <thread>

namespace {

struct Plain : ISkObject {
    SK_CLASS(Plain, ISkObject);
};

} // namespace

using Object = LeakCheckedTest;

TEST_F(Object, IsDisposedOnceEvenWhenAListenerHoldsItForAMoment)
{
    ISkObject* object = SkNew<ISkObject>().Detach();
    int disposals = 0;
    const auto subscription = object->GetDisposeEvent().Subscribe([&](SkObjectEventArgs& args) {
        const SkRef<ISkObject> passing = args.object;
        EXPECT_EQ(passing, object);
        ++disposals;
    });
    EXPECT_EQ(object->AddRef(), 2);
    EXPECT_EQ(object->Release(), 1);
    EXPECT_EQ(disposals, 0);
    EXPECT_EQ(object->Release(), 0);
    EXPECT_EQ(disposals, 1);
}

TEST_F(Object, CountsReferencesFromSeveralThreads)
{
    const auto object = SkNew<ISkObject>();
    const auto copyOften = [&] {
        for (int round = 0; round < 100000; ++round)
            const SkRef<ISkObject> copy = object;
    };
    std::thread other(copyOften);
    copyOften();
    other.join();
    EXPECT_EQ(object->GetRefCount(), 1);
    EXPECT_GT(SkNew<ISkObject>()->GetSerialNumber(), object->GetSerialNumber());
}

TEST_F(Object, ARefCanBeAssignedFromWhatItOwns)
{
    auto door = SkNew<TestDoor>();
    door->next = SkNew<TestGate>();
    door = door->next;
    EXPECT_EQ(door->GetClassType(), TestGate::kType);
    EXPECT_EQ(door->GetRefCount(), 1);
}

TEST_F(Object, CastsByKind)
{
    const SkRef<ISkObject> gate = SkNew<TestGate>();
    EXPECT_EQ(SkCast<TestDoor>(gate), gate);
    EXPECT_FALSE(SkCast<TestGate>(SkNew<TestDoor>()));
    EXPECT_FALSE(SkIsKindOf<ISkObject>(nullptr));
    EXPECT_STREQ(gate->GetClassType().name, "TestGate");
    EXPECT_EQ(gate->GetClassGUID(), CSkGUID(0x11, 0x22, 0x33, 0x44));
}

TEST_F(Object, PropertiesOwnTheirTextsAndObjects)
{
    const auto object = SkNew<ISkObject>();
    object->SetProperty("text", std::string("from a temporary buffer").c_str());
    object->SetProperty("child", SkNew<TestDoor>().Get());

    // The new value may be the very one that it replaces.
    for (const char* name : {"text", "child"}) {
        SkPropertyValue value;
        ASSERT_TRUE(object->GetProperty(name, value));
        object->SetProperty(name, value);
    }
    EXPECT_STREQ(*object->FindProperty<const char*>("text"), "from a temporary buffer");
    const SkRef<ISkObject> child = *object->FindProperty<ISkObject*>("child");
    EXPECT_EQ(child->GetRefCount(), 2);
    object->SetProperty("child", 1);
    EXPECT_EQ(child->GetRefCount(), 1);

    SkPropertyValue untouched = 2.5f;
    EXPECT_FALSE(object->GetProperty("Text", untouched));
    EXPECT_EQ(untouched.Get<float>(), 2.5f);
    EXPECT_THROW(untouched.Get<std::int32_t>(), std::bad_variant_access);
    EXPECT_FALSE(object->FindProperty<float>("child"));
}

TEST_F(Object, ClonesEveryLevelOfItsClass)
{
    const auto gate = SkNew<TestGate>();
    const auto child = SkNew<TestDoor>();
    gate->SetObjectName("north");
    gate->SetResourceName("gate.ros");
    gate->SetProperty("child", child.Get());
    gate->keys = {4};
    gate->bars = 7;
    std::vector<ISkObject*> announced;
    const auto subscription =
        gate->GetCloneEvent().Subscribe([&](SkObjectEventArgs& args) { announced.push_back(args.object); });

    const SkRef<TestGate> copy = SkClone(*gate);
    EXPECT_EQ(announced, std::vector<ISkObject*>{gate.Get()});
    EXPECT_EQ(copy->GetRefCount(), 1);
    EXPECT_NE(copy->GetGUID(), gate->GetGUID());
    EXPECT_STREQ(copy->GetObjectName(), "north");
    EXPECT_STREQ(copy->GetResourceName(), "gate.ros");
    EXPECT_EQ(copy->keys, gate->keys);
    EXPECT_EQ(copy->bars, 7);
    ISkObject* copiedChild = *copy->FindProperty<ISkObject*>("child");
    EXPECT_TRUE(SkIsKindOf<TestDoor>(copiedChild));
    EXPECT_NE(child, copiedChild);
    EXPECT_EQ(copiedChild->GetRefCount(), 1);

    // A target of a parent class takes what fits.
    const auto door = SkNew<TestDoor>();
    EXPECT_EQ(gate->Clone(door.Get()), door);
    EXPECT_EQ(door->keys, gate->keys);
}

TEST_F(Object, WithoutItsOwnCloneGivesAPlainObject)
{
    EXPECT_EQ(SkNew<Plain>()->Clone()->GetClassType(), ISkObject::kType);
}

TEST_F(Object, FootprintCountsNamesAndEachObjectOnce)
{
    const auto object = SkNew<ISkObject>();
    const std::int64_t bare = object->GetMemoryFootprint();
    object->SetObjectName("ab");
    object->SetResourceName("cde");
    SkVisitedSet visited;
    EXPECT_EQ(object->GetMemoryFootprint(&visited), bare + 3 + 4);
    EXPECT_EQ(object->GetMemoryFootprint(&visited), -1);
    EXPECT_EQ(SkFootprintOf(object.Get(), &visited), 0);
}
