#include "gamedata/database/ObjDbFile.h"

#include "gamedata/schema/ObjDbSchema.h"
#include "gamedata/schema/ObjectSchemas.h"
#include "sample/gamedata/DataFileWriters.h"
#include "support/Hex.h"
#include "support/LogCapture.h"
#include "support/Mutation.h"
#include "support/gamedata/GameDataFolder.h"

#include <gmock/gmock.h>

namespace {

using enum ObjDbLoadMode;
using testing::ElementsAre;

struct Pair {
    std::int32_t id;
    std::int32_t value;
};

sample::DbFileWriter FileOf(std::initializer_list<Pair> records)
{
    sample::DbFileWriter writer("info");
    for (const Pair& record : records)
        writer.AddRecord(BytesOf(record));
    return writer;
}

class DbFile : public testing::Test {
protected:
    DbFile()
    {
        file.SetPostLoadHook(
            [](void* owner, void* record) {
                static_cast<DbFile*>(owner)->hooked.push_back(static_cast<Pair*>(record)->id);
            },
            this);
    }

    bool Load(ByteView bytes, ObjDbLoadMode mode, const ObjDbSchema* schema = nullptr)
    {
        const std::string name = FormatText("%d.db", file.OpenedFiles().size());
        folder.Write(name, bytes);
        return file.Load(name, mode, schema);
    }

    /// -1 for an absent record.
    std::int32_t ValueOf(std::int32_t id)
    {
        const ObjDbEntry* entry = file.Find(id);
        return entry ? static_cast<const Pair*>(entry->record)->value : -1;
    }

    GameDataFolder folder;
    ObjDbFile file;
    std::vector<std::int32_t> hooked;
};

TEST_F(DbFile, ReadsBytesMadeByHandInEveryMode)
{
    const ByteBuffer bytes = ByteWriter()
                                 .FixedText("info", 128)
                                 .Bytes(Hex("96630000 02000000 08000000  09000000 2a000000  07000000 2b000000"
                                            "05000000 00000000 'guid' 00"))
                                 .Take();
    EXPECT_EQ(FileOf({{9, 42}, {7, 43}}).AddField("guid", 0).Build(), bytes);

    for (const ObjDbLoadMode mode : {OnDemand, Records, WholeFile}) {
        hooked.clear();
        file.Release();
        ASSERT_TRUE(Load(bytes, mode));
        EXPECT_EQ(file.OpenedFiles().at(0)->header.information.View(), "info");
        EXPECT_EQ(file.GetOwnedCount(), mode == Records ? 2u : 0u);
        EXPECT_EQ(ValueOf(9), 42);
        EXPECT_EQ(ValueOf(9), 42);
        EXPECT_EQ(ValueOf(8), -1);

        file.Next(true);
        EXPECT_EQ(file.Next(false) != nullptr, mode != OnDemand);
        EXPECT_EQ(file.Next(false), file.Find(9)->record);
        EXPECT_EQ(file.Next(false), nullptr);
        EXPECT_THAT(hooked, ElementsAre(9));

        // What the short record lacks is zeros, not its neighbour.
        const ByteView rest = BytesOf(*static_cast<GameObjDbStructEx*>(file.Find(9)->record)).subspan(sizeof(Pair));
        EXPECT_EQ(std::count(rest.begin(), rest.end(), 0), 20136);
    }
}

TEST_F(DbFile, TheLaterRecordOfAnIdHolds)
{
    Load(FileOf({{0, 1}, {5, 1}, {5, 2}, {6, 3}}).Build(), Records);
    EXPECT_EQ(ValueOf(5), 2);
    Load(FileOf({{6, 4}}).Build(), WholeFile);
    EXPECT_EQ(ValueOf(6), 4);
    EXPECT_EQ(ValueOf(0), -1);
    EXPECT_EQ(file.GetCount(), 3u);
    EXPECT_EQ(file.GetOwnedCount(), 2u);
}

TEST_F(DbFile, KeepsNothingOfAFileThatItCannotUse)
{
    const LogCapture log;
    const ByteBuffer good = FileOf({{1, 1}, {2, 2}}).Build();
    const auto with = [&](std::size_t offset, std::int32_t value) {
        return ByteWriter().Bytes(good).Patch(offset, value).Take();
    };

    EXPECT_FALSE(file.Load("absent.db", OnDemand));
    EXPECT_FALSE(Load(with(128, 25493), OnDemand));
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(Load(with(132, 3), OnDemand));
    EXPECT_FALSE(Load(with(132, -1), OnDemand));
    EXPECT_FALSE(Load(with(136, 0), OnDemand));
    EXPECT_FALSE(Load(sample::DbFileWriter().AddRecord(ByteBuffer(20145, 1)).Build(), WholeFile));
    folder.Write("table.db", sample::DbFileWriter().AddRecord(ByteBuffer(3537, 1)).Build());
    EXPECT_FALSE(file.LoadTable("table.db", WholeFile));
    EXPECT_TRUE(log.Contains("table.db"));

    EXPECT_EQ(file.GetCount(), 0u);
    EXPECT_TRUE(file.OpenedFiles().empty());
    EXPECT_TRUE(Load(sample::DbFileWriter().AddRecord(ByteBuffer(20144, 1)).Build(), WholeFile));
}

TEST_F(DbFile, LogsWhereTheTrailerDisagreesWithTheSchema)
{
    std::vector<std::string> lines;
    LogFile log;
    log.SetLevels({.console = 9, .sinkA = 0, .sinkB = 9, .file = 9});
    log.SetSinkA([&](int level, auto tag, auto text) { lines.push_back(FormatText("%d %s %s", level, tag, text)); });
    SetProcessLog(&log);

    const ObjDbSchema& schema = GetFlagObjectSchema();
    EXPECT_TRUE(Load(FileOf({}).AddFields(schema).Build(), OnDemand, &schema));
    EXPECT_TRUE(Load(FileOf({{1, 2}}).AddFields(schema).AddField("note", 44).Build(), OnDemand, &schema));
    EXPECT_THAT(lines, ElementsAre("5 OpenFile FileName=1.db , FieldName=note FilePoint=44 ProgramPont=32",
                                   "6 OpenFile CheckVersionError FileName=1.db FileInfoStr=info"));
    EXPECT_EQ(ValueOf(1), 2);

    // An oversize name ends the trailer, so that every field but the one at offset 0 differs.
    lines.clear();
    EXPECT_TRUE(Load(FileOf({}).AddField(std::string(512, 'x'), 4).AddFields(schema).Build(), OnDemand, &schema));
    EXPECT_EQ(lines.size(), 17u);
    SetProcessLog(nullptr);
}

TEST_F(DbFile, TrimsIdleRecordsAndReadsThemAgain)
{
    Load(FileOf({{1, 10}, {2, 20}, {3, 30}, {4, 40}, {5, 50}, {6, 60}, {7, 70}}).Build(), OnDemand);
    for (int id = 1; id <= 7; ++id)
        file.Find(id);
    file.Pin(*file.Find(1));
    const auto* third = static_cast<const Pair*>(file.Find(3)->record);

    file.ReleaseUnused(6); // Fresh records only age.
    EXPECT_EQ(file.GetOwnedCount(), 6u);
    file.ReleaseUnused(7);
    EXPECT_EQ(file.GetOwnedCount(), 6u);

    for (int i = 0; i < 65536; ++i)
        file.Find(2);
    file.Find(4);
    file.ReleaseUnused(6);
    EXPECT_EQ(file.GetOwnedCount(), 4u);
    EXPECT_EQ(third->value, 0);

    hooked.clear();
    for (int id = 1; id <= 7; ++id)
        EXPECT_EQ(ValueOf(id), id * 10);
    EXPECT_THAT(hooked, ElementsAre(3, 4));
    EXPECT_EQ(third->value, 30);
}

TEST_F(DbFile, SurvivesDamage)
{
    const ByteBuffer valid = FileOf({{1, 10}, {2, 20}, {3, 30}}).AddField("guid", 0).AddField("name", 12).Build();
    int round = 0;
    ForEachDamagedCopy(valid, [&](ByteView bytes) {
        file.Release();
        Load(bytes, static_cast<ObjDbLoadMode>(round++ % 3), &GetFlagObjectSchema());
        for (int id = 1; id <= 3; ++id)
            ValueOf(id);
        file.ReleaseUnused(3);
    });
}

TEST(RecycleBin, GrowsByBlocksAndRefusesBadReturns)
{
    const LogCapture log;
    RecycleBin<std::int32_t> pool(2);
    std::int32_t* first = pool.NewObj();
    std::int32_t* second = pool.NewObj();
    EXPECT_EQ(pool.GetBlockCount(), 1u);
    pool.NewObj();
    EXPECT_EQ(pool.GetBlockCount(), 2u);

    pool.DeleteObj(first);
    pool.DeleteObj(first);
    EXPECT_TRUE(log.Contains("CheckObj->CheckOut == 1"));
    std::memset(second + 1, 0, sizeof(std::int32_t));
    pool.DeleteObj(second);
    RecycleBin<std::int32_t>(2).DeleteObj(first);
    EXPECT_TRUE(log.Contains("Obj == &CheckObj->Data"));

    EXPECT_EQ(pool.NewObj(), first);
    EXPECT_THAT(pool.NewObj(), testing::Not(testing::AnyOf(first, second)));
}

} // namespace
