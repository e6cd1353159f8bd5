#include "engine/animation/MorphingMesh.h"

#include "engine/animation/HelperGR2.h"
#include "engine/core/ChunkWriter.h"
#include "engine/core/CriticalSection.h"
#include "engine/core/MemoryStream.h"
#include "engine/core/ObjectFactory.h"

SK_OBJECT_MODULE(CSkObjectModule_MorphingMesh, CSkMorphingMesh);

namespace {

constexpr std::int32_t kVersion = 1;

/// A curve, or null, for each vertex.
using CurveSet = std::optional<std::vector<std::unique_ptr<Gr2Curve>>>;

CurveSet ReadCurveSet(SkChunkReader& in, std::uint32_t vertexCount)
{
    if (!in.Flag() || !in.Expect(vertexCount, sizeof(std::int32_t)))
        return std::nullopt;

    CurveSet curves(std::in_place, vertexCount);
    for (std::unique_ptr<Gr2Curve>& curve : *curves) {
        if (const auto size = in.Read<std::int32_t>(); size > 0) {
            const ByteBuffer file = in.Array<std::uint8_t>(size);
            if (in.Ok())
                curve = SkMorph_ReadCurve(CSkMemoryStream(file));
            in.Require(curve != nullptr);
        }
    }
    return curves;
}

void WriteCurveSet(SkChunkWriter& out, const CurveSet& curves, std::uint32_t vertexCount)
{
    out.Flag(curves.has_value());
    for (std::uint32_t vertex = 0; curves && vertex < vertexCount; ++vertex) {
        const Gr2Curve* curve = vertex < curves->size() ? (*curves)[vertex].get() : nullptr;
        const auto file = curve ? SkMorph_WriteCurve(*curve) : nullptr;
        out.Array(file ? file->View() : ByteView());
    }
}

/// Gives each vertex that has a curve the first components of its value.
template <class Vector>
void Animate(const CurveSet& curves, float time, float duration, std::span<Vector> vertices)
{
    if (!curves)
        return;
    for (std::size_t vertex = 0; vertex < std::min(curves->size(), vertices.size()); ++vertex) {
        const Gr2Curve* curve = (*curves)[vertex].get();
        std::array<float, 4> value{};
        if (!curve || curve->Dimension() > std::ssize(value) ||
            !curve->Sample({time, duration}, std::span(value).first(curve->Dimension()), {}))
            continue;
        if constexpr (std::is_same_v<Vector, CSkVector3>)
            vertices[vertex] = {value[0], value[1], value[2]};
        else
            vertices[vertex] = {value[0], value[1]};
    }
}

} // namespace

struct CSkMorphingMesh::Curves {
    struct Channel {
        std::int32_t kind = 0;
        CurveSet curves;
    };

    float duration = 1.0f;
    CurveSet positions;
    std::array<CurveSet, 2> unused; ///< Exporters write them, and the engine only carries them along.
    std::vector<Channel> channels;
};

CSkMorphingMesh::CSkMorphingMesh() : m_curves(std::make_unique<Curves>()) {}

CSkMorphingMesh::~CSkMorphingMesh() = default;

bool CSkMorphingMesh::UpdateMorph(float time)
{
    CSkMorphTarget* target = GetMorphTarget(0);
    if (!target)
        return false;

    Animate(m_curves->positions, time, m_curves->duration, target->GetPositions());
    for (const Curves::Channel& channel : m_curves->channels)
        Animate(channel.curves, time, m_curves->duration, target->GetTexCoords(channel.kind));
    IncrementRevision();
    return true;
}

bool CSkMorphingMesh::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    in.Header(kClassGuid);
    in.BaseChunk(*this);

    auto curves = std::make_unique<Curves>();
    curves->duration = in.Read<float>();
    curves->positions = ReadCurveSet(in, GetNumVertices());
    for (CurveSet& set : curves->unused)
        set = ReadCurveSet(in, GetNumVertices());
    curves->channels.resize(in.Count(2 * sizeof(std::int32_t)));
    for (Curves::Channel& channel : curves->channels) {
        channel.kind = in.Read<std::int32_t>();
        channel.curves = ReadCurveSet(in, GetNumVertices());
    }
    if (in.Ok())
        m_curves = std::move(curves);
    return in.Ok();
}

bool CSkMorphingMesh::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    out.Header(kClassGuid, kVersion).BaseChunk(*this).Write(m_curves->duration);
    WriteCurveSet(out, m_curves->positions, GetNumVertices());
    for (const CurveSet& set : m_curves->unused)
        WriteCurveSet(out, set, GetNumVertices());
    out.Count(m_curves->channels.size());
    for (const Curves::Channel& channel : m_curves->channels)
        WriteCurveSet(out.Write(channel.kind), channel.curves, GetNumVertices());
    return out.Ok();
}

std::unique_ptr<CSkMemoryStream> SkMorph_WriteCurve(const Gr2Curve& curve)
{
    const std::scoped_lock lock(SkGR2_GetLock());
    Gr2TreeBuilder builder;
    const Gr2Node root = builder.NewObject(Gr2CurveType());
    curve.Write(root);
    const auto tree = builder.Finish(root);
    auto file = tree ? SkGR2_WriteTreeToStream(tree->root) : nullptr;
    return file && file->GetStreamSize() > 0 ? std::move(file) : nullptr;
}

std::unique_ptr<Gr2Curve> SkMorph_ReadCurve(const CSkMemoryStream& file)
{
    const std::scoped_lock lock(SkGR2_GetLock());
    const auto root = SkGR2_ReadRoot(file.View(), Gr2CurveType());
    auto curve = root ? Gr2Curve::Read(root->object) : std::nullopt;
    return curve ? std::make_unique<Gr2Curve>(std::move(*curve)) : nullptr;
}
