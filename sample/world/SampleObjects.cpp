#include "sample/world/SampleObjects.h"

#include "engine/collision/MeshStructures.h"
#include "engine/math/AABB.h"
#include "engine/math/Scalar.h"
#include "engine/resources/Mesh.h"
#include "engine/scene/Model.h"
#include "engine/world/GridKey.h"
#include "engine/world/objects/EntityDescriptor.h"
#include "engine/world/objects/ObjectCell.h"
#include "engine/world/objects/ObjectContainer.h"
#include "engine/world/objects/Trigger.h"
#include "engine/world/zones/ZoneDescriptor.h"
#include "engine/world/zones/ZoneDescriptorContainer.h"
#include "engine/world/zones/ZoneSettings.h"
#include "sample/models/Materials.h"
#include "sample/models/Shape.h"
#include "sample/paths/PathWriter.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace sample {
namespace {

constexpr const char* kPine = "model\\sample\\tree\\pine.ros";
constexpr const char* kOak = "model\\sample\\tree\\oak.ros";
constexpr const char* kHouse = "model\\sample\\house.ros";
constexpr const char* kGrass = "model\\sample\\grass.ros";
constexpr const char* kOreVein = "model\\sample\\ore_vein.ros";
constexpr const char* kAnvil = "model\\sample\\anvil.ros";
constexpr const char* kMailbox = "model\\sample\\mailbox.ros";
constexpr const char* kGrassAtlas = "texture\\sample\\grass";

constexpr int kTreeTries = 2600;
constexpr float kHouseRoom = 34.0f;
constexpr float kPathCell = 40.0f;
constexpr int kPathCellsPerGraph = 15;
constexpr std::uint32_t kTileSide = 256;
constexpr std::uint32_t kAtlasCell = 64;

CSkGUID IdOf(std::uint32_t kind, std::uint32_t index)
{
    return CSkGUID(0x0B1EC700u | kind, index, 0x3D5A1F27u, 0x6C0FFEE5u ^ index);
}

enum IdKind : std::uint32_t { kObjectId = 1, kTriggerId = 2, kDoodadId = 3 };

CSkVector3 Up()
{
    return {0.0f, 1.0f, 0.0f};
}

SkRef<CSkEntity> ModelOf(const Shape& shape, const std::string& texture = "")
{
    auto model = SkNew<CSkModel>();
    model->AddMesh(*shape.ToMesh(), *MakeMaterial(texture));
    return model;
}

/// A model that walkers and the camera bump into: its mesh carries a triangle tree, stored with it, which answers the
/// sphere and box sweeps as well as rays. A mesh without one answers only rays and segments.
SkRef<CSkEntity> SolidModelOf(const Shape& shape)
{
    const SkRef<CSkMesh> mesh = shape.ToMesh();
    const auto structure = SkNew<CSkCollisionStructure_kdTree>();
    if (structure->BuildFromMesh(mesh.Get()))
        mesh->SetCollisionStructure(structure.Get());
    auto model = SkNew<CSkModel>();
    model->AddMesh(*mesh, *MakeMaterial(""));
    return model;
}

Shape Pine()
{
    Shape tree = Shape::TaperedCylinder(1.7f, 0.9f, 9.0f, 8).Colored(0xFF5A4030);
    const std::uint32_t greens[] = {0xFF2C5428, 0xFF346030, 0xFF3E6E36};
    for (int tier = 0; tier < 3; ++tier) {
        const float radius = 9.5f - 2.4f * static_cast<float>(tier);
        tree += Shape::Cone(radius, 12.0f, 10)
                    .Moved({0.0f, 6.0f + 7.0f * static_cast<float>(tier), 0.0f})
                    .Colored(greens[tier]);
    }
    return tree;
}

Shape Oak()
{
    return Shape::TaperedCylinder(2.0f, 1.3f, 11.0f, 8).Colored(0xFF5E4632) +
           Shape::Sphere(8.5f, 12).Scaled({1.0f, 0.8f, 1.0f}).Moved({0.0f, 16.0f, 0.0f}).Colored(0xFF4A7A30) +
           Shape::Sphere(5.5f, 10).Moved({4.5f, 19.5f, 2.0f}).Colored(0xFF568A38) +
           Shape::Sphere(5.0f, 10).Moved({-4.0f, 18.5f, -2.5f}).Colored(0xFF42702C);
}

Shape House()
{
    const Shape walls = Shape::Box({20.0f, 12.0f, 16.0f}).Moved({0.0f, 6.0f, 0.0f}).Colored(0xFFE6D8B8);
    const Shape roof = Shape::Cone(1.0f, 1.0f, 4)
                           .Turned(Up(), kPi / 4.0f)
                           .Scaled({16.0f, 9.0f, 13.0f})
                           .Moved({0.0f, 12.0f, 0.0f})
                           .Colored(0xFF9C3C2C);
    const Shape door = Shape::Box({3.6f, 6.5f, 0.6f}).Moved({0.0f, 3.25f, -8.1f}).Colored(0xFF4A3020);
    const Shape window = Shape::Box({3.0f, 2.6f, 0.5f}).Colored(0xFF6A88A8);
    const Shape chimney = Shape::Box({2.4f, 7.0f, 2.4f}).Moved({5.5f, 17.0f, 3.0f}).Colored(0xFF7A6A60);
    return walls + roof + door + window.Moved({-6.0f, 7.0f, -8.05f}) + window.Moved({6.0f, 7.0f, -8.05f}) +
           window.Turned(Up(), kHalfPi).Moved({10.05f, 7.0f, 0.0f}) + chimney;
}

/// A heap of rocks with copper showing, for the mine: a little lower than the wolf, and not much longer.
Shape OreVein()
{
    const Shape rock = Shape::Sphere(1.0f, 8).Colored(0xFF6E6660);
    const Shape ore = Shape::Sphere(1.0f, 6).Colored(0xFFC07838);
    return rock.Scaled({5.0f, 3.2f, 4.4f}).Moved({0.0f, 1.3f, 0.0f}) +
           rock.Scaled({3.2f, 2.6f, 3.2f}).Moved({3.8f, 1.0f, 2.0f}) +
           ore.Scaled({1.4f, 1.1f, 1.4f}).Moved({-1.9f, 3.6f, -2.5f}) +
           ore.Scaled({1.1f, 0.9f, 1.1f}).Moved({3.2f, 3.0f, -0.7f});
}

/// A smith's anvil on its block.
Shape Anvil()
{
    const Shape block = Shape::Box({5.0f, 4.0f, 5.0f}).Moved({0.0f, 2.0f, 0.0f}).Colored(0xFF6A4A30);
    const Shape waist = Shape::Box({2.0f, 2.0f, 2.5f}).Moved({0.0f, 5.0f, 0.0f}).Colored(0xFF3A3A40);
    const Shape face = Shape::Box({7.0f, 1.6f, 3.0f}).Moved({0.0f, 6.8f, 0.0f}).Colored(0xFF4A4A52);
    const Shape horn =
        Shape::Cone(1.4f, 3.5f, 8).Turned({0.0f, 0.0f, 1.0f}, -kHalfPi).Moved({3.5f, 6.8f, 0.0f}).Colored(0xFF4A4A52);
    return block + waist + face + horn;
}

/// The post's box, painted purple, on a post tall enough to be seen over a passer-by, with its slot and its red flag.
Shape Mailbox()
{
    const Shape post = Shape::Box({1.6f, 11.0f, 1.6f}).Moved({0.0f, 5.5f, 0.0f}).Colored(0xFF6A4A30);
    const Shape box = Shape::Box({6.0f, 6.0f, 8.0f}).Moved({0.0f, 14.0f, 0.0f}).Colored(0xFF8E3CB4);
    const Shape lid = Shape::Box({6.6f, 0.8f, 8.6f}).Moved({0.0f, 17.4f, 0.0f}).Colored(0xFF6A2C88);
    const Shape slot = Shape::Box({3.4f, 0.6f, 0.3f}).Moved({0.0f, 15.2f, -4.05f}).Colored(0xFF101418);
    const Shape flag = Shape::Box({0.4f, 3.2f, 1.6f}).Moved({3.2f, 17.0f, 2.0f}).Colored(0xFFC8302A);
    return post + box + lid + slot + flag;
}

Shape Tuft()
{
    const Shape blade = Shape::Quad(3.2f, 2.4f).Moved({0.0f, 1.2f, 0.0f}).Colored(0xFFFFFFFF);
    return blade + blade.Turned(Up(), kHalfPi) + blade.InsideOut() + blade.Turned(Up(), kHalfPi).InsideOut();
}

float ModelRadius(const Shape& shape)
{
    return shape.ToMesh()->GetBounds().radius + 1.0f;
}

CSkOBB BoxAround(const CSkVector3& center, const CSkVector3& halfExtents)
{
    CSkOBB box;
    box.SetFromAABB({center - halfExtents, center + halfExtents});
    return box;
}

bool Contains2D(const CSkOBB& box, float x, float z)
{
    return std::abs(x - box.center.x) <= box.halfExtents.x && std::abs(z - box.center.z) <= box.halfExtents.z;
}

constexpr const char* kPeriodNames[] = {"dawn", "day", "dusk", "night"};
constexpr const char* kSkyFolder = "texture\\sample\\sky\\";

/// The sky dome maps a texture's rows from the zenith, at the top, down to the horizon: a gradient between the two.
platform::gfx::Image SkyGradient(std::uint32_t zenith, std::uint32_t horizon)
{
    constexpr std::uint32_t kWidth = 4, kHeight = 64;
    platform::gfx::Image sky(kWidth, kHeight);
    for (std::uint32_t y = 0; y < kHeight; ++y) {
        // Most of the change lies near the horizon, as in a clear sky.
        const float t = std::pow(static_cast<float>(y) / (kHeight - 1), 2.2f);
        std::uint32_t color = 0xFF000000u;
        for (const int shift : {16, 8, 0}) {
            const float from = static_cast<float>(zenith >> shift & 0xFF);
            const float to = static_cast<float>(horizon >> shift & 0xFF);
            color |= static_cast<std::uint32_t>(from + (to - from) * t) << shift;
        }
        for (std::uint32_t x = 0; x < kWidth; ++x)
            sky.At(x, y) = color;
    }
    return sky;
}

SkRef<CSkWorld_ZoneSettings> Period(std::int32_t period, std::uint32_t primary, std::uint32_t secondary,
                                    std::uint32_t ambient, std::uint32_t global, std::uint32_t fog, float fogStart,
                                    float fogEnd, float azimuth, float elevation)
{
    auto settings = SkNew<CSkWorld_ZoneSettings>();
    settings->timeKey = period;
    settings->variantKey = 0;
    settings->primaryLightColor = primary;
    settings->secondaryLightColor = secondary;
    settings->ambientColor = ambient;
    settings->globalLightColor = global;
    settings->fogColor = fog;
    settings->fogStart = fogStart;
    settings->fogEnd = fogEnd;
    settings->primaryLightAzimuth = azimuth;
    settings->primaryLightElevation = elevation;
    settings->globalLightAzimuth = azimuth;
    settings->globalLightElevation = elevation;
    settings->name = kPeriodNames[period];
    settings->skyTexture = std::string(kSkyFolder) + kPeriodNames[period];
    // The clouds take the light of the hour: white by day, warm at dawn and dusk, grey blue at night.
    static constexpr std::uint32_t kClouds[] = {0xFFF6D4BC, 0xFFFFFFFF, 0xFFE8B49C, 0xFF3C4660};
    settings->cloudColorB = kClouds[period];
    settings->ambience = "sound\\sample\\wind.ogg";
    settings->music = std::string("music\\sample\\greenvale_") + kPeriodNames[period] + ".ogg";
    return settings;
}

platform::gfx::Image GrassAtlas()
{
    // Two cells side by side, fresh blades and dry ones, each a tuft that is highest in the middle. Above the blades
    // the texture is clear, so that a tuft far away still has the outline of one.
    platform::gfx::Image atlas(2 * kAtlasCell, kAtlasCell, 0x00000000);
    SampleRandom random(77);
    constexpr float kSide = static_cast<float>(kAtlasCell);
    for (std::uint32_t cell = 0; cell < 2; ++cell) {
        for (std::uint32_t x = 0; x < kAtlasCell; x += 2) {
            const float middle = 1.0f - std::abs(static_cast<float>(x) - kSide / 2) / (kSide / 2);
            const float height = kSide * (0.25f + random.Between(0.2f, 0.75f) * middle);
            const float tone = random.Between(0.8f, 1.1f);
            for (std::uint32_t y = 0; y < kAtlasCell; ++y) {
                const float fromBottom = kSide - 1.0f - static_cast<float>(y);
                if (fromBottom > height)
                    continue;
                const float shade = tone * (0.65f + 0.35f * fromBottom / height);
                const float red = cell ? 150.0f : 78.0f, green = cell ? 152.0f : 142.0f, blue = cell ? 62.0f : 44.0f;
                const auto channel = [shade](float value) {
                    return static_cast<std::uint32_t>(std::clamp(value * shade, 0.0f, 255.0f));
                };
                const std::uint32_t color = 0xFF000000u | channel(red) << 16 | channel(green) << 8 | channel(blue);
                atlas.At(cell * kAtlasCell + x, y) = color;
                if (fromBottom < height * 0.8f)
                    atlas.At(cell * kAtlasCell + x + 1, y) = color;
            }
        }
    }
    return atlas;
}

} // namespace

SampleObjects::SampleObjects(const SampleZone& zone) : m_zone(zone)
{
    PlaceVillage();
    PlaceTrees();
    AddTriggers();
}

void SampleObjects::PlaceVillage()
{
    // On the flattest dry ground of a ring round the lake.
    const CSkVector3 lake = m_zone.GetLakeCenter();
    float best = 1e9f;
    for (int step = 0; step < 48; ++step) {
        const float angle = kTwoPi * static_cast<float>(step) / 48.0f;
        const float x = lake.x + std::cos(angle) * (m_zone.GetLakeRadius() + 260.0f);
        const float z = lake.z + std::sin(angle) * (m_zone.GetLakeRadius() + 260.0f);
        float roughness = 0.0f;
        for (float dx = -80.0f; dx <= 80.0f; dx += 40.0f) {
            for (float dz = -80.0f; dz <= 80.0f; dz += 40.0f)
                roughness += m_zone.Slope(x + dx, z + dz);
        }
        if (!m_zone.IsUnderWater(x, z) && roughness < best) {
            best = roughness;
            m_village = {x, m_zone.GroundHeight(x, z), z};
        }
    }

    const float radius = ModelRadius(House());
    const CSkVector3 offsets[] = {{-50, 0, -30}, {30, 0, -55}, {55, 0, 25}, {-25, 0, 50}, {-75, 0, 40}};
    const float turns[] = {0.3f, -0.5f, 1.9f, 2.6f, 0.9f};
    for (std::size_t index = 0; index < std::size(offsets); ++index) {
        const float x = m_village.x + offsets[index].x;
        const float z = m_village.z + offsets[index].z;
        // Sunk a little, so that no wall stands in the air on a slope.
        const float y = m_zone.GroundHeight(x, z) - 1.5f;
        m_placements.push_back({IdOf(kObjectId, static_cast<std::uint32_t>(m_placements.size())),
                                kHouse,
                                {x, y, z},
                                1.0f,
                                turns[index],
                                radius});
        m_houses.push_back({{x - 15.0f, y, z - 15.0f}, {x + 15.0f, y + 25.0f, z + 15.0f}});
    }
}

bool SampleObjects::IsClear(float x, float z, float room) const
{
    for (const Placement& placement : m_placements) {
        const float dx = placement.at.x - x;
        const float dz = placement.at.z - z;
        if (dx * dx + dz * dz < room * room)
            return false;
    }
    return true;
}

void SampleObjects::PlaceTrees()
{
    const CSkAABB bounds = m_zone.GetBounds();
    const CSkVector3 lake = m_zone.GetLakeCenter();
    const ValueNoise forest(913);
    SampleRandom random(0x7EE5);
    const float pineRadius = ModelRadius(Pine());
    const float oakRadius = ModelRadius(Oak());
    for (int attempt = 0; attempt < kTreeTries; ++attempt) {
        const float x = random.Between(bounds.min.x + 100.0f, bounds.max.x - 100.0f);
        const float z = random.Between(bounds.min.z + 100.0f, bounds.max.z - 100.0f);
        const float height = m_zone.GroundHeight(x, z);
        const float fromLake = std::hypot(x - lake.x, z - lake.z);
        const float fromVillage = std::hypot(x - m_village.x, z - m_village.z);
        const float density = forest.Fractal(x / 700.0f, z / 700.0f, 3);
        const bool pine = height > 170.0f || density > 0.35f;
        if (fromLake < m_zone.GetLakeRadius() + 40.0f || fromVillage < 130.0f || height > 420.0f ||
            m_zone.Slope(x, z) > 0.45f || density < -0.05f || !IsClear(x, z, kHouseRoom))
            continue;
        const float scale = random.Between(0.8f, 1.45f);
        const float turn = random.Between(0.0f, kTwoPi);
        m_placements.push_back({IdOf(kObjectId, static_cast<std::uint32_t>(m_placements.size())),
                                pine ? kPine : kOak,
                                {x, height - 0.5f, z},
                                scale,
                                turn,
                                pine ? pineRadius : oakRadius});
    }
}

void SampleObjects::AddTriggers()
{
    const CSkAABB bounds = m_zone.GetBounds();
    const CSkVector3 middle = bounds.Center();
    const CSkVector3 lake = m_zone.GetLakeCenter();
    const auto add = [this](Trigger trigger) {
        trigger.id = IdOf(kTriggerId, static_cast<std::uint32_t>(m_triggers.size()));
        m_triggers.push_back(std::move(trigger));
    };
    add({.type = skTRIGGER_ZONE,
         .zone = kWorldZone,
         .box = BoxAround({middle.x, 0.0f, middle.z}, {bounds.Size().x / 2, 5000.0f, bounds.Size().z / 2})});
    const CSkOBB village = BoxAround(m_village, {160.0f, 400.0f, 160.0f});
    add({.type = skTRIGGER_ZONE, .zone = kVillageZone, .priority = 1, .box = village});
    add({.type = skTRIGGER_AREA_VALUE, .value = kVillageLayer, .box = village});
    add({.type = skTRIGGER_MUSIC,
         .box = BoxAround({lake.x, m_zone.GetLakeLevel(), lake.z},
                          {m_zone.GetLakeRadius() * 1.25f, 300.0f, m_zone.GetLakeRadius() * 1.25f})});
    const CSkVector3 across = lake * 2.0f - m_village;
    add({.type = skTRIGGER_PATH_LINK,
         .box = BoxAround(m_village, {12.0f, 30.0f, 12.0f}),
         .text = "Inn " + std::to_string(across.x) + " " + std::to_string(m_zone.GroundHeight(across.x, across.z)) +
                 " " + std::to_string(across.z)});
}

std::int32_t SampleObjects::ZoneAt(float x, float z) const
{
    // The village's trigger has the higher priority.
    std::int32_t zone = 0;
    std::int32_t priority = -1;
    for (const Trigger& trigger : m_triggers) {
        if (trigger.type == skTRIGGER_ZONE && trigger.priority > priority && Contains2D(trigger.box, x, z)) {
            zone = trigger.zone;
            priority = trigger.priority;
        }
    }
    return zone;
}

std::int32_t SampleObjects::MinimapLayerAt(float x, float z) const
{
    for (const Trigger& trigger : m_triggers) {
        if (trigger.type == skTRIGGER_AREA_VALUE && Contains2D(trigger.box, x, z))
            return trigger.value;
    }
    return 0;
}

bool SampleObjects::IsWalkable(float x, float z) const
{
    if (m_zone.IsUnderWater(x, z) || m_zone.Slope(x, z) > 0.7f)
        return false;
    return std::ranges::none_of(m_houses, [&](const CSkAABB& house) {
        return x >= house.min.x && x <= house.max.x && z >= house.min.z && z <= house.max.z;
    });
}

CSkAABB SampleObjects::GetPathArea() const
{
    // The whole meadow that the map shows, so that a click anywhere on its open ground finds a way there. The grid
    // grows out from the lake by whole graphs, so that its cells stand where they always stood between the houses.
    const CSkVector3 lake = m_zone.GetLakeCenter();
    const CSkAABB bounds = m_zone.GetBounds();
    const float side = kPathCell * kPathCellsPerGraph;
    const float reach = side * 2.0f;
    const auto start = [&](float centre, float least) {
        return centre - reach - std::ceil((centre - reach - least) / side) * side;
    };
    return {{start(lake.x, bounds.min.x), -1000.0f, start(lake.z, bounds.min.z)},
            {std::max(lake.x + reach, bounds.max.x), 2000.0f, std::max(lake.z + reach, bounds.max.z)}};
}

std::vector<SampleModel> SampleObjects::MakeModels() const
{
    return {{kPine, ModelOf(Pine())},
            {kOak, ModelOf(Oak())},
            {kHouse, SolidModelOf(House())},
            {kOreVein, SolidModelOf(OreVein())},
            {kAnvil, SolidModelOf(Anvil())},
            {kMailbox, SolidModelOf(Mailbox())},
            // The doodads copy the texture coordinates of the channels that the tuft's material has.
            {kGrass, ModelOf(Tuft(), kGrassAtlas)},
            {std::string(CSkWorld_ObjectContainer::kMissingModel),
             ModelOf(Shape::Box({4.0f, 4.0f, 4.0f}).Moved({0.0f, 2.0f, 0.0f}).Colored(0xFFFF00FF))}};
}

std::vector<SampleTexture> SampleObjects::MakeTextures(std::span<const std::string_view> worldNames) const
{
    std::vector<SampleTexture> textures{{kGrassAtlas, GrassAtlas()}};
    // Zenith and horizon of dawn, day, dusk and night.
    static constexpr std::uint32_t kSkies[][2] = {
        {0x4A5E8E, 0xF2BE92}, {0x2F64B8, 0xB9D5EE}, {0x34346E, 0xE28C62}, {0x03081A, 0x18243E}};
    for (std::size_t period = 0; period < std::size(kSkies); ++period)
        textures.push_back(
            {std::string(kSkyFolder) + kPeriodNames[period], SkyGradient(kSkies[period][0], kSkies[period][1])});
    const CSkAABB bounds = m_zone.GetBounds();
    const int tiles = static_cast<int>(std::ceil(bounds.Size().x / kMinimapTile));
    const float texel = kMinimapTile / static_cast<float>(kTileSide);
    static constexpr std::uint32_t kCover[SampleZone::kLayerCount] = {0x4A762C, 0x768E3A, 0x74583C, 0x7C7872, 0xC4B488};
    for (int layer = 0; layer <= kVillageLayer; ++layer) {
        for (int tz = 0; tz < tiles; ++tz) {
            for (int tx = 0; tx < tiles; ++tx) {
                platform::gfx::Image picture(kTileSide, kTileSide);
                for (std::uint32_t py = 0; py < kTileSide; ++py) {
                    for (std::uint32_t px = 0; px < kTileSide; ++px) {
                        // North, larger z, is up.
                        const float x = bounds.min.x + kMinimapTile * static_cast<float>(tx) + (px + 0.5f) * texel;
                        const float z = bounds.min.z + kMinimapTile * static_cast<float>(tz + 1) - (py + 0.5f) * texel;
                        float red = 0, green = 0, blue = 0, total = 0;
                        const SplatWeights cover = m_zone.GroundCover(x, z);
                        for (int kind = 0; kind < SampleZone::kLayerCount; ++kind) {
                            red += cover[kind] * static_cast<float>(kCover[kind] >> 16 & 0xFF);
                            green += cover[kind] * static_cast<float>(kCover[kind] >> 8 & 0xFF);
                            blue += cover[kind] * static_cast<float>(kCover[kind] & 0xFF);
                            total += cover[kind];
                        }
                        const float light = 0.75f + 0.25f * std::clamp(m_zone.GroundHeight(x, z) / 400.0f, 0.0f, 1.0f);
                        std::uint32_t color = 0xFF000000u | static_cast<std::uint32_t>(red / total * light) << 16 |
                                              static_cast<std::uint32_t>(green / total * light) << 8 |
                                              static_cast<std::uint32_t>(blue / total * light);
                        if (m_zone.IsUnderWater(x, z))
                            color = 0xFF2F5F8F;
                        if (layer == kVillageLayer && MinimapLayerAt(x, z) == kVillageLayer)
                            color = (color >> 1 & 0x7F7F7F) + 0xFF404040; // the village's own map is brighter
                        picture.At(px, py) = color;
                    }
                }
                for (const CSkAABB& house : m_houses) {
                    for (float x = house.min.x; x < house.max.x; x += texel) {
                        for (float z = house.min.z; z < house.max.z; z += texel) {
                            const float u = (x - bounds.min.x) / texel - static_cast<float>(tx) * kTileSide;
                            const float v = (bounds.min.z + kMinimapTile * static_cast<float>(tz + 1) - z) / texel;
                            if (u >= 0 && v >= 0 && u < kTileSide && v < kTileSide)
                                picture.At(static_cast<std::uint32_t>(u), static_cast<std::uint32_t>(v)) = 0xFF9C3C2C;
                        }
                    }
                }
                for (const std::string_view worldName : worldNames)
                    textures.push_back({"texture\\minimap\\" + std::string(worldName) + "\\" + std::to_string(layer) +
                                            "\\minimap_" + std::to_string(tx) + "_" + std::to_string(tz),
                                        picture});
            }
        }
    }
    // The minimap asks for the tiles round the world's edge as well: the hills beyond, in one colour, which a tile
    // of a few texels stretched over its place shows as well as a whole one.
    constexpr std::uint32_t kBeyondSide = 8;
    platform::gfx::Image beyond(kBeyondSide, kBeyondSide);
    for (std::uint32_t py = 0; py < kBeyondSide; ++py)
        for (std::uint32_t px = 0; px < kBeyondSide; ++px)
            beyond.At(px, py) = 0xFF3E5A2C;
    for (int layer = 0; layer <= kVillageLayer; ++layer)
        for (int tz = -1; tz <= tiles; ++tz)
            for (int tx = -1; tx <= tiles; ++tx)
                if (tx < 0 || tz < 0 || tx == tiles || tz == tiles)
                    for (const std::string_view worldName : worldNames)
                        textures.push_back({"texture\\minimap\\" + std::string(worldName) + "\\" +
                                                std::to_string(layer) + "\\minimap_" + std::to_string(tx) + "_" +
                                                std::to_string(tz),
                                            beyond});
    return textures;
}

void SampleObjects::AddDoodads(WorldWriter& world, Landscape& land) const
{
    const CSkGUID grass = IdOf(kDoodadId, 0);
    world.AddDoodadTemplate(
        {.id = grass, .name = "grass", .modelName = kGrass, .textureName = kGrassAtlas, .atlasColumns = 2});
    land.doodads.push_back({.templateId = grass,
                            .triesPerChunk = 700,
                            .density =
                                [this](float x, float z) {
                                    if (m_zone.IsUnderWater(x, z) || !IsWalkable(x, z))
                                        return 0.0f;
                                    const SplatWeights cover = m_zone.GroundCover(x, z);
                                    const float total =
                                        std::max(cover[0] + cover[1] + cover[2] + cover[3] + cover[4], 0.001f);
                                    return (cover[SampleZone::kGrass] + 0.7f * cover[SampleZone::kMeadow]) / total;
                                },
                            .minScale = 1.8f,
                            .maxScale = 3.2f,
                            .frameCount = 2});
}

void SampleObjects::Write(WorldWriter& world) const
{
    const CSkAABB bounds = m_zone.GetBounds();
    const float cellSize = 2.0f * m_zone.GetChunkGrid().PieceSize();
    std::map<std::int32_t, SkRef<CSkWorld_ObjectCell>> cells;
    const auto cellOf = [&](const CSkVector3& at) -> CSkWorld_ObjectCell& {
        const auto x = static_cast<std::int32_t>(std::floor((at.x - bounds.min.x) / cellSize));
        const auto z = static_cast<std::int32_t>(std::floor((at.z - bounds.min.z) / cellSize));
        const std::int32_t key = SkGrid_MakeKey(std::max(x, 0), std::max(z, 0));
        SkRef<CSkWorld_ObjectCell>& cell = cells[key];
        if (!cell) {
            cell = SkNew<CSkWorld_ObjectCell>();
            cell->SetKey(key);
            const float minX = bounds.min.x + static_cast<float>(SkGrid_KeyX(key)) * cellSize;
            const float minZ = bounds.min.z + static_cast<float>(SkGrid_KeyZ(key)) * cellSize;
            cell->SetBox({{minX, bounds.min.y, minZ}, {minX + cellSize, bounds.max.y, minZ + cellSize}});
        }
        return *cell;
    };

    for (const Placement& placement : m_placements) {
        auto descriptor = SkNew<CSkWorld_EntityDescriptor>();
        descriptor->SetGUID(placement.id);
        descriptor->SetResourceName(placement.model);
        const CSkQuaternion turn(0.0f, std::sin(placement.turn / 2.0f), 0.0f, std::cos(placement.turn / 2.0f));
        descriptor->SetPlacement({placement.scale, placement.scale, placement.scale}, turn, placement.at);
        descriptor->SetLocalBounds({{0.0f, placement.radius * 0.5f, 0.0f}, placement.radius});
        world.Put(CSkWorld_ObjectContainer::kObjectTable, placement.id.GetBytes(), *descriptor);
        cellOf(placement.at).AddDescriptor(placement.id);
    }

    for (const Trigger& trigger : m_triggers) {
        auto entity = SkNew<CSkWorld_Trigger>();
        entity->SetGUID(trigger.id);
        entity->SetTriggerBox(trigger.box);
        entity->SetTriggerType(trigger.type);
        entity->SetZoneID(trigger.zone);
        entity->SetTriggerValue(trigger.value);
        if (!trigger.text.empty())
            entity->SetText(trigger.text);
        if (trigger.priority != 0)
            entity->SetProperty(CSkWorld_Trigger::kPriority, SkPropertyValue(trigger.priority));
        if (trigger.type == skTRIGGER_MUSIC) {
            entity->SetProperty(CSkWorld_Trigger::kDayMusic, SkPropertyValue("music\\sample\\lake_day.ogg"));
            entity->SetProperty(CSkWorld_Trigger::kNightMusic, SkPropertyValue("music\\sample\\lake_night.ogg"));
        }
        world.Put(CSkWorld_ObjectContainer::kObjectTable, trigger.id.GetBytes(), *entity);
        // A large volume is listed by every cell that it covers.
        const CSkVector3 low = trigger.box.center - trigger.box.halfExtents;
        const CSkVector3 high = trigger.box.center + trigger.box.halfExtents;
        for (float x = std::max(low.x, bounds.min.x); x < std::min(high.x, bounds.max.x) + cellSize; x += cellSize) {
            for (float z = std::max(low.z, bounds.min.z); z < std::min(high.z, bounds.max.z) + cellSize;
                 z += cellSize) {
                CSkWorld_ObjectCell& cell =
                    cellOf({std::min(x, bounds.max.x - 1.0f), 0.0f, std::min(z, bounds.max.z - 1.0f)});
                if (std::ranges::find(cell.GetDescriptors(), trigger.id) == cell.GetDescriptors().end())
                    cell.AddDescriptor(trigger.id);
            }
        }
    }
    for (const auto& [key, cell] : cells)
        world.Put(CSkWorld_ObjectContainer::kCellTable, BytesOf(key), *cell);

    auto greenvale = SkNew<CSkWorld_ZoneDescriptor>();
    greenvale->SetZoneID(kWorldZone);
    greenvale->SetName("Greenvale");
    greenvale->AddZoneSettings(
        *Period(skZONE_DAWN, 0xFFFFC090, 0xFF6A5A78, 0xFF4A4058, 0xFF403024, 0xFFD8B4A4, 600, 2400, 1.3f, 0.22f));
    greenvale->AddZoneSettings(
        *Period(skZONE_DAY, 0xFFFFF2DC, 0xFF8494A8, 0xFF505864, 0xFF383630, 0xFFA8C0D8, 900, 2900, 2.2f, 0.9f));
    greenvale->AddZoneSettings(
        *Period(skZONE_DUSK, 0xFFFF9058, 0xFF604878, 0xFF3A3050, 0xFF402418, 0xFFB48494, 600, 2400, 4.3f, 0.2f));
    greenvale->AddZoneSettings(
        *Period(skZONE_NIGHT, 0xFF56689C, 0xFF202840, 0xFF141C30, 0xFF181C2C, 0xFF182030, 400, 1800, 3.5f, 0.8f));
    world.Put(CSkWorld_ZoneDescriptorContainer::kTable, BytesOf(kWorldZone), *greenvale);
    auto lakeside = SkNew<CSkWorld_ZoneDescriptor>();
    lakeside->SetZoneID(kVillageZone);
    lakeside->SetParentZoneID(kWorldZone);
    lakeside->SetName("Lakeside");
    lakeside->SetPoint(m_village);
    world.Put(CSkWorld_ZoneDescriptorContainer::kTable, BytesOf(kVillageZone), *lakeside);

    const auto graphs =
        GridPathGraphs(GetPathArea(), kPathCell, kPathCellsPerGraph, [this](float x, float z) -> std::optional<float> {
            if (!IsWalkable(x, z))
                return std::nullopt;
            return m_zone.GroundHeight(x, z);
        });
    if (!WritePathTables(world.Store(), graphs))
        throw std::runtime_error("Cannot write the world: its path tables");
}

} // namespace sample
