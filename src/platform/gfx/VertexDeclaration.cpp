#include "platform/gfx/VertexDeclaration.h"

namespace platform::gfx {

std::uint32_t ElementSize(ElementType type)
{
    switch (type) {
    case ElementType::Float1:
    case ElementType::Color:
    case ElementType::UByte4:
    case ElementType::UByte4N:
    case ElementType::Short2:
    case ElementType::Short2N:
    case ElementType::UShort2N:
    case ElementType::UDec3:
    case ElementType::Dec3N:
    case ElementType::Half2: return 4;
    case ElementType::Float2:
    case ElementType::Short4:
    case ElementType::Short4N:
    case ElementType::UShort4N:
    case ElementType::Half4: return 8;
    case ElementType::Float3: return 12;
    case ElementType::Float4: return 16;
    default: return 0;
    }
}

} // namespace platform::gfx
