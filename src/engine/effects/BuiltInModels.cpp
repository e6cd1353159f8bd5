#include "engine/effects/BuiltInModels.h"

#include "engine/collision/MeshStructures.h"
#include "engine/effects/EffectMeshes.h"
#include "engine/resources/Material.h"
#include "engine/resources/Mesh.h"
#include "engine/resources/MeshTopology.h"
#include "engine/resources/MorphTarget.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/Model.h"

#include <numbers>
#include <vector>

namespace {

/// Triangles of one colour each, gathered into one mesh.
class Geometry {
public:
    void Triangle(const CSkVector3& a, const CSkVector3& b, const CSkVector3& c, std::uint32_t color)
    {
        for (const CSkVector3& corner : {a, b, c}) {
            m_positions.push_back(corner);
            m_colors.push_back(color);
        }
    }

    void Quad(const CSkVector3& a, const CSkVector3& b, const CSkVector3& c, const CSkVector3& d, std::uint32_t color)
    {
        Triangle(a, b, c, color);
        Triangle(a, c, d, color);
    }

    /// Between the two corners, with its faces turned outwards.
    void Box(const CSkVector3& low, const CSkVector3& high, std::uint32_t color)
    {
        const auto at = [&](int x, int y, int z) {
            return CSkVector3(x ? high.x : low.x, y ? high.y : low.y, z ? high.z : low.z);
        };
        Quad(at(0, 0, 0), at(0, 1, 0), at(1, 1, 0), at(1, 0, 0), color);
        Quad(at(1, 0, 1), at(1, 1, 1), at(0, 1, 1), at(0, 0, 1), color);
        Quad(at(0, 0, 1), at(0, 1, 1), at(0, 1, 0), at(0, 0, 0), color);
        Quad(at(1, 0, 0), at(1, 1, 0), at(1, 1, 1), at(1, 0, 1), color);
        Quad(at(0, 1, 0), at(0, 1, 1), at(1, 1, 1), at(1, 1, 0), color);
        Quad(at(0, 0, 1), at(0, 0, 0), at(1, 0, 0), at(1, 0, 1), color);
    }

    /// A four-sided point at `tip`, with its base `length` back along the axis.
    void Arrowhead(const CSkVector3& tip, const CSkVector3& axis, const CSkVector3& side, float length,
                   std::uint32_t color)
    {
        const CSkVector3 base = tip - axis * length;
        const CSkVector3 other = SkMath_CrossProduct(axis, side);
        const std::array corners = {base + side * (length / 2), base + other * (length / 2), base - side * (length / 2),
                                    base - other * (length / 2)};
        for (std::size_t corner = 0; corner < corners.size(); ++corner)
            Triangle(tip, corners[corner], corners[(corner + 1) % corners.size()], color);
    }

    SkRef<CSkModel> ToModel() const
    {
        const auto count = static_cast<std::uint32_t>(m_positions.size());
        const SkRef<CSkMesh> mesh = SkEffect_MakeMesh(SkPrimitiveKind::TriangleList, count, count / 3, false);
        ISkMorphTarget& target = *mesh->GetMorphTarget(0);
        std::ranges::copy(m_positions, target.GetPositions().begin());
        std::ranges::copy(m_colors, target.GetDiffuse().begin());
        const std::span<std::uint16_t> indices = mesh->GetTopology()->GetIndices();
        for (std::size_t index = 0; index < indices.size(); ++index)
            indices[index] = static_cast<std::uint16_t>(index);
        mesh->UpdateBounds();
        // As a model file brings one, so that the handles answer pick rays.
        const auto structure = SkNew<CSkCollisionStructure_kdTree>();
        structure->BuildFromMesh(mesh.Get());
        mesh->SetCollisionStructure(structure.Get());

        const auto material = SkNew<CSkMaterial>();
        material->GetParameterBlock().SetParameter(skPARAMTYPE_SELF_ILLUMINATION, 1.0f);
        const auto model = SkNew<CSkModel>();
        model->AddMesh(*mesh, *material);
        return model;
    }

private:
    std::vector<CSkVector3> m_positions;
    std::vector<std::uint32_t> m_colors;
};

constexpr std::uint32_t kRed = 0xFFE03030;
constexpr std::uint32_t kGreen = 0xFF30D040;
constexpr std::uint32_t kBlue = 0xFF3060F0;
constexpr std::uint32_t kYellow = 0xFFF0D020;
constexpr std::uint32_t kWhite = 0xFFE0E0E0;

/// A marker of unit size: a tetrahedron standing on its base.
SkRef<CSkModel> Tetrahedron()
{
    Geometry geometry;
    const float third = 2.0f * std::numbers::pi_v<float> / 3.0f;
    const CSkVector3 top(0, 1, 0);
    std::array<CSkVector3, 3> base;
    for (std::size_t corner = 0; corner < base.size(); ++corner) {
        const float angle = third * static_cast<float>(corner);
        base[corner] = {0.5f * std::sin(angle), 0, 0.5f * std::cos(angle)};
    }
    for (std::size_t corner = 0; corner < base.size(); ++corner)
        geometry.Triangle(top, base[corner], base[(corner + 1) % base.size()], kYellow);
    geometry.Triangle(base[0], base[2], base[1], kYellow);
    SkRef<CSkModel> model = geometry.ToModel();
    model->SetObjectName("hedra");
    return model;
}

/// The handle that switches the mode: a small cube over the object.
SkRef<CSkModel> Selector()
{
    Geometry geometry;
    geometry.Box({-0.12f, 1.1f, -0.12f}, {0.12f, 1.34f, 0.12f}, kYellow);
    return geometry.ToModel();
}

/// Two arrows along x and z, and the square between them.
SkRef<CSkModel> MoveXZ()
{
    Geometry geometry;
    geometry.Box({0.0f, -0.02f, -0.03f}, {0.8f, 0.02f, 0.03f}, kRed);
    geometry.Arrowhead({1.0f, 0, 0}, CSkVector3::UnitX(), CSkVector3::UnitZ(), 0.2f, kRed);
    geometry.Box({-0.03f, -0.02f, 0.0f}, {0.03f, 0.02f, 0.8f}, kBlue);
    geometry.Arrowhead({0, 0, 1.0f}, CSkVector3::UnitZ(), CSkVector3::UnitX(), 0.2f, kBlue);
    geometry.Box({0.1f, -0.01f, 0.1f}, {0.35f, 0.01f, 0.35f}, kYellow);
    return geometry.ToModel();
}

SkRef<CSkModel> MoveY()
{
    Geometry geometry;
    geometry.Box({-0.03f, 0.0f, -0.03f}, {0.03f, 0.8f, 0.03f}, kGreen);
    geometry.Arrowhead({0, 1.0f, 0}, CSkVector3::UnitY(), CSkVector3::UnitX(), 0.2f, kGreen);
    return geometry.ToModel();
}

/// A flat ring about y.
SkRef<CSkModel> RotateY()
{
    Geometry geometry;
    constexpr int kSegments = 32;
    constexpr float kInner = 0.8f;
    constexpr float kOuter = 0.95f;
    const float step = 2.0f * std::numbers::pi_v<float> / kSegments;
    for (int segment = 0; segment < kSegments; ++segment) {
        const float a = step * static_cast<float>(segment);
        const float b = a + step;
        const CSkVector3 da(std::cos(a), 0, std::sin(a));
        const CSkVector3 db(std::cos(b), 0, std::sin(b));
        geometry.Quad(da * kInner, da * kOuter, db * kOuter, db * kInner, kGreen);
        geometry.Quad(db * kInner, db * kOuter, da * kOuter, da * kInner, kGreen);
    }
    return geometry.ToModel();
}

/// Three short axes with cubes at their ends.
SkRef<CSkModel> Scale()
{
    Geometry geometry;
    geometry.Box({0.0f, -0.02f, -0.02f}, {0.7f, 0.02f, 0.02f}, kRed);
    geometry.Box({-0.02f, 0.0f, -0.02f}, {0.02f, 0.7f, 0.02f}, kGreen);
    geometry.Box({-0.02f, -0.02f, 0.0f}, {0.02f, 0.02f, 0.7f}, kBlue);
    for (const CSkVector3& end : {CSkVector3(0.75f, 0, 0), CSkVector3(0, 0.75f, 0), CSkVector3(0, 0, 0.75f)})
        geometry.Box(end - CSkVector3(0.07f, 0.07f, 0.07f), end + CSkVector3(0.07f, 0.07f, 0.07f), kWhite);
    return geometry.ToModel();
}

SkRef<CSkModel> Build(std::string_view name)
{
    if (name == SkBuiltInModel::kTetrahedron)
        return Tetrahedron();
    if (name == SkBuiltInModel::kSelector)
        return Selector();
    if (name == SkBuiltInModel::kMoveXZ)
        return MoveXZ();
    if (name == SkBuiltInModel::kMoveY)
        return MoveY();
    if (name == SkBuiltInModel::kRotateY)
        return RotateY();
    if (name == SkBuiltInModel::kScale)
        return Scale();
    return nullptr;
}

} // namespace

SkRef<CSkModel> SkBuiltInModel_Get(std::string_view name)
{
    ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    SkRef<CSkModel> model = resources ? SkCast<CSkModel>(resources->FindNamedObject(name)) : nullptr;
    if (!model) {
        model = Build(name);
        if (!model)
            return nullptr;
        if (resources)
            resources->AddNamedObject(name, model.Get());
    }
    return SkCast<CSkModel>(model->Clone());
}
