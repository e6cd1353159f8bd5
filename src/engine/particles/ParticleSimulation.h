#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

class CSkEntity;
class CSkMesh;

/// One particle, as an emitter keeps it and a visualizer reads it in place. Files never hold it.
struct SkParticle {
    std::int32_t alive = 0;
    /// The emitter's count of births when it was born, from 1 on: a new serial in a slot is a new particle.
    std::int32_t serial = 0;
    CSkVector3 origin; ///< In the space that the emitter's IsLocalSpace names.
    CSkVector3 position;
    CSkVector3 velocity;     ///< Units a second.
    CSkVector3 direction;    ///< Of its last movement, at first that of its emission.
    CSkVector3 orientation;  ///< Three angles in radians.
    float extinction = 0.0f; ///< Its lifetime, in seconds.
    float age = 0.0f;
    float scale = 0.0f;
    std::int32_t mirrored = 0; ///< Along a path only.
    float spin = 0.0f;         ///< Radians about the path's spin axis.
    // Only the environment emitter uses these.
    float gustTime = 0.0f; ///< How long it still feels its gust.
    CSkVector3 gust;       ///< The gust's acceleration.

    /// Its age as a share of its life: 1 for a particle that has no life.
    float LifeFraction() const { return extinction > 0.0f ? age / extinction : 1.0f; }
};
static_assert(sizeof(SkParticle) == 26 * sizeof(std::int32_t));

/// The particle records of an emitter, and the clock of its fixed steps. A dead record waits on a stack for the next
/// birth, so the list only grows. Main thread only.
class SkParticleSimulation {
public:
    static constexpr float kStep = 0.03f;
    /// The most time that one update simulates, unless it is the first and has a pre-roll.
    static constexpr float kMaxBacklog = 0.5f;
    /// The most that a pre-roll simulates, so that a damaged file cannot stall the frame.
    static constexpr float kMaxPreRoll = 60.0f;
    /// The most live particles of one emitter, whatever its file asks for.
    static constexpr std::int32_t kMaxParticles = 1 << 18;

    explicit SkParticleSimulation(std::size_t capacity) { m_particles.reserve(capacity); }

    std::span<SkParticle> Particles() { return m_particles; }
    std::span<const SkParticle> Particles() const { return m_particles; }
    std::size_t GetLiveCount() const { return m_particles.size() - m_free.size(); }

    /// Seconds simulated.
    float GetAge() const { return m_age; }
    /// Whether the next Advance is a first one, with its pre-roll and its step of no time.
    bool IsFirstUpdate() const { return m_age <= 0.0f; }

    /// Runs the steps that the time allows. Each raises the emitter's step event, with 0 seconds for the first step of
    /// a first update, which uses up no time, and then calls `step`.
    template <class Step>
    void Advance(CSkEntity& emitter, float seconds, float preRoll, Step&& step)
    {
        const bool first = IsFirstUpdate();
        Gather(seconds, first ? preRoll : 0.0f);
        for (bool firstStep = first; m_accumulated >= kStep; firstStep = false) {
            RaiseStep(emitter, firstStep);
            step();
        }
    }

    /// Ages the particle by a step, and frees its record when its life is over.
    void Age(std::size_t index);
    /// How many are born in this step: what the rate owes, within the room that the maximum leaves.
    std::int32_t TakeBirths(float rate, std::int32_t maximum);
    /// A live record with the next serial: a freed one as its last particle left it, or a new one that is all zeros.
    SkParticle& Bear();
    /// Kills every particle, and has the next update be a first one. The births owed and counted stay.
    void Reset();

    /// The serial of the birth after the one given: the count starts over at 1 rather than overflow, since a
    /// visualizer only compares a slot's serial with the one that it saw there last.
    static constexpr std::int32_t NextSerial(std::int32_t serial)
    {
        return serial == std::numeric_limits<std::int32_t>::max() ? 1 : serial + 1;
    }

private:
    void Gather(float seconds, float preRoll);
    void RaiseStep(CSkEntity& emitter, bool firstStep);
    void Kill(std::size_t index);

    std::vector<SkParticle> m_particles;
    std::vector<std::uint32_t> m_free;
    std::int32_t m_births = 0;
    float m_age = 0.0f;
    float m_accumulated = 0.0f;
    float m_owed = 0.0f;
};

/// The quads that a sprite shader places: each vertex stands at its corner, and its colour names the corner in red and
/// green (the texture coordinates) and the quad's number in alpha.
SkRef<CSkMesh> SkParticle_MakeQuadMesh(std::uint32_t quads, std::span<const CSkVector3, 4> corners);
