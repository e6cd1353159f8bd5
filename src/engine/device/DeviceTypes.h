#pragma once

#include "platform/gfx/Format.h"
#include "platform/gfx/Texture.h"
#include "platform/gfx/VertexDeclaration.h"

#include <cstdint>

namespace gfx = platform::gfx;

using SkSurfaceFormat = gfx::Format;
using SkResourcePool = gfx::Pool;

/// Lists of these end with gfx::kEndOfElements.
using SkVertexElement = gfx::VertexElement;

/// The bits and pitches of a locked surface or texture level; false when the lock was refused.
using SkLockedLevel = gfx::LockedLevel;

/// 4 for DXT1 and 8 for the other block formats; 0 for depth, index and unknown formats.
inline std::uint32_t SkSurfaceFormat_GetBitsPerPixel(SkSurfaceFormat format)
{
    return gfx::BitsPerPixel(format);
}

/// Meshes store these numbers. They can hold a fan or a strip, but only the lists are drawn.
enum class SkPrimitiveKind : std::int32_t {
    TriangleList = 0,
    TriangleFan = 1,
    TriangleStrip = 2,
    LineList = 3,
    PointList = 4,
};

/// The streams that a vertex declaration or assembly can have.
inline constexpr std::uint32_t kSkVertexStreams = 16;

struct SkDisplayMode {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t refreshRate = 0;
    SkSurfaceFormat format = SkSurfaceFormat::Unknown;

    bool operator==(const SkDisplayMode&) const = default;
};

/// What CSkEngineD3D's state operations answer.
enum class SkDeviceResult : std::uint32_t {
    Ok = 0,                  ///< also for a set that was dropped as redundant
    InvalidCall = 0x8876086C ///< there is no device, or it refuses the arguments
};
