#pragma once

#include "engine/core/ArrayList.h"
#include "engine/core/Object.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <array>
#include <span>

class SkChunkReader;

/// The bits of a mesh's vertex format. Each gives every morph target one array; other bits are kept and mean nothing.
namespace SkVertexFlags {
inline constexpr std::uint32_t kPositions = 0x01;
inline constexpr std::uint32_t kBlendWeights = 0x02;
inline constexpr std::uint32_t kBlendIndices = 0x04; ///< Terrain keeps its packed positions here.
inline constexpr std::uint32_t kNormals = 0x08;
inline constexpr std::uint32_t kDiffuse = 0x20;
inline constexpr std::uint32_t kSecondColor = 0x40;
} // namespace SkVertexFlags

/// The kinds of the extra arrays of floats that a morph target can have. Files may hold other kinds.
namespace SkVertexChannel {
inline constexpr std::int32_t kTexture0 = 1;
inline constexpr std::int32_t kTexture1 = 3;

constexpr std::uint32_t FloatsPerVertex(std::int32_t kind)
{
    // Exporters write these kinds, and the engine only carries them along.
    const bool isScalar = kind == 4;
    const bool isVector = kind == 6 || kind == 7 || kind == 8 || kind == 17;
    return isScalar ? 1 : isVector ? 3 : 2;
}
} // namespace SkVertexChannel

using SkBlendWeights = std::array<float, 4>;
using SkBlendIndices = std::array<std::uint16_t, 4>;

/// One complete set of a mesh's vertices, as an array for each attribute. An array that is absent is an empty span.
class ISkMorphTarget : public ISkObject {
public:
    SK_CLASS(ISkMorphTarget, ISkObject);
    SK_CLASS_GUID(0x01ab7c30, 0x295a4f41, 0x8e5046bc, 0xa9fe2880);

    virtual std::span<CSkVector3> GetPositions() = 0;
    virtual std::span<const CSkVector3> GetPositions() const = 0;
    virtual std::span<CSkVector3> GetNormals() = 0;
    virtual std::span<const CSkVector3> GetNormals() const = 0;
    /// 0xAARRGGBB
    virtual std::span<std::uint32_t> GetDiffuse() = 0;
    virtual std::span<const std::uint32_t> GetDiffuse() const = 0;
    virtual std::span<std::uint32_t> GetSecondColor() = 0;
    virtual std::span<const std::uint32_t> GetSecondColor() const = 0;
    virtual std::span<SkBlendWeights> GetBlendWeights() = 0;
    virtual std::span<const SkBlendWeights> GetBlendWeights() const = 0;
    virtual std::span<SkBlendIndices> GetBlendIndices() = 0;
    virtual std::span<const SkBlendIndices> GetBlendIndices() const = 0;

    /// SkVertexChannel::FloatsPerVertex floats for each vertex.
    virtual std::span<float> GetChannel(std::int32_t kind) = 0;
    virtual std::span<const float> GetChannel(std::int32_t kind) const = 0;
    /// The index must be below GetNumChannels, here and for GetChannelKind.
    virtual std::span<float> GetChannelByIndex(std::uint32_t index) = 0;
    virtual std::span<const float> GetChannelByIndex(std::uint32_t index) const = 0;
    virtual std::uint32_t GetNumChannels() const = 0;
    virtual std::int32_t GetChannelKind(std::uint32_t index) const = 0;

    /// A channel of two floats for each vertex, as pairs.
    std::span<CSkVector2> GetTexCoords(std::int32_t kind = SkVertexChannel::kTexture0);
    std::span<const CSkVector2> GetTexCoords(std::int32_t kind = SkVertexChannel::kTexture0) const;
};

/// New arrays are filled with zeros. One thread at a time.
class CSkMorphTarget : public ISkMorphTarget {
public:
    SK_STREAMED_CLASS(CSkMorphTarget, ISkMorphTarget);
    SK_CLONEABLE();

    /// Drops every array and channel, and makes the arrays that the SkVertexFlags name.
    bool Initialize(std::uint32_t vertexCount, std::uint32_t flags);
    /// Adds and drops arrays to match the flags. The others, and the channels, keep their contents.
    bool SetVertexFormat(std::uint32_t flags);
    /// False, and the data stays, when there is a channel of that kind.
    bool AddChannel(std::int32_t kind);
    /// Copies as many vertices as both have, taking over the source's format. False for a source of another class.
    bool CopyFrom(const ISkMorphTarget& source);

    std::uint32_t GetNumVertices() const { return m_vertexCount; }
    std::uint32_t GetVertexFormat() const { return m_flags; }

    std::span<CSkVector3> GetPositions() override { return m_positions; }
    std::span<const CSkVector3> GetPositions() const override { return m_positions; }
    std::span<CSkVector3> GetNormals() override { return m_normals; }
    std::span<const CSkVector3> GetNormals() const override { return m_normals; }
    std::span<std::uint32_t> GetDiffuse() override { return m_diffuse; }
    std::span<const std::uint32_t> GetDiffuse() const override { return m_diffuse; }
    std::span<std::uint32_t> GetSecondColor() override { return m_secondColors; }
    std::span<const std::uint32_t> GetSecondColor() const override { return m_secondColors; }
    std::span<SkBlendWeights> GetBlendWeights() override { return m_blendWeights; }
    std::span<const SkBlendWeights> GetBlendWeights() const override { return m_blendWeights; }
    std::span<SkBlendIndices> GetBlendIndices() override { return m_blendIndices; }
    std::span<const SkBlendIndices> GetBlendIndices() const override { return m_blendIndices; }

    std::span<float> GetChannel(std::int32_t kind) override;
    std::span<const float> GetChannel(std::int32_t kind) const override;
    std::span<float> GetChannelByIndex(std::uint32_t index) override { return m_channels[index].values; }
    std::span<const float> GetChannelByIndex(std::uint32_t index) const override { return m_channels[index].values; }
    std::uint32_t GetNumChannels() const override { return static_cast<std::uint32_t>(m_channels.GetCount()); }
    std::int32_t GetChannelKind(std::uint32_t index) const override { return m_channels[index].kind; }

    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;
    std::int64_t GetMemoryFootprint(SkVisitedSet* visited = nullptr) const override;

private:
    /// The oldest mesh chunks hold most of the arrays once for all their targets.
    friend class CSkMesh;

    struct Channel {
        std::int32_t kind = 0;
        std::vector<float> values;
    };

    void ReadGeometry(SkChunkReader& in);
    void ReadAttributes(SkChunkReader& in, std::int32_t channelCount);
    void CopyAttributes(const CSkMorphTarget& source);
    void TakeVertices(CSkMorphTarget& source);

    std::uint32_t m_flags = 0;
    std::uint32_t m_vertexCount = 0;
    std::vector<CSkVector3> m_positions;
    std::vector<CSkVector3> m_normals;
    std::vector<std::uint32_t> m_diffuse;
    std::vector<std::uint32_t> m_secondColors;
    std::vector<SkBlendWeights> m_blendWeights;
    std::vector<SkBlendIndices> m_blendIndices;
    CSkArrayList<Channel> m_channels;
};
