#pragma once

#include "engine/core/WeakRef.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/scene/EntityContainer.h"

class SkChunkReader;
class SkChunkWriter;

/// What draws the particles of one emitter. It holds an emitter whose IsOwnedByVisualizer says so as a child, and
/// only points at any other, which then holds the visualizer.
class ISkEntity_Particle_Visualizer : public ISkEntity_Container {
public:
    SK_CLASS(ISkEntity_Particle_Visualizer, ISkEntity_Container);

    ISkEntity_Particle_Emitter* GetEmitter() const { return m_emitter.Get(); }
    /// False for null.
    virtual bool SetEmitter(ISkEntity_Particle_Emitter* emitter);

protected:
    bool OwnsEmitter() const { return m_emitter && m_emitter->IsOwnedByVisualizer(); }
    /// Gives the copy a clone of an emitter that this one holds.
    void CloneEmitterInto(ISkEntity_Particle_Visualizer& copy) const;
    /// A flag, and the emitter's own chunk when it is held.
    void ReadEmitter(SkChunkReader& in);
    void WriteEmitter(SkChunkWriter& out) const;

private:
    SkWeakRef<ISkEntity_Particle_Emitter> m_emitter;
};

// For the emitters that hold their visualizer as a child.

/// Drops the visualizer that `held` has, and makes the new one the emitter's child. False for null.
bool SkParticle_ReplaceVisualizer(ISkEntity_Particle_Emitter& emitter, SkRef<ISkEntity_Particle_Visualizer>& held,
                                  ISkEntity_Particle_Visualizer* visualizer);
/// A flag, and then the visualizer's own chunk. Another kind of object is passed over.
SkRef<ISkEntity_Particle_Visualizer> SkParticle_ReadVisualizer(SkChunkReader& in);
void SkParticle_WriteVisualizer(SkChunkWriter& out, const ISkEntity_Particle_Visualizer* visualizer);

/// Marks an entity that another holds as a part of itself: it is neither cloned nor streamed with its parent, and
/// motions do not count it.
void SkParticle_MarkOwned(CSkEntity& entity);
