// A world store's file: its tables and index, every record by position and by key, the chunks and backdrops
// inflated, and a record written, found and deleted again in a copy that is open for writing.

#include "SampleWorld.h"

#include "engine/world/terrain/Backdrop.h"
#include "engine/world/terrain/TerrainChunk.h"

#include <algorithm>

namespace {

/// Records beyond these are like the first.
constexpr int kRecordsPerTable = 16;

void Save(const std::string& path, ByteView bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void ReadTable(CSkDataStore_Disk& store, int table)
{
    const std::string_view name = store.GetTableName(table) ? store.GetTableName(table) : "";
    const int keyLength = store.GetKeyLength(table);
    CSkZlibDecompressor decompressor;
    for (int position = 0; position < std::min(store.GetRecordCount(table), kRecordsPerTable); ++position) {
        ByteBuffer key(static_cast<std::size_t>(std::clamp(keyLength, 0, 256)));
        if (store.GetKeyByIndex(table, position, key))
            store.Retrieve(table, key);
        const auto record = store.RetrieveByIndex(table, position);
        if (!record || (name != SkTerrainTable::kChunks && name != SkTerrainTable::kBackdrops))
            continue;
        CSkMemoryStream inflated;
        if (!decompressor.DecompressRecord(*record, record->GetRemaining(), inflated))
            continue;
        if (name == SkTerrainTable::kChunks)
            SkNew<CSkOptimalTerrain_Chunk>()->ReadStream(inflated, SkChunkReadMode::Full);
        else
            SkNew<CSkWorld_Backdrop>()->Read(inflated, nullptr);
    }
}

} // namespace

void FuzzSetUp() {}

std::vector<FuzzSeed> FuzzSeeds()
{
    return {{"sample", SampleWorldStore()}};
}

void FuzzInput(ByteView input)
{
    const std::string path = FuzzFolder() + "/input.wdb";
    Save(path, input);
    {
        const auto store = SkNew<CSkDataStore_Disk>();
        if (!store->Open(path, true))
            return;
        for (int table = 0; table < store->GetTableCount(); ++table)
            ReadTable(*store, table);
    }
    const auto store = SkNew<CSkDataStore_Disk>();
    if (!store->Open(path, false) || store->GetTableCount() == 0)
        return;
    const int keyLength = store->GetKeyLength(0);
    if (keyLength <= 0 || keyLength > 256)
        return;
    const ByteBuffer key(static_cast<std::size_t>(keyLength), 0x5A);
    CSkMemoryStream record(FuzzBytes("a record of the fuzzer"));
    if (store->Store(0, key, record)) {
        const auto found = store->Retrieve(0, key);
        FuzzCheck(found && found->GetStreamSize() == record.GetStreamSize(), "a stored record is found again");
        FuzzCheck(store->Delete(0, key), "a stored record can be deleted");
    }
    store->Flush();
}
