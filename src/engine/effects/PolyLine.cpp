#include "engine/effects/PolyLine.h"

#include "engine/animation/Frame.h"
#include "engine/core/ChunkWriter.h"
#include "engine/core/ObjectFactory.h"
#include "engine/device/ShaderManager.h"
#include "engine/renderer/Camera.h"
#include "engine/resources/DynamicMesh.h"
#include "engine/resources/Material.h"
#include "engine/shaders/ShaderModes.h"

#include <algorithm>

SK_OBJECT_MODULE(CSkObjectModule_Entity_PolyLine, CSkEntity_PolyLine);

namespace {

constexpr std::int32_t kVersion = 1;

/// Room for two vertices at each point, and two triangles between one pair and the next.
SkRef<CSkDynamicMesh> MakeRibbonMesh()
{
    constexpr std::uint32_t kVertexCount = 2 * CSkEntity_PolyLine::kMaxPoints;
    constexpr std::uint32_t kWhite = 0xFFFFFFFF;

    const auto mesh = SkNew<CSkDynamicMesh>();
    mesh->Initialize(SkPrimitiveKind::TriangleList, kVertexCount, kVertexCount - 2,
                     SkVertexFlags::kPositions | SkVertexFlags::kDiffuse);
    mesh->AddChannel(SkVertexChannel::kTexture0);
    std::ranges::fill(mesh->GetMorphTarget(0)->GetDiffuse(), kWhite);

    // Triangle n has the vertices n, n + 1 and n + 2. The shader draws both sides, so their winding may alternate.
    const std::span<std::uint16_t> indices = mesh->GetTopology()->GetIndices();
    for (std::size_t index = 0; index < indices.size(); ++index)
        indices[index] = static_cast<std::uint16_t>(index / 3 + index % 3);
    mesh->SetEmpty();
    return mesh;
}

SkRef<CSkMaterial> MakeRibbonMaterial()
{
    const auto material = SkNew<CSkMaterial>();
    material->SetShader(CSkEngine_ShaderManager::GetShader("skSHADER_FX_LIGHTNING"));
    CSkParameterBlock& parameters = material->GetParameterBlock();
    parameters.SetParameter(skPARAMTYPE_TRANSLUCENT, true);
    parameters.SetParameter(skPARAMTYPE_ALPHA_TEST_MODE, skALPHATEST_GREATER);
    parameters.SetParameter(skPARAMTYPE_ALPHA_TEST_REFERENCE, 0);
    return material;
}

} // namespace

CSkEntity_PolyLine::CSkEntity_PolyLine() : m_linkFrame(SkNew<CSkFrame>()), m_mesh(MakeRibbonMesh())
{
    SetOption(SkEntityOption::Inheritance, skINHERIT_NO_ROTATION);
    GetRenderEvent().RegisterHandler(GetGUID(),
                                     [this](SkRenderEventArgs& args) { BuildRibbon(args.camera->GetPosition()); });
}

CSkEntity_PolyLine::~CSkEntity_PolyLine()
{
    m_linkFrame->DetachFromParent();
}

void CSkEntity_PolyLine::CopyTo(CSkEntity_PolyLine& copy)
{
    copy.m_shape = m_shape;
    copy.SetTarget(GetTarget());
}

bool CSkEntity_PolyLine::SerializeFrom(ISkStream& stream)
{
    static_assert(sizeof(Shape) == 16);
    SkChunkReader in(stream);
    in.AnyHeader();
    in.BaseChunk(*this);
    const auto shape = in.Read<Shape>();
    if (!in.Ok())
        return false;

    m_shape = shape;
    SetOption(SkEntityOption::Inheritance, skINHERIT_NO_ROTATION);
    return true;
}

bool CSkEntity_PolyLine::SerializeTo(ISkStream& stream) const
{
    return SkChunkWriter(stream).Header(kClassGuid, kVersion).BaseChunk(*this).Write(m_shape).Ok();
}

SkMeshPair CSkEntity_PolyLine::GetMesh(std::size_t index)
{
    if (index != 0)
        return {};
    // Not in the constructor, which the worker runs: shaders are the main thread's.
    if (!m_material)
        m_material = MakeRibbonMaterial();
    return {m_mesh.Get(), m_material.Get()};
}

void CSkEntity_PolyLine::SetTarget(CSkEntity* target)
{
    if (target == GetTarget())
        return;
    m_target = target;
    if (target)
        target->AddChild(*m_linkFrame);
    else
        m_linkFrame->DetachFromParent();
}

bool CSkEntity_PolyLine::Update(float seconds)
{
    Super::Update(seconds);

    const CSkVector3 targetPosition = m_target ? m_target->GetTranslation(SkSpace::World) : CSkVector3();
    const CSkVector3 end = targetPosition - GetTranslation(SkSpace::World);
    SetLocalBounds({CSkVector3(), end.Magnitude()});
    WalkTo(end);
    LiftIntoArch();
    m_scrollOffset += seconds * m_scrollSpeed;
    return true;
}

void CSkEntity_PolyLine::WalkTo(const CSkVector3& end)
{
    const std::size_t previousCount = m_points.size();
    std::size_t count = 0;
    CSkVector3 position;
    for (bool arrived = false; !arrived && count < kMaxPoints; ++count) {
        Point& point = count < previousCount ? m_points[count] : m_points.emplace_back();
        point.position = position;

        const CSkVector3 rest = end - position;
        const float distance = rest.Magnitude();
        arrived = distance <= kMathEpsilon;
        if (arrived) {
            point.step = rest;
        } else if (const CSkVector3 direction = rest / distance; distance > m_shape.segmentLength) {
            const CSkVector3 step = direction + RandomPerpendicular(direction) * m_shape.jitter;
            // Keeping half of the last bend makes one bolt flicker, where a new one in each frame would jump.
            point.step = count < previousCount ? step * 0.5f + point.step * 0.5f : step;
            position += point.step * m_shape.segmentLength;
        } else {
            point.step = direction;
            position = end;
        }
    }
    m_points.resize(count);
}

CSkVector3 CSkEntity_PolyLine::RandomPerpendicular(const CSkVector3& direction)
{
    CSkVector3 perpendicular = SkMath_CrossProduct(CSkVector3::UnitX(), direction);
    if (perpendicular.Magnitude() <= kMathEpsilon)
        perpendicular = SkMath_CrossProduct(CSkVector3::UnitY(), direction);
    const CSkQuaternion turn = CSkQuaternion::FromAngleAxis(direction, kTwoPi * m_random.GenerateFloat());
    return turn.TransformVector(perpendicular.Normalized());
}

void CSkEntity_PolyLine::LiftIntoArch()
{
    if (m_archHeight == 0.0f || m_points.size() < 2)
        return;
    const auto lastIndex = static_cast<float>(m_points.size() - 1);
    for (std::size_t index = 0; index < m_points.size(); ++index) {
        const float fromMiddle = 2.0f * static_cast<float>(index) / lastIndex - 1.0f;
        m_points[index].position.y += m_archHeight * (1.0f - fromMiddle * fromMiddle);
    }
}

void CSkEntity_PolyLine::BuildRibbon(const CSkVector3& eye)
{
    if (m_points.size() < 2) {
        m_mesh->SetEmpty();
        return;
    }

    const CSkMatrix4x4 toWorld =
        SkMath_ComposeMatrixUniform(1.0f, GetRotation(SkSpace::World), GetTranslation(SkSpace::World));
    const std::span<CSkVector3> positions = m_mesh->GetMorphTarget(0)->GetPositions();
    const std::span<CSkVector2> texCoords = m_mesh->GetMorphTarget(0)->GetTexCoords();
    const std::size_t last = m_points.size() - 1;
    float along = m_scrollOffset;
    for (std::size_t index = 0; index <= last; ++index) {
        const CSkVector3& point = m_points[index].position;
        const CSkVector3& before = m_points[index > 0 ? index - 1 : 0].position;
        const CSkVector3& after = m_points[std::min(index + 1, last)].position;
        const CSkVector3 view = (eye - toWorld.TransformPoint(point)).NormalizedOr({});
        const CSkVector3 tangent = (after - before).NormalizedOr({});
        const CSkVector3 side = SkMath_CrossProduct(tangent, view).NormalizedOr({}) * (0.5f * m_shape.width);
        if (m_shape.textureLength != 0.0f)
            along += (point - before).Magnitude() / m_shape.textureLength;

        positions[2 * index] = point + side;
        positions[2 * index + 1] = point - side;
        texCoords[2 * index] = {0.0f, along};
        texCoords[2 * index + 1] = {1.0f, along};
    }

    const auto vertexCount = static_cast<std::uint32_t>(2 * m_points.size());
    m_mesh->SetNumVertices(vertexCount);
    m_mesh->SetNumPrimitives(vertexCount - 2);
    m_mesh->IncrementRevision();
    m_mesh->GetTopology()->IncrementRevision();
}
