#include "engine/resources/MorphTarget.h"

#include "engine/core/ChunkWriter.h"
#include "engine/core/ObjectFactory.h"

#include <algorithm>

SK_OBJECT_MODULE(CSkObjectModule_MorphTarget, CSkMorphTarget);

namespace {

constexpr std::int32_t kVersionGeometryOnly = 1;
constexpr std::int32_t kVersion = 2;

/// Far more than there are kinds. The oldest mesh chunks repeat each channel for every target, so without a limit a
/// small file could ask for any amount of memory.
constexpr std::int32_t kMaxStoredChannels = 256;

constexpr std::int64_t kFixedFootprint = 68;
constexpr std::int64_t kFootprintPerChannelSlot = 8;

constexpr std::uint32_t kAlphaBits = 0xFF000000;
constexpr std::uint32_t kColorBits = 0x00FFFFFF;

/// Some exporters leave out the alpha of vertex colours, or the colours too, which would hide the mesh.
void FillUnusedComponents(std::span<std::uint32_t> colors)
{
    std::uint32_t used = 0;
    for (const std::uint32_t color : colors)
        used |= color;
    const std::uint32_t missing = (used & kAlphaBits ? 0 : kAlphaBits) | (used & kColorBits ? 0 : kColorBits);
    for (std::uint32_t& color : colors)
        color |= missing;
}

template <class T>
void CopyCommonPart(const std::vector<T>& source, std::span<T> destination)
{
    std::copy_n(source.begin(), std::min(source.size(), destination.size()), destination.begin());
}

template <class T>
std::int64_t BytesOf(const std::vector<T>& values)
{
    return static_cast<std::int64_t>(values.size() * sizeof(T));
}

} // namespace

std::span<CSkVector2> ISkMorphTarget::GetTexCoords(std::int32_t kind)
{
    static_assert(sizeof(CSkVector2) == 2 * sizeof(float));
    const std::span<float> floats = GetChannel(kind);
    return {reinterpret_cast<CSkVector2*>(floats.data()), floats.size() / 2};
}

std::span<const CSkVector2> ISkMorphTarget::GetTexCoords(std::int32_t kind) const
{
    return const_cast<ISkMorphTarget*>(this)->GetTexCoords(kind);
}

bool CSkMorphTarget::Initialize(std::uint32_t vertexCount, std::uint32_t flags)
{
    SetVertexFormat(0);
    m_channels.Clear();
    m_vertexCount = vertexCount;
    return SetVertexFormat(flags);
}

bool CSkMorphTarget::SetVertexFormat(std::uint32_t flags)
{
    m_flags = flags;
    const auto fit = [this]<class T>(std::vector<T>& values, std::uint32_t flag) {
        if (m_flags & flag)
            values.resize(m_vertexCount);
        else
            values = std::vector<T>();
    };
    fit(m_positions, SkVertexFlags::kPositions);
    fit(m_normals, SkVertexFlags::kNormals);
    fit(m_diffuse, SkVertexFlags::kDiffuse);
    fit(m_secondColors, SkVertexFlags::kSecondColor);
    fit(m_blendWeights, SkVertexFlags::kBlendWeights);
    fit(m_blendIndices, SkVertexFlags::kBlendIndices);
    return true;
}

bool CSkMorphTarget::AddChannel(std::int32_t kind)
{
    if (std::ranges::find(m_channels, kind, &Channel::kind) != m_channels.end())
        return false;
    m_channels.Add({kind, std::vector<float>(std::size_t{m_vertexCount} * SkVertexChannel::FloatsPerVertex(kind))});
    return true;
}

std::span<float> CSkMorphTarget::GetChannel(std::int32_t kind)
{
    const auto found = std::ranges::find(m_channels, kind, &Channel::kind);
    return found != m_channels.end() ? found->values : std::span<float>();
}

std::span<const float> CSkMorphTarget::GetChannel(std::int32_t kind) const
{
    return const_cast<CSkMorphTarget*>(this)->GetChannel(kind);
}

bool CSkMorphTarget::CopyFrom(const ISkMorphTarget& other)
{
    if (other.GetClassType() != kType)
        return false;
    const auto& source = static_cast<const CSkMorphTarget&>(other);
    if (&source == this)
        return true;

    if (m_flags != source.m_flags)
        Initialize(std::min(m_vertexCount, source.m_vertexCount), source.m_flags);
    CopyCommonPart(source.m_positions, GetPositions());
    CopyCommonPart(source.m_normals, GetNormals());
    CopyAttributes(source);
    return true;
}

void CSkMorphTarget::CopyAttributes(const CSkMorphTarget& source)
{
    CopyCommonPart(source.m_diffuse, GetDiffuse());
    CopyCommonPart(source.m_secondColors, GetSecondColor());
    CopyCommonPart(source.m_blendWeights, GetBlendWeights());
    CopyCommonPart(source.m_blendIndices, GetBlendIndices());
    for (const Channel& channel : source.m_channels) {
        AddChannel(channel.kind);
        CopyCommonPart(channel.values, GetChannel(channel.kind));
    }
}

void CSkMorphTarget::CopyTo(CSkMorphTarget& copy)
{
    copy.Initialize(m_vertexCount, m_flags);
    copy.CopyFrom(*this);
}

void CSkMorphTarget::TakeVertices(CSkMorphTarget& source)
{
    m_vertexCount = source.m_vertexCount;
    m_positions = std::move(source.m_positions);
    m_normals = std::move(source.m_normals);
    m_diffuse = std::move(source.m_diffuse);
    m_secondColors = std::move(source.m_secondColors);
    m_blendWeights = std::move(source.m_blendWeights);
    m_blendIndices = std::move(source.m_blendIndices);
    m_channels = std::move(source.m_channels);
    SetVertexFormat(source.m_flags);
}

void CSkMorphTarget::ReadGeometry(SkChunkReader& in)
{
    m_positions = in.Array<CSkVector3>(m_vertexCount); // stored whatever the flags say
    if (m_flags & SkVertexFlags::kNormals)
        m_normals = in.Array<CSkVector3>(m_vertexCount);
}

void CSkMorphTarget::ReadAttributes(SkChunkReader& in, std::int32_t channelCount)
{
    if (m_flags & SkVertexFlags::kDiffuse)
        m_diffuse = in.Array<std::uint32_t>(m_vertexCount);
    if (m_flags & SkVertexFlags::kSecondColor)
        m_secondColors = in.Array<std::uint32_t>(m_vertexCount);
    if (m_flags & SkVertexFlags::kBlendWeights)
        m_blendWeights = in.Array<SkBlendWeights>(m_vertexCount);
    if (m_flags & SkVertexFlags::kBlendIndices)
        m_blendIndices = in.Array<SkBlendIndices>(m_vertexCount);

    in.Require(channelCount >= 0 && channelCount <= kMaxStoredChannels);
    for (std::int32_t index = 0; index < channelCount && in.Ok(); ++index) {
        const auto kind = in.Read<std::int32_t>();
        const std::uint32_t width = SkVertexChannel::FloatsPerVertex(kind);
        in.Require(in.Read<std::uint32_t>() == width);
        if (!in.Expect(m_vertexCount, width * sizeof(float)))
            return;
        AddChannel(kind);
        const std::span<float> values = GetChannel(kind);
        in.Bytes(values.data(), values.size_bytes());
    }
}

bool CSkMorphTarget::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    in.Guid();
    const std::int32_t version = in.MarkedVersion();
    if (version != kVersionGeometryOnly && version != kVersion)
        return in.Ok();

    const auto stored = SkNew<CSkMorphTarget>();
    stored->m_flags = in.Read<std::uint32_t>();
    stored->m_vertexCount = in.Read<std::uint32_t>();
    if (version == kVersionGeometryOnly) {
        stored->ReadGeometry(in);
    } else {
        const auto channelCount = in.Read<std::int32_t>();
        stored->ReadGeometry(in);
        stored->ReadAttributes(in, channelCount);
        FillUnusedComponents(stored->m_diffuse);
    }
    if (in.Ok())
        TakeVertices(*stored);
    return in.Ok();
}

bool CSkMorphTarget::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    out.MarkedHeader(kClassGuid, kVersion).Write(m_flags).Write(m_vertexCount).Count(m_channels.GetCount());
    if (m_flags & SkVertexFlags::kPositions)
        out.Elements(m_positions);
    else
        out.Elements(std::vector<CSkVector3>(m_vertexCount));
    out.Elements(m_normals).Elements(m_diffuse).Elements(m_secondColors);
    out.Elements(m_blendWeights).Elements(m_blendIndices);
    for (const Channel& channel : m_channels)
        out.Write(channel.kind).Write(SkVertexChannel::FloatsPerVertex(channel.kind)).Elements(channel.values);
    return out.Ok();
}

std::int64_t CSkMorphTarget::GetMemoryFootprint(SkVisitedSet* visited) const
{
    std::int64_t bytes = Super::GetMemoryFootprint(visited);
    if (bytes == kAlreadyCounted)
        return bytes;
    bytes += kFixedFootprint + kFootprintPerChannelSlot * static_cast<std::int64_t>(m_channels.GetCapacity());
    bytes += BytesOf(m_positions) + BytesOf(m_normals) + BytesOf(m_diffuse) + BytesOf(m_secondColors);
    bytes += BytesOf(m_blendWeights) + BytesOf(m_blendIndices);
    for (const Channel& channel : m_channels)
        bytes += BytesOf(channel.values);
    return bytes;
}
