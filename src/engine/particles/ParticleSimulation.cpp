#include "engine/particles/ParticleSimulation.h"

#include "engine/core/Numeric.h"
#include "engine/resources/Mesh.h"
#include "engine/scene/Entity.h"

#include <algorithm>
#include <cmath>

void SkParticleSimulation::Age(std::size_t index)
{
    SkParticle& particle = m_particles[index];
    particle.age += kStep;
    if (particle.age >= particle.extinction)
        Kill(index);
}

std::int32_t SkParticleSimulation::TakeBirths(float rate, std::int32_t maximum)
{
    const auto live = static_cast<std::int32_t>(GetLiveCount());
    // A rate that is no finite number, which a damaged track can give, owes nothing, and a debt that outgrows the
    // floats starts over: either would stop the emitter, or keep it full, for good.
    float owed = (std::isfinite(rate) ? rate * kStep : 0.0f) + m_owed;
    if (!std::isfinite(owed))
        owed = 0.0f;
    m_owed = owed;
    const std::int32_t room = std::min(maximum, kMaxParticles) - live;
    std::int32_t births = FloatToInt<std::int32_t>(owed);
    if (births >= std::max(room, 0)) {
        // A full emitter goes on owing, and fills the records that free up at once.
        if (room < 0)
            return 0;
        births = room;
    }
    if (births < 1)
        return 0;
    m_owed = owed - static_cast<float>(births);
    return births;
}

SkParticle& SkParticleSimulation::Bear()
{
    SkParticle* particle;
    if (m_free.empty()) {
        particle = &m_particles.emplace_back();
    } else {
        particle = &m_particles[m_free.back()];
        m_free.pop_back();
    }
    particle->alive = 1;
    particle->serial = m_births = NextSerial(m_births);
    return *particle;
}

void SkParticleSimulation::Reset()
{
    m_age = 0.0f;
    m_accumulated = 0.0f;
    for (std::size_t index = 0; index < m_particles.size(); ++index) {
        if (m_particles[index].alive)
            Kill(index);
    }
}

void SkParticleSimulation::Gather(float seconds, float preRoll)
{
    const bool preRolled = preRoll > 0.0f;
    m_accumulated += preRolled ? seconds + std::min(preRoll, kMaxPreRoll) : seconds;
    m_accumulated = std::clamp(m_accumulated, 0.0f, preRolled ? kMaxPreRoll + kMaxBacklog : kMaxBacklog);
    if (std::isnan(m_accumulated))
        m_accumulated = 0.0f;
}

void SkParticleSimulation::RaiseStep(CSkEntity& emitter, bool firstStep)
{
    const float seconds = firstStep ? 0.0f : kStep;
    if (!firstStep) {
        m_accumulated -= kStep;
        m_age += kStep;
    }
    emitter.GetEmitterEvent().Trigger(SkEntityTimeEventArgs{{}, &emitter, seconds});
}

void SkParticleSimulation::Kill(std::size_t index)
{
    m_particles[index].alive = 0;
    m_free.push_back(static_cast<std::uint32_t>(index));
}

SkRef<CSkMesh> SkParticle_MakeQuadMesh(std::uint32_t quads, std::span<const CSkVector3, 4> corners)
{
    constexpr std::uint32_t kCornerCodes[] = {0x000000, 0x00FF00, 0xFFFF00, 0xFF0000};

    const auto mesh = SkNew<CSkMesh>();
    mesh->Initialize(SkPrimitiveKind::TriangleList, 4 * quads, 2 * quads,
                     SkVertexFlags::kPositions | SkVertexFlags::kDiffuse);
    CSkMorphTarget& vertices = *mesh->GetMorphTarget(0);
    const std::span<std::uint16_t> indices = mesh->GetTopology()->GetIndices();
    for (std::uint32_t quad = 0; quad < quads; ++quad) {
        for (std::uint32_t corner = 0; corner < 4; ++corner) {
            vertices.GetPositions()[4 * quad + corner] = corners[corner];
            vertices.GetDiffuse()[4 * quad + corner] = quad << 24 | kCornerCodes[corner];
        }
        const std::uint32_t first = 4 * quad;
        const std::uint32_t triangles[] = {first, first + 2, first + 1, first, first + 3, first + 2};
        for (std::size_t index = 0; index < std::size(triangles); ++index)
            indices[6 * quad + index] = static_cast<std::uint16_t>(triangles[index]);
    }
    mesh->UpdateBounds();
    return mesh;
}
