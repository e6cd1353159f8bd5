#include "sample/world/WorldWriter.h"

#include "engine/core/ChunkWriter.h"
#include "engine/core/MemoryStream.h"
#include "engine/world/GridKey.h"
#include "engine/world/terrain/SplatIDMap.h"
#include "engine/world/terrain/TerrainChunk.h"
#include "engine/world/water/Water.h"
#include "sample/package/MipChain.h"
#include "sample/world/Noise.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace sample {
namespace {

constexpr std::int32_t kLevelCount = 5;
/// Room below the lowest point for the skirts, which hang 1 below the edges.
constexpr float kBoxMargin = 2.0f;
constexpr std::size_t kLayersPerMap = 6;
constexpr std::size_t kLayersPerTexture = 3;

struct ChunkPlace {
    float originX = 0.0f;
    float originZ = 0.0f;
    float size = 0.0f;
    int side = 0; ///< Grid points along a side.
    float spacing = 0.0f;

    float X(int column) const { return originX + static_cast<float>(column) * spacing; }
    float Z(int row) const { return originZ + static_cast<float>(row) * spacing; }
};

std::uint8_t ToByte(float unit)
{
    return static_cast<std::uint8_t>(std::clamp(std::lround(unit * 255.0f), 0L, 255L));
}

/// The normal of the ground, which the packed terrain takes from the vertex colour.
std::uint32_t NormalColor(const Landscape& land, float x, float z, float spacing, bool hole)
{
    const float dx = land.height(x - spacing, z) - land.height(x + spacing, z);
    const float dz = land.height(x, z - spacing) - land.height(x, z + spacing);
    const float dy = 2.0f * spacing;
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    const auto channel = [length](float value) { return ToByte((value / length + 1.0f) * 0.5f); };
    const std::uint32_t alpha = hole ? 0u : 0xFFu;
    return alpha << 24 | std::uint32_t{channel(dx)} << 16 | std::uint32_t{channel(dy)} << 8 | channel(dz);
}

void WriteSplatMap(SkChunkWriter& out, const Landscape& land, const ChunkPlace& place, int resolution)
{
    // What covers each texel, and which textures cover the chunk most.
    const auto texels = static_cast<std::size_t>(resolution) * resolution;
    std::vector<SplatWeights> cover(texels, SplatWeights{1.0f});
    SplatWeights totals{};
    for (int row = 0; row < resolution; ++row) {
        for (int column = 0; column < resolution; ++column) {
            SplatWeights& weights = cover[static_cast<std::size_t>(row) * resolution + column];
            if (land.splat) {
                const float x = place.originX + (static_cast<float>(column) + 0.5f) / resolution * place.size;
                const float z = place.originZ + (static_cast<float>(row) + 0.5f) / resolution * place.size;
                weights = land.splat(x, z);
            }
            for (std::size_t layer = 0; layer < weights.size(); ++layer)
                totals[layer] += std::max(weights[layer], 0.0f);
        }
    }
    std::vector<std::uint16_t> ids;
    for (std::uint16_t id = 0; id < totals.size(); ++id) {
        if (totals[id] > 0.0f)
            ids.push_back(id);
    }
    std::ranges::stable_sort(ids, [&](std::uint16_t a, std::uint16_t b) { return totals[a] > totals[b]; });
    if (ids.size() > kLayersPerMap)
        ids.resize(kLayersPerMap);
    if (ids.empty())
        ids.push_back(0);
    std::ranges::sort(ids);

    const std::size_t textureCount = (ids.size() + kLayersPerTexture - 1) / kLayersPerTexture;
    out.Guid(CSkSplatIDMap::kClassGuid).Write(SkSplatFormat::Compact).Write(std::int32_t{resolution});
    out.Array(ids).Count(textureCount);
    for (std::size_t texture = 0; texture < textureCount; ++texture) {
        platform::gfx::Image picture(static_cast<std::uint32_t>(resolution), static_cast<std::uint32_t>(resolution),
                                     0xFF000000);
        for (std::size_t texel = 0; texel < texels; ++texel) {
            const SplatWeights& weights = cover[texel];
            float sum = 0.0f;
            for (const std::uint16_t id : ids)
                sum += std::max(weights[id], 0.0f);
            std::uint32_t color = 0xFF000000;
            for (std::size_t channel = 0; channel < kLayersPerTexture; ++channel) {
                const std::size_t layer = texture * kLayersPerTexture + channel;
                const float weight =
                    layer < ids.size() && sum > 0.0f ? std::max(weights[ids[layer]], 0.0f) / sum : 0.0f;
                color |= std::uint32_t{ToByte(weight)} << (16 - 8 * channel);
            }
            picture.pixels[texel] = color;
        }
        const MipChain chain = MakeMipChain(picture, SkPixelKind::Dxt1);
        out.Write(std::int32_t{chain.levelCount}).Write(std::int32_t{chain.width}).Write(std::int32_t{chain.height});
        out.Bytes(chain.bytes.data(), chain.bytes.size());
    }
}

void WriteDoodads(SkChunkWriter& out, const Landscape& land, const ChunkPlace& place, std::int32_t key)
{
    out.Count(land.doodads.size());
    for (std::size_t kind = 0; kind < land.doodads.size(); ++kind) {
        const DoodadScatter& scatter = land.doodads[kind];
        SampleRandom random(std::uint64_t{land.seed} << 32 ^ static_cast<std::uint32_t>(key) ^ kind << 24);
        std::vector<SkDoodadInstance> instances;
        for (int attempt = 0; attempt < scatter.triesPerChunk; ++attempt) {
            const float x = place.originX + random.Uniform() * place.size;
            const float z = place.originZ + random.Uniform() * place.size;
            const float angle = random.Between(0.0f, 6.2831853f);
            const float scale = random.Between(scatter.minScale, scatter.maxScale);
            const auto frame =
                static_cast<std::uint16_t>(random.Next() % static_cast<std::uint32_t>(std::max(scatter.frameCount, 1)));
            if (random.Uniform() >= (scatter.density ? scatter.density(x, z) : 1.0f))
                continue;
            SkDoodadInstance instance;
            instance.frame = frame;
            instance.scale = scale;
            instance.rotation = {0.0f, std::sin(angle / 2.0f), 0.0f, std::cos(angle / 2.0f)};
            instance.translation = {x, land.height(x, z), z};
            instance.jitter = 0.1f;
            instances.push_back(instance);
        }
        out.Guid(scatter.templateId).Array(instances);
    }
}

SkRef<CSkWorld_Water> MakeWater(const Landscape& land, const Lake& lake, const ChunkPlace& place)
{
    const std::int32_t side = place.side;
    auto heights = SkNew<CSkMojo_AttributeParcel<float>>(side, side, lake.level);
    auto colors = SkNew<CSkMojo_AttributeParcel<std::uint32_t>>(side, side, lake.color);
    auto flags = SkNew<CSkMojo_AttributeParcel<std::uint8_t>>(side, side);
    heights->SetOrigin({place.originX, lake.level, place.originZ});
    heights->SetSpacing(place.spacing);
    colors->SetOrigin(heights->GetOrigin());
    colors->SetSpacing(place.spacing);
    flags->SetOrigin(heights->GetOrigin());
    flags->SetSpacing(place.spacing);
    bool any = false;
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) {
            const float x = place.X(column);
            const float z = place.Z(row);
            const float depth = lake.level - land.height(x, z);
            if (depth <= 0.0f || (lake.area && !lake.area(x, z)))
                continue;
            const float opacity = lake.opacity * std::clamp(depth / lake.fadeDepth, 0.0f, 1.0f);
            flags->At(column, row) = static_cast<std::uint8_t>(SkWaterGrids::kPresent | ToByte(opacity) * 63 / 255);
            any = true;
        }
    }
    if (!any)
        return nullptr;
    auto water = SkNew<CSkWorld_Water>();
    water->SetBodyGUID(lake.body);
    if (!water->SetGrids({heights, colors, flags}))
        return nullptr;
    return water;
}

} // namespace

ByteBuffer ChunkStream(const Landscape& land, const GroundGrid& grid, int x, int z, int splatResolution)
{
    const ChunkPlace place{grid.originX + static_cast<float>(x) * grid.PieceSize(),
                           grid.originZ + static_cast<float>(z) * grid.PieceSize(), grid.PieceSize(),
                           grid.dimension + 1, grid.spacing};
    const auto side = static_cast<std::size_t>(place.side);
    const std::size_t vertexCount = side * side + 4 * side;
    std::vector<float> heights(vertexCount, 0.0f);
    std::vector<std::uint32_t> colors(vertexCount, 0);
    float lowest = std::numeric_limits<float>::max();
    float highest = std::numeric_limits<float>::lowest();
    for (int row = 0; row < place.side; ++row) {
        for (int column = 0; column < place.side; ++column) {
            const std::size_t i = static_cast<std::size_t>(row) * side + column;
            const float px = place.X(column);
            const float pz = place.Z(row);
            heights[i] = land.height(px, pz);
            colors[i] = NormalColor(land, px, pz, grid.spacing, land.hole && land.hole(px, pz));
            lowest = std::min(lowest, heights[i]);
            highest = std::max(highest, heights[i]);
        }
    }

    CSkMemoryStream stream;
    SkChunkWriter out(stream);
    out.Guid(CSkOptimalTerrain_Chunk::kClassGuid).Write(std::int32_t{0}).Write(std::int32_t{grid.dimension});
    out.Write(grid.spacing).Write(kLevelCount);
    out.Write(CSkVector3(place.originX, lowest - kBoxMargin, place.originZ));
    out.Write(CSkVector3(place.originX + place.size, highest + kBoxMargin, place.originZ + place.size));
    out.Write(place.originX).Write(place.originZ).Elements(heights).Elements(colors);
    out.Write(std::int32_t{0});
    WriteSplatMap(out, land, place, splatResolution);
    WriteDoodads(out, land, place, SkGrid_MakeKey(x, z));

    std::vector<SkRef<CSkWorld_Water>> waters;
    for (const Lake& lake : land.lakes) {
        if (SkRef<CSkWorld_Water> water = MakeWater(land, lake, place))
            waters.push_back(std::move(water));
    }
    out.Count(waters.size());
    bool written = out.Ok();
    for (const SkRef<CSkWorld_Water>& water : waters)
        written = written && water->SerializeTo(stream);
    if (!written)
        return {};
    const ByteView bytes = stream.View();
    return ByteBuffer(bytes.begin(), bytes.end());
}

} // namespace sample
