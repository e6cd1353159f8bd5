#pragma once

#include "engine/math/AABB.h"
#include "platform/gfx/Image.h"
#include "sample/world/Landscape.h"
#include "sample/world/Noise.h"
#include "sample/world/WorldWriter.h"

#include <optional>
#include <string>

namespace sample {

/// A texture that the sample world needs in the installation, by the name that its texture list gives.
struct SampleTexture {
    std::string name; ///< Without an extension, as the world names it.
    platform::gfx::Image picture;
};

/// The one zone of the sample world: green hills round a lake, closed in by mountains. All of it follows from the
/// seed, and a test asks the zone what the world holds at a point rather than reading it back.
class SampleZone {
public:
    static constexpr int kChunksPerSide = 12;
    static constexpr int kBackdropsPerSide = 4;

    /// The ground's textures, in the order of their ids in the texture list.
    enum GroundLayer : std::uint16_t { kGrass, kMeadow, kDirt, kRock, kSand, kLayerCount };

    /// A round, level piece of ground, where a scene needs one at a height that the hills would not give it.
    struct Clearing {
        float x = 0, z = 0;
        float height = 0;
        float radius = 0; ///< Level inside; the hills come back within as much again.
    };

    explicit SampleZone(std::uint32_t seed = 1, std::optional<Clearing> clearing = std::nullopt);
    // The landscape's functions point back at the zone.
    SampleZone(const SampleZone&) = delete;
    SampleZone& operator=(const SampleZone&) = delete;

    const GroundGrid& GetChunkGrid() const { return m_chunks; }
    const GroundGrid& GetBackdropGrid() const { return m_backdrops; }
    /// The chunks, from -20000 to 20000 in y.
    CSkAABB GetBounds() const;

    float GroundHeight(float x, float z) const;
    SplatWeights GroundCover(float x, float z) const;
    /// Rise over run, 0 where the ground is level.
    float Slope(float x, float z) const;

    const CSkGUID& GetLakeBody() const { return m_lakeBody; }
    float GetLakeLevel() const { return kLakeLevel; }
    CSkVector3 GetLakeCenter() const { return m_lakeCenter; }
    float GetLakeRadius() const { return kLakeRadius; }
    /// Whether the lake covers the point: the ground there lies below its level.
    bool IsUnderWater(float x, float z) const;

    /// The ground as the writer takes it. Doodads are added to its list before the world is written.
    Landscape& GetLandscape() { return m_land; }
    const Landscape& GetLandscape() const { return m_land; }

    std::vector<SampleTexture> MakeGroundTextures() const;

private:
    static constexpr float kLakeLevel = 42.0f;
    static constexpr float kLakeRadius = 700.0f;

    float Hills(float x, float z) const;

    std::uint32_t m_seed;
    std::optional<Clearing> m_clearing;
    ValueNoise m_hills;
    ValueNoise m_detail;
    ValueNoise m_patches;
    GroundGrid m_chunks;
    GroundGrid m_backdrops;
    CSkVector3 m_center;
    CSkVector3 m_lakeCenter;
    CSkGUID m_lakeBody;
    Landscape m_land;
};

/// Writes the whole zone into a new world store at the path, replacing any file there.
void WriteSampleWorld(std::string_view path, const SampleZone& zone);

/// Gives the zones of a written world the names of another place, so that a world that is a copy of another still
/// tells the client that the player has come somewhere else. Each zone's name gets the suffix. Throws
/// std::runtime_error when the world can't be opened or written.
void RenameWorldZones(std::string_view path, std::string_view suffix);

} // namespace sample
