#include "engine/resources/TexelChain.h"

#include "engine/core/ChunkReader.h"

#include <cstring>

namespace {

constexpr std::uint32_t kBlockSide = 4;

/// What a stream may claim. It keeps every size far from overflowing.
constexpr std::uint32_t kMaxStreamedSide = 65536;
/// Partial blocks take memory but no bytes of a stream, so the memory may exceed the bytes by this factor and slack.
constexpr std::size_t kMemoryPerStreamedByte = 4;
constexpr std::size_t kMemorySlack = 1 << 20;

std::uint32_t Halve(std::uint32_t side, std::uint32_t times)
{
    return times < 32 ? side >> times : 0;
}

bool IsEmpty(const SkLevelShape& shape)
{
    return shape.width == 0 || shape.height == 0 || shape.depth == 0;
}

} // namespace

std::size_t SkLevelShape::GetRowBytes() const
{
    return gfx::RowBytes(format, gfx::IsBlockCompressed(format) ? width - width % kBlockSide : width);
}

std::uint32_t SkLevelShape::GetRowCount() const
{
    return gfx::IsBlockCompressed(format) ? height / kBlockSide : height;
}

void SkLevel_Copy(const SkLevelShape& shape, const SkLockedLevel& source, const SkLockedLevel& destination)
{
    const std::size_t rowBytes = shape.GetRowBytes();
    const std::size_t rowCount = shape.GetRowCount();
    for (std::size_t slice = 0; slice < shape.depth; ++slice) {
        const std::uint8_t* from = source.bits + slice * source.slicePitch;
        std::uint8_t* to = destination.bits + slice * destination.slicePitch;
        for (std::size_t row = 0; row < rowCount; ++row)
            std::memmove(to + row * destination.rowPitch, from + row * source.rowPitch, rowBytes);
    }
}

SkTexelChain::SkTexelChain(Kind kind, const SkLevelShape& top, std::uint32_t maxLevels)
{
    LayOut(kind, top, maxLevels);
    if (m_levelCount != 0)
        m_memory.reset(new std::uint8_t[GetOffset(m_levelCount)]());
}

SkTexelChain SkTexelChain::Read(SkChunkReader& in, Kind kind, const SkLevelShape& top, std::uint32_t maxLevels)
{
    in.Require(top.width <= kMaxStreamedSide && top.height <= kMaxStreamedSide && top.depth <= kMaxStreamedSide);
    if (!in.Require(IsEmpty(top) || SkSurfaceFormat_GetBitsPerPixel(top.format) != 0))
        return {};

    SkTexelChain layout;
    layout.LayOut(kind, top, maxLevels);
    std::size_t streamed = 0;
    for (std::uint32_t level = 0; level < layout.m_levelCount; ++level)
        streamed += layout.GetShape(level).GetPackedBytes();
    const std::size_t memory = layout.GetOffset(layout.m_levelCount);
    if (!in.Require(streamed <= in.Remaining() && memory <= streamed * kMemoryPerStreamedByte + kMemorySlack))
        return {};

    SkTexelChain chain(kind, top, maxLevels);
    for (std::uint32_t level = 0; level < chain.m_levelCount; ++level)
        in.Bytes(chain.GetTexels(level).bits, chain.GetShape(level).GetPackedBytes());
    return chain;
}

void SkTexelChain::LayOut(Kind kind, const SkLevelShape& top, std::uint32_t maxLevels)
{
    m_kind = kind;
    m_top = top;
    m_levelCount = 0;
    while ((maxLevels == 0 || m_levelCount < maxLevels) && !IsEmpty(GetShape(m_levelCount)))
        ++m_levelCount;
}

SkLevelShape SkTexelChain::GetShape(std::uint32_t level) const
{
    const std::uint32_t depth = m_kind == Kind::Volume ? Halve(m_top.depth, level) : m_top.depth;
    return {Halve(m_top.width, level), Halve(m_top.height, level), depth, m_top.format};
}

std::size_t SkTexelChain::GetOffset(std::uint32_t level) const
{
    const std::size_t bitsPerPixel = SkSurfaceFormat_GetBitsPerPixel(m_top.format);
    std::size_t offset = 0;
    for (std::uint32_t before = 0; before < level; ++before) {
        const SkLevelShape shape = GetShape(before);
        offset += bitsPerPixel * shape.width * shape.height * shape.depth / 8;
    }
    return offset;
}

SkLockedLevel SkTexelChain::GetTexels(std::uint32_t level) const
{
    if (level >= m_levelCount)
        return {};
    const SkLevelShape shape = GetShape(level);
    const auto rowPitch = static_cast<std::uint32_t>(shape.GetRowBytes());
    return {m_memory.get() + GetOffset(level), rowPitch, rowPitch * shape.GetRowCount()};
}

SkTexelChain SkTexelChain::ShareLevel(std::uint32_t level) const
{
    SkTexelChain single;
    if (level < m_levelCount) {
        single.LayOut(m_kind, GetShape(level), 1);
        single.m_memory = {m_memory, GetTexels(level).bits};
    }
    return single;
}
