#pragma once

#include "engine/device/DeviceTypes.h"

#include <memory>
#include <tuple>

class SkChunkReader;

/// The size and format of one level.
///
/// Of a block format only whole blocks count: a level with a side below 4 has no texels to read or write.
struct SkLevelShape {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t depth = 1;
    SkSurfaceFormat format = SkSurfaceFormat::Unknown;

    /// The bytes of one row of texels, or of blocks.
    std::size_t GetRowBytes() const;
    /// The rows of texels, or of blocks, in one slice.
    std::uint32_t GetRowCount() const;
    /// All rows of all slices, one after another: the bytes that a stream holds.
    std::size_t GetPackedBytes() const { return GetRowBytes() * GetRowCount() * depth; }

    bool operator==(const SkLevelShape&) const = default;
};

/// Copies that much from one piece of memory to another, each with its own pitches.
void SkLevel_Copy(const SkLevelShape& shape, const SkLockedLevel& source, const SkLockedLevel& destination);

/// Keeps a level of a texture, or a surface, locked for as long as it lives. False when the lock was refused.
template <class Resource, class... Level>
class SkScopedTexels : public SkLockedLevel {
public:
    explicit SkScopedTexels(Resource& resource, Level... level)
        : SkLockedLevel(resource.Lock(level...)), m_resource(resource), m_level(level...)
    {}

    ~SkScopedTexels()
    {
        if (bits)
            std::apply([this](Level... level) { m_resource.Unlock(level...); }, m_level);
    }

    SkScopedTexels(const SkScopedTexels&) = delete;
    SkScopedTexels& operator=(const SkScopedTexels&) = delete;

private:
    Resource& m_resource;
    std::tuple<Level...> m_level;
};

/// The levels of a texture, back to back in one block of system memory. A copy shares the block.
class SkTexelChain {
public:
    enum class Kind { Flat, Volume };

    SkTexelChain() = default;
    /// Filled with zeros. Each level halves the sides of the one before, and the chain ends before a side reaches 0,
    /// or at `maxLevels` unless that is 0.
    SkTexelChain(Kind kind, const SkLevelShape& top, std::uint32_t maxLevels);

    /// A chain whose texels come next in a stream. Fails the reader, and allocates nothing, when they cannot.
    static SkTexelChain Read(SkChunkReader& in, Kind kind, const SkLevelShape& top, std::uint32_t maxLevels);

    std::uint32_t GetLevelCount() const { return m_levelCount; }
    /// Goes on halving past the last level.
    SkLevelShape GetShape(std::uint32_t level = 0) const;
    /// False past the last level.
    SkLockedLevel GetTexels(std::uint32_t level) const;
    /// One level as a chain of its own, in the same memory.
    SkTexelChain ShareLevel(std::uint32_t level) const;

private:
    /// Everything but the memory.
    void LayOut(Kind kind, const SkLevelShape& top, std::uint32_t maxLevels);
    std::size_t GetOffset(std::uint32_t level) const;

    Kind m_kind = Kind::Flat;
    SkLevelShape m_top{0, 0, 0};
    std::uint32_t m_levelCount = 0;
    std::shared_ptr<std::uint8_t[]> m_memory;
};
