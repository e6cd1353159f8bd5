#include "engine/renderer/ui/IconCooldown.h"

#include "engine/core/Numeric.h"
#include "engine/device/ShaderManager.h"
#include "engine/device/Texture.h"
#include "engine/renderer/ui/ImageTrail.h"
#include "engine/renderer/ui/RendererNodeUI.h"
#include "engine/resources/DynamicMesh.h"
#include "engine/resources/Material.h"
#include "engine/resources/ResourceManager.h"

#include <algorithm>

namespace {

constexpr float kInitialSide = 32.0f;
constexpr float kTrailSpeed = 128.0f;
constexpr std::uint32_t kSweepColor = 0x77FFFFFF;

/// The sweep is a fan with a vertex at each corner and each side's middle that it has passed, and one where it ends.
constexpr std::uint32_t kOctants = 8;
constexpr std::uint32_t kMaxTriangles = kOctants + 1;

SkRef<CSkDynamicMesh> MakeFan()
{
    auto mesh = SkNew<CSkDynamicMesh>();
    mesh->Initialize(SkPrimitiveKind::TriangleList, kMaxTriangles + 2, kMaxTriangles,
                     SkVertexFlags::kPositions | SkVertexFlags::kDiffuse);
    mesh->AddChannel(SkVertexChannel::kTexture0);
    std::ranges::fill(mesh->GetMorphTarget(0)->GetDiffuse(), kSweepColor);

    const std::span<std::uint16_t> indices = mesh->GetTopology()->GetIndices();
    for (std::uint16_t triangle = 0; triangle < kMaxTriangles; ++triangle) {
        indices[triangle * 3 + 1] = triangle + 1;
        indices[triangle * 3 + 2] = triangle + 2;
    }
    return mesh;
}

/// Where a clock's hand meets the border of the box, after that part of a turn. An eighth reaches the corner.
CSkVector3 SweepPoint(const SkRect& box, float turn)
{
    const float x = SkMath_Sin(kTwoPi * turn);
    const float y = -SkMath_Cos(kTwoPi * turn);
    const float toBorder = 1.0f / std::max(std::abs(x), std::abs(y));
    return {box.left + 0.5f * box.Width() * (1.0f + x * toBorder),
            box.top + 0.5f * box.Height() * (1.0f + y * toBorder), 0.0f};
}

} // namespace

CSkFX2D_IconCooldown::CSkFX2D_IconCooldown() : m_sweepMesh(MakeFan()), m_sweepMaterial(SkNew<CSkMaterial>())
{
    m_sweepMaterial->SetShader(CSkEngine_ShaderManager::GetShader("skSHADER_FX2D_UIFX_DARKEN"));

    ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    const SkRef<ISkTexture> spark = resources ? resources->LoadTexture("texture\\interface\\circle") : nullptr;
    for (SkRef<CSkFX2D_ImageTrail>& trail : m_trails) {
        trail = SkNew<CSkFX2D_ImageTrail>();
        trail->SetTexture(spark.Get());
        trail->SetLooping(false);
        trail->SetSpeed(kTrailSpeed);
    }
    SetSize(kInitialSide, kInitialSide);
    SetPosition(m_position);
}

CSkFX2D_IconCooldown::~CSkFX2D_IconCooldown() = default;

void CSkFX2D_IconCooldown::SetSize(float width, float height)
{
    m_width = width;
    m_height = height;

    const auto downSide = [&](float side) {
        return std::array<CSkVector3, 4>{{{width / 2, 0, 0}, {side, 0, 0}, {side, height, 0}, {width / 2, height, 0}}};
    };
    m_trails[0]->SetPath(downSide(width));
    m_trails[1]->SetPath(downSide(0.0f));
}

void CSkFX2D_IconCooldown::SetPosition(const CSkVector3& position)
{
    m_position = position;
    for (const auto& trail : m_trails)
        trail->SetOffset(position);
}

void CSkFX2D_IconCooldown::SetCooldown(float duration, float remaining)
{
    m_duration = duration;
    m_remaining = remaining;
    m_finished = false;
}

float CSkFX2D_IconCooldown::Advance(float seconds)
{
    m_remaining = m_remaining > seconds ? m_remaining - seconds : 0.0f;
    if (m_remaining == 0.0f)
        return 0.0f;
    return m_remaining < m_duration ? m_remaining / m_duration : 1.0f;
}

void CSkFX2D_IconCooldown::Update(float seconds)
{
    if (Advance(seconds) > 0.0f)
        return;
    for (const auto& trail : m_trails)
        trail->Update(seconds);
}

void CSkFX2D_IconCooldown::Render(CSkRendererNode_UI& renderer, float seconds)
{
    if (const float fraction = Advance(seconds); fraction > 0.0f) {
        DrawSweep(renderer, fraction);
        return;
    }

    for (const auto& trail : m_trails) {
        if (!m_finished)
            trail->SetHead(0.0f);
        trail->Render(renderer, seconds);
    }
    m_finished = true;
}

void CSkFX2D_IconCooldown::DrawSweep(CSkRendererNode_UI& renderer, float fraction)
{
    const SkRect box = renderer.ScaleRect(SkRect{0.0f, 0.0f, m_width, m_height}.Moved(m_position.x, m_position.y));
    const std::uint32_t triangles = 1 + FloatToInt<std::uint32_t>(fraction * kOctants);

    auto vertex = m_sweepMesh->GetMorphTarget(0)->GetPositions().begin();
    *vertex++ = renderer.ScreenToClip({box.left + 0.5f * box.Width(), box.top + 0.5f * box.Height(), 0.0f});
    for (std::uint32_t octant = 0; octant < triangles; ++octant)
        *vertex++ = renderer.ScreenToClip(SweepPoint(box, float(octant) / kOctants));
    *vertex = renderer.ScreenToClip(SweepPoint(box, fraction));

    m_sweepMesh->SetNumVertices(triangles + 2);
    m_sweepMesh->SetNumPrimitives(triangles);
    m_sweepMesh->IncrementRevision();
    m_sweepMesh->GetTopology()->IncrementRevision();
    renderer.DrawMesh(*m_sweepMesh, *m_sweepMaterial);
}
