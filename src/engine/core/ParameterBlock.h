#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

/// What a parameter means to the renderer and the shaders, with the form of its value. Materials store these numbers.
enum SkParameterType : std::int32_t {
    skPARAMTYPE_WORLD_TRANSFORM = 1,          ///< const CSkMatrix4x4*
    skPARAMTYPE_VIEW_TRANSFORM = 2,           ///< const CSkMatrix4x4*
    skPARAMTYPE_PROJECTION_TRANSFORM = 3,     ///< const CSkMatrix4x4*
    skPARAMTYPE_AMBIENT_COLOR = 5,            ///< pointer to 4 floats
    skPARAMTYPE_SH_COEFFICIENTS = 6,          ///< pointer to 9 x 4 floats
    skPARAMTYPE_SPECULAR_DIRECTION = 7,       ///< pointer to 3 floats, which a block copies
    skPARAMTYPE_SPECULAR_COLOR = 8,           ///< ARGB
    skPARAMTYPE_CAMERA = 9,                   ///< const ISkViewpoint*: see CSkParameterCache::SetCamera
    skPARAMTYPE_FOG_START = 12,               ///< float
    skPARAMTYPE_FOG_END = 13,                 ///< float
    skPARAMTYPE_FOG_CONSTANT = 14,            ///< float
    skPARAMTYPE_FOG_COLOR = 15,               ///< ARGB
    skPARAMTYPE_MORPH_WEIGHT = 16,            ///< float: a time, or the fraction between the two frames
    skPARAMTYPE_MORPH_FRAME = 17,             ///< int
    skPARAMTYPE_MORPH_NEXT_FRAME = 18,        ///< int
    skPARAMTYPE_BONE_COUNT = 19,              ///< int
    skPARAMTYPE_BONE_REMAP = 20,              ///< pointer to 16-bit bone indices
    skPARAMTYPE_BONE_MATRICES = 21,           ///< pointer to matrices
    skPARAMTYPE_TERRAIN_SPACING = 25,         ///< float
    skPARAMTYPE_TERRAIN_HEIGHT_BASE = 26,     ///< float
    skPARAMTYPE_TERRAIN_HEIGHT_STEP = 27,     ///< float
    skPARAMTYPE_SPLAT_UV_MODIFIER = 28,       ///< pointer to 4 floats, which a block copies
    skPARAMTYPE_SPLAT_LAYER_COUNT = 29,       ///< int
    skPARAMTYPE_WATER_PLANE = 31,             ///< pointer to 4 floats, which a block copies
    skPARAMTYPE_WATER_BUMP_FACTOR = 32,       ///< float
    skPARAMTYPE_WATER_WAVE_COLOR = 33,        ///< ARGB
    skPARAMTYPE_SKY_BLEND = 41,               ///< float
    skPARAMTYPE_INSTANCE_COUNT = 44,          ///< int
    skPARAMTYPE_INSTANCE_DATA = 45,           ///< pointer to float4 registers
    skPARAMTYPE_TEXTURE_WIDTH = 51,           ///< unsigned
    skPARAMTYPE_TEXTURE_HEIGHT = 52,          ///< unsigned
    skPARAMTYPE_SELF_ILLUMINATION = 60,       ///< float
    skPARAMTYPE_TWO_SIDED = 61,               ///< switch
    skPARAMTYPE_RESERVED_SWITCH = 62,         ///< switch that materials store and no shader reads
    skPARAMTYPE_WIREFRAME = 63,               ///< switch
    skPARAMTYPE_ALPHA_TEST_MODE = 64,         ///< int, 0 is off
    skPARAMTYPE_ALPHA_TEST_REFERENCE = 65,    ///< int, 0 to 255
    skPARAMTYPE_BLEND_MODE = 71,              ///< int
    skPARAMTYPE_TRANSLUCENT = 72,             ///< switch
    skPARAMTYPE_DEPTH_WRITE_MODE = 73,        ///< int: 0 automatic, 1 off, 2 on
    skPARAMTYPE_ALPHA = 74,                   ///< float
    skPARAMTYPE_DIFFUSE_COLOR = 75,           ///< ARGB
    skPARAMTYPE_ALPHA_Z = 76,                 ///< switch: the material is drawn a second time by the alpha-Z plug-in
    skPARAMTYPE_DEPTH_TEST_MODE = 77,         ///< int
    skPARAMTYPE_ALPHA_MODIFIER = 78,          ///< float
    skPARAMTYPE_SELF_ILLUMINATION_COLOR = 79, ///< ARGB
    skPARAMTYPE_VS_CONSTANTS_START = 84,      ///< int
    skPARAMTYPE_VS_CONSTANTS_COUNT = 85,      ///< int
    skPARAMTYPE_VS_CONSTANTS = 86,            ///< pointer to float4 registers
    skPARAMTYPE_PS_CONSTANTS_START = 87,      ///< int
    skPARAMTYPE_PS_CONSTANTS_COUNT = 88,      ///< int
    skPARAMTYPE_PS_CONSTANTS = 89,            ///< pointer to float4 registers
    skPARAMTYPE_BILLBOARD_TYPE = 90,          ///< int
    skPARAMTYPE_CULL_CLOCKWISE = 91,          ///< switch
    skPARAMTYPE_EXTRUDE_SCALE = 92,           ///< float
    skPARAMTYPE_COLOR_WRITE = 93,             ///< switch
    skPARAMTYPE_UV_TRANSFORM = 100,           ///< const CSkMatrix4x4*
    skPARAMTYPE_CLAMP_TRANSFORM = 101,        ///< const CSkMatrix4x4*
    skPARAMTYPE_FX_PARAM0 = 200,              ///< each shader gives these ten a meaning of its own
    skPARAMTYPE_FX_PARAM1 = 201,
    skPARAMTYPE_FX_PARAM2 = 202,
    skPARAMTYPE_FX_PARAM3 = 203,
    skPARAMTYPE_FX_PARAM4 = 204,
    skPARAMTYPE_FX_PARAM5 = 205,
    skPARAMTYPE_FX_PARAM6 = 206,
    skPARAMTYPE_FX_PARAM7 = 207,
    skPARAMTYPE_FX_PARAM8 = 208,
    skPARAMTYPE_FX_PARAM9 = 209,
    skPARAMTYPE_SORT_BEFORE_OPAQUE = 230, ///< switch: a translucent batch gets a negative depth key
    skPARAMTYPE_NO_DEPTH_SORT = 231,      ///< switch: a translucent batch gets no depth key
    skPARAMTYPE_STENCIL_TEST = 232,       ///< switch
    skPARAMTYPE_STENCIL_REFERENCE = 233,  ///< int, the low byte counts
    skPARAMTYPE_FORCE_OPAQUE = 234,       ///< switch
};

/// Every parameter type is below this.
inline constexpr std::size_t kSkParameterTypeCount = 256;

/// Whether the value may be an address. Such a value must never be taken from a file, nor written to one.
bool SkParameter_CarriesAddress(SkParameterType type);

/// An integer, the bits of a float, a packed colour or an address; the parameter's type says which.
/// The numbers take 32 bits, and AsUInt is their form in a stream.
class SkParameterValue {
public:
    constexpr SkParameterValue() = default;
    constexpr SkParameterValue(std::int32_t value) : m_bits(static_cast<std::uint32_t>(value)) {}
    constexpr SkParameterValue(std::uint32_t value) : m_bits(value) {}
    constexpr SkParameterValue(float value) : m_bits(std::bit_cast<std::uint32_t>(value)) {}
    /// Borrowed: what it points at must outlive every draw that uses it.
    SkParameterValue(const void* pointer) : m_bits(reinterpret_cast<std::uintptr_t>(pointer)) {}

    constexpr std::int32_t AsInt() const { return static_cast<std::int32_t>(m_bits); }
    constexpr std::uint32_t AsUInt() const { return static_cast<std::uint32_t>(m_bits); }
    constexpr float AsFloat() const { return std::bit_cast<float>(AsUInt()); }
    constexpr bool AsBool() const { return m_bits != 0; }

    template <class T>
    T* AsPointer() const
    {
        return reinterpret_cast<T*>(m_bits);
    }

    constexpr bool operator==(const SkParameterValue&) const = default;

private:
    std::uintptr_t m_bits = 0;
};

struct SkParameter {
    SkParameterType type;
    SkParameterValue value;
};

/// The parameters of a material, an entity or a mesh batch, in the order in which they were added.
class CSkParameterBlock {
public:
    CSkParameterBlock() = default;
    explicit CSkParameterBlock(std::size_t capacity) { m_parameters.reserve(capacity); }
    /// A copy has its own copies of the vectors that the block owns.
    CSkParameterBlock(const CSkParameterBlock& other);
    CSkParameterBlock& operator=(const CSkParameterBlock& other) { return *this = CSkParameterBlock(other); }
    CSkParameterBlock(CSkParameterBlock&&) noexcept = default;
    CSkParameterBlock& operator=(CSkParameterBlock&&) noexcept = default;

    /// Appends the pair as it is, even when the block has one of that type.
    void AddParameter(SkParameterType type, SkParameterValue value) { m_parameters.push_back({type, value}); }
    /// Overwrites the first pair of that type, or appends one. The floats of the specular direction, the splat
    /// modifier and the water plane are copied into the block; every other address is borrowed.
    void SetParameter(SkParameterType type, SkParameterValue value);
    /// As SetParameter, but always borrows, so that later changes to the floats are seen.
    void ShareParameter(SkParameterType type, const void* address);
    /// Removes the first pair of that type. False when there is none.
    bool RemoveParameter(SkParameterType type);
    void Clear();

    /// The value of the first pair of that type.
    std::optional<SkParameterValue> GetParameter(SkParameterType type) const;

    std::size_t GetCount() const { return m_parameters.size(); }
    const SkParameter& operator[](std::size_t index) const { return m_parameters[index]; }
    auto begin() const { return m_parameters.begin(); }
    auto end() const { return m_parameters.end(); }

private:
    using Vector = std::array<float, 4>;

    SkParameter& FindOrAppend(SkParameterType type);
    Vector* OwnedVector(const SkParameter& parameter) const;
    Vector* NewVector();
    void FreeVector(const SkParameter& parameter);

    std::vector<SkParameter> m_parameters;
    std::vector<std::unique_ptr<Vector>> m_vectors;
};
