#include "TestObjects.h"

#include "engine/core/FileStream.h"
#include "engine/core/MemoryStream.h"

#include "support/Hex.h"
#include "support/Mutation.h"

namespace {

const std::string kObjectGuid = "B3825990 8A49 48FF 0A4D3393394AB23C";
const std::string kDoorGuid = "01000000 0200 0300 0405060708090A0B";
const std::string kUnknownGuid = "FFEEDDCC BBAA 9988 7766554433221100";
const std::string kEmptyObject = kObjectGuid + "02000000 01000000 00 00000000";

/// One property of each kind, in descending order of their signed names.
const std::string kEveryKind = kObjectGuid + "02000000 04000000 'all' 00 0E000000" +
                               "02000000 'm' 00 00000000 FE"
                               "02000000 'l' 00 01000000 FDFF"
                               "02000000 'k' 00 02000000 FCFFFFFF"
                               "02000000 'j' 00 03000000 FBFFFFFFFFFFFFFF"
                               "02000000 'i' 00 04000000 06"
                               "02000000 'h' 00 05000000 0700"
                               "02000000 'g' 00 06000000 08000000"
                               "02000000 'f' 00 07000000 0900000000000000"
                               "02000000 'e' 00 08000000 0000C03F"
                               "02000000 'd' 00 09000000"
                               "03000000 'cc' 00 0A000000 0000803F 0000803E 0000003F 0000403F"
                               "02000000 'c' 00 0B000000" +
                               kEmptyObject +
                               "01000000 00 0C000000 03000000 'hi' 00"
                               "02000000 E9 00 0C000000 01000000 00";

const std::string kTwoDoors = kDoorGuid + "FFFFFFFF 02000000" + kEmptyObject + "02000000 0500 0600 01000000" +
                              kDoorGuid + kEmptyObject + "01000000 0700";

class PlainObjectModule : public SkObjectModuleOf<ISkObject> {};

ByteBuffer Saved(const ISkObject& object)
{
    CSkMemoryStream stream;
    EXPECT_TRUE(object.SerializeTo(stream));
    return {stream.View().begin(), stream.View().end()};
}

class ObjectStream : public LeakCheckedTest {
protected:
    ObjectStream() { m_factory.RegisterModule(std::make_unique<PlainObjectModule>()); }

    ~ObjectStream() override
    {
        m_factory.UnregisterAllModules();
        m_factory.RegisterLinkedModules();
    }

    SkRef<ISkObject> Load(ByteView bytes)
    {
        CSkMemoryStream stream(bytes);
        return m_factory.CreateObjectFromStream(stream);
    }

    CSkObjectFactory& m_factory = CSkObjectFactory::GetInstance();
};

} // namespace

TEST_F(ObjectStream, WritesAndReadsEveryKindOfProperty)
{
    const auto object = SkNew<ISkObject>();
    EXPECT_EQ(Saved(*object), Hex(kEmptyObject));

    object->SetObjectName("all");
    object->SetResourceName("not streamed");
    const auto child = SkNew<ISkObject>();
    const std::pair<const char*, SkPropertyValue> properties[] = {{"g", std::uint32_t{8}},
                                                                  {"m", std::int8_t{-2}},
                                                                  {"", "hi"},
                                                                  {"l", std::int16_t{-3}},
                                                                  {"c", child.Get()},
                                                                  {"k", -4},
                                                                  {"\xE9", ""},
                                                                  {"j", std::int64_t{-5}},
                                                                  {"i", std::uint8_t{6}},
                                                                  {"h", std::uint16_t{7}},
                                                                  {"f", std::uint64_t{9}},
                                                                  {"e", 1.5f},
                                                                  {"d", static_cast<void*>(this)},
                                                                  {"cc", CSkColor4(0.25f, 0.5f, 0.75f, 1.0f)}};
    for (const auto& [name, value] : properties)
        object->SetProperty(name, value);
    EXPECT_EQ(Saved(*object), Hex(kEveryKind));

    const auto loaded = Load(Hex(kEveryKind));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(Saved(*loaded), Hex(kEveryKind));
    EXPECT_EQ(*loaded->FindProperty<void*>("d"), nullptr);
    EXPECT_EQ((*loaded->FindProperty<ISkObject*>("c"))->GetRefCount(), 1);
}

TEST_F(ObjectStream, ANullObjectPropertyKeepsTheStreamInStep)
{
    const auto object = SkNew<ISkObject>();
    object->SetProperty("b", static_cast<ISkObject*>(nullptr));
    object->SetProperty("a", 5);
    const auto loaded = Load(Saved(*object));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->FindProperty<std::int32_t>("a"), 5);
}

TEST_F(ObjectStream, AcceptsOldAndOddChunks)
{
    EXPECT_STREQ(Load(Hex(kObjectGuid + "01000000 04000000 'old' 00"))->GetObjectName(), "old");
    EXPECT_STREQ(Load(Hex(kObjectGuid + "01000000 03000000 'raw'"))->GetObjectName(), "raw");
    EXPECT_EQ(Load(Hex(kObjectGuid + "07000000"))->GetObjectName(), nullptr);
    EXPECT_TRUE(Load(Hex(kDoorGuid + "FFFFFFFF 01000000" + kDoorGuid + "01000000 00000000 00000000")));

    const auto odd = Load(Hex(kObjectGuid + "02000000 00000000 02000000" +
                              "02000000 'b' 00 0D000000  02000000 'a' 00 0B000000" + kUnknownGuid));
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->FindProperty<std::int32_t>("b"), 0);
    EXPECT_EQ(odd->FindProperty<ISkObject*>("a"), std::optional<ISkObject*>(nullptr));
}

TEST_F(ObjectStream, ReadsMarkedAndUnmarkedChunksOfADerivedClass)
{
    const auto door = SkCast<TestDoor>(Load(Hex(kTwoDoors)));
    ASSERT_TRUE(door && door->next);
    EXPECT_EQ(door->keys, (std::vector<std::int16_t>{5, 6}));
    EXPECT_EQ(door->next->keys, std::vector<std::int16_t>{7});
    EXPECT_EQ(Saved(*door->next), Hex(kDoorGuid + "FFFFFFFF 02000000" + kEmptyObject + "01000000 0700 00000000"));

    EXPECT_FALSE(Load(Hex(kDoorGuid + "FFFFFFFF 02000000" + kEmptyObject + "00000000 01000000" + kEmptyObject)));
}

TEST_F(ObjectStream, AnotherClassLeavesTheStreamInPlace)
{
    CSkMemoryStream stream(Hex("00" + kUnknownGuid + "02000000"));
    stream.Seek(1, SkSeekOrigin::Begin);
    EXPECT_FALSE(m_factory.CreateObjectFromStream(stream));
    EXPECT_FALSE(SkNew<ISkObject>()->SerializeFrom(stream));
    EXPECT_FALSE(SkNew<TestDoor>()->SerializeFrom(stream));
    EXPECT_EQ(stream.GetPosition(), 1u);
}

TEST_F(ObjectStream, ACutChunkFailsAndChangesNothing)
{
    const ByteBuffer valid = Hex(kEveryKind);
    const auto object = SkNew<ISkObject>();
    for (std::size_t size = 0; size < valid.size(); ++size) {
        CSkMemoryStream stream(ByteView(valid).first(size));
        EXPECT_FALSE(object->SerializeFrom(stream)) << size;
    }
    EXPECT_EQ(Saved(*object), Hex(kEmptyObject));
}

TEST_F(ObjectStream, SurvivesDamage)
{
    for (const std::string& fixture : {kEveryKind, kTwoDoors}) {
        ForEachDamagedCopy(Hex(fixture), [&](ByteView bytes) {
            if (const auto object = Load(bytes)) {
                EXPECT_TRUE(Load(Saved(*object)));
            }
        });
    }
}

TEST_F(ObjectStream, BoundsNesting)
{
    const auto nested = [](int depth) {
        std::string chunks;
        for (int level = 1; level < depth; ++level)
            chunks += kObjectGuid + "02000000 00000000 01000000 00000000 0B000000";
        return Hex(chunks + kEmptyObject);
    };
    EXPECT_FALSE(Load(nested(SkNestingGuard::kMaxDepth + 1)));
    EXPECT_TRUE(Load(nested(SkNestingGuard::kMaxDepth)));
}

TEST_F(ObjectStream, ReaderFailureIsSticky)
{
    for (const char* count : {"03000000", "FFFFFFFF", "FFFFFF7F"}) {
        CSkMemoryStream stream(Hex(std::string(count) + "01000000 02000000"));
        SkChunkReader in(stream);
        EXPECT_TRUE(in.Array<std::int32_t>().empty());
        EXPECT_EQ(in.Read<std::int32_t>(), 0);
        EXPECT_FALSE(in.Ok());
        EXPECT_EQ(stream.GetPosition(), 4u);
    }
}

TEST_F(ObjectStream, TellsANullTextFromAnEmptyOne)
{
    CSkMemoryStream stream;
    EXPECT_TRUE(SkStream_WriteString(stream, nullptr) && SkStream_WriteString(stream, ""));
    stream.Seek(0, SkSeekOrigin::Begin);
    SkChunkReader in(stream);
    EXPECT_EQ(in.NullableString(), std::nullopt);
    EXPECT_EQ(in.NullableString(), "");
    EXPECT_TRUE(in.Ok());
    std::string untouched = "kept";
    EXPECT_FALSE(SkStream_ReadString(stream, untouched));
    EXPECT_EQ(untouched, "kept");
}

TEST_F(ObjectStream, ReportsARefusedWrite)
{
    CSkFileStream closed;
    EXPECT_FALSE(SkNew<TestDoor>()->SerializeTo(closed));
}

TEST_F(ObjectStream, FactoryKeepsTheFirstModuleAndCanStartAgain)
{
    struct Impostor : SkObjectModuleOf<TestDoor> {
        SkRef<ISkObject> CreateObject() const override { return SkNew<TestGate>(); }
    };
    EXPECT_FALSE(m_factory.RegisterModule(std::make_unique<Impostor>()));
    EXPECT_EQ(m_factory.CreateObject(TestDoor::kClassGuid)->GetClassType(), TestDoor::kType);

    m_factory.UnregisterAllModules();
    EXPECT_FALSE(m_factory.CreateObject(TestDoor::kClassGuid));
    m_factory.RegisterLinkedModules();
    EXPECT_EQ(m_factory.CreateObject(TestDoor::kClassGuid)->GetRefCount(), 1);
}
