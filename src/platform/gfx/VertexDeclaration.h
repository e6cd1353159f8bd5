#pragma once

#include <cstdint>

namespace platform::gfx {

/// How an element is stored. A program always sees four floats, filled up from (0, 0, 0, 1). A final N means scaled
/// to 0..1 or -1..1; the other integer types keep their values.
enum class ElementType : std::uint8_t {
    Float1 = 0,
    Float2 = 1,
    Float3 = 2,
    Float4 = 3,
    Color = 4, ///< 0xAARRGGBB, seen as (r, g, b, a) in 0..1
    UByte4 = 5,
    Short2 = 6,
    Short4 = 7,
    UByte4N = 8,
    Short2N = 9,
    Short4N = 10,
    UShort2N = 11,
    UShort4N = 12,
    UDec3 = 13, ///< three times 10 bits; here and in Dec3N the two spare bits become w
    Dec3N = 14,
    Half2 = 15,
    Half4 = 16,
    Unused = 17,
};

/// With the usage index, chooses the program input that an element feeds; see Program.h.
enum class ElementUsage : std::uint8_t {
    Position = 0,
    BlendWeight = 1,
    BlendIndices = 2,
    Normal = 3,
    PointSize = 4,
    TexCoord = 5,
    Tangent = 6,
    Binormal = 7,
    Color = 10,
};

struct VertexElement {
    std::uint16_t stream = 0;
    std::uint16_t offset = 0;
    ElementType type = ElementType::Unused;
    std::uint8_t method = 0; ///< Always 0.
    ElementUsage usage = ElementUsage::Position;
    std::uint8_t usageIndex = 0;

    constexpr bool operator==(const VertexElement&) const = default;
};
static_assert(sizeof(VertexElement) == 8);

/// Ends every list of elements.
inline constexpr VertexElement kEndOfElements{.stream = 255};

/// Bytes; 0 for Unused and unknown types.
std::uint32_t ElementSize(ElementType type);

/// Says where in the vertex streams each program input is found.
class VertexDeclaration {
public:
    virtual ~VertexDeclaration() = default;
};

} // namespace platform::gfx
