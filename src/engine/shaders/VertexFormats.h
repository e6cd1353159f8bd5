#pragma once

#include "platform/gfx/VertexDeclaration.h"

/// The vertex layouts that the built-in shaders read, each in one stream.
namespace SkVertexFormat {

using Element = platform::gfx::VertexElement;
using Type = platform::gfx::ElementType;
using Usage = platform::gfx::ElementUsage;

/// 16 bytes
inline constexpr Element kColored[] = {
    {.offset = 0, .type = Type::Float3, .usage = Usage::Position},
    {.offset = 12, .type = Type::Color, .usage = Usage::Color},
    platform::gfx::kEndOfElements,
};

/// 24 bytes
inline constexpr Element kPrelit[] = {
    {.offset = 0, .type = Type::Float3, .usage = Usage::Position},
    {.offset = 12, .type = Type::Color, .usage = Usage::Color},
    {.offset = 16, .type = Type::Float2, .usage = Usage::TexCoord},
    platform::gfx::kEndOfElements,
};

/// 36 bytes
inline constexpr Element kFull[] = {
    {.offset = 0, .type = Type::Float3, .usage = Usage::Position},
    {.offset = 12, .type = Type::Float3, .usage = Usage::Normal},
    {.offset = 24, .type = Type::Color, .usage = Usage::Color},
    {.offset = 28, .type = Type::Float2, .usage = Usage::TexCoord},
    platform::gfx::kEndOfElements,
};

/// 32 bytes. A byte n of the normal stands for (n - 127) / 127; the second coordinate is that of the light map.
inline constexpr Element kStatic[] = {
    {.offset = 0, .type = Type::Float3, .usage = Usage::Position},
    {.offset = 12, .type = Type::UByte4, .usage = Usage::Normal},
    {.offset = 16, .type = Type::Color, .usage = Usage::Color},
    {.offset = 20, .type = Type::Float2, .usage = Usage::TexCoord},
    {.offset = 28, .type = Type::Short2N, .usage = Usage::TexCoord, .usageIndex = 1},
    platform::gfx::kEndOfElements,
};

/// 32 bytes. The four weights add up to 255.
inline constexpr Element kSkinned[] = {
    {.offset = 0, .type = Type::Float3, .usage = Usage::Position},
    {.offset = 12, .type = Type::UByte4, .usage = Usage::Normal},
    {.offset = 16, .type = Type::Color, .usage = Usage::Color},
    {.offset = 20, .type = Type::UByte4, .usage = Usage::BlendIndices},
    {.offset = 24, .type = Type::UByte4, .usage = Usage::BlendWeight},
    {.offset = 28, .type = Type::Short2N, .usage = Usage::TexCoord},
    platform::gfx::kEndOfElements,
};

/// 8 bytes: column, row, height / 255 and height % 255, and the normal as a colour.
inline constexpr Element kPackedTerrain[] = {
    {.offset = 0, .type = Type::UByte4, .usage = Usage::Position},
    {.offset = 4, .type = Type::Color, .usage = Usage::Color},
    platform::gfx::kEndOfElements,
};

} // namespace SkVertexFormat
