#include "sample/world/SampleZone.h"

#include "sample/world/SampleObjects.h"

#include "engine/core/MemoryStream.h"
#include "engine/core/Ref.h"
#include "engine/files/DataStoreDisk.h"
#include "engine/world/water/WaterBodyDescriptor.h"
#include "engine/world/zones/ZoneDescriptor.h"
#include "engine/world/zones/ZoneDescriptorContainer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

namespace sample {
namespace {

constexpr float kSpacing = 10.0f;
constexpr int kChunkCells = 64;
constexpr int kBackdropCells = 32;
constexpr float kBackdropSpacing = 80.0f;
constexpr int kSplatResolution = 64;
constexpr int kBackdropLevels = 2;
constexpr std::uint32_t kTextureSide = 128;

struct LayerLook {
    const char* name;
    float scale; ///< Repeats across a chunk.
    std::uint8_t red, green, blue;
    float variation; ///< Of the brightness, 0 to 1.
    float speckle;   ///< The share of lighter flecks.
};

constexpr LayerLook kLooks[SampleZone::kLayerCount] = {
    {"texture\\sample\\ground\\grass", 24.0f, 74, 118, 44, 0.22f, 0.05f},
    {"texture\\sample\\ground\\meadow", 20.0f, 118, 142, 58, 0.2f, 0.18f},
    {"texture\\sample\\ground\\dirt", 22.0f, 116, 88, 60, 0.25f, 0.08f},
    {"texture\\sample\\ground\\rock", 14.0f, 124, 120, 114, 0.35f, 0.02f},
    {"texture\\sample\\ground\\sand", 26.0f, 178, 162, 124, 0.12f, 0.1f},
};

float Length2D(float x, float z)
{
    return std::sqrt(x * x + z * z);
}

platform::gfx::Image MakeLayerPicture(const LayerLook& look, std::uint32_t seed)
{
    const ValueNoise broad(seed);
    const ValueNoise fine(seed + 7);
    platform::gfx::Image picture(kTextureSide, kTextureSide);
    const auto cell = static_cast<float>(kTextureSide) / 8.0f;
    for (std::uint32_t y = 0; y < kTextureSide; ++y) {
        for (std::uint32_t x = 0; x < kTextureSide; ++x) {
            const float u = static_cast<float>(x) / cell;
            const float v = static_cast<float>(y) / cell;
            const float shade = 0.6f * broad.AtPeriodic(u, v, 8) + 0.4f * fine.AtPeriodic(u * 4.0f, v * 4.0f, 32);
            float brightness = 1.0f + look.variation * shade;
            if (fine.AtPeriodic(u * 8.0f, v * 8.0f, 64) > 1.0f - 2.0f * look.speckle)
                brightness += 0.25f;
            const auto channel = [brightness](std::uint8_t value) {
                return static_cast<std::uint32_t>(std::clamp(static_cast<float>(value) * brightness, 0.0f, 255.0f));
            };
            picture.At(x, y) = 0x08000000u | channel(look.red) << 16 | channel(look.green) << 8 | channel(look.blue);
        }
    }
    return picture;
}

CSkGUID GuidFrom(std::uint32_t seed, std::uint32_t kind)
{
    return CSkGUID(0x5A3D0000u | kind, seed, 0x9C1E7B25u, 0x40D2A8F1u ^ seed);
}

SkRef<CSkWorld_WaterBodyDescriptor> MakeLakeBody(const CSkGUID& id)
{
    auto body = SkNew<CSkWorld_WaterBodyDescriptor>();
    body->SetGUID(id);
    body->SetProperty(SkWaterProperty::kWaveColor, CSkColor4(0.42f, 0.58f, 0.68f, 1.0f));
    body->SetUnderwaterFog({.color = 0xFF1E4C5A, .constant = 0.4f, .start = 0.1f, .end = 0.6f});
    return body;
}

} // namespace

SampleZone::SampleZone(std::uint32_t seed, std::optional<Clearing> clearing)
    : m_seed(seed), m_clearing(clearing), m_hills(seed * 3 + 1), m_detail(seed * 5 + 2), m_patches(seed * 7 + 3)
{
    m_chunks = {.countX = kChunksPerSide, .countZ = kChunksPerSide, .dimension = kChunkCells, .spacing = kSpacing};
    const float worldSide = m_chunks.PieceSize() * kChunksPerSide;
    const float backdropSide = kBackdropCells * kBackdropSpacing * kBackdropsPerSide;
    const float margin = (backdropSide - worldSide) / 2.0f;
    m_backdrops = {.originX = -margin,
                   .originZ = -margin,
                   .countX = kBackdropsPerSide,
                   .countZ = kBackdropsPerSide,
                   .dimension = kBackdropCells,
                   .spacing = kBackdropSpacing};
    m_center = CSkVector3(worldSide / 2.0f, 0.0f, worldSide / 2.0f);
    m_lakeCenter = m_center + CSkVector3(650.0f, 0.0f, -450.0f);
    m_lakeBody = GuidFrom(seed, 1);

    m_land.height = [this](float x, float z) { return GroundHeight(x, z); };
    m_land.splat = [this](float x, float z) { return GroundCover(x, z); };
    m_land.lakes.push_back({.body = m_lakeBody,
                            .level = kLakeLevel,
                            .color = 0x2F6F7F,
                            .opacity = 0.8f,
                            .fadeDepth = 14.0f,
                            .area = [this](float x, float z) {
                                return Length2D(x - m_lakeCenter.x, z - m_lakeCenter.z) < kLakeRadius * 1.3f;
                            }});
    m_land.seed = seed;
}

CSkAABB SampleZone::GetBounds() const
{
    const float side = m_chunks.PieceSize() * kChunksPerSide;
    return {{m_chunks.originX, -20000.0f, m_chunks.originZ},
            {m_chunks.originX + side, 20000.0f, m_chunks.originZ + side}};
}

float SampleZone::Hills(float x, float z) const
{
    const float rolling = m_hills.Fractal(x / 1100.0f, z / 1100.0f, 5);
    const float bumps = m_detail.Fractal(x / 210.0f, z / 210.0f, 3);
    return 120.0f + 150.0f * rolling + 16.0f * bumps;
}

float SampleZone::GroundHeight(float x, float z) const
{
    float height = Hills(x, z);

    // Mountains close the zone in.
    const float fromCenter = Length2D(x - m_center.x, z - m_center.z);
    const float rim = SmoothStep(2300.0f, 4200.0f, fromCenter);
    const float ridges = 1.0f - std::abs(m_detail.Fractal(x / 900.0f, z / 900.0f, 4));
    height += rim * (220.0f + 420.0f * ridges * ridges);

    // The lake's basin.
    const float fromLake = Length2D(x - m_lakeCenter.x, z - m_lakeCenter.z);
    const float basin = SmoothStep(kLakeRadius * 1.5f, kLakeRadius * 0.4f, fromLake);
    const float bottom = kLakeLevel - 28.0f + 6.0f * m_detail.At(x / 150.0f, z / 150.0f);
    height += (bottom - height) * basin;

    if (m_clearing) {
        const float fromClearing = Length2D(x - m_clearing->x, z - m_clearing->z);
        const float level = SmoothStep(m_clearing->radius * 2.0f, m_clearing->radius, fromClearing);
        height += (m_clearing->height - height) * level;
    }
    return height;
}

float SampleZone::Slope(float x, float z) const
{
    const float dx = (GroundHeight(x + kSpacing, z) - GroundHeight(x - kSpacing, z)) / (2.0f * kSpacing);
    const float dz = (GroundHeight(x, z + kSpacing) - GroundHeight(x, z - kSpacing)) / (2.0f * kSpacing);
    return Length2D(dx, dz);
}

SplatWeights SampleZone::GroundCover(float x, float z) const
{
    const float height = GroundHeight(x, z);
    const float slope = Slope(x, z);
    const float rock = std::min(1.0f, SmoothStep(0.45f, 0.85f, slope) + SmoothStep(330.0f, 480.0f, height));
    const float nearLake =
        SmoothStep(kLakeRadius * 1.4f, kLakeRadius * 1.1f, Length2D(x - m_lakeCenter.x, z - m_lakeCenter.z));
    const float sand = nearLake * SmoothStep(kLakeLevel + 6.0f, kLakeLevel + 1.5f, height) * (1.0f - rock);
    const float open = (1.0f - rock) * (1.0f - sand);
    const float dirt = open * SmoothStep(0.4f, 0.7f, m_patches.Fractal(x / 320.0f, z / 320.0f, 3));
    const float meadow = open * (1.0f - dirt) * SmoothStep(-0.1f, 0.45f, m_patches.At(x / 520.0f + 17.0f, z / 520.0f));
    const float grass = std::max(open - dirt - meadow, 0.02f);

    SplatWeights weights{};
    weights[kGrass] = grass;
    weights[kMeadow] = meadow;
    weights[kDirt] = dirt;
    weights[kRock] = rock;
    weights[kSand] = sand;
    return weights;
}

bool SampleZone::IsUnderWater(float x, float z) const
{
    const Lake& lake = m_land.lakes.front();
    return GroundHeight(x, z) < lake.level && lake.area(x, z);
}

std::vector<SampleTexture> SampleZone::MakeGroundTextures() const
{
    std::vector<SampleTexture> textures;
    for (std::uint32_t layer = 0; layer < kLayerCount; ++layer)
        textures.push_back({kLooks[layer].name, MakeLayerPicture(kLooks[layer], m_seed * 11 + layer)});
    return textures;
}

void WriteSampleWorld(std::string_view path, const SampleZone& zone)
{
    WorldWriter world(path);
    for (const LayerLook& look : kLooks)
        world.AddTexture(look.name, look.scale);
    world.AddWaterBody(*MakeLakeBody(zone.GetLakeBody()));

    Landscape land = zone.GetLandscape();
    const SampleObjects objects(zone);
    objects.AddDoodads(world, land);
    world.WriteChunks(land, zone.GetChunkGrid(), kSplatResolution);
    world.WriteBackdrops(land, zone.GetBackdropGrid(), kBackdropLevels);
    objects.Write(world);
    world.Flush();
}

void RenameWorldZones(std::string_view path, std::string_view suffix)
{
    const auto store = SkNew<CSkDataStore_Disk>();
    if (!store->Open(path, false))
        throw std::runtime_error("Cannot open the world " + std::string(path));
    const int table = store->FindTable(CSkWorld_ZoneDescriptorContainer::kTable);
    const int count = table < 0 ? 0 : store->GetRecordCount(table);
    for (int position = 0; position < count; ++position) {
        std::array<std::uint8_t, sizeof(std::int32_t)> key{};
        std::unique_ptr<CSkMemoryStream> record = store->RetrieveByIndex(table, position);
        auto zone = SkNew<CSkWorld_ZoneDescriptor>();
        if (!record || !store->GetKeyByIndex(table, position, key) || !zone->SerializeFrom(*record))
            throw std::runtime_error("Cannot read the zones of the world " + std::string(path));
        zone->SetName(std::string(zone->GetName()) + std::string(suffix));
        CSkMemoryStream renamed;
        if (!zone->SerializeTo(renamed))
            throw std::runtime_error("Cannot write the zones of the world " + std::string(path));
        renamed.Seek(0, SkSeekOrigin::Begin);
        if (!store->Store(table, key, renamed))
            throw std::runtime_error("Cannot write the zones of the world " + std::string(path));
    }
    if (!store->Flush())
        throw std::runtime_error("Cannot write the world " + std::string(path));
}

} // namespace sample
