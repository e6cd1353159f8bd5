#include "engine/world/water/Water.h"

#include "engine/collision/CollisionQuery.h"
#include "engine/collision/MeshStructures.h"
#include "engine/core/ChunkReader.h"
#include "engine/core/ChunkWriter.h"
#include "engine/core/Numeric.h"
#include "engine/core/ObjectFactory.h"
#include "engine/device/ShaderManager.h"
#include "engine/resources/Material.h"
#include "engine/resources/Mesh.h"

#include <algorithm>
#include <cmath>
#include <limits>

SK_OBJECT_MODULE(CSkObjectModule_World_Water, CSkWorld_Water);

namespace {

constexpr std::int32_t kVersion = 3;
constexpr float kQuantisedSteps = 60000.0f;
constexpr std::uint8_t kMaxOpacity = 63;
constexpr std::uint32_t kVertexFormat = SkVertexFlags::kPositions | SkVertexFlags::kDiffuse;
constexpr std::int32_t kLeafTriangles = 32;

// The even and the odd rows of a patch of two cells, whose corners are 0, 1, 2 above and 3, 4, 5 below.
constexpr std::uint8_t kEvenRow[] = {0, 3, 4, 0, 4, 1, 1, 4, 2, 2, 4, 5};
constexpr std::uint8_t kOddRow[] = {0, 3, 1, 1, 3, 4, 1, 5, 2, 1, 4, 5};

std::uint32_t CollisionFlagsOf(SkWaterSurfaceType type)
{
    switch (type) {
    case SkWaterSurfaceType::Water: return SkCollisionFlags::kWater;
    case SkWaterSurfaceType::Plain: return SkCollisionFlags::kPlainSurface;
    default: return 0;
    }
}

struct ParcelLayout {
    CSkVector3 origin;
    float spacing = 1.0f;
    std::int32_t border = 0;
    std::int32_t width = 0;
    std::int32_t rows = 0;
};

ParcelLayout ReadLayout(SkChunkReader& in)
{
    ParcelLayout layout;
    layout.origin = in.Read<CSkVector3>();
    layout.spacing = in.Read<float>();
    layout.border = in.Read<std::int32_t>();
    layout.width = in.Read<std::int32_t>();
    layout.rows = in.Read<std::int32_t>();
    in.Require(layout.width >= 0 && layout.rows >= 0 && layout.border >= 0);
    return layout;
}

template <class T>
SkRef<CSkMojo_AttributeParcel<T>> MakeParcel(const ParcelLayout& layout)
{
    auto parcel = SkNew<CSkMojo_AttributeParcel<T>>(layout.width, layout.rows);
    parcel->SetOrigin(layout.origin);
    parcel->SetSpacing(layout.spacing);
    parcel->SetBorder(layout.border);
    return parcel;
}

template <class T>
SkRef<CSkMojo_AttributeParcel<T>> ReadRawParcel(SkChunkReader& in)
{
    const ParcelLayout layout = ReadLayout(in);
    const std::vector<T> values = in.Array<T>(std::int64_t{layout.width} * layout.rows);
    if (!in.Ok())
        return nullptr;
    auto parcel = MakeParcel<T>(layout);
    std::ranges::copy(values, parcel->GetData().begin());
    return parcel;
}

SkRef<CSkMojo_AttributeParcel<float>> ReadQuantisedHeights(SkChunkReader& in)
{
    const ParcelLayout layout = ReadLayout(in);
    const auto lowest = in.Read<float>();
    const auto highest = in.Read<float>();
    const std::vector<std::uint16_t> steps = in.Array<std::uint16_t>(std::int64_t{layout.width} * layout.rows);
    if (!in.Ok())
        return nullptr;
    auto parcel = MakeParcel<float>(layout);
    std::ranges::transform(steps, parcel->GetData().begin(), [&](std::uint16_t step) {
        return lowest + (highest - lowest) * static_cast<float>(step) / kQuantisedSteps;
    });
    return parcel;
}

template <class T>
void WriteLayout(SkChunkWriter& out, const CSkMojo_AttributeParcel<T>& parcel)
{
    out.Write(parcel.GetOrigin()).Write(parcel.GetSpacing()).Write(parcel.GetBorder());
    out.Write(parcel.GetWidth()).Write(parcel.GetRows());
}

template <class T>
void WriteRawParcel(SkChunkWriter& out, const CSkMojo_AttributeParcel<T>& parcel)
{
    WriteLayout(out, parcel);
    out.Elements(parcel.GetData());
}

void WriteQuantisedHeights(SkChunkWriter& out, const CSkMojo_AttributeParcel<float>& parcel)
{
    float lowest = std::numeric_limits<float>::max();
    float highest = std::numeric_limits<float>::lowest();
    for (const float height : parcel.GetData()) {
        lowest = std::min(lowest, height);
        highest = std::max(highest, height);
    }
    WriteLayout(out, parcel);
    out.Write(lowest).Write(highest);
    for (const float height : parcel.GetData()) {
        const float range = highest - lowest;
        const float step = range > 0.0f ? kQuantisedSteps * (height - lowest) / range : 0.0f;
        out.Write(static_cast<std::uint16_t>(std::clamp(FloatToInt(step), 0, 0xFFFF)));
    }
}

} // namespace

CSkWorld_Water::CSkWorld_Water() : m_material(SkNew<CSkMaterial>())
{
    m_material->SetShader(CSkEngine_ShaderManager::GetShader("skSHADER_NULL"));
}

CSkWorld_Water::~CSkWorld_Water() = default;

void CSkWorld_Water::CopyTo(CSkWorld_Water& copy)
{
    copy.m_body = m_body;
    copy.m_material = m_material;
    if (m_grids.heights && m_grids.colors && m_grids.flags) {
        copy.m_grids = {SkClone(*m_grids.heights), SkClone(*m_grids.colors), SkClone(*m_grids.flags)};
        copy.BuildMesh();
    }
}

bool CSkWorld_Water::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    const std::int32_t version = in.AnyHeader();
    const CSkGUID body = in.Guid();
    if (!in.Ok())
        return false;
    SkWaterGrids grids;
    switch (version) {
    case 1:
        grids.heights = ReadQuantisedHeights(in);
        grids.flags = ReadRawParcel<std::uint8_t>(in);
        if (grids.flags) {
            // The oldest surfaces had no colours: they take the layout of the flags, and white.
            const CSkMojo_AttributeParcel<std::uint8_t>& flags = *grids.flags;
            grids.colors = MakeParcel<std::uint32_t>(
                {flags.GetOrigin(), flags.GetSpacing(), flags.GetBorder(), flags.GetWidth(), flags.GetRows()});
            std::ranges::fill(grids.colors->GetData(), 0xFFFFFFu);
        }
        break;
    case 2:
        grids.heights = ReadQuantisedHeights(in);
        grids.colors = ReadRawParcel<std::uint32_t>(in);
        grids.flags = ReadRawParcel<std::uint8_t>(in);
        break;
    case 3:
        in.BaseChunk(*this);
        grids.heights = ReadQuantisedHeights(in);
        grids.colors = ReadRawParcel<std::uint32_t>(in);
        grids.flags = ReadRawParcel<std::uint8_t>(in);
        break;
    default: return false;
    }
    if (!in.Ok() || !grids.heights || !grids.colors || !grids.flags)
        return false;

    if (version < 3) {
        // These stored their grids in the world: the surface moves there instead.
        SetTranslation(grids.colors->GetOrigin());
        const float offset = -static_cast<float>(grids.heights->GetBorder()) * grids.heights->GetSpacing();
        grids.heights->SetOrigin({offset, 0.0f, offset});
        grids.colors->SetOrigin({});
        grids.flags->SetOrigin({});
        InvalidateTransform(true);
    }
    m_body = body;
    return SetGrids(std::move(grids));
}

bool CSkWorld_Water::SerializeTo(ISkStream& stream) const
{
    if (!m_grids.heights || !m_grids.colors || !m_grids.flags)
        return false;
    SkChunkWriter out(stream);
    out.Header(kClassGuid, kVersion).Guid(m_body).BaseChunk(*this);
    WriteQuantisedHeights(out, *m_grids.heights);
    WriteRawParcel(out, *m_grids.colors);
    WriteRawParcel(out, *m_grids.flags);
    return out.Ok();
}

std::int64_t CSkWorld_Water::GetMemoryFootprint(SkVisitedSet* visited) const
{
    const std::int64_t bytes = Super::GetMemoryFootprint(visited);
    if (bytes == kAlreadyCounted)
        return bytes;
    return bytes + SkFootprintOf(m_grids.heights.Get(), visited) + SkFootprintOf(m_grids.colors.Get(), visited) +
           SkFootprintOf(m_grids.flags.Get(), visited) + SkFootprintOf(m_mesh.Get(), visited) +
           SkFootprintOf(m_material.Get(), visited);
}

bool CSkWorld_Water::SetGrids(SkWaterGrids grids)
{
    if (!grids.heights || !grids.colors || !grids.flags)
        return false;
    const std::int64_t columns = std::int64_t{grids.heights->GetWidth()} - 2 * std::int64_t{grids.heights->GetBorder()};
    const std::int64_t rows = std::int64_t{grids.heights->GetRows()} - 2 * std::int64_t{grids.heights->GetBorder()};
    if (columns < 1 || rows < 1 || columns * rows > CSkMesh::kMaxVertices)
        return false;
    if (!grids.heights->Covers(columns, rows) || !grids.colors->Covers(columns, rows) ||
        !grids.flags->Covers(columns, rows))
        return false;
    // Heights that are no numbers would give bounds and a water plane that nothing can test against.
    const auto finite = [](float value) { return std::isfinite(value); };
    const CSkVector3& origin = grids.heights->GetOrigin();
    const float spacing = grids.heights->GetSpacing();
    const auto [lowest, highest] = std::ranges::minmax(grids.heights->GetData());
    if (!std::ranges::all_of(grids.heights->GetData(), finite) || !finite(highest - lowest) ||
        !finite(origin.x + static_cast<float>(grids.heights->GetWidth()) * spacing) ||
        !finite(origin.z + static_cast<float>(grids.heights->GetRows()) * spacing) ||
        !finite(static_cast<float>(grids.heights->GetWidth()) * spacing) ||
        !finite(static_cast<float>(grids.heights->GetRows()) * spacing))
        return false;
    m_grids = std::move(grids);
    return BuildMesh();
}

bool CSkWorld_Water::BuildMesh()
{
    if (!m_grids.heights || !m_grids.colors || !m_grids.flags)
        return false;
    const CSkMojo_AttributeParcel<float>& heights = *m_grids.heights;
    const CSkMojo_AttributeParcel<std::uint32_t>& colors = *m_grids.colors;
    const CSkMojo_AttributeParcel<std::uint8_t>& flags = *m_grids.flags;
    const std::int32_t border = heights.GetBorder();
    const std::int32_t columns = heights.GetWidth() - 2 * border;
    const std::int32_t rows = heights.GetRows() - 2 * border;

    // Patches are two cells wide; one that would reach past the row is left out.
    std::vector<std::uint16_t> indices;
    const auto vertexOf = [columns](std::int32_t row, std::int32_t column) {
        return static_cast<std::uint16_t>(row * columns + column);
    };
    for (std::int32_t row = 0; row + 1 < rows; ++row) {
        for (std::int32_t column = 0; column + 2 < columns; column += 2) {
            std::uint16_t corners[6];
            bool present = false;
            for (std::int32_t i = 0; i < 6; ++i) {
                const std::int32_t r = row + i / 3;
                const std::int32_t c = column + i % 3;
                corners[i] = vertexOf(r, c);
                present = present || (flags.At(c, r) & SkWaterGrids::kPresent) != 0;
            }
            if (!present)
                continue;
            for (const std::uint8_t corner : row % 2 == 0 ? kEvenRow : kOddRow)
                indices.push_back(corners[corner]);
        }
    }

    const auto vertexCount = static_cast<std::uint32_t>(columns * rows);
    auto mesh = SkNew<CSkMesh>();
    mesh->Initialize(SkPrimitiveKind::TriangleList, vertexCount, static_cast<std::uint32_t>(indices.size() / 3),
                     kVertexFormat);
    std::ranges::copy(indices, mesh->GetTopology()->GetIndices().begin());
    CSkMorphTarget& target = *mesh->GetMorphTarget(0);
    const CSkVector3& origin = heights.GetOrigin();
    for (std::int32_t row = 0; row < rows; ++row) {
        for (std::int32_t column = 0; column < columns; ++column) {
            const std::uint16_t vertex = vertexOf(row, column);
            target.GetPositions()[vertex] = {origin.x + static_cast<float>(border + column) * heights.GetSpacing(),
                                             heights.At(column, row),
                                             origin.z + static_cast<float>(border + row) * heights.GetSpacing()};
            const auto opacity = static_cast<float>(flags.At(column, row) & SkWaterGrids::kOpacityMask);
            const auto alpha = static_cast<std::uint32_t>(FloatToInt(opacity / kMaxOpacity * 255.0f));
            target.GetDiffuse()[vertex] = alpha << 24 | (colors.At(column, row) & 0xFFFFFF);
        }
    }
    mesh->UpdateBounds();
    m_mesh = std::move(mesh);
    SetLocalBounds(m_mesh->GetBounds());

    const CSkVector3 first = GetWorldTransformMatrix().TransformPoint(target.GetPositions()[0]);
    m_plane = CSkPlane4(CSkVector3(0.0f, 1.0f, 0.0f), first);
    GetParameterBlock().SetParameter(skPARAMTYPE_WATER_PLANE, &m_plane);
    m_collisionMode.reset();
    return true;
}

SkMeshPair CSkWorld_Water::GetMesh(std::size_t index)
{
    if (index != 0 || !m_mesh)
        return {};
    return {m_mesh.Get(), m_material.Get()};
}

void CSkWorld_Water::SetMaterial(ISkMaterial& material)
{
    m_material = &material;
}

bool CSkWorld_Water::QueryCollision(CSkCollisionQuery& query)
{
    if (!m_mesh)
        return true;
    const QueryScope scope(query, *this);
    EnsureCollision();
    m_mesh->QueryCollision(query);
    return true;
}

void CSkWorld_Water::EnsureCollision()
{
    if (!m_mesh || m_mesh->GetCollisionStructure())
        return;
    auto structure = SkNew<CSkCollisionStructure_Quadtree>(kLeafTriangles);
    if (!structure->BuildFromMesh(m_mesh.Get()))
        return;
    m_mesh->SetCollisionStructure(structure.Get());
    SetTriangleFlags(SkCollisionFlags::kWater);
}

void CSkWorld_Water::SetCollisionMode(SkWaterSurfaceType type)
{
    EnsureCollision();
    if (m_collisionMode == type)
        return;
    m_collisionMode = type;
    SetTriangleFlags(CollisionFlagsOf(type));
}

void CSkWorld_Water::SetTriangleFlags(std::uint32_t flags)
{
    ISkCollisionStructure* structure = m_mesh ? m_mesh->GetCollisionStructure() : nullptr;
    if (!structure)
        return;
    CSkCollisionQuery_User_Flag_Set query;
    query.flagValues = flags;
    query.flagMask = 0xFFFFFFFF;
    structure->QueryCollision(query);
}
