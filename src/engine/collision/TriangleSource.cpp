#include "engine/collision/TriangleSource.h"

#include "engine/resources/Mesh.h"

#include <algorithm>

SkTriangleSource::SkTriangleSource(const ISkMesh* mesh) : m_indexed(true)
{
    if (const ISkMorphTarget* const target = mesh ? mesh->GetMorphTarget(0) : nullptr) {
        m_vertices = target->GetPositions();
        m_indices = mesh->GetIndices();
    }
}

SkTriangleSource::SkTriangleSource(const ISkMesh* mesh, const SkGridPacking& packing)
    : m_packing(packing), m_indexed(true)
{
    if (const ISkMorphTarget* const target = mesh ? mesh->GetMorphTarget(0) : nullptr) {
        m_packed = target->GetBlendIndices();
        m_indices = mesh->GetIndices();
    }
}

CSkAABB SkTriangleSource::BoundsOf(std::span<const std::uint32_t> numbers) const
{
    std::optional<CSkAABB> bounds;
    for (SkTriangle triangle; const std::uint32_t number : numbers) {
        if (!Fetch(number, triangle))
            continue;
        CSkAABB box = CSkAABB::FromPoints(triangle);
        box.Merge(bounds.value_or(box));
        bounds = box;
    }
    return bounds.value_or(CSkAABB());
}

std::vector<std::uint32_t> SkCollision_ListTriangles(const ISkMesh& mesh, std::span<const std::int32_t> batches)
{
    const std::uint32_t total = mesh.GetNumIndices() / 3;
    std::vector<std::uint32_t> numbers;
    const auto add = [&](SkPrimitiveRange range) {
        for (std::uint32_t number = range.start; number < total && number - range.start < range.count; ++number)
            numbers.push_back(number);
    };

    if (batches.empty())
        add({0, total});
    for (const std::int32_t batch : batches) {
        const auto range = mesh.GetBatch(static_cast<std::uint32_t>(batch));
        if (!range)
            break;
        add(*range);
    }
    return numbers;
}

std::optional<std::vector<std::uint32_t>> SkCollision_ListIndexableTriangles(const ISkMesh* mesh,
                                                                             std::span<const std::int32_t> batches)
{
    if (!mesh || mesh->GetPrimitiveType() != SkPrimitiveKind::TriangleList || mesh->GetNumVertices() == 0)
        return std::nullopt;
    std::vector<std::uint32_t> numbers = SkCollision_ListTriangles(*mesh, batches);
    if (std::ranges::any_of(numbers, [](std::uint32_t number) { return number > UINT16_MAX; }))
        return std::nullopt;
    return numbers;
}

std::vector<std::uint32_t> SkCollision_FlagsFor(std::span<const std::uint32_t> numbers)
{
    return std::vector<std::uint32_t>(numbers.empty() ? 0 : std::ranges::max(numbers) + 1);
}
