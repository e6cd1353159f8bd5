#include "TestBytes.h"
#include "engine/core/ChunkReader.h"
#include "engine/core/ChunkWriter.h"
#include "engine/core/ObjectFactory.h"
#include "engine/files/DataStoreDisk.h"
#include "support/Hex.h"
#include "support/LogCapture.h"
#include "support/Mutation.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>

#include <csignal>
#include <map>
#include <random>
#include <thread>

#include <sys/resource.h>

using testing::ElementsAre;

namespace {

/// The header and the first directory.
constexpr std::size_t kEmptyStoreSize = 8732;
constexpr std::size_t kFirstTableFields = 28 + 256;

template <class Key = std::uint8_t>
bool Put(CSkDataStore_Base& store, int table, std::type_identity_t<Key> key, std::string_view text)
{
    CSkMemoryStream record(AsBytes(text));
    return store.Store(table, BytesOf(key), record);
}

template <class Key = std::uint8_t>
std::string Get(CSkDataStore_Base& store, int table, std::type_identity_t<Key> key)
{
    const auto record = store.Retrieve(table, BytesOf(key));
    return record ? Rest(*record) : "(none)";
}

std::vector<int> KeysByPosition(CSkDataStore_Base& store, int table)
{
    std::vector<int> keys;
    for (std::uint8_t key = 0; store.GetKeyByIndex(table, int(keys.size()), WritableBytesOf(key));)
        keys.push_back(key);
    return keys;
}

/// While one exists, no file can grow beyond a size.
class FullDisk {
public:
    explicit FullDisk(rlim_t size)
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        const rlimit limit{size, m_previous.rlim_max};
        std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDisk() { setrlimit(RLIMIT_FSIZE, &m_previous); }

private:
    rlimit m_previous{};
};

/// Holds nothing but its name and properties, among which may be further objects.
class TestNode : public ISkObject {
public:
    SK_CLASS(TestNode, ISkObject);
    SK_CLASS_GUID(1, 2, 3, 4);

    bool SerializeFrom(ISkStream& stream) override
    {
        SkChunkReader in(stream);
        in.Header(kClassGuid);
        in.BaseChunk(*this);
        return in.Ok();
    }

    bool SerializeTo(ISkStream& stream) const override
    {
        return SkChunkWriter(stream).Header(kClassGuid, 1).BaseChunk(*this).Ok();
    }
};

SK_OBJECT_MODULE(TestNodeModule, TestNode);

class DataStore : public testing::Test {
protected:
    SkRef<CSkDataStore_Disk> Create(std::string_view name)
    {
        auto created = SkNew<CSkDataStore_Disk>();
        EXPECT_TRUE(created->Create(folder.Path(name)));
        return created;
    }

    bool Reopen(bool readOnly = false)
    {
        store = SkNew<CSkDataStore_Disk>();
        return store->Open(folder.Path("world"), readOnly);
    }

    std::size_t FileSize() const { return folder.Read("world").size(); }

    TempFolder folder;
    SkRef<CSkDataStore_Disk> store = Create("world");
};

} // namespace

TEST_F(DataStore, WritesItsFormat)
{
    const ByteBuffer guid = Hex("b4 b9 9c 31 00 46 b9 4c 22 20 6d a3 1d df 59 d0");
    EXPECT_EQ(folder.Read("world"), guid + Hex("1C000000 00000000 20000000") + ByteBuffer(32 * 272));

    ASSERT_EQ(store->CreateTable("zones", 2), 0);
    ASSERT_TRUE(Put<std::uint16_t>(*store, 0, 0x0201, "abc"));
    ASSERT_TRUE(store->Flush());
    const ByteBuffer directory =
        Hex("'zones'") + ByteBuffer(251) + Hex("02000000 1C320000 01000000 40000000") + ByteBuffer(31 * 272);
    const ByteBuffer record = Hex("'abc'") + ByteBuffer(4093, 0xCD);
    const ByteBuffer index = Hex("0102 1C220000 03000000 00100000") + ByteBuffer(63 * 14);
    EXPECT_EQ(folder.Read("world"), guid + Hex("1C000000 01000000 20000000") + directory + record + index);
}

TEST_F(DataStore, AnObjectTreeComesBackEqual)
{
    const auto child = SkNew<TestNode>();
    child->SetObjectName("lantern");
    child->SetProperty("range", 7.5f);
    const auto root = SkNew<TestNode>();
    root->SetObjectName("gate");
    root->SetProperty("light", child.Get());
    CSkMemoryStream written;
    ASSERT_TRUE(root->SerializeTo(written));
    const SkGuidBytes key = root->GetGUID().GetBytes();
    ASSERT_TRUE(store->Store(store->CreateTable("objects", sizeof key), key, written));

    ASSERT_TRUE(Reopen(true));
    const auto record = store->Retrieve(store->FindTable("OBJECTS"), key);
    ASSERT_TRUE(record);
    const auto copy = CSkObjectFactory::GetInstance().CreateObjectFromStream(*record);
    ASSERT_TRUE(copy);
    EXPECT_STREQ(copy->GetObjectName(), "gate");
    const ISkObject* light = copy->FindProperty<ISkObject*>("light").value();
    EXPECT_STREQ(light->GetObjectName(), "lantern");
    EXPECT_EQ(light->FindProperty<float>("range"), 7.5f);
}

TEST_F(DataStore, WhatOutgrowsItsPlaceMovesToTheEnd)
{
    const int table = store->CreateTable("t", 1);
    const auto growthBy = [&](auto change) {
        const std::size_t before = FileSize();
        change();
        return FileSize() - before;
    };
    const auto growthByRecord = [&](std::uint8_t key, std::size_t size) {
        return growthBy([&] { EXPECT_TRUE(Put(*store, table, key, std::string(size, 'x'))); });
    };
    EXPECT_EQ(growthByRecord(0, 5000), 8192u);
    EXPECT_EQ(growthByRecord(0, 8000), 0u);
    EXPECT_EQ(growthByRecord(0, 9000), 12288u);
    store->SetExactSizes(true);
    EXPECT_EQ(growthByRecord(1, 10), 10u);
    EXPECT_EQ(growthByRecord(1, 11), 11u);

    for (std::uint8_t key = 2; key < 64; ++key)
        Put(*store, table, key, "");
    EXPECT_EQ(growthBy([&] { store->Flush(); }), 64u * 13);
    Put(*store, table, 64, "");
    EXPECT_EQ(growthBy([&] { store->Flush(); }), 128u * 13);

    for (int i = 1; i < 32; ++i)
        store->CreateTable(std::to_string(i), 4);
    EXPECT_EQ(growthBy([&] { store->CreateTable("33rd", 4); }), 64u * 272);

    ASSERT_TRUE(Reopen());
    EXPECT_EQ(store->FindTable("33rd"), 32);
    EXPECT_EQ(Get(*store, table, 0).size(), 9000u);
    EXPECT_EQ(Get(*store, table, 64), "");
}

TEST_F(DataStore, TablesAreToldApartByNameAndKeyLength)
{
    EXPECT_EQ(store->CreateTable("a", 1), 0);
    EXPECT_EQ(store->CreateTable("A", 1), 0);
    EXPECT_EQ(store->CreateTable("A", 4), 1);
    EXPECT_EQ(store->FindTable("A"), 0);
    EXPECT_EQ(store->CreateTable(std::string(256, 'n'), 4), CSkDataStore_Base::kNoTable);
    EXPECT_FALSE(Put(*store, 1, 7, "the key is too short"));
    for (const int table : {-2, -1, 2}) {
        EXPECT_FALSE(Put(*store, table, 7, "x"));
        EXPECT_EQ(Get(*store, table, 7), "(none)");
        EXPECT_EQ(store->GetRecordCount(table), 0);
        EXPECT_EQ(store->GetTableName(table), nullptr);
    }

    ASSERT_TRUE(Put<int>(*store, 1, 7, "seven"));
    EXPECT_THAT(KeysByPosition(*store, 1), ElementsAre()) << "a one-byte buffer cannot take the key";
    ASSERT_TRUE(store->DeleteTable("a"));
    ASSERT_TRUE(Reopen());
    EXPECT_EQ(store->GetTableCount(), 1);
    EXPECT_EQ(Get<int>(*store, 0, 7), "seven");
    ASSERT_TRUE(store->DeleteAllRecords(0));
    ASSERT_TRUE(Reopen());
    EXPECT_EQ(store->GetRecordCount(0), 0);
}

TEST_F(DataStore, PositionsFollowThePreOrderOfTheKeyTree)
{
    const int table = store->CreateTable("t", 1);
    for (std::uint8_t key = 1; key <= 7; ++key)
        Put(*store, table, key, std::to_string(key));
    EXPECT_THAT(KeysByPosition(*store, table), ElementsAre(1, 2, 3, 4, 5, 6, 7));
    store->Flush();
    EXPECT_THAT(KeysByPosition(*store, table), ElementsAre(1, 2, 3, 4, 5, 6, 7));
    ASSERT_TRUE(Reopen());
    EXPECT_THAT(KeysByPosition(*store, table), ElementsAre(4, 2, 1, 3, 6, 5, 7));
    EXPECT_EQ(Rest(*store->RetrieveByIndex(table, 4)), "6");

    // The successor takes a removed key's place, unless the predecessor lies deeper.
    store->Delete(table, Hex("04"));
    EXPECT_THAT(KeysByPosition(*store, table), ElementsAre(5, 2, 1, 3, 6, 7));
    store->Delete(table, Hex("05"));
    EXPECT_THAT(KeysByPosition(*store, table), ElementsAre(3, 2, 1, 6, 7));
    Put(*store, table, 200, "keys are unsigned");
    ASSERT_TRUE(Reopen());
    EXPECT_THAT(KeysByPosition(*store, table), ElementsAre(6, 2, 1, 3, 200, 7));
}

TEST_F(DataStore, AgreesWithAMapThroughRandomChanges)
{
    store->CreateTable("t", 1);
    std::map<std::uint8_t, std::string> expected;
    std::mt19937 random(1);
    for (int step = 1; step <= 3000; ++step) {
        const auto key = static_cast<std::uint8_t>(random());
        if (random() % 3 == 0)
            ASSERT_EQ(store->Delete(0, BytesOf(key)), expected.erase(key) == 1);
        else
            ASSERT_TRUE(Put(*store, 0, key, expected[key] = std::string(random() % 50, char(step))));
        if (step % 500 == 0) {
            ASSERT_TRUE(Reopen());
            store->SetExactSizes(true);
        }
    }
    EXPECT_EQ(store->GetRecordCount(0), int(expected.size()));
    for (const auto& [key, text] : expected)
        EXPECT_EQ(Get(*store, 0, key), text);
}

TEST_F(DataStore, ReadOnlyRefusesEveryChangeButFindsItsTables)
{
    Put(*store, store->CreateTable("t", 1), 1, "one");
    ASSERT_TRUE(Reopen(true));
    store = nullptr;
    const ByteBuffer before = folder.Read("world");
    ASSERT_TRUE(Reopen(true));
    EXPECT_EQ(store->CreateTable("t", 1), 0);
    EXPECT_EQ(store->CreateTable("u", 1), CSkDataStore_Base::kReadOnly);
    EXPECT_FALSE(Put(*store, 0, 1, "changed") || store->Delete(0, Hex("01")) || store->DeleteAllRecords(0) ||
                 store->DeleteTable("t") || store->Flush());
    EXPECT_EQ(Get(*store, 0, 1), "one");
    store = nullptr;
    EXPECT_EQ(folder.Read("world"), before);
}

TEST_F(DataStore, OnlyAKeyFetchesAVeryLargeRecord)
{
    Put(*store, store->CreateTable("t", 1), 1, std::string(1048577, 'x'));
    testing::internal::CaptureStdout();
    EXPECT_EQ(store->RetrieveByIndex(0, 0), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\nWARNING: Ignored abnormally large stream chunk at 0, size 1048577\n");
    EXPECT_EQ(Get(*store, 0, 1).size(), 1048577u);
}

TEST_F(DataStore, AMirrorKeepsWhatIsRetrievedWhateverItsOwnTableOrder)
{
    const int header = store->CreateTable("header", 4);
    const int chunks = store->CreateTable("chunks", 1);
    Put<int>(*store, header, 1, "head");
    for (std::uint8_t key = 1; key <= 4; ++key)
        Put(*store, chunks, key, "chunk " + std::to_string(key));

    auto mirror = Create("copy");
    const int mirrored = mirror->CreateTable("chunks", 1);
    mirror->MirrorFrom(*store);
    EXPECT_EQ(mirror->FindTable("header"), 1);
    EXPECT_EQ(Get(*store, chunks, 9), "(none)");
    std::thread worker([&] { EXPECT_EQ(Get(*store, chunks, 1), "chunk 1"); });
    EXPECT_EQ(Rest(*store->RetrieveByIndex(chunks, 2)), "chunk 3");
    worker.join();
    mirror->StopMirroring();
    Get(*store, chunks, 4);

    EXPECT_THAT(KeysByPosition(*mirror, mirrored), testing::UnorderedElementsAre(1, 3));
    EXPECT_EQ(Get(*mirror, mirrored, 3), "chunk 3");
    EXPECT_EQ(mirror->GetRecordCount(1), 0);
    EXPECT_TRUE(store->CopyTable(*mirror, "HEADER"));
    EXPECT_EQ(Get<int>(*mirror, 1, 1), "head");

    mirror->MirrorFrom(*store);
    mirror = nullptr;
    EXPECT_EQ(Get(*store, chunks, 2), "chunk 2");
}

TEST_F(DataStore, AFullDiskIsReportedAndLosesNothingThatWasStored)
{
    const int table = store->CreateTable("t", 1);
    ASSERT_TRUE(Put(*store, table, 1, "one"));
    bool results[4];
    {
        const FullDisk full(kEmptyStoreSize + 4096 + 100);
        results[0] = Put(*store, table, 2, "two");
        results[1] = Put(*store, table, 1, std::string(5000, 'x'));
        results[2] = store->Flush();
    }
    {
        const FullDisk full(100);
        results[3] = SkNew<CSkDataStore_Disk>()->Create(folder.Path("other"));
    }
    EXPECT_THAT(results, testing::Each(false));
    ASSERT_TRUE(store->Flush());
    ASSERT_TRUE(Reopen());
    EXPECT_EQ(store->GetRecordCount(table), 1);
    EXPECT_EQ(Get(*store, table, 1), "one");
}

TEST_F(DataStore, TheFileStaysWholeBetweenFlushes)
{
    Put(*store, store->CreateTable("t", 1), 1, "not flushed");
    store->CreateTable("u", 1);
    const auto reader = SkNew<CSkDataStore_Disk>();
    ASSERT_TRUE(reader->Open(folder.Path("world"), true));
    EXPECT_EQ(reader->GetTableCount(), 2);
    EXPECT_EQ(reader->GetRecordCount(0), 0);
}

TEST_F(DataStore, OpenRefusesADamagedFileAndLeavesItAlone)
{
    store->SetExactSizes(true);
    store->CreateTable("t", 1);
    Put(*store, 0, 1, "a");
    Put(*store, 0, 2, "b");
    store = nullptr;
    const ByteBuffer valid = folder.Read("world");
    const LogCapture log;
    for (const ByteBuffer& damaged :
         {ByteBuffer(), Copy(ByteView(valid).first(27)), Copy(ByteView(valid).first(kEmptyStoreSize + 10)),
          Patched(valid, 20, Hex("21")), Patched(valid, 20, Hex("FFFFFFFF")),
          Patched(valid, kFirstTableFields, Hex("FFFFFFFF")), Patched(valid, kFirstTableFields + 8, Hex("41"))}) {
        folder.Write("world", damaged);
        EXPECT_FALSE(Reopen());
        EXPECT_EQ(store->GetTableCount(), 0);
        store = nullptr;
        EXPECT_EQ(folder.Read("world"), damaged);
    }
    EXPECT_TRUE(log.Contains(folder.Path("world")));

    // The index starts with the root, key 2. Made to repeat key 1, it is the one that counts.
    folder.Write("world", Patched(valid, kEmptyStoreSize + 2, Hex("01")));
    ASSERT_TRUE(Reopen());
    EXPECT_EQ(store->GetRecordCount(0), 1);
    EXPECT_EQ(Get(*store, 0, 1), "b");
}

TEST_F(DataStore, SurvivesDamagedCopies)
{
    store = nullptr;
    const ByteBuffer valid = ByteBuffer(16) + Hex("1C000000 01000000 01000000 't'") + ByteBuffer(255) +
                             Hex("01000000 2C010000 02000000 02000000") +
                             Hex("01 46010000 02000000 02000000  02 48010000 01000000 01000000  'ab' 'c'");
    folder.Write("world", valid);
    ASSERT_TRUE(Reopen(true));
    ASSERT_EQ(Get(*store, 0, 2), "c");

    testing::internal::CaptureStdout();
    ForEachDamagedCopy(valid, [&](ByteView bytes) {
        store = nullptr;
        folder.Write("world", bytes);
        if (!Reopen())
            return;
        KeysByPosition(*store, 0);
        store->RetrieveByIndex(0, 0);
        Get(*store, 0, 2);
        if (Put(*store, 0, 1, "x")) {
            EXPECT_EQ(Get(*store, 0, 1), "x");
        }
        store->Delete(0, Hex("02"));
        store->Flush();
        EXPECT_LT(FileSize(), 20000u);
    });
    testing::internal::GetCapturedStdout();
}
