#pragma once

#include "engine/math/OBB.h"
#include "engine/scene/Entity.h"
#include "sample/world/SampleZone.h"

#include <span>
#include <string>
#include <vector>

namespace sample {

/// A model that the sample world places, by the name that its descriptors give.
struct SampleModel {
    std::string name;
    SkRef<CSkEntity> entity;
};

/// What stands in the sample zone: trees, a village of houses by the lake, grass, the zone's atmosphere at the four
/// times of day, its triggers, minimap tiles and a path graph round the lake. All of it follows from the zone, and a
/// test asks these functions what stands where rather than reading the store back.
class SampleObjects {
public:
    /// The zone of the whole world, and the village's, which takes its settings from it.
    static constexpr std::int32_t kWorldZone = 1;
    static constexpr std::int32_t kVillageZone = 2;
    /// The minimap's layer inside the village.
    static constexpr std::int32_t kVillageLayer = 1;
    static constexpr float kMinimapTile = 3840.0f;

    struct Placement {
        CSkGUID id = CSkGUID::Null();
        std::string model;
        CSkVector3 at;
        float scale = 1.0f;
        float turn = 0.0f;   ///< About the vertical, in radians.
        float radius = 0.0f; ///< Of the model's bounds, unscaled.
    };

    struct Trigger {
        CSkGUID id = CSkGUID::Null();
        std::int32_t type = 0;
        std::int32_t zone = 0;
        std::int32_t value = 0;
        std::int32_t priority = 0;
        CSkOBB box{};
        std::string text{};
    };

    explicit SampleObjects(const SampleZone& zone);

    const std::vector<Placement>& GetPlacements() const { return m_placements; }
    const std::vector<Trigger>& GetTriggers() const { return m_triggers; }
    /// The middle of the village, on the ground.
    const CSkVector3& GetVillage() const { return m_village; }
    /// The footprints of the houses, which collide and are not walked.
    const std::vector<CSkAABB>& GetHouses() const { return m_houses; }

    /// The zone that applies at a point, and the minimap's layer there.
    std::int32_t ZoneAt(float x, float z) const;
    std::int32_t MinimapLayerAt(float x, float z) const;
    /// Where the path graph has a node: dry ground that is not too steep, outside the houses.
    bool IsWalkable(float x, float z) const;
    /// Covered by the path graph.
    CSkAABB GetPathArea() const;

    /// Every model that a descriptor names, the grass tuft and the missing box.
    std::vector<SampleModel> MakeModels() const;
    /// The grass atlas, and the minimap tiles under each of the names of worlds that are this ground.
    std::vector<SampleTexture> MakeTextures(std::span<const std::string_view> worldNames) const;
    std::vector<SampleTexture> MakeTextures(std::string_view worldName) const { return MakeTextures({&worldName, 1}); }

    /// The grass templates go into the store, and their scatters into the landscape, before the chunks are written.
    void AddDoodads(WorldWriter& world, Landscape& land) const;
    /// The descriptors and their cells, the triggers, the zones and the path tables.
    void Write(WorldWriter& world) const;

private:
    void PlaceVillage();
    void PlaceTrees();
    void AddTriggers();
    bool IsClear(float x, float z, float room) const;

    const SampleZone& m_zone;
    std::vector<Placement> m_placements;
    std::vector<Trigger> m_triggers;
    std::vector<CSkAABB> m_houses;
    CSkVector3 m_village;
};

} // namespace sample
