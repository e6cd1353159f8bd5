#pragma once

#include <bit>
#include <cstdint>
#include <type_traits>

namespace platform::gfx {

/// The 32 bits of one state, made from whichever type that state takes.
struct StateValue {
    constexpr StateValue(std::uint32_t value = 0) : bits(value) {}
    constexpr StateValue(std::int32_t value) : bits(std::uint32_t(value)) {}
    constexpr StateValue(bool value) : bits(value) {}
    constexpr StateValue(float value) : bits(std::bit_cast<std::uint32_t>(value)) {}
    template <typename Enum>
    requires std::is_enum_v<Enum>
    constexpr StateValue(Enum value) : bits(std::uint32_t(value)) {}

    constexpr bool operator==(const StateValue&) const = default;

    std::uint32_t bits;
};

/// Each state is followed by its type and by the value that it has after a reset.
enum class RenderState : std::uint32_t {
    DepthEnable = 7,            ///< bool, true
    FillMode = 8,               ///< FillMode, Solid
    DepthWrite = 14,            ///< bool, true
    AlphaTestEnable = 15,       ///< bool, false
    SourceBlend = 19,           ///< Blend, One
    DestBlend = 20,             ///< Blend, Zero
    CullMode = 22,              ///< CullMode, CounterClockwise
    DepthFunc = 23,             ///< Compare, LessEqual
    AlphaReference = 24,        ///< 0 to 255, 0; compared with the pixel's alpha rounded to 8 bits
    AlphaFunc = 25,             ///< Compare, Always
    BlendEnable = 27,           ///< bool, false
    FogEnable = 28,             ///< bool, false; see `outFog` in Program.h
    FogColor = 34,              ///< Color, 0
    StencilEnable = 52,         ///< bool, false
    StencilFail = 53,           ///< StencilOp, Keep
    StencilDepthFail = 54,      ///< StencilOp, Keep
    StencilPass = 55,           ///< StencilOp, Keep
    StencilFunc = 56,           ///< Compare, Always
    StencilReference = 57,      ///< 0 to 255, 0
    StencilReadMask = 58,       ///< bits, all
    StencilWriteMask = 59,      ///< bits, all
    ClipPlaneEnable = 152,      ///< one bit for each plane, none
    ColorWriteMask = 168,       ///< kWriteRed and so on, kWriteAll
    BlendOp = 171,              ///< BlendOp, Add
    ScissorEnable = 174,        ///< bool, false
    SlopeScaledDepthBias = 175, ///< float, 0
    SeparateAlphaBlend = 206,   ///< bool, false
    SourceBlendAlpha = 207,     ///< Blend, One
    DestBlendAlpha = 208,       ///< Blend, Zero
    BlendOpAlpha = 209,         ///< BlendOp, Add
};

enum class FillMode : std::uint32_t { Point = 1, Wireframe = 2, Solid = 3 };

/// Which triangles are dropped, by the order of their corners as seen on the screen.
enum class CullMode : std::uint32_t { None = 1, Clockwise = 2, CounterClockwise = 3 };

enum class Compare : std::uint32_t {
    Never = 1,
    Less = 2,
    Equal = 3,
    LessEqual = 4,
    Greater = 5,
    NotEqual = 6,
    GreaterEqual = 7,
    Always = 8,
};

enum class Blend : std::uint32_t {
    Zero = 1,
    One = 2,
    SourceColor = 3,
    InverseSourceColor = 4,
    SourceAlpha = 5,
    InverseSourceAlpha = 6,
    DestAlpha = 7,
    InverseDestAlpha = 8,
    DestColor = 9,
    InverseDestColor = 10,
};

enum class BlendOp : std::uint32_t { Add = 1, Subtract = 2, ReverseSubtract = 3, Min = 4, Max = 5 };

enum class StencilOp : std::uint32_t {
    Keep = 1,
    Zero = 2,
    Replace = 3,
    IncrementClamp = 4,
    DecrementClamp = 5,
    Invert = 6,
    IncrementWrap = 7,
    DecrementWrap = 8,
};

inline constexpr std::uint32_t kWriteRed = 1;
inline constexpr std::uint32_t kWriteGreen = 2;
inline constexpr std::uint32_t kWriteBlue = 4;
inline constexpr std::uint32_t kWriteAlpha = 8;
inline constexpr std::uint32_t kWriteAll = 15;

enum class SamplerState : std::uint32_t {
    AddressU = 1,       ///< Address, Wrap
    AddressV = 2,       ///< Address, Wrap
    AddressW = 3,       ///< Address, Wrap
    MagFilter = 5,      ///< Filter, Point
    MinFilter = 6,      ///< Filter, Point
    MipFilter = 7,      ///< Filter, None
    MipLodBias = 8,     ///< float, 0
    MaxAnisotropy = 10, ///< 1 and up, 1; counts when MinFilter is Anisotropic
};

enum class Address : std::uint32_t { Wrap = 1, Mirror = 2, Clamp = 3 };

enum class Filter : std::uint32_t { None = 0, Point = 1, Linear = 2, Anisotropic = 3 };

/// The texture stages colour the pixels while no pixel program is set. Stage n reads sampler n at `outTexCoord<n>`,
/// and the first stage whose ColorOp is Disable ends the chain.
enum class StageState : std::uint32_t {
    ColorOp = 1,   ///< StageOp; Modulate in stage 0, otherwise Disable
    ColorArg1 = 2, ///< StageArg, Texture
    ColorArg2 = 3, ///< StageArg, Current
    AlphaOp = 4,   ///< StageOp; SelectArg1 in stage 0, otherwise Disable, which keeps the current alpha
    AlphaArg1 = 5, ///< StageArg, Texture
    AlphaArg2 = 6, ///< StageArg, Current
};

enum class StageOp : std::uint32_t {
    Disable = 1,
    SelectArg1 = 2,
    SelectArg2 = 3,
    Modulate = 4,
    BlendCurrentAlpha = 16, ///< argument 1 x current alpha + argument 2 x (1 - current alpha)
};

enum class StageArg : std::uint32_t {
    Diffuse = 0, ///< `outColor0`
    Current = 1, ///< what the stage before gave; Diffuse in stage 0
    Texture = 2, ///< opaque white while the sampler has no 2D texture
};

} // namespace platform::gfx
