#include "engine/particles/ParticleVisualizer.h"

#include "engine/core/ChunkReader.h"
#include "engine/core/ChunkWriter.h"

void SkParticle_MarkOwned(CSkEntity& entity)
{
    entity.SetOption(SkEntityOption::NotCloned, 1);
    entity.SetOption(SkEntityOption::NotStreamed, 1);
    entity.SetProperty("act:no enumerate", std::int32_t{1});
}

bool ISkEntity_Particle_Visualizer::SetEmitter(ISkEntity_Particle_Emitter* emitter)
{
    if (!emitter)
        return false;
    if (emitter->IsOwnedByVisualizer()) {
        // Held by reference first, as the old one may be its parent.
        const SkRef<ISkEntity_Particle_Emitter> keep = emitter;
        if (OwnsEmitter() && m_emitter.Get() != emitter)
            RemoveChild(*m_emitter);
        SkParticle_MarkOwned(*emitter);
        AddChild(*emitter);
    }
    m_emitter = emitter;
    return true;
}

void ISkEntity_Particle_Visualizer::CloneEmitterInto(ISkEntity_Particle_Visualizer& copy) const
{
    if (OwnsEmitter()) {
        if (const auto clone = SkCast<ISkEntity_Particle_Emitter>(m_emitter->Clone()))
            copy.SetEmitter(clone.Get());
    }
}

void ISkEntity_Particle_Visualizer::ReadEmitter(SkChunkReader& in)
{
    if (in.Flag()) {
        if (const auto emitter = in.Object<ISkEntity_Particle_Emitter>())
            SetEmitter(emitter.Get());
    }
}

void ISkEntity_Particle_Visualizer::WriteEmitter(SkChunkWriter& out) const
{
    out.Flag(OwnsEmitter());
    if (OwnsEmitter())
        out.Object(*m_emitter);
}

bool SkParticle_ReplaceVisualizer(ISkEntity_Particle_Emitter& emitter, SkRef<ISkEntity_Particle_Visualizer>& held,
                                  ISkEntity_Particle_Visualizer* visualizer)
{
    if (!visualizer)
        return false;
    const SkRef<ISkEntity_Particle_Visualizer> keep = visualizer;
    if (held && held != visualizer)
        held->DetachFromParent();
    held = visualizer;
    visualizer->SetEmitter(&emitter);
    emitter.AddChild(*visualizer);
    SkParticle_MarkOwned(*visualizer);
    return true;
}

SkRef<ISkEntity_Particle_Visualizer> SkParticle_ReadVisualizer(SkChunkReader& in)
{
    return in.Flag() ? in.Object<ISkEntity_Particle_Visualizer>() : nullptr;
}

void SkParticle_WriteVisualizer(SkChunkWriter& out, const ISkEntity_Particle_Visualizer* visualizer)
{
    out.Flag(visualizer != nullptr);
    if (visualizer)
        out.Object(*visualizer);
}
