#include "engine/resources/MeshSubdivision.h"

#include "engine/resources/Mesh.h"

#include <algorithm>
#include <array>

namespace {

/// A bone with no more weight than this does not move its vertex.
constexpr float kNegligibleWeight = 0.00001f;
constexpr std::size_t kBonesPerTriangle = 3 * std::tuple_size_v<SkBlendIndices>;

using Triangle = std::span<const std::uint16_t, 3>;

Triangle TriangleAt(std::span<const std::uint16_t> indices, std::size_t triangle)
{
    return indices.subspan(triangle * 3).first<3>();
}

/// The places of the flags that are set, ascending.
std::vector<std::uint16_t> MembersOf(const std::vector<bool>& set)
{
    std::vector<std::uint16_t> members;
    for (std::size_t index = 0; index < set.size(); ++index) {
        if (set[index])
            members.push_back(static_cast<std::uint16_t>(index));
    }
    return members;
}

/// For each number below `count` its place among the members; 0 for the others.
std::vector<std::uint16_t> PlacesOf(std::span<const std::uint16_t> members, std::size_t count)
{
    std::vector<std::uint16_t> places(count);
    for (std::size_t place = 0; place < members.size(); ++place)
        places[members[place]] = static_cast<std::uint16_t>(place);
    return places;
}

std::vector<std::uint16_t> VerticesOf(const ISkMesh& mesh, const std::vector<bool>& triangles)
{
    const std::span<const std::uint16_t> indices = mesh.GetIndices();
    std::vector<bool> used(mesh.GetNumVertices());
    for (std::size_t triangle = 0; triangle < triangles.size(); ++triangle) {
        if (triangles[triangle]) {
            for (const std::uint16_t vertex : TriangleAt(indices, triangle))
                used[vertex] = true;
        }
    }
    return MembersOf(used);
}

template <class T>
void Gather(std::span<const T> source, std::span<const std::uint16_t> vertices, std::span<T> destination,
            std::size_t width = 1)
{
    if (source.empty() || destination.empty())
        return;
    T* next = destination.data();
    for (const std::uint16_t vertex : vertices)
        next = std::copy_n(&source[vertex * width], width, next);
}

/// The triangles of one part, and the bones that move them.
struct Selection {
    std::vector<bool> triangles;
    std::vector<bool> bones;
    std::uint32_t triangleCount = 0;
    std::size_t boneCount = 0;

    /// False, and nothing changes, when the palette has no room for the triangle's bones.
    bool AddBonesOf(Triangle triangle, std::span<const SkBlendIndices> boneIndices,
                    std::span<const SkBlendWeights> weights)
    {
        std::array<std::uint16_t, kBonesPerTriangle> added{};
        std::size_t addedCount = 0;
        for (const std::uint16_t vertex : triangle) {
            for (std::size_t influence = 0; influence < weights[vertex].size(); ++influence) {
                const std::uint16_t bone = boneIndices[vertex][influence];
                if (weights[vertex][influence] > kNegligibleWeight && !bones[bone]) {
                    bones[bone] = true;
                    added[addedCount++] = bone;
                }
            }
        }
        if (boneCount + addedCount <= kSkMaxPaletteBones) {
            boneCount += addedCount;
            return true;
        }
        for (const std::uint16_t bone : std::span(added).first(addedCount))
            bones[bone] = false;
        return false;
    }
};

/// Takes out of `remaining`, in their order, all the triangles that fit one palette.
Selection SelectTriangles(const ISkMesh& mesh, std::uint32_t meshBoneCount, std::vector<bool>& remaining)
{
    const ISkMorphTarget& target = *mesh.GetMorphTarget(0);
    const auto indices = mesh.GetIndices();
    const auto boneIndices = target.GetBlendIndices();
    const auto weights = target.GetBlendWeights();

    Selection selection{std::vector<bool>(remaining.size()), std::vector<bool>(meshBoneCount)};
    for (std::size_t triangle = 0; triangle < remaining.size(); ++triangle) {
        if (remaining[triangle] && selection.AddBonesOf(TriangleAt(indices, triangle), boneIndices, weights)) {
            remaining[triangle] = false;
            selection.triangles[triangle] = true;
            ++selection.triangleCount;
        }
    }
    return selection;
}

void ApplyPalette(CSkMesh& part, const Selection& selection)
{
    std::vector<std::uint16_t> palette = MembersOf(selection.bones);
    // A bone without weight may be missing from the palette. It gets slot 0, which the shader can always read.
    const std::vector<std::uint16_t> slots = PlacesOf(palette, selection.bones.size());
    for (SkBlendIndices& bones : part.GetMorphTarget(0)->GetBlendIndices()) {
        for (std::uint16_t& bone : bones)
            bone = slots[bone];
    }

    const std::uint16_t* paletteAddress = palette.data();
    ISkMeshTopology& topology = *part.GetTopology();
    topology.ClearBatches();
    CSkParameterBlock& parameters =
        *topology.GetBatchParameters(topology.AddBatch(0, selection.triangleCount, std::move(palette)));
    parameters.SetParameter(skPARAMTYPE_BONE_REMAP, paletteAddress);
    parameters.SetParameter(skPARAMTYPE_BONE_COUNT, static_cast<std::int32_t>(selection.boneCount));
}

SkRef<CSkMesh> CutOut(const ISkMesh& source, const Selection& selection)
{
    const auto vertexCount = static_cast<std::uint32_t>(VerticesOf(source, selection.triangles).size());
    auto part = SkNew<CSkMesh>();
    part->Initialize(source.GetPrimitiveType(), vertexCount, selection.triangleCount, source.GetVertexFormat(),
                     source.GetNumMorphTargets());
    const ISkMorphTarget& target = *source.GetMorphTarget(0);
    for (std::uint32_t channel = 0; channel < target.GetNumChannels(); ++channel)
        part->AddChannel(target.GetChannelKind(channel));
    SkMesh_CopySubset(source, selection.triangles, *part);
    ApplyPalette(*part, selection);
    return part;
}

} // namespace

std::uint32_t SkMesh_GetBoneCount(const ISkMesh& mesh)
{
    const ISkMorphTarget* target = mesh.GetMorphTarget(0);
    if (!target)
        return 0;
    std::uint32_t count = 0;
    for (const SkBlendIndices& bones : target->GetBlendIndices())
        count = std::max(count, std::ranges::max(bones) + 1u);
    return count;
}

std::uint32_t SkMesh_CopySubset(const ISkMesh& source, const std::vector<bool>& triangles, CSkMesh& subset)
{
    const std::vector<std::uint16_t> vertices = VerticesOf(source, triangles);
    const ISkMorphTarget& from = *source.GetMorphTarget(0);
    ISkMorphTarget& to = *subset.GetMorphTarget(0);
    Gather(from.GetPositions(), vertices, to.GetPositions());
    Gather(from.GetNormals(), vertices, to.GetNormals());
    Gather(from.GetDiffuse(), vertices, to.GetDiffuse());
    Gather(from.GetSecondColor(), vertices, to.GetSecondColor());
    Gather(from.GetBlendWeights(), vertices, to.GetBlendWeights());
    Gather(from.GetBlendIndices(), vertices, to.GetBlendIndices());
    for (std::uint32_t channel = 0; channel < from.GetNumChannels(); ++channel) {
        const std::int32_t kind = from.GetChannelKind(channel);
        Gather(from.GetChannelByIndex(channel), vertices, to.GetChannel(kind), SkVertexChannel::FloatsPerVertex(kind));
    }

    const std::vector<std::uint16_t> renumbered = PlacesOf(vertices, source.GetNumVertices());
    const std::span<const std::uint16_t> indices = source.GetIndices();
    std::uint16_t* next = subset.GetTopology()->GetIndices().data();
    for (std::size_t triangle = 0; triangle < triangles.size(); ++triangle) {
        if (triangles[triangle]) {
            for (const std::uint16_t vertex : TriangleAt(indices, triangle))
                *next++ = renumbered[vertex];
        }
    }
    return static_cast<std::uint32_t>(vertices.size());
}

void SkMesh_SubdivideByBonePalette(const ISkMesh& source, std::vector<SkRef<CSkMesh>>& parts)
{
    const ISkMorphTarget* target = source.GetMorphTarget(0);
    if (!target || target->GetBlendIndices().empty() || target->GetBlendWeights().empty() ||
        source.GetPrimitiveType() != SkPrimitiveKind::TriangleList)
        return;

    // Every round takes at least one triangle, since one alone never fills a palette.
    static_assert(kBonesPerTriangle <= kSkMaxPaletteBones);
    const std::uint32_t boneCount = SkMesh_GetBoneCount(source);
    std::vector<bool> remaining(source.GetNumPrimitives(), true);
    for (std::size_t left = remaining.size(); left > 0;) {
        const Selection selection = SelectTriangles(source, boneCount, remaining);
        parts.push_back(CutOut(source, selection));
        left -= selection.triangleCount;
    }
}
