#pragma once

#include "engine/controllers/AnimTrack.h"
#include "engine/core/Object.h"
#include "engine/world/water/WaterSurfaceType.h"

class CSkController_MaterialTexture;
class CSkMaterial;

/// Files may hold other numbers, which stand for water.
enum class SkWaterKind : std::int32_t {
    Water = 1,
    Lava = 2,
};

/// The environment's fog while the camera is under the surface.
struct SkUnderwaterFog {
    std::uint32_t color = 0xFF1E3C82;
    float constant = 0.5f;
    float start = 0.5f;
    float end = 1.0f;

    bool operator==(const SkUnderwaterFog&) const = default;
};

/// The properties of a body of water: floats, unless a comment says otherwise. One of another kind counts as absent.
namespace SkWaterProperty {
using PerLayer = std::array<std::string_view, 4>;

inline constexpr std::string_view kFullShader = "waterDesc:full:enable";               ///< int32
inline constexpr std::string_view kBumpName = "waterDesc:full:bump name";              ///< text; frame k adds "_k"
inline constexpr std::string_view kBumpFrameRate = "waterDesc:full:bump frame rate";   ///< int32
inline constexpr std::string_view kBumpFrameCount = "waterDesc:full:bump frame count"; ///< int32
inline constexpr PerLayer kBumpScale = {"waterDesc:full:bump scale 0", "waterDesc:full:bump scale 1",
                                        "waterDesc:full:bump scale 2", "waterDesc:full:bump scale 3"};
inline constexpr PerLayer kBumpWeight = {"waterDesc:full:bump weight 0", "waterDesc:full:bump weight 1",
                                         "waterDesc:full:bump weight 2", "waterDesc:full:bump weight 3"};
inline constexpr PerLayer kBumpScrollX = {"waterDesc:full:bump x scroll 0", "waterDesc:full:bump x scroll 1",
                                          "waterDesc:full:bump x scroll 2", "waterDesc:full:bump x scroll 3"};
inline constexpr PerLayer kBumpScrollY = {"waterDesc:full:bump y scroll 0", "waterDesc:full:bump y scroll 1",
                                          "waterDesc:full:bump y scroll 2", "waterDesc:full:bump y scroll 3"};
inline constexpr std::string_view kBumpFactor = "waterDesc:common:bump factor";
inline constexpr std::string_view kWaveColor = "waterDesc:common:wave color"; ///< colour
inline constexpr std::string_view kSelfIllumination = "waterDesc:self illumination";
inline constexpr std::string_view kSubmergedBumpName = "waterDesc:submerged:bump name";              ///< text
inline constexpr std::string_view kSubmergedBumpFrameRate = "waterDesc:submerged:bump frame rate";   ///< int32
inline constexpr std::string_view kSubmergedBumpFrameCount = "waterDesc:submerged:bump frame count"; ///< int32
inline constexpr std::string_view kSubmergedBumpStrength = "waterDesc:submerged:bump strength";
inline constexpr std::string_view kDamageFactor = "waterDesc:damage factor";
} // namespace SkWaterProperty

/// What all the surfaces of one body of water share: their material, and how it looks from below. Main thread only.
class CSkWorld_WaterBodyDescriptor final : public ISkObject {
public:
    SK_CLASS(CSkWorld_WaterBodyDescriptor, ISkObject);
    SK_CLASS_GUID(0xF7BB4692, 0x215443A8, 0xAAD2AF46, 0x20D6F03B);

    CSkWorld_WaterBodyDescriptor();

    /// What surfaces know the body by. Unlike that of other objects, it is streamed.
    const CSkGUID& GetGUID() const override { return m_id; }
    void SetGUID(const CSkGUID& id) { m_id = id; }

    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;

    /// Once a frame: moves the waves.
    void Update(float seconds);
    /// Makes a NEW material, and both bump animations, from the fields, the properties and the engine's water settings.
    void BuildMaterial();
    CSkMaterial& GetMaterial() const { return *m_material; }

    // A change of these two shows after BuildMaterial.
    SkWaterSurfaceType GetSurfaceType() const { return m_surfaceType; }
    void SetSurfaceType(SkWaterSurfaceType type) { m_surfaceType = type; }
    SkWaterKind GetWaterKind() const { return m_kind; }
    void SetWaterKind(SkWaterKind kind) { m_kind = kind; }

    const SkUnderwaterFog& GetUnderwaterFog() const { return m_fog; }
    void SetUnderwaterFog(const SkUnderwaterFog& fog) { m_fog = fog; }
    /// The names of the textures that ripple the view from under water.
    const CSkAnimTrack_String& GetSubmergedBumpTrack() const { return m_submergedBump; }
    float GetSubmergedBumpStrength() const;
    /// Not 0 for water that harms.
    float GetDamageFactor() const;

private:
    ~CSkWorld_WaterBodyDescriptor() override;

    float FloatProperty(std::string_view name, float fallback = 0.0f) const;
    std::string_view ChooseShader() const;
    void BuildWaterMaterial();
    void BuildPlainMaterial();
    void RetireMaterial();

    CSkGUID m_id;
    SkWaterSurfaceType m_surfaceType = SkWaterSurfaceType::Water;
    SkWaterKind m_kind = SkWaterKind::Water;
    SkUnderwaterFog m_fog;

    SkRef<CSkMaterial> m_material;
    SkRef<CSkController_MaterialTexture> m_bumpAnimation;
    std::array<std::array<float, 4>, 4> m_bumpLayers{}; ///< Scroll x, scroll y, scale, 0. The material points at these.
    CSkAnimTrack_String m_submergedBump;
};
