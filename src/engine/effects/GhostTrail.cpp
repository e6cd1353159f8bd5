#include "engine/effects/GhostTrail.h"

#include "engine/core/Numeric.h"
#include "engine/core/ObjectFactory.h"
#include "engine/effects/EffectMeshes.h"
#include "engine/math/Spline.h"
#include "engine/resources/DynamicMesh.h"
#include "engine/resources/Material.h"
#include "engine/resources/MeshTopology.h"
#include "engine/resources/MorphTarget.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

SK_OBJECT_MODULE(CSkObjectModule_Entity_GhostTrail, CSkEntity_GhostTrail);

namespace {

/// The spline needs two samples on either side of a segment.
constexpr std::int32_t kSplineSamples = 4;
/// Rows beyond this would not fit a mesh of 16-bit indices.
constexpr std::int32_t kMaxRows = static_cast<std::int32_t>(CSkMesh::kMaxVertices) / CSkEntity_GhostTrail::kColumns;

SkRef<CSkDynamicMesh> MakeRibbon(std::int32_t rows)
{
    constexpr std::int32_t kColumns = CSkEntity_GhostTrail::kColumns;
    return SkEffect_MakeDynamicMesh(SkPrimitiveKind::TriangleList, static_cast<std::uint32_t>(rows * kColumns),
                                    static_cast<std::uint32_t>((2 * kColumns - 2) * (rows - 1)), true);
}

/// The part of the way from `from` to `to` that `value` has gone; 0 where the two are the same.
float Progress(float value, float from, float to)
{
    return to != from ? (value - from) / (to - from) : 0.0f;
}

} // namespace

CSkEntity_GhostTrail::CSkEntity_GhostTrail()
    : m_history(static_cast<std::size_t>(m_historyCapacity)), m_output(static_cast<std::size_t>(m_outputCapacity)),
      m_mesh(MakeRibbon(m_outputCapacity)), m_material(SkEffect_MakeMaterial("skSHADER_FX_GHOSTTRAIL"))
{}

SkMeshPair CSkEntity_GhostTrail::GetMesh(std::size_t index)
{
    if (index != 0 || !m_built)
        return {};
    return {m_mesh.Get(), m_material.Get()};
}

void CSkEntity_GhostTrail::SetTextureFrames(std::int32_t frames, float framesPerSecond)
{
    m_textureFrames = std::max(frames, 1);
    m_frameRate = framesPerSecond;
    m_frameIndex %= m_textureFrames;
}

void CSkEntity_GhostTrail::SetHistoryCapacity(std::int32_t count)
{
    m_historyCapacity = std::clamp(count, 1, kMaxRows);
    m_history.assign(static_cast<std::size_t>(m_historyCapacity), Sample());
    m_historyCount = m_historyStart = m_writeIndex = 0;
}

void CSkEntity_GhostTrail::SetOutputCapacity(std::int32_t count)
{
    m_outputCapacity = std::clamp(count, 2, kMaxRows);
    m_output.resize(static_cast<std::size_t>(m_outputCapacity));
    m_outputCount = std::min(m_outputCount, m_output.size());
    m_mesh = MakeRibbon(m_outputCapacity);
    m_built = false;
}

bool CSkEntity_GhostTrail::SetLinks(CSkEntity* first, CSkEntity* second)
{
    if (!first || !second)
        return false;
    m_linkA = first;
    m_linkB = second;
    return true;
}

bool CSkEntity_GhostTrail::Update(float seconds)
{
    m_elapsed += seconds;
    m_sinceSample += seconds;
    m_frameTimer += seconds;
    if (m_frameRate > 0.0f && std::isfinite(m_frameRate)) {
        // Whole frames are counted at once: at a rate from a file, taking them one by one could take for ever,
        // or never end where one frame is too short to change the timer.
        const double frameTime = 1.0 / static_cast<double>(m_frameRate);
        if (m_frameTimer >= frameTime) {
            const double frames = std::floor(static_cast<double>(m_frameTimer) / frameTime);
            m_frameTimer = static_cast<float>(std::fmod(static_cast<double>(m_frameTimer), frameTime));
            const auto advance = static_cast<std::int32_t>(std::fmod(frames, static_cast<double>(m_textureFrames)));
            m_frameIndex = (m_frameIndex + advance) % m_textureFrames;
        }
    }
    if (m_sinceSample < m_sampleInterval)
        return Super::Update(seconds);

    if (IsSampling() && m_linkA && m_linkB) {
        TakeSample();
        const auto [youngest, oldest] = AgeSamples();
        if (m_historyCount >= kSplineSamples && m_splineStep > 0.0f)
            Resample(youngest, oldest);
        else
            CopySamples();
    }
    FadeOut();
    RewriteRibbon();
    m_sinceSample = 0.0f;
    return Super::Update(seconds);
}

void CSkEntity_GhostTrail::TakeSample()
{
    m_writeIndex = (m_historyCount + m_historyStart) % m_historyCapacity;
    Sample& sample = m_history[static_cast<std::size_t>(m_writeIndex)];
    sample = Sample();
    sample.age = -m_sinceSample;
    sample.u = 1.0f;
    sample.alpha = 1.0f;
    if (m_spaceMode == kLocalSpace) {
        sample.pointA = m_linkA->GetLocalTransformMatrix().GetTranslation();
        sample.pointB = m_linkB->GetLocalTransformMatrix().GetTranslation();
        SetOption(SkEntityOption::Inheritance, skINHERIT_FULL);
    } else {
        sample.pointA = m_linkA->GetWorldTransformMatrix().GetTranslation();
        sample.pointB = m_linkB->GetWorldTransformMatrix().GetTranslation();
        SetOption(SkEntityOption::Inheritance, skINHERIT_NONE);
        SetOption(SkEntityOption::BoundsFromParent, 1);
    }
    if (m_historyCount < m_historyCapacity)
        ++m_historyCount;
    else
        ++m_historyStart;
}

std::pair<float, float> CSkEntity_GhostTrail::AgeSamples()
{
    m_historyStart %= m_historyCapacity;
    m_writeIndex %= m_historyCapacity;
    float youngest = FLT_MAX;
    float oldest = 0.0f;
    const std::int32_t start = m_historyStart;
    const std::int32_t count = m_historyCount;
    for (std::int32_t index = 0; index < count; ++index) {
        const std::int32_t slot = (start + index) % m_historyCapacity;
        Sample& sample = m_history[static_cast<std::size_t>(slot)];
        sample.age += m_sinceSample;
        const float x = m_lifetime != 0.0f ? std::min(sample.age / m_lifetime, 1.0f) : 1.0f;
        const float fade = std::clamp(1.0f - (m_fade.c1 * x + m_fade.c2 * x * x + m_fade.c3 * x * x * x), 0.0f, 1.0f);
        sample.alpha = fade * m_trailAlpha;
        if (sample.age < m_lifetime) {
            youngest = std::min(youngest, sample.age);
            oldest = std::max(oldest, sample.age);
        } else {
            --m_historyCount;
            m_historyStart = slot + 1;
        }
    }
    m_historyStart %= m_historyCapacity;
    for (std::int32_t index = 0; index < m_historyCount; ++index)
        Live(index).u = Progress(Live(index).age, youngest, oldest);
    return {youngest, oldest};
}

void CSkEntity_GhostTrail::Resample(float youngest, float oldest)
{
    m_outputCount = 0;
    const std::int32_t last = m_historyCount - 1;
    std::array<std::int32_t, kSplineSamples> window = {m_historyCount, m_historyCount - 1, m_historyCount - 2,
                                                       m_historyCount - 3};
    const auto at = [&](std::int32_t slot) -> const Sample& { return Live(std::clamp(slot, 0, last)); };
    for (float t = youngest; t < oldest && m_outputCount < static_cast<std::size_t>(kMaxRows); t += m_splineStep) {
        const Sample& p0 = at(window[0]);
        const Sample& p1 = at(window[1]);
        const Sample& p2 = at(window[2]);
        const Sample& p3 = at(window[3]);
        const float s = Progress(t, p1.age, p2.age);
        Sample row;
        row.alpha = SkSpline_CatmullRom(p0.alpha, p1.alpha, p2.alpha, p3.alpha, s);
        row.pointA = SkSpline_CatmullRomPoint(p0.pointA, p1.pointA, p2.pointA, p3.pointA, s);
        row.pointB = SkSpline_CatmullRomPoint(p0.pointB, p1.pointB, p2.pointB, p3.pointB, s);
        if (m_outputCount > 0) {
            const Sample& previous = m_output[m_outputCount - 1];
            row.u = previous.u + (row.pointA - previous.pointA).Magnitude();
        }
        if (t + m_splineStep >= p2.age) {
            for (std::int32_t& slot : window)
                --slot;
        }
        AppendRow(row);
    }
    // A trail that has not moved has no length to spread u over.
    const float length = m_outputCount > 0 ? m_output[m_outputCount - 1].u : 0.0f;
    for (std::size_t row = 0; row < m_outputCount; ++row)
        m_output[row].u = length != 0.0f ? m_output[row].u / length : 0.0f;
}

void CSkEntity_GhostTrail::CopySamples()
{
    m_outputCount = 0;
    for (std::int32_t index = 0; index < m_historyCount; ++index)
        AppendRow(Live(index));
}

void CSkEntity_GhostTrail::AppendRow(const Sample& row)
{
    if (m_outputCount >= m_output.size())
        SetOutputCapacity(2 * m_outputCapacity);
    if (m_outputCount < m_output.size())
        m_output[m_outputCount++] = row;
}

void CSkEntity_GhostTrail::FadeOut()
{
    if (m_elapsed >= m_duration)
        m_trailAlpha = m_fadeOutTime > 0.0f ? std::max(0.0f, 1.0f - (m_elapsed - m_duration) / m_fadeOutTime) : 0.0f;
    GetParameterBlock().SetParameter(skPARAMTYPE_ALPHA, m_trailAlpha);
}

void CSkEntity_GhostTrail::RewriteRibbon()
{
    ISkMorphTarget& target = *m_mesh->GetMorphTarget(0);
    const std::span<CSkVector3> positions = target.GetPositions();
    const std::span<std::uint32_t> colors = target.GetDiffuse();
    const std::span<CSkVector2> texCoords = target.GetTexCoords();
    const std::span<std::uint16_t> indices = m_mesh->GetTopology()->GetIndices();

    const float frameHeight = 1.0f / static_cast<float>(m_textureFrames);
    const float vMin = static_cast<float>(m_frameIndex) * frameHeight;
    const auto rows = static_cast<std::int32_t>(m_outputCount);
    std::size_t vertex = 0;
    std::size_t index = 0;
    for (std::int32_t r = 0; r < rows; ++r) {
        const Sample& row = m_output[static_cast<std::size_t>(r)];
        const std::uint32_t alpha = static_cast<std::uint32_t>(FloatToInt(row.alpha * 255.0f)) & 0xFF;
        for (std::int32_t k = 0; k < kColumns; ++k, ++vertex) {
            const float w = static_cast<float>(k) / static_cast<float>(kColumns - 1);
            positions[vertex] = row.pointA * (1.0f - w) + row.pointB * w;
            colors[vertex] = alpha << 24 | 0xFFFFFF;
            texCoords[vertex] = {row.u, vMin + w * frameHeight};
        }
        if (r == 0)
            continue;
        const auto base = static_cast<std::uint16_t>((r - 1) * kColumns);
        for (std::uint16_t k = 0; k + 1 < kColumns; ++k) {
            const std::array<std::uint16_t, 6> corners = {static_cast<std::uint16_t>(base + k),
                                                          static_cast<std::uint16_t>(base + k + 1),
                                                          static_cast<std::uint16_t>(base + kColumns + k + 1),
                                                          static_cast<std::uint16_t>(base + k),
                                                          static_cast<std::uint16_t>(base + kColumns + k + 1),
                                                          static_cast<std::uint16_t>(base + kColumns + k)};
            std::ranges::copy(corners, indices.begin() + static_cast<std::ptrdiff_t>(index));
            index += corners.size();
        }
    }
    // The entity's own sphere is the last point written, as small as a point: the trail draws wherever it is.
    if (vertex > 0)
        SetLocalBounds({positions[vertex - 1], 0.0f});

    m_built = true;
    SkEffect_CommitMesh(*m_mesh, static_cast<std::uint32_t>(vertex), static_cast<std::uint32_t>(index / 3));
}
