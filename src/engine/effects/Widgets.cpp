#include "engine/effects/Widgets.h"

#include "engine/core/Numeric.h"
#include "engine/core/ObjectFactory.h"
#include "engine/effects/BuiltInModels.h"
#include "engine/effects/EffectMeshes.h"
#include "engine/resources/Material.h"
#include "engine/resources/Mesh.h"
#include "engine/resources/MeshTopology.h"
#include "engine/resources/MorphTarget.h"
#include "engine/resources/Primitives.h"
#include "engine/scene/Model.h"

#include <algorithm>
#include <cmath>

SK_OBJECT_MODULE(CSkObjectModule_Entity_Widget_Grid, CSkEntity_Widget_Grid);
SK_OBJECT_MODULE(CSkObjectModule_Entity_Widget_Tetrahedron, CSkEntity_Widget_Tetrahedron);
SK_OBJECT_MODULE(CSkObjectModule_Entity_Widget_Line, CSkEntity_Widget_Line);

namespace {

/// Lines beyond this would not fit a mesh of 16-bit indices.
constexpr std::int32_t kMaxHalfCount = (static_cast<std::int32_t>(CSkMesh::kMaxVertices) - 4) / 8;
constexpr std::uint32_t kLineColor = 0x7FFFFFFF;

} // namespace

void CSkEntity_Widget_Grid::Setup(const CSkVector3& uAxis, const CSkVector3& normal, const CSkVector3& origin,
                                  float extent, float spacing)
{
    m_uAxis = uAxis;
    m_normal = normal;
    m_vAxis = SkMath_CrossProduct(normal, uAxis);
    m_origin = origin;
    m_extent = extent;
    m_spacing = spacing;
    m_plane = CSkPlane4(normal, origin);
    if (!(spacing > 0.0f))
        return;

    const std::int32_t count = std::clamp(FloatToInt(extent / spacing), 0, kMaxHalfCount);
    m_mesh = SkEffect_MakeMesh(SkPrimitiveKind::LineList, static_cast<std::uint32_t>(8 * count + 4),
                               static_cast<std::uint32_t>(4 * count + 2), false);
    std::uint32_t vertices = 0;
    std::uint32_t indices = 0;
    SkPrimitive_BuildGridLines(m_uAxis, m_vAxis, count, spacing, vertices, indices,
                               m_mesh->GetMorphTarget(0)->GetPositions(), m_mesh->GetTopology()->GetIndices());
    std::ranges::fill(m_mesh->GetMorphTarget(0)->GetDiffuse(), 0xFFFFFFFF);
    m_mesh->UpdateBounds();
    m_material = SkEffect_MakeMaterial("skSHADER_NULL");
    if (m_model)
        RemoveChild(*m_model);
    m_model = SkNew<CSkModel>();
    m_model->AddMesh(*m_mesh, *m_material);
    AddChild(*m_model);
    SnapTo(origin, {});
}

bool CSkEntity_Widget_Grid::SnapTo(const CSkVector3& origin, const CSkVector3& focus)
{
    if (!m_model || !(m_spacing > 0.0f))
        return false;
    const CSkVector3 cells = (focus - origin) / m_spacing;
    const CSkVector3 whole(std::floor(cells.x), std::floor(cells.y), std::floor(cells.z));
    m_model->SetLocalTransform(1.0f, {}, origin + whole * m_spacing);
    return m_model->Update(0.0f);
}

CSkEntity_Widget_Tetrahedron::CSkEntity_Widget_Tetrahedron()
{
    if (const SkRef<CSkModel> marker = SkBuiltInModel_Get(SkBuiltInModel::kTetrahedron))
        AddChild(*marker);
}

bool CSkEntity_Widget_Line::SerializeFrom(ISkStream& stream)
{
    return SkEffectEntity_SerializeFrom(*this, stream);
}

bool CSkEntity_Widget_Line::SerializeTo(ISkStream& stream) const
{
    return SkEffectEntity_SerializeTo(*this, stream);
}

SkMeshPair CSkEntity_Widget_Line::GetMesh(std::size_t index)
{
    if (index != 0 || !m_mesh)
        return {};
    return {m_mesh.Get(), m_material.Get()};
}

void CSkEntity_Widget_Line::Build(const CSkVector3& start, const CSkVector3& end, bool startArrow, bool endArrow,
                                  std::uint32_t argb)
{
    const std::uint32_t arrows = (startArrow ? 1 : 0) + (endArrow ? 1 : 0);
    m_mesh = SkEffect_MakeMesh(SkPrimitiveKind::TriangleList, 4 + 3 * arrows, 2 + arrows, false);
    m_material = SkEffect_MakeMaterial("skSHADER_EDITOR_TRANSLUCENT");
    CSkParameterBlock& parameters = m_material->GetParameterBlock();
    parameters.SetParameter(skPARAMTYPE_ALPHA_TEST_MODE, 0);
    parameters.SetParameter(skPARAMTYPE_DIFFUSE_COLOR, argb);
    parameters.SetParameter(skPARAMTYPE_ALPHA, static_cast<float>(argb >> 24) / 255.0f);

    float length = (end - start).Magnitude();
    CSkVector3 direction = CSkVector3::UnitX();
    if (length > 0.00001f)
        direction = (end - start) / length;
    else
        length = 1.0f;
    const float head = 0.1f * length;
    const float halfWidth = 0.0125f * length;
    // The shaft is as wide wherever it is seen from: its width does not grow with the line.
    constexpr float kShaft = 0.1f;

    std::vector<CSkVector3> points;
    if (startArrow)
        points.insert(points.end(), {{0, 0, 0}, {-halfWidth, head, 0}, {halfWidth, head, 0}});
    if (endArrow)
        points.insert(points.end(), {{0, length, 0}, {halfWidth, length - head, 0}, {-halfWidth, length - head, 0}});
    const float bottom = startArrow ? head : 0.0f;
    const float top = endArrow ? length - head : length;
    const auto shaft = static_cast<std::uint16_t>(points.size());
    // In this order the shaft faces the same way as the arrowheads.
    points.insert(points.end(), {{-kShaft, bottom, 0}, {-kShaft, top, 0}, {kShaft, bottom, 0}, {kShaft, top, 0}});

    ISkMorphTarget& target = *m_mesh->GetMorphTarget(0);
    std::ranges::copy(points, target.GetPositions().begin());
    std::ranges::fill(target.GetDiffuse(), kLineColor);
    const std::span<std::uint16_t> indices = m_mesh->GetTopology()->GetIndices();
    for (std::uint16_t index = 0; index < shaft; ++index)
        indices[index] = index;
    const std::array<std::uint16_t, 6> quad = {0, 1, 2, 1, 3, 2};
    for (std::size_t index = 0; index < quad.size(); ++index)
        indices[shaft + index] = static_cast<std::uint16_t>(shaft + quad[index]);
    m_mesh->UpdateBounds();
    SetLocalBounds(m_mesh->GetBounds());

    ResetLocalTransform();
    CSkQuaternion turn;
    turn.SetRotationArc(direction, CSkVector3::UnitY());
    Transform(turn.GetMatrix(), SkTransformMode::ParentSpace);
    SetTranslation(start);
    Update(0.0f);
}
