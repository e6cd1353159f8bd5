#pragma once

// A small world store from the sample's writer, for the seeds of the world's fuzz targets: two chunks with a hole and
// a lake, a backdrop, textures, a water body and a doodad template.

#include "Fuzzer.h"

#include "engine/core/MemoryStream.h"
#include "engine/core/ZlibDecompressor.h"
#include "engine/files/DataStoreDisk.h"
#include "engine/world/terrain/TerrainTables.h"
#include "engine/world/water/WaterBodyDescriptor.h"
#include "sample/world/WorldWriter.h"

#include <cmath>
#include <fstream>
#include <iterator>

/// The bytes of the store's file.
inline ByteBuffer SampleWorldStore()
{
    const std::string path = FuzzFolder() + "/sample.wdb";
    {
        sample::WorldWriter world(path);
        world.AddTexture("texture\\grass", 24);
        world.AddTexture("texture\\rock", 12);
        const auto body = SkNew<CSkWorld_WaterBodyDescriptor>();
        world.AddWaterBody(*body);
        world.AddDoodadTemplate({.id = CSkGUID(), .name = "tuft", .modelName = "grass", .textureName = "grass"});
        const sample::Landscape land{
            .height = [](float x, float z) { return 20.0f + 15.0f * std::sin(x / 50.0f) * std::cos(z / 40.0f); },
            .splat =
                [](float x, float) {
                    return sample::SplatWeights{1.0f, x / 640.0f};
                },
            .hole = [](float x, float z) { return x > 100 && x < 130 && z > 100 && z < 130; },
            .lakes = {{.body = body->GetGUID(), .level = 18.0f}}};
        world.WriteChunks(land, {.countX = 2, .countZ = 1, .dimension = 32, .spacing = 10.0f}, 16);
        world.WriteBackdrops(land, {.countX = 1, .countZ = 1, .dimension = 16, .spacing = 40.0f});
        world.Flush();
    }
    std::ifstream file(path, std::ios::binary);
    return ByteBuffer(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

/// The inflated records of a deflated table of the sample store.
inline std::vector<ByteBuffer> SampleWorldRecords(std::string_view table)
{
    SampleWorldStore();
    const auto store = SkNew<CSkDataStore_Disk>();
    FuzzCheck(store->Open(FuzzFolder() + "/sample.wdb", true), "the sample's world store opens");
    const int index = store->FindTable(table);
    std::vector<ByteBuffer> records;
    CSkZlibDecompressor decompressor;
    for (int position = 0; index >= 0 && position < store->GetRecordCount(index); ++position) {
        const auto record = store->RetrieveByIndex(index, position);
        CSkMemoryStream inflated;
        if (record && decompressor.DecompressRecord(*record, record->GetRemaining(), inflated))
            records.emplace_back(inflated.View().begin(), inflated.View().end());
    }
    return records;
}
