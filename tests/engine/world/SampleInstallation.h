#pragma once

#include "sample/world/SampleObjects.h"
#include "support/engine/RunningEngine.h"

#include <algorithm>

/// Puts the sample zone's textures and models into the engine's installation, and its store at "<name>.db".
inline std::string InstallSampleWorld(RunningEngine& engine, const sample::SampleZone& zone, std::string_view name)
{
    const sample::SampleObjects objects(zone);
    std::vector<sample::SampleTexture> textures = zone.MakeGroundTextures();
    for (sample::SampleTexture& texture : objects.MakeTextures(name))
        textures.push_back(std::move(texture));
    for (sample::SampleTexture& texture : textures) {
        std::ranges::replace(texture.name, '\\', '/');
        engine.AddTexture(texture.name + ".dds", texture.picture, SkPixelKind::Dxt1);
    }
    for (const sample::SampleModel& model : objects.MakeModels()) {
        std::string file = model.name;
        std::ranges::replace(file, '\\', '/');
        engine.AddObject(file, *model.entity);
    }
    const std::string path = engine.Folder().Path(std::string(name) + ".db");
    sample::WriteSampleWorld(path, zone);
    return path;
}
