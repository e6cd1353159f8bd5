#pragma once

#include "engine/particles/ParticleSimulation.h"
#include "engine/scene/Entity.h"

class ISkEntity_Particle_Visualizer;

/// Where an emitter places a new particle. Files and tracks store the numbers.
enum class SkParticleEmitterType : std::int32_t {
    Point = 0,
    Box = 1,        ///< Within the extents around the emission point.
    PointAlias = 2, ///< As Point.
    Sphere = 3,     ///< On the sphere of the radius.
    Disc = 4,       ///< In the disc of the radius in the emission plane, moving outwards.
    Ring = 5,       ///< On its edge.
};

/// What a visualizer asks of the entity that simulates its particles.
class ISkEntity_Particle_Emitter : public CSkEntity {
public:
    SK_CLASS(ISkEntity_Particle_Emitter, CSkEntity);
    SK_CLASS_GUID(0xE0060CE3, 0xF3C94C4D, 0x9184DD61, 0xC729F2AE);

    /// Whether a visualizer that draws it holds it as a child, clones it and streams it. Otherwise the emitter holds
    /// its visualizer.
    virtual bool IsOwnedByVisualizer() const = 0;
    /// Live and dead records; the dead ones have `alive` 0.
    virtual std::span<const SkParticle> GetParticles() const = 0;
    /// Whether the particles lie in the emitter's own space rather than in the world.
    virtual bool IsLocalSpace() const = 0;
    /// 1 or 4: the y-z plane, 2 or 5: x-z, 3 or 6: x-y.
    virtual std::int32_t GetPlaneAxis() const = 0;
    virtual ISkEntity_Particle_Visualizer* GetVisualizer() const = 0;
    /// False for an emitter that its visualizer holds.
    virtual bool SetVisualizer(ISkEntity_Particle_Visualizer* visualizer) = 0;
};

/// The standard emitter: particles from a point, box, sphere, disc or ring, driven by two forces and a point that
/// attracts them, or carried along an animation's path. Its controller sets most of its parameters at every step.
class CSkEntity_Particle_Emitter : public ISkEntity_Particle_Emitter {
public:
    SK_STREAMED_CLASS(CSkEntity_Particle_Emitter, ISkEntity_Particle_Emitter);
    /// Copies the stored parameters and the emission basis; the controller supplies the rest.
    SK_CLONEABLE();

    /// The parameters that its file holds, in their order there.
    struct Emission {
        std::int32_t maxParticles = 200;
        std::int32_t localSpace = 1;
        SkParticleEmitterType type = SkParticleEmitterType::Point;
        CSkVector3 position; ///< The emission point, in the emitter's space.
        CSkVector3 extents;  ///< Half sizes of the box.
        float radius = 0.0f; ///< Of the sphere, disc and ring.
        std::int32_t reservedInt = 0;
        float reservedFloat = 0.0f;
        float rate = 1.0f;                          ///< Particles a second.
        CSkVector3 direction = CSkVector3::UnitY(); ///< Set it through SetEmissionDirection.
        float deviation = 0.0f;                     ///< Radians about each of two axes across the direction.
        float minExtinction = 1.0f;
        float maxExtinction = 1.0f;
        float minSpeed = 5.0f;
        float maxSpeed = 10.0f;
        CSkVector3 force0; ///< Accelerations.
        CSkVector3 force1;
    };

    /// The parameters that only its controller sets.
    struct Behaviour {
        float boundsRadius = 5.0f;
        std::int32_t planeAxis = 6;
        float preRoll = 0.0f; ///< Seconds simulated at once by a first update.
        float minScale = 1.0f;
        float maxScale = 1.0f;
        CSkVector3 minOrientation = CSkVector3::UnitY(); ///< Degrees about each axis.
        CSkVector3 maxOrientation = CSkVector3::UnitY();
        bool pathMirroring = false;   ///< Half the particles follow the path's mirror image.
        std::int32_t mirrorPlane = 1; ///< The plane's normal: 1 z, 2 x, 3 y; another mirrors nothing.
        float maxPathSpin = 0.0f;     ///< Degrees.
        CSkVector3 collector;         ///< The point that attracts the particles.
        float strength = 0.0f;        ///< Its speed at an attenuation of 1; 0 switches it off.
        float constantFalloff = 0.0f;
        float linearFalloff = 0.0f;
        float quadraticFalloff = 0.0f;
        std::int32_t reservedA = 0; ///< The controller's two values that nothing reads.
        std::int32_t reservedB = 1;
    };

    CSkEntity_Particle_Emitter();

    /// Reads no base chunk. A short stream fails, and leaves the parameters as they were.
    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;
    /// Kills the particles, and has the next update start over with its pre-roll.
    void ResetStates() override;
    /// Runs the fixed steps that the time allows.
    bool Update(float seconds) override;
    /// A ray that passes within the bounds hits the emission point.
    bool QueryCollision(CSkCollisionQuery& query) override;

    bool IsOwnedByVisualizer() const override { return true; }
    std::span<const SkParticle> GetParticles() const override { return m_simulation.Particles(); }
    bool IsLocalSpace() const override { return m_emission.localSpace != 0; }
    std::int32_t GetPlaneAxis() const override { return m_behaviour.planeAxis; }
    ISkEntity_Particle_Visualizer* GetVisualizer() const override { return nullptr; }
    bool SetVisualizer(ISkEntity_Particle_Visualizer*) override { return false; }

    Emission& GetEmission() { return m_emission; }
    const Emission& GetEmission() const { return m_emission; }
    Behaviour& GetBehaviour() { return m_behaviour; }
    const Behaviour& GetBehaviour() const { return m_behaviour; }

    /// Normalises it and turns the axes of the deviation with it. A zero vector means up.
    void SetEmissionDirection(const CSkVector3& direction);
    /// A zero vector keeps the axis that there was.
    void SetPathSpinAxis(const CSkVector3& axis);
    const CSkVector3& GetPathSpinAxis() const { return m_pathSpinAxis; }
    /// A CSkAnimationInterpolator or CSkAnimationInterpolator_GR2 whose root moves each particle over its life, or
    /// none.
    void SetPathAnimation(ISkObject* interpolator) { m_pathAnimation = interpolator; }
    /// One of the same kinds that moves the emission point and the collector from the age at which it is set.
    void SetMotionAnimation(ISkObject* interpolator);
    /// Seconds simulated.
    float GetAge() const { return m_simulation.GetAge(); }
    /// Where the last step emitted from, in the particles' space.
    const CSkVector3& GetEmissionPoint() const { return m_emissionPoint; }

protected:
    void CalculateEntityBounds() override;

private:
    void Step(float pathDuration);
    void PlaceEffectivePoints();
    CSkVector3 PathPoint(const SkParticle& particle, float time) const;
    void MoveFreely(SkParticle& particle, const CSkVector3& force) const;
    void Bear();

    Emission m_emission;
    Behaviour m_behaviour;
    CSkVector3 m_axisA = CSkVector3::UnitX(); ///< The deviation turns about these.
    CSkVector3 m_axisB = CSkVector3::UnitZ();
    CSkVector3 m_pathSpinAxis = CSkVector3::UnitY();
    SkRef<ISkObject> m_pathAnimation;
    SkRef<ISkObject> m_motionAnimation;
    float m_motionStart = 0.0f;
    CSkVector3 m_emissionPoint;
    CSkVector3 m_collectorPoint;
    SkParticleSimulation m_simulation{256};
};

/// Answers a ray query that passes within the entity's bounds with the point, for an entity that stands for a spot.
void SkParticle_AnswerRay(CSkEntity& entity, CSkCollisionQuery& query, const CSkVector3& point);

/// The duration of a path or motion animation: 0 for anything but the two interpolators.
float SkParticle_GetAnimationDuration(const ISkObject* interpolator);
/// The root's translation at a time, or nothing for anything but the two interpolators.
std::optional<CSkVector3> SkParticle_SampleAnimationRoot(ISkObject& interpolator, float time);
