#pragma once

#include "sample/world/SampleObjects.h"
#include "support/engine/RunningEngine.h"

#include <algorithm>

/// Puts the sample zone's textures and models into the engine's installation, and its store at "<name>.db".
inline std::string InstallSampleWorld(RunningEngine& engine, const sample::SampleZone& zone, std::string_view name)
{
    const sample::SampleObjects objects(zone);
    const auto add = [&engine](sample::SampleTexture texture, SkPixelKind kind) {
        std::ranges::replace(texture.name, '\\', '/');
        engine.AddTexture(texture.name + ".dds", texture.picture, kind);
    };
    // The ground's alpha is its gloss, which DXT1 would make full.
    for (sample::SampleTexture& texture : zone.MakeGroundTextures())
        add(std::move(texture), SkPixelKind::Dxt5);
    for (sample::SampleTexture& texture : objects.MakeTextures(name))
        add(std::move(texture), SkPixelKind::A8R8G8B8);
    for (const sample::SampleModel& model : objects.MakeModels()) {
        std::string file = model.name;
        std::ranges::replace(file, '\\', '/');
        engine.AddObject(file, *model.entity);
    }
    const std::string path = engine.Folder().Path(std::string(name) + ".db");
    sample::WriteSampleWorld(path, zone);
    return path;
}
